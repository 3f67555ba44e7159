// Offsets for every box, the ink share inside each box, and the result file.
//
// Rows count from the bottom of the page throughout (yT the lower edge, yB the upper one); the
// view takes top-down pixels, so a box is drawn from row H - yB + 1. Scale factors are single
// precision and every expression that uses them is evaluated in double precision before rounding.
#include "recognition/ExtractData.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

#include "app/Failure.h"
#include "app/Numbers.h"
#include "app/Paths.h"
#include "recognition/ResultFile.h"

namespace tallyfox {

namespace {

// Ink cells in a rectangle too large for the 16-bit count (only hand-drawn giant boxes get here).
int32_t CountInkWide(const PageBitmap& page, int yA, int xA, int yB, int xB) {
    const int y0 = std::max(0, std::min(yA, yB)), y1 = std::min<int>(page.PageHeight - 1, std::max(yA, yB));
    const int x0 = std::max(0, std::min(xA, xB)), x1 = std::min<int>(page.PageWidth - 1, std::max(xA, xB));
    int32_t count = 0;
    if (page.InkMatrix.empty()) return 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) count += page.Ink(x, y);
    return count;
}

// The ink and the number of cells counted inside a window, `inset` cells away from its lines (less
// in a box too small for that), clipped to the page.
struct InsideCount {
    int32_t ink = 0;
    int32_t cells = 0;
};
InsideCount CountInside(const PageBitmap& page, const BoxWindow& w, int inset) {
    const int insetX = std::max(0, std::min(inset, (w.xR - w.xL) / 2));
    const int insetY = std::max(0, std::min(inset, (w.yB - w.yT) / 2));
    const int rowA = w.yT + insetY, rowB = w.yB - insetY, columnA = w.xL + insetX, columnB = w.xR - insetX;
    const int y0 = std::max(0, std::min(rowA, rowB)), y1 = std::min<int>(page.PageHeight - 1, std::max(rowA, rowB));
    const int x0 = std::max(0, std::min(columnA, columnB)), x1 = std::min<int>(page.PageWidth - 1, std::max(columnA, columnB));
    InsideCount count;
    if (y1 < y0 || x1 < x0) return count;
    count.cells = (y1 - y0 + 1) * (x1 - x0 + 1);
    count.ink = count.cells <= 32767 ? CountInk(page, CheckedInt16(rowA), CheckedInt16(columnA), CheckedInt16(rowB),
                                                CheckedInt16(columnB), false)
                                     : CountInkWide(page, rowA, columnA, rowB, columnB);
    return count;
}

// The ink margin kept from the box lines: 4 cells up to 300 dpi, proportionally more above.
int FillInsetFor(int dpi) { return std::max(kFillInset, static_cast<int>(std::lround(kFillInset * dpi / 300.0))); }

}  // namespace

void InterpolateShifts(const Profile& profile, ProfileMatch& match) {
    const int n = BoxCountOf(profile);
    if (n == 0) return;
    if (match.Shifts.size() < static_cast<size_t>(n) + 1) match.Shifts.resize(static_cast<size_t>(n) + 1);
    const ScaleFactors scale{match.Where.sx, match.Where.sy};
    for (int k = 0; k < n; ++k)
        match.Shifts[k] = ShiftFromPlacement(match.Where, WindowOf(profile.Boxes[k], scale, match.Where.PageHeight));
}

double FillOf(int32_t ink, double blankInk, int64_t cells) {
    if (cells <= 0) return std::nan("");
    return 100.0 * (ink - blankInk) / static_cast<double>(cells);
}

bool IsChecked(double fill, int16_t threshold) {
    // An empty inside gives no number to compare: such a box counts as checked.
    if (std::isnan(fill)) return true;
    return !(threshold > fill);
}

std::string FillText(double fill) {
    const double shown = std::isnan(fill) ? 100.0 : std::max(0.0, fill);
    // Rounded as "%.1f" would, without a format string to parse and whatever the locale.
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, shown, std::chars_format::fixed, 1);
    return written.ec == std::errc() ? std::string(text, written.ptr) : std::string();
}

BlankPrint BlankPrintOf(const Profile& profile, const PageBitmap& blank) {
    const int n = BoxCountOf(profile);
    const int dpi = profile.DPI_X >= 1 ? profile.DPI_X : 200;
    const int reach = LineTolerance(dpi) + 2, inset = FillInsetFor(dpi);
    BlankPrint print(static_cast<size_t>(n), 0.0);
    if (blank.InkMatrix.empty()) return print;
    for (int k = 0; k < n; ++k) {
        // The blank form is the profile's own image: its boxes lie at their profile positions.
        const BoxWindow onBlank = WindowOf(profile.Boxes[k], {}, blank.PageHeight);
        const BoxShift snapped = SnapToOutline(blank, onBlank, {}, reach);
        const BoxWindow placed{onBlank.xL + snapped.Dx, onBlank.yT + snapped.Dy, onBlank.xR + snapped.Dx,
                               onBlank.yB + snapped.Dy};
        const InsideCount printed = CountInside(blank, placed, inset);
        if (printed.cells > 0) print[k] = static_cast<double>(printed.ink) / printed.cells;
    }
    return print;
}

std::vector<BoxMark> MeasureMarks(const PageBitmap& page, const Profile& profile, const ProfileMatch* match,
                                  int16_t fillThreshold, const BlankPrint* blank, UnsureBand band) {
    const int n = BoxCountOf(profile);
    const ScaleFactors scale = ScaleFor(profile, page);
    const int dpi = WorkingDpi(profile, page);
    const int reach = LineTolerance(dpi) + 2, inset = FillInsetFor(dpi);
    std::vector<BoxMark> marks(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) {
        const OmrBox& box = profile.Boxes[k];
        BoxMark& mark = marks[k];
        if (match && static_cast<size_t>(k) < match->Shifts.size()) mark.Shift = match->Shifts[k];
        const BoxWindow window = WindowOf(box, scale, page.PageHeight);
        mark.Shift = SnapToOutline(page, window, mark.Shift, reach);
        mark.yT = CheckedInt16(window.yT + mark.Shift.Dy);
        mark.xL = CheckedInt16(window.xL + mark.Shift.Dx);
        mark.yB = CheckedInt16(window.yB + mark.Shift.Dy);
        mark.xR = CheckedInt16(window.xR + mark.Shift.Dx);
        mark.InsideHeight = mark.yB - mark.yT - 1;
        mark.InsideWidth = mark.xR - mark.xL - 1;
        const InsideCount inside = CountInside(page, {mark.xL, mark.yT, mark.xR, mark.yB}, inset);
        mark.Ink = inside.ink;
        mark.Cells = inside.cells;
        if (blank && static_cast<size_t>(k) < blank->size()) mark.BlankInk = (*blank)[k] * inside.cells;
        const bool noInside = static_cast<int64_t>(mark.InsideWidth) * mark.InsideHeight == 0;
        mark.Fill = noInside ? std::nan("") : FillOf(mark.Ink, mark.BlankInk, mark.Cells);
        mark.Checked = IsChecked(mark.Fill, fillThreshold);
        mark.Unsure = IsUnsure(mark.Fill, fillThreshold, band);
    }
    return marks;
}

std::string ResultTextFor(const Profile& profile, const ProfileMatch* match, const std::string& imagePath,
                          const std::vector<BoxMark>& marks, bool turned, const StackOrigin& origin) {
    ResultHeader header;
    header.Profile = profile.Name;
    header.Image = Utf8FromPath(PathFromUtf8(imagePath).filename());
    header.Confidence = match ? match->Confidence : 0;
    header.Turned = turned;
    header.Stack = origin.Stack;
    header.Page = origin.Page;
    std::vector<ResultEntry> entries;
    entries.reserve(marks.size());
    for (size_t k = 0; k < marks.size(); ++k) {
        const BoxMark& mark = marks[k];
        entries.push_back(
            {profile.Boxes[k].Name, mark.Shift.Dx, mark.Shift.Dy, mark.Checked, {{"Fill", FillText(mark.Fill)}}, mark.Unsure});
    }
    return ResultFileText(ResultDocument::Create(header, entries));
}

}  // namespace tallyfox
