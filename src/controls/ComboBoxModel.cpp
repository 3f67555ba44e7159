// The drop-down list's state and its one event.
#include "controls/ComboBoxModel.h"

#include <algorithm>

namespace tallyfox {

void ComboBoxModel::Clear() {
    items_.clear();
    text_.clear();
    Changed();
}

void ComboBoxModel::AddItem(std::string text) {
    items_.push_back(std::move(text));
    Changed();
}

// The comparison is by exact spelling, case included, and stops at the first of equal entries.
int ComboBoxModel::IndexOf(std::string_view text) const {
    const auto it = std::find(items_.begin(), items_.end(), text);
    return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

void ComboBoxModel::SetText(std::string text) {
    text_ = std::move(text);
    Changed();
}

void ComboBoxModel::SetToolTip(std::string toolTip) {
    toolTip_ = std::move(toolTip);
    Changed();
}

void ComboBoxModel::SetVisible(bool visible) {
    visible_ = visible;
    Changed();
}

void ComboBoxModel::SetEnabled(bool enabled) {
    enabled_ = enabled;
    Changed();
}

// The range check comes before items_[index] is read. Only the text is kept, so choosing the
// second of two equal entries leaves ListIndex() at the first.
void ComboBoxModel::UserChoose(int index) {
    if (!enabled_ || !visible_ || index < 0 || index >= Count()) return;
    // SetText works on a copy, so the entry stays in the list, and its change notice goes out
    // before onClick.
    SetText(items_[index]);
    if (onClick) onClick();
}

}  // namespace tallyfox
