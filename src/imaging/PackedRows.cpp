// Packing scan lines: eight bytes in a row make one little-endian word, and the bits of each byte
// are reversed (the leftmost cell becomes the lowest bit) by swapping halves, pairs and single
// bits; the bytes of a row's last word go one by one through a table, so that nothing past the
// scan line is read.
#include "imaging/PackedRows.h"

#include <FreeImage.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "app/Failure.h"

namespace tallyfox {
namespace {

constexpr std::array<uint8_t, 256> ReversedBytes() {
    std::array<uint8_t, 256> table{};
    for (int byte = 0; byte < 256; ++byte) {
        int reversed = 0;
        for (int k = 0; k < 8; ++k) reversed |= ((byte >> (7 - k)) & 1) << k;
        table[byte] = static_cast<uint8_t>(reversed);
    }
    return table;
}
constexpr auto kReversed = ReversedBytes();

uint64_t ReverseBitsOfEachByte(uint64_t w) {
    w = ((w >> 1) & 0x5555555555555555ULL) | ((w & 0x5555555555555555ULL) << 1);
    w = ((w >> 2) & 0x3333333333333333ULL) | ((w & 0x3333333333333333ULL) << 2);
    return ((w >> 4) & 0x0F0F0F0F0F0F0F0FULL) | ((w & 0x0F0F0F0F0F0F0F0FULL) << 4);
}

uint64_t LittleEndianWord(const uint8_t* p) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap64(w);
    return w;
}

}  // namespace

OneBitCheck CheckOneBit(const ImageHandle& bitmap) {
    if (!bitmap || FreeImage_GetImageType(bitmap.get()) != FIT_BITMAP) return OneBitCheck::NotABitmap;
    return FreeImage_GetBPP(bitmap.get()) > 1 ? OneBitCheck::MoreThanOneBit : OneBitCheck::OneBit;
}

PackedInk PackRowsFromBits(PageBitmap& page, const uint8_t* bits, int32_t width, int32_t height, int32_t pitch) {
    TakePageSizes(page, width, height, pitch);
    PackedInk out;
    out.Width = width > 0 ? width : 0;
    out.Height = height > 0 ? height : 0;
    out.Words = (out.Width + 63) / 64;
    out.Bits.resize(static_cast<size_t>(out.Words) * out.Height);
    const int bytes = (out.Width + 7) / 8;  // the bytes that hold cells of the page
    const uint64_t lastMask = (out.Width & 63) ? ~uint64_t{0} >> (64 - (out.Width & 63)) : ~uint64_t{0};
    for (int32_t y = 0; y < out.Height; ++y) {
        const uint8_t* line = bits + static_cast<size_t>(y) * pitch;
        uint64_t* row = out.Bits.data() + static_cast<size_t>(y) * out.Words;
        // The words whose eight bytes all lie within the page's bytes.
        const int whole = bytes / 8;
        for (int j = 0; j < whole; ++j) row[j] = ReverseBitsOfEachByte(LittleEndianWord(line + 8 * j));
        for (int j = whole; j < out.Words; ++j) {
            uint64_t w = 0;
            const int first = 8 * j;
            const int count = std::min(8, bytes - first);
            for (int b = 0; b < count; ++b) w |= static_cast<uint64_t>(kReversed[line[first + b]]) << (8 * b);
            row[j] = w;
        }
        if (out.Words > 0) row[out.Words - 1] &= lastMask;
    }
    return out;
}

PackedInk PackPageRows(PageBitmap& page) {
    FIBITMAP* dib = page.ImageHandle.get();
    if (!dib) throw Failure("No page image is loaded.");
    if (FreeImage_GetBPP(dib) != 1) throw Failure("The page image is not one bit per pixel.");
    return PackRowsFromBits(page, FreeImage_GetBits(dib), static_cast<int32_t>(FreeImage_GetWidth(dib)),
                            static_cast<int32_t>(FreeImage_GetHeight(dib)), static_cast<int32_t>(FreeImage_GetPitch(dib)));
}

}  // namespace tallyfox
