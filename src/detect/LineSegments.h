#pragma once
// Line segments: turns the ink of a blank form into horizontal and vertical runs of box-side
// length. Bridging closes one-cell breaks and flags rows and columns without a usable run; ruling
// lines longer than any box are found, kept aside and erased; the box-sized runs become the
// segment list; at the end the ruling lines are painted back into the working matrix.
//
// The pipeline runs steps 1 to 4 as one function on packed ink (FindLineSegments) and paints the
// lines back with PaintLongLines. The per-step functions on the page's byte matrices are the
// plain form of the same steps, which the one function must agree with.
#include <functional>

#include "detect/DetectionState.h"
#include "imaging/PageBitmap.h"

namespace tallyfox {

// Closes one-cell breaks in InkMatrix, rows first, then columns (the column pass sees what the
// row pass filled), and rebuilds RowNoLine and ColNoLine: a row (column) is flagged when its
// longest closed run is shorter than BoxMinWidth - 6 (BoxMinHeight - 6). A run still open at the
// end of its row or column does not count.
void BridgeGaps(PageBitmap& page, DetectionState& state);

// Finds the runs longer than BoxMaxWidth + 3 (rows) and BoxMaxHeight + 3 (columns) in InkMatrix,
// keeps them in SegmentList and LongLineList, erases them from WorkMatrix (one cell past each
// run's end) and makes InkMatrix a copy of WorkMatrix (which holds the page's ink as it was before
// the first bridging).
void MaskLongLines(PageBitmap& page, DetectionState& state);

// Rebuilds SegmentList with the runs whose length fits a box side: horizontal ones row by row from
// the bottom, then vertical ones column by column from the left.
void FindLines(PageBitmap& page, DetectionState& state);

// WorkMatrix becomes InkMatrix plus the long lines, painted over the cells MaskLongLines erased.
void RestoreLongLines(PageBitmap& page, DetectionState& state);

// Steps 1 to 4 on the page's ink, packed (`ink`, which is used up): bridging, the long lines kept
// aside and erased from the unbridged ink, bridging again, the runs of box-side length. The flags,
// SegmentList and LongLineList end as the per-step functions leave them, and state.Ink is what
// they leave in InkMatrix; no byte matrix is made. `announce`, when given, is called with the
// number of each step before it runs. Returns the buffer `ink` was given in (its contents of no
// further use), so that the caller can fill it again instead of asking for fresh memory.
PackedInk FindLineSegments(PackedInk ink, DetectionState& state, const std::function<void(int step)>& announce = {});

// RestoreLongLines for FindLineSegments' result: state.WorkInk becomes state.Ink plus the long
// lines, made in `spare` (any buffer; its contents are overwritten).
void PaintLongLines(DetectionState& state, PackedInk spare = {});

}  // namespace tallyfox
