// TIFF inspection: the compression code over files written with each compression, and the page
// edits of a multi-page file.
#include "imaging/TiffInspection.h"

#include <gtest/gtest.h>
#include <tiffio.h>

#include "app/Failure.h"
#include "imaging/ImagePreparation.h"
#include "imaging/PageBitmap.h"
#include "support/ImageFiles.h"
#include "support/TempDir.h"

namespace tallyfox::test {
namespace {

// Checks how a TIFF's compression is turned into a code and how pages are appended to and deleted
// from a multi-page file. Small drawn pictures are written to a temporary folder and read back
// through the inspector, through libtiff directly or through the image decoder, so an edit is
// judged by the file it leaves and not only by what the inspector reports. An inspector gets its
// path from SetImage before anything else is asked of it, and that path need not exist until pages
// are appended.
TEST(TiffInspection, CompressionCodes) {
    TempDir dir;
    struct Case {
        const char* name;
        WriteOptions options;
        // The expected code is not the value of the TIFF tag: Group 4 has tag value 4 but code 5,
        // and LZW has tag value 5 but code 9.
        int code;
    } cases[] = {
        {"none", {.tiffCompression = COMPRESSION_NONE}, 1},
        {"g3-1d", {.tiffCompression = COMPRESSION_CCITTFAX3}, 2},
        {"g3-1d-fill", {.tiffCompression = COMPRESSION_CCITTFAX3, .t4Options = GROUP3OPT_FILLBITS}, 2},
        {"g3-2d", {.tiffCompression = COMPRESSION_CCITTFAX3, .t4Options = GROUP3OPT_2DENCODING}, 0},
        {"rle", {.tiffCompression = COMPRESSION_CCITTRLE}, 3},
        {"packbits", {.tiffCompression = COMPRESSION_PACKBITS}, 4},
        {"g4", {.tiffCompression = COMPRESSION_CCITTFAX4}, 5},
        {"g4-min-is-black", {.tiffCompression = COMPRESSION_CCITTFAX4, .inkIsZero = true}, 5},
        {"lzw", {.tiffCompression = COMPRESSION_LZW}, 9},
        {"lzw-grey", {.tiffCompression = COMPRESSION_LZW, .tiffBits = 8}, 9},
        {"deflate", {.tiffCompression = COMPRESSION_ADOBE_DEFLATE}, 0},
        {"jpeg", {.tiffCompression = COMPRESSION_JPEG, .tiffBits = 8}, 0},
    };
    const InkPicture page = PictureFromArt("X..X....X\n.XX..XX..\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = dir / (std::string(c.name) + ".tif");
        WriteImage(page, file, ImageFormat::Tif, c.options);
        EXPECT_EQ(TiffCompressionCode(file), c.code);
        TiffInspector inspector;
        inspector.SetImage(file);
        EXPECT_EQ(inspector.Compression(), c.code);
        EXPECT_EQ(inspector.PageCount(), 1);
        EXPECT_EQ(IsAcceptedCompression(c.code), c.code != 0);
    }
    WriteFileText(dir / "text.tif", "not a TIFF");
    EXPECT_EQ(TiffCompressionCode(dir / "text.tif"), kCompressionNotAccepted);
    EXPECT_EQ(TiffCompressionCode(dir / "missing.tif"), kCompressionNotAccepted);
    // Both calls above answer with a code instead of throwing, so the reason for the failure has
    // to be fetched separately.
    EXPECT_FALSE(TakeLastTiffError().empty());
    // 6, 7 and 8 lie between the accepted codes 5 and 9, so a plain range check on the code would
    // let them through.
    for (int code : {0, 6, 7, 8}) EXPECT_FALSE(IsAcceptedCompression(code));
}

// The picture of one page of a multi-page file: page p carries p + 1 ink pixels on its top row.
InkPicture NumberedPage(int p) {
    // Sixteen columns leave room for p up to 15 and fill exactly two bytes a row, so no padding
    // bits enter the count in InkPerPage.
    InkPicture page(16, 4);
    for (int i = 0; i <= p; ++i) page.Set(i, 0);
    return page;
}

// Counts the set bits of each page, which tells numbered pages apart: NumberedPage(2) gives 3.
// This suits one-bit pages whose 1 bits are ink, as the photometric tag is not consulted. A file
// that cannot be opened gives an empty list.
std::vector<long long> InkPerPage(const std::filesystem::path& file) {
    std::vector<long long> counts;
    TIFF* tif = TIFFOpen(file.c_str(), "r");
    if (!tif) return counts;
    do {
        uint32_t width = 0, height = 0;
        TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
        TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
        // Sized anew for each directory, because pages of one file may differ in width.
        std::vector<uint8_t> line(TIFFScanlineSize(tif));
        long long ink = 0;
        for (uint32_t y = 0; y < height; ++y) {
            TIFFReadScanline(tif, line.data(), y, 0);
            for (uint8_t b : line) ink += __builtin_popcount(b);
        }
        counts.push_back(ink);
    } while (TIFFReadDirectory(tif));
    TIFFClose(tif);
    return counts;
}

TEST(TiffInspection, AppendAndDeletePages) {
    TempDir dir;
    for (int p = 0; p < 3; ++p) WriteImage(NumberedPage(p), dir / ("p" + std::to_string(p) + ".tif"), ImageFormat::Tif);
    WriteImage(NumberedPage(4), dir / "lzw.tif", ImageFormat::Tif, {.tiffCompression = COMPRESSION_LZW});

    TiffInspector strip;
    strip.SetImage(dir / "strip.tif");  // does not exist yet
    EXPECT_EQ(strip.PageCount(), 0);
    strip.AppendPages(dir / "p0.tif");
    strip.AppendPages(dir / "p1.tif", 1, 1);
    strip.AppendPages(dir / "p2.tif");
    strip.AppendPages(dir / "lzw.tif");
    EXPECT_EQ(strip.PageCount(), 4);
    EXPECT_EQ(InkPerPage(dir / "strip.tif"), (std::vector<long long>{1, 2, 3, 5}));
    // The LZW page at the end, whose own code would be 9, does not change the answer.
    EXPECT_EQ(strip.Compression(), 5);

    // The second argument is a number of pages, not the last page: two pages from page 2 on turn
    // 1, 2, 3, 5 into 1, 5.
    strip.DeletePages(2, 2);
    EXPECT_EQ(strip.PageCount(), 2);
    EXPECT_EQ(InkPerPage(dir / "strip.tif"), (std::vector<long long>{1, 5}));

    // Pages copied as stored still decode with FreeImage, bit 1 as ink.
    ImageHandle first = DecodeImage(dir / "strip.tif", ImageKind::Tif);
    ASSERT_TRUE(first);

    // Only two pages are left, so five pages from page 2 run past the end, and page 3 in the next
    // call does not exist.
    EXPECT_THROW(strip.DeletePages(2, 5), Failure);
    EXPECT_THROW(strip.AppendPages(dir / "strip.tif", 3, 1), Failure);
    EXPECT_THROW(strip.AppendPages(dir / "missing.tif"), Failure);
    EXPECT_EQ(InkPerPage(dir / "strip.tif"), (std::vector<long long>{1, 5}));
    EXPECT_FALSE(std::filesystem::exists(dir / "strip.tif.partial"));

    // Pages keep their coding: a two-dimensional Group 3 page and a min-is-black page copied
    // alone still decode to their pictures, and the first keeps its code.
    const InkPicture art = PictureFromArt("X..X....XX.\n.XX..XX...X\n..X.X.X.X..\n");
    WriteImage(art, dir / "g3-2d.tif", ImageFormat::Tif, {.tiffCompression = COMPRESSION_CCITTFAX3, .t4Options = GROUP3OPT_2DENCODING});
    WriteImage(art, dir / "black.tif", ImageFormat::Tif, {.tiffCompression = COMPRESSION_PACKBITS, .inkIsZero = true});
    for (const char* name : {"g3-2d.tif", "black.tif"}) {
        TiffInspector single;
        // The target has no file yet, so the appended page alone decides its code. The meaning of
        // its bits must be copied too, or black.tif would decode inverted.
        single.SetImage(dir / (std::string("copy-of-") + name));
        single.AppendPages(dir / name);
        EXPECT_EQ(single.Compression(), TiffCompressionCode(dir / name)) << name;
        ImageHandle page = DecodeImage(single.Image(), ImageKind::Tif);
        ASSERT_TRUE(page) << name;
        // Has to precede the move below, which hands the image over to the bitmap.
        NormaliseOneBit(page);
        PageBitmap bitmap;
        bitmap.ImageHandle = std::move(page);
        FillInkMatrix(bitmap);
        EXPECT_EQ(PictureOfPage(bitmap), art) << name;
    }

    // Trimming a copy to its first page.
    TiffInspector copy;
    std::filesystem::copy_file(dir / "strip.tif", dir / "copy.tif");
    copy.SetImage(dir / "copy.tif");
    copy.DeletePages(2, copy.PageCount() - 1);
    EXPECT_EQ(InkPerPage(dir / "copy.tif"), (std::vector<long long>{1}));
}

}  // namespace
}  // namespace tallyfox::test
