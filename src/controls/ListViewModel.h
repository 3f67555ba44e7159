#pragma once
// A list view as state: column headers with their widths (twips), keyed items with a text, the
// texts of further columns (sub-items), a check mark, a selection and a tool tip, and whether the
// user may edit an item's label in place. The window renders it as a list widget; user actions come
// back through the User... calls, which update the model and raise the events the program handles
// (item click, label edited, double-click, item checked). The program itself changes the model with
// the plain calls, which raise no events. Used by the box table lvwSettings and the review list.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tallyfox {

struct ListColumn {
    std::string Header;
    int WidthTwips = 1600;
};

struct ListItem {
    std::string Key;
    std::string Text;
    std::vector<std::string> SubItems;  // SubItems[0] is the text of the second column
    bool Checked = false;
    bool Selected = false;
    std::string ToolTip;
};

enum class LabelEditMode { Automatic, Manual };

// What changed, so a renderer redoes only that part.
struct ListChange {
    enum class Kind {
        Reset,       // columns or the whole item set
        ItemAdded,   // item `index` appended
        ItemRemoved, // item `index` removed
        ItemChanged, // text, sub-items, check or tool tip of item `index`
        Selection,   // the selected item
        EnsureVisible,  // scroll item `index` into view
        Repaint,
    } kind = Kind::Reset;
    int index = -1;
};

class ListViewModel {
public:
    // Columns.
    void SetColumns(std::vector<ListColumn> columns);
    void AddColumn(std::string header, int widthTwips);
    void RemoveColumn(int index);  // an index out of range is ignored
    void SetColumnWidth(int index, int widthTwips);
    const std::vector<ListColumn>& Columns() const { return columns_; }

    // Items, counted from 0.
    void Clear();
    int Add(std::string key, std::string text);  // appends; returns the new item's index
    void RemoveKey(std::string_view key);        // an unknown key is ignored
    int Count() const { return static_cast<int>(items_.size()); }
    const std::vector<ListItem>& Items() const { return items_; }
    const ListItem& Item(int index) const { return items_.at(index); }
    int IndexOfKey(std::string_view key) const;  // -1 when there is none
    void SetText(int index, std::string text);
    void SetSubItem(int index, int column, std::string text);  // column 1 is the second column
    void SetChecked(int index, bool checked);
    void SetToolTip(int index, std::string toolTip);

    // Selection: at most one item. Select(-1) selects nothing.
    void Select(int index);
    std::optional<int> SelectedIndex() const;
    void EnsureVisible(int index);

    LabelEditMode LabelEdit() const { return labelEdit_; }
    void SetLabelEdit(LabelEditMode mode);

    void Repaint();

    // Events raised by the user's actions.
    std::function<void(int index)> onItemClick;
    std::function<void(int index, const std::string& newText)> onAfterLabelEdit;
    std::function<void()> onDoubleClick;
    std::function<void(int index, bool checked)> onItemCheck;
    std::function<void(int column)> onColumnClick;  // a click on a column's header

    // The renderer forwards the user's actions here. A click selects the item, then raises
    // onItemClick; a finished label edit (refused while label editing is manual) sets the text, then
    // raises onAfterLabelEdit; a check click sets the mark, then raises onItemCheck.
    void UserClickItem(int index);
    bool UserEditLabel(int index, const std::string& newText);
    void UserDoubleClick();
    void UserCheckItem(int index, bool checked);
    void UserClickColumn(int column) {
        if (onColumnClick) onColumnClick(column);
    }

    void SetOnChanged(std::function<void(const ListChange&)> onChanged) { onChanged_ = std::move(onChanged); }

private:
    bool Valid(int index) const { return index >= 0 && index < Count(); }
    void Changed(ListChange::Kind kind, int index = -1);

    std::vector<ListColumn> columns_;
    std::vector<ListItem> items_;
    LabelEditMode labelEdit_ = LabelEditMode::Automatic;
    std::function<void(const ListChange&)> onChanged_;
};

}  // namespace tallyfox
