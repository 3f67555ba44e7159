// The desktop program: start-up, then the main window's event loop. A second start brings the
// running window to the front and ends.
#include <QApplication>
#include <QIcon>

#include <memory>

#include "app/Clock.h"
#include "app/SettingsStore.h"
#include "app/Startup.h"
#include "app/Version.h"
#include "ui/InstanceBeacon.h"
#include "ui/MainWindow.h"
#include "ui/QtPrompter.h"
#include "ui/SettingsDialog.h"
#include "window/Workbench.h"

// Builds the objects the window depends on, then lets RunStartup decide, through two hooks,
// whether the settings dialog or main window appears. The event loop runs only once the window is
// shown.
int main(int argc, char** argv) {
    using namespace tallyfox;
    QApplication app(argc, argv);
    QApplication::setApplicationName(kProductName);
    // Comes before the icon lookup; Qt needs this explicit call when resources sit in a static
    // library.
    Q_INIT_RESOURCE(resources);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/app/tallyfox.png")));

    LockFileInstanceGuard guard;
    auto store = QtSettingsStore::Native();
    QtPrompter prompter;
    SystemClock clock;
    Workbench bench(prompter, clock, *store);
    // Declared after the bench, store and prompter, so it is destroyed before them; null until
    // showMainWindow runs.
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
    const StartupResult started = RunStartup(guard, *store, prompter, bench.settings, hooks);
    if (started == StartupResult::AlreadyRunning) {
        InstanceBeacon::Knock();  // the running window comes to the front
        return 0;
    }
    // The connection below needs the window, so any other result ends here, also with exit code 0.
    if (started != StartupResult::WindowShown) return 0;
    InstanceBeacon beacon;
    QObject::connect(&beacon, &InstanceBeacon::knocked, window.get(), &MainWindow::BringToFront);
    beacon.Listen();
    return app.exec();
}
