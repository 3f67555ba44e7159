#include "review/ReviewBoxes.h"

#include <cstdlib>

#include "app/Numbers.h"

namespace tallyfox {

BoxShift ParseShift(const std::string& text) {
    const auto comma = text.find(',');
    BoxShift shift;
    shift.Dx = RoundToInt16(ReadLeadingNumber(text.substr(0, comma)));
    if (comma != std::string::npos) shift.Dy = RoundToInt16(ReadLeadingNumber(text.substr(comma + 1)));
    return shift;
}

ImageRect ReviewBoxRect(const OmrBox& box, ScaleFactors scale, BoxShift shift, int pageHeight) {
    const double H = pageHeight, sx = scale.sx, sy = scale.sy;
    const int yT = RoundToInt16(H - box.T * sy + shift.Dy);
    const int xL = RoundToInt16(box.L * sx + shift.Dx);
    const int yB = RoundToInt16(H - box.B * sy + shift.Dy);
    const int xR = RoundToInt16(box.R * sx + shift.Dx);
    return NormalizedRect(xL, pageHeight - yB, xR - xL, std::abs(yB - yT));
}

}  // namespace tallyfox
