// The image reader's refusals and failures: each gives its message box and log line, keeps the
// previous page's ink matrix and sizes, and lets no library message reach the terminal.
#include <gtest/gtest.h>
#include <tiffio.h>

#include "ReaderFixture.h"
#include "app/Paths.h"
#include "imaging/ReadImageFile.h"

namespace tallyfox::test {
namespace {

class ReadImageFileRefusalTest : public ReaderFixture {
protected:
    // Reads a good page first, so that every case can show that its matrix survived.
    void SetUp() override {
        ASSERT_TRUE(ReadImageFile(bench, Write(previous, "previous.tif", ImageFormat::Tif)));
        prompter.shown.clear();
    }
    void ExpectPreviousPageKept() {
        EXPECT_EQ(PictureOfPage(bench.page), previous);
        EXPECT_EQ(bench.page.PageWidth, previous.width());
        EXPECT_EQ(bench.page.ImageDpiX, 300);
    }

    const InkPicture previous = SamplePage();
};

std::string RandomBytes(size_t n) {
    std::string bytes(n, '\0');
    unsigned state = 12345;
    for (char& c : bytes) c = static_cast<char>((state = state * 1103515245 + 12345) >> 16);
    return bytes;
}

TEST_F(ReadImageFileRefusalTest, MoreThanTwoColours) {
    const InkPicture page = SamplePage();
    const std::pair<const char*, WriteOptions> cases[] = {
        {"grey-lzw.tif", {.tiffCompression = COMPRESSION_LZW, .tiffBits = 8, .inkLevel = 40}},
        {"grey-jpeg.tif", {.tiffCompression = COMPRESSION_JPEG, .tiffBits = 8, .inkLevel = 40}},
    };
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

TEST_F(ReadImageFileRefusalTest, UndecodableFilesAreReportedAsFailures) {
    std::string tiff = ReadFileText(Write(SamplePage(), "whole.tif", ImageFormat::Tif, {.tiffCompression = COMPRESSION_NONE}));
    const std::pair<const char*, std::string> cases[] = {
        {"empty.tif", ""},
        {"truncated.tif", tiff.substr(0, 60)},
        {"text.tif", "This is not an image.\n"},
        {"random.tif", RandomBytes(3000)},
        {"random.png", RandomBytes(3000)},
        {"random.jpg", RandomBytes(3000)},
        {"random.gif", RandomBytes(3000)},
        {"random.pcx", RandomBytes(3000)},
        {"random.bmp", RandomBytes(3000)},
    };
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
        EXPECT_EQ(texts[0].rfind(start, 0), 0u) << texts[0];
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
    bench.ReviewMode = true;
    EXPECT_FALSE(ReadImageFile(bench, file));
    const std::string text = "ReadImageFile: Cannot read the image file " + Utf8FromPath(file) + ": the file does not exist";
    EXPECT_EQ(prompter.Texts(), std::vector<std::string>{text});
    EXPECT_NE(LogText(LogKind::Process).find(" " + text + "\r\n"), std::string::npos);
    ExpectPreviousPageKept();
}

TEST_F(ReadImageFileRefusalTest, PagesBeyondSixteenBits) {
    struct Size { int width, height; } sizes[] = {{40000, 2}, {8, 33000}, {32740, 2}};
    for (const Size& size : sizes) {
        SCOPED_TRACE(size.width);
        prompter.shown.clear();
        const auto file = Write(InkPicture(size.width, size.height), "huge.tif", ImageFormat::Tif);
        EXPECT_FALSE(ReadImageFile(bench, file));
        const std::vector<std::string> texts = prompter.Texts();
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].rfind("ReadImageFile: The page is " + std::to_string(size.width) + " x " +
                                     std::to_string(size.height) + " pixels, outside the 16-bit range",
                                 0),
                  0u)
            << texts[0];
        ExpectPreviousPageKept();
    }
}

TEST_F(ReadImageFileRefusalTest, ALogThatCannotBeWrittenIsReported) {
    std::filesystem::remove_all(bench.folders.Log);
    EXPECT_FALSE(ReadImageFile(bench, dir.path() / "page.JPEG"));
    const std::vector<std::string> texts = prompter.Texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].rfind("ReadImageFile: Cannot open the log file", 0), 0u) << texts[0];
    ExpectPreviousPageKept();
}

}  // namespace
}  // namespace tallyfox::test
