#pragma once
// Line segments: turns the ink of a blank form into horizontal and vertical runs of box-side
// length. Bridging closes one-cell breaks and flags rows and columns without a usable run; ruling
// lines longer than any box are found, kept aside and erased; the box-sized runs become the
// segment list; at the end the ruling lines are painted back into the working matrix.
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
// run's end) and makes InkMatrix a copy of WorkMatrix. With the packed ink carried, no WorkMatrix
// is needed: InkMatrix is the unbridged ink less the lines.
void MaskLongLines(PageBitmap& page, DetectionState& state);

// Rebuilds SegmentList with the runs whose length fits a box side: horizontal ones row by row from
// the bottom, then vertical ones column by column from the left.
void FindLines(PageBitmap& page, DetectionState& state);

// WorkMatrix becomes InkMatrix plus the long lines, painted over the cells MaskLongLines erased;
// with the packed ink carried, the lines are added to state.WorkInk instead and WorkMatrix is
// emptied.
void RestoreLongLines(PageBitmap& page, DetectionState& state);

}  // namespace tallyfox
