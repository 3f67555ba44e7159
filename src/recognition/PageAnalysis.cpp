// One page's classification, interpolation and measurement, and reporting them on the workbench.
#include "recognition/PageAnalysis.h"

#include "app/Failure.h"
#include "app/ReportFailure.h"
#include "window/Workbench.h"

namespace tallyfox {

PageAnalysis AnalysePage(const PageBitmap& page, const std::vector<Profile>& profiles, const std::string& imageName,
                         int16_t fillThreshold, const BlankForms* blanks, UnsureBand band) {
    PageAnalysis analysis;
    analysis.Origin = page.Origin;
    try {
        analysis.Outcome = ClassifyEitherWayUp(page, profiles, imageName, analysis.Table, analysis.Turned);
    } catch (...) {
        analysis.ClassifyFailure = DescribeCurrentException();
        analysis.Outcome = Classification{};
        return analysis;
    }
    const int16_t index = analysis.Outcome.Index;
    if (index < 0) return analysis;
    try {
        InterpolateShifts(profiles[index], analysis.Table[index]);
    } catch (...) {
        analysis.InterpolateFailure = DescribeCurrentException();
        return analysis;
    }
    try {
        const BlankPrint* blank =
            blanks && static_cast<size_t>(index) < blanks->size() ? (*blanks)[static_cast<size_t>(index)].get() : nullptr;
        analysis.Marks = MeasureMarks(analysis.Outcome.Turned ? analysis.Turned : page, profiles[index],
                                      &analysis.Table[index], fillThreshold, blank, band);
    } catch (...) {
        analysis.ExtractFailure = DescribeCurrentException();
    }
    return analysis;
}

void PrepareResultText(PageAnalysis& analysis, const std::vector<Profile>& profiles, const std::string& imageName) {
    const int16_t index = analysis.Outcome.Index;
    if (index < 0 || static_cast<size_t>(index) >= profiles.size() || !analysis.ClassifyFailure.empty() ||
        !analysis.InterpolateFailure.empty() || !analysis.ExtractFailure.empty())
        return;
    const ProfileMatch* match = static_cast<size_t>(index) < analysis.Table.size() ? &analysis.Table[index] : nullptr;
    try {
        analysis.ResultText =
            ResultTextFor(profiles[index], match, imageName, analysis.Marks, analysis.Outcome.Turned, analysis.Origin);
    } catch (...) {
        analysis.ResultText.clear();  // built again when the page is reported, which reports the failure
    }
}

int16_t ApplyPageAnalysis(Workbench& bench, PageAnalysis& analysis, std::string* failure) {
    const auto report = [&](const std::string& label, const std::string& description) {
        ReportFailure(bench.prompter, bench.log, LogKind::Process, label, description);
        if (failure) *failure = label + ": " + description;
    };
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
        return index;
    }
    try {
        ApplyExtraction(bench, index, analysis.Marks, analysis.ResultText.empty() ? nullptr : &analysis.ResultText,
                        analysis.Outcome.Turned);
    } catch (const StorageFailure&) {
        throw;  // a classified page without its result must not leave ProcessIn
    } catch (...) {
        report("ExtractData", DescribeCurrentException());
    }
    return index;
}

}  // namespace tallyfox
