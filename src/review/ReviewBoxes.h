#pragma once
// The boxes of a reviewed form: the marks, offsets ("dx,dy") and doubts its result file records per
// box, and the rectangle where each box is drawn on the page.
#include <string>

#include "imaging/ImageRect.h"
#include "profiles/Profile.h"
#include "recognition/ClassifyImage.h"
#include "recognition/ResultFile.h"

namespace tallyfox {

// The box entries of a result document by box name: "Checked", "Shift" where there is one, and
// the boxes with Unsure="1" (as "1"). A second entry of a name (letter case ignored) is left out.
struct FormMarks {
    ReviewMarkTable Marks;
    ReviewMarkTable Shifts;
    ReviewMarkTable Unsure;
};
FormMarks ReadFormMarks(const ResultDocument& document);

// "dx,dy" as two offsets; what does not read as a number is 0.
BoxShift ParseShift(const std::string& text);

// Where a box is drawn on a page H rows high: its outline at the scaled position plus the offset,
// in image pixels from the top-left corner.
ImageRect ReviewBoxRect(const OmrBox& box, ScaleFactors scale, BoxShift shift, int pageHeight);

}  // namespace tallyfox
