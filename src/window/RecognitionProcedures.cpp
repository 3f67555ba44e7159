// The recognition procedures: each calls its stage and reports, logs and draws on the workbench.
//
// Rows count from the bottom of the page (yT the lower edge, yB the upper one); the view takes
// top-down pixels, so a box is drawn from row H - yB + 1.
#include "window/RecognitionProcedures.h"

#include <filesystem>
#include <memory>
#include <utility>

#include "app/Failure.h"
#include "app/Numbers.h"
#include "app/Paths.h"
#include "app/ReportFailure.h"
#include "imaging/TurnedCopy.h"
#include "recognition/BlankForms.h"
#include "recognition/ResultFile.h"
#include "window/ReadImageFile.h"
#include "window/Workbench.h"

namespace tallyfox {

// Index is passed on unchanged. ApplyPageAnalysis treats a negative value as an unclassified page
// and stops there.
int16_t ApplyClassification(Workbench& bench, const Classification& outcome) {
    bench.log.WriteProcessLog(outcome.LogLine, true);
    return outcome.Index;
}

int16_t ClassifyImage(Workbench& bench) {
    try {
        PageBitmap turned;
        const Classification outcome =
            ClassifyEitherWayUp(bench.page, bench.Profiles, bench.CurrentImagePath, bench.ProfileMatch, turned);
        // Only the ink matrix is replaced by the turned one; the bitmap in ImageHandle stays as it
        // was read. Later steps must therefore be told that the page was turned, which is what the
        // turned argument of ExtractData and ApplyExtraction is for.
        if (outcome.Turned) bench.page.InkMatrix = std::move(turned.InkMatrix);
        return ApplyClassification(bench, outcome);
    } catch (...) {
        ReportFailure(bench.prompter, bench.log, LogKind::Process, "ClassifyImage", DescribeCurrentException());
        return -1;
    }
}

void InterpolateShifts(Workbench& bench, int16_t index) {
    // The negative test comes first because a negative index cast to size_t becomes a huge number.
    // An unclassified page (-1) or a match table shorter than the profile list leaves the shifts
    // alone.
    if (index < 0 || static_cast<size_t>(index) >= bench.Profiles.size() ||
        static_cast<size_t>(index) >= bench.ProfileMatch.size())
        return;
    // This picks the overload taking a profile and its match, so it is not a recursive call.
    InterpolateShifts(bench.Profiles[index], bench.ProfileMatch[index]);
}

// Unlike ViewShowsPage, this does not ask whether a window is shown or a run is in progress.
bool DisplayIsOn(const Workbench& bench) { return bench.settings.DisplayDuringProcess || bench.ReviewMode; }

// Has no catch of its own: the callers turn exceptions into reports. The view is updated first,
// then the result file is stored, and the review marks are filled last from the stored document.
void ApplyExtraction(Workbench& bench, int16_t index, const std::vector<BoxMark>& marks, const std::string* resultText,
                     bool turned, StagedResult* staged) {
    const Profile& profile = bench.Profiles.at(static_cast<size_t>(index));
    const ProfileMatch* match =
        static_cast<size_t>(index) < bench.ProfileMatch.size() ? &bench.ProfileMatch[index] : nullptr;
    // The marks were measured on the turned page while the bitmap is still the way it was read, so
    // the view gets a turned copy to make the boxes fall on their places.
    if (turned && bench.page.ImageHandle && ViewShowsPage(bench)) {
        const std::filesystem::path copy = bench.folders.Temp / "temp2.tif";
        WriteTurnedCopy(bench.page.ImageHandle, copy);
        bench.ImgEdit1.SetImageFile(copy);
        if (DisplayIsOn(bench)) bench.ImgEdit1.Display();
    }

    if (DisplayIsOn(bench)) {
        bench.lvwSettings.Clear();
        const double zoom = bench.ImgEdit1.Zoom() / 100.0;
        const int32_t H = bench.page.PageHeight;
        for (size_t k = 0; k < marks.size(); ++k) {
            const BoxMark& mark = marks[k];
            // The tool is chosen before drawing because it carries the style of the rectangle. The
            // row key OMR0 and the group 0 belong to the same mark.
            bench.ImgEdit1.SetTool(mark.Checked ? ImageViewModel::kBoxStyle : ImageViewModel::kUncheckedStyle);
            const int row = bench.lvwSettings.Add("OMR" + std::to_string(k), profile.Boxes[k].Name);
            bench.lvwSettings.SetSubItem(row, 1, mark.Checked ? "1" : "0");
            bench.ImgEdit1.CreateGroup(std::to_string(k));
            // Page positions are scaled by the zoom, then shifted by the scroll position. With H
            // 1000, yB 901, zoom 50 percent and ScrollY 20, the top row is 100, scaled 50, drawn
            // at 30.
            bench.ImgEdit1.DrawRectangle(RoundToInt32(mark.xL * zoom) - bench.ImgEdit1.ScrollX(),
                                         RoundToInt32((H - mark.yB + 1) * zoom) - bench.ImgEdit1.ScrollY(),
                                         RoundToInt32(mark.InsideWidth * zoom), RoundToInt32(mark.InsideHeight * zoom));
        }
        bench.ImgEdit1.SetTool(ImageViewModel::kPointerTool);
    }

    const std::filesystem::path file = ResultFilePath(bench.folders, bench.CurrentImagePath);
    // A staged file is committed only when its text exists and its target is exactly this page's
    // result file. In every other case the text is written here.
    if (staged && resultText && !staged->File.Empty() && staged->File.File() == file) {
        staged->File.Commit();
        bench.ResultDocument = staged->Document.Empty() ? ReadResultFile(file) : std::move(staged->Document);
    } else {
        // The document is parsed from the text just stored rather than read back from the file.
        std::string built;
        // The reference binds to the text handed in, without a copy, or to built, which is
        // declared outside the expression so that it outlives this statement.
        const std::string& text =
            resultText ? *resultText
                       : (built = ResultTextFor(profile, match, bench.CurrentImagePath, marks, turned, bench.page.Origin));
        // Storing precedes parsing: if it throws, ResultDocument and ReviewMarks still hold what
        // they held before.
        WriteFileReplacing(text, file, "the result file");
        bench.ResultDocument = ResultDocumentOf(text);
        if (bench.ResultDocument.Empty()) bench.ResultDocument = ReadResultFile(file);
    }
    bench.ReviewMarks.Clear();
    for (auto& [name, checked] : bench.ResultDocument.Marks()) {
        // A repeated name is found only after the result file is stored, so the file remains
        // although the extraction is reported as failed.
        if (!bench.ReviewMarks.Add(name, checked))
            throw Failure("The box name \"" + name + "\" occurs more than once in " + Utf8FromPath(file));
    }
}

void ExtractData(Workbench& bench, int16_t index, bool turned) {
    try {
        const Profile& profile = bench.Profiles.at(static_cast<size_t>(index));
        const ProfileMatch* match =
            static_cast<size_t>(index) < bench.ProfileMatch.size() ? &bench.ProfileMatch[index] : nullptr;
        const std::shared_ptr<const PageBitmap> blank = ReadBlankForm(profile.Image);
        // A missing blank form is logged only when the profile names one. Measuring goes on either
        // way, with a null print in place of the blank's.
        if (!blank && !profile.Image.empty()) bench.log.WriteProcessLog(MissingBlankLine(profile), false);
        const BlankPrint print = blank ? BlankPrintOf(profile, *blank) : BlankPrint{};
        ApplyExtraction(bench, index,
                        MeasureMarks(bench.page, profile, match, bench.settings.FillThreshold, blank ? &print : nullptr,
                                     UnsureBandOf(bench.settings)),
                        nullptr, turned);
    } catch (...) {
        ReportFailure(bench.prompter, bench.log, LogKind::Process, "ExtractData", DescribeCurrentException());
    }
}

// Applies on the calling thread what was analysed beforehand, in the order ClassifyImage,
// InterpolateShifts and ExtractData would have run, so failures surface at the matching step. The
// first two failure kinds reported give -1 or the index, depending on whether classification
// succeeded.
int16_t ApplyPageAnalysis(Workbench& bench, PageAnalysis& analysis, std::string* failure, StagedResult* staged) {
    const auto report = [&](const std::string& label, const std::string& description) {
        ReportFailure(bench.prompter, bench.log, LogKind::Process, label, description);
        if (failure) *failure = label + ": " + description;
    };
    // The table is taken over before any failure is looked at, so ProfileMatch belongs to this
    // page even when its classification failed.
    bench.ProfileMatch = std::move(analysis.Table);
    if (!analysis.ClassifyFailure.empty()) {
        report("ClassifyImage", analysis.ClassifyFailure);
        return -1;
    }
    int16_t index = -1;
    try {
        index = ApplyClassification(bench, analysis.Outcome);
    } catch (...) {
        report("ClassifyImage", DescribeCurrentException());
        return -1;
    }
    if (index < 0) return index;
    if (analysis.Outcome.Turned) bench.page.InkMatrix = std::move(analysis.Turned.InkMatrix);
    if (!analysis.InterpolateFailure.empty()) throw Failure(analysis.InterpolateFailure);  // the run ends on it
    if (!analysis.ExtractFailure.empty()) {
        report("ExtractData", analysis.ExtractFailure);
        // The page keeps its profile index although no marks were applied; the failure text is
        // what tells the caller.
        return index;
    }
    try {
        ApplyExtraction(bench, index, analysis.Marks, analysis.ResultText.empty() ? nullptr : &analysis.ResultText,
                        analysis.Outcome.Turned, staged);
    } catch (const StorageFailure&) {
        throw;  // a classified page without its result must not leave ProcessIn
    } catch (...) {
        report("ExtractData", DescribeCurrentException());
    }
    return index;
}

}  // namespace tallyfox
