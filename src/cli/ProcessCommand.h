#pragma once
// tallyfox-cli process: the batch run over the working folder's ProcessIn, with the same result
// files, moves and process-log lines as the window's Process command, one line per file printed:
// file name, profile (or "unclassified") and confidence, separated by tabs.
#include <iosfwd>
#include <string>
#include <vector>

namespace tallyfox {

inline constexpr const char* kProcessUsage =
    "  process [--workdir DIR] [--fill-threshold N] [--single] [--jobs N]\n"
    "                    process every image in DIR/ProcessIn (--single: one image); --jobs N\n"
    "                    reads and classifies up to N pages at once\n";

// Returns 0 after a completed run, 1 when the run could not start or failed (messages on `err`),
// 2 on a usage error.
int RunProcessCommand(const std::vector<std::string>& args, const std::string& settingsFile, std::ostream& out,
                      std::ostream& err);

}  // namespace tallyfox
