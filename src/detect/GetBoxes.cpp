// The detection pipeline. GetBoxes decodes the chosen file, refuses what is not a one-bit bitmap,
// fills the matrices and runs the eleven steps, each announced on the "Message" panel with the
// progress bar at 8 x step; then the boxes are sorted into reading order, the bitmap is released,
// the elapsed time and the log line are written and the box-list text is returned.
#include "detect/GetBoxes.h"

#include <FreeImage.h>

#include <cmath>

#include "app/Numbers.h"
#include "app/Paths.h"
#include "app/Prompter.h"
#include "controls/ControlKeys.h"
#include "detect/BoxAssembly.h"
#include "detect/BoxRefinement.h"
#include "detect/Common.h"
#include "detect/FramedBoxes.h"
#include "detect/Intersections.h"
#include "detect/LineSegments.h"
#include "detect/Sorting.h"
#include "imaging/ImageHeader.h"
#include "imaging/ImagePreparation.h"
#include "imaging/ImageResolution.h"
#include "imaging/TiffInspection.h"
#include "profiles/BoxListText.h"
#include "window/Workbench.h"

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

void IdentifyBoxes(PageBitmap& page, DetectionState& state, const DetectionProgress& report) {
    Report(report.message, "Identifying OMR boxes...");
    PairSides(page, state);
    AssembleBoxes(page, state);
    RefineBoxes(page, state);
    MergeFramedBoxes(page, state, FindFramedBoxes(page, state.limits, &state.WorkInk));
    state.WorkInk = PackedInk{};
    const std::string text = std::to_string(state.LabelCount) + " OMR Boxes identified";
    Report(report.message, text);
    Report(report.log, "IdentifyBoxes: " + text);
}

void RunDetectionSteps(PageBitmap& page, DetectionState& state, const DetectionProgress& report) {
    state.Reset();
    // The work matrix is carried packed from step to step; no byte copy of the page is made.
    page.WorkMatrix = {};
    state.CarryPackedInk = true;
    using Step = void (*)(PageBitmap&, DetectionState&);
    static const Step steps[10] = {
        BridgeGaps,
        MaskLongLines,
        BridgeGaps,
        FindLines,
        [](PageBitmap&, DetectionState& s) { FindIntersections(s); },
        [](PageBitmap&, DetectionState& s) { TruncateLineOvershoots(s); },
        [](PageBitmap&, DetectionState& s) { FindIntersections(s); },
        [](PageBitmap&, DetectionState& s) { GroupParallels(s); },
        [](PageBitmap&, DetectionState& s) { KeepBestParallel(s); },
        [](PageBitmap&, DetectionState& s) { FindIntersections(s); },
    };
    for (int n = 1; n <= 11; ++n) {
        Report(report.progress, 8 * n);
        Report(report.message, StepText(n));
        if (n <= 10) {
            steps[n - 1](page, state);
        } else {
            RestoreLongLines(page, state);
            IdentifyBoxes(page, state, report);
        }
    }
    Report(report.progress, 96);
    SortBoxes(state.BoxList, page.PageWidth);
}

std::string BuildBoxList(const std::vector<DetectedBox>& boxes, int32_t pageHeight) {
    std::vector<BoxListItem> items;
    items.reserve(boxes.size());
    for (size_t i = 0; i < boxes.size(); ++i) {
        const DetectedBox& b = boxes[i];
        BoxListItem item;
        item.ID = Coord16(static_cast<long long>(i) + 1);
        item.L = b.X1;
        item.T = Coord16(pageHeight - b.Y1);
        item.R = b.X2;
        item.B = Coord16(pageHeight - b.Y2);
        item.Name = "Un-named-" + std::to_string(i + 1);
        items.push_back(std::move(item));
    }
    return BuildBoxListText(Coord16(static_cast<long long>(boxes.size())), items);
}

std::string GetBoxes(Workbench& bench, const std::filesystem::path& profilePath) {
    PageBitmap& page = bench.page;
    bench.progress.SetValue(0);
    bench.statusBar.SetText(PanelKey::ElapsedTime, "");
    const double start = std::floor(bench.clock.MonotonicSeconds());

    const std::filesystem::path chosen = PathFromUtf8(bench.CurrentImagePath);
    const bool readDirectly = UpperCaseExtension(chosen) == ".TIF" && IsAcceptedCompression(bench.ImgAdmin2.Compression());
    const std::filesystem::path file = readDirectly ? chosen : bench.folders.Temp / "temp.tif";
    RequireReadablePageSize(file, ImageKind::Tif);
    // The blank-form preparation may have left the decode of this very file, normalised, in the
    // page; decoding it again would give the same bitmap.
    const bool prepared = readDirectly && page.ImageHandle && page.ImageHandle.get() == page.DecodedBitmap &&
                          page.DecodedFile == file;
    page.DecodedFile.clear();
    page.DecodedBitmap = nullptr;
    if (!prepared) page.ImageHandle = DecodeImage(file, ImageKind::Tif);

    FIBITMAP* dib = page.ImageHandle.get();
    if (!dib || FreeImage_GetImageType(dib) != FIT_BITMAP) {
        bench.prompter.Message("Image not in bitmap format");
        return {};
    }
    if (FreeImage_GetBPP(dib) > 1) {
        bench.prompter.Message("Image has more than 2 colors. cannot process.");
        return {};
    }
    // A min-is-black file is read with bit 1 as ink, like every prepared copy.
    NormaliseOneBit(page.ImageHandle);

    bench.statusBar.SetText(PanelKey::Message, "Reading image...");
    FillInkMatrix(page);

    bench.progress.SetMaximum(100);
    DetectionState& state = bench.detection;
    // The resolution the file itself records (0 when it records none; the decoder's default is no
    // resolution of the page's).
    const ImageResolution dpi = RecordedResolution(file, ImageKindOf(file));
    state.limits =
        LimitsForResolution(LimitsFrom(bench.settings, bench.BoxSpanLimitX, bench.BoxSpanLimitY), dpi.DpiX, dpi.DpiY);
    DetectionProgress report;
    report.progress = [&bench](int value) { bench.progress.SetValue(value); };
    report.message = [&bench](const std::string& text) { bench.statusBar.SetText(PanelKey::Message, text); };
    report.log = [&bench](const std::string& line) { bench.log.WriteProfileLog(line, true); };
    RunDetectionSteps(page, state, report);
    const std::string text = BuildBoxList(state.BoxList, page.PageHeight);

    bench.progress.SetValue(100);
    page.ImageHandle.reset();
    bench.progress.SetValue(0);

    const double end = std::floor(bench.clock.MonotonicSeconds());
    bench.statusBar.SetText(PanelKey::ElapsedTime, std::to_string(static_cast<long long>(end - start)) + " Sec.");
    bench.log.WriteProfileLog("GetBoxes: <" + Utf8FromPath(profilePath.stem()) + "> " + std::to_string(state.LabelCount) +
                                  " OMR Boxes Identified.",
                              true);
    return text;
}

}  // namespace tallyfox
