// The window's image reader: ReadPage reads the page; this puts it into the page bitmap, points
// the image view at it, and logs and shows what went wrong.
#include "window/ReadImageFile.h"

#include <string>
#include <utility>

#include "app/Failure.h"
#include "app/Paths.h"
#include "app/Prompter.h"
#include "app/ReportFailure.h"
#include "controls/ControlKeys.h"
#include "imaging/ReadPage.h"
#include "window/Workbench.h"

namespace tallyfox {
namespace {

// The page read replaces what a read sets: the bitmap, its sizes, the ink matrix, the resolution
// and the origin (the work matrix and the blank-form preparation's decode stay as they were).
void KeepPage(PageBitmap& page, PageBitmap&& read) {
    page.ImageHandle = std::move(read.ImageHandle);
    page.PageWidth = read.PageWidth;
    page.PageHeight = read.PageHeight;
    page.PagePitch = read.PagePitch;
    page.PaddedWidth = read.PaddedWidth;
    page.InkMatrix = std::move(read.InkMatrix);
    page.ImageDpiX = read.ImageDpiX;
    page.ImageDpiY = read.ImageDpiY;
    page.Origin = read.Origin;
}

}  // namespace

bool ViewShowsPage(const Workbench& bench) {
    return bench.WindowShown && (!bench.RunInProgress || bench.ReviewMode || bench.settings.DisplayDuringProcess);
}

bool ReadImageFile(Workbench& bench, const std::filesystem::path& path) {
    const LogKind log = (bench.RunInProgress || bench.ReviewMode) ? LogKind::Process : LogKind::Profile;
    try {
        if (!path.empty()) bench.CurrentImagePath = Utf8FromPath(path);
        const std::filesystem::path current = PathFromUtf8(bench.CurrentImagePath);
        bench.statusBar.SetText(PanelKey::Message, Utf8FromPath(current.filename()));

        const ImageKind kind = ImageKindOf(current);
        if (kind == ImageKind::Unknown) {
            bench.log.Write(log, bench.CurrentImagePath + ": Unrecognized File type", true);
            return false;
        }
        const std::filesystem::path file = path.empty() ? bench.folders.ProcessIn / current : path;

        PageBitmap done;
        done.ImageHandle = std::move(bench.page.ImageHandle);
        done.InkMatrix = std::move(bench.page.InkMatrix);
        PageRead read = ReadPage(file, kind, ViewShowsPage(bench) ? bench.folders.Temp : std::filesystem::path(),
                                 std::move(done));
        if (read.Tiff) bench.ImgAdmin2 = *read.Tiff;
        if (read.Outcome == PageReadOutcome::Read) {
            KeepPage(bench.page, std::move(read.Page));
        } else {
            bench.page.ImageHandle = std::move(read.Page.ImageHandle);
            bench.page.InkMatrix = std::move(read.Page.InkMatrix);
        }
        if (!read.Shown.empty()) {
            // A page of a run that nobody sees is not probed again for its size: it was just
            // decoded, and what is shown has its sizes.
            if (read.Outcome == PageReadOutcome::Read && bench.RunInProgress && !ViewShowsPage(bench))
                bench.ImgEdit1.SetImageFile(read.Shown, {bench.page.PageWidth, bench.page.PageHeight});
            else
                bench.ImgEdit1.SetImageFile(read.Shown);
            if (bench.settings.DisplayDuringProcess || bench.ReviewMode) bench.ImgEdit1.Display();
        }

        switch (read.Outcome) {
        case PageReadOutcome::Read:
            return true;
        case PageReadOutcome::Refused:
            // The refusal's log line, then its bare text.
            bench.log.Write(log, bench.CurrentImagePath + ": " + read.Text, false);
            bench.prompter.Show(read.Text, {}, PromptButtons::Ok, PromptIcon::Warning);
            return false;
        case PageReadOutcome::Failed:
            if (read.StorageFailed && bench.RunInProgress) throw StorageFailure(read.Text);
            ReportFailure(bench.prompter, bench.log, log, "ReadImageFile", read.Text);
            return false;
        }
        return false;
    } catch (const StorageFailure&) {
        if (bench.RunInProgress) throw;
        ReportFailure(bench.prompter, bench.log, log, "ReadImageFile", DescribeCurrentException());
        return false;
    } catch (...) {
        ReportFailure(bench.prompter, bench.log, log, "ReadImageFile", DescribeCurrentException());
        return false;
    }
}

}  // namespace tallyfox
