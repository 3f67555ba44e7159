#pragma once
// A check box as state: caption, checked, visible and enabled. Setting it from the program raises
// no event; the renderer forwards a user's click through UserSetChecked, which raises onUserChanged.
#include <functional>
#include <string>

namespace tallyfox {

class CheckBoxModel {
public:
    explicit CheckBoxModel(std::string caption = {}, bool enabled = true)
        : caption_(std::move(caption)), enabled_(enabled) {}

    const std::string& Caption() const { return caption_; }
    bool Checked() const { return checked_; }
    bool Visible() const { return visible_; }
    bool Enabled() const { return enabled_; }
    void SetCaption(std::string caption) { caption_ = std::move(caption); Changed(); }
    void SetChecked(bool checked) { checked_ = checked; Changed(); }
    void SetVisible(bool visible) { visible_ = visible; Changed(); }
    void SetEnabled(bool enabled) { enabled_ = enabled; Changed(); }

    // The user's click; ignored while disabled or hidden.
    void UserSetChecked(bool checked) {
        if (!enabled_ || !visible_) return;
        SetChecked(checked);
        if (onUserChanged) onUserChanged(checked);
    }

    std::function<void(bool checked)> onUserChanged;
    void SetOnChanged(std::function<void()> onChanged) { onChanged_ = std::move(onChanged); }

private:
    void Changed() { if (onChanged_) onChanged_(); }
    std::string caption_;
    bool checked_ = false;
    bool visible_ = true;
    bool enabled_ = true;
    std::function<void()> onChanged_;
};

}  // namespace tallyfox
