#pragma once
// Generated pages with ground truth for the accuracy of detection: boxes of a chosen line weight and
// resolution, plain, with a letter or digit inside, on a ruling line, between dotted leaders, inside
// table cells, as close neighbours, with broken outlines, and pages of big bold capitals and digits
// that hold no box. Sizes are given at 200 dpi and scaled to the page's resolution, as detection
// scales its limits. The expected boxes have their edges on the innermost line of ink of each side.
#include <string>
#include <vector>

#include "detect/DetectionState.h"
#include "imaging/PageBitmap.h"

namespace tallyfox::test {

enum class PageKind {
    Outlines,    // boxes of three sizes, half of them with a letter or digit inside
    Rulings,     // boxes standing on ruling lines and between dotted leaders
    Table,       // a table whose cells are larger than a box, a box in every other cell
    Neighbours,  // rows of boxes 2, 3 and 4 pixels apart
    Broken,      // outlines with gaps of a few pixels in every side
    Capitals,    // big bold O, D, 0, g, B, 8 and a text line; no box
};

struct DetectPageSpec {
    PageKind kind = PageKind::Outlines;
    int dpi = 200;
    int line = 1;  // outline thickness in pixels
    unsigned seed = 1;
};

struct DetectPage {
    PageBitmap page;
    std::vector<DetectedBox> expected;  // any order
};

DetectPage MakeDetectPage(const DetectPageSpec& spec);

std::string KindName(PageKind kind);

}  // namespace tallyfox::test
