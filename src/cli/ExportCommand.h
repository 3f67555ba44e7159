#pragma once
// tallyfox-cli export: one record per result file of ProcessOut (or ProcessFinal, ProcessReject):
// form (the base name), image, profile, confidence, reviewed, then one field per box name, in the
// profile's box order, with 1 or 0. CSV (RFC 4180, header row, CRLF) or JSON (an array of objects).
#include <iosfwd>
#include <string>
#include <vector>

namespace tallyfox {

inline constexpr const char* kExportUsage =
    "  export [--workdir DIR] [--from out|final|reject] [--format csv|json]\n"
    "                    print the marks of every result file, one record per form\n";

// Returns 0 with the records on `out`; 1 when a result file could not be read (the others are
// still printed) or the folder cannot be listed; 2 on a usage error.
int RunExportCommand(const std::vector<std::string>& args, const std::string& settingsFile, std::ostream& out,
                     std::ostream& err);

}  // namespace tallyfox
