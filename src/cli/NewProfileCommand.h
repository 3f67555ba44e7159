#pragma once
// tallyfox-cli new-profile: creates a profile from a blank form exactly as the New command does
// (detection, the profile file written at once with Active "1", "Created Profile: " in the profile
// log) and prints the number of boxes found.
#include <string>
#include <vector>

#include "cli/CliCommand.h"

namespace tallyfox {

inline constexpr const char* kNewProfileUsage =
    "  new-profile [--workdir DIR] --name NAME [--force] IMAGE\n"
    "                    make the profile DIR/Profiles/NAME.Tfp from the blank form IMAGE and\n"
    "                    print its number of boxes; a PDF or a TIFF of several pages makes one\n"
    "                    profile per page (NAME-p001, ... when there are several), each printed\n"
    "                    as its number of boxes, a tab and its name; an existing profile of that\n"
    "                    name is only replaced with --force\n";

// Reads the arguments after "new-profile"; the run returns 0 with the box count (for a stack one
// line per profile) on `out`, 1 after a failure or when the profile exists and --force was not
// given (on `err`).
CliRun ParseNewProfileCommand(const std::vector<std::string>& args);

}  // namespace tallyfox
