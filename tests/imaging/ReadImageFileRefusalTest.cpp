// The image reader's refusals and failures: each gives its message box and log line, keeps the
// previous page's ink matrix and sizes, and lets no library message reach the terminal.
#include <gtest/gtest.h>
#include <tiffio.h>

#include "ReaderFixture.h"
#include "app/Paths.h"
#include "window/ReadImageFile.h"

namespace tallyfox::test {
namespace {

// Each test starts with a good page in the bench, so a refusal that had already touched the matrix
// or the sizes would show.
class ReadImageFileRefusalTest : public ReaderFixture {
protected:
    // Reads a good page first, so that every case can show that its matrix survived.
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no case is judged without
        // its previous page.
        ASSERT_TRUE(ReadImageFile(bench, Write(previous, "previous.tif", ImageFormat::Tif)));
        // Prompts are cleared so that the counts below start from zero.
        prompter.shown.clear();
    }
    // Compares the pixels as well as a size and the resolution, since a reader could keep one and
    // overwrite another. Cases in a loop call it after every file.
    void ExpectPreviousPageKept() {
        EXPECT_EQ(PictureOfPage(bench.page), previous);
        EXPECT_EQ(bench.page.PageWidth, previous.width());
        EXPECT_EQ(bench.page.ImageDpiX, 300);
    }

    const InkPicture previous = SamplePage();
};

// A small generator with a fixed start, so the bytes are the same on every run. The unsigned state
// wraps by definition, and its bits 16 to 23 are used.
std::string RandomBytes(size_t n) {
    std::string bytes(n, '\0');
    unsigned state = 12345;
    for (char& c : bytes) c = static_cast<char>((state = state * 1103515245 + 12345) >> 16);
    return bytes;
}

// A little-endian one-page, one-strip TIFF rewritten with its directory right after the header
// and the image data after it, as many scanners write them.
std::string DirectoryFirst(const std::string& tiff) {
    // The bytes go through uint8_t first because char may be signed: 0x80 would otherwise spread
    // ones into the upper bits.
    auto u16 = [&](size_t at) { return uint32_t(uint8_t(tiff[at])) | uint32_t(uint8_t(tiff[at + 1])) << 8; };
    auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
    // Bytes 4 to 7 of the header hold the offset of the directory. The code relies on all other
    // data lying between byte 8 and that offset.
    const uint32_t ifd = u32(4);
    const uint32_t entries = u16(ifd);
    // Two bytes for the entry count, 12 for each entry and 4 for the offset of the next directory:
    // ten entries take 126 bytes.
    const uint32_t ifdSize = 2 + 12 * entries + 4;
    // Values beyond 4 bytes and the strip live between the header and the directory; moving the
    // directory to offset 8 shifts all of them by ifdSize.
    std::string out = tiff.substr(0, 4);
    auto put32 = [](std::string& s, size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) s[at + i] = char((v >> (8 * i)) & 0xFF);
    };
    out += std::string(4, '\0');
    put32(out, 4, 8);
    std::string directory = tiff.substr(ifd, ifdSize);
    // A next offset of zero ends the chain, so the file has one page.
    put32(directory, ifdSize - 4, 0);
    for (uint32_t e = 0; e < entries; ++e) {
        const size_t at = 2 + 12 * e;
        const uint32_t tag = uint32_t(uint8_t(directory[at])) | uint32_t(uint8_t(directory[at + 1])) << 8;
        const uint32_t type = uint32_t(uint8_t(directory[at + 2]));
        const uint32_t count = u32(ifd + at + 4);
        // Bytes per value by TIFF field type: 3 is a short, 4 a long, 5 a rational of two longs;
        // the rest are counted as single bytes.
        const uint32_t size = (type == 3 ? 2 : type == 4 ? 4 : type == 5 ? 8 : 1) * count;
        const uint32_t value = u32(ifd + at + 8);
        // A value over 4 bytes is stored elsewhere and the entry holds its offset. The strip
        // offset fits in the entry but is itself a position, so it moves too: with ten entries, 8
        // becomes 134.
        if (size > 4 || tag == TIFFTAG_STRIPOFFSETS) put32(directory, at + 8, value + ifdSize);
    }
    out += directory;
    // What stood at byte 8 now follows the directory, at 8 + ifdSize, which is the shift applied
    // above.
    out += tiff.substr(8, ifd - 8);
    return out;
}

// The files decode well, so this is the refusal of a readable page, not a read failure, and its
// text has no "ReadImageFile:" in front.
TEST_F(ReadImageFileRefusalTest, MoreThanTwoColours) {
    const InkPicture page = SamplePage();
    const std::pair<const char*, WriteOptions> cases[] = {
        {"grey-lzw.tif", {.tiffCompression = COMPRESSION_LZW, .tiffBits = 8, .inkLevel = 40}},
        {"grey-jpeg.tif", {.tiffCompression = COMPRESSION_JPEG, .tiffBits = 8, .inkLevel = 40}},
    };
    // A marker in place of an earlier copy; a refused page must not replace temp.tif.
    WriteFileText(Temp("temp.tif"), "earlier copy");
    for (const auto& [name, options] : cases) {
        SCOPED_TRACE(name);
        prompter.shown.clear();
        const auto file = Write(page, name, ImageFormat::Tif, options);
        EXPECT_FALSE(ReadImageFile(bench, file));
        const std::string text = "Unable to process since image has more than 2 colors";
        ASSERT_EQ(prompter.Texts(), std::vector<std::string>{text});
        EXPECT_EQ(prompter.shown[0].buttons, PromptButtons::Ok);
        EXPECT_NE(LogText(LogKind::Profile).find(" " + Utf8FromPath(file) + ": " + text + "\r\n"), std::string::npos);
        EXPECT_EQ(bench.statusBar.Text("Message"), name);  // the refusal is not put on the status line
        ExpectPreviousPageKept();
    }
    EXPECT_EQ(ReadFileText(Temp("temp.tif")), "earlier copy");
}

// Whatever is wrong with the file, the user gets one message naming it, the same text goes to the
// log, and the previous page stays.
TEST_F(ReadImageFileRefusalTest, UndecodableFilesAreReportedAsFailures) {
    std::string tiff = ReadFileText(Write(SamplePage(), "whole.tif", ImageFormat::Tif, {.tiffCompression = COMPRESSION_NONE}));
    // The same page with its directory first and its strip cut short: FreeImage alone would give a
    // bitmap with the missing part blank.
    std::string stripCut = DirectoryFirst(
        ReadFileText(Write(SamplePage(), "plain.tif", ImageFormat::Tif, {.tiffCompression = COMPRESSION_NONE, .dpi = 0})));
    WriteFileText(dir / "directory-first.tif", stripCut);
    // Shows that the rearranged file is sound, so that its later failure can be put down to the
    // cut alone.
    ASSERT_TRUE(ReadImageFile(bench, dir / "directory-first.tif"));  // whole, it reads
    EXPECT_EQ(PictureOfPage(bench.page), SamplePage());
    // The good read just replaced the page, so the previous one has to be loaded again before the
    // cases compare with it.
    ASSERT_TRUE(ReadImageFile(bench, dir / "previous.tif"));
    // With the directory in front, the last 100 bytes belong to the data behind it. The directory
    // stays readable and still promises the full strip.
    stripCut.resize(stripCut.size() - 100);
    const std::pair<const char*, std::string> cases[] = {
        {"empty.tif", ""},
        {"truncated.tif", tiff.substr(0, 60)},
        {"strip-cut.tif", stripCut},
        {"text.tif", "This is not an image.\n"},
        {"random.tif", RandomBytes(3000)},
        {"random.png", RandomBytes(3000)},
        {"random.jpg", RandomBytes(3000)},
        {"random.gif", RandomBytes(3000)},
        {"random.pcx", RandomBytes(3000)},
        {"random.bmp", RandomBytes(3000)},
    };
    // Both streams are captured over the whole loop, since image libraries may print their own
    // warnings. A failed check inside the loop prints into the capture too and then shows up in
    // the comparison with "".
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        prompter.shown.clear();
        const auto file = dir.path() / name;
        WriteFileText(file, bytes);
        EXPECT_FALSE(ReadImageFile(bench, file));
        const std::vector<std::string> texts = prompter.Texts();
        ASSERT_EQ(texts.size(), 1u);
        const std::string start = "ReadImageFile: Cannot read the image file " + Utf8FromPath(file) + ": ";
        // `rfind` with position 0 can match only at the start, so this is a prefix test.
        EXPECT_EQ(texts[0].rfind(start, 0), 0u) << texts[0];
        // Some reason must follow the prefix; its wording is left open because it differs between
        // formats.
        EXPECT_GT(texts[0].size(), start.size());
        EXPECT_NE(LogText(LogKind::Profile).find(" " + texts[0] + "\r\n"), std::string::npos);
        ExpectPreviousPageKept();
    }
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "");
}

TEST_F(ReadImageFileRefusalTest, AVanishedFile) {
    const auto file = Write(SamplePage(), "gone.png", ImageFormat::Png1);
    std::filesystem::remove(file);
    // In review mode the failure goes to the process log, where the other cases look in the
    // profile log.
    bench.ReviewMode = true;
    EXPECT_FALSE(ReadImageFile(bench, file));
    const std::string text = "ReadImageFile: Cannot read the image file " + Utf8FromPath(file) + ": the file does not exist";
    EXPECT_EQ(prompter.Texts(), std::vector<std::string>{text});
    EXPECT_NE(LogText(LogKind::Process).find(" " + text + "\r\n"), std::string::npos);
    ExpectPreviousPageKept();
}

TEST_F(ReadImageFileRefusalTest, PagesBeyondSixteenBits) {
    // The first is too wide and the second too high for 32767. The third fits as it is, but
    // rounding 32740 up to a multiple of 32 gives 32768, one too many.
    struct Size { int width, height; } sizes[] = {{40000, 2}, {8, 33000}, {32740, 2}};
    for (const Size& size : sizes) {
        SCOPED_TRACE(size.width);
        prompter.shown.clear();
        const auto file = Write(InkPicture(size.width, size.height), "huge.tif", ImageFormat::Tif);
        EXPECT_FALSE(ReadImageFile(bench, file));
        const std::vector<std::string> texts = prompter.Texts();
        ASSERT_EQ(texts.size(), 1u);
        // The text is compared only up to "range"; what follows is left open.
        EXPECT_EQ(texts[0].rfind("ReadImageFile: The page is " + std::to_string(size.width) + " x " +
                                     std::to_string(size.height) + " pixels, outside the 16-bit range",
                                 0),
                  0u)
            << texts[0];
        ExpectPreviousPageKept();
    }
}

TEST_F(ReadImageFileRefusalTest, GiantPagesAreRefusedFromTheirHeaderBeforeDecoding) {
    // Files of a few hundred bytes that declare pages of gigabytes: each is refused with the usual
    // failure, and the memory of the process hardly grows.
    struct Case {
        const char* name;
        ImageFormat format;
        uint32_t width, height;
        int bits;
        std::string refusal;
    };
    // Pages refused for their size share this ending. The 20000 x 20000 ones are within 16 bits
    // and are stopped by the memory limit: 20000 x 20000 x 3 bytes is 1144 MB, over 1024.
    const std::string beyond = " pixels, outside the 16-bit range of page coordinates";
    const std::vector<Case> cases{
        {"rgb.tif", ImageFormat::Tif, 60000, 60000, 24, "60000 x 60000" + beyond},
        {"g4.tif", ImageFormat::Tif, 100000, 100000, 1, "100000 x 100000" + beyond},
        {"wide.tif", ImageFormat::Tif, 32767, 8, 1, "32767 x 8" + beyond},  // the padded scan line is too long
        {"rgb.png", ImageFormat::PngColour, 60000, 60000, 24, "60000 x 60000" + beyond},
        {"big.gif", ImageFormat::Gif, 65535, 65535, 8, "65535 x 65535" + beyond},
        {"big.bmp", ImageFormat::Bmp, 60000, 60000, 24, "60000 x 60000" + beyond},
        {"big.pcx", ImageFormat::Pcx, 60000, 60000, 24, "60000 x 60000" + beyond},
        {"deep.tif", ImageFormat::Tif, 20000, 20000, 24,
         "20000 x 20000 pixels of 24 bits, which would take 1144 MB to decode (at most 1024 MB)."},
        {"deep.png", ImageFormat::PngColour, 20000, 20000, 24,
         "20000 x 20000 pixels of 24 bits, which would take 1144 MB to decode (at most 1024 MB)."},
    };
    // Taken before the first file, so the growth measured at the end covers all the cases
    // together.
    const long long before = PeakMemoryBytes();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompter.shown.clear();
        const auto file = dir.path() / c.name;
        WriteFileText(file, GiantImageBytes(c.format, c.width, c.height, c.bits));
        EXPECT_FALSE(ReadImageFile(bench, file));
        const std::vector<std::string> texts = prompter.Texts();
        ASSERT_EQ(texts.size(), 1u);
        // The size in the message must be the one declared in the header, as the files hold no
        // such amount of pixels.
        EXPECT_EQ(texts[0].rfind("ReadImageFile: The page is " + c.refusal, 0), 0u) << texts[0];
        ExpectPreviousPageKept();
    }
    // 100 MB leaves room for ordinary use, while decoding even one of the 60000 x 60000 colour
    // pages would take over 10 GB.
    EXPECT_LT(PeakMemoryBytes() - before, 100LL << 20);
}

TEST_F(ReadImageFileRefusalTest, ALogThatCannotBeWrittenIsReported) {
    // With its folder gone the log cannot be opened, so writing the refusal to it fails.
    std::filesystem::remove_all(bench.folders.Log);
    EXPECT_FALSE(ReadImageFile(bench, dir.path() / "page.JPEG"));
    const std::vector<std::string> texts = prompter.Texts();
    // A single message is shown, and it is about the log; the failure is reported and does not
    // escape as an exception.
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].rfind("ReadImageFile: Cannot open the log file", 0), 0u) << texts[0];
    ExpectPreviousPageKept();
}

}  // namespace
}  // namespace tallyfox::test
