// Builders for the detection tests (see Helpers.h).
#include "Helpers.h"

#include "detect/Intersections.h"
#include "detect/LineSegments.h"
#include "support/InkArt.h"

namespace tallyfox::test {

// Segments are built from their ends alone, with RunLength as end minus start (10 to 30 gives 20),
// while boxes are inked on a page for the step runners to detect. StepsOneToTen continues from the
// state StepsOneToFour returns.
LineSeg Horizontal(int x1, int x2, int y) {
    LineSeg s;
    s.X1 = static_cast<int16_t>(x1);
    s.X2 = static_cast<int16_t>(x2);
    s.Y1 = s.Y2 = static_cast<int16_t>(y);
    s.Orient = kHorizontal;
    s.RunLength = static_cast<int16_t>(x2 - x1);
    return s;
}

LineSeg Vertical(int x, int y1, int y2) {
    LineSeg s;
    s.X1 = s.X2 = static_cast<int16_t>(x);
    s.Y1 = static_cast<int16_t>(y1);
    s.Y2 = static_cast<int16_t>(y2);
    s.Orient = kVertical;
    s.RunLength = static_cast<int16_t>(y2 - y1);
    return s;
}

void DrawBox(PageBitmap& page, int x0, int y0, int x1, int y1, int t) {
    InkRect(page, x0, y0, x1, y0 + t - 1);
    // The thickness grows inward from the outer corners: with y1 = 40 and t = 3 this inks rows 38
    // to 40.
    InkRect(page, x0, y1 - t + 1, x1, y1);
    InkRect(page, x0, y0, x0 + t - 1, y1);
    InkRect(page, x1 - t + 1, y0, x1, y1);
}

DetectionState StepsOneToFour(PageBitmap& page, const DetectionLimits& limits) {
    DetectionState state;
    state.limits = limits;
    page.WorkMatrix = page.InkMatrix;
    BridgeGaps(page, state);
    MaskLongLines(page, state);
    BridgeGaps(page, state);
    FindLines(page, state);
    return state;
}

DetectionState StepsOneToTen(PageBitmap& page, const DetectionLimits& limits) {
    DetectionState state = StepsOneToFour(page, limits);
    FindIntersections(state);
    TruncateLineOvershoots(state);
    // Truncation moved segment ends, and KeepBestParallel picks by crossings, so they are found
    // again first.
    FindIntersections(state);
    GroupParallels(state);
    KeepBestParallel(state);
    // Only the kept segments remain in the list, so crossings are recomputed among them.
    FindIntersections(state);
    return state;
}

}  // namespace tallyfox::test
