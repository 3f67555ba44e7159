#pragma once
// Small builders shared by the detection tests: segments by their ends, printed box outlines, and
// steps 1 to 4 and 1 to 10 of detection on a page.
#include <cstdint>

#include "detect/DetectionState.h"
#include "imaging/PageBitmap.h"

namespace tallyfox::test {

LineSeg Horizontal(int x1, int x2, int y);
LineSeg Vertical(int x, int y1, int y2);

// An outline with lines `t` cells thick whose outer corners are (x0, y0) and (x1, y1), matrix
// coordinates, in InkMatrix.
void DrawBox(PageBitmap& page, int x0, int y0, int x1, int y1, int t = 1);

// Steps 1 to 4 (bridging, long lines, bridging again, line segments) on a page whose InkMatrix
// is filled (WorkMatrix becomes its copy).
DetectionState StepsOneToFour(PageBitmap& page, const DetectionLimits& limits = {});

// Steps 1 to 10 on a page whose InkMatrix is filled (WorkMatrix becomes its copy).
DetectionState StepsOneToTen(PageBitmap& page, const DetectionLimits& limits = {});

}  // namespace tallyfox::test
