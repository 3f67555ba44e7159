#pragma once
// Drawing on a one-bit page without touching the image library: a blank page of paper, and dark
// rectangles on it. Rows count from the top of the page (the library keeps its scan lines
// bottom-up; that stays in here).
#include "imaging/ImageHandle.h"

namespace tallyfox {

// A page of `width` x `height` pixels, every pixel paper (bit 0), palette (white, black), at
// `dotsPerInch` on both axes. An empty handle when the library cannot allocate it.
ImageHandle BlankOneBitPage(int width, int height, int dotsPerInch);

// Makes dark (bit 1) every pixel of columns x0..x1 and rows y0..y1 (inclusive), clipped to the page.
void FillOneBitRect(ImageHandle& page, int x0, int y0, int x1, int y1);

}  // namespace tallyfox
