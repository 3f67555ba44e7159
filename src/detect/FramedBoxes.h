#pragma once
// Framed boxes: check boxes found as the paper they enclose. The line-segment stages of detection
// lose boxes whose outline is thick, broken, joined to a ruling line or a neighbour, or that hold a
// printed letter; the paper inside such a box is still a rectangle closed on all four sides by ink.
// This stage closes short gaps in the lines, labels the enclosed paper and keeps those regions of
// box size whose shape is a rectangle lying flat against its four lines, with the box edges on the
// innermost line of ink as the other stages place them. It then merges them with the boxes the
// segment stages kept:
//   - a kept box with a framed box within a pixel on every edge stays exactly as it is; further off
//     (up to a few pixels) the framed box's edges replace it;
//   - a kept box with no framed box at its place stays when its sides are inked lines (three of them
//     whole, the fourth at least half), as a box crossed by a mark; otherwise it is dropped (letters
//     such as "D" or the loops of "g" enclose no rectangle);
//   - a framed box found by this stage alone is added unless it overlaps a kept box, and on a page
//     of three boxes or more only when another box has its size;
//   - a candidate of box assembly that refinement dropped is added when all four of its sides are
//     inked lines, no box lies at its place and a box of its size was found (a box crossed by a mark).
#include <vector>

#include "detect/DetectionState.h"
#include "detect/PackedInk.h"
#include "imaging/PageBitmap.h"

namespace tallyfox {

// The framed boxes of the page in the work matrix, in no particular order, each Valid. `packed`,
// when given (and of the page's shape), is the work matrix packed and page.WorkMatrix is not read.
std::vector<DetectedBox> FindFramedBoxes(const PageBitmap& page, const DetectionLimits& limits,
                                         const PackedInk* packed = nullptr);

// Merges `framed` into state.BoxList (the boxes kept by refinement, in slot order) as described
// above and sets LabelCount to the number of boxes (Failure "Overflow" past 16 bits). The side
// ink is read from state.WorkInk when it has the page's shape, else from page.WorkMatrix.
void MergeFramedBoxes(const PageBitmap& page, DetectionState& state, const std::vector<DetectedBox>& framed);

}  // namespace tallyfox
