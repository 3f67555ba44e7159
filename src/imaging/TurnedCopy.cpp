// Turning with FreeImage_Rotate, which turns one-bit bitmaps by multiples of 90 degrees exactly.
#include "imaging/TurnedCopy.h"

#include <FreeImage.h>

#include "app/Failure.h"
#include "app/Paths.h"
#include "imaging/ImagePreparation.h"

namespace tallyfox {

// Both overloads end in this one: the file overload decodes its image, reduces it to one bit and
// passes the bitmap on. The rotation yields a new bitmap, so the caller's own stays unturned, and
// only the turned one is saved.
void WriteTurnedCopy(const ImageHandle& bitmap, const std::filesystem::path& copy) {
    if (!bitmap) throw Failure("No image to turn");
    ImageHandle turned(FreeImage_Rotate(bitmap.get(), 180));
    if (!turned) throw Failure("The image cannot be turned");
    // Half a turn leaves each axis in place, so X and Y resolution carry over unswapped.
    FreeImage_SetDotsPerMeterX(turned.get(), FreeImage_GetDotsPerMeterX(bitmap.get()));
    FreeImage_SetDotsPerMeterY(turned.get(), FreeImage_GetDotsPerMeterY(bitmap.get()));
    NormaliseOneBit(turned);
    SaveGroup4Tiff(turned, copy);
}

void WriteTurnedCopy(const std::filesystem::path& image, const std::filesystem::path& copy) {
    ImageHandle bitmap = DecodeImage(image, ImageKindOf(image));
    const std::string why = TakeLastImageError();
    if (!bitmap) throw Failure("Cannot read the image file " + Utf8FromPath(image) + (why.empty() ? "" : ": " + why));
    // A one-bit image skips this; 8-bit grey, for example, must be thresholded first because the
    // bitmap overload expects one bit per pixel.
    if (FreeImage_GetBPP(bitmap.get()) > 1) {
        ImageHandle reduced = ThresholdToOneBit(bitmap);
        if (!reduced) throw Failure("Cannot read the image file " + Utf8FromPath(image) + " as two colours");
        bitmap = std::move(reduced);
    }
    NormaliseOneBit(bitmap);
    WriteTurnedCopy(bitmap, copy);
}

}  // namespace tallyfox
