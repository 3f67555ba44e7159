// One page's classification, interpolation and measurement, and its result text.
#include "recognition/PageAnalysis.h"

#include "app/Failure.h"

namespace tallyfox {

// Each step has its own failure text, so the caller can tell which one stopped the page, and a
// later step runs only after the earlier ones succeeded.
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
    // A negative index means that no profile won: the result goes back without marks and with all
    // failure texts empty.
    if (index < 0) return analysis;
    try {
        // The offsets are written into the winner's own table entry, which the measuring below
        // reads, so this step has to come first.
        InterpolateShifts(profiles[index], analysis.Table[index]);
    } catch (...) {
        analysis.InterpolateFailure = DescribeCurrentException();
        return analysis;
    }
    try {
        // Without a list, or with one too short for this index, the pointer is null and no blank
        // ink is subtracted.
        const BlankPrint* blank =
            blanks && static_cast<size_t>(index) < blanks->size() ? (*blanks)[static_cast<size_t>(index)].get() : nullptr;
        // The offsets fit the page the way up it was classified, so a turned page is measured on
        // its turned ink.
        analysis.Marks = MeasureMarks(analysis.Outcome.Turned ? analysis.Turned : page, profiles[index],
                                      &analysis.Table[index], fillThreshold, blank, band);
    } catch (...) {
        analysis.ExtractFailure = DescribeCurrentException();
    }
    return analysis;
}

void PrepareResultText(PageAnalysis& analysis, const std::vector<Profile>& profiles, const std::string& imageName) {
    const int16_t index = analysis.Outcome.Index;
    // The sign is tested before the cast, because -1 as size_t would be a huge number.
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

}  // namespace tallyfox
