// The page reader as a value, the way batch workers call it: no view copy without a copy folder,
// and a refused or failed read hands back the ink matrix it was given.
#include <gtest/gtest.h>
#include <tiffio.h>

#include "ReaderFixture.h"
#include "app/Paths.h"
#include "imaging/ReadPage.h"

namespace tallyfox::test {
namespace {

class ReadPageTest : public ReaderFixture {};

TEST_F(ReadPageTest, CopiesOnlyIntoAGivenFolder) {
    // One TIFF and one other format, both of a kind that needs a copy, since a file shown as it is
    // would leave nothing to tell the two calls apart.
    const struct {
        const char* name;
        ImageFormat format;
        WriteOptions options;
        const char* copy;
    } cases[] = {
        {"deflate.tif", ImageFormat::Tif, {.tiffCompression = COMPRESSION_ADOBE_DEFLATE}, "temp.tif"},
        {"grey.png", ImageFormat::Png8, {}, "temp2.tif"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = Write(SamplePage(), c.name, c.format, c.options);
        const ImageKind kind = ImageKindOf(file);

        // An empty folder path means that no copy is wanted: Shown then names the source itself,
        // and the ink is read all the same.
        PageRead unseen = ReadPage(file, kind, {});
        ASSERT_EQ(unseen.Outcome, PageReadOutcome::Read) << unseen.Text;
        EXPECT_EQ(unseen.Shown, file);
        EXPECT_FALSE(std::filesystem::exists(Temp(c.copy)));
        EXPECT_EQ(PictureOfPage(unseen.Page), SamplePage());
        // Details of the TIFF come back only for a TIFF; for the PNG the optional stays empty.
        EXPECT_EQ(unseen.Tiff.has_value(), kind == ImageKind::Tif);

        PageRead seen = ReadPage(file, kind, bench.folders.Temp);
        ASSERT_EQ(seen.Outcome, PageReadOutcome::Read) << seen.Text;
        EXPECT_EQ(seen.Shown, Temp(c.copy));
        EXPECT_EQ(PictureOfCopy(seen.Shown), SamplePage());
        std::filesystem::remove(Temp(c.copy));
    }
}

// A TIFF page's resolution and stack origin come from its own tags, whether it is read as it is or
// a view copy is made of it, and with and without them recorded.
TEST_F(ReadPageTest, TakesResolutionAndStackOriginFromTheTiffTags) {
    const struct {
        const char* name;
        uint16_t compression;
        int dpi;
        // Whether a stack origin is written into the file before it is read; without one the page
        // must come back with an empty StackOrigin.
        bool split;
    } cases[] = {
        {"g4.tif", COMPRESSION_CCITTFAX4, 200, true},
        {"g4-bare.tif", COMPRESSION_CCITTFAX4, 0, false},
        {"deflate.tif", COMPRESSION_ADOBE_DEFLATE, 150, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = Write(SamplePage(), c.name, ImageFormat::Tif, {.tiffCompression = c.compression, .dpi = c.dpi});
        if (c.split) WriteStackOrigin(file, {"stack.pdf", 3});
        const StackOrigin origin = c.split ? StackOrigin{"stack.pdf", 3} : StackOrigin{};
        // The same file is read without and then with a copy folder. For deflate the second pass
        // does make a copy, and the values expected are still those of the source.
        for (const bool copy : {false, true}) {
            PageRead read = ReadPage(file, ImageKind::Tif, copy ? bench.folders.Temp : std::filesystem::path());
            ASSERT_EQ(read.Outcome, PageReadOutcome::Read) << read.Text;
            EXPECT_EQ(read.Page.ImageDpiX, c.dpi);
            EXPECT_EQ(read.Page.ImageDpiY, c.dpi);
            EXPECT_EQ(read.Page.Origin, origin);
            // The compression reported is that of the source, even when the view gets a Group 4
            // copy of it: 5 for Group 4, and the not-accepted value for deflate.
            EXPECT_EQ(read.Tiff->Compression(), c.compression == COMPRESSION_CCITTFAX4 ? 5 : kCompressionNotAccepted);
            EXPECT_EQ(read.Tiff->PageCount(), 1);
        }
    }
}

TEST_F(ReadPageTest, RefusalsAndFailuresHandTheInkMatrixBack) {
    const auto grey = Write(SamplePage(), "grey-lzw.tif", ImageFormat::Tif,
                            {.tiffCompression = COMPRESSION_LZW, .tiffBits = 8, .inkLevel = 40});
    const struct {
        std::filesystem::path file;
        PageReadOutcome outcome;
        std::string text;
        // The two rows fail at different depths: the grey file is decoded and then refused, so its
        // bitmap is still handed over, while for the missing file there is nothing to decode.
        bool decoded;  // a bitmap comes back
    } cases[] = {
        {grey, PageReadOutcome::Refused, "Unable to process since image has more than 2 colors", true},
        {dir.path() / "gone.tif", PageReadOutcome::Failed,
         "Cannot read the image file " + Utf8FromPath(dir.path() / "gone.tif") + ": the file does not exist", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf8FromPath(c.file));
        PageBitmap done;
        // A recognisable filling: 64 bytes of 7 cannot be mistaken for the ink of a 61 x 40 page,
        // in size or in value.
        done.InkMatrix.assign(64, 7);
        // The matrix is moved in, so the result is the only place the caller can get it back from.
        // A read that dropped it on refusal or failure would lose the caller's buffer.
        PageRead read = ReadPage(c.file, ImageKind::Tif, bench.folders.Temp, std::move(done));
        EXPECT_EQ(read.Outcome, c.outcome);
        EXPECT_EQ(read.Text, c.text);
        // Neither a refusal nor a missing source counts as a storage failure, which is reported by
        // its own flag.
        EXPECT_FALSE(read.StorageFailed);
        EXPECT_EQ(read.Page.InkMatrix, std::vector<uint8_t>(64, 7));
        EXPECT_EQ(static_cast<bool>(read.Page.ImageHandle), c.decoded);
    }
}

}  // namespace
}  // namespace tallyfox::test
