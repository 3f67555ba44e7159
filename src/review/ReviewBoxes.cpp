/*
 * Turns the box entries of a result document into lookup tables by name, and a box's outline,
 * scale and offset into a pixel rectangle.
 */
#include "review/ReviewBoxes.h"

#include <pugixml.hpp>

#include <cstdlib>
#include <string_view>

#include "app/Numbers.h"

namespace tallyfox {

FormMarks ReadFormMarks(const ResultDocument& document) {
    FormMarks marks;
    for (pugi::xml_node omr : document.Xml().first_child().child("OMRs").children("OMR")) {
        const std::string name = omr.attribute("Name").value();
        // A refused duplicate skips the whole entry, so its shift and doubt cannot mix with the
        // first entry's mark.
        if (!marks.Marks.Add(name, omr.attribute("Checked").value())) continue;
        if (pugi::xml_attribute shift = omr.attribute("Shift")) marks.Shifts.Add(name, shift.value());
        if (std::string_view(omr.attribute("Unsure").value()) == "1") marks.Unsure.Add(name, "1");
    }
    return marks;
}

BoxShift ParseShift(const std::string& text) {
    const auto comma = text.find(',');
    BoxShift shift;
    // Without a comma, substr takes the whole text: "12" sets only Dx.
    shift.Dx = RoundToInt16(ReadLeadingNumber(text.substr(0, comma)));
    if (comma != std::string::npos) shift.Dy = RoundToInt16(ReadLeadingNumber(text.substr(comma + 1)));
    return shift;
}

// For height 1000, scale 1, T 120, B 100 and Dy 5, yT is 885 and yB 905, giving top row 95 and
// height 20.
ImageRect ReviewBoxRect(const OmrBox& box, ScaleFactors scale, BoxShift shift, int pageHeight) {
    const double H = pageHeight, sx = scale.sx, sy = scale.sy;
    const int yT = RoundToInt16(H - box.T * sy + shift.Dy);
    const int xL = RoundToInt16(box.L * sx + shift.Dx);
    const int yB = RoundToInt16(H - box.B * sy + shift.Dy);
    const int xR = RoundToInt16(box.R * sx + shift.Dx);
    return NormalizedRect(xL, pageHeight - yB, xR - xL, std::abs(yB - yT));
}

}  // namespace tallyfox
