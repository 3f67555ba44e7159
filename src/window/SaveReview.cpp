// Saving the open form's review into its result file. The changes are made on a copy of the open
// document (ReviewedDocument); only when that copy is stored does it become the open document, and
// only then are the list row, the reviewed count and the modified flag brought up to date.
#include "window/SaveReview.h"

#include <optional>
#include <string>
#include <utility>

#include "app/Failure.h"
#include "app/Paths.h"
#include "app/Prompter.h"
#include "app/ReportFailure.h"
#include "app/Version.h"
#include "review/ReviewedResult.h"
#include "window/ReviewList.h"
#include "window/Workbench.h"

namespace tallyfox {

std::string FormQuestion(const Workbench& bench) { return "Save changes to Form <" + bench.CurrentForm + ">?"; }

bool SaveReview(Workbench& bench) {
    try {
        if (bench.ResultDocument.Empty()) throw Failure("No form is open.");
        const auto index = static_cast<size_t>(bench.CurrentProfileIndex);
        if (bench.CurrentProfileIndex < 0 || index >= bench.Profiles.size())
            throw Failure("The form is shown with no profile.");
        const Profile& profile = bench.Profiles[index];

        // The rows are found by key ("OMR" + box index): review lists unsure boxes first.
        const BoxTableMark tableMark = [&bench](int box) -> std::optional<std::string> {
            const int at = bench.lvwSettings.IndexOfKey("OMR" + std::to_string(box));
            if (at < 0) return std::nullopt;
            const ListItem& row = bench.lvwSettings.Item(at);
            return row.SubItems.empty() ? std::string() : row.SubItems[0];
        };
        ReviewedResult saved = ReviewedDocument(bench.ResultDocument, profile, bench.ReviewMarks, tableMark);

        WriteFileReplacing(ResultFileText(saved.Document), bench.folders.ProcessOut / PathFromUtf8(bench.CurrentForm),
                           "the result file");
        const std::string image = saved.Image;
        const bool firstReview = saved.FirstReview;
        bench.ResultDocument = std::move(saved.Document);

        if (firstReview) {
            const int row = OpenFormRow(bench);
            bench.lvwReview.SetChecked(row, true);
            if (row >= 0)
                if (auto entry = bench.ReviewEntries.find(bench.lvwReview.Item(row).Key); entry != bench.ReviewEntries.end())
                    entry->second.Checked = true;
            ++bench.ReviewedCount;
        }
        bench.FormModified = false;
        bench.log.WriteProcessLog("Reviewed & Saved [" + Utf8FromPath(PathFromUtf8(image).stem()) + "]", true);
        ShowReviewedCount(bench);
        return true;
    } catch (...) {
        ReportFailure(bench.prompter, bench.log, LogKind::Process, "SaveReview", DescribeCurrentException());
        return false;
    }
}

bool ConfirmLeavingForm(Workbench& bench) {
    if (!bench.FormModified) return true;
    switch (bench.prompter.AskYesNoCancel(FormQuestion(bench), kAppTitle)) {
        case PromptAnswer::Yes:
            return SaveReview(bench);
        case PromptAnswer::No:
            bench.FormModified = false;
            return true;
        default:
            return false;
    }
}

}  // namespace tallyfox
