#pragma once
// Start-up: one instance only, the eight settings read (defaults written back), the settings
// dialog when no working folder is known, the working sub-folders created (the dialog offered
// once more when that fails), then the main window.
#include <functional>
#include <memory>
#include <string>

namespace tallyfox {

class Prompter;
class SettingsStore;
struct AppSettings;

// Refuses a second running instance of the program.
class InstanceGuard {
public:
    virtual ~InstanceGuard() = default;
    // True when this process is now the only instance; false when another one runs.
    virtual bool TryAcquire() = 0;
};

// The per-user folder of the instance lock: the user's runtime folder, else the temporary folder.
std::string InstanceLockFolder();

// The guard on a lock file (QLockFile): the lock is held until the guard is destroyed, and a
// lock left by a crashed instance is taken over.
class LockFileInstanceGuard final : public InstanceGuard {
public:
    // lockPath empty: "tallyfox.lock" in the user's runtime folder.
    explicit LockFileInstanceGuard(std::string lockPath = {});
    ~LockFileInstanceGuard() override;
    bool TryAcquire() override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

struct StartupHooks {
    std::function<void()> showSettingsDialog;  // modal; reads and writes the store and AppSettings
    std::function<void()> showMainWindow;      // creates, loads and shows the main window
};

enum class StartupResult { AlreadyRunning, Failed, WindowShown };

StartupResult RunStartup(InstanceGuard& guard, SettingsStore& store, Prompter& prompter, AppSettings& settings,
                         const StartupHooks& hooks);

}  // namespace tallyfox
