#pragma once
// Where the boxes of a reviewed form are drawn: the offsets its result file records per box
// ("dx,dy") and the rectangle of each box on the page.
#include <string>

#include "imaging/ImageRect.h"
#include "profiles/Profile.h"
#include "recognition/ClassifyImage.h"

namespace tallyfox {

// "dx,dy" as two offsets; what does not read as a number is 0.
BoxShift ParseShift(const std::string& text);

// Where a box is drawn on a page H rows high: its outline at the scaled position plus the offset,
// in image pixels from the top-left corner.
ImageRect ReviewBoxRect(const OmrBox& box, ScaleFactors scale, BoxShift shift, int pageHeight);

}  // namespace tallyfox
