// The Edit menu goes before the Options menu; its entries follow the box edit history and are
// checked again each time the menu opens. The zoom panel shows the zoom rounded to whole percent
// while a page is shown, and nothing otherwise.
#include "ui/EditorActions.h"

#include <QAction>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>

#include <cmath>

#include "controls/ControlKeys.h"
#include "ui/DeleteKey.h"
#include "ui/ImageView.h"
#include "ui/ListView.h"
#include "window/BoxEditProcedures.h"
#include "window/EditorProcedures.h"
#include "window/Workbench.h"

namespace tallyfox {

EditorActions::EditorActions(QMainWindow& window, Workbench& bench, ImageView& view, ListView& boxList, Guard guard)
    : QObject(&window), bench_(bench), view_(view), guard_(std::move(guard)) {
    auto* edit = new QMenu("&Edit", &window);
    edit->setObjectName("mnuEdit");
    QMenuBar* bar = window.menuBar();
    auto* options = bar->findChild<QMenu*>("mnuOptions");
    if (options) bar->insertMenu(options->menuAction(), edit);
    else bar->addMenu(edit);

    undo_ = edit->addAction("&Undo");
    undo_->setObjectName("mnuUndo");
    undo_->setShortcut(QKeySequence::Undo);
    undo_->setToolTip("Undo the latest box edit (Ctrl+Z)");
    redo_ = edit->addAction("&Redo");
    redo_->setObjectName("mnuRedo");
    redo_->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    redo_->setToolTip("Redo the box edit undone last (Ctrl+Y)");
    connect(undo_, &QAction::triggered, this, [this] { guard_([this] { UndoBoxEdit(bench_); }); });
    connect(redo_, &QAction::triggered, this, [this] { guard_([this] { RedoBoxEdit(bench_); }); });
    connect(edit, &QMenu::aboutToShow, this, &EditorActions::UpdateActions);
    bench_.BoxEdits.onChanged = [this] { UpdateActions(); };
    UpdateActions();

    // Delete on the image or the box list is the editor's Delete tool, where a box is selected. The
    // image keeps the key even with no box selected there, so the window's Delete shortcut never
    // removes a box the operator does not see selected.
    const auto remove = [this] { guard_([this] { EditorToolClick(bench_, ButtonKey::Delete); }); };
    HandleDeleteKey(
        view, [&bench] { return EditorTakesDeleteKey(bench); },
        [&bench, remove] {
            if (bench.ImgEdit1.SelectedGroup()) remove();
        });
    HandleDeleteKey(
        boxList, [&bench] { return EditorTakesDeleteKey(bench) && bench.lvwSettings.SelectedIndex().has_value(); },
        remove);

    zoom_ = new QLabel(window.statusBar());
    zoom_->setObjectName("Zoom");
    zoom_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    zoom_->setMinimumWidth(90);
    zoom_->setToolTip("Zoom of the image (Ctrl+wheel zooms about the pointer)");
    window.statusBar()->addPermanentWidget(zoom_);
    connect(&view, &ImageView::zoomChanged, this, &EditorActions::ShowZoom);
    ShowZoom();
}

EditorActions::~EditorActions() { bench_.BoxEdits.onChanged = nullptr; }

void EditorActions::UpdateActions() {
    const bool allowed = BoxEditsAllowed(bench_);
    undo_->setEnabled(allowed && bench_.BoxEdits.CanUndo());
    redo_->setEnabled(allowed && bench_.BoxEdits.CanRedo());
}

void EditorActions::ShowZoom() {
    const ImageViewModel& model = bench_.ImgEdit1;
    zoom_->setText(model.Displayed() ? QString("Zoom: %1%").arg(std::lround(model.Zoom())) : QString());
}

}  // namespace tallyfox
