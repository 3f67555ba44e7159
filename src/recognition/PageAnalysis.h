#pragma once
// The work of the batch run on one page that needs nothing but the page and the profile list:
// classification, the offsets of the winner and its marks. It touches no shared state, so the run
// can analyse pages on worker threads; the window's single-threaded run calls the same function.
// What the procedures would report (a failure of classification or extraction, the log line) is
// kept in the result and reported on the main thread in file order.
#include <cstdint>
#include <string>
#include <vector>

#include "imaging/PageBitmap.h"
#include "profiles/Profile.h"
#include "recognition/BlankForms.h"
#include "recognition/ClassifyImage.h"
#include "recognition/ExtractData.h"

namespace tallyfox {

struct PageAnalysis {
    std::vector<ProfileMatch> Table;  // the classification's table, the winner's offsets interpolated
    Classification Outcome;
    std::string ClassifyFailure;     // set: ClassifyImage failed (the page is unclassified)
    std::string InterpolateFailure;  // set: the offsets could not be interpolated (the run ends)
    std::vector<BoxMark> Marks;
    std::string ExtractFailure;      // set: the marks could not be measured
    std::string ResultText;          // set by PrepareResultText: the result file's text, built ahead
    PageBitmap Turned;               // the page's ink turned upside down, when Outcome.Turned
    StackOrigin Origin;              // of the page analysed
};

// Classifies the page (turned upside down too when it is not classified as it lies), interpolates
// the winner's offsets and measures its marks, against `blanks` (one per profile) when given.
PageAnalysis AnalysePage(const PageBitmap& page, const std::vector<Profile>& profiles, const std::string& imageName,
                         int16_t fillThreshold, const BlankForms* blanks = nullptr, UnsureBand band = {});

// Builds the result file's text of a classified page whose marks were measured (otherwise nothing
// happens), so that reporting it only has to store it. For worker threads; the same bytes as
// ApplyPageAnalysis would build.
void PrepareResultText(PageAnalysis& analysis, const std::vector<Profile>& profiles, const std::string& imageName);

}  // namespace tallyfox
