#pragma once
// Test pictures and image files made in code. An InkPicture is a one-bit page in the orientation
// people draw it: row 0 at the top, 'X' (true) for ink and '.' for paper. It is made from ASCII art
// or from a size plus drawing calls, written as any of the six kinds of image file the program
// reads, and compared with what the reader put into the page bitmap (PictureOfPage).
//
//   auto pic = PictureFromArt("X..X\n"
//                             ".XX.\n");
//   InkPicture page(2480, 3508);
//   page.Rect(100, 100, 140, 140).Fill(300, 100, 340, 140).Line(0, 500, 2479, 500);
//   WriteImage(page, dir / "form.tif", ImageFormat::Tif);             // Group 4, min-is-white
//   WriteImage(page, dir / "neg.tif", ImageFormat::Tif, {.inkIsZero = true});  // min-is-black
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tallyfox {
struct PageBitmap;
}

namespace tallyfox::test {

class InkPicture {
public:
    InkPicture() = default;
    InkPicture(int width, int height) : width_(width), height_(height), cells_(static_cast<size_t>(width) * height, 0) {}

    int width() const { return width_; }
    int height() const { return height_; }
    bool At(int x, int y) const { return cells_[static_cast<size_t>(y) * width_ + x] != 0; }
    void Set(int x, int y, bool ink = true) {
        if (x >= 0 && y >= 0 && x < width_ && y < height_) cells_[static_cast<size_t>(y) * width_ + x] = ink;
    }
    long long InkCount() const;

    // Drawing calls, corners inclusive in either order, clipped to the picture; they chain.
    InkPicture& Fill(int x0, int y0, int x1, int y1);   // a solid rectangle
    InkPicture& Rect(int x0, int y0, int x1, int y1);   // a one-pixel rectangle outline
    InkPicture& Line(int x0, int y0, int x1, int y1);   // a one-pixel straight line (Bresenham)

    // The picture as ASCII art, for readable test failures.
    std::string ToArt() const;
    bool operator==(const InkPicture& other) const = default;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> cells_;
};

// Rows separated by '\n' (a trailing one is optional), all of one length; 'X' is ink, any other
// character paper.
InkPicture PictureFromArt(std::string_view art);

// The page bitmap's matrix (columns 0..PageWidth-1) turned back to top-down rows.
InkPicture PictureOfPage(const PageBitmap& page, bool useWork = false);

// Number of cells where two pictures of the same size differ (all cells when the sizes differ).
long long CountDifferences(const InkPicture& a, const InkPicture& b);

enum class ImageFormat {
    Tif,        // one-bit TIFF (or greyscale with tiffBits = 8), written with libtiff
    Png1,       // one-bit PNG with a two-entry palette
    Png8,       // 8-bit greyscale PNG
    PngColour,  // 24-bit PNG: ink dark blue, paper pale yellow
    Jpg,        // 8-bit greyscale JPEG, best quality
    Gif,        // 8-bit greyscale GIF
    Pcx,        // one-bit PCX, bit 1 white as PCX files store it
    Bmp,        // one-bit BMP with a two-entry palette
};

struct WriteOptions {
    // TIFF compression as libtiff's number (COMPRESSION_CCITTFAX4 = 4, NONE 1, CCITTRLE 2,
    // CCITTFAX3 3, LZW 5, JPEG 7, ADOBE_DEFLATE 8, PACKBITS 32773); t4Options for Group 3.
    uint16_t tiffCompression = 4;
    uint32_t t4Options = 0;
    int tiffBits = 1;  // 1, or 8 for a greyscale TIFF drawn in inkLevel and paperLevel
    // One-bit files store ink as bit 0: a min-is-black TIFF, a PNG or BMP with palette (black, white).
    bool inkIsZero = false;
    uint8_t inkLevel = 0;      // grey level of ink in Png8, Jpg, Gif and 8-bit TIFF
    uint8_t paperLevel = 255;  // grey level of paper in those
    int dpi = 300;             // 0 records no resolution
    bool pcxInkIsOne = false;  // PCX: palette (white, black), ink stored as bit 1
};

// Writes `picture` as `format` (Failure-free: throws std::runtime_error when writing fails).
void WriteImage(const InkPicture& picture, const std::filesystem::path& file, ImageFormat format,
                const WriteOptions& options = {});

}  // namespace tallyfox::test

namespace tallyfox::test {

// The bytes of a small file whose header declares a page of `width` x `height` pixels of
// `bitsPerPixel` (1: Group 4, 24: RGB for TIFF, PNG, BMP and PCX; GIF is always 8) with almost no
// pixel data behind it, as a fuzzer or a hostile sender makes them.
std::string GiantImageBytes(ImageFormat format, uint32_t width, uint32_t height, int bitsPerPixel = 24);

// The highest resident memory of this process so far, in bytes.
long long PeakMemoryBytes();

}  // namespace tallyfox::test
