// The detection stage. DetectBoxes refuses what is not a one-bit bitmap, packs the page's bits
// and runs the eleven steps, each announced on the "Message" panel with the progress bar at
// 8 x step; then the boxes are sorted into reading order. Steps 1 to 4 run as one function on the
// packed ink; nothing after them reads a byte matrix.
#include "detect/GetBoxes.h"

#include "app/AppSettings.h"
#include "app/Numbers.h"
#include "detect/BoxAssembly.h"
#include "detect/BoxRefinement.h"
#include "detect/Common.h"
#include "detect/FramedBoxes.h"
#include "detect/Intersections.h"
#include "detect/LineSegments.h"
#include "detect/Sorting.h"
#include "imaging/ImagePreparation.h"
#include "imaging/PackedRows.h"

namespace tallyfox {

namespace {

void Report(const std::function<void(int)>& f, int value) {
    if (f) f(value);
}
void Report(const std::function<void(const std::string&)>& f, const std::string& text) {
    if (f) f(text);
}

std::string StepText(int step) { return "Processing step " + std::to_string(step) + " of 11 " + std::string(step, '.'); }

}  // namespace

DetectionLimits LimitsFrom(const AppSettings& settings, int16_t spanLimitX, int16_t spanLimitY) {
    DetectionLimits limits;
    limits.BoxMinWidth = settings.BoxMinWidth;
    limits.BoxMaxWidth = settings.BoxMaxWidth;
    limits.BoxMinHeight = settings.BoxMinHeight;
    limits.BoxMaxHeight = settings.BoxMaxHeight;
    limits.BoxSpanLimitX = spanLimitX;
    limits.BoxSpanLimitY = spanLimitY;
    return limits;
}

namespace {

int16_t Scaled(int16_t size, int dpi) {
    if (dpi < kLowestPageDpi) return size;
    return RoundToInt16(static_cast<double>(size) * dpi / kLimitsDpi);
}

}  // namespace

DetectionLimits LimitsForResolution(const DetectionLimits& limits, int dpiX, int dpiY) {
    DetectionLimits scaled;
    scaled.BoxMinWidth = Scaled(limits.BoxMinWidth, dpiX);
    scaled.BoxMaxWidth = Scaled(limits.BoxMaxWidth, dpiX);
    scaled.BoxMinHeight = Scaled(limits.BoxMinHeight, dpiY);
    scaled.BoxMaxHeight = Scaled(limits.BoxMaxHeight, dpiY);
    scaled.BoxSpanLimitX = Scaled(limits.BoxSpanLimitX, dpiX);
    scaled.BoxSpanLimitY = Scaled(limits.BoxSpanLimitY, dpiY);
    return scaled;
}

void IdentifyBoxes(const PageBitmap& page, DetectionState& state, const DetectionProgress& report) {
    Report(report.message, "Identifying OMR boxes...");
    PairSides(page, state);
    AssembleBoxes(page, state);
    RefineBoxes(page, state);
    MergeFramedBoxes(page, state, FindFramedBoxes(page, state.limits, &state.WorkInk));
    const std::string text = std::to_string(state.LabelCount) + " OMR Boxes identified";
    Report(report.message, text);
    Report(report.log, "IdentifyBoxes: " + text);
}

void RunDetectionSteps(const PageBitmap& page, PackedInk ink, DetectionState& state, const DetectionProgress& report) {
    state.Reset();
    auto announce = [&](int n) {
        Report(report.progress, 8 * n);
        Report(report.message, StepText(n));
    };
    PackedInk spare = FindLineSegments(std::move(ink), state, announce);
    ParallelPicks picks;
    announce(5);
    FindIntersections(state);
    announce(6);
    TruncateLineOvershoots(state);
    announce(7);
    FindIntersections(state);
    announce(8);
    GroupParallels(state, picks);
    announce(9);
    KeepBestParallel(state, picks);
    announce(10);
    FindIntersections(state);
    announce(11);
    PaintLongLines(state, std::move(spare));
    IdentifyBoxes(page, state, report);
    Report(report.progress, 96);
    SortBoxes(state.BoxList, page.PageWidth);
}

void RunDetectionSteps(const PageBitmap& page, DetectionState& state, const DetectionProgress& report) {
    PackedInk ink;
    PackMatrix(page.InkMatrix.data(), page.PaddedWidth, page.PageWidth, page.PageHeight, ink);
    RunDetectionSteps(page, std::move(ink), state, report);
}

FoundBoxes DetectBoxes(PageBitmap& page, const DetectionLimits& limits, ImageResolution dpi,
                       const DetectionProgress& report) {
    FoundBoxes found;
    switch (CheckOneBit(page.ImageHandle)) {
        case OneBitCheck::NotABitmap: found.Refusal = "Image not in bitmap format"; return found;
        case OneBitCheck::MoreThanOneBit: found.Refusal = "Image has more than 2 colors. cannot process."; return found;
        case OneBitCheck::OneBit: break;
    }
    // A min-is-black file is read with bit 1 as ink, like every prepared copy.
    NormaliseOneBit(page.ImageHandle);

    Report(report.message, "Reading image...");
    page.InkMatrix = {};
    page.WorkMatrix = {};
    PackedInk ink = PackPageRows(page);
    // Nothing after this reads the bitmap: releasing it now lets the steps' page-sized buffers
    // take its memory instead of fresh pages.
    page.ImageHandle.reset();
    page.DecodedBitmap = nullptr;

    DetectionState state;
    state.limits = LimitsForResolution(limits, dpi.DpiX, dpi.DpiY);
    RunDetectionSteps(page, std::move(ink), state, report);
    found.Boxes = std::move(state.BoxList);
    found.PageHeight = page.PageHeight;
    found.Limits = state.limits;
    return found;
}

std::string BoxesIdentifiedLine(const std::string& name, size_t count) {
    return "GetBoxes: <" + name + "> " + std::to_string(count) + " OMR Boxes Identified.";
}

}  // namespace tallyfox
