// The desktop program: start-up, then the main window's event loop.
#include <QApplication>
#include <QIcon>

#include <memory>

#include "app/Clock.h"
#include "app/SettingsStore.h"
#include "app/Startup.h"
#include "app/Version.h"
#include "app/Workbench.h"
#include "ui/MainWindow.h"
#include "ui/QtPrompter.h"
#include "ui/SettingsDialog.h"

int main(int argc, char** argv) {
    using namespace tallyfox;
    QApplication app(argc, argv);
    QApplication::setApplicationName(kProductName);
    Q_INIT_RESOURCE(resources);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/app/tallyfox.png")));

    LockFileInstanceGuard guard;
    auto store = QtSettingsStore::Native();
    QtPrompter prompter;
    SystemClock clock;
    Workbench bench(prompter, clock, *store);
    std::unique_ptr<MainWindow> window;

    StartupHooks hooks;
    hooks.showSettingsDialog = [&] {
        SettingsDialog dialog(*store, bench.settings, prompter);
        dialog.exec();
    };
    hooks.showMainWindow = [&] {
        window = std::make_unique<MainWindow>(bench);
        prompter.SetParent(window.get());
        window->Load();
        window->show();
    };
    if (RunStartup(guard, *store, prompter, bench.settings, hooks) != StartupResult::WindowShown) return 0;
    return app.exec();
}
