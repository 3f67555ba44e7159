#pragma once
// Framed boxes: check boxes found as the paper they enclose. The line-segment stages of detection
// lose boxes whose outline is thick, broken, joined to a ruling line or a neighbour, or that hold a
// printed letter; the paper inside such a box is still a rectangle closed on all four sides by ink.
// This stage closes short gaps in the lines, labels the enclosed paper regions and keeps those of box
// size whose shape is a rectangle with straight, inked sides, with the box edges on the innermost
// line of ink as the other stages place them. It then merges them with the boxes the segment stages
// kept: a kept box with a framed box at its place stays as it is, one without is dropped (letters
// such as "D" or the loops of "g" enclose no rectangle), and a framed box found by this stage alone
// is added.
#include <vector>

#include "detect/DetectionState.h"
#include "detect/PackedInk.h"
#include "imaging/PageBitmap.h"

namespace tallyfox {

// The framed boxes of the page in page.WorkMatrix, in no particular order, each Valid. `packed`,
// when given, is WorkMatrix already packed.
std::vector<DetectedBox> FindFramedBoxes(const PageBitmap& page, const DetectionLimits& limits,
                                         const PackedInk* packed = nullptr);

// Merges `framed` into state.BoxList (the boxes kept by refinement, in slot order) as described
// above and sets LabelCount to the number of boxes (Failure "Overflow" past 16 bits).
void MergeFramedBoxes(const PageBitmap& page, DetectionState& state, const std::vector<DetectedBox>& framed);

}  // namespace tallyfox
