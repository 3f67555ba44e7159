#pragma once
// tallyfox-cli detect: finds the check boxes on a blank form exactly as creating a profile does and
// prints their box-list text.
//
//   tallyfox-cli [--settings FILE] detect [--box-min-width N] [--box-max-width N]
//                                        [--box-min-height N] [--box-max-height N] IMAGE
#include <iosfwd>
#include <string>
#include <vector>

namespace tallyfox {

inline constexpr const char* kDetectUsage =
    "  detect [--box-min-width N] [--box-max-width N] [--box-min-height N] [--box-max-height N] IMAGE\n"
    "                    find the check boxes on the blank form IMAGE and print their box list;\n"
    "                    box sizes (pixels) default to the settings\n";

// Runs the command on `args` (everything after "detect"). `settingsFile` is the --settings file,
// empty for the program's own store. Returns 0 with the box list on `out`, 1 with the refusal or
// failure on `err`, 2 on a usage error.
int RunDetectCommand(const std::vector<std::string>& args, const std::string& settingsFile, std::ostream& out,
                     std::ostream& err);

}  // namespace tallyfox
