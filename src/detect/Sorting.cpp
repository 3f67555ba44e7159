// The box sort: a stable sort on the descending reading-order key, so that equal keys (the same
// lower-edge row and left column) stay in slot order and the result is reproducible.
#include "detect/Sorting.h"

#include <algorithm>

namespace tallyfox {

int32_t ReadingOrderKey(const DetectedBox& box, int32_t pageWidth) {
    return static_cast<int32_t>(box.Y1) * pageWidth - box.X1;
}

void SortBoxes(std::vector<DetectedBox>& boxes, int32_t pageWidth) {
    std::stable_sort(boxes.begin(), boxes.end(), [pageWidth](const DetectedBox& a, const DetectedBox& b) {
        return ReadingOrderKey(a, pageWidth) > ReadingOrderKey(b, pageWidth);
    });
}

}  // namespace tallyfox
