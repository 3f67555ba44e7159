// Preparing a blank form: decode by extension, bring the bitmap to the one-bit rule, and write the
// working copy detection reads. A stale "temp.tif" from an earlier form is removed before anything
// else, so that a failure can never leave detection looking at the wrong page.
#include "profiles/BlankFormPreparation.h"

#include <system_error>

#include "app/Failure.h"
#include "app/Paths.h"
#include "imaging/ImageHeader.h"
#include "imaging/ImagePreparation.h"
#include "imaging/TiffInspection.h"
#include "window/Workbench.h"

namespace tallyfox {

std::filesystem::path PrepareBlankForm(Workbench& bench) {
    const std::filesystem::path chosen = PathFromUtf8(bench.CurrentImagePath);
    const std::filesystem::path copy = bench.folders.Temp / "temp.tif";
    std::error_code ignored;
    std::filesystem::remove(copy, ignored);
    bench.page.DecodedFile.clear();
    bench.page.DecodedBitmap = nullptr;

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
        SaveTiffCopy(bitmap, copy);
        return copy;
    }

    const std::filesystem::path inspected = bench.folders.Temp / "temp2.tif";
    std::error_code error;
    std::filesystem::copy_file(chosen, inspected, std::filesystem::copy_options::overwrite_existing, error);
    if (error) throw Failure("Cannot copy " + Utf8FromPath(chosen) + " to " + Utf8FromPath(inspected) + ": " + error.message());
    bench.ImgAdmin2.SetImage(inspected);
    NormaliseOneBit(bitmap);
    if (IsAcceptedCompression(bench.ImgAdmin2.Compression()) && ImageKindOf(chosen) == ImageKind::Tif) {
        // Detection reads this file as it stands: it takes this decode rather than decoding again.
        bench.page.DecodedFile = chosen;
        bench.page.DecodedBitmap = bitmap.get();
        return chosen;
    }
    SaveTiffCopy(bitmap, copy);
    return copy;
}

}  // namespace tallyfox
