#include "ui/MainWindow.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>
#include <QShortcut>
#include <QStatusBar>

#include "app/Prompter.h"
#include "app/StatusBar.h"
#include "app/Version.h"
#include "app/Workbench.h"
#include "ui/AboutDialog.h"
#include "ui/SettingsDialog.h"

namespace tallyfox {

MainWindow::MainWindow(Workbench& bench, ImageLibrary library, QWidget* parent)
    : QMainWindow(parent), bench_(bench), library_(std::move(library)) {
    setObjectName("frmTallyfox");
    setWindowTitle(kAppTitle);
    resize(1200, 800);

    auto* central = new QWidget(this);
    central->setObjectName("centralArea");
    central->setAutoFillBackground(true);
    QPalette pal = central->palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Dark));
    central->setPalette(pal);
    setCentralWidget(central);

    BuildMenus();
    BuildStatusBar();

    // Escape, alone or with Shift, closes the window exactly like its close button.
    for (const QKeySequence& key : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::SHIFT | Qt::Key_Escape)}) {
        auto* shortcut = new QShortcut(key, this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, &QWidget::close);
    }
}

void MainWindow::BuildMenus() {
    QMenu* mnuOptions = menuBar()->addMenu("&Options");
    mnuOptions->setObjectName("mnuOptions");
    QAction* mnuSettings = mnuOptions->addAction("&Settings");
    mnuSettings->setObjectName("mnuSettings");
    connect(mnuSettings, &QAction::triggered, this, &MainWindow::ShowSettings);

    QMenu* mnuHelp = menuBar()->addMenu("&Help");
    mnuHelp->setObjectName("mnuHelp");
    QAction* mnuAbout = mnuHelp->addAction("&About");
    mnuAbout->setObjectName("mnuAbout");
    connect(mnuAbout, &QAction::triggered, this, &MainWindow::ShowAbout);
}

void MainWindow::BuildStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName("StatusBar1");
    bar->setSizeGripEnabled(true);
    for (std::string_view key : StatusBarModel::kKeys) {
        auto* panel = new QLabel(bar);
        panel->setObjectName(QString::fromUtf8(key.data(), static_cast<int>(key.size())));
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel->setMinimumWidth(key == "Message" ? 300 : 120);
        bar->addPermanentWidget(panel, key == "Message" ? 1 : 0);
        panels_.emplace(std::string(key), panel);
    }
    bench_.statusBar.SetOnChanged([this](std::string_view key) {
        if (QLabel* panel = StatusPanel(std::string(key)))
            panel->setText(QString::fromStdString(bench_.statusBar.Text(key)));
    });
}

QLabel* MainWindow::StatusPanel(const std::string& key) const {
    auto it = panels_.find(key);
    return it == panels_.end() ? nullptr : it->second;
}

void MainWindow::Load() { LoadWorkbench(bench_, library_); }

void MainWindow::ShowSettings() {
    SettingsDialog dialog(bench_.store, bench_.settings, bench_.prompter, this);
    dialog.exec();
}

void MainWindow::ShowAbout() {
    AboutDialog dialog(bench_.prompter, this);
    dialog.exec();
}

void MainWindow::closeEvent(QCloseEvent* event) { event->accept(); }

}  // namespace tallyfox
