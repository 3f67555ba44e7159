// The main window: builds its controls over the Workbench's models, wires user actions to the
// core, and places the controls in twips converted at the screen's logical resolution. Placements
// come from the layout rules, which leave out any that would be negative; those controls keep
// their previous place.
#include "ui/MainWindow.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QShortcut>
#include <QSplitter>
#include <QStatusBar>
#include <QVBoxLayout>

#include <algorithm>

#include "app/Failure.h"
#include "app/Prompter.h"
#include "app/Version.h"
#include "controls/ControlKeys.h"
#include "controls/StatusBar.h"
#include "ui/AboutDialog.h"
#include "ui/ComboView.h"
#include "ui/EditorActions.h"
#include "ui/ExportDialog.h"
#include "ui/ImageView.h"
#include "ui/KeyboardShortcuts.h"
#include "ui/ListView.h"
#include "ui/ProgressView.h"
#include "ui/QtFileDialogs.h"
#include "ui/SettingsDialog.h"
#include "ui/ThumbnailStrip.h"
#include "ui/ToolbarView.h"
#include "window/BoxTableProcedures.h"
#include "window/ButtonStates.h"
#include "window/EditorProcedures.h"
#include "window/MainCommands.h"
#include "window/ProfileProcedures.h"
#include "window/ReviewForm.h"
#include "window/ReviewList.h"
#include "window/ThumbnailProcedures.h"
#include "window/WindowLayout.h"
#include "window/Workbench.h"

namespace tallyfox {

namespace {

constexpr int kThumbnailStripTwips = 2000;
constexpr int kConfigFrameTwips = 3000;

}  // namespace

MainWindow::MainWindow(Workbench& bench, ImageLibrary library, QWidget* parent)
    : QMainWindow(parent), bench_(bench), library_(std::move(library)),
      ownDialogs_(std::make_unique<QtFileDialogs>(this)), dialogs_(ownDialogs_.get()) {
    setObjectName("frmTallyfox");
    setWindowTitle(kAppTitle);
    resize(1200, 800);

    BuildMenus();
    BuildStatusBar();
    BuildControls();
    BuildPanes();
    ConnectControls();
    new EditorActions(*this, bench_, *view_, *lvwSettings_, [this](const std::function<void()>& handler) { Guarded(handler); });
    BuildReviewKeys();
    // The batch run lets the window handle its events once per file; that is where Stop acts.
    bench_.ProcessEvents = [] { QCoreApplication::processEvents(); };
    bench_.WindowShown = true;
}

// Escape, alone or with Shift, closes the window exactly like its close button. It is taken here,
// where a key arrives only when no control wanted it, and not as a shortcut: an Escape that closes
// a drop-down, a menu or an edit in place is used up there and never closes the window.
void MainWindow::keyPressEvent(QKeyEvent* event) {
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_Escape && (modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier)) {
        event->accept();
        // An edit in place lets Shift+Escape pass: it ends the edit, as Escape does, not the program.
        QWidget* focus = QApplication::focusWidget();
        for (QWidget* w = focus ? focus->parentWidget() : nullptr; w && w != this; w = w->parentWidget()) {
            if (qobject_cast<QAbstractItemView*>(w)) {
                QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QCoreApplication::sendEvent(focus, &escape);
                return;
            }
        }
        close();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

MainWindow::~MainWindow() {
    // The models outlive the window; their renderers go with it.
    bench_.statusBar.SetOnChanged({});
    bench_.chkActive.SetOnChanged({});
    bench_.ProcessEvents = {};
    bench_.WindowShown = false;
}

namespace {

// A named menu entry whose activation calls `slot` of the window.
void AddMenuAction(MainWindow* window, QMenu* menu, const char* text, const char* name, void (MainWindow::*slot)()) {
    QAction* action = menu->addAction(QString::fromUtf8(text));
    action->setObjectName(name);
    QObject::connect(action, &QAction::triggered, window, slot);
}

}  // namespace

void MainWindow::BuildMenus() {
    QMenu* mnuOptions = menuBar()->addMenu("&Options");
    mnuOptions->setObjectName("mnuOptions");
    AddMenuAction(this, mnuOptions, "&Settings", "mnuSettings", &MainWindow::ShowSettings);
    AddMenuAction(this, mnuOptions, "&Export results…", "mnuExport", &MainWindow::ShowExport);

    QMenu* mnuHelp = menuBar()->addMenu("&Help");
    mnuHelp->setObjectName("mnuHelp");
    AddMenuAction(this, mnuHelp, "&Keyboard", "mnuKeyboard", &MainWindow::ShowKeyboard);
    AddMenuAction(this, mnuHelp, "&About", "mnuAbout", &MainWindow::ShowAbout);
}

void MainWindow::BuildStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName("StatusBar1");
    bar->setSizeGripEnabled(true);
    for (std::string_view key : StatusBarModel::kKeys) {
        auto* panel = new QLabel(bar);
        panel->setObjectName(QString::fromUtf8(key.data(), static_cast<int>(key.size())));
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel->setMinimumWidth(key == PanelKey::Message ? 300 : 120);
        bar->addPermanentWidget(panel, key == PanelKey::Message ? 1 : 0);
        panels_.emplace(std::string(key), panel);
    }
    bench_.statusBar.SetOnChanged([this](std::string_view key) {
        if (QLabel* panel = StatusPanel(std::string(key)))
            panel->setText(QString::fromStdString(bench_.statusBar.Text(key)));
    });
}

void MainWindow::BuildControls() {
    central_ = new QWidget(this);
    central_->setObjectName("centralArea");
    setCentralWidget(central_);

    ShowProfileColumns(bench_.lvwSettings);
    fraConfig_ = new QFrame(central_);
    fraConfig_->setObjectName("fraConfig");
    fraConfig_->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    cfgToolbar_ = new ToolbarView(bench_.CfgToolbar, "CfgToolbar", fraConfig_);
    lvwSettings_ = new ListView(bench_.lvwSettings, "lvwSettings", false, fraConfig_);

    mainToolbar_ = new ToolbarView(bench_.MainToolbar, "MainToolbar", central_);
    chkActive_ = new QCheckBox(central_);
    chkActive_->setObjectName("chkActive");
    strip_ = new ThumbnailStrip(bench_.ImgThumbnail1, central_);
    view_ = new ImageView(bench_.ImgEdit1, central_);
    view_->setObjectName("ImgEdit1");
    cboProfiles_ = new ComboView(bench_.cboProfiles, "cboProfiles", central_);
    lvwReview_ = new ListView(bench_.lvwReview, "lvwReview", true, central_);
    lvwReview_->setVisible(bench_.lvwReviewVisible);
    // The highlighted row is the open form, and the highlighted box the one Space toggles.
    lvwReview_->SetCurrentRowActsAsClick(true);
    lvwSettings_->SetCurrentRowActsAsClick(true);

    progress_ = new ProgressView(bench_.progress, this);
    progress_->raise();
}

void MainWindow::BuildPanes() {
    panes_ = new QSplitter(Qt::Horizontal, central_);
    panes_->setObjectName("Panes");
    panes_->setChildrenCollapsible(false);

    auto* left = new QWidget(panes_);
    left->setObjectName("leftPane");
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->setSpacing(4);
    leftLayout->addWidget(chkActive_);
    leftLayout->addWidget(strip_, 1);
    leftLayout->addWidget(cboProfiles_);
    leftLayout->addWidget(lvwReview_, 1);
    left->setMinimumWidth(60);

    auto* frameLayout = new QVBoxLayout(fraConfig_);
    frameLayout->setContentsMargins(4, 4, 4, 4);
    frameLayout->setSpacing(4);
    frameLayout->addWidget(cfgToolbar_);
    frameLayout->addWidget(lvwSettings_, 1);
    fraConfig_->setMinimumWidth(60);
    view_->setMinimumWidth(100);

    panes_->addWidget(left);
    panes_->addWidget(view_);
    panes_->addWidget(fraConfig_);
    // Widening the window widens the image; the side panes keep their widths.
    panes_->setStretchFactor(0, 0);
    panes_->setStretchFactor(1, 1);
    panes_->setStretchFactor(2, 0);
    connect(panes_, &QSplitter::splitterMoved, this, [this](int, int handle) {
        if (handle == 1 && panesReview_) reviewPaneDragged_ = true;
    });
}

void MainWindow::KeepPaneWidths() {
    if (!panes_ || !panesSized_) return;
    const bool review = bench_.lvwReviewVisible;
    if (review == panesReview_) return;
    QList<int> sizes = panes_->sizes();
    if (sizes.size() != 3) return;
    (panesReview_ ? reviewPaneWidth_ : profilePaneWidth_) = sizes[0];
    panesReview_ = review;
    int wanted = review ? reviewPaneWidth_ : profilePaneWidth_;
    if (review && !reviewPaneDragged_) {
        // Whole names and the confidence, up to two fifths of the panes.
        const int total = sizes[0] + sizes[1] + sizes[2];
        wanted = std::max(profilePaneWidth_, std::min(lvwReview_->ContentWidth(), total * 2 / 5));
    }
    if (wanted <= 0) return;
    sizes[1] = std::max(view_->minimumWidth(), sizes[1] + sizes[0] - wanted);
    sizes[0] = wanted;
    panes_->setSizes(sizes);
}

void MainWindow::Guarded(const std::function<void()>& handler) {
    try {
        handler();
    } catch (...) {
        bench_.prompter.Show(DescribeCurrentException(), kAppTitle, PromptButtons::Ok, PromptIcon::Critical);
    }
}

void MainWindow::ConnectControls() {
    connect(mainToolbar_, &ToolbarView::keyClicked, this, [this](const QString& key) {
        Guarded([&] { MainToolbarClick(bench_, key.toStdString(), *dialogs_); });
        ShowPanes();  // the Review command and the review buttons switch the panes
    });
    connect(cfgToolbar_, &ToolbarView::keyClicked, this, [this](const QString& key) {
        if (bench_.CfgToolbar.Clickable(key.toStdString()))
            Guarded([&] { EditorToolClick(bench_, key.toStdString()); });
    });
    connect(strip_, &ThumbnailStrip::thumbnailClicked, this, [this](int n) {
        Guarded([&] { MainThumbnailClick(bench_, n); });
        // A refused click leaves the model's selection; the strip shows it again.
        const int selected = bench_.ImgThumbnail1.Selected();
        strip_->clearSelection();
        if (QListWidgetItem* item = selected > 0 ? strip_->item(selected - 1) : nullptr) item->setSelected(true);
    });
    connect(strip_, &ThumbnailStrip::thumbnailHovered, this, [this](int n) { Guarded([&] { ThumbnailHover(bench_, n); }); });

    // chkActive: the user's clicks go to the model, the model's state comes back to the box.
    connect(chkActive_, &QCheckBox::clicked, this, [this](bool checked) { bench_.chkActive.UserSetChecked(checked); });
    bench_.chkActive.onUserChanged = [this](bool checked) { Guarded([&] { ActiveCheckChanged(bench_, checked); }); };
    auto syncCheck = [this] {
        const CheckBoxModel& m = bench_.chkActive;
        chkActive_->setText(QString::fromStdString(m.Caption()));
        chkActive_->setChecked(m.Checked());
        chkActive_->setEnabled(m.Enabled());
        chkActive_->setVisible(m.Visible() && bench_.ImgThumbnail1Visible);
    };
    bench_.chkActive.SetOnChanged(syncCheck);
    syncCheck();

    // The box list, the image view, the review list and the profile selector raise their events
    // into the box table, the editor and the review.
    ConnectMainCommands(bench_);
    auto guard = [this](auto handler) {
        return [this, handler](auto&&... args) { Guarded([&] { handler(args...); }); };
    };
    bench_.lvwSettings.onItemClick = guard(bench_.lvwSettings.onItemClick);
    bench_.lvwSettings.onAfterLabelEdit = guard(bench_.lvwSettings.onAfterLabelEdit);
    bench_.lvwSettings.onDoubleClick = guard(bench_.lvwSettings.onDoubleClick);
    bench_.ImgEdit1.onMarkReported = guard(bench_.ImgEdit1.onMarkReported);
    bench_.ImgEdit1.onMarkChanged = guard(bench_.ImgEdit1.onMarkChanged);
    bench_.ImgEdit1.onDoubleClick = guard(bench_.ImgEdit1.onDoubleClick);
    bench_.lvwReview.onItemCheck = guard(bench_.lvwReview.onItemCheck);
    bench_.lvwReview.onColumnClick = guard(bench_.lvwReview.onColumnClick);
    bench_.cboProfiles.onClick = guard(bench_.cboProfiles.onClick);
    // Opening a form can send it back to ProcessIn, which leaves review and comes back: the panes
    // are shown again from the flags afterwards.
    bench_.lvwReview.onItemClick = [this, click = guard(bench_.lvwReview.onItemClick)](int index) {
        click(index);
        ShowPanes();
    };
}

void MainWindow::BuildReviewKeys() {
    const std::pair<const char*, std::function<void()>> commands[] = {
        {"NextForm", [this] { ReviewStepForm(bench_, 1); }},
        {"PreviousForm", [this] { ReviewStepForm(bench_, -1); }},
        {"ToggleBox", [this] { ToggleCurrentBox(bench_); }},
        {"NextUnsure", [this] { if (!RefusedDuringRun(bench_)) NextUnsureBox(bench_); }},
    };
    for (const auto& [name, command] : commands) {
        for (const QKeySequence& key : ReviewShortcuts(name)) {
            auto* shortcut = new QShortcut(key, this);
            shortcut->setObjectName(QString("key") + name);
            shortcut->setContext(Qt::WindowShortcut);
            shortcut->setEnabled(false);
            const bool opensForm = std::string_view(name) == "NextForm" || std::string_view(name) == "PreviousForm";
            connect(shortcut, &QShortcut::activated, this, [this, command, opensForm] {
                Guarded(command);
                ShowPanes();
                // The opened form's boxes take the keys: arrows move through them, Space toggles.
                if (opensForm && bench_.lvwSettings.Count() > 0) lvwSettings_->setFocus();
            });
            reviewKeys_.push_back(shortcut);
        }
    }
}

void MainWindow::ShowKeyboard() {
    if (!keyboard_) keyboard_ = new KeyboardDialog(this);
    keyboard_->show();
    keyboard_->raise();
    keyboard_->activateWindow();
}

void MainWindow::BringToFront() {
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
}

void MainWindow::ShowPanes() {
    for (QShortcut* key : reviewKeys_) key->setEnabled(bench_.ReviewMode);
    lvwReview_->setVisible(bench_.lvwReviewVisible);
    strip_->setVisible(bench_.ImgThumbnail1Visible);
    chkActive_->setVisible(bench_.chkActive.Visible() && bench_.ImgThumbnail1Visible);
    cboProfiles_->setVisible(bench_.cboProfiles.Visible() && bench_.lvwReviewVisible);
    KeepPaneWidths();
}

void MainWindow::SetFileDialogs(FileDialogs* dialogs) { dialogs_ = dialogs ? dialogs : ownDialogs_.get(); }

QLabel* MainWindow::StatusPanel(const std::string& key) const {
    auto it = panels_.find(key);
    return it == panels_.end() ? nullptr : it->second;
}

void MainWindow::Load() {
    LoadWorkbench(bench_, library_, [this] { WindowSteps(); });
    LayOut();
}

void MainWindow::WindowSteps() {
    RefreshThumbnails(bench_);
    strip_->SetThumbnailSize(1265.0 / 14, 150);
    // The view always shows bi-level pages scaled for the screen, with scroll bars: nothing to set.
    SetupToolbars(bench_);
    bench_.OpenProfile.AddMode = false;
    SetupReviewPane(bench_);
}

void MainWindow::LayOut() {
    if (!central_) return;
    const double dpi = logicalDpiY();
    auto twips = [dpi](int pixels) { return PixelsToTwips(pixels, dpi); };
    auto pixels = [dpi](const TwipRect& r) {
        return QRect(TwipsToPixels(r.left, dpi), TwipsToPixels(r.top, dpi), TwipsToPixels(r.width, dpi),
                     TwipsToPixels(r.height, dpi));
    };

    // The main toolbar runs across the top of the client area.
    mainToolbar_->setGeometry(0, 0, central_->width(), mainToolbar_->sizeHint().height());

    LayoutInput in;
    const QRect outer = frameGeometry();
    in.windowWidth = twips(outer.width());
    in.windowHeight = twips(outer.height());
    in.toolbarHeight = twips(mainToolbar_->height());
    in.statusBarHeight = twips(statusBar()->isVisible() ? statusBar()->height() : statusBar()->sizeHint().height());
    in.thumbnailWidth = kThumbnailStripTwips;
    in.frameWidth = kConfigFrameTwips;
    in.progressHeight = twips(progress_->sizeHint().height());
    const LayoutPlacements at = LayOutMainWindow(in);

    auto place = [&](QWidget* widget, const std::optional<TwipRect>& rect, QPoint offset = {}) {
        if (rect) widget->setGeometry(pixels(*rect).translated(offset));
    };
    // The panes sit in the splitter; the first placement gives them the widths of the strip and the
    // frame, after which the user's widths stay.
    place(panes_, at.Panes);
    if (!panesSized_ && at.Panes && panes_->width() > 0) {
        const int side = TwipsToPixels(in.thumbnailWidth, dpi), frame = TwipsToPixels(in.frameWidth, dpi);
        panes_->setSizes({side, std::max(view_->minimumWidth(), panes_->width() - side - frame), frame});
        panesSized_ = true;
        panesReview_ = bench_.lvwReviewVisible;
    }
    // ProgressBar1 lies over the status bar's "Progress" panel, so it is placed in the window itself.
    place(progress_, at.ProgressBar1, central_->geometry().topLeft());
    progress_->raise();
    ShowPanes();
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    LayOut();
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    LayOut();
}

void MainWindow::ShowSettings() {
    if (RefusedDuringRun(bench_)) return;
    SettingsDialog dialog(bench_.store, bench_.settings, bench_.prompter, this);
    dialog.exec();
}

void MainWindow::ShowExport() {
    if (RefusedDuringRun(bench_)) return;
    Guarded([&] { RunExportDialog(this, bench_, *dialogs_); });
}

void MainWindow::ShowAbout() {
    if (RefusedDuringRun(bench_)) return;
    AboutDialog dialog(bench_.prompter, this);
    dialog.exec();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    bool close = true;
    Guarded([&] { close = ConfirmCloseWindow(bench_); });
    if (close) event->accept();
    else event->ignore();
}

}  // namespace tallyfox
