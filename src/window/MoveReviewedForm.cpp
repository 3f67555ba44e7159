// Confirming, accepting and rejecting the open form. Every check is made before the first file
// moves; the image moves first, then the result file, and a failure of the second move puts the
// image back where it was.
#include "window/MoveReviewedForm.h"

#include <system_error>

#include "app/Failure.h"
#include "app/Paths.h"
#include "app/ReportFailure.h"
#include "controls/ControlKeys.h"
#include "window/ReviewForm.h"
#include "window/ReviewList.h"
#include "window/SaveReview.h"
#include "window/Workbench.h"

namespace tallyfox {

namespace {

void RequireFile(const std::filesystem::path& file, const std::filesystem::path& folder, const std::string& name) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error))
        throw Failure("The form was not moved: " + name + " is missing from " + Utf8FromPath(folder) + ".");
}

void RequireFree(const std::filesystem::path& file, const std::filesystem::path& folder, const std::string& name) {
    std::error_code error;
    const bool taken = std::filesystem::exists(std::filesystem::symlink_status(file, error));
    if (taken || (error && error != std::errc::no_such_file_or_directory))
        throw Failure("The form was not moved: " + name + " already exists in " + Utf8FromPath(folder) + ".");
}

void Move(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::error_code error;
    std::filesystem::rename(from, to, error);
    if (error)
        throw Failure("The form was not moved: " + Utf8FromPath(from) + " cannot be moved to " + Utf8FromPath(to) +
                      ": " + error.message());
}

// A page that was not read has no result file: only its image moves.
bool MoveNotReadPage(Workbench& bench, const std::filesystem::path& targetFolder, const std::string& logSuffix) {
    const std::string image = bench.NotReadImage;
    const std::filesystem::path& out = bench.folders.ProcessOut;
    const std::filesystem::path from = out / PathFromUtf8(image);
    const std::filesystem::path to = targetFolder / PathFromUtf8(image);
    RequireFile(from, out, image);
    RequireFree(to, targetFolder, image);
    Move(from, to);
    bench.CurrentImagePath = image;
    if (const int row = OpenFormRow(bench); row >= 0) {
        bench.ReviewEntries.erase(bench.lvwReview.Item(row).Key);
        bench.lvwReview.RemoveKey(bench.lvwReview.Item(row).Key);
    }
    LeaveOpenForm(bench);
    ShowReviewedCount(bench);
    bench.log.WriteProcessLog("Form [" + image + logSuffix, true);
    return true;
}

}  // namespace

bool MoveReviewedForm(Workbench& bench, const std::filesystem::path& targetFolder, const std::string& logSuffix) {
    try {
        if (NotReadPageOpen(bench)) {
            if (targetFolder == bench.folders.ProcessFinal)
                throw Failure("The page " + bench.NotReadImage + " was not read and has no marks to accept: choose its "
                              "profile to read it, or reject it.");
            return MoveNotReadPage(bench, targetFolder, logSuffix);
        }
        if (bench.ResultDocument.Empty()) throw Failure("No form is open.");
        const std::string image = bench.ResultDocument.RootAttribute("Image");
        const std::string& result = bench.CurrentForm;
        const std::filesystem::path& out = bench.folders.ProcessOut;
        if (!IsBareFileName(image) || FoldName(image) == FoldName(result))
            throw Failure("The form was not moved: its result file " + result + " names the image <" + image +
                          ">, which is not a file name in " + Utf8FromPath(out) + ".");
        const std::filesystem::path imageFrom = out / PathFromUtf8(image);
        const std::filesystem::path resultFrom = out / PathFromUtf8(result);
        const std::filesystem::path imageTo = targetFolder / PathFromUtf8(image);
        const std::filesystem::path resultTo = targetFolder / PathFromUtf8(result);
        RequireFile(imageFrom, out, image);
        RequireFile(resultFrom, out, result);
        RequireFree(imageTo, targetFolder, image);
        RequireFree(resultTo, targetFolder, result);

        Move(imageFrom, imageTo);
        try {
            Move(resultFrom, resultTo);
        } catch (const Failure& failure) {
            std::error_code error;
            std::filesystem::rename(imageTo, imageFrom, error);
            if (error)
                throw Failure(failure.Description() + " The image could not be put back either and is in " +
                              Utf8FromPath(imageTo) + ".");
            throw Failure(failure.Description() + " The image was put back.");
        }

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
        ReportFailure(bench.prompter, bench.log, LogKind::Process, "Review", DescribeCurrentException());
        return false;
    }
}

void OkayForm(Workbench& bench) { SaveReview(bench); }

void AcceptForm(Workbench& bench) {
    if (!ConfirmLeavingForm(bench)) return;
    MoveReviewedForm(bench, bench.folders.ProcessFinal, "] accepted.");
}

void RejectForm(Workbench& bench) {
    if (!ConfirmLeavingForm(bench)) return;
    MoveReviewedForm(bench, bench.folders.ProcessReject, "] rejected.");
}

}  // namespace tallyfox
