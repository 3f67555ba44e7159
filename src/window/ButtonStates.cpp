#include "window/ButtonStates.h"

#include <initializer_list>

#include "controls/ControlKeys.h"
#include "window/Workbench.h"

namespace tallyfox {

namespace {

void SetGroup(ToolbarModel& toolbar, std::initializer_list<const char*> keys, bool enabled) {
    for (const char* key : keys) toolbar.SetEnabled(key, enabled);
    toolbar.Repaint();
}

constexpr std::initializer_list<const char*> kEditTools = {ButtonKey::Select, ButtonKey::Add, ButtonKey::Delete};
constexpr std::initializer_list<const char*> kViewCommands = {ButtonKey::ZoomToOrig, ButtonKey::ZoomIn,
                                                              ButtonKey::ZoomOut, ButtonKey::FitWidth,
                                                              ButtonKey::FitPage};

}  // namespace

void SetupToolbars(Workbench& bench) {
    ToolbarModel& main = bench.MainToolbar;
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

    ToolbarModel& cfg = bench.CfgToolbar;
    cfg.Clear();
    cfg.Add(ButtonKey::Select, "Select/Move/Modify OMR CheckBox");
    cfg.Add(ButtonKey::Add, "Create New OMR CheckBox");
    cfg.Add(ButtonKey::Delete, "Delete OMR CheckBox");

    for (const char* key : ButtonKey::FormButtons) main.SetVisible(key, false);
    DisableProfileCommands(bench);
    DisableEditTools(bench);
    EnableRunCommands(bench);
}

void EnableEditTools(Workbench& bench) { SetGroup(bench.CfgToolbar, kEditTools, true); }
void DisableEditTools(Workbench& bench) { SetGroup(bench.CfgToolbar, kEditTools, false); }

void EnableProfileCommands(Workbench& bench) {
    SetGroup(bench.MainToolbar, {ButtonKey::Save, ButtonKey::Delete}, true);
    EnableViewCommands(bench);
}

void DisableProfileCommands(Workbench& bench) {
    SetGroup(bench.MainToolbar, {ButtonKey::Save, ButtonKey::Delete}, false);
    DisableViewCommands(bench);
}

void EnableViewCommands(Workbench& bench) { SetGroup(bench.MainToolbar, kViewCommands, true); }
void DisableViewCommands(Workbench& bench) { SetGroup(bench.MainToolbar, kViewCommands, false); }
void EnableRunCommands(Workbench& bench) { SetGroup(bench.MainToolbar, {ButtonKey::Process, ButtonKey::Stop}, true); }

}  // namespace tallyfox
