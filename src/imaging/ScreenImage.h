#pragma once
// Pictures decoded for the screen, so that the window shows pages and thumbnails without calling
// FreeImage itself. A ScreenImage is a standard bitmap of one bit or of 32 bits per pixel (B G R A
// bytes); its rows are handed out top first, the leftmost pixel first (the most significant bit of
// a one-bit row). Thumbnails are small 8-bit grey copies held as plain bytes.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "imaging/ImageHandle.h"

namespace tallyfox {

class ScreenImage {
public:
    // Decodes `file` as the image view does (LoadAnyImage) and converts it for the screen; an empty
    // image with `problem` set when it cannot be decoded or has a pixel type that cannot be shown.
    static ScreenImage Decode(const std::filesystem::path& file, std::string& problem);

    explicit operator bool() const { return static_cast<bool>(bitmap_); }
    int Width() const;
    int Height() const;
    bool OneBit() const { return oneBit_; }
    // The colours of bit 0 and bit 1 of a one-bit image as 0xRRGGBB, from its palette; white and
    // black when it has none.
    uint32_t ZeroColour() const;
    uint32_t OneColour() const;
    // Bytes of pixels in a row (without padding) and row `y` counted from the top.
    size_t RowBytes() const;
    const uint8_t* Row(int y) const;

private:
    ImageHandle bitmap_;
    bool oneBit_ = false;
};

struct GreyPicture {
    int Width = 0;
    int Height = 0;
    std::vector<uint8_t> Pixels;  // Height rows of Width bytes, top row first; empty for a page not read
};

// Every page of the multi-page TIFF `file` greyscaled and reduced by box filtering to fit
// `width` x `height` with its proportions kept; nothing when the file cannot be opened.
std::vector<GreyPicture> ThumbnailPictures(const std::filesystem::path& file, int width, int height);

}  // namespace tallyfox
