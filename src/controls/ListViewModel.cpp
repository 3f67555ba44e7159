// The list view's state and its events. Program calls change the state and notify the renderer;
// the User... calls stand for what the user did in the widget and raise the program's events after
// the state is consistent, so a handler may change the list again.
#include "controls/ListViewModel.h"

#include <algorithm>

namespace tallyfox {

void ListViewModel::SetColumns(std::vector<ListColumn> columns) {
    columns_ = std::move(columns);
    Changed(ListChange::Kind::Reset);
}

void ListViewModel::AddColumn(std::string header, int widthTwips) {
    columns_.push_back({std::move(header), widthTwips});
    Changed(ListChange::Kind::Reset);
}

void ListViewModel::RemoveColumn(int index) {
    if (index < 0 || index >= static_cast<int>(columns_.size())) return;
    columns_.erase(columns_.begin() + index);
    Changed(ListChange::Kind::Reset);
}

void ListViewModel::SetColumnWidth(int index, int widthTwips) {
    if (index < 0 || index >= static_cast<int>(columns_.size())) return;
    columns_[index].WidthTwips = widthTwips;
    Changed(ListChange::Kind::Reset);
}

void ListViewModel::Clear() {
    items_.clear();
    Changed(ListChange::Kind::Reset);
}

// Keys are not checked for duplicates: a second item with the same key is appended like any other,
// and the key lookups then find the earlier one.
int ListViewModel::Add(std::string key, std::string text) {
    items_.push_back({std::move(key), std::move(text)});
    // Fixed before the notification, so a callback that adds or removes items cannot alter the
    // index handed back.
    const int index = Count() - 1;
    Changed(ListChange::Kind::ItemAdded, index);
    return index;
}

void ListViewModel::RemoveKey(std::string_view key) {
    const int index = IndexOfKey(key);
    if (index < 0) return;
    // Only the first item with the key goes. The index reported afterwards is the position it had;
    // the items behind it have already moved down by one.
    items_.erase(items_.begin() + index);
    Changed(ListChange::Kind::ItemRemoved, index);
}

int ListViewModel::IndexOfKey(std::string_view key) const {
    const auto it = std::find_if(items_.begin(), items_.end(), [&](const ListItem& i) { return i.Key == key; });
    return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

void ListViewModel::SetText(int index, std::string text) {
    if (!Valid(index)) return;
    items_[index].Text = std::move(text);
    Changed(ListChange::Kind::ItemChanged, index);
}

void ListViewModel::SetSubItem(int index, int column, std::string text) {
    if (!Valid(index) || column < 1) return;
    auto& subs = items_[index].SubItems;
    // Grows the list just far enough and never shrinks it. Column 3 on an item without sub-items
    // resizes to 3 and fills subs[2], leaving the texts of columns 1 and 2 empty. Column 0 is the
    // item's own Text and is refused above; SetText changes that.
    if (static_cast<int>(subs.size()) < column) subs.resize(column);
    subs[column - 1] = std::move(text);
    Changed(ListChange::Kind::ItemChanged, index);
}

void ListViewModel::SetChecked(int index, bool checked) {
    if (!Valid(index)) return;
    items_[index].Checked = checked;
    Changed(ListChange::Kind::ItemChanged, index);
}

void ListViewModel::SetToolTip(int index, std::string toolTip) {
    if (!Valid(index)) return;
    items_[index].ToolTip = std::move(toolTip);
    Changed(ListChange::Kind::ItemChanged, index);
}

void ListViewModel::Select(int index) {
    // Visiting every item keeps the selection to at most one. An index that matches none, such as
    // -1 or Count(), therefore clears it, and the notification then carries -1.
    for (int i = 0; i < Count(); ++i) items_[i].Selected = (i == index);
    Changed(ListChange::Kind::Selection, Valid(index) ? index : -1);
}

std::optional<int> ListViewModel::SelectedIndex() const {
    for (int i = 0; i < Count(); ++i)
        if (items_[i].Selected) return i;
    return std::nullopt;
}

void ListViewModel::EnsureVisible(int index) {
    if (Valid(index)) Changed(ListChange::Kind::EnsureVisible, index);
}

void ListViewModel::SetLabelEdit(LabelEditMode mode) {
    labelEdit_ = mode;
    Changed(ListChange::Kind::Reset);
}

void ListViewModel::Repaint() { Changed(ListChange::Kind::Repaint); }

void ListViewModel::UserClickItem(int index) {
    if (!Valid(index)) return;
    // Selecting first means that a handler asking for SelectedIndex() already gets the clicked
    // item.
    Select(index);
    if (onItemClick) onItemClick(index);
}

// False means the edit was refused and the item keeps its old text; true means the new text is in
// the model, whether or not a handler is set.
bool ListViewModel::UserEditLabel(int index, const std::string& newText) {
    if (!Valid(index) || labelEdit_ != LabelEditMode::Automatic) return false;
    SetText(index, newText);
    if (onAfterLabelEdit) onAfterLabelEdit(index, newText);
    return true;
}

void ListViewModel::UserDoubleClick() {
    if (onDoubleClick) onDoubleClick();
}

void ListViewModel::UserCheckItem(int index, bool checked) {
    if (!Valid(index)) return;
    // SetChecked notifies only the renderer, so a handler of onItemCheck may call it to correct a
    // mark without raising the event again.
    SetChecked(index, checked);
    if (onItemCheck) onItemCheck(index, checked);
}

void ListViewModel::Changed(ListChange::Kind kind, int index) {
    // Runs inside the call that made the change; until SetOnChanged has supplied a callback,
    // changes are simply not reported.
    if (onChanged_) onChanged_({kind, index});
}

}  // namespace tallyfox
