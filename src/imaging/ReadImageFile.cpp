// The image reader. Every page is brought to one form before it is measured: a one-bit FreeImage
// bitmap whose bit 1 is a dark pixel and whose palette says so. A TIFF with an accepted compression
// is shown from its own file (the view honours its photometric tag); any other input is shown
// from a min-is-white Group 4 copy in the Temp folder ("temp.tif" for a TIFF, "temp2.tif" for the
// other kinds), which decodes to the same ink as the bitmap in memory. The copy is only made when
// a window will show the page: a headless run, a batch worker and tallyfox-cli never write it. The ink matrix is only
// rebuilt once the page has passed every check, so a refused or failed read leaves the previous
// page's matrix and sizes as they were.
#include "imaging/ReadImageFile.h"

#include <FreeImage.h>

#include <cmath>
#include <string>
#include <system_error>

#include "app/Failure.h"
#include "app/Numbers.h"
#include "app/Paths.h"
#include "app/Prompter.h"
#include "app/ReportFailure.h"
#include "controls/ControlKeys.h"
#include "imaging/ImageHeader.h"
#include "imaging/ImagePreparation.h"
#include "imaging/ImageResolution.h"
#include "imaging/StackOrigin.h"
#include "imaging/TiffInspection.h"
#include "window/Workbench.h"

namespace tallyfox {
namespace {

std::string DecodeFailure(const std::filesystem::path& file) {
    std::string why = TakeLastImageError();
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) why = "the file does not exist";
    else if (why.empty()) why = "the file cannot be decoded";
    return "Cannot read the image file " + Utf8FromPath(file) + ": " + why;
}

// Brings the decoded bitmap to its prepared form and returns the file the image view shows.
std::filesystem::path Prepare(Workbench& bench, ImageKind kind, const std::filesystem::path& file) {
    ImageHandle& bitmap = bench.page.ImageHandle;
    if (kind == ImageKind::Tif) {
        bench.ImgAdmin2.SetImage(file);
        NormaliseOneBit(bitmap);
        if (IsAcceptedCompression(bench.ImgAdmin2.Compression()) || !IsOneBitBitmap(bitmap) || !ViewShowsPage(bench)) return file;
        const std::filesystem::path copy = bench.folders.Temp / "temp.tif";
        SaveGroup4Tiff(bitmap, copy);
        return copy;
    }
    if (kind == ImageKind::Png || kind == ImageKind::Jpg || kind == ImageKind::Gif) {
        if (bitmap && FreeImage_GetBPP(bitmap.get()) > 1) {
            ImageHandle reduced = ThresholdToOneBit(bitmap);
            if (reduced) bitmap = std::move(reduced);
        }
    }
    NormaliseOneBit(bitmap);
    // A page that is still not one bit is refused by the checks that follow; the view shows it as
    // it is rather than a copy that cannot be made.
    if (!IsOneBitBitmap(bitmap) || !ViewShowsPage(bench)) return file;
    const std::filesystem::path copy = bench.folders.Temp / "temp2.tif";
    SaveGroup4Tiff(bitmap, copy);
    return copy;
}

// Writes the refusal's log line, then shows its bare text.
bool Refuse(Workbench& bench, LogKind log, const std::string& text) {
    bench.log.Write(log, bench.CurrentImagePath + ": " + text, false);
    bench.prompter.Show(text, {}, PromptButtons::Ok, PromptIcon::Warning);
    return false;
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

        RequireReadablePageSize(file, kind);
        bench.page.ImageHandle.reset();
        bench.page.ImageHandle = DecodeImage(file, kind);
        if (!bench.page.ImageHandle) throw Failure(DecodeFailure(file));

        const std::filesystem::path shown = Prepare(bench, kind, file);
        bench.ImgEdit1.SetImageFile(shown);
        if (bench.settings.DisplayDuringProcess || bench.ReviewMode) bench.ImgEdit1.Display();

        FIBITMAP* dib = bench.page.ImageHandle.get();
        if (FreeImage_GetImageType(dib) != FIT_BITMAP) return Refuse(bench, log, "Image not in bitmap format");
        if (FreeImage_GetBPP(dib) >= 2) return Refuse(bench, log, "Unable to process since image has more than 2 colors");

        // Matrix indices are 16-bit: a page beyond that is refused before anything is allocated.
        const auto width = static_cast<long long>(FreeImage_GetWidth(dib));
        const auto height = static_cast<long long>(FreeImage_GetHeight(dib));
        const auto paddedWidth = 8LL * FreeImage_GetPitch(dib);
        if (width > kLargestPageSide || height > kLargestPageSide || paddedWidth > kLargestPageSide)
            throw Failure(PageSizeRefusal(width, height));
        const ImageResolution dpi = RecordedResolution(file, kind);
        FillInkMatrix(bench.page);
        bench.page.ImageDpiX = dpi.DpiX;
        bench.page.ImageDpiY = dpi.DpiY;
        bench.page.Origin = kind == ImageKind::Tif ? ReadStackOrigin(file) : StackOrigin{};
        return true;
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
