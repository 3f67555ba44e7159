// The image reader: every kind of input gives the same ink with dark as ink, the copies shown in
// the view are true min-is-white Group 4 pictures, refusals and failures give their messages and
// log lines and leave the previous ink matrix alone, and nothing reaches the terminal.
#include <gtest/gtest.h>
#include <tiffio.h>

#include "ReaderFixture.h"
#include "app/Paths.h"
#include "window/ReadImageFile.h"

namespace tallyfox::test {
namespace {

// One encoding of the sample page. The name serves twice: it is the file written into the work
// folder, whose extension the reader goes by, and the exact text expected in the status bar, so it
// must be a bare file name.
struct InputCase {
    const char* name;
    ImageFormat format;
    WriteOptions options;
    bool shownFromCopy;  // false: the view shows the file itself
};

// The last column separates what the view can show directly from what needs a copy. TIFFs in Group
// 4, uncompressed, RLE, one-dimensional Group 3, LZW or PackBits are shown as they are, in either
// polarity; two-dimensional Group 3, deflate and every format other than TIFF go through a copy.
// The extensions mix upper and lower case so that the match cannot depend on case.
const InputCase kInputs[] = {
    {"g4.tif", ImageFormat::Tif, {}, false},
    {"g4-min-is-black.tif", ImageFormat::Tif, {.inkIsZero = true}, false},
    {"none.TIF", ImageFormat::Tif, {.tiffCompression = COMPRESSION_NONE}, false},
    {"rle.Tif", ImageFormat::Tif, {.tiffCompression = COMPRESSION_CCITTRLE}, false},
    {"g3-1d.tif", ImageFormat::Tif, {.tiffCompression = COMPRESSION_CCITTFAX3}, false},
    {"lzw-min-is-black.tif", ImageFormat::Tif, {.tiffCompression = COMPRESSION_LZW, .inkIsZero = true}, false},
    {"packbits.tif", ImageFormat::Tif, {.tiffCompression = COMPRESSION_PACKBITS}, false},
    {"g3-2d.tif", ImageFormat::Tif, {.tiffCompression = COMPRESSION_CCITTFAX3, .t4Options = GROUP3OPT_2DENCODING}, true},
    {"deflate.tif", ImageFormat::Tif, {.tiffCompression = COMPRESSION_ADOBE_DEFLATE}, true},
    {"deflate-min-is-black.tif", ImageFormat::Tif, {.tiffCompression = COMPRESSION_ADOBE_DEFLATE, .inkIsZero = true}, true},
    {"ink-one.png", ImageFormat::Png1, {}, true},
    {"ink-zero.png", ImageFormat::Png1, {.inkIsZero = true}, true},
    {"grey.png", ImageFormat::Png8, {}, true},
    {"colour.PNG", ImageFormat::PngColour, {}, true},
    {"page.gif", ImageFormat::Gif, {}, true},
    {"page.pcx", ImageFormat::Pcx, {}, true},
    {"ink-one.pcx", ImageFormat::Pcx, {.pcxInkIsOne = true}, true},
    {"ink-one.bmp", ImageFormat::Bmp, {}, true},
    {"ink-zero.Bmp", ImageFormat::Bmp, {.inkIsZero = true}, true},
};

class ReadImageFileTest : public ReaderFixture {};

TEST_F(ReadImageFileTest, EveryKindGivesTheSameInkAndTrueCopies) {
    const InkPicture page = SamplePage();
    for (const InputCase& input : kInputs) {
        SCOPED_TRACE(input.name);
        const auto file = Write(page, input.name, input.format, input.options);
        // Both possible copies are cleared first, because the existence check below must speak of
        // this read alone and not of a copy left by the previous row.
        std::filesystem::remove(Temp("temp.tif"));
        std::filesystem::remove(Temp("temp2.tif"));

        ASSERT_TRUE(ReadImageFile(bench, file)) << testing::PrintToString(prompter.Texts());
        EXPECT_EQ(PictureOfPage(bench.page).ToArt(), page.ToArt());
        EXPECT_EQ(bench.CurrentImagePath, Utf8FromPath(file));
        EXPECT_EQ(bench.statusBar.Text("Message"), input.name);

        const bool tif = input.format == ImageFormat::Tif;
        // A TIFF is copied to temp.tif and any other format to temp2.tif. The name is worked out
        // even when no copy is expected, so that its absence can be checked.
        const auto copy = Temp(tif ? "temp.tif" : "temp2.tif");
        EXPECT_EQ(bench.ImgEdit1.ImageFile(), input.shownFromCopy ? copy : file);
        EXPECT_EQ(std::filesystem::exists(copy), input.shownFromCopy);
        if (input.shownFromCopy) {
            EXPECT_EQ(PictureOfCopy(copy).ToArt(), page.ToArt());
            // Reading the copy again, as detection and the thumbnails do, gives the same ink.
            ASSERT_TRUE(ReadImageFile(bench, copy));
            EXPECT_EQ(PictureOfPage(bench.page), page);
        }
        // The bench still holds the page from the read before, so this one goes into used state
        // and must replace the ink rather than add to it.
        ASSERT_TRUE(ReadImageFile(bench, file));
        EXPECT_EQ(PictureOfPage(bench.page), page) << "second read";
    }
    // Checked once after the loop, so it covers every read of every row: a successful read asks
    // and announces nothing.
    EXPECT_TRUE(prompter.shown.empty());
}

// The view's copies are written only when a window shows the page; otherwise the view is pointed
// at the file itself and the ink is the same.
TEST_F(ReadImageFileTest, ViewCopiesOnlyWhenAWindowShowsThePage) {
    // Four conditions and the expected result, in the order of the initialisers. The rows follow
    // one rule: copy = window and (no run, or display, or review). With window and run true but
    // display and review false this gives no copy; with no window the other three make no
    // difference.
    struct Case {
        const char* when;
        bool window, run, display, review, copy;
    };
    const Case cases[] = {
        {"window", true, false, false, false, true},
        {"window, run showing its pages", true, true, true, false, true},
        {"window, review", true, true, false, true, true},
        {"window, run not showing its pages", true, true, false, false, false},
        {"no window", false, false, false, false, false},
        {"no window, run with display on", false, true, true, false, false},
        {"no window, review", false, false, false, true, false},
    };
    const InkPicture page = SamplePage();
    const auto png = Write(page, "grey.png", ImageFormat::Png8);
    const auto deflate = Write(page, "deflate.tif", ImageFormat::Tif, {.tiffCompression = COMPRESSION_ADOBE_DEFLATE});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        // All four conditions are set for each row, since the bench is shared and a flag left from
        // the row before would change the outcome.
        bench.WindowShown = c.window;
        bench.RunInProgress = c.run;
        bench.settings.DisplayDuringProcess = c.display;
        bench.ReviewMode = c.review;
        // One file for each copy name, so the rule is checked on the TIFF path and on the path for
        // other formats. Both pairs deduce to a path and a const char*, which lets them share one
        // list.
        for (const auto& [file, copyName] : {std::pair{png, "temp2.tif"}, std::pair{deflate, "temp.tif"}}) {
            std::filesystem::remove(Temp(copyName));
            ASSERT_TRUE(ReadImageFile(bench, file));
            EXPECT_EQ(PictureOfPage(bench.page), page);
            EXPECT_EQ(std::filesystem::exists(Temp(copyName)), c.copy) << copyName;
            // Without a copy the view gets the source path, even for deflate and PNG, which it is
            // given only as copies when the page is shown.
            EXPECT_EQ(bench.ImgEdit1.ImageFile(), c.copy ? Temp(copyName) : file);
        }
    }
}

TEST_F(ReadImageFileTest, GreyJpegIsWithinCompressionNoise) {
    InkPicture page(200, 120);
    page.Rect(10, 10, 60, 60).Rect(80, 10, 130, 60).Fill(90, 20, 120, 50).Line(0, 100, 199, 100);
    ASSERT_TRUE(ReadImageFile(bench, Write(page, "page.jpg", ImageFormat::Jpg)));
    // JPEG is lossy, so edge pixels may fall on the other side of the ink threshold. The allowance
    // is 20 of the 200 x 120 = 24000 pixels, too few to hide a lost line, which alone has 200.
    EXPECT_LE(CountDifferences(PictureOfPage(bench.page), page), 20);
    EXPECT_EQ(bench.ImgEdit1.ImageFile(), Temp("temp2.tif"));
}

// The two levels are neighbours, so no other threshold passes: one step lower would turn all the
// ink to paper, one step higher all the paper to ink.
TEST_F(ReadImageFileTest, GreyIsThresholdedAt128) {
    const InkPicture page = SamplePage();
    // Level 127 is ink, 128 is paper.
    ASSERT_TRUE(ReadImageFile(bench, Write(page, "grey.png", ImageFormat::Png8, {.inkLevel = 127, .paperLevel = 128})));
    EXPECT_EQ(PictureOfPage(bench.page), page);
}

TEST_F(ReadImageFileTest, LayoutOfTheMatrix) {
    // The width is chosen to need padding. 2479 one-bit pixels fill 77 whole 32-bit words and part
    // of another, so a line takes 78 words = 312 bytes = 2496 pixels. The matrix holds one byte
    // for each pixel, padding included: 2496 x 16.
    InkPicture page(2479, 16);
    page.Set(0, 0);
    page.Set(2478, 15);
    ASSERT_TRUE(ReadImageFile(bench, Write(page, "wide.tif", ImageFormat::Tif, {.dpi = 200})));
    EXPECT_EQ(bench.page.PageWidth, 2479);
    EXPECT_EQ(bench.page.PageHeight, 16);
    EXPECT_EQ(bench.page.PagePitch, 312);
    EXPECT_EQ(bench.page.PaddedWidth, 2496);
    EXPECT_EQ(bench.page.InkMatrix.size(), 2496u * 16);
    EXPECT_EQ(bench.page.ImageDpiX, 200);
    EXPECT_EQ(bench.page.ImageDpiY, 200);
    EXPECT_EQ(bench.page.Ink(0, 15), 1);     // top-left pixel: row PageHeight - 1
    EXPECT_EQ(bench.page.Ink(2478, 0), 1);   // bottom-right pixel: row 0
    // The two corners are the only ink on the whole page, so a stray or shifted pixel changes the
    // count even if both corners are right.
    EXPECT_EQ(CountInk(bench.page, 0, 0, 15, 2478, false), 2);
}

TEST_F(ReadImageFileTest, ResolutionIsWhatTheFileRecordsOrZero) {
    // Every kind with 200 dpi recorded, and without any: no decoder default (72, 96 or 300) may
    // stand in for a resolution the file does not give. GIF records none at all.
    const InkPicture page = SamplePage();
    const struct {
        const char* name;
        ImageFormat format;
    } kinds[] = {{"r.tif", ImageFormat::Tif}, {"r.png", ImageFormat::Png1}, {"g.png", ImageFormat::Png8},
                 {"r.jpg", ImageFormat::Jpg}, {"r.gif", ImageFormat::Gif}, {"r.pcx", ImageFormat::Pcx},
                 {"r.bmp", ImageFormat::Bmp}};
    for (const auto& kind : kinds) {
        // 200 comes before 0 on the same bench, so a resolution kept from the previous page would
        // also show up as a wrong value in the second read.
        for (const int dpi : {200, 0}) {
            SCOPED_TRACE(std::string(kind.name) + " at " + std::to_string(dpi));
            const int expected = kind.format == ImageFormat::Gif ? 0 : dpi;
            // The resolution is put before the name, as in 200r.tif and 0r.tif, so each
            // combination has its own file.
            ASSERT_TRUE(ReadImageFile(bench, Write(page, std::to_string(dpi) + kind.name, kind.format, {.dpi = dpi})));
            EXPECT_EQ(bench.page.ImageDpiX, expected);
            EXPECT_EQ(bench.page.ImageDpiY, expected);
        }
    }
}

TEST_F(ReadImageFileTest, Group4TiffLeavesTempTifAlone) {
    // The text is not a picture at all; finding it unchanged shows that the file was neither
    // rewritten nor removed.
    WriteFileText(Temp("temp.tif"), "earlier copy");
    ASSERT_TRUE(ReadImageFile(bench, Write(SamplePage(), "g4.tif", ImageFormat::Tif)));
    EXPECT_EQ(ReadFileText(Temp("temp.tif")), "earlier copy");
}

TEST_F(ReadImageFileTest, ExtensionsOutsideTheSixAreUnrecognised) {
    const InkPicture page = SamplePage();
    for (const char* name : {"page.TIFF", "page.jpeg", "page.JPEG", "page.txt", "page"}) {
        SCOPED_TRACE(name);
        // The content is a valid TIFF under every name, so the refusal can only come from the
        // extension.
        const auto file = Write(page, name, ImageFormat::Tif);
        // The view is emptied first so that the check at the end of the loop shows a refused file
        // never reaches it.
        bench.ImgEdit1.SetImageFile({});
        EXPECT_FALSE(ReadImageFile(bench, file));
        const std::string line = Utf8FromPath(file) + ": Unrecognized File type";
        // The blank in front and the line end behind tie the text to the end of one log line. With
        // no run in progress the line belongs in the profile log.
        EXPECT_NE(LogText(LogKind::Profile).find(" " + line + "\r\n"), std::string::npos);
        EXPECT_EQ(bench.statusBar.Text("Message"), line);
        EXPECT_EQ(bench.ImgEdit1.ImageFile(), std::filesystem::path());
    }
    EXPECT_TRUE(prompter.shown.empty());
    // Nothing was read before in this test, so the matrix must still be empty after all five
    // refusals.
    EXPECT_TRUE(bench.page.InkMatrix.empty());
}

TEST_F(ReadImageFileTest, BatchRunReadsFromProcessInAndLogsThere) {
    const InkPicture page = SamplePage();
    WriteImage(page, bench.folders.ProcessIn / "scan 1.png", ImageFormat::Png1);
    bench.RunInProgress = true;
    bench.settings.DisplayDuringProcess = true;
    bench.CurrentImagePath = "scan 1.png";
    // An empty path tells the reader to take CurrentImagePath as a name inside ProcessIn. The name
    // stays bare afterwards, whereas a read by path stores the full path there.
    ASSERT_TRUE(ReadImageFile(bench, {}));
    EXPECT_EQ(PictureOfPage(bench.page), page);
    EXPECT_EQ(bench.CurrentImagePath, "scan 1.png");
    EXPECT_TRUE(bench.ImgEdit1.Displayed());

    // No such file is written to ProcessIn: the extension alone decides, before a missing file
    // could be reported. During a run the refusal goes to the process log under the bare name, and
    // the profile log stays empty.
    bench.CurrentImagePath = "notes.doc";
    EXPECT_FALSE(ReadImageFile(bench, {}));
    EXPECT_NE(LogText(LogKind::Process).find(" notes.doc: Unrecognized File type\r\n"), std::string::npos);
    EXPECT_EQ(LogText(LogKind::Profile), "");
}

TEST_F(ReadImageFileTest, DisplayNowOnlyWithTheSettingOrInReview) {
    const auto file = Write(SamplePage(), "page.bmp", ImageFormat::Bmp);
    // The first read uses the fixture's state as it stands, with a window but no review. It has to
    // come first, because the second read leaves the picture displayed.
    ASSERT_TRUE(ReadImageFile(bench, file));
    EXPECT_FALSE(bench.ImgEdit1.Displayed());
    bench.ReviewMode = true;
    ASSERT_TRUE(ReadImageFile(bench, file));
    EXPECT_TRUE(bench.ImgEdit1.Displayed());
}

TEST_F(ReadImageFileTest, PathWithBlanksAndNonAsciiLetters) {
    const InkPicture page = SamplePage();
    // The escapes spell the letters as UTF-8 bytes, so the names do not depend on the encoding of
    // the source. The PNG is read through a copy and the TIFF directly, which takes such a path
    // through both routes.
    const auto folder = dir.path() / PathFromUtf8("Scans M\xC3\xA4rz");
    std::filesystem::create_directory(folder);
    const std::pair<const char*, ImageFormat> names[] = {{"Bogen 1 \xC3\x96l.png", ImageFormat::Png1},
                                                         {"Bogen 2 \xC3\x9F.tif", ImageFormat::Tif}};
    for (const auto& [name, format] : names) {
        const auto file = folder / PathFromUtf8(name);
        WriteImage(page, file, format);
        ASSERT_TRUE(ReadImageFile(bench, file)) << testing::PrintToString(prompter.Texts());
        EXPECT_EQ(PictureOfPage(bench.page), page);
        // The status bar must give back the same UTF-8 bytes, so the name survives the way into a
        // path and out again.
        EXPECT_EQ(bench.statusBar.Text("Message"), name);
    }
}

}  // namespace
}  // namespace tallyfox::test
