// Header-only reads of the page size. TIFF: libtiff opens the first directory and gives its tags
// (no strip is read). PNG, JPEG, PCX, BMP: FreeImage's load with FIF_LOAD_NOPIXELS, which reads
// the header and allocates no pixels. GIF, which FreeImage cannot load without pixels: the logical
// screen and the first image descriptor, whose size FreeImage allocates for the first frame.
#include "imaging/ImageHeader.h"

#include <FreeImage.h>
#include <tiffio.h>

#include <algorithm>
#include <array>
#include <fstream>

#include "app/Failure.h"
#include "imaging/ImageHandle.h"
#include "imaging/TiffInspection.h"

namespace tallyfox {

namespace {

// Both size tags must be present, or the result is empty. Depth has a fallback, so its absence
// does not fail the read. The handle closes before the result is built, and no strip is touched.
std::optional<ImageHeader> TiffHeader(const std::filesystem::path& file) {
    TiffFile tiff = OpenTiff(file, "r");
    // The error text is dropped here because a file that cannot be opened is reported later by the
    // decoder. Left in place, it could be mistaken for the error of a later operation.
    TakeLastTiffError();
    if (!tiff) return std::nullopt;
    uint32_t width = 0, height = 0;
    uint16_t bits = 1, samples = 1;
    const bool sized =
        TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width) == 1 && TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &height) == 1;
    // A TIFF may omit these two tags. The defaulted getter then supplies the standard's values, 1
    // bit and 1 sample, which is why neither call counts towards `sized`.
    TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_SAMPLESPERPIXEL, &samples);
    tiff.reset();
    TakeLastTiffError();
    if (!sized) return std::nullopt;
    // Depth is bits times samples, so 8 bits in 3 samples gives 24. The floor of 1 keeps a
    // declared depth of 0 from making the decoded size come out as 0 bytes in
    // RequireReadablePageSize.
    return ImageHeader{width, height, std::max(1, int{bits} * int{samples})};
}

// GIF stores its numbers low byte first: the bytes 0x20 0x03 give 0x0320, or 800. The caller must
// have two bytes at `at`.
uint32_t Little16(const unsigned char* at) { return uint32_t{at[0]} | uint32_t{at[1]} << 8; }

// Walks the file up to the first image descriptor. Once the 13-byte head has been read, a damaged
// or short remainder still yields a header, with the logical screen's size.
std::optional<ImageHeader> GifHeader(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::array<unsigned char, 13> head{};
    if (!in.read(reinterpret_cast<char*>(head.data()), head.size())) return std::nullopt;
    if (head[0] != 'G' || head[1] != 'I' || head[2] != 'F') return std::nullopt;
    ImageHeader header{Little16(&head[6]), Little16(&head[8]), 8};
    // The top bit says that a global colour table follows, and the low three bits give its size as
    // 3 << (n + 1) bytes: 6 for n = 0, 768 for n = 7. It has to be skipped to reach the first
    // block.
    if (head[10] & 0x80) in.seekg(3 << ((head[10] & 7) + 1), std::ios::cur);
    // Extensions come before the first image descriptor; each is a run of sized sub-blocks.
    for (int block = 0; block < 100000 && in; ++block) {
        const int introducer = in.get();
        if (introducer == 0x2C) {
            std::array<unsigned char, 8> descriptor{};
            if (in.read(reinterpret_cast<char*>(descriptor.data()), descriptor.size())) {
                // The larger of screen and frame counts on each side, since a frame may exceed its
                // screen: a 100-pixel screen with a 5000-pixel frame gives 5000.
                header.Width = std::max<int64_t>(header.Width, Little16(&descriptor[4]));
                header.Height = std::max<int64_t>(header.Height, Little16(&descriptor[6]));
            }
            break;
        }
        // Only extensions (0x21) are stepped over, and this condition also consumes their label
        // byte. The trailer, an unknown byte or the end of the file ends the walk.
        if (introducer != 0x21 || in.get() == EOF) break;
        // Each sub-block is a length byte and that many data bytes. A length of 0 closes the
        // extension, and EOF, being negative, ends the loop too.
        for (int size = in.get(); size > 0 && in; size = in.get()) in.seekg(size, std::ios::cur);
    }
    return header;
}

std::optional<ImageHeader> FreeImageHeader(const std::filesystem::path& file, FREE_IMAGE_FORMAT format) {
    InstallFreeImageHandlers();
    InstallTiffHandlers();
#ifdef _WIN32
    ImageHandle bitmap(FreeImage_LoadU(format, file.wstring().c_str(), FIF_LOAD_NOPIXELS));
#else
    ImageHandle bitmap(FreeImage_Load(format, file.c_str(), FIF_LOAD_NOPIXELS));
#endif
    // FreeImage's message is dropped, as a failed header read is not reported here; the decoder
    // describes the file when it fails in turn.
    TakeLastImageError();
    if (!bitmap) return std::nullopt;
    return ImageHeader{FreeImage_GetWidth(bitmap.get()), FreeImage_GetHeight(bitmap.get()),
                       static_cast<int>(std::max(1u, FreeImage_GetBPP(bitmap.get())))};
}

}  // namespace

// Tif and Unknown leave the switch for the TIFF reader, matching the format DecodeImage picks for
// them, so that the check and the decode read the file the same way.
std::optional<ImageHeader> ReadImageHeader(const std::filesystem::path& file, ImageKind kind) {
    switch (kind) {
        case ImageKind::Png: return FreeImageHeader(file, FIF_PNG);
        case ImageKind::Jpg: return FreeImageHeader(file, FIF_JPEG);
        case ImageKind::Pcx: return FreeImageHeader(file, FIF_PCX);
        case ImageKind::Bmp: return FreeImageHeader(file, FIF_BMP);
        case ImageKind::Gif: return GifHeader(file);
        case ImageKind::Tif:
        case ImageKind::Unknown: break;
    }
    return TiffHeader(file);
}

std::string PageSizeRefusal(int64_t width, int64_t height) {
    return "The page is " + std::to_string(width) + " x " + std::to_string(height) +
           " pixels, outside the 16-bit range of page coordinates (at most " + std::to_string(kLargestPageSide) +
           " pixels each way, including the scan-line padding).";
}

// The side check comes first, which also bounds the factors of the byte count, so its 64-bit
// products cannot overflow.
void RequireReadablePageSize(const std::filesystem::path& file, ImageKind kind) {
    const std::optional<ImageHeader> header = ReadImageHeader(file, kind);
    if (!header) return;
    // The one-bit page's scan line is padded to whole 32-bit words, as FreeImage stores it.
    const int64_t paddedWidth = (header->Width + 31) / 32 * 32;
    // Padding makes the width limit stricter than the height limit: 32736 is a whole number of
    // words and passes, while 32737 pads to 32768 and is refused.
    if (header->Width > kLargestPageSide || header->Height > kLargestPageSide || paddedWidth > kLargestPageSide)
        throw Failure(PageSizeRefusal(header->Width, header->Height));
    // Bytes per scan line, rounded up to 4. A 20000 x 20000 page of 24 bits has a pitch of 60000
    // and needs 1,200,000,000 bytes, over the limit of 1,073,741,824; at one bit it needs
    // 50,000,000 and passes.
    const int64_t pitch = (header->Width * header->BitsPerPixel + 31) / 32 * 4;
    const int64_t bytes = pitch * header->Height;
    if (bytes > kLargestDecodedBytes)
        throw Failure("The page is " + std::to_string(header->Width) + " x " + std::to_string(header->Height) +
                      " pixels of " + std::to_string(header->BitsPerPixel) + " bits, which would take " +
                      std::to_string(bytes >> 20) + " MB to decode (at most " +
                      std::to_string(kLargestDecodedBytes >> 20) + " MB).");
}

}  // namespace tallyfox
