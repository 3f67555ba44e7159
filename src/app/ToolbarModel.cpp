// The keyed button sets of the two toolbars and the operations that switch groups of their buttons.
// Every state change notifies the renderer with the button's key; the group operations end with a
// repaint, as a toolbar is painted again after its buttons change.
#include "app/ToolbarModel.h"

#include <algorithm>
#include <initializer_list>

#include "app/ControlKeys.h"
#include "app/Workbench.h"

namespace tallyfox {

// Removes the buttons but leaves the toolbar-wide enabled_ as it was. An empty key in a
// notification stands for the toolbar as a whole.
void ToolbarModel::Clear() {
    buttons_.clear();
    Changed({});
}

void ToolbarModel::Add(std::string key, std::string toolTip, ButtonStyle style) {
    buttons_.push_back({std::move(key), std::move(toolTip), style});
    Changed({});
}

void ToolbarModel::AddSeparator() {
    // A separator has no key, so Find() cannot return it and the setters cannot change it.
    buttons_.push_back({{}, {}, ButtonStyle::Separator});
    Changed({});
}

// Returns the first button with the key, or null for an empty or unknown one. The pointer refers
// into buttons_, so don't keep it across Clear() or Add().
const ToolbarButton* ToolbarModel::Find(std::string_view key) const {
    if (key.empty()) return nullptr;
    const auto it = std::find_if(buttons_.begin(), buttons_.end(), [&](const ToolbarButton& b) {
        return b.Style != ButtonStyle::Separator && b.Key == key;
    });
    return it == buttons_.end() ? nullptr : &*it;
}

ToolbarButton* ToolbarModel::FindMutable(std::string_view key) {
    // Shares the lookup rules of Find(); the cast takes off just the const that as_const put on.
    return const_cast<ToolbarButton*>(std::as_const(*this).Find(key));
}

// An unknown key reads as false, here and in Visible() and Pressed(), so false does not prove that
// the button exists.
bool ToolbarModel::Enabled(std::string_view key) const {
    const ToolbarButton* b = Find(key);
    return b && b->Enabled;
}

bool ToolbarModel::Visible(std::string_view key) const {
    const ToolbarButton* b = Find(key);
    return b && b->Visible;
}

bool ToolbarModel::Pressed(std::string_view key) const {
    const ToolbarButton* b = Find(key);
    return b && b->Pressed;
}

void ToolbarModel::SetEnabled(std::string_view key, bool enabled) {
    // Notifies on a real change alone, so repeating a state costs the renderer nothing. An unknown
    // key is ignored without a sign, which also hides a mistyped one.
    if (ToolbarButton* b = FindMutable(key); b && b->Enabled != enabled) {
        b->Enabled = enabled;
        Changed(b->Key);
    }
}

void ToolbarModel::SetVisible(std::string_view key, bool visible) {
    if (ToolbarButton* b = FindMutable(key); b && b->Visible != visible) {
        b->Visible = visible;
        Changed(b->Key);
    }
}

void ToolbarModel::SetPressed(std::string_view key, bool pressed) {
    // Buttons other than toggles ignore this and keep their pressed state.
    if (ToolbarButton* b = FindMutable(key); b && b->Style == ButtonStyle::Toggle && b->Pressed != pressed) {
        b->Pressed = pressed;
        Changed(b->Key);
    }
}

// This switch is separate from the buttons' own flags. Disabling and enabling the toolbar
// therefore brings back each button's earlier state without having to store it.
void ToolbarModel::SetToolbarEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    Changed({});
}

// Combines the toolbar switch with the button's two flags. With the toolbar disabled, an enabled
// and visible button still gives true from Enabled() but false here.
bool ToolbarModel::Clickable(std::string_view key) const {
    const ToolbarButton* b = Find(key);
    return enabled_ && b && b->Enabled && b->Visible;
}

void ToolbarModel::Repaint() { Changed({}); }

void ToolbarModel::Changed(const std::string& key) {
    // The listener is optional and runs before the state change returns to its caller.
    if (onChanged_) onChanged_(key);
}

namespace {

// Sends one notification per button that really changes, then one repaint in any case. Disabling
// three tools of which one is already disabled gives two keyed notifications and one with the
// empty key.
void SetGroup(ToolbarModel& toolbar, std::initializer_list<const char*> keys, bool enabled) {
    for (const char* key : keys) toolbar.SetEnabled(key, enabled);
    toolbar.Repaint();
}

// At namespace scope the array behind an initializer_list lives as long as the list, so these can
// be passed to SetGroup at any time. The Delete key exists on both toolbars; this group is applied
// to CfgToolbar.
constexpr std::initializer_list<const char*> kEditTools = {ButtonKey::Select, ButtonKey::Add, ButtonKey::Delete};
constexpr std::initializer_list<const char*> kViewCommands = {ButtonKey::ZoomToOrig, ButtonKey::ZoomIn,
                                                              ButtonKey::ZoomOut, ButtonKey::FitWidth,
                                                              ButtonKey::FitPage};

}  // namespace

// Clearing each toolbar before filling it lets this run again without doubling buttons. The order
// of the Add calls is the order in which the buttons are stored.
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

    // Initial states come after the Add calls, because the setters ignore keys that are not there
    // yet.
    for (const char* key : ButtonKey::FormButtons) main.SetVisible(key, false);
    // Also disables the zoom and fit buttons through DisableViewCommands().
    DisableProfileCommands(bench);
    DisableEditTools(bench);
    EnableRunCommands(bench);
}

void EnableEditTools(Workbench& bench) { SetGroup(bench.CfgToolbar, kEditTools, true); }
void DisableEditTools(Workbench& bench) { SetGroup(bench.CfgToolbar, kEditTools, false); }

// Save, Delete and the view commands switch together here, while EnableViewCommands() and
// DisableViewCommands() switch the view group alone.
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
// Process and Stop are enabled as a pair.
void EnableRunCommands(Workbench& bench) { SetGroup(bench.MainToolbar, {ButtonKey::Process, ButtonKey::Stop}, true); }

}  // namespace tallyfox
