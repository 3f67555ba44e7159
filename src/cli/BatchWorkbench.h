#pragma once
// The workbench the batch commands of tallyfox-cli run on: the settings from the store (or the
// --settings file), the working folder from --workdir or the store's WorkDir, its sub-folders
// created, the logs in its Log folder, FreeImage initialised, and the prompter that prints to
// standard error.
#include <iosfwd>
#include <memory>
#include <string>

#include "app/Clock.h"
#include "app/SettingsStore.h"
#include "cli/Cli.h"
#include "cli/CliArguments.h"  // the commands that set up a workbench also read flags
#include "window/Workbench.h"

namespace tallyfox {

class BatchWorkbench {
public:
    // Throws Failure when there is no working folder or its sub-folders cannot be made.
    BatchWorkbench(const std::string& settingsFile, const std::string& workDir, std::ostream& err);
    Workbench& bench() { return bench_; }

private:
    std::unique_ptr<QtSettingsStore> store_;
    CliPrompter prompter_;
    SystemClock clock_;
    Workbench bench_;
};

}  // namespace tallyfox
