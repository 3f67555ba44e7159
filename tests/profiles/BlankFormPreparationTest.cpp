// Preparing a blank form: which file detection reads, and that every format and palette order of
// the same form gives the same ink, with every copy a true min-is-white one-bit TIFF.
#include <gtest/gtest.h>

#include <FreeImage.h>

#include "app/Failure.h"
#include "app/Paths.h"
#include "imaging/ImagePreparation.h"
#include "imaging/TiffInspection.h"
#include "profiles/BlankFormPreparation.h"
#include "support/FixedClock.h"
#include "support/ImageFiles.h"
#include "support/MemoryStore.h"
#include "support/ScriptedPrompter.h"
#include "support/TempDir.h"
#include "window/NewProfile.h"
#include "window/Workbench.h"

namespace tallyfox {
namespace {

using namespace test;

// Runs PrepareBlankForm on one drawn form saved in many ways and compares the file it returns for
// detection with the drawing. A test puts the path of an image into the workbench's
// CurrentImagePath and then prepares it; the answer is either the chosen file or "temp.tif" in the
// workbench's Temp folder. The fixture creates that folder and points the workbench to it before a
// test body runs, and InkOf turns a result back into a picture for the comparison.
struct PreparationFixture : ::testing::Test {
    PreparationFixture() : bench(prompter, clock, store) {
        std::filesystem::create_directory(dir / "Temp");
        bench.folders.Temp = dir.path() / "Temp" / "";
        // The shapes are not symmetric within the 80 by 60 form, so a mirrored, flipped or
        // inverted result differs from it.
        form.Rect(10, 10, 29, 29).Rect(40, 12, 61, 33).Fill(5, 50, 70, 52);
    }

    // The ink of `file` as decoded, left exactly as the file's bits and palette say when `raw`.
    InkPicture InkOf(const std::filesystem::path& file, bool raw) {
        PageBitmap page;
        page.ImageHandle = DecodeImage(file, ImageKind::Tif);
        // A fatal ASSERT_TRUE would not compile here, because it returns without a value and this
        // method returns a picture.
        EXPECT_TRUE(page.ImageHandle) << file;
        if (!raw) NormaliseOneBit(page.ImageHandle);
        FillInkMatrix(page);
        return PictureOfPage(page);
    }

    TempDir dir;
    ScriptedPrompter prompter;
    FixedClock clock;
    MemoryStore store;
    // Declared after the prompter, clock and store it is constructed with: members are built in
    // the order of declaration, whatever the initialiser list says.
    Workbench bench;
    InkPicture form{80, 60};
};

// A file is read in place when it has the extension .tif, in either letter case, and an accepted
// compression. Group 4 data named .tiff is therefore copied, as are deflate files and the other
// formats.
TEST_F(PreparationFixture, EveryFormatGivesTheSameInk) {
    const struct {
        const char* name;
        ImageFormat format;
        // The compression numbers below are TIFF tag values, 5 for LZW and 8 for deflate, not the
        // inspector's codes, where 5 means Group 4.
        WriteOptions options;
        bool readsItself;  // detection decodes the chosen file, not a copy
    } cases[] = {
        {"g4.tif", ImageFormat::Tif, {}, true},
        {"g4-min-is-black.TIF", ImageFormat::Tif, {.inkIsZero = true}, true},
        {"lzw.tif", ImageFormat::Tif, {.tiffCompression = 5}, true},
        {"deflate.tif", ImageFormat::Tif, {.tiffCompression = 8}, false},
        {"deflate-min-is-black.tif", ImageFormat::Tif, {.tiffCompression = 8, .inkIsZero = true}, false},
        {"g4.tiff", ImageFormat::Tif, {}, false},
        {"one-bit.png", ImageFormat::Png1, {}, false},
        {"one-bit-black-first.png", ImageFormat::Png1, {.inkIsZero = true}, false},
        {"grey.PNG", ImageFormat::Png8, {.inkLevel = 40, .paperLevel = 220}, false},
        {"colour.png", ImageFormat::PngColour, {}, false},
        {"grey.jpg", ImageFormat::Jpg, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = dir / c.name;
        WriteImage(form, file, c.format, c.options);
        bench.CurrentImagePath = Utf8FromPath(file);
        const std::filesystem::path detected = PrepareBlankForm(bench);
        ASSERT_TRUE(bench.page.ImageHandle);
        EXPECT_EQ(detected, c.readsItself ? file : bench.folders.Temp / "temp.tif");
        // A copy is compared raw, since its bits must already be 1 for ink. A file read in place
        // may be min-is-black, so it is normalised first.
        const InkPicture ink = InkOf(detected, /*raw=*/!c.readsItself);
        EXPECT_EQ(CountDifferences(ink, form), 0) << ink.ToArt();
    }
}

// The page is 8-bit grey with JPEG compression, tag value 7. It still gets a copy, but one that
// keeps eight bits per pixel, unlike the grey PNG above.
TEST_F(PreparationFixture, PageThatCannotBeOneBitIsCopiedForDetectionToRefuse) {
    const auto file = dir / "grey-jpeg.tif";
    WriteImage(form, file, ImageFormat::Tif, {.tiffCompression = 7, .tiffBits = 8});
    bench.CurrentImagePath = Utf8FromPath(file);
    const std::filesystem::path detected = PrepareBlankForm(bench);
    ASSERT_EQ(detected, bench.folders.Temp / "temp.tif");
    const ImageHandle copy = DecodeImage(detected, ImageKind::Tif);
    ASSERT_TRUE(copy);
    EXPECT_EQ(FreeImage_GetBPP(copy.get()), 8u);
}

// The inspection copy "temp2.tif" of a TIFF is written only for a window; without one the
// inspector reads the chosen file itself and reports the same compression, and the chosen file is
// left as it was.
TEST_F(PreparationFixture, InspectionCopyOnlyWhenAWindowIsShown) {
    const struct {
        const char* name;
        WriteOptions options;
        int compression;
    } files[] = {{"g4.tif", {}, 5}, {"deflate.tif", {.tiffCompression = 8}, kCompressionNotAccepted}};
    for (const auto& f : files) {
        const auto file = dir / f.name;
        WriteImage(form, file, ImageFormat::Tif, f.options);
        const std::string before = ReadFileText(file);
        for (const bool window : {false, true}) {
            SCOPED_TRACE(std::string(f.name) + (window ? " in a window" : " without a window"));
            const auto copy = bench.folders.Temp / "temp2.tif";
            // Each run must start without the copy: the window run on g4.tif leaves one behind,
            // which would fail the next check, deflate.tif without a window. Removing a file that
            // is not there is no error.
            std::filesystem::remove(copy);
            bench.WindowShown = window;
            bench.CurrentImagePath = Utf8FromPath(file);
            PrepareBlankForm(bench);
            EXPECT_EQ(std::filesystem::exists(copy), window);
            EXPECT_EQ(bench.ImgAdmin2.Image(), window ? copy : file);
            // The same code is expected with and without a window, so making the inspection copy
            // must not recompress the page.
            EXPECT_EQ(bench.ImgAdmin2.Compression(), f.compression);
            EXPECT_EQ(ReadFileText(file), before);
        }
    }
}

TEST_F(PreparationFixture, UnreadableImageFailsAndLeavesNoStaleCopy) {
    const auto stale = bench.folders.Temp / "temp.tif";
    // A readable copy, as an earlier form would leave it. It is written once, so absent.png has to
    // get it removed, and the later cases check that a failed preparation creates no new one.
    WriteImage(form, stale, ImageFormat::Tif);
    const struct {
        std::string name;
        std::string contents;  // empty: no file
        std::string expected;
    } cases[] = {
        {"absent.png", "", "the file does not exist"},
        {"broken.tif", "II*\0garbage", "Cannot read the image file"},
        {"form.bmp", "", "Cannot read the image file"},  // any other extension is read as TIFF
    };
    for (const auto& c : cases) {
        // This file does exist and is a real BMP; its empty contents entry only means that no text
        // is written. The failure comes from reading it as TIFF.
        if (c.name == "form.bmp") {
            WriteImage(form, dir / c.name, ImageFormat::Bmp);
        } else if (!c.contents.empty()) {
            WriteFileText(dir / c.name, c.contents);
        }
        bench.CurrentImagePath = Utf8FromPath(dir / c.name);
        try {
            PrepareBlankForm(bench);
            // Not fatal, so the check for a leftover copy and the remaining cases still run.
            ADD_FAILURE() << c.name << " was prepared";
        } catch (const Failure& failure) {
            EXPECT_NE(failure.Description().find(c.expected), std::string::npos) << failure.Description();
        }
        EXPECT_FALSE(std::filesystem::exists(stale)) << c.name;
    }
}

}  // namespace
}  // namespace tallyfox
