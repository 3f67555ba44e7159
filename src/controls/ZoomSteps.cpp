// Zoom In: n = min(round(z + z/4), 6500), and z + 1 when the quarter rounds away (n = z) below
// the limit. Zoom Out: max(round(z - z/5), 2).
#include "controls/ZoomSteps.h"

#include <algorithm>

#include "app/Numbers.h"

namespace tallyfox {

namespace {
int RoundHalfEven(double value) { return RoundToInt32(value); }
}  // namespace

int ZoomInStep(int z) {
    const int n = std::min(RoundHalfEven(z + z / 4.0), kLargestZoom);
    if (n == z) return z >= kLargestZoom ? z : z + 1;
    return n;
}

int ZoomOutStep(int z) { return std::max(RoundHalfEven(z - z / 5.0), kSmallestZoom); }

}  // namespace tallyfox
