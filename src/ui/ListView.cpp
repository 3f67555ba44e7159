// Renders the list view model. Every model change is applied under `syncing_`, so the widget's own
// change signals raised while it is updated are not taken for the user's actions.
#include "ui/ListView.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>

#include <utility>

namespace tallyfox {

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

ListView::ListView(ListViewModel& model, const QString& name, bool checkBoxes, QWidget* parent)
    : QTreeWidget(parent), model_(model), checkBoxes_(checkBoxes) {
    setObjectName(name);
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    setAllColumnsShowFocus(true);

    // A mouse click can reach the model by two routes: the press moves the current row, and the
    // release raises itemClicked. When the first has already reported this row, the second only
    // clears the marker; a click on the row that was already current takes this route alone.
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* row, int) {
        if (syncing_) return;
        if (row && row == clickedOnPress_) {  // the press that made it current clicked it already
            clickedOnPress_ = nullptr;
            return;
        }
        model_.UserClickItem(indexOfTopLevelItem(row));
    });
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current, QTreeWidgetItem*) {
        if (syncing_ || !currentRowClicks_ || !current) return;
        const int index = indexOfTopLevelItem(current);
        // The row the model already holds is not clicked again.
        if (index < 0 || model_.SelectedIndex() == index) return;
        // Set before the model is called, because its answer may rebuild or remove rows, and those
        // paths must be able to clear this pointer before the row is deleted.
        if (pressing_) clickedOnPress_ = current;
        model_.UserClickItem(index);
    });
    connect(this, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem*, int) {
        if (!syncing_) model_.UserDoubleClick();
    });
    // One signal covers both label edits and check clicks, so each is found by comparing the row
    // with the model. A difference is reported; equal values mean nothing was changed by the user.
    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* row, int column) {
        if (syncing_) return;
        const int index = indexOfTopLevelItem(row);
        if (index < 0 || index >= model_.Count()) return;
        const ListItem& item = model_.Item(index);
        const std::string text = row->text(0).toStdString();
        if (column == 0 && text != item.Text && !model_.UserEditLabel(index, text)) {
            syncing_ = true;
            row->setText(0, Q(item.Text));  // refused: the model's text stays
            syncing_ = false;
        }
        const bool checked = row->checkState(0) == Qt::Checked;
        // The count is tested again because an accepted label edit may have changed the list.
        if (checkBoxes_ && index < model_.Count() && checked != model_.Item(index).Checked)
            model_.UserCheckItem(index, checked);
    });
    header()->setSectionsClickable(true);  // a header click may sort the list (the model decides)
    connect(header(), &QHeaderView::sectionClicked, this, [this](int column) {
        if (!syncing_) model_.UserClickColumn(column);
    });
    // Registered before the first Rebuild, which draws whatever the model already holds.
    model_.SetOnChanged([this](const ListChange& change) { OnModelChanged(change); });
    Rebuild();
}

void ListView::mousePressEvent(QMouseEvent* event) {
    clickedOnPress_ = nullptr;
    pressing_ = true;
    QTreeWidget::mousePressEvent(event);
    pressing_ = false;
    // The press went on selecting after its click ran; the click may have kept another row (a
    // cancelled question), and the highlight shows what the model holds.
    if (clickedOnPress_) ShowSelection();
}

// The base class moves the current row first, which may run a click; the highlight is then set
// back to the model's selection in case the click was not accepted.
void ListView::keyPressEvent(QKeyEvent* event) {
    QTreeWidget::keyPressEvent(event);
    if (currentRowClicks_) ShowSelection();
}

void ListView::focusInEvent(QFocusEvent* event) {
    // Coming into focus makes the first row current when none is; that is no choice of the user's.
    const bool wasSyncing = std::exchange(syncing_, true);
    QTreeWidget::focusInEvent(event);
    syncing_ = wasSyncing;
}

// The edit mode is read when a row is filled, so a row keeps its flags until it is filled again.
Qt::ItemFlags ListView::RowFlags() const {
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (model_.LabelEdit() == LabelEditMode::Automatic) flags |= Qt::ItemIsEditable;
    if (checkBoxes_) flags |= Qt::ItemIsUserCheckable;
    return flags;
}

// Sub-items start at column 1, as column 0 holds the item's text and check mark. Callers set
// syncing_ first, since these setters raise itemChanged.
void ListView::Fill(QTreeWidgetItem* row, const ListItem& item) {
    row->setFlags(RowFlags());
    row->setText(0, Q(item.Text));
    for (std::size_t i = 0; i < item.SubItems.size(); ++i) row->setText(static_cast<int>(i) + 1, Q(item.SubItems[i]));
    if (checkBoxes_) row->setCheckState(0, item.Checked ? Qt::Checked : Qt::Unchecked);
    row->setToolTip(0, Q(item.ToolTip.empty() ? item.Text : item.ToolTip));
}

void ListView::Rebuild() {
    syncing_ = true;
    // clear() deletes the rows, so a pointer to one of them must not survive it.
    clickedOnPress_ = nullptr;
    clear();
    const auto& columns = model_.Columns();
    setColumnCount(std::max<int>(1, static_cast<int>(columns.size())));
    QStringList headers;
    for (const ListColumn& c : columns) headers << Q(c.Header);
    setHeaderLabels(headers);
    const double dpi = logicalDpiX();
    // A twip is 1/1440 inch, and adding 0.5 rounds to the nearest pixel: 1000 twips at 96 dpi is
    // 66.67, so 67 pixels.
    for (int i = 0; i < static_cast<int>(columns.size()); ++i)
        setColumnWidth(i, static_cast<int>(columns[i].WidthTwips * dpi / 1440.0 + 0.5));
    for (const ListItem& item : model_.Items()) {
        auto* row = new QTreeWidgetItem(this);
        Fill(row, item);
    }
    syncing_ = false;
    ShowSelection();
    ScheduleFit();
}

// Joins many changes into one fit: adding 200 rows in a loop queues one timer, which runs when
// control returns to the event loop. A direct FitColumns call in between clears fitPending_, and
// the timer then does nothing.
void ListView::ScheduleFit() {
    if (fitPending_) return;
    fitPending_ = true;
    QTimer::singleShot(0, this, [this] {
        if (fitPending_) FitColumns();
    });
}

void ListView::FitColumns() {
    fitPending_ = false;
    const double dpi = logicalDpiX();
    const auto& columns = model_.Columns();
    fitted_.assign(static_cast<std::size_t>(columnCount()), 0);
    for (int i = 0; i < columnCount(); ++i) {
        const int given = i < static_cast<int>(columns.size())
                              ? static_cast<int>(columns[i].WidthTwips * dpi / 1440.0 + 0.5)
                              : 0;
        // Sampled over the first rows the header's precision allows (1000 by default).
        const int needed = std::max(sizeHintForColumn(i), header()->sectionSizeHint(i));
        // With a given width of 67 pixels and a text needing 120, the column gets 120; with a text
        // needing 40 it stays at 67.
        fitted_[i] = std::max(given, needed);
        setColumnWidth(i, fitted_[i]);
    }
}

// Fits first, so the sum includes changes whose scheduled fit has not run yet.
int ListView::ContentWidth() {
    FitColumns();
    int width = 2 * frameWidth() + verticalScrollBar()->sizeHint().width() + 2;
    for (int w : fitted_) width += w;
    return width;
}

// Makes the widget follow the model; with no selection in the model the highlight is just cleared.
// It leaves syncing_ false, so a caller that still needs the flag has to set it again.
void ListView::ShowSelection() {
    syncing_ = true;
    const auto selected = model_.SelectedIndex();
    QTreeWidgetItem* row = selected ? topLevelItem(*selected) : nullptr;
    clearSelection();
    if (row) {
        setCurrentItem(row);
        row->setSelected(true);
    }
    syncing_ = false;
}

// Rows and model items share their indexes, which the handlers above rely on to name an item.
void ListView::OnModelChanged(const ListChange& change) {
    using Kind = ListChange::Kind;
    switch (change.kind) {
    case Kind::Reset:
        Rebuild();
        return;
    case Kind::ItemAdded:
        syncing_ = true;
        // The new row goes to the end, so the added item has to be the model's last for the
        // indexes to agree.
        Fill(new QTreeWidgetItem(this), model_.Item(change.index));
        syncing_ = false;
        ScheduleFit();
        return;
    case Kind::ItemRemoved:
        syncing_ = true;
        if (topLevelItem(change.index) == clickedOnPress_) clickedOnPress_ = nullptr;
        // Taking the row out hands its ownership to this code, hence the delete. Removing the
        // current row makes another one current, which syncing_ keeps from counting as a click.
        delete takeTopLevelItem(change.index);
        syncing_ = false;
        return;
    case Kind::ItemChanged:
        if (QTreeWidgetItem* row = topLevelItem(change.index)) {
            syncing_ = true;
            Fill(row, model_.Item(change.index));
            syncing_ = false;
            ScheduleFit();
        }
        return;
    case Kind::Selection:
        ShowSelection();
        return;
    case Kind::EnsureVisible:
        if (QTreeWidgetItem* row = topLevelItem(change.index)) scrollToItem(row);
        return;
    case Kind::Repaint:
        viewport()->update();
        return;
    }
}

}  // namespace tallyfox
