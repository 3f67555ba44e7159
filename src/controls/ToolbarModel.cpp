// A toolbar's keyed button set. Every state change notifies the renderer with the button's key (the
// operations that switch groups of buttons are in window/ButtonStates).
#include "controls/ToolbarModel.h"

#include <algorithm>
#include <utility>


namespace tallyfox {

void ToolbarModel::Clear() {
    buttons_.clear();
    // An empty key tells the renderer that the change concerns the toolbar as a whole, not a
    // single button.
    Changed({});
}

void ToolbarModel::Add(std::string key, std::string toolTip, ButtonStyle style) {
    buttons_.push_back({std::move(key), std::move(toolTip), style});
    Changed({});
}

void ToolbarModel::AddSeparator() {
    buttons_.push_back({{}, {}, ButtonStyle::Separator});
    Changed({});
}

const ToolbarButton* ToolbarModel::Find(std::string_view key) const {
    // Separators carry an empty key, and an empty key also stands for the whole toolbar in
    // notifications, so it never names a button. Among equal keys the first button wins. The
    // pointer leads into buttons_ and must not be kept across Clear.
    if (key.empty()) return nullptr;
    const auto it = std::find_if(buttons_.begin(), buttons_.end(), [&](const ToolbarButton& b) {
        return b.Style != ButtonStyle::Separator && b.Key == key;
    });
    return it == buttons_.end() ? nullptr : &*it;
}

ToolbarButton* ToolbarModel::FindMutable(std::string_view key) {
    // Shares the search in Find. Casting the const away is allowed because this method runs on a
    // non-const toolbar, whose buttons are not const either.
    return const_cast<ToolbarButton*>(std::as_const(*this).Find(key));
}

// The member pointer picks which of the button's flags is read, so the three queries share one
// lookup; an unknown key reads as false.
bool ToolbarModel::Flag(std::string_view key, bool ToolbarButton::*flag) const {
    const ToolbarButton* b = Find(key);
    return b && b->*flag;
}

void ToolbarModel::SetFlag(std::string_view key, bool ToolbarButton::*flag, bool value, bool onlyToggles) {
    ToolbarButton* b = FindMutable(key);
    // An unknown key, a button of the wrong style and a value already set all end here without a
    // notification, so the renderer is not called when nothing changed.
    if (!b || (onlyToggles && b->Style != ButtonStyle::Toggle) || b->*flag == value) return;
    b->*flag = value;
    Changed(b->Key);
}

bool ToolbarModel::Enabled(std::string_view key) const { return Flag(key, &ToolbarButton::Enabled); }
bool ToolbarModel::Visible(std::string_view key) const { return Flag(key, &ToolbarButton::Visible); }
bool ToolbarModel::Pressed(std::string_view key) const { return Flag(key, &ToolbarButton::Pressed); }

void ToolbarModel::SetEnabled(std::string_view key, bool enabled) { SetFlag(key, &ToolbarButton::Enabled, enabled); }
void ToolbarModel::SetVisible(std::string_view key, bool visible) { SetFlag(key, &ToolbarButton::Visible, visible); }
void ToolbarModel::SetPressed(std::string_view key, bool pressed) {
    // Only Toggle buttons can be pressed in; for other styles the call has no effect.
    SetFlag(key, &ToolbarButton::Pressed, pressed, /*onlyToggles=*/true);
}

void ToolbarModel::SetToolbarEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    // Kept apart from the buttons' own flags, so switching the toolbar off and on again brings
    // each button back as it was.
    enabled_ = enabled;
    Changed({});
}

bool ToolbarModel::Clickable(std::string_view key) const {
    const ToolbarButton* b = Find(key);
    // A button must be enabled and visible and the toolbar switched on; Enabled() alone does not
    // take the toolbar's switch into account.
    return enabled_ && b && b->Enabled && b->Visible;
}

void ToolbarModel::Repaint() { Changed({}); }

void ToolbarModel::Changed(const std::string& key) {
    if (onChanged_) onChanged_(key);
}

}  // namespace tallyfox
