#pragma once
// A ListViewModel on the screen as a QTreeWidget: the model's columns (widths in twips), one row per
// item with its sub-items, check marks when the list has check boxes, the selection, and in-place
// label editing of the first column while the model allows it. Clicks, finished edits, double-clicks
// and check clicks go to the model's User... calls; the widget decides nothing itself. A change of
// the current row by the keyboard (arrow keys, Home, End, Page Up/Down, typing a name) is a click on
// that row too, so the highlighted row and the box or form the program works on always agree.
// Columns widen to their widest text (never below the model's width), so whole names show; a row
// without a tool tip of its own shows its text as one.
#include <QTreeWidget>

#include <vector>

#include "controls/ListViewModel.h"

namespace tallyfox {

class ListView : public QTreeWidget {
    Q_OBJECT
public:
    ListView(ListViewModel& model, const QString& name, bool checkBoxes = false, QWidget* parent = nullptr);

    ListViewModel& Model() { return model_; }

    // When on, the user moving the current row (arrow keys, Page Up/Down, Home, End, a typed
    // letter) acts as a click on the new row, so the highlighted row and the one the program works
    // on always agree. A mouse press that moves the current row clicks it once, not twice.
    void SetCurrentRowActsAsClick(bool on) { currentRowClicks_ = on; }
    // Widens the columns to their texts now (it happens by itself once each change of the items is
    // over).
    void FitColumns();
    // The width the list needs to show every column whole, with its frame and vertical scroll bar.
    int ContentWidth();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    void ScheduleFit();
    void OnModelChanged(const ListChange& change);
    void Rebuild();
    void Fill(QTreeWidgetItem* row, const ListItem& item);
    Qt::ItemFlags RowFlags() const;
    void ShowSelection();

    ListViewModel& model_;
    bool checkBoxes_;
    bool syncing_ = false;
    bool currentRowClicks_ = false;
    bool pressing_ = false;
    QTreeWidgetItem* clickedOnPress_ = nullptr;  // clicked when the press made it current
    bool fitPending_ = false;
    std::vector<int> fitted_;  // column widths after the last fit, pixels
};

}  // namespace tallyfox
