// Confirming, accepting and rejecting the open form; its files are moved by MoveFormFiles.
#include "window/MoveReviewedForm.h"

#include "app/Failure.h"
#include "app/Paths.h"
#include "app/ReportFailure.h"
#include "controls/ControlKeys.h"
#include "review/ProcessedForms.h"
#include "window/ReviewForm.h"
#include "window/ReviewList.h"
#include "window/SaveReview.h"
#include "window/Workbench.h"

namespace tallyfox {

namespace {

// A page that was not read has no result file: only its image moves.
bool MoveNotReadPage(Workbench& bench, const std::filesystem::path& targetFolder, const std::string& logSuffix) {
    // A copy, because the name is still needed for the log line after LeaveOpenForm.
    const std::string image = bench.NotReadImage;
    // The move comes first: if it throws, the row and its entry are still in place and
    // MoveReviewedForm reports the failure.
    MoveFormImage(bench.folders.ProcessOut, targetFolder, image);
    bench.CurrentImagePath = image;
    if (const int row = OpenFormRow(bench); row >= 0) {
        // The entry is erased while the row still exists, since its key is read from that row.
        bench.ReviewEntries.erase(bench.lvwReview.Item(row).Key);
        bench.lvwReview.RemoveKey(bench.lvwReview.Item(row).Key);
    }
    LeaveOpenForm(bench);
    ShowReviewedCount(bench);
    // The suffix closes the bracket: "p7.tif" with "] rejected." logs "Form [p7.tif] rejected."
    bench.log.WriteProcessLog("Form [" + image + logSuffix, true);
    return true;
}

}  // namespace

bool MoveReviewedForm(Workbench& bench, const std::filesystem::path& targetFolder, const std::string& logSuffix) {
    try {
        // Tested before the empty-document check, so that a page without a result file can still
        // be rejected.
        if (NotReadPageOpen(bench)) {
            if (targetFolder == bench.folders.ProcessFinal)
                throw Failure("The page " + bench.NotReadImage + " was not read and has no marks to accept: choose its "
                              "profile to read it, or reject it.");
            return MoveNotReadPage(bench, targetFolder, logSuffix);
        }
        if (bench.ResultDocument.Empty()) throw Failure("No form is open.");
        const std::string image = bench.ResultDocument.RootAttribute("Image");
        // A reference into the bench, so it is used only before CloseOpenForm; the image name is a
        // copy and outlives it.
        const std::string& result = bench.CurrentForm;
        const std::filesystem::path& out = bench.folders.ProcessOut;
        // The image name comes from the result file's contents, so it must be a bare name before
        // it is joined to a folder. If it matched the result file's own name, both moves would
        // concern one file.
        if (!IsBareFileName(image) || FoldName(image) == FoldName(result))
            throw Failure("The form was not moved: its result file " + result + " names the image <" + image +
                          ">, which is not a file name in " + Utf8FromPath(out) + ".");
        MoveFormFiles(out, targetFolder, image, result);

        // Counted down only once the files have moved, and before CloseOpenForm, while the
        // document can still be asked.
        if (bench.ResultDocument.RootAttribute("Reviewed") == "1") --bench.ReviewedCount;
        bench.CurrentImagePath = image;
        if (const int row = OpenFormRow(bench); row >= 0) {
            bench.ReviewEntries.erase(bench.lvwReview.Item(row).Key);
            bench.lvwReview.RemoveKey(bench.lvwReview.Item(row).Key);
        }
        CloseOpenForm(bench);
        bench.FormModified = false;
        bench.cboProfiles.SetEnabled(false);
        for (const char* key : ButtonKey::FormButtons) bench.MainToolbar.SetVisible(key, false);
        ShowReviewedCount(bench);
        bench.log.WriteProcessLog("Form [" + image + logSuffix, true);
        return true;
    } catch (...) {
        // Failures of MoveNotReadPage end here too.
        ReportFailure(bench.prompter, bench.log, LogKind::Process, "Review", DescribeCurrentException());
        return false;
    }
}

void OkayForm(Workbench& bench) { SaveReview(bench); }

void AcceptForm(Workbench& bench) {
    // Asked before the move, so that marks saved here travel with the result file.
    if (!ConfirmLeavingForm(bench)) return;
    MoveReviewedForm(bench, bench.folders.ProcessFinal, "] accepted.");
}

void RejectForm(Workbench& bench) {
    if (!ConfirmLeavingForm(bench)) return;
    // The returned bool is dropped because a failure has already been reported.
    MoveReviewedForm(bench, bench.folders.ProcessReject, "] rejected.");
}

}  // namespace tallyfox
