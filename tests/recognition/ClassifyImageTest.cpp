// Classification: the sample, the ring order, the outline search (offsets, gap bridging, page
// edges, scale) and the outcome with its log lines, ties and confidence rounding.
#include "recognition/ClassifyImage.h"

#include <gtest/gtest.h>

#include "BenchFixture.h"
#include "RecognitionFixture.h"

namespace tallyfox {
namespace {

using test::BlankPage;
using test::Box;
using test::DrawOutline;
using test::MakeProfile;
using test::RowOfBoxes;

TEST(SampleStep, FollowsTheRoundedInterval) {
    const struct {
        int n, step, sampled;
    } cases[] = {{100, 10, 10}, {16, 2, 8}, {15, 1, 15}, {26, 2, 13}, {1, 1, 1}, {2, 1, 2}};
    for (const auto& c : cases) {
        EXPECT_EQ(SampleStep(c.n), c.step) << c.n;
        EXPECT_EQ((c.n - 1) / c.step + 1, c.sampled) << c.n;
    }
}

TEST(RingOffsets, VisitRingsOutwardStartingLeftAndGoingUp) {
    const std::vector<BoxShift>& offsets = RingOffsets();
    ASSERT_EQ(offsets.size(), 2626u);
    const std::vector<BoxShift> firstTwoRings{{0, 0}, {-1, 0}, {-1, 1}, {0, 1}, {1, 1}, {1, 0},
                                              {1, -1}, {0, -1}, {-1, -1}, {-1, 0}};
    EXPECT_EQ(std::vector<BoxShift>(offsets.begin(), offsets.begin() + 10), firstTwoRings);
    EXPECT_EQ(offsets[10], (BoxShift{-2, 0}));
    EXPECT_EQ(offsets.back(), (BoxShift{-25, 0}));
}

TEST(FindBoxOutline, FindsTheOutlineAtItsOffset) {
    const OmrBox box = Box(100, 130, 120, 110);
    const struct {
        int right, up;
    } cases[] = {{0, 0}, {3, -2}, {-25, 25}, {7, 11}};
    for (const auto& c : cases) {
        PageBitmap page = BlankPage(300, 200);
        DrawOutline(page, box, c.right, c.up);
        BoxShift found;
        ASSERT_TRUE(FindBoxOutline(page, box, {}, found)) << c.right << "," << c.up;
        EXPECT_EQ(found, (BoxShift{static_cast<int16_t>(c.right), static_cast<int16_t>(c.up)}));
    }
    PageBitmap far = BlankPage(300, 200);
    DrawOutline(far, box, 26, 0);
    BoxShift found;
    EXPECT_FALSE(FindBoxOutline(far, box, {}, found));
}

TEST(FindBoxOutline, BridgesOneCellBreaksButNotTwo) {
    // 20 x 20 box: 80 outline cells, perimeter 76, 69 needed. Twelve breaks leave 68 cells.
    const OmrBox box = Box(100, 130, 120, 110);
    for (const int breakWidth : {1, 2}) {
        PageBitmap page = BlankPage(300, 200);
        DrawOutline(page, box);
        const int yLow = 200 - 130, yHigh = 200 - 110;
        for (int i = 0; i < 6; ++i) {
            for (int k = 0; k < breakWidth; ++k) {
                page.Ink(102 + 3 * i + k, yLow) = 0;
                page.Ink(102 + 3 * i + k, yHigh) = 0;
            }
        }
        if (breakWidth == 1)
            for (int i = 0; i < 6; ++i) page.Ink(100, yLow + 2 + 3 * i) = 0, page.Ink(120, yLow + 2 + 3 * i) = 0;
        BoxShift found;
        EXPECT_EQ(FindBoxOutline(page, box, {}, found), breakWidth == 1) << breakWidth;
    }
}

TEST(FindBoxOutline, ReadsNothingBeyondThePageAndClampsAtItsEdges) {
    PageBitmap page = BlankPage(64, 64);
    for (auto& cell : page.InkMatrix) cell = 1;  // all black, padding included
    BoxShift found;
    // Wholly beyond the right and top edges: nothing there is ink, even 25 cells back.
    EXPECT_FALSE(FindBoxOutline(page, Box(70, 10, 90, -10), {}, found));
    // Five columns off the left edge: the clamped window lacks its right column until the search
    // has moved five columns right; ring 5 reaches that first at (5, 5).
    EXPECT_TRUE(FindBoxOutline(page, Box(-5, 40, 15, 20), {}, found));
    EXPECT_EQ(found, (BoxShift{5, 5}));
}

TEST(FindBoxOutline, ScalesByResolutionUnlessOneIsMissing) {
    const OmrBox box = Box(100, 130, 120, 110);  // a profile at 150 dpi
    const Profile profile150 = MakeProfile("P", {box}, true, 150);
    const Profile profile0 = MakeProfile("P", {box}, true, 0);
    PageBitmap fine = BlankPage(300, 300);
    fine.ImageDpiX = fine.ImageDpiY = 300;
    DrawOutline(fine, Box(200, 260, 240, 220));
    BoxShift found;
    EXPECT_TRUE(FindBoxOutline(fine, box, ScaleFor(profile150, fine), found));
    EXPECT_EQ(found, (BoxShift{0, 0}));
    EXPECT_FALSE(FindBoxOutline(fine, box, ScaleFor(profile0, fine), found));  // scale 1 looks at 100..120

    PageBitmap coarse = BlankPage(300, 300);  // a 300 dpi profile read from a 150 dpi page
    coarse.ImageDpiX = coarse.ImageDpiY = 150;
    DrawOutline(coarse, box);
    EXPECT_TRUE(FindBoxOutline(coarse, Box(200, 260, 240, 220), ScaleFor(MakeProfile("P", {}, true, 300), coarse), found));
    EXPECT_EQ(found, (BoxShift{0, 0}));

    coarse.ImageDpiX = coarse.ImageDpiY = 0;
    EXPECT_EQ(ScaleFor(profile150, coarse).sx, 1.0f);
    EXPECT_EQ(ScaleFor(profile150, coarse).sy, 1.0f);
}

// A page with the first `drawn` boxes of a row of `n` drawn.
PageBitmap PageWithBoxes(int n, int drawn) {
    PageBitmap page = BlankPage(40 * n + 60, 120);
    const auto boxes = RowOfBoxes(n);
    for (int i = 0; i < drawn; ++i) DrawOutline(page, boxes[i]);
    return page;
}

TEST(ClassifyPage, ConfidenceIsTheRoundedShareOfSampledBoxesFound) {
    const struct {
        int n, drawn;
        int16_t confidence;
        bool classified;
    } cases[] = {{8, 5, 62, true}, {8, 7, 88, true}, {2, 1, 50, false}, {15, 8, 53, true}, {8, 8, 100, true}};
    for (const auto& c : cases) {
        const PageBitmap page = PageWithBoxes(c.n, c.drawn);
        std::vector<ProfileMatch> table;
        const Classification outcome = ClassifyPage(page, {MakeProfile("Survey", RowOfBoxes(c.n))}, "f.tif", table);
        ASSERT_EQ(table.size(), 1u);
        EXPECT_EQ(table[0].Confidence, c.confidence) << c.drawn << "/" << c.n;
        EXPECT_EQ(outcome.Index, c.classified ? 0 : -1);
        EXPECT_EQ(outcome.Best, 0);
        EXPECT_EQ(table[0].Shifts.size(), static_cast<size_t>(c.n) + 1);
        const std::string expected = c.classified
            ? "Image [f.tif] classified as [Survey] with confidence [" + std::to_string(c.confidence) + ".00] "
            : "Image [f.tif] unclassified as [Survey] with LOW confidence [" + std::to_string(c.confidence) + ".00] ";
        EXPECT_EQ(outcome.LogLine, expected);
    }
}

TEST(ClassifyPage, TheFirstOfEqualProfilesWinsAndSkippedProfilesStayEmpty) {
    const PageBitmap page = PageWithBoxes(4, 4);
    std::vector<ProfileMatch> table;
    const std::vector<Profile> profiles{MakeProfile("Empty", {}), MakeProfile("Off", RowOfBoxes(4), false),
                                        MakeProfile("First", RowOfBoxes(4)), MakeProfile("Second", RowOfBoxes(4))};
    const Classification outcome = ClassifyPage(page, profiles, "a.tif", table);
    EXPECT_EQ(outcome.Index, 2);
    EXPECT_EQ(table[0].Sampled, 0);
    EXPECT_EQ(table[0].Shifts.size(), 1u);
    EXPECT_EQ(table[1].Sampled, 0);
    EXPECT_EQ(table[1].Matched, 0);
    EXPECT_EQ(table[2].Matched, 4);
    EXPECT_EQ(table[3].Matched, 4);
    EXPECT_EQ(table[2].Confidence, 100);
    EXPECT_EQ(table[3].Confidence, 0);  // only the winner's is stored
}

TEST(ClassifyPage, APageWithNothingFoundNamesNoProfile) {
    std::vector<ProfileMatch> table;
    const Classification outcome = ClassifyPage(BlankPage(300, 120), {MakeProfile("Survey", RowOfBoxes(4))}, "b.tif", table);
    EXPECT_EQ(outcome.Index, -1);
    EXPECT_EQ(outcome.Best, -1);
    EXPECT_EQ(outcome.LogLine, "Image [b.tif] unclassified");
    EXPECT_EQ(table[0].Sampled, 4);
}

TEST(ClassifyPage, AProfileCountBeyondItsBoxesReadsOnlyTheBoxesThere) {
    Profile profile = MakeProfile("Survey", RowOfBoxes(3));
    profile.Count = 5;
    std::vector<ProfileMatch> table;
    const Classification outcome = ClassifyPage(PageWithBoxes(3, 3), {profile}, "c.tif", table);
    EXPECT_EQ(outcome.Index, 0);
    EXPECT_EQ(table[0].Sampled, 3);
    EXPECT_EQ(table[0].Shifts.size(), 6u);
}

class ClassifyImageTest : public test::BenchFixture {};

TEST_F(ClassifyImageTest, LogsTheOutcomeWithStatusAndReportsAFailure) {
    bench.page = PageWithBoxes(4, 4);
    bench.Profiles = {MakeProfile("Survey", RowOfBoxes(4))};
    bench.CurrentImagePath = "form0001.tif";
    EXPECT_EQ(ClassifyImage(bench), 0);
    EXPECT_EQ(bench.statusBar.Text("Message"), "Image [form0001.tif] classified as [Survey] with confidence [100.00] ");

    // A box at the right end of the 16-bit range overflows once the search moves right.
    bench.Profiles.push_back(MakeProfile("Edge", {Box(32740, 60, 32767, 40)}));
    bench.page = BlankPage(64, 120);
    EXPECT_EQ(ClassifyImage(bench), -1);
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].text, "ClassifyImage: Overflow");
    EXPECT_EQ(ProcessLog(), (std::vector<std::string>{
                                "Image [form0001.tif] classified as [Survey] with confidence [100.00] ",
                                "ClassifyImage: Overflow"}));
    EXPECT_EQ(bench.ProfileMatch.size(), 2u);
    EXPECT_EQ(bench.ProfileMatch[0].Sampled, 4);  // what was filled before the failure stays
}

}  // namespace
}  // namespace tallyfox
