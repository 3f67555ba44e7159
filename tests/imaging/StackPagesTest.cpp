// Scanner stacks split into one-page files: TIFF pages copied as stored or reduced to one bit, PDF
// pages rendered pixel for pixel at the resolution of their scan (300 dpi without one), every page
// marked with its origin, and the PDFs that are refused.
#include "imaging/StackPages.h"

#include <gtest/gtest.h>
#include <tiffio.h>

#include <FreeImage.h>

#include "ReaderFixture.h"
#include "app/Failure.h"
#include "imaging/ImagePreparation.h"
#include "imaging/PdfPages.h"
#include "imaging/StackOrigin.h"
#include "support/StackFiles.h"

namespace tallyfox::test {
namespace {

namespace fs = std::filesystem;

// The seed moves and resizes the six blocks, so pages of equal size but different seed can be told
// apart and a swapped page order is noticed. For seed 2 the second block is Fill(70, 54, 92, 78).
// On a small page such as 60 x 40 the blocks lie wholly beyond the edge, leaving only the outline,
// the diagonal and the corner.
InkPicture Page(int width, int height, int seed) {
    InkPicture page(width, height);
    page.Rect(10, 10, width - 11, height - 11).Line(0, 0, width - 1, height - 1);
    for (int i = 0; i < 6; ++i) page.Fill(30 + 40 * i, 40 + 7 * seed, 50 + 40 * i + seed, 60 + 9 * seed);
    page.Set(0, 0);
    return page;
}

// Returns the first strip exactly as stored, without decoding, so that equal strings mean the
// compressed code was copied and not encoded again.
std::string RawStrip(const fs::path& file) {
    TIFF* tif = TIFFOpen(file.c_str(), "r");
    EXPECT_NE(tif, nullptr) << file;
    if (!tif) return {};
    std::string bytes(static_cast<size_t>(TIFFRawStripSize(tif, 0)), '\0');
    TIFFReadRawStrip(tif, 0, bytes.data(), static_cast<tmsize_t>(bytes.size()));
    TIFFClose(tif);
    return bytes;
}

// FreeImage gives pixels per metre as a whole number, and an inch is 0.0254 m: 200 dpi is held as
// 7874, which gives 199.9996 and rounds to 200. A file that does not decode gives -1, which
// matches no expected value.
int DpiOf(const fs::path& file) {
    ImageHandle bitmap = DecodeImage(file, ImageKind::Tif);
    return bitmap ? static_cast<int>(FreeImage_GetDotsPerMeterX(bitmap.get()) * 0.0254 + 0.5) : -1;
}

class StackPagesTest : public ReaderFixture {
protected:
    // Only a path: the folder is not created here, and tests check that it does not exist after a
    // split, whether that succeeded or threw.
    fs::path Scratch() const { return dir / "scratch"; }
    // The folder is made on demand and an existing one is accepted, so this can be called before,
    // during and after a split.
    fs::path Out() const {
        fs::create_directories(dir / "out");
        return dir / "out";
    }
    // Splits with a callback that reports no page name as taken.
    std::vector<std::string> Split(const fs::path& stack) {
        return SplitStackInto(stack, StackKindOf(stack), Out(), Scratch(), [](const std::string&) { return std::string(); });
    }
};

TEST_F(StackPagesTest, KindsOfStack) {
    const InkPicture page = Page(60, 40, 1);
    const fs::path one = Write(page, "one.tif", ImageFormat::Tif);
    JoinTiffPages({one, one}, dir / "two.Tif");
    // Plain text under a PDF name: for PDFs the extension alone decides the kind, while a TIFF
    // counts as a stack only with more than one page.
    WriteFileText(dir / "scan.PDF", "not read for the kind");
    EXPECT_EQ(StackKindOf(one), StackKind::None);
    EXPECT_EQ(StackKindOf(dir / "two.Tif"), StackKind::Tiff);
    EXPECT_EQ(StackKindOf(dir / "scan.PDF"), StackKind::Pdf);
    EXPECT_EQ(StackKindOf(Write(page, "one.png", ImageFormat::Png1)), StackKind::None);
    // Either byte order, and files that only look like TIFF at first: a one-page file is told
    // from its first directory, anything else is left to libtiff.
    const auto pages = [&](const char* name, const char* mode, int count) {
        TIFF* tif = TIFFOpen((dir / name).c_str(), mode);
        for (int p = 0; p < count; ++p) {
            TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, 8);
            TIFFSetField(tif, TIFFTAG_IMAGELENGTH, 2);
            TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 1);
            TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
            for (uint32_t row = 0; row < 2; ++row) {
                // Set anew for each row, since libtiff takes a writable buffer and may alter what
                // it is given.
                unsigned char bits = 0x0f;
                TIFFWriteScanline(tif, &bits, row, 0);
            }
            // Ends the page and starts an empty directory, which is why all the tags are set again
            // for each page.
            TIFFWriteDirectory(tif);
        }
        TIFFClose(tif);
        return dir / name;
    };
    const struct {
        fs::path file;
        StackKind kind;
    } files[] = {
        {pages("big1.tif", "wb", 1), StackKind::None},
        {pages("big3.tif", "wb", 3), StackKind::Tiff},
        {pages("little2.tif", "wl", 2), StackKind::Tiff},
        {pages("bigtiff2.tif", "w8", 2), StackKind::Tiff},
    };
    for (const auto& f : files) EXPECT_EQ(StackKindOf(f.file), f.kind) << f.file;
    // The length is given because the text contains zero bytes and would otherwise stop at the
    // first. It is a complete little-endian header whose first directory is said to be at offset
    // 64, far beyond the end of the 8-byte file.
    WriteFileText(dir / "short.tif", std::string("II*\0\x40\0\0\0", 8));
    WriteFileText(dir / "header.tif", "II*");
    WriteFileText(dir / "text.tif", "not a tiff at all");
    for (const char* name : {"short.tif", "header.tif", "text.tif"}) EXPECT_EQ(StackKindOf(dir / name), StackKind::None) << name;
    // The folder and extension are dropped, and the number is padded to three digits but not cut:
    // 2 gives p002 and 1234 gives p1234.
    EXPECT_EQ(StackPageName("/in/scan 7.pdf", 2), "scan 7-p002.tif");
    EXPECT_EQ(StackPageName("scan.tif", 1234), "scan-p1234.tif");
}

TEST_F(StackPagesTest, TiffPagesAreCopiedAsStoredOrReducedToGroup4) {
    // The three pages take different routes: a Group 4 page in the wanted polarity, an 8-bit grey
    // page that must be reduced to one bit, and a Group 4 page with ink stored as zero. Different
    // resolutions show that each page keeps its own.
    const InkPicture a = Page(120, 90, 1), b = Page(120, 90, 2), c = Page(100, 80, 3);
    const fs::path g4 = Write(a, "a.tif", ImageFormat::Tif, {.dpi = 200});
    const fs::path grey = Write(b, "b.tif", ImageFormat::Tif, {.tiffCompression = COMPRESSION_LZW, .tiffBits = 8, .dpi = 150});
    const fs::path negative = Write(c, "c.tif", ImageFormat::Tif, {.inkIsZero = true, .dpi = 300});
    JoinTiffPages({g4, grey, negative}, dir / "feeder.tif");

    EXPECT_EQ(Split(dir / "feeder.tif"), (std::vector<std::string>{"feeder-p001.tif", "feeder-p002.tif", "feeder-p003.tif"}));
    const fs::path out = Out();
    EXPECT_EQ(RawStrip(out / "feeder-p001.tif"), RawStrip(g4)) << "a Group 4 page is copied as stored";
    const InkPicture pictures[] = {a, b, c};
    const int dpis[] = {200, 150, 300};
    for (int k = 1; k <= 3; ++k) {
        SCOPED_TRACE(k);
        const fs::path page = out / StackPageName("feeder.tif", k);
        EXPECT_EQ(PictureOfCopy(page), pictures[k - 1]);  // also checks Group 4, min-is-white
        EXPECT_EQ(DpiOf(page), dpis[k - 1]);
        EXPECT_EQ(ReadStackOrigin(page), (StackOrigin{"feeder.tif", k}));
    }
    // The origin is written to the split pages only; the file that went into the stack stays
    // unmarked.
    EXPECT_TRUE(ReadStackOrigin(g4).Empty());
    EXPECT_FALSE(fs::exists(Scratch()));
    // Splitting leaves the stack itself in place.
    EXPECT_TRUE(fs::exists(dir / "feeder.tif"));
}

TEST_F(StackPagesTest, PdfPagesOfScansComeOutPixelForPixelAtTheirResolution) {
    // At 200 dpi the first page measures 119.16 x 168.48 points, at 300 dpi the second 119.04 x
    // 168.48. The sizes are not whole points, so a rendering that rounded the page size would miss
    // the pixel count of the scan.
    const InkPicture a = Page(331, 468, 1), b = Page(496, 702, 2);
    const fs::path at200 = Write(a, "a.tif", ImageFormat::Tif, {.dpi = 200});
    const fs::path at300 = Write(b, "b.tif", ImageFormat::Tif, {.dpi = 300});
    JoinTiffPages({at200, at300}, dir / "both.tif");
    TiffToPdf(dir / "both.tif", dir / "scan.pdf");

    PdfPages pdf(dir / "scan.pdf");
    ASSERT_EQ(pdf.PageCount(), 2);
    // Page numbers start at 1 here, as they do in the file names and the stack origin.
    const PdfPageResolution first = pdf.Resolution(1);
    EXPECT_TRUE(first.FromScan);
    EXPECT_NEAR(first.DpiX, 200, 0.01);
    EXPECT_NEAR(first.DpiY, 200, 0.01);

    EXPECT_EQ(Split(dir / "scan.pdf"), (std::vector<std::string>{"scan-p001.tif", "scan-p002.tif"}));
    const fs::path out = Out();
    const std::string code = RawStrip(out / "scan-p002.tif");
    // The search below would succeed at once for an empty strip, so the code must first be shown
    // to have some length.
    EXPECT_GT(code.size(), 100u);
    EXPECT_NE(ReadFileText(dir / "scan.pdf").find(code), std::string::npos) << "a Group 4 scan is copied as stored";
    EXPECT_EQ(CountDifferences(PictureOfCopy(out / "scan-p001.tif"), a), 0);
    EXPECT_EQ(CountDifferences(PictureOfCopy(out / "scan-p002.tif"), b), 0);
    EXPECT_EQ(DpiOf(out / "scan-p001.tif"), 200);
    EXPECT_EQ(DpiOf(out / "scan-p002.tif"), 300);
    EXPECT_EQ(ReadStackOrigin(out / "scan-p002.tif"), (StackOrigin{"scan.pdf", 2}));
}

TEST_F(StackPagesTest, ScansStoredOtherwiseOrDrawnOverComeOutPixelForPixelToo) {
    const InkPicture a = Page(301, 203, 1), b = Page(250, 180, 2);
    WriteImagePdf(dir / "plain.pdf", a, 150, false);  // decoded to grey, not rasterised
    WriteImagePdf(dir / "stroked.pdf", a, 150, true);  // rasterised for the line drawn over it
    const fs::path grey = Write(b, "grey.tif", ImageFormat::Tif, {.tiffCompression = COMPRESSION_LZW, .tiffBits = 8, .dpi = 100});
    TiffToPdf(grey, dir / "grey.pdf");
    // The three results share one output folder without clashing, because each page is named after
    // its own PDF.
    for (const char* name : {"plain.pdf", "stroked.pdf", "grey.pdf"}) Split(dir / name);
    const fs::path out = Out();
    EXPECT_EQ(CountDifferences(PictureOfCopy(out / "plain-p001.tif"), a), 0);
    EXPECT_EQ(DpiOf(out / "plain-p001.tif"), 150);
    EXPECT_EQ(CountDifferences(PictureOfCopy(out / "grey-p001.tif"), b), 0);
    EXPECT_EQ(DpiOf(out / "grey-p001.tif"), 100);
    // The line covers the lower left 20 points (42 pixels); everywhere else the scan is as it was.
    const InkPicture stroked = PictureOfCopy(out / "stroked-p001.tif");
    // The sizes must agree before the loop, which uses coordinates of one picture to read the
    // other.
    ASSERT_EQ(stroked.width(), a.width());
    ASSERT_EQ(stroked.height(), a.height());
    long long differences = 0, lineInk = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            // y runs downwards, so with a height of 203 this is the corner with x < 50 and y >
            // 153. It leaves some room around the 42 pixels the line can reach.
            const bool nearLine = x < 50 && y > a.height() - 50;
            // In the corner only ink that was added counts, as proof that the line was drawn;
            // outside it a change in either direction is a difference.
            if (nearLine) lineInk += stroked.At(x, y) && !a.At(x, y);
            else differences += stroked.At(x, y) != a.At(x, y);
        }
    EXPECT_EQ(differences, 0);
    EXPECT_GT(lineInk, 40);
}

TEST_F(StackPagesTest, APageWithoutAScanIsRenderedAt300Dpi) {
    // 72 x 36 points with a rectangle 1 inch from the left: 300 x 150 pixels, the line near column 75.
    WriteVectorPdf(dir / "drawn.pdf", 72, 36, 18, 9, 54, 27);
    PdfPages pdf(dir / "drawn.pdf");
    EXPECT_FALSE(pdf.Resolution(1).FromScan);
    const ImageHandle page = pdf.RenderOneBit(1);
    ASSERT_TRUE(page);
    EXPECT_EQ(FreeImage_GetWidth(page.get()), 300u);
    EXPECT_EQ(FreeImage_GetHeight(page.get()), 150u);
    EXPECT_EQ(FreeImage_GetBPP(page.get()), 1u);
    EXPECT_EQ(static_cast<int>(FreeImage_GetDotsPerMeterX(page.get()) * 0.0254 + 0.5), 300);
    // Bit 1 is ink: the rectangle's left side crosses the middle row, the page's middle is paper.
    const BYTE* middle = FreeImage_GetScanLine(page.get(), 75);
    int ink = 0;
    // The side is at 18 points = 18 / 72 x 300 = column 75. Looking from 70 to 80 allows for the
    // width of the line and for rounding.
    for (int x = 70; x <= 80; ++x) ink += (middle[x / 8] >> (7 - x % 8)) & 1;
    EXPECT_GT(ink, 0);
    // Column 150 is in byte 18 at shift 1.
    EXPECT_EQ((middle[150 / 8] >> (7 - 150 % 8)) & 1, 0);
}

TEST_F(StackPagesTest, LockedDamagedAndForeignFilesAreRefusedAndNothingIsWritten) {
    const fs::path page = Write(Page(331, 468, 1), "a.tif", ImageFormat::Tif, {.dpi = 200});
    JoinTiffPages({page, page, page}, dir / "three.tif");
    TiffToPdf(dir / "three.tif", dir / "good.pdf");
    EncryptPdf(dir / "good.pdf", dir / "locked.pdf");
    const std::string bytes = ReadFileText(dir / "good.pdf");
    // Cutting off the last third loses the end of the file, where a PDF keeps the position of its
    // cross-reference table; the next file loses just the last 200 bytes.
    WriteFileText(dir / "truncated.pdf", bytes.substr(0, bytes.size() * 2 / 3));
    WriteFileText(dir / "no-end.pdf", bytes.substr(0, bytes.size() - 200));
    // Garbage in the middle of the first page's fax code, the file's structure intact.
    std::string garbled = bytes;
    // Looks for the first fax filter, then the start of its data, and goes 40 characters on to be
    // past the keyword and the first codes. The check below makes sure that the 100 bytes to be
    // changed end before the stream does.
    const size_t code = garbled.find("stream", garbled.find("/CCITTFaxDecode")) + 40;
    ASSERT_LT(code + 100, garbled.find("endstream", code));
    // Bytes are replaced one for one, so every offset in the PDF stays right and only decoding the
    // scan can reveal the damage.
    for (size_t i = code; i < code + 100; ++i) garbled[i] = static_cast<char>(i * 37);
    WriteFileText(dir / "garbled.pdf", garbled);
    // A sound TIFF under a PDF name: as the extension sets the kind, it is handed to the PDF
    // reader and has to be refused there.
    fs::copy_file(dir / "three.tif", dir / "tiff.pdf");
    WriteFileText(dir / "text.pdf", "Dear customer,\nplease find attached ...\n");
    struct Case {
        const char* file;
        const char* message;
    } cases[] = {
        {"locked.pdf", "Cannot read the PDF file locked.pdf: it is protected by a password"},
        {"truncated.pdf", "Cannot read the PDF file truncated.pdf: it is damaged"},
        {"no-end.pdf", "Cannot read the PDF file no-end.pdf: it is damaged"},
        {"garbled.pdf", "Cannot read the PDF file garbled.pdf: it is damaged (the scan of page 1 does not decode"},
        {"text.pdf", "Cannot read the PDF file text.pdf: it is damaged or no PDF file"},
        {"tiff.pdf", "Cannot read the PDF file tiff.pdf: it is damaged or no PDF file"},
        {"missing.pdf", "Cannot read the PDF file missing.pdf: the file does not exist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        try {
            Split(dir / c.file);
            // Reached only if the split returned normally. An exception other than Failure is not
            // caught here and fails the test too.
            ADD_FAILURE() << "not refused";
        } catch (const Failure& failure) {
            // Only the beginning has to match, because the message may go on with details, as the
            // one for the garbled file does after its open bracket.
            EXPECT_EQ(std::string(failure.what()).rfind(c.message, 0), 0u) << failure.what();
        }
        // All cases share this folder, so it must be empty after each one; a page written before
        // the damage was noticed would be found here.
        EXPECT_TRUE(fs::is_empty(Out()));
        EXPECT_FALSE(fs::exists(Scratch()));
    }
}

TEST_F(StackPagesTest, ATakenNameRefusesTheWholeStackBeforeAnythingIsWritten) {
    const fs::path page = Write(Page(60, 40, 1), "a.tif", ImageFormat::Tif);
    JoinTiffPages({page, page, page}, dir / "feeder.tif");
    try {
        // The callback answers with where a name is already used, or with an empty string if it is
        // free. The answer goes into the message word for word, as "already in ProcessOut".
        SplitStackInto(dir / "feeder.tif", StackKind::Tiff, Out(), Scratch(), [](const std::string& name) {
            return name == "feeder-p002.tif" ? std::string("in ProcessOut") : std::string();
        });
        ADD_FAILURE() << "not refused";
    } catch (const Failure& failure) {
        EXPECT_STREQ(failure.what(),
                     "The stack feeder.tif was not split: its page 2 would be feeder-p002.tif, which is already in "
                     "ProcessOut. Nothing was overwritten; rename the stack or move that file away.");
    }
    // Page 1 had a free name and could have been written before page 2 was looked at. The empty
    // folder shows that all names are checked first.
    EXPECT_TRUE(fs::is_empty(Out()));
}

}  // namespace
}  // namespace tallyfox::test
