// The image reader's test fixture and the checks of the copies it writes.
#include "ReaderFixture.h"

#include <FreeImage.h>
#include <tiffio.h>

#include "app/WorkFolders.h"
#include "imaging/ImagePreparation.h"

namespace tallyfox::test {

// The sub-folders are created on disk before a test runs, because the reader writes its copies and
// log lines into them. The log is pointed at its folder separately from bench.folders.
ReaderFixture::ReaderFixture() {
    bench.folders = FormWorkFolders(dir.str());
    for (auto name : kWorkFolderNames) std::filesystem::create_directory(dir.path() / std::string(name));
    bench.log.SetFolder(bench.folders.Log);
    // The reader as the window uses it, so that the view's working copies are written.
    bench.WindowShown = true;
}

// The log's name is formed from the fixed clock, so this finds the file the reader wrote as long
// as a test does not move the clock in between.
std::string ReaderFixture::LogText(LogKind kind) const {
    return ReadFileText(bench.folders.Log / LogFileName(kind, clock.now));
}

std::filesystem::path ReaderFixture::Write(const InkPicture& picture, const std::string& name, ImageFormat format,
                                           const WriteOptions& options) {
    const std::filesystem::path file = dir.path() / name;
    WriteImage(picture, file, format, options);
    return file;
}

InkPicture SamplePage() {
    // 61 pixels are 7 full bytes and 5 bits, so each one-bit line ends in 3 unused bits that must
    // not turn up as ink.
    InkPicture page(61, 40);
    page.Set(0, 0);
    page.Rect(4, 3, 20, 15).Rect(30, 3, 46, 15).Fill(33, 6, 43, 12).Line(2, 38, 58, 20).Fill(50, 30, 60, 31);
    return page;
}

// The tags are read with libtiff first, because the decoded bitmap no longer tells how the file
// was compressed. If the file cannot be opened or decoded, the test is marked as failed and an
// empty picture returned, so the caller's comparison still runs.
InkPicture PictureOfCopy(const std::filesystem::path& file) {
    TIFF* tif = TIFFOpen(file.c_str(), "r");
    EXPECT_NE(tif, nullptr) << file;
    if (!tif) return {};
    uint16_t compression = 0, photometric = 0;
    TIFFGetField(tif, TIFFTAG_COMPRESSION, &compression);
    TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric);
    TIFFClose(tif);
    EXPECT_EQ(compression, COMPRESSION_CCITTFAX4) << file;
    EXPECT_EQ(photometric, PHOTOMETRIC_MINISWHITE) << file;

    ImageHandle copy = DecodeImage(file, ImageKind::Tif);
    EXPECT_TRUE(copy) << file;
    if (!copy) return {};
    FIBITMAP* dib = copy.get();
    EXPECT_EQ(FreeImage_GetBPP(dib), 1u);
    const RGBQUAD* palette = FreeImage_GetPalette(dib);
    const int width = static_cast<int>(FreeImage_GetWidth(dib)), height = static_cast<int>(FreeImage_GetHeight(dib));
    InkPicture picture(width, height);
    for (int y = 0; y < height; ++y) {
        // FreeImage keeps the bottom line first, so line y from the top is scan line height - 1 -
        // y.
        const uint8_t* line = FreeImage_GetScanLine(dib, height - 1 - y);
        for (int x = 0; x < width; ++x) {
            // The leftmost pixel is the highest bit: x = 10 is in byte 1 at shift 5. Going through
            // the palette gives the colour shown, whichever index is the dark one.
            const RGBQUAD& c = palette[(line[x / 8] >> (7 - x % 8)) & 1];
            // Ink means that the mean of the three channels is below 128, compared as a sum below
            // 384 to avoid a division.
            picture.Set(x, y, c.rgbRed + c.rgbGreen + c.rgbBlue < 3 * 128);
        }
    }
    return picture;
}

}  // namespace tallyfox::test
