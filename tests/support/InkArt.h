#pragma once
// Page bitmaps for tests, drawn as ASCII art: 'X' is ink, any other character paper. The first
// text line is the TOP scan line of the page (matrix row PageHeight - 1), as the page is seen.
// The bitmap goes through FillInkMatrixFromBits, so it has the real padded layout.
#include <string>
#include <string_view>

#include "imaging/PageBitmap.h"

namespace tallyfox::test {

PageBitmap InkFromArt(std::string_view art);

// A blank page of the given size (no FreeImage bitmap, matrices filled with paper).
PageBitmap BlankPage(int width, int height);

// Sets the cells of the rectangle [x0, x1] x [y0, y1] (matrix coordinates, both ends included,
// clipped to the page) to ink in InkMatrix.
void InkRect(PageBitmap& page, int x0, int y0, int x1, int y1);

// The rows of InkMatrix as art again, top row first (for failure messages).
std::string ArtFromInk(const PageBitmap& page);

}  // namespace tallyfox::test
