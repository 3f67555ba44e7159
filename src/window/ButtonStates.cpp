/*
 * Builds the two toolbars and switches their buttons in fixed groups, each group through one
 * helper that sets the states and then repaints. The main toolbar's click handler ignores a button
 * that is not clickable, so the states set here decide which of its commands can run. Setup has to
 * come first, because the other functions address buttons by key.
 */
#include "window/ButtonStates.h"

#include <initializer_list>

#include "controls/ControlKeys.h"
#include "window/Workbench.h"

namespace tallyfox {

namespace {

// Repaints once after the whole group, not once per button. The toolbar must be passed along with
// the keys, since both bars have a button keyed Delete.
void SetGroup(ToolbarModel& toolbar, std::initializer_list<const char*> keys, bool enabled) {
    for (const char* key : keys) toolbar.SetEnabled(key, enabled);
    toolbar.Repaint();
}

constexpr std::initializer_list<const char*> kEditTools = {ButtonKey::Select, ButtonKey::Add, ButtonKey::Delete};
constexpr std::initializer_list<const char*> kViewCommands = {ButtonKey::ZoomToOrig, ButtonKey::ZoomIn,
                                                              ButtonKey::ZoomOut, ButtonKey::FitWidth,
                                                              ButtonKey::FitPage};

}  // namespace

void SetupToolbars(Toolbars& bars) {
    ToolbarModel& main = bars.MainToolbar;
    main.Clear();
    main.Add(ButtonKey::New, "Create New Profile");
    main.Add(ButtonKey::Save, "Save Current Profile");
    main.Add(ButtonKey::Delete, "Delete Current Profile");
    main.AddSeparator();
    main.Add(ButtonKey::ZoomToOrig, "Zoom To Original");
    main.Add(ButtonKey::ZoomIn, "Zoom In");
    main.Add(ButtonKey::ZoomOut, "Zoom Out");
    main.Add(ButtonKey::FitPage, "Fit Page");
    main.Add(ButtonKey::FitWidth, "Fit Width");
    main.AddSeparator();
    main.Add(ButtonKey::Process, "Start OMR recognition process of images from configured directory");
    main.Add(ButtonKey::Stop, "Stop Process");
    main.AddSeparator();
    main.Add(ButtonKey::Review, "Review Processed Forms", ButtonStyle::Toggle);
    main.Add(ButtonKey::Okay, "Reviewed OK");
    main.Add(ButtonKey::AcceptForm, "Accept Form (Move to Final Folder)");
    main.Add(ButtonKey::RejectForm, "Reject Form (Move to Reject Folder)");

    ToolbarModel& cfg = bars.CfgToolbar;
    cfg.Clear();
    cfg.Add(ButtonKey::Select, "Select/Move/Modify OMR CheckBox");
    cfg.Add(ButtonKey::Add, "Create New OMR CheckBox");
    cfg.Add(ButtonKey::Delete, "Delete OMR CheckBox");

    // The form buttons stay in the bar but hidden, so showing them later needs no rebuild and
    // keeps their place.
    for (const char* key : ButtonKey::FormButtons) main.SetVisible(key, false);
    // This also disables the five zoom and fit buttons. New and Review belong to no group and keep
    // the state Add gave them.
    DisableProfileCommands(bars);
    DisableEditTools(bars);
    EnableRunCommands(bars);
}

void EnableEditTools(Toolbars& bars) { SetGroup(bars.CfgToolbar, kEditTools, true); }
void DisableEditTools(Toolbars& bars) { SetGroup(bars.CfgToolbar, kEditTools, false); }

void EnableProfileCommands(Toolbars& bars) {
    SetGroup(bars.MainToolbar, {ButtonKey::Save, ButtonKey::Delete}, true);
    EnableViewCommands(bars);
}

// Takes the view commands down too; a caller that still shows an image must call
// EnableViewCommands afterwards.
void DisableProfileCommands(Toolbars& bars) {
    SetGroup(bars.MainToolbar, {ButtonKey::Save, ButtonKey::Delete}, false);
    DisableViewCommands(bars);
}

void EnableViewCommands(Toolbars& bars) { SetGroup(bars.MainToolbar, kViewCommands, true); }
void DisableViewCommands(Toolbars& bars) { SetGroup(bars.MainToolbar, kViewCommands, false); }
// Process and Stop are enabled together, so Process stays clickable during a run; MainToolbarClick
// refuses it then.
void EnableRunCommands(Toolbars& bars) { SetGroup(bars.MainToolbar, {ButtonKey::Process, ButtonKey::Stop}, true); }

}  // namespace tallyfox
