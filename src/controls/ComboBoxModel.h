#pragma once
// A drop-down list as state: its entries in order, the text shown, the tool tip, and whether it is
// visible and enabled. Setting the text or the entries from the program raises no event; the
// renderer forwards the user's choice through UserChoose, which shows the chosen entry and raises
// onClick. Used by the review pane's profile selector cboProfiles.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tallyfox {

class ComboBoxModel {
public:
    explicit ComboBoxModel(std::string toolTip = {}, bool visible = true, bool enabled = true)
        : toolTip_(std::move(toolTip)), visible_(visible), enabled_(enabled) {}

    void Clear();  // removes every entry and empties the text
    void AddItem(std::string text);
    const std::vector<std::string>& Items() const { return items_; }
    int Count() const { return static_cast<int>(items_.size()); }
    // The first entry spelled exactly as `text`, or -1.
    int IndexOf(std::string_view text) const;

    // The text shown. A text that is no entry can be set; ListIndex is then -1.
    const std::string& Text() const { return text_; }
    void SetText(std::string text);
    int ListIndex() const { return IndexOf(text_); }

    const std::string& ToolTip() const { return toolTip_; }
    void SetToolTip(std::string toolTip);
    bool Visible() const { return visible_; }
    void SetVisible(bool visible);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);

    // The user chose entry `index` in the dropped-down list: ignored while the list is disabled or
    // hidden, or for an index out of range; otherwise the entry becomes the text and onClick runs.
    void UserChoose(int index);

    std::function<void()> onClick;
    // Called after every change, for the renderer.
    void SetOnChanged(std::function<void()> onChanged) { onChanged_ = std::move(onChanged); }

private:
    void Changed() { if (onChanged_) onChanged_(); }

    std::vector<std::string> items_;
    std::string text_;
    std::string toolTip_;
    bool visible_ = true;
    bool enabled_ = true;
    std::function<void()> onChanged_;
};

}  // namespace tallyfox
