#pragma once
// tallyfox-cli process: the batch run over the working folder's ProcessIn, with the same result
// files, moves and process-log lines as the window's Process command, one line per file printed:
// file name, profile (or "unclassified", or "not processed" for a file left in ProcessIn unread) and
// confidence, separated by tabs, and for a file whose page met a failure (its result file was not
// written, or it was left in ProcessIn) a fourth field "failed: " + what went wrong. Each line is
// flushed as its page ends.
#include <string>
#include <vector>

#include "cli/CliCommand.h"

namespace tallyfox {

inline constexpr const char* kProcessUsage =
    "  process [--workdir DIR] [--fill-threshold N] [--single] [--jobs N]\n"
    "                    process every image in DIR/ProcessIn (--single: one image); --jobs N\n"
    "                    reads and classifies up to N pages at once\n";

// Reads the arguments after "process"; the run returns 0 after a completed run in which no file
// failed, 1 when the run could not start, failed or left a failed line (messages on `err`).
CliRun ParseProcessCommand(const std::vector<std::string>& args);

}  // namespace tallyfox
