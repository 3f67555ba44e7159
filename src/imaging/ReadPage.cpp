// The page reader. Every page is brought to one form before it is measured: a one-bit FreeImage
// bitmap whose bit 1 is a dark pixel and whose palette says so. A TIFF with an accepted compression
// is shown from its own file (the view honours its photometric tag); any other input is shown
// from a min-is-white Group 4 copy in the copy folder ("temp.tif" for a TIFF, "temp2.tif" for the
// other kinds), which decodes to the same ink as the bitmap in memory. The copy is only made when
// the caller gives a copy folder, i.e. when a window will show the page. The ink matrix is only
// rebuilt once the page has passed every check, so a refused or failed read hands the matrix
// passed in back as it was.
#include "imaging/ReadPage.h"

#include <FreeImage.h>

#include <system_error>
#include <utility>

#include "app/Failure.h"
#include "app/Paths.h"
#include "imaging/ImageHeader.h"
#include "imaging/ImageResolution.h"
#include "imaging/StackOrigin.h"

namespace tallyfox {
namespace {

std::string DecodeFailure(const std::filesystem::path& file) {
    std::string why = TakeLastImageError();
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) why = "the file does not exist";
    else if (why.empty()) why = "the file cannot be decoded";
    return "Cannot read the image file " + Utf8FromPath(file) + ": " + why;
}

// What the page takes from a TIFF's tags, read in the same opening as the inspection.
struct TiffTags {
    bool Read = false;
    ImageResolution Dpi;
    StackOrigin Origin;
};

// Brings the decoded bitmap to its prepared form and returns the file the image view shows.
std::filesystem::path Prepare(PageRead& read, ImageKind kind, const std::filesystem::path& file,
                              const std::filesystem::path& copyFolder, TiffTags& tags) {
    ImageHandle& bitmap = read.Page.ImageHandle;
    if (kind == ImageKind::Tif) {
        // One opening of the file gives the inspection and the page's resolution and origin; the
        // tags are only used when no copy is written (a copy could be written over the file).
        const TiffFile tif = OpenTiff(file, "r");
        read.Tiff.emplace().SetImage(file, tif.get());
        tags = {true, ResolutionFromTiff(TiffResolutionOf(tif.get())), StackOriginOf(tif.get())};
        NormaliseOneBit(bitmap);
        if (IsAcceptedCompression(read.Tiff->Compression()) || !IsOneBitBitmap(bitmap) || copyFolder.empty()) return file;
        tags.Read = false;
        const std::filesystem::path copy = copyFolder / "temp.tif";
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
    if (!IsOneBitBitmap(bitmap) || copyFolder.empty()) return file;
    const std::filesystem::path copy = copyFolder / "temp2.tif";
    SaveGroup4Tiff(bitmap, copy);
    return copy;
}

PageRead& Refuse(PageRead& read, const std::string& text) {
    read.Outcome = PageReadOutcome::Refused;
    read.Text = text;
    return read;
}

// The read up to its end; throws Failure (or StorageFailure) where it cannot go on.
void ReadInto(PageRead& read, const std::filesystem::path& file, ImageKind kind, const std::filesystem::path& copyFolder) {
    RequireReadablePageSize(file, kind);
    read.Page.ImageHandle.reset();
    read.Page.ImageHandle = DecodeImage(file, kind);
    if (!read.Page.ImageHandle) throw Failure(DecodeFailure(file));

    TiffTags tags;
    read.Shown = Prepare(read, kind, file, copyFolder, tags);

    FIBITMAP* dib = read.Page.ImageHandle.get();
    if (FreeImage_GetImageType(dib) != FIT_BITMAP) {
        Refuse(read, "Image not in bitmap format");
        return;
    }
    if (FreeImage_GetBPP(dib) >= 2) {
        Refuse(read, "Unable to process since image has more than 2 colors");
        return;
    }

    // Matrix indices are 16-bit: a page beyond that is refused before anything is allocated.
    const auto width = static_cast<long long>(FreeImage_GetWidth(dib));
    const auto height = static_cast<long long>(FreeImage_GetHeight(dib));
    const auto paddedWidth = 8LL * FreeImage_GetPitch(dib);
    if (width > kLargestPageSide || height > kLargestPageSide || paddedWidth > kLargestPageSide)
        throw Failure(PageSizeRefusal(width, height));
    if (tags.Read) TakeLastTiffError();  // as reading the tags afresh would leave it
    const ImageResolution dpi = tags.Read ? tags.Dpi : RecordedResolution(file, kind);
    FillInkMatrix(read.Page);
    read.Page.ImageDpiX = dpi.DpiX;
    read.Page.ImageDpiY = dpi.DpiY;
    read.Page.Origin = kind != ImageKind::Tif ? StackOrigin{} : tags.Read ? tags.Origin : ReadStackOrigin(file);
    read.Outcome = PageReadOutcome::Read;
}

}  // namespace

PageRead ReadPage(const std::filesystem::path& file, ImageKind kind, const std::filesystem::path& copyFolder,
                  PageBitmap done) {
    PageRead read;
    read.Page.ImageHandle = std::move(done.ImageHandle);
    read.Page.InkMatrix = std::move(done.InkMatrix);
    try {
        ReadInto(read, file, kind, copyFolder);
    } catch (const StorageFailure&) {
        read.Outcome = PageReadOutcome::Failed;
        read.StorageFailed = true;
        read.Text = DescribeCurrentException();
    } catch (...) {
        read.Outcome = PageReadOutcome::Failed;
        read.Text = DescribeCurrentException();
    }
    return read;
}

}  // namespace tallyfox
