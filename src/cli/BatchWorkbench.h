#pragma once
// The workbench the batch commands of tallyfox-cli run on: the settings from the store (or the
// --settings file), the working folder from --workdir or the store's WorkDir, its sub-folders
// created, the logs in its Log folder, FreeImage initialised, and the prompter that prints to
// standard error. Also the small argument helpers the batch commands share.
#include <iosfwd>
#include <memory>
#include <stdexcept>
#include <string>

#include "app/Clock.h"
#include "app/SettingsStore.h"
#include "app/Workbench.h"
#include "cli/Cli.h"

namespace tallyfox {

class CliUsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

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

// The value after flag `args[i]` (advancing i); CliUsageError when there is none.
const std::string& FlagValue(const std::vector<std::string>& args, size_t& i);
// A whole number from `low` to `high`; CliUsageError naming the flag otherwise.
int WholeNumber(const std::string& flag, const std::string& text, int low, int high);

}  // namespace tallyfox
