#pragma once
// The size check before decoding: the width, height and depth of a page are read from its file's
// header alone (libtiff's tags for TIFF, FreeImage's header-only load for PNG, JPEG, PCX and BMP,
// the GIF header by hand), so that a small file declaring a giant page is refused before the
// decoder allocates gigabytes for it. A page is refused when a side, or the one-bit scan line with
// its padding, exceeds the 16-bit range of page coordinates, or when its decoded bitmap would take
// more than kLargestDecodedBytes.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "imaging/ImagePreparation.h"

namespace tallyfox {

inline constexpr int64_t kLargestPageSide = 32767;
inline constexpr int64_t kLargestDecodedBytes = int64_t{1} << 30;

struct ImageHeader {
    int64_t Width = 0;
    int64_t Height = 0;
    int BitsPerPixel = 0;
};

// The first page's size and depth as the header of `file` declares them, read as `kind` (Unknown
// reads as TIFF); nothing when the header cannot be read (the decoder then reports the file).
std::optional<ImageHeader> ReadImageHeader(const std::filesystem::path& file, ImageKind kind);

// The refusal of a page of that size: "The page is W x H pixels, outside the 16-bit range ...".
std::string PageSizeRefusal(int64_t width, int64_t height);

// Throws Failure with the refusal when the header of `file` declares a page too large to read.
// Reads only the header; does nothing when there is none to read.
void RequireReadablePageSize(const std::filesystem::path& file, ImageKind kind);

}  // namespace tallyfox
