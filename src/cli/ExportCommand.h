#pragma once
// tallyfox-cli export: one record per result file of ProcessOut (or ProcessFinal, ProcessReject):
// form (the base name), image, profile, confidence, reviewed, then one field per box name, in the
// profile's box order, with 1 or 0. CSV (RFC 4180, header row, CRLF) or JSON (an array of objects).
#include <string>
#include <vector>

#include "cli/CliCommand.h"

namespace tallyfox {

inline constexpr const char* kExportUsage =
    "  export [--workdir DIR] [--from out|final|reject] [--format csv|json]\n"
    "                    print the marks of every result file, one record per form\n";

// Reads the arguments after "export"; the run returns 0 with the records on `out`, 1 when a result
// file could not be read (the others are still printed) or the folder cannot be listed.
CliRun ParseExportCommand(const std::vector<std::string>& args);

}  // namespace tallyfox
