// The detection pipeline: panel texts and progress values, reading order and box names, awkward
// pages (no box, solid ink, ruling lines only, noise, tiny and very large pages), and GetBoxes on
// files: the file choice, the two refusals, the log lines and the elapsed time.
#include <gtest/gtest.h>

#include <random>

#include "Helpers.h"
#include "app/Failure.h"
#include "detect/GetBoxes.h"
#include "detect/Sorting.h"
#include "imaging/ImagePreparation.h"
#include "imaging/PackedRows.h"
#include "profiles/BlankFormPreparation.h"
#include "profiles/BoxListText.h"
#include "support/FixedClock.h"
#include "support/FormGenerator.h"
#include "support/ImageFiles.h"
#include "support/InkArt.h"
#include "support/MemoryStore.h"
#include "support/ScriptedPrompter.h"
#include "support/TempDir.h"
#include "window/NewProfile.h"
#include "window/Workbench.h"

namespace tallyfox {
namespace {

// Keeps what detection reports through its three callbacks, one vector per channel in call order.
// The lambdas hold `this`, so a Recorded must stay in place and outlive the report it hands out.
struct Recorded {
    std::vector<int> progress;
    std::vector<std::string> messages;
    std::vector<std::string> log;
    DetectionProgress Report() {
        return {[this](int v) { progress.push_back(v); }, [this](const std::string& t) { messages.push_back(t); },
                [this](const std::string& l) { log.push_back(l); }};
    }
};

// A blank page takes the whole path through the steps and ends with no box, so the exact list of
// reports can be pinned down.
TEST(Pipeline, StepsReportTheirTextsAndProgress) {
    PageBitmap page = test::BlankPage(64, 64);
    DetectionState state;
    Recorded r;
    RunDetectionSteps(page, state, r.Report());
    // Twelve values, each 8 above the last, so the steps themselves stop at 96 and never report
    // 100.
    EXPECT_EQ(r.progress, (std::vector<int>{8, 16, 24, 32, 40, 48, 56, 64, 72, 80, 88, 96}));
    ASSERT_EQ(r.messages.size(), 13u);
    EXPECT_EQ(r.messages[0], "Processing step 1 of 11 .");
    // The dots count the steps: one for step 1, ten here, eleven for step 11.
    EXPECT_EQ(r.messages[9], "Processing step 10 of 11 ..........");
    EXPECT_EQ(r.messages[10], "Processing step 11 of 11 ...........");
    EXPECT_EQ(r.messages[11], "Identifying OMR boxes...");
    EXPECT_EQ(r.messages[12], "0 OMR Boxes identified");
    EXPECT_EQ(r.log, (std::vector<std::string>{"IdentifyBoxes: 0 OMR Boxes identified"}));
    // An empty box list must still give text that the parser accepts, with a count of zero.
    const BoxList list = ParseBoxListText(BuildBoxList(state.BoxList, page.PageHeight));
    EXPECT_EQ(list.Count, 0);
    EXPECT_TRUE(list.Boxes.empty());
}

TEST(Pipeline, ReadingOrderAndNames) {
    // Matrix rows count from the bottom: the box with the highest lower edge comes first, and boxes
    // on one lower-edge row go left to right.
    std::vector<DetectedBox> boxes = {
        {300, 100, 320, 120, true}, {10, 500, 30, 520, true}, {100, 500, 120, 520, true}, {5, 499, 25, 530, true}};
    // The input is out of order on purpose. By Y1 the order is 500, 500, 499, 100, and the two
    // boxes at 500 are settled by X1, 10 before 100.
    SortBoxes(boxes, 1000);
    EXPECT_EQ(boxes[0].X1, 10);
    EXPECT_EQ(boxes[1].X1, 100);
    // This box reaches up to row 530, higher than the others, yet comes third: only its lower edge
    // at 499 counts, one row below the pair at 500.
    EXPECT_EQ(boxes[2].X1, 5);
    EXPECT_EQ(boxes[3].X1, 300);
    const BoxList list = ParseBoxListText(BuildBoxList(boxes, 3300));
    ASSERT_EQ(list.Count, 4);
    ASSERT_EQ(list.Boxes.size(), 4u);
    // Names and IDs are numbered from 1 in list order, so the boxes have to be sorted before the
    // text is built.
    EXPECT_EQ(list.Boxes[0].Name, "Un-named-1");
    EXPECT_EQ(list.Boxes[0].ID, 1);
    EXPECT_EQ(list.Boxes[0].L, 10);
    EXPECT_EQ(list.Boxes[0].R, 30);
    // The list counts rows from the top, so rows are taken from the page height: Y1 500 gives T
    // 2800 and Y2 520 gives B 2780. T belongs to the lower edge and is the larger of the two.
    EXPECT_EQ(list.Boxes[0].T, 3300 - 500);
    EXPECT_EQ(list.Boxes[0].B, 3300 - 520);
    EXPECT_EQ(list.Boxes[3].Name, "Un-named-4");
    EXPECT_EQ(list.Boxes[3].T, 3200);
}

// Inks each cell on its own with the given probability. The seed is fixed by the caller, so a page
// that makes detection fail comes out the same on the next run.
PageBitmap NoisePage(int w, int h, double density, unsigned seed) {
    PageBitmap page = test::BlankPage(w, h);
    std::mt19937 rng(seed);
    std::bernoulli_distribution ink(density);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) page.Ink(x, y) = ink(rng);
    return page;
}

// The first concern is that detection ends without an exception on pages far from a form. Boxes
// are checked only where the outcome is certain. The noise pages may hold a box by chance, so
// their count is left open.
TEST(Pipeline, AwkwardPagesEndNormally) {
    std::vector<std::pair<std::string, PageBitmap>> pages;
    PageBitmap solid = test::BlankPage(300, 200);
    test::InkRect(solid, 0, 0, 299, 199);
    pages.emplace_back("solid ink", std::move(solid));
    PageBitmap rulings = test::BlankPage(600, 400);
    // Rows 10, 35, 60 and so on; `y % 2` makes the lines on odd rows two cells thick (35 and 36)
    // and leaves those on even rows at one.
    for (int y = 10; y < 400; y += 25) test::InkRect(rulings, 5, y, 590, y + (y % 2));
    for (int x = 10; x < 600; x += 120) test::InkRect(rulings, x, 5, x + 1, 390);
    pages.emplace_back("ruling lines", std::move(rulings));
    pages.emplace_back("sparse noise", NoisePage(400, 300, 0.1, 1));
    pages.emplace_back("dense noise", NoisePage(400, 300, 0.5, 2));
    pages.emplace_back("heavy noise", NoisePage(400, 300, 0.9, 3));
    pages.emplace_back("1 x 1 blank", test::BlankPage(1, 1));
    PageBitmap dot = test::BlankPage(1, 1);
    dot.Ink(0, 0) = 1;
    pages.emplace_back("1 x 1 ink", std::move(dot));
    PageBitmap thin = test::BlankPage(2, 300);
    test::InkRect(thin, 0, 0, 1, 299);
    pages.emplace_back("2 columns of ink", std::move(thin));
    PageBitmap wide = test::BlankPage(32000, 48);
    // The box lies close to the 16-bit limit of 32767, where a sum of coordinates held in 16 bits
    // would overflow first. The line drawn next runs the full width ten rows above it and must not
    // disturb it.
    test::DrawBox(wide, 31970, 10, 31990, 30);
    test::InkRect(wide, 0, 40, 31999, 40);
    pages.emplace_back("32000 columns", std::move(wide));
    // The pages are taken by reference because the steps work on the page itself.
    for (auto& [name, page] : pages) {
        SCOPED_TRACE(name);
        DetectionState state;
        // The empty braces pass a report with no callbacks set, so the steps must run without
        // anyone listening.
        EXPECT_NO_THROW(RunDetectionSteps(page, state, {}));
        EXPECT_NO_THROW(BuildBoxList(state.BoxList, page.PageHeight));
        if (name == "solid ink" || name == "ruling lines" || name.find("1 x 1") == 0) {
            EXPECT_TRUE(state.BoxList.empty());
        }
        if (name == "32000 columns") {
            // Exactly the drawn corners are expected, with no shift or wrap this far to the right.
            EXPECT_EQ(state.BoxList, (std::vector<DetectedBox>{{31970, 10, 31990, 30, true}}));
        }
    }
}

TEST(Pipeline, PageBeyondSixteenBitsFailsClearly) {
    const int width = 40000;
    // Two scan lines of 5000 bytes each, 10000 in all. The buffer is as large as the sizes claim,
    // so only the width of 40000, above 32767, can cause the failure.
    std::vector<uint8_t> bits(width / 8 * 2, 0);
    PageBitmap page;
    try {
        FillInkMatrixFromBits(page, bits.data(), width, 2, width / 8);
        FAIL() << "no failure";
    } catch (const Failure& f) {
        EXPECT_EQ(f.Description(), "Overflow");
    }
    try {
        // The packing route must refuse the same width with the same description as the matrix
        // route.
        PackRowsFromBits(page, bits.data(), width, 2, width / 8);
        FAIL() << "no failure";
    } catch (const Failure& f) {
        EXPECT_EQ(f.Description(), "Overflow");
    }
    // Both refusals come before any size is stored, so the page still looks unfilled.
    EXPECT_EQ(page.PageWidth, 0);
}

// The scan lines packed straight from the bitmap are the ink matrix packed: every width around a
// word's end, with the padding bits of each scan line set to ink (they are no part of the page).
TEST(Pipeline, PackedScanLinesAreTheInkMatrixPacked) {
    // The same page is packed by two routes, through the ink matrix and straight from the scan
    // lines, and the results must agree word for word.
    std::mt19937 rng(7);
    for (const int width : {1, 7, 8, 9, 63, 64, 65, 127, 128, 129, 200}) {
        SCOPED_TRACE(width);
        const int height = 5;
        // Scan lines are rounded up to whole 32-bit units: a width of 65 gives 3 units, so 12
        // bytes.
        const int pitch = ((width + 31) / 32) * 4;
        std::vector<uint8_t> bits(static_cast<size_t>(pitch) * height);
        for (uint8_t& b : bits) b = static_cast<uint8_t>(rng());
        PageBitmap filled;
        FillInkMatrixFromBits(filled, bits.data(), width, height, pitch);
        PackedInk expected;
        PackMatrix(filled.InkMatrix.data(), filled.PaddedWidth, width, height, expected);
        PageBitmap page;
        const PackedInk rows = PackRowsFromBits(page, bits.data(), width, height, pitch);
        EXPECT_EQ(rows.Words, expected.Words);
        EXPECT_TRUE(rows.Bits == expected.Bits);
        EXPECT_EQ(page.PageWidth, filled.PageWidth);
        EXPECT_EQ(page.PageHeight, filled.PageHeight);
        EXPECT_EQ(page.PaddedWidth, filled.PaddedWidth);
        // Direct packing sets the page sizes but fills no matrix, so cells cannot be read through
        // `Ink` after it.
        EXPECT_TRUE(page.InkMatrix.empty());
    }
}

// A Workbench over a temporary working folder, with the span limits the window derives.
struct Bench {
    // The order of these members matters: `bench` is built from the prompter, clock and store, so
    // they must come before it. Members are destroyed in reverse, so they also outlive it.
    test::TempDir dir;
    test::ScriptedPrompter prompter;
    test::FixedClock clock;
    test::MemoryStore store;
    Workbench bench{prompter, clock, store};
    Bench() {
        std::filesystem::create_directories(dir / "Temp");
        std::filesystem::create_directories(dir / "Log");
        // Joining an empty name adds a trailing separator, so the folder settings end in one.
        bench.folders.Temp = dir / "Temp" / "";
        bench.folders.Log = dir / "Log" / "";
        bench.log.SetFolder(bench.folders.Log);
        // The limits are worked out once from the settings as they stand here. A test that changes
        // a maximum size afterwards has to set them again.
        bench.BoxSpanLimitX = static_cast<int16_t>(bench.settings.BoxMaxWidth + 6);
        bench.BoxSpanLimitY = static_cast<int16_t>(bench.settings.BoxMaxHeight + 6);
    }
    // Joins every file in the log folder, in whatever order the directory gives them. Callers
    // therefore search for a line, or expect an empty text when nothing was logged.
    std::string LogText() {
        std::string all;
        for (const auto& e : std::filesystem::directory_iterator(dir / "Log")) all += test::ReadFileText(e.path());
        return all;
    }
    // Sets the image path in both places, then detects. The profile path lends its stem to the
    // messages, `<Blank Form>`; its folder is not created here. A refusal comes back as an empty
    // text.
    std::string Run(const std::filesystem::path& image) {
        bench.CurrentImagePath = image.string();
        bench.ImgAdmin2.SetImage(image);
        return GetBoxes(bench, dir / "Profiles" / "Blank Form.Tfp");
    }
};

// Turns the packed form into a picture, with the highest bit of a byte as the leftmost pixel: x =
// 10 is byte 1, mask 0x20. Rows are flipped, so row 0 of 700 lands on picture row 699.
test::InkPicture PictureOf(const test::GeneratedForm& form) {
    test::InkPicture picture(form.width, form.height);
    for (int y = 0; y < form.height; ++y)
        for (int x = 0; x < form.width; ++x)
            if (form.bits[static_cast<size_t>(y) * form.pitch + x / 8] & (0x80 >> (x % 8)))
                picture.Set(x, form.height - 1 - y);
    return picture;
}

// A page small enough to write and detect in many tests. They compare with `form.expected`, not
// with the number asked for here.
test::GeneratedForm SmallForm() {
    test::FormOptions options;
    options.width = 1000;
    options.height = 700;
    options.boxes = 12;
    return test::GenerateBlankForm(options);
}

TEST(GetBoxes, GroupFourFormIsReadFromItsOwnFile) {
    Bench b;
    const test::GeneratedForm form = SmallForm();
    test::WriteGroup4Tiff(form, b.dir / "form.tif");
    // A stale temp.tif must not be read.
    test::WriteGroup4Tiff(test::GenerateBlankForm({.width = 200, .height = 200, .boxes = 0}), b.dir / "Temp" / "temp.tif");
    // The stale file has no boxes, so a wrong choice of file would show as a count of zero.
    const std::string text = b.Run(b.dir / "form.tif");
    const BoxList list = ParseBoxListText(text);
    ASSERT_EQ(list.Count, static_cast<int16_t>(form.expected.size()));
    ASSERT_EQ(list.Boxes.size(), form.expected.size());
    EXPECT_EQ(list.Boxes[0].L, form.expected[0].X1);
    EXPECT_EQ(list.Boxes[0].T, form.height - form.expected[0].Y1);
    const std::string n = std::to_string(form.expected.size());
    EXPECT_NE(b.LogText().find("IdentifyBoxes: " + n + " OMR Boxes identified\r\n"), std::string::npos);
    EXPECT_NE(b.LogText().find("GetBoxes: <Blank Form> " + n + " OMR Boxes Identified.\r\n"), std::string::npos);
    EXPECT_EQ(b.bench.statusBar.Text("Message"), "GetBoxes: <Blank Form> " + n + " OMR Boxes Identified.");
    // The clock is fixed, so no time passes between start and end.
    EXPECT_EQ(b.bench.statusBar.Text("ElapsedTime"), "0 Sec.");
    EXPECT_EQ(b.bench.progress.Value(), 0);
    EXPECT_EQ(b.bench.progress.Maximum(), 100);
    // The page's bitmap has been released by the time GetBoxes returns.
    EXPECT_FALSE(b.bench.page.ImageHandle);
    EXPECT_EQ(b.bench.detection.LabelCount, static_cast<int16_t>(form.expected.size()));
    EXPECT_TRUE(b.prompter.shown.empty());
}

// Preparation leaves its bitmap in the page and notes the pointer in `DecodedBitmap`. GetBoxes may
// reuse that bitmap only while the page's handle still is that one.
TEST(GetBoxes, TakesThePreparedDecodeOnlyWhileThePageStillHoldsIt) {
    Bench b;
    const test::GeneratedForm form = SmallForm();
    test::WriteGroup4Tiff(form, b.dir / "form.tif");
    test::WriteGroup4Tiff(test::GenerateBlankForm({.width = 200, .height = 200, .boxes = 0}), b.dir / "empty.tif");
    const std::string decoded = b.Run(b.dir / "form.tif");
    ASSERT_EQ(ParseBoxListText(decoded).Count, static_cast<int16_t>(form.expected.size()));

    b.bench.CurrentImagePath = (b.dir / "form.tif").string();
    b.bench.ImgAdmin2.SetImage(b.dir / "form.tif");
    PrepareBlankForm(b.bench);
    ASSERT_TRUE(b.bench.page.ImageHandle);
    EXPECT_EQ(b.bench.page.DecodedBitmap, b.bench.page.ImageHandle.get());
    // The reused bitmap must give the same text as decoding the file, and both the handle and the
    // noted pointer are cleared afterwards.
    EXPECT_EQ(b.Run(b.dir / "form.tif"), decoded);
    EXPECT_FALSE(b.bench.page.ImageHandle);
    EXPECT_EQ(b.bench.page.DecodedBitmap, nullptr);

    // Another bitmap put in the page after the preparation: the file is decoded again.
    PrepareBlankForm(b.bench);
    // The new bitmap is made before the old one is released, so the two cannot share an address
    // and the noted pointer no longer matches. Reusing this bitmap would give no boxes.
    b.bench.page.ImageHandle = DecodeImage(b.dir / "empty.tif", ImageKind::Tif);
    EXPECT_EQ(b.Run(b.dir / "form.tif"), decoded);
}

// Ink is stored as 0 bits here, so the count is right only if the polarity is settled before
// detection. Otherwise the paper would be taken for ink.
TEST(GetBoxes, MinIsBlackTiffGivesTheSameBoxes) {
    Bench b;
    const test::GeneratedForm form = SmallForm();
    test::WriteImage(PictureOf(form), b.dir / "negative.tif", test::ImageFormat::Tif, {.inkIsZero = true, .dpi = 200});
    const BoxList list = ParseBoxListText(b.Run(b.dir / "negative.tif"));
    EXPECT_EQ(list.Count, static_cast<int16_t>(form.expected.size()));
}

// No form.png is ever written; the boxes can come only from temp.tif.
TEST(GetBoxes, OtherImagesAreReadFromTempTif) {
    Bench b;
    const test::GeneratedForm form = SmallForm();
    test::WriteGroup4Tiff(form, b.dir / "Temp" / "temp.tif");
    const BoxList list = ParseBoxListText(b.Run(b.dir / "form.png"));  // the chosen file is not read
    EXPECT_EQ(list.Count, static_cast<int16_t>(form.expected.size()));
}

TEST(GetBoxes, Refusals) {
    Bench b;
    const test::GeneratedForm form = SmallForm();
    test::WriteImage(PictureOf(form), b.dir / "grey.tif", test::ImageFormat::Tif,
                     {.tiffCompression = 5, .tiffBits = 8});
    EXPECT_EQ(b.Run(b.dir / "grey.tif"), "");
    ASSERT_EQ(b.prompter.shown.size(), 1u);
    EXPECT_EQ(b.prompter.shown[0].text, "Image has more than 2 colors. cannot process.");
    EXPECT_EQ(b.prompter.shown[0].buttons, PromptButtons::Ok);

    // No temp.tif to read: nothing decodes.
    EXPECT_EQ(b.Run(b.dir / "missing.jpg"), "");
    // The prompter keeps the first refusal, so the second one is at index 1.
    ASSERT_EQ(b.prompter.shown.size(), 2u);
    EXPECT_EQ(b.prompter.shown[1].text, "Image not in bitmap format");
    // Both refusals are told in a message box alone and leave nothing in the log.
    EXPECT_EQ(b.LogText(), "");
}

}  // namespace
}  // namespace tallyfox
