// tallyfox-cli detect, run in-process: usage errors, refusals and failures, the box list of a small
// generated form in every image format, box sizes from the flags, and where the copies go.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "cli/Cli.h"
#include "profiles/BoxListText.h"
#include "support/FormGenerator.h"
#include "support/ImageFiles.h"
#include "support/TempDir.h"

namespace tallyfox {
namespace {

using namespace test;

struct CliRun {
    int code;
    std::string out, err;
};

CliRun RunTool(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int code = RunCli(args, out, err);
    return {code, out.str(), err.str()};
}

struct Drawn {
    int x0, y0, x1, y1;  // outer corners, top-down rows
};

// A small form: three boxes with two-pixel sides (one pair on a row), a ruling line longer than any
// box and a blob of ink.
InkPicture SmallForm(int side, std::vector<Drawn>& boxes) {
    InkPicture form(320, 240);
    boxes = {{40, 40, 40 + side - 1, 40 + side - 1},
             {120, 40, 120 + side - 1, 40 + side - 1},
             {40, 130, 40 + side - 1, 130 + side - 1}};
    for (const Drawn& b : boxes) form.Rect(b.x0, b.y0, b.x1, b.y1).Rect(b.x0 + 1, b.y0 + 1, b.x1 - 1, b.y1 - 1);
    form.Fill(10, 210, 309, 211).Fill(200, 120, 230, 150);
    return form;
}

struct DetectFixture : ::testing::Test {
    DetectFixture() {
        // Private working copies go under TMPDIR; point it here to see that they are cleaned up.
        std::filesystem::create_directory(dir / "tmp");
        setenv("TMPDIR", (dir / "tmp").c_str(), 1);
        WriteFileText(settings, "[Common]\nBoxMinWidth=16\n");
    }
    ~DetectFixture() override { unsetenv("TMPDIR"); }

    CliRun Detect(std::vector<std::string> args) {
        args.insert(args.begin(), {"--settings", settings.string(), "detect"});
        return RunTool(args);
    }

    TempDir dir;
    std::filesystem::path settings = dir / "settings.ini";
};

TEST_F(DetectFixture, UsageErrorsExitTwo) {
    const std::vector<std::vector<std::string>> cases{
        {},
        {"--box-min-width"},
        {"--box-min-width", "x", "a.tif"},
        {"--box-max-width", "0", "a.tif"},
        {"--box-max-height", "32762", "a.tif"},
        {"--box-min-height", "12.5", "a.tif"},
        {"--frobnicate", "a.tif"},
        {"a.tif", "b.tif"},
    };
    for (const auto& args : cases) {
        const CliRun r = Detect(args);
        EXPECT_EQ(r.code, 2) << testing::PrintToString(args);
        EXPECT_NE(r.err.find("Usage:"), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty());
    }
    EXPECT_NE(RunTool({"--help"}).out.find("detect [--box-min-width N]"), std::string::npos);
}

TEST_F(DetectFixture, HelpExplainsTheFlagsAndTheResolutionRule) {
    const CliRun r = Detect({"--help"});
    EXPECT_EQ(r.code, 0);
    EXPECT_TRUE(r.err.empty());
    for (const char* text : {"--box-min-width N", "--box-max-height N", "at 200 dpi", "a 300 dpi\npage 1.5 times",
                             "records no\nresolution"})
        EXPECT_NE(r.out.find(text), std::string::npos) << text << "\n" << r.out;
}

// More boxes than a 16-bit count holds: detection fails with "Overflow" instead of printing an
// empty list as success.
TEST_F(DetectFixture, MoreLabelsThanSixteenBitsFailWithOverflow) {
    const int pitch = 9;
    const int perSide = 185;
    InkPicture page(perSide * pitch + 4, perSide * pitch + 4);
    for (int r = 0; r < perSide; ++r)
        for (int c = 0; c < perSide; ++c) page.Rect(2 + c * pitch, 2 + r * pitch, 2 + c * pitch + 6, 2 + r * pitch + 6);
    WriteImage(page, dir / "many.tif", ImageFormat::Tif, {.dpi = 200});
    const CliRun r = Detect({"--box-min-width", "4", "--box-max-width", "8", "--box-min-height", "4", "--box-max-height", "8",
                             (dir / "many.tif").string()});
    EXPECT_EQ(r.code, 1) << r.out.substr(0, 200);
    EXPECT_NE(r.err.find("Overflow"), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty()) << r.out.substr(0, 200);
}

TEST_F(DetectFixture, MissingOrRefusedImageExitsOneWithTheReason) {
    const CliRun missing = Detect({(dir / "absent.tif").string()});
    EXPECT_EQ(missing.code, 1);
    EXPECT_NE(missing.err.find("the file does not exist"), std::string::npos) << missing.err;
    EXPECT_TRUE(missing.out.empty());

    std::vector<Drawn> boxes;
    WriteImage(SmallForm(24, boxes), dir / "grey.tif", ImageFormat::Tif, {.tiffCompression = 5, .tiffBits = 8});
    const CliRun grey = Detect({(dir / "grey.tif").string()});
    EXPECT_EQ(grey.code, 1);
    EXPECT_NE(grey.err.find("Image has more than 2 colors. cannot process."), std::string::npos) << grey.err;
    EXPECT_TRUE(grey.out.empty());
    EXPECT_TRUE(std::filesystem::is_empty(dir / "tmp"));
}

TEST_F(DetectFixture, PrintsTheBoxesOfAGeneratedFormInEveryFormat) {
    std::vector<Drawn> drawn;
    const InkPicture form = SmallForm(24, drawn);
    std::string first;
    const struct {
        const char* name;
        ImageFormat format;
        WriteOptions options;
    } cases[] = {{"form.tif", ImageFormat::Tif, {.dpi = 200}},
                 {"min-is-black.tif", ImageFormat::Tif, {.inkIsZero = true, .dpi = 200}},
                 {"deflate.tif", ImageFormat::Tif, {.tiffCompression = 8, .dpi = 200}},
                 {"form.png", ImageFormat::Png8, {.dpi = 200}},
                 {"form.jpg", ImageFormat::Jpg, {.dpi = 200}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteImage(form, dir / c.name, c.format, c.options);
        const CliRun r = Detect({(dir / c.name).string()});
        ASSERT_EQ(r.code, 0) << r.err;
        if (first.empty()) first = r.out;
        EXPECT_EQ(r.out, first);
    }
    const BoxList list = ParseBoxListText(first);
    ASSERT_EQ(list.Count, 3) << first;
    ASSERT_EQ(list.Boxes.size(), drawn.size());
    // Reading order: the pair on the top row left to right, then the lower box; T is the lower edge.
    for (size_t i = 0; i < drawn.size(); ++i) {
        const BoxListItem& box = list.Boxes[i];
        EXPECT_EQ(box.ID, int(i + 1));
        EXPECT_EQ(box.Name, "Un-named-" + std::to_string(i + 1));
        EXPECT_NEAR(box.L, drawn[i].x0, 3) << first;
        EXPECT_NEAR(box.R, drawn[i].x1, 3) << first;
        EXPECT_NEAR(box.B, drawn[i].y0, 3) << first;
        EXPECT_NEAR(box.T, drawn[i].y1, 3) << first;
    }
    EXPECT_EQ(first.rfind("</OMRs>\r\n"), first.size() - 9);
    EXPECT_TRUE(std::filesystem::is_empty(dir / "tmp"));
}

TEST_F(DetectFixture, PrintsExactlyTheBoxesOfAGeneratedA4Form) {
    const GeneratedForm form = GenerateBlankForm({});  // 300 dpi, 250 boxes among text, rulings and a table
    WriteGroup4Tiff(form, dir / "a4.tif");
    const CliRun r = Detect({(dir / "a4.tif").string()});
    ASSERT_EQ(r.code, 0) << r.err;
    std::vector<BoxListItem> expected;
    for (const DetectedBox& b : form.expected) {
        const auto id = static_cast<int16_t>(expected.size() + 1);
        expected.push_back({id, b.X1, static_cast<int16_t>(form.height - b.Y1), b.X2,
                            static_cast<int16_t>(form.height - b.Y2), "Un-named-" + std::to_string(id)});
    }
    EXPECT_EQ(r.out, BuildBoxListText(static_cast<int16_t>(expected.size()), expected));
}

TEST_F(DetectFixture, FlagsRaiseTheBoxSizes) {
    std::vector<Drawn> drawn;
    WriteImage(SmallForm(45, drawn), dir / "big.tif", ImageFormat::Tif, {.dpi = 200});
    const CliRun defaults = Detect({(dir / "big.tif").string()});
    ASSERT_EQ(defaults.code, 0) << defaults.err;
    EXPECT_EQ(ParseBoxListText(defaults.out).Count, 0) << defaults.out;
    const CliRun raised = Detect({"--box-max-width", "50", "--box-max-height", "50", (dir / "big.tif").string()});
    ASSERT_EQ(raised.code, 0) << raised.err;
    EXPECT_EQ(ParseBoxListText(raised.out).Count, 3) << raised.out;
}

// The limits are sizes at 200 dpi: a page that records another resolution uses them scaled, one
// that records none (or a screen default of 72 dpi) uses them as they are. Boxes of 45 pixels are too
// big for the default maximum at 200 dpi and fit it at 300 dpi (x 1.5); boxes of 24 pixels are too
// small for the minimum at 600 dpi (x 3).
TEST_F(DetectFixture, BoxSizesFollowTheRecordedResolution) {
    const struct {
        int side;
        int dpi;
        int count;
    } cases[] = {{45, 200, 0}, {45, 300, 3}, {45, 0, 0}, {45, 72, 0}, {24, 0, 3}, {24, 72, 3}, {24, 200, 3}, {24, 600, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.side) + " px at " + std::to_string(c.dpi) + " dpi");
        std::vector<Drawn> drawn;
        WriteImage(SmallForm(c.side, drawn), dir / "page.tif", ImageFormat::Tif, {.dpi = c.dpi});
        const CliRun r = Detect({(dir / "page.tif").string()});
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(ParseBoxListText(r.out).Count, c.count) << r.out;
    }
}

TEST_F(DetectFixture, UsesTheWorkingFolderWhenOneIsSet) {
    const auto work = dir / "work";
    std::filesystem::create_directory(work);
    WriteFileText(settings, "[Common]\nWorkDir=" + work.string() + "\n");
    std::vector<Drawn> drawn;
    WriteImage(SmallForm(24, drawn), dir / "form.png", ImageFormat::Png1, {.dpi = 200});
    const CliRun r = Detect({(dir / "form.png").string()});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(std::filesystem::exists(work / "Temp" / "temp.tif"));
    std::string log;
    for (const auto& entry : std::filesystem::directory_iterator(work / "Log")) log += ReadFileText(entry.path());
    EXPECT_NE(log.find("GetBoxes: <form> 3 OMR Boxes Identified."), std::string::npos) << log;
}

}  // namespace
}  // namespace tallyfox
