/*
 * Turns image files into pixels laid out for drawing. Decode loads one picture and settles it as
 * either one bit or 32 bits per pixel; the flag it stores then decides how the palette colours and
 * the row length are computed. The accessors read straight from the FreeImage bitmap the object
 * owns, so row pointers last only as long as that bitmap. ThumbnailPictures works apart from this
 * and copies its reduced pages into plain vectors, releasing each FreeImage bitmap on the way.
 */
#include "imaging/ScreenImage.h"

#include <FreeImage.h>

#include <algorithm>
#include <cstring>

#include "imaging/ImageProbe.h"

namespace tallyfox {

namespace {

// Packs by channel name, so the byte order of RGBQUAD in memory doesn't matter: red 255, green
// 128, blue 0 gives 0xFF8000.
uint32_t Colour(const RGBQUAD& c) { return (uint32_t{c.rgbRed} << 16) | (uint32_t{c.rgbGreen} << 8) | c.rgbBlue; }

}  // namespace

ScreenImage ScreenImage::Decode(const std::filesystem::path& file, std::string& problem) {
    ScreenImage shown;
    ImageHandle bitmap = LoadAnyImage(file, false, problem);
    if (!bitmap) return shown;
    if (FreeImage_GetImageType(bitmap.get()) != FIT_BITMAP) {
        // TRUE scales the values linearly into 0 to 255; without it, 16-bit or floating-point
        // samples would be clipped.
        bitmap = ImageHandle(FreeImage_ConvertToStandardType(bitmap.get(), TRUE));
        if (!bitmap) {
            problem = "The image file " + file.filename().string() + " has a pixel type that cannot be shown.";
            return shown;
        }
    }
    shown.oneBit_ = FreeImage_GetBPP(bitmap.get()) == 1;
    if (!shown.oneBit_) bitmap = ImageHandle(FreeImage_ConvertTo32Bits(bitmap.get()));
    shown.bitmap_ = std::move(bitmap);
    return shown;
}

int ScreenImage::Width() const { return bitmap_ ? static_cast<int>(FreeImage_GetWidth(bitmap_.get())) : 0; }
int ScreenImage::Height() const { return bitmap_ ? static_cast<int>(FreeImage_GetHeight(bitmap_.get())) : 0; }

uint32_t ScreenImage::ZeroColour() const {
    const RGBQUAD* palette = bitmap_ && oneBit_ ? FreeImage_GetPalette(bitmap_.get()) : nullptr;
    return palette ? Colour(palette[0]) : 0xFFFFFF;
}

uint32_t ScreenImage::OneColour() const {
    const RGBQUAD* palette = bitmap_ && oneBit_ ? FreeImage_GetPalette(bitmap_.get()) : nullptr;
    return palette ? Colour(palette[1]) : 0x000000;
}

// A one-bit row rounds up to whole bytes: width 10 gives 2 bytes, against 40 bytes at 32 bits.
size_t ScreenImage::RowBytes() const {
    const auto width = static_cast<size_t>(Width());
    return oneBit_ ? (width + 7) / 8 : width * 4;
}

const uint8_t* ScreenImage::Row(int y) const {
    // FreeImage keeps the bottom scan line first.
    return FreeImage_GetScanLine(bitmap_.get(), Height() - 1 - y);
}

std::vector<GreyPicture> ThumbnailPictures(const std::filesystem::path& file, int width, int height) {
    std::vector<GreyPicture> pages;
    FIMULTIBITMAP* multi = FreeImage_OpenMultiBitmap(FIF_TIFF, file.string().c_str(), FALSE, TRUE, TRUE, 0);
    if (!multi) return pages;
    const int count = FreeImage_GetPageCount(multi);
    for (int i = 0; i < count; ++i) {
        GreyPicture picture;
        if (FIBITMAP* page = FreeImage_LockPage(multi, i)) {
            FIBITMAP* grey = FreeImage_ConvertToGreyscale(page);
            FreeImage_UnlockPage(multi, page, FALSE);
            if (grey) {
                const double pw = FreeImage_GetWidth(grey), ph = FreeImage_GetHeight(grey);
                // The tighter side decides: 2480 x 3508 into 100 x 100 scales by about 0.0285 and
                // gives 71 x 100. A page smaller than the box is enlarged.
                const double scale = std::min(width / pw, height / ph);
                const int tw = std::max(1, static_cast<int>(pw * scale + 0.5));
                const int th = std::max(1, static_cast<int>(ph * scale + 0.5));
                if (FIBITMAP* small = FreeImage_Rescale(grey, tw, th, FILTER_BOX)) {
                    picture.Width = tw;
                    picture.Height = th;
                    picture.Pixels.resize(static_cast<size_t>(tw) * static_cast<size_t>(th));
                    // Copied row by row because FreeImage pads scan lines to a multiple of 4
                    // bytes, while Pixels has no padding.
                    for (int y = 0; y < th; ++y)  // FreeImage keeps the bottom row first
                        std::memcpy(&picture.Pixels[static_cast<size_t>(y) * static_cast<size_t>(tw)],
                                    FreeImage_GetScanLine(small, th - 1 - y), static_cast<size_t>(tw));
                    FreeImage_Unload(small);
                }
                FreeImage_Unload(grey);
            }
        }
        // Added even when the page failed, so that index i remains page i of the file.
        pages.push_back(std::move(picture));
    }
    FreeImage_CloseMultiBitmap(multi, 0);
    return pages;
}

}  // namespace tallyfox
