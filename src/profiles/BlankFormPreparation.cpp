// Preparing a blank form: decode by extension, bring the bitmap to the one-bit rule, and write the
// working copy detection reads (and, for a window, the inspection copy). A stale "temp.tif" from an
// earlier form is removed before anything else, so that a failure can never leave detection
// looking at the wrong page.
#include "profiles/BlankFormPreparation.h"

#include <system_error>

#include "app/Failure.h"
#include "app/Paths.h"
#include "imaging/ImageHeader.h"
#include "imaging/ImagePreparation.h"
#include "imaging/TiffInspection.h"

namespace tallyfox {

PreparedBlank PrepareBlank(const std::filesystem::path& chosen, const std::filesystem::path& tempFolder,
                           TiffInspector& inspector, bool windowShown) {
    const std::filesystem::path copy = tempFolder / "temp.tif";
    std::error_code ignored;
    std::filesystem::remove(copy, ignored);

    const ImageKind kind = ImageKindOf(chosen);
    const bool pngOrJpg = kind == ImageKind::Png || kind == ImageKind::Jpg;
    RequireReadablePageSize(chosen, pngOrJpg ? kind : ImageKind::Tif);
    PreparedBlank prepared;
    prepared.Bitmap = DecodeImage(chosen, pngOrJpg ? kind : ImageKind::Tif);
    ImageHandle& bitmap = prepared.Bitmap;
    if (!bitmap) {
        std::string why = TakeLastImageError();
        if (!std::filesystem::exists(chosen, ignored)) why = "the file does not exist";
        if (why.empty()) why = "the file cannot be decoded";
        throw Failure("Cannot read the image file " + Utf8FromPath(chosen) + ": " + why);
    }

    if (pngOrJpg) {
        if (ImageHandle reduced = ThresholdToOneBit(bitmap)) bitmap = std::move(reduced);
        SaveTiffCopy(bitmap, copy);
        prepared.File = copy;
        return prepared;
    }

    if (windowShown) {
        const std::filesystem::path inspected = tempFolder / "temp2.tif";
        std::error_code error;
        std::filesystem::copy_file(chosen, inspected, std::filesystem::copy_options::overwrite_existing, error);
        if (error)
            throw Failure("Cannot copy " + Utf8FromPath(chosen) + " to " + Utf8FromPath(inspected) + ": " + error.message());
        inspector.SetImage(inspected);
    } else {
        inspector.SetImage(chosen);
    }
    NormaliseOneBit(bitmap);
    if (IsAcceptedCompression(inspector.Compression()) && kind == ImageKind::Tif) {
        prepared.File = chosen;
        prepared.ReadsChosen = true;
        return prepared;
    }
    SaveTiffCopy(bitmap, copy);
    prepared.File = copy;
    return prepared;
}

}  // namespace tallyfox
