// Offsets for every box, the ink share inside each box, and the result file.
//
// Rows count from the bottom of the page throughout (yT the lower edge, yB the upper one); the
// view takes top-down pixels, so a box is drawn from row H - yB + 1. Scale factors are single
// precision and every expression that uses them is evaluated in double precision before rounding.
#include "recognition/ExtractData.h"

#include <algorithm>
#include <cmath>

#include "app/Failure.h"
#include "app/Numbers.h"
#include "app/Paths.h"
#include "app/ReportFailure.h"
#include "app/Workbench.h"
#include "recognition/ResultFile.h"

namespace tallyfox {

namespace {

struct LineEnds {
    int minV = 0, maxV = 0;
    int16_t minShift = 0, maxShift = 0;
};

// One axis of the interpolation: the shift at a coordinate from the line through the sampled
// boxes with the smallest and the largest coordinate, mirrored below the smallest.
int16_t ShiftAlong(const LineEnds& ends, float slope, int v) {
    const double run = static_cast<double>(v - ends.minV) * static_cast<double>(slope);
    return RoundToInt16(v > ends.minV ? run + ends.minShift : ends.minShift - run);
}

float SlopeOf(const LineEnds& ends) {
    if (ends.maxV == ends.minV) return 0.0f;
    return static_cast<float>(static_cast<double>(ends.maxShift - ends.minShift) / (ends.maxV - ends.minV));
}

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

}  // namespace

void InterpolateShifts(const Profile& profile, ProfileMatch& match) {
    const int n = BoxCountOf(profile);
    if (n == 0) return;
    if (match.Shifts.size() < static_cast<size_t>(n) + 1) match.Shifts.resize(static_cast<size_t>(n) + 1);
    const OmrBox& first = profile.Boxes[0];
    LineEnds x{first.L + 1, first.L - 1, 0, 0};
    LineEnds t{first.T + 1, first.T - 1, 0, 0};
    const int step = SampleStep(n);
    for (int m = 0; m <= n - 1; m += step) {
        const OmrBox& box = profile.Boxes[m];
        const BoxShift shift = match.Shifts[m];
        if (box.L < x.minV) x.minV = box.L, x.minShift = shift.Dx;
        if (box.T < t.minV) t.minV = box.T, t.minShift = shift.Dy;
        if (box.L > x.maxV) x.maxV = box.L, x.maxShift = shift.Dx;
        if (box.T > t.maxV) t.maxV = box.T, t.maxShift = shift.Dy;
    }
    const float slopeX = SlopeOf(x);
    const float slopeY = SlopeOf(t);
    for (int k = 0; k < n; ++k) {
        const OmrBox& box = profile.Boxes[k];
        match.Shifts[k] = BoxShift{ShiftAlong(x, slopeX, box.L), ShiftAlong(t, slopeY, box.T)};
    }
}

void InterpolateShifts(Workbench& bench, int16_t index) {
    if (index < 0 || static_cast<size_t>(index) >= bench.Profiles.size() ||
        static_cast<size_t>(index) >= bench.ProfileMatch.size())
        return;
    InterpolateShifts(bench.Profiles[index], bench.ProfileMatch[index]);
}

bool IsChecked(int32_t ink, int64_t area, int16_t threshold) {
    // An empty inside gives no number to compare: such a box counts as checked.
    if (area == 0) return true;
    const double fill = 100.0 * ink / static_cast<double>(area);
    return !(threshold > fill);
}

std::vector<BoxMark> MeasureMarks(const PageBitmap& page, const Profile& profile, const ProfileMatch* match,
                                  int16_t fillThreshold, UnsureBand band) {
    const int n = BoxCountOf(profile);
    const ScaleFactors scale = ScaleFor(profile, page);
    const double sx = scale.sx, sy = scale.sy;
    const double H = page.PageHeight;
    std::vector<BoxMark> marks(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) {
        const OmrBox& box = profile.Boxes[k];
        BoxMark& mark = marks[k];
        if (match && static_cast<size_t>(k) < match->Shifts.size()) mark.Shift = match->Shifts[k];
        const double dx = mark.Shift.Dx, dy = mark.Shift.Dy;
        mark.yT = RoundToInt16(H - box.T * sy + dy);
        mark.xL = RoundToInt16(box.L * sx + dx);
        mark.yB = RoundToInt16(H - box.B * sy + dy);
        mark.xR = RoundToInt16(box.R * sx + dx);
        mark.InsideHeight = mark.yB - mark.yT - 1;
        mark.InsideWidth = mark.xR - mark.xL - 1;
        const int rowA = mark.yT + kFillInset, columnA = mark.xL + kFillInset;
        const int rowB = mark.yB - kFillInset, columnB = mark.xR - kFillInset;
        const long long cells = (std::abs(rowB - rowA) + 1LL) * (std::abs(columnB - columnA) + 1LL);
        mark.Ink = cells <= 32767 ? CountInk(page, CheckedInt16(rowA), CheckedInt16(columnA), CheckedInt16(rowB),
                                             CheckedInt16(columnB), false)
                                  : CountInkWide(page, rowA, columnA, rowB, columnB);
        const int64_t area = static_cast<int64_t>(mark.InsideWidth) * mark.InsideHeight;
        mark.Checked = IsChecked(mark.Ink, area, fillThreshold);
        mark.Unsure = IsUnsure(mark.Ink, area, fillThreshold, band);
    }
    return marks;
}

bool DisplayIsOn(const Workbench& bench) { return bench.settings.DisplayDuringProcess || bench.ReviewMode; }

std::string ResultTextFor(const Profile& profile, const ProfileMatch* match, const std::string& imagePath,
                          const std::vector<BoxMark>& marks) {
    ResultHeader header;
    header.Profile = profile.Name;
    header.Image = Utf8FromPath(PathFromUtf8(imagePath).filename());
    header.Confidence = match ? match->Confidence : 0;
    std::vector<ResultEntry> entries;
    entries.reserve(marks.size());
    for (size_t k = 0; k < marks.size(); ++k) {
        const BoxMark& mark = marks[k];
        entries.push_back({profile.Boxes[k].Name, mark.Shift.Dx, mark.Shift.Dy, mark.Checked, mark.Unsure});
    }
    return ResultFileText(ResultDocument::Create(header, entries));
}

void ApplyExtraction(Workbench& bench, int16_t index, const std::vector<BoxMark>& marks, const std::string* resultText) {
    const Profile& profile = bench.Profiles.at(static_cast<size_t>(index));
    const ProfileMatch* match =
        static_cast<size_t>(index) < bench.ProfileMatch.size() ? &bench.ProfileMatch[index] : nullptr;

    if (DisplayIsOn(bench)) {
        bench.lvwSettings.Clear();
        const double zoom = bench.ImgEdit1.Zoom() / 100.0;
        const int32_t H = bench.page.PageHeight;
        for (size_t k = 0; k < marks.size(); ++k) {
            const BoxMark& mark = marks[k];
            bench.ImgEdit1.SetTool(mark.Checked ? ImageViewModel::kBoxStyle : ImageViewModel::kUncheckedStyle);
            const int row = bench.lvwSettings.Add("OMR" + std::to_string(k), profile.Boxes[k].Name);
            bench.lvwSettings.SetSubItem(row, 1, mark.Checked ? "1" : "0");
            bench.ImgEdit1.CreateGroup(std::to_string(k));
            bench.ImgEdit1.DrawRectangle(RoundToInt32(mark.xL * zoom) - bench.ImgEdit1.ScrollX(),
                                         RoundToInt32((H - mark.yB + 1) * zoom) - bench.ImgEdit1.ScrollY(),
                                         RoundToInt32(mark.InsideWidth * zoom), RoundToInt32(mark.InsideHeight * zoom));
        }
        bench.ImgEdit1.SetTool(ImageViewModel::kPointerTool);
    }

    const std::filesystem::path file = ResultFilePath(bench.folders, bench.CurrentImagePath);
    WriteFileReplacing(resultText ? *resultText : ResultTextFor(profile, match, bench.CurrentImagePath, marks), file,
                       "the result file");

    bench.ResultDocument = ReadResultFile(file);
    bench.ReviewMarks.Clear();
    for (auto& [name, checked] : bench.ResultDocument.Marks()) {
        if (!bench.ReviewMarks.Add(name, checked))
            throw Failure("The box name \"" + name + "\" occurs more than once in " + Utf8FromPath(file));
    }
}

void ExtractData(Workbench& bench, int16_t index) {
    try {
        const Profile& profile = bench.Profiles.at(static_cast<size_t>(index));
        const ProfileMatch* match =
            static_cast<size_t>(index) < bench.ProfileMatch.size() ? &bench.ProfileMatch[index] : nullptr;
        ApplyExtraction(bench, index,
                        MeasureMarks(bench.page, profile, match, bench.settings.FillThreshold, UnsureBandOf(bench.settings)));
    } catch (...) {
        ReportFailure(bench.prompter, bench.log, LogKind::Process, "ExtractData", DescribeCurrentException());
    }
}

}  // namespace tallyfox
