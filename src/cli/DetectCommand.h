#pragma once
// tallyfox-cli detect: finds the check boxes on a blank form exactly as creating a profile does and
// prints their box-list text.
//
//   tallyfox-cli [--settings FILE] detect [--box-min-width N] [--box-max-width N]
//                                        [--box-min-height N] [--box-max-height N] IMAGE
#include <string>
#include <vector>

#include "cli/CliCommand.h"

namespace tallyfox {

inline constexpr const char* kDetectUsage =
    "  detect [--box-min-width N] [--box-max-width N] [--box-min-height N] [--box-max-height N] IMAGE\n"
    "                    find the check boxes on the blank form IMAGE and print their box list;\n"
    "                    box sizes (pixels at 200 dpi) default to the settings;\n"
    "                    'tallyfox-cli detect --help' explains them\n";

// The text of 'tallyfox-cli detect --help'.
inline constexpr const char* kDetectHelp =
    "Usage: tallyfox-cli [--settings FILE] detect [--box-min-width N] [--box-max-width N]\n"
    "                                            [--box-min-height N] [--box-max-height N] IMAGE\n"
    "\n"
    "Finds the check boxes on the blank form IMAGE exactly as making a new profile does and prints\n"
    "their box list (an OMRs element with one OMR line per box, in reading order).\n"
    "\n"
    "Options:\n"
    "  --box-min-width N    smallest box width in pixels at 200 dpi (setting BoxMinWidth)\n"
    "  --box-max-width N    largest box width in pixels at 200 dpi (setting BoxMaxWidth)\n"
    "  --box-min-height N   smallest box height in pixels at 200 dpi (setting BoxMinHeight)\n"
    "  --box-max-height N   largest box height in pixels at 200 dpi (setting BoxMaxHeight)\n"
    "  --help               show this text\n"
    "\n"
    "A box's size is the distance between the inner sides of its printed lines. The sizes are\n"
    "given for a page of 200 dpi. A page that records another resolution uses them scaled to it:\n"
    "widths by its horizontal resolution / 200, heights by its vertical resolution / 200 (a 300 dpi\n"
    "page 1.5 times, a 600 dpi page 3 times, a 150 dpi page 0.75 times). A page that records no\n"
    "resolution, or one below 100 dpi (72 and 96 dpi are what programs write when they know none),\n"
    "uses them as they are. The defaults 16..38 wide and 16..34 high thus find boxes of about 2 to\n"
    "5 mm at any resolution.\n"
    "\n"
    "Without a flag each size comes from the settings (--settings FILE, or the program's own).\n"
    "Exit status: 0 with the box list on standard output, 1 when the image is refused or detection\n"
    "fails (the reason on standard error), 2 on a usage error.\n";

// Reads the arguments after "detect"; the run returns 0 with the box list on `out` (or with the
// help text for --help), 1 with the refusal or failure on `err`.
CliRun ParseDetectCommand(const std::vector<std::string>& args);

}  // namespace tallyfox
