#pragma once
// A toolbar as state: an ordered set of buttons addressed by key, each with its tool tip, style
// (push, toggle or separator) and its enabled, visible and pressed states, plus the enabled state
// of the toolbar as a whole. The window renders it as a tool bar and hands clicked keys to the
// dispatcher; the program's procedures switch buttons through the operations below, and tests read
// the states back. The main window's two toolbars, MainToolbar and CfgToolbar, are built by
// SetupToolbars and switched in groups by the button-state operations of window/ButtonStates.h.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tallyfox {

enum class ButtonStyle { Push, Toggle, Separator };

struct ToolbarButton {
    std::string Key;  // empty for a separator
    std::string ToolTip;
    ButtonStyle Style = ButtonStyle::Push;
    bool Enabled = true;
    bool Visible = true;
    bool Pressed = false;  // toggle buttons only
};

class ToolbarModel {
public:
    // Removes every button.
    void Clear();
    // Appends a button (enabled, visible, not pressed). Keys are compared exactly.
    void Add(std::string key, std::string toolTip, ButtonStyle style = ButtonStyle::Push);
    void AddSeparator();

    const std::vector<ToolbarButton>& Buttons() const { return buttons_; }
    // The button with this key, or nullptr (never a separator).
    const ToolbarButton* Find(std::string_view key) const;
    bool Has(std::string_view key) const { return Find(key) != nullptr; }

    // State of one button; an unknown key reads false and is ignored when set.
    bool Enabled(std::string_view key) const;
    bool Visible(std::string_view key) const;
    bool Pressed(std::string_view key) const;
    void SetEnabled(std::string_view key, bool enabled);
    void SetVisible(std::string_view key, bool visible);
    void SetPressed(std::string_view key, bool pressed);

    // The toolbar as a whole; a disabled toolbar takes no clicks whatever its buttons say.
    bool ToolbarEnabled() const { return enabled_; }
    void SetToolbarEnabled(bool enabled);

    // Whether a click on this key would reach the dispatcher: toolbar and button enabled and shown.
    bool Clickable(std::string_view key) const;

    // Asks the renderer to paint the toolbar again.
    void Repaint();

    // Called after every change with the key of the button that changed; an empty key means the
    // button set or the toolbar as a whole changed.
    void SetOnChanged(std::function<void(const std::string& key)> onChanged) { onChanged_ = std::move(onChanged); }

private:
    ToolbarButton* FindMutable(std::string_view key);
    // One of a button's flags (Enabled, Visible, Pressed): false for an unknown key.
    bool Flag(std::string_view key, bool ToolbarButton::*flag) const;
    // Sets the flag of a known button whose style allows it, telling the renderer when it changed.
    void SetFlag(std::string_view key, bool ToolbarButton::*flag, bool value, bool onlyToggles = false);
    void Changed(const std::string& key);

    std::vector<ToolbarButton> buttons_;
    bool enabled_ = true;
    std::function<void(const std::string&)> onChanged_;
};

}  // namespace tallyfox
