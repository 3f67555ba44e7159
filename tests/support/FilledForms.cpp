// Drawing marks into generated forms: one-bit scan lines, bottom line first, bit 1 = ink, the most
// significant bit the leftmost pixel. Marks keep two cells away from the box lines.
#include "support/FilledForms.h"

#include <algorithm>
#include <random>

namespace tallyfox::test {

namespace {

// Row y counts up from the bottom of the page, because the first scan line is the lowest. Column
// 10 lands in byte 1 with mask 0x20. Points off the page are dropped here, so DrawMark and the
// shift in FillForm need no clipping.
void SetInk(GeneratedForm& form, int x, int y) {
    if (x < 0 || y < 0 || x >= form.width || y >= form.height) return;
    form.bits[static_cast<size_t>(y) * form.pitch + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
}

// Has no range check, so the caller must keep x and y on the page.
bool InkAt(const GeneratedForm& form, int x, int y) {
    return (form.bits[static_cast<size_t>(y) * form.pitch + x / 8] & (0x80 >> (x % 8))) != 0;
}

void DrawMark(GeneratedForm& form, const DetectedBox& box, MarkStyle style) {
    const int x0 = box.X1 + 3, x1 = box.X2 - 3, y0 = box.Y1 + 3, y1 = box.Y2 - 3;  // rows from the bottom
    // A box whose edges lie less than 6 apart has no room for a mark and stays empty.
    if (x1 < x0 || y1 < y0) return;
    const int w = x1 - x0, h = y1 - y0;
    switch (style) {
        case MarkStyle::Fill:
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x) SetInk(form, x, y);
            break;
        case MarkStyle::Cross:
            for (int i = 0; i <= w; ++i) {
                // An inset one column wide gives w = 0, and the max keeps the division valid.
                const int y = y0 + (h * i) / std::max(1, w);
                for (int t = 0; t < 2; ++t) {
                    SetInk(form, x0 + i, y + t);
                    SetInk(form, x0 + i, y1 - (y - y0) - t);
                }
            }
            break;
        case MarkStyle::Tick:
            // A tick in a bold pen: thin ticks in small boxes stay below the usual fill threshold.
            for (int i = 0; i <= w / 3; ++i)
                for (int t = 0; t < 4; ++t) SetInk(form, x0 + i, y0 + h / 3 - i + t + w / 3);
            // The long stroke climbs from y0 to y1 over the remaining width: with w = h = 15 it
            // starts at column 5 on y0 and ends at column 15 on y0 + 15.
            for (int i = w / 3; i <= w; ++i)
                for (int t = 0; t < 4; ++t) SetInk(form, x0 + i, y0 + (h * (i - w / 3)) / std::max(1, w - w / 3) + t);
            break;
    }
}

}  // namespace

Profile ProfileFromForm(const GeneratedForm& form, const std::string& name, int dpi, bool active) {
    Profile profile;
    profile.Name = name;
    profile.Active = active;
    profile.DPI_X = static_cast<int16_t>(dpi);
    profile.DPI_Y = static_cast<int16_t>(dpi);
    for (size_t i = 0; i < form.expected.size(); ++i) {
        const DetectedBox& b = form.expected[i];
        OmrBox box;
        box.Name = "Un-named-" + std::to_string(i + 1);
        box.L = b.X1;
        box.R = b.X2;
        // Form rows count from the bottom and profile rows from the top. With height 3508, Y1 =
        // 3000 and Y2 = 3021 become T = 508 and B = 487, so T is the greater of the two.
        box.T = static_cast<int16_t>(form.height - b.Y1);
        box.B = static_cast<int16_t>(form.height - b.Y2);
        box.Perimeter = BoxPerimeter(box);
        profile.Boxes.push_back(box);
    }
    profile.Count = static_cast<int16_t>(profile.Boxes.size());
    return profile;
}

GeneratedForm FillForm(const GeneratedForm& blank, const std::vector<bool>& marks, MarkStyle style, int right, int down) {
    GeneratedForm filled = blank;
    for (size_t i = 0; i < blank.expected.size() && i < marks.size(); ++i)
        if (marks[i]) DrawMark(filled, blank.expected[i], style);
    if (right == 0 && down == 0) return filled;
    // The copy keeps `expected` as it was: after a move the box list still gives the positions on
    // the blank, not those of the shifted ink.
    GeneratedForm moved = filled;
    std::fill(moved.bits.begin(), moved.bits.end(), 0);
    // Marks are already drawn, so they move together with the print. Moving down subtracts from y
    // because row 0 is the bottom line.
    for (int y = 0; y < filled.height; ++y)
        for (int x = 0; x < filled.width; ++x)
            if (InkAt(filled, x, y)) SetInk(moved, x + right, y - down);
    return moved;
}

std::vector<bool> MarkPattern(size_t count, unsigned seed, double share) {
    std::mt19937 rng(seed);
    std::vector<bool> marks(count);
    // Each flag is drawn on its own, so the share is only approximate. A share of 0.4 accepts
    // remainders 0 to 399, 0 sets none and 1 sets all.
    for (size_t i = 0; i < count; ++i) marks[i] = (rng() % 1000) < share * 1000;
    return marks;
}

}  // namespace tallyfox::test
