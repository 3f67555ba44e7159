/*
 * Claims the single instance first, so a second copy leaves before it reads settings or creates
 * folders. The remaining steps run inside one try block, where an exception becomes a critical
 * message and the result Failed. The dialog and the main window are reached through hooks, and an
 * empty hook is skipped.
 */
#include "app/Startup.h"

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

#include "app/AppSettings.h"
#include "app/Failure.h"
#include "app/Prompter.h"
#include "app/WorkFolders.h"

namespace tallyfox {

struct LockFileInstanceGuard::Impl {
    // With a stale time of 0 a lock does not expire by age, however long the instance runs.
    explicit Impl(const QString& path) : lock(path) { lock.setStaleLockTime(0); }
    QLockFile lock;
};

std::string InstanceLockFolder() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // Qt returns an empty path when it cannot determine the runtime folder.
    if (folder.isEmpty()) folder = QDir::tempPath();
    return folder.toStdString();
}

LockFileInstanceGuard::LockFileInstanceGuard(std::string lockPath) {
    QString path = QString::fromStdString(lockPath);
    if (path.isEmpty()) path = QString::fromStdString(InstanceLockFolder()) + "/tallyfox.lock";
    impl_ = std::make_unique<Impl>(path);
}

LockFileInstanceGuard::~LockFileInstanceGuard() = default;

// Asking isLocked() first lets the holder call this again and still get true.
bool LockFileInstanceGuard::TryAcquire() { return impl_->lock.isLocked() || impl_->lock.tryLock(0); }

StartupResult RunStartup(InstanceGuard& guard, SettingsStore& store, Prompter& prompter, AppSettings& settings,
                         const StartupHooks& hooks) {
    if (!guard.TryAcquire()) return StartupResult::AlreadyRunning;
    try {
        settings = ReadAppSettings(store);
        // The dialog works on this same settings object, so the next line sees a WorkDir chosen in
        // it.
        if (settings.WorkDir.empty() && hooks.showSettingsDialog) hooks.showSettingsDialog();
        if (!CreateWorkFolders(settings.WorkDir, prompter) && hooks.showSettingsDialog) hooks.showSettingsDialog();
        if (hooks.showMainWindow) hooks.showMainWindow();
    } catch (...) {
        prompter.Show(DescribeCurrentException(), {}, PromptButtons::Ok, PromptIcon::Critical);
        return StartupResult::Failed;
    }
    return StartupResult::WindowShown;
}

}  // namespace tallyfox
