// One-bit drawing: a pixel at row y from the top lives in scan line height - 1 - y; bit 7 of a byte
// is its leftmost pixel.
#include "imaging/OneBitCanvas.h"

#include <FreeImage.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace tallyfox {

ImageHandle BlankOneBitPage(int width, int height, int dotsPerInch) {
    ImageHandle page(FreeImage_Allocate(width, height, 1));
    if (!page) return page;
    FIBITMAP* dib = page.get();
    RGBQUAD* palette = FreeImage_GetPalette(dib);
    palette[0] = RGBQUAD{255, 255, 255, 0};
    palette[1] = RGBQUAD{0, 0, 0, 0};
    // Pitch times height clears each line's padding bytes along with its pixels; widening both
    // factors first keeps the product out of int arithmetic.
    std::memset(FreeImage_GetBits(dib), 0, static_cast<std::size_t>(FreeImage_GetPitch(dib)) * static_cast<std::size_t>(height));
    // The bitmap stores its resolution per metre, and an inch is 0.0254 m: 300 dpi gives 11811.02,
    // kept as 11811.
    const auto dotsPerMeter = static_cast<unsigned>(std::lround(dotsPerInch / 0.0254));
    FreeImage_SetDotsPerMeterX(dib, dotsPerMeter);
    FreeImage_SetDotsPerMeterY(dib, dotsPerMeter);
    return page;
}

void FillOneBitRect(ImageHandle& page, int x0, int y0, int x1, int y1) {
    FIBITMAP* dib = page.get();
    if (!dib) return;
    const int width = static_cast<int>(FreeImage_GetWidth(dib));
    const int height = static_cast<int>(FreeImage_GetHeight(dib));
    // Clamping both ends keeps writes inside the bitmap; a rectangle wholly off the page, or with
    // y1 < y0, runs no iteration, as corners are not reordered.
    for (int y = std::max(y0, 0); y <= std::min(y1, height - 1); ++y) {
        BYTE* line = FreeImage_GetScanLine(dib, height - 1 - y);
        // Column 10 is byte 1, mask 0x80 >> 2 = 0x20; OR leaves neighbouring and already dark
        // pixels as they were.
        for (int x = std::max(x0, 0); x <= std::min(x1, width - 1); ++x) line[x >> 3] |= static_cast<BYTE>(0x80 >> (x & 7));
    }
}

}  // namespace tallyfox
