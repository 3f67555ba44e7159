// Test pictures and image files: drawing on an InkPicture, and writing it as TIFF with libtiff
// (any compression and photometric, including the ones FreeImage cannot choose), as PNG, JPEG,
// GIF and BMP with FreeImage, and as PCX by hand (FreeImage reads PCX but does not write it).
#include "support/ImageFiles.h"

#include <FreeImage.h>
#include <tiffio.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <stdexcept>

#include "imaging/PageBitmap.h"

namespace tallyfox::test {
namespace {

// Lets a bitmap be released on every way out, including the exceptions thrown by Save.
struct BitmapDeleter {
    void operator()(FIBITMAP* dib) const { FreeImage_Unload(dib); }
};
using Bitmap = std::unique_ptr<FIBITMAP, BitmapDeleter>;

// FreeImage stores the bottom scan line first.
uint8_t* ScanLine(FIBITMAP* dib, const InkPicture& picture, int y) {
    return FreeImage_GetScanLine(dib, picture.height() - 1 - y);
}

Bitmap OneBitBitmap(const InkPicture& picture, bool inkIsZero) {
    Bitmap dib(FreeImage_Allocate(picture.width(), picture.height(), 1));
    if (!dib) throw std::runtime_error("cannot allocate a test bitmap");
    RGBQUAD* palette = FreeImage_GetPalette(dib.get());
    const RGBQUAD white{255, 255, 255, 0}, black{0, 0, 0, 0};
    // Palette and bits are swapped together, so both settings show the same black ink on white and
    // differ only in the stored bit values.
    palette[0] = inkIsZero ? black : white;
    palette[1] = inkIsZero ? white : black;
    for (int y = 0; y < picture.height(); ++y) {
        uint8_t* line = ScanLine(dib.get(), picture, y);
        // A new bitmap starts with zero bits, so only ones are written: for ink normally, for
        // paper when ink is zero.
        for (int x = 0; x < picture.width(); ++x)
            if (picture.At(x, y) != inkIsZero) line[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    }
    return dib;
}

Bitmap GreyBitmap(const InkPicture& picture, uint8_t ink, uint8_t paper) {
    Bitmap dib(FreeImage_Allocate(picture.width(), picture.height(), 8));
    if (!dib) throw std::runtime_error("cannot allocate a test bitmap");
    RGBQUAD* palette = FreeImage_GetPalette(dib.get());
    // With this identity palette a pixel's byte is also its grey level, so `ink` and `paper` are
    // the brightnesses a reader sees.
    for (int i = 0; i < 256; ++i) palette[i] = RGBQUAD{BYTE(i), BYTE(i), BYTE(i), 0};
    for (int y = 0; y < picture.height(); ++y) {
        uint8_t* line = ScanLine(dib.get(), picture, y);
        for (int x = 0; x < picture.width(); ++x) line[x] = picture.At(x, y) ? ink : paper;
    }
    return dib;
}

Bitmap ColourBitmap(const InkPicture& picture) {
    Bitmap dib(FreeImage_Allocate(picture.width(), picture.height(), 24));
    if (!dib) throw std::runtime_error("cannot allocate a test bitmap");
    for (int y = 0; y < picture.height(); ++y) {
        uint8_t* line = ScanLine(dib.get(), picture, y);
        for (int x = 0; x < picture.width(); ++x) {
            const bool ink = picture.At(x, y);
            // The FI_RGBA constants give each channel's byte position, which depends on the
            // platform's byte order. Ink is dark blue and paper cream, so the channels differ and
            // the image is truly coloured.
            line[3 * x + FI_RGBA_RED] = ink ? 20 : 255;
            line[3 * x + FI_RGBA_GREEN] = ink ? 20 : 250;
            line[3 * x + FI_RGBA_BLUE] = ink ? 120 : 205;
        }
    }
    return dib;
}

void Save(const Bitmap& dib, const std::filesystem::path& file, FREE_IMAGE_FORMAT format, int flags, int dpi) {
    // 0 dots per metre makes FreeImage write no resolution (a new bitmap would carry its default).
    const auto perMetre = dpi > 0 ? static_cast<unsigned>(dpi / 0.0254 + 0.5) : 0u;
    FreeImage_SetDotsPerMeterX(dib.get(), perMetre);
    FreeImage_SetDotsPerMeterY(dib.get(), perMetre);
    if (!FreeImage_Save(format, dib.get(), file.c_str(), flags))
        throw std::runtime_error("cannot write the test image " + file.string());
}

void WriteTiff(const InkPicture& picture, const std::filesystem::path& file, const WriteOptions& o) {
    TIFF* tif = TIFFOpen(file.c_str(), "w");
    if (!tif) throw std::runtime_error("cannot create the test TIFF " + file.string());
    // Any depth other than 8 is written as one-bit.
    const bool grey = o.tiffBits == 8;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(picture.width()));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(picture.height()));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, static_cast<uint16_t>(grey ? 8 : 1));
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, static_cast<uint16_t>(1));
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    // Grey levels are brightnesses, so zero has to mean black there and inkIsZero has no effect.
    // For one-bit pages the tag follows inkIsZero, as the bits below do.
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, (grey || o.inkIsZero) ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_MINISWHITE);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, o.tiffCompression);
    // This tag and the JPEG quality belong to their codecs and are known to libtiff only once the
    // compression is set, so they must come after it.
    if (o.tiffCompression == COMPRESSION_CCITTFAX3) TIFFSetField(tif, TIFFTAG_GROUP3OPTIONS, o.t4Options);
    if (o.tiffCompression == COMPRESSION_JPEG) TIFFSetField(tif, TIFFTAG_JPEGQUALITY, 95);
    // Asking with 0 gets libtiff's own choice, which depends on the width and depth set above.
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tif, 0));
    if (o.dpi > 0) {
        TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
        TIFFSetField(tif, TIFFTAG_XRESOLUTION, static_cast<float>(o.dpi));
        TIFFSetField(tif, TIFFTAG_YRESOLUTION, static_cast<float>(o.dpi));
    }
    // One-bit lines are rounded up to whole bytes: 10 columns take 2.
    std::vector<uint8_t> line(grey ? picture.width() : (picture.width() + 7) / 8);
    bool ok = true;
    for (int y = 0; y < picture.height() && ok; ++y) {
        // The one-bit branch only sets bits, so ink of the previous row would remain without this.
        std::fill(line.begin(), line.end(), 0);
        for (int x = 0; x < picture.width(); ++x) {
            if (grey) line[x] = picture.At(x, y) ? o.inkLevel : o.paperLevel;
            else if (picture.At(x, y) != o.inkIsZero) line[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
        }
        ok = TIFFWriteScanline(tif, line.data(), static_cast<uint32_t>(y), 0) >= 0;
    }
    // Closed before the error is thrown, so that a failed write does not leak the handle.
    TIFFClose(tif);
    if (!ok) throw std::runtime_error("cannot write the test TIFF " + file.string());
}

// Overwrites two bytes in place, low byte first. The string must already reach past `at` + 1.
void PutWord(std::string& out, size_t at, unsigned value) {
    out[at] = static_cast<char>(value & 0xFF);
    out[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}

// A one-bit PCX: version 5, run-length encoded, bit 1 white (or, with inkIsOne, bit 1 black and
// the palette saying so).
void WritePcx(const InkPicture& picture, const std::filesystem::path& file, int dpi, bool inkIsOne) {
    // PCX lines have an even number of bytes: 16 columns take 2 and 17 take 4.
    const int bytesPerLine = (picture.width() + 15) / 16 * 2;
    std::string out(128, '\0');
    out[0] = 0x0A;
    out[1] = 5;
    out[2] = 1;
    out[3] = 1;
    PutWord(out, 8, picture.width() - 1);
    PutWord(out, 10, picture.height() - 1);
    PutWord(out, 12, dpi);
    PutWord(out, 14, dpi);
    // White goes into the palette entry that paper uses, entry 0 at byte 16 or entry 1 at byte 19.
    // The other entry stays black from the zeroed header.
    for (int i = 0; i < 3; ++i) out[16 + (inkIsOne ? 0 : 3) + i] = static_cast<char>(255);  // palette
    out[65] = 1;
    PutWord(out, 66, bytesPerLine);
    PutWord(out, 68, 1);
    std::vector<uint8_t> line(bytesPerLine);
    for (int y = 0; y < picture.height(); ++y) {
        // Starting from all ones makes the padding bits white as well. With inkIsOne the whole
        // line is inverted afterwards, padding included, which still matches the palette.
        std::fill(line.begin(), line.end(), 0xFF);
        for (int x = 0; x < picture.width(); ++x)
            if (picture.At(x, y)) line[x / 8] &= static_cast<uint8_t>(~(0x80 >> (x % 8)));
        if (inkIsOne)
            for (uint8_t& byte : line) byte = static_cast<uint8_t>(~byte);
        // Runs end with the line, so each scan line decodes on its own.
        for (int i = 0; i < bytesPerLine;) {
            int run = 1;
            while (i + run < bytesPerLine && run < 63 && line[i + run] == line[i]) ++run;
            // The count has six bits, hence the limit of 63: 100 bytes of 0xFF become FF FF E5 FF,
            // runs of 63 and 37. A lone byte from 0xC0 up also needs a count, or it would be read
            // as one.
            if (run > 1 || line[i] >= 0xC0) out += static_cast<char>(0xC0 | run);
            out += static_cast<char>(line[i]);
            i += run;
        }
    }
    std::ofstream stream(file, std::ios::binary);
    stream << out;
    if (!stream) throw std::runtime_error("cannot write the test PCX " + file.string());
}

}  // namespace

long long InkPicture::InkCount() const { return std::count(cells_.begin(), cells_.end(), 1); }

// The corners may come in either order and both are included: Fill(5, 5, 3, 3) sets nine cells.
InkPicture& InkPicture::Fill(int x0, int y0, int x1, int y1) {
    for (int y = std::min(y0, y1); y <= std::max(y0, y1); ++y)
        for (int x = std::min(x0, x1); x <= std::max(x0, x1); ++x) Set(x, y);
    return *this;
}

InkPicture& InkPicture::Rect(int x0, int y0, int x1, int y1) {
    return Line(x0, y0, x1, y0).Line(x1, y0, x1, y1).Line(x1, y1, x0, y1).Line(x0, y1, x0, y0);
}

// Bresenham's line in integers, with both ends included. From (0,0) to (3,1) it sets (0,0), (1,0),
// (2,1) and (3,1). Equal ends give a single cell.
InkPicture& InkPicture::Line(int x0, int y0, int x1, int y1) {
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    for (int err = dx + dy;;) {
        Set(x0, y0);
        if (x0 == x1 && y0 == y1) break;
        // Taken once per step, so that the x move cannot influence the test for the y move. Both
        // may happen together, which gives a diagonal step.
        const int e2 = 2 * err;
        if (e2 >= dy) err += dy, x0 += sx;
        if (e2 <= dx) err += dx, y0 += sy;
    }
    return *this;
}

std::string InkPicture::ToArt() const {
    std::string art;
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) art += At(x, y) ? 'X' : '.';
        art += '\n';
    }
    return art;
}

// Reads what ToArt writes: a newline at the very end adds no row. The first row sets the width, so
// art that begins with a newline has width 0 and is rejected at its first non-empty row. Any
// character but X is paper.
InkPicture PictureFromArt(std::string_view art) {
    std::vector<std::string_view> rows;
    while (!art.empty()) {
        const size_t end = art.find('\n');
        rows.push_back(art.substr(0, end));
        art = end == std::string_view::npos ? std::string_view() : art.substr(end + 1);
    }
    InkPicture picture(rows.empty() ? 0 : static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
    for (int y = 0; y < picture.height(); ++y) {
        if (static_cast<int>(rows[y].size()) != picture.width()) throw std::invalid_argument("art rows differ in length");
        for (int x = 0; x < picture.width(); ++x) picture.Set(x, y, rows[y][x] == 'X');
    }
    return picture;
}

InkPicture PictureOfPage(const PageBitmap& page, bool useWork) {
    InkPicture picture(page.PageWidth, page.PageHeight);
    // Page rows count from the bottom and picture rows from the top, so row 0 of a page 100 high
    // becomes picture row 99.
    for (int y = 0; y < page.PageHeight; ++y)
        for (int x = 0; x < page.PageWidth; ++x)
            picture.Set(x, page.PageHeight - 1 - y, useWork ? page.Work(x, y) : page.Ink(x, y));
    return picture;
}

long long CountDifferences(const InkPicture& a, const InkPicture& b) {
    // Pictures of different size are not compared cell by cell but score the larger area: 10 x 10
    // against 10 x 12 gives 120. The 1LL factor makes the product 64-bit, so large pages do not
    // overflow.
    if (a.width() != b.width() || a.height() != b.height())
        return std::max(1LL * a.width() * a.height(), 1LL * b.width() * b.height());
    long long differences = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) differences += a.At(x, y) != b.At(x, y);
    return differences;
}

// Which options count depends on the format: inkIsZero matters for one-bit TIFF, Png1 and BMP, the
// ink and paper levels for 8-bit TIFF, Png8, JPEG and GIF. PngColour has fixed colours and PCX has
// its own switch.
void WriteImage(const InkPicture& picture, const std::filesystem::path& file, ImageFormat format,
                const WriteOptions& o) {
    switch (format) {
        case ImageFormat::Tif: return WriteTiff(picture, file, o);
        case ImageFormat::Png1: return Save(OneBitBitmap(picture, o.inkIsZero), file, FIF_PNG, 0, o.dpi);
        case ImageFormat::Png8: return Save(GreyBitmap(picture, o.inkLevel, o.paperLevel), file, FIF_PNG, 0, o.dpi);
        case ImageFormat::PngColour: return Save(ColourBitmap(picture), file, FIF_PNG, 0, o.dpi);
        case ImageFormat::Jpg:
            // JPEG is lossy, so pixels near edges can differ from the two levels even at this high
            // quality.
            return Save(GreyBitmap(picture, o.inkLevel, o.paperLevel), file, FIF_JPEG, JPEG_QUALITYSUPERB, o.dpi);
        case ImageFormat::Gif: return Save(GreyBitmap(picture, o.inkLevel, o.paperLevel), file, FIF_GIF, 0, o.dpi);
        case ImageFormat::Pcx: return WritePcx(picture, file, o.dpi, o.pcxInkIsOne);
        case ImageFormat::Bmp: return Save(OneBitBitmap(picture, o.inkIsZero), file, FIF_BMP, 0, o.dpi);
    }
}

}  // namespace tallyfox::test
