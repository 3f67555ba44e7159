// Decoding and preparing page images with FreeImage. A decoded one-bit bitmap can say either thing
// about its bit 1: fax TIFFs and most 1-bit PNGs store ink as 1 (palette white, black), min-is-black
// TIFFs, PCX files and FreeImage_Threshold's results store paper as 1 (palette black, white), and
// FreeImage_Invert flips the bits but leaves the palette. Normalising looks at the palette, inverts
// exactly when bit 1 is the lighter entry, and then writes the palette (white, black), so that bit 1
// is ink in memory and in every copy saved from it. FreeImage's messages are caught by a handler
// and kept per thread for the failure description instead of reaching standard output.
#include "imaging/ImagePreparation.h"

#include <FreeImage.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <mutex>
#include <string_view>
#include <utility>

#include "app/Failure.h"
#include "app/FileReplace.h"
#include "app/Paths.h"
#include "imaging/TiffInspection.h"

namespace tallyfox {
namespace {

thread_local std::string lastImageError;

// An output stream in memory for FreeImage. libtiff seeks past the end to align what follows the
// image data; the bytes it skips are zero here (FreeImage's own memory stream leaves them as the
// allocator found them), so the same page always gives the same file.
struct MemoryOutput {
    std::string bytes;
    long position = 0;
    FreeImageIO io{&Read, &Write, &Seek, &Tell};

    static unsigned DLL_CALLCONV Read(void* buffer, unsigned size, unsigned count, fi_handle handle) {
        auto* out = static_cast<MemoryOutput*>(handle);
        if (size == 0) return 0;
        const std::size_t available = out->bytes.size() - std::min(out->bytes.size(), static_cast<std::size_t>(out->position));
        const std::size_t items = std::min<std::size_t>(count, available / size);
        std::copy_n(out->bytes.data() + out->position, items * size, static_cast<char*>(buffer));
        out->position += static_cast<long>(items * size);
        return static_cast<unsigned>(items);
    }

    static unsigned DLL_CALLCONV Write(void* buffer, unsigned size, unsigned count, fi_handle handle) {
        auto* out = static_cast<MemoryOutput*>(handle);
        const std::size_t length = static_cast<std::size_t>(size) * count;
        const std::size_t end = static_cast<std::size_t>(out->position) + length;
        if (end > out->bytes.size()) out->bytes.resize(end, '\0');
        std::copy_n(static_cast<const char*>(buffer), length, out->bytes.begin() + out->position);
        out->position = static_cast<long>(end);
        return count;
    }
    static int DLL_CALLCONV Seek(fi_handle handle, long offset, int origin) {
        auto* out = static_cast<MemoryOutput*>(handle);
        const long base = origin == SEEK_SET ? 0 : origin == SEEK_CUR ? out->position : static_cast<long>(out->bytes.size());
        if (base + offset < 0) return -1;
        out->position = base + offset;
        return 0;
    }
    static long DLL_CALLCONV Tell(fi_handle handle) { return static_cast<MemoryOutput*>(handle)->position; }
};

void KeepMessage(FREE_IMAGE_FORMAT format, const char* message) {
    const char* name = format == FIF_UNKNOWN ? nullptr : FreeImage_GetFormatFromFIF(format);
    std::string text = message ? message : "";
    if (name && *name) text = std::string(name) + ": " + text;
    lastImageError = lastImageError.empty() ? text : lastImageError + "; " + text;
}

FREE_IMAGE_FORMAT FormatOf(ImageKind kind) {
    switch (kind) {
        case ImageKind::Png: return FIF_PNG;
        case ImageKind::Jpg: return FIF_JPEG;
        case ImageKind::Gif: return FIF_GIF;
        case ImageKind::Pcx: return FIF_PCX;
        case ImageKind::Bmp: return FIF_BMP;
        case ImageKind::Tif:
        case ImageKind::Unknown: break;
    }
    return FIF_TIFF;
}

// Perceived lightness of a palette entry, enough to tell the lighter of two entries.
int Lightness(const RGBQUAD& c) { return 299 * c.rgbRed + 587 * c.rgbGreen + 114 * c.rgbBlue; }

}  // namespace

ImageKind ImageKindOf(const std::filesystem::path& file) {
    const std::string ext = UpperCaseExtension(file);
    if (ext == ".TIF") return ImageKind::Tif;
    if (ext == ".PNG") return ImageKind::Png;
    if (ext == ".JPG") return ImageKind::Jpg;
    if (ext == ".GIF") return ImageKind::Gif;
    if (ext == ".PCX") return ImageKind::Pcx;
    if (ext == ".BMP") return ImageKind::Bmp;
    return ImageKind::Unknown;
}

// FreeImage gives every one-bit PCX the palette (black, white), whatever the file's header says.
// A file whose header palette is (white, black) stores ink as bit 1 and would be read as its
// negative; its own palette is put back. A header palette of two equal entries (as in files that
// leave it empty) says nothing, and FreeImage's reading stands.
namespace {

void ApplyPcxPalette(ImageHandle& bitmap, const std::filesystem::path& file) {
    FIBITMAP* dib = bitmap.get();
    if (!dib || FreeImage_GetBPP(dib) != 1 || !FreeImage_GetPalette(dib)) return;
    std::ifstream in(file, std::ios::binary);
    unsigned char header[22] = {};
    if (!in.read(reinterpret_cast<char*>(header), sizeof header) || header[0] != 0x0A) return;
    const int first = header[16] + header[17] + header[18], second = header[19] + header[20] + header[21];
    if (first <= second) return;
    RGBQUAD* palette = FreeImage_GetPalette(dib);
    for (int entry = 0; entry < 2; ++entry) {
        palette[entry].rgbRed = header[16 + 3 * entry];
        palette[entry].rgbGreen = header[17 + 3 * entry];
        palette[entry].rgbBlue = header[18 + 3 * entry];
    }
}

}  // namespace

ImageHandle DecodeImage(const std::filesystem::path& file, ImageKind kind) {
    InstallFreeImageHandlers();
    InstallTiffHandlers();
    TakeLastImageError();
    TakeLastTiffError();
#ifdef _WIN32
    ImageHandle bitmap(FreeImage_LoadU(FormatOf(kind), file.wstring().c_str(), 0));
#else
    ImageHandle bitmap(FreeImage_Load(FormatOf(kind), file.c_str(), 0));
#endif
    // The TIFF decoder reports through libtiff's handler. FreeImage hands back a bitmap even when
    // libtiff could not read a strip of a truncated file, so any libtiff error makes the decode a
    // failure, with that error as its description.
    const std::string tiffError = TakeLastTiffError();
    if (!tiffError.empty()) {
        bitmap.reset();
        lastImageError = lastImageError.empty() ? tiffError : lastImageError + "; " + tiffError;
    }
    if (kind == ImageKind::Pcx) ApplyPcxPalette(bitmap, file);
    return bitmap;
}

std::string TakeLastImageError() { return std::exchange(lastImageError, std::string()); }

void InstallFreeImageHandlers() {
    static std::once_flag once;
    std::call_once(once, [] { FreeImage_SetOutputMessage(&KeepMessage); });
}

bool IsOneBitBitmap(const ImageHandle& bitmap) {
    return bitmap && FreeImage_GetImageType(bitmap.get()) == FIT_BITMAP && FreeImage_GetBPP(bitmap.get()) == 1;
}

void NormaliseOneBit(ImageHandle& bitmap) {
    FIBITMAP* dib = bitmap.get();
    if (!dib || FreeImage_GetImageType(dib) != FIT_BITMAP || FreeImage_GetBPP(dib) != 1) return;
    RGBQUAD* palette = FreeImage_GetPalette(dib);
    if (!palette) return;
    // FreeImage_Invert would invert the palette instead of the bits for a coloured two-entry
    // palette, so the bits are flipped here directly.
    if (Lightness(palette[1]) > Lightness(palette[0])) {
        const unsigned bytes = FreeImage_GetLine(dib);
        for (unsigned y = 0, height = FreeImage_GetHeight(dib); y < height; ++y) {
            BYTE* line = FreeImage_GetScanLine(dib, static_cast<int>(y));
            for (unsigned i = 0; i < bytes; ++i) line[i] = static_cast<BYTE>(~line[i]);
        }
    }
    palette[0] = RGBQUAD{255, 255, 255, 0};
    palette[1] = RGBQUAD{0, 0, 0, 0};
}

ImageHandle ThresholdToOneBit(const ImageHandle& bitmap, int level) {
    if (!bitmap) return {};
    ImageHandle result(FreeImage_Threshold(bitmap.get(), static_cast<BYTE>(std::clamp(level, 0, 255))));
    NormaliseOneBit(result);
    return result;
}

void SaveGroup4Tiff(const ImageHandle& bitmap, const std::filesystem::path& file) {
    InstallFreeImageHandlers();
    TakeLastImageError();
    TakeLastTiffError();
    if (!bitmap || FreeImage_GetBPP(bitmap.get()) != 1)
        throw Failure("Only a one-bit page can be saved as " + Utf8FromPath(file) + ".");
    // Encoded in memory first, so that a page FreeImage cannot encode (a Failure) is told apart
    // from a folder or disk that cannot take the copy (a StorageFailure from the write).
    MemoryOutput output;
    if (!FreeImage_SaveToHandle(FIF_TIFF, bitmap.get(), &output.io, &output, TIFF_CCITTFAX4)) {
        std::string why = TakeLastImageError();
        const std::string tiffError = TakeLastTiffError();
        if (!tiffError.empty()) why = why.empty() ? tiffError : why + "; " + tiffError;
        throw Failure("Cannot save " + Utf8FromPath(file) + (why.empty() ? "" : ": " + why));
    }
    WriteFileReplacing(std::string_view(output.bytes.data(), output.bytes.size()), file, "the working copy",
                       FileSync::Scratch);
}

void SaveTiffCopy(const ImageHandle& bitmap, const std::filesystem::path& file) {
    if (IsOneBitBitmap(bitmap)) {
        SaveGroup4Tiff(bitmap, file);
        return;
    }
    InstallFreeImageHandlers();
    TakeLastImageError();
#ifdef _WIN32
    const BOOL saved = FreeImage_SaveU(FIF_TIFF, bitmap.get(), file.wstring().c_str(), 0);
#else
    const BOOL saved = FreeImage_Save(FIF_TIFF, bitmap.get(), file.c_str(), 0);
#endif
    if (!saved) {
        const std::string why = TakeLastImageError();
        throw Failure("Cannot save " + Utf8FromPath(file) + (why.empty() ? "" : ": " + why));
    }
}

}  // namespace tallyfox
