#pragma once
// The box sort: puts detected boxes in reading order, the box whose lower edge lies highest on the
// page first and boxes on the same lower-edge row from left to right.
#include <cstdint>
#include <vector>

#include "detect/DetectionState.h"

namespace tallyfox {

// The reading-order key Y1 * pageWidth - X1, in 32 bits; larger keys come first.
int32_t ReadingOrderKey(const DetectedBox& box, int32_t pageWidth);

// Sorts by descending key; boxes with equal keys keep their order.
void SortBoxes(std::vector<DetectedBox>& boxes, int32_t pageWidth);

}  // namespace tallyfox
