// Preparing a blank form: decode by extension, bring the bitmap to the one-bit rule, and write the
// working copy detection reads. A stale "temp.tif" from an earlier form is removed before anything
// else, so that a failure can never leave detection looking at the wrong page.
#include "profiles/BlankFormPreparation.h"

#include <FreeImage.h>

#include <system_error>

#include "app/Failure.h"
#include "app/Paths.h"
#include "app/Workbench.h"
#include "imaging/ImageHeader.h"
#include "imaging/ImagePreparation.h"
#include "imaging/TiffInspection.h"

namespace tallyfox {

namespace {

bool IsOneBit(const ImageHandle& bitmap) {
    return FreeImage_GetImageType(bitmap.get()) == FIT_BITMAP && FreeImage_GetBPP(bitmap.get()) == 1;
}

// Writes `bitmap` as "temp.tif": Group 4 when it has one bit, else as FreeImage stores it by default.
void SaveWorkingCopy(const ImageHandle& bitmap, const std::filesystem::path& copy) {
    if (IsOneBit(bitmap)) {
        SaveGroup4Tiff(bitmap, copy);
        return;
    }
    TakeLastImageError();
#ifdef _WIN32
    const BOOL saved = FreeImage_SaveU(FIF_TIFF, bitmap.get(), copy.wstring().c_str(), 0);
#else
    const BOOL saved = FreeImage_Save(FIF_TIFF, bitmap.get(), copy.c_str(), 0);
#endif
    if (!saved) {
        const std::string why = TakeLastImageError();
        throw Failure("Cannot save " + Utf8FromPath(copy) + (why.empty() ? "" : ": " + why));
    }
}

}  // namespace

std::filesystem::path PrepareBlankForm(Workbench& bench) {
    const std::filesystem::path chosen = PathFromUtf8(bench.CurrentImagePath);
    const std::filesystem::path copy = bench.folders.Temp / "temp.tif";
    std::error_code ignored;
    std::filesystem::remove(copy, ignored);

    const ImageKind kind = ImageKindOf(chosen);
    const bool pngOrJpg = kind == ImageKind::Png || kind == ImageKind::Jpg;
    RequireReadablePageSize(chosen, pngOrJpg ? kind : ImageKind::Tif);
    bench.page.ImageHandle.reset();
    bench.page.ImageHandle = DecodeImage(chosen, pngOrJpg ? kind : ImageKind::Tif);
    ImageHandle& bitmap = bench.page.ImageHandle;
    if (!bitmap) {
        std::string why = TakeLastImageError();
        if (!std::filesystem::exists(chosen, ignored)) why = "the file does not exist";
        if (why.empty()) why = "the file cannot be decoded";
        throw Failure("Cannot read the image file " + Utf8FromPath(chosen) + ": " + why);
    }

    if (pngOrJpg) {
        if (ImageHandle reduced = ThresholdToOneBit(bitmap)) bitmap = std::move(reduced);
        SaveWorkingCopy(bitmap, copy);
        return copy;
    }

    const std::filesystem::path inspected = bench.folders.Temp / "temp2.tif";
    std::error_code error;
    std::filesystem::copy_file(chosen, inspected, std::filesystem::copy_options::overwrite_existing, error);
    if (error) throw Failure("Cannot copy " + Utf8FromPath(chosen) + " to " + Utf8FromPath(inspected) + ": " + error.message());
    bench.ImgAdmin2.SetImage(inspected);
    NormaliseOneBit(bitmap);
    if (IsAcceptedCompression(bench.ImgAdmin2.Compression()) && ImageKindOf(chosen) == ImageKind::Tif) return chosen;
    SaveWorkingCopy(bitmap, copy);
    return copy;
}

}  // namespace tallyfox
