// Classification: the sample, the ring order, the outline search (offsets, gap bridging, page
// edges, scale) and the outcome with its log lines, ties and confidence rounding.
#include "recognition/ClassifyImage.h"

#include <gtest/gtest.h>

#include "BenchFixture.h"
#include "RecognitionFixture.h"
#include "window/RecognitionProcedures.h"

namespace tallyfox {
namespace {

using test::BlankPage;
using test::Box;
using test::DrawOutline;
using test::MakeProfile;
using test::InkRect;
using test::RowOfBoxes;

TEST(SampledBoxes, AllOfASmallProfileAndEveryPartOfALargeOne) {
    EXPECT_EQ(SampledBoxes(MakeProfile("P", RowOfBoxes(16))).size(), 16u);
    // A two-column form: 60 boxes down the left and 60 down the right. The sample holds boxes of
    // both columns, the top and the bottom rows, and no more than 24 boxes.
    std::vector<OmrBox> boxes;
    for (int column = 0; column < 2; ++column)
        for (int row = 0; row < 60; ++row) boxes.push_back(Box(100 + 1200 * column, 140 + 50 * row, 125 + 1200 * column, 115 + 50 * row));
    const std::vector<int> sample = SampledBoxes(MakeProfile("P", boxes));
    EXPECT_LE(sample.size(), 24u);
    EXPECT_TRUE(std::is_sorted(sample.begin(), sample.end()));
    const auto has = [&](auto pick) { return std::any_of(sample.begin(), sample.end(), pick); };
    EXPECT_TRUE(has([](int m) { return m < 60; }));
    EXPECT_TRUE(has([](int m) { return m >= 60; }));
    EXPECT_TRUE(has([](int m) { return m % 60 == 0; }));
    EXPECT_TRUE(has([](int m) { return m % 60 == 59; }));
}

// Snapping reads a box's surroundings once, one word a row when they are narrow enough and from
// the page otherwise: both find the drawn outline near the offset given, see nothing beyond the
// page (its padding cells are inked here) and keep the offset given where there is no outline.
TEST(SnapToOutline, FindsTheOutlineNearByOnNarrowAndWideBoxesAndNothingBeyondThePage) {
    constexpr int kWidth = 203, kHeight = 120;  // 21 padding cells a row
    const struct {
        const char* what;
        int L, T, R, B;                 // the box, in profile coordinates
        int drawnRight, drawnUp;        // where its outline is drawn
        bool drawn;
        BoxShift from, expected;
    } cases[] = {
        {"narrow, moved", 100, 60, 120, 40, 3, -2, true, {}, {3, -2}},
        {"wide, moved", 60, 60, 140, 40, -4, 4, true, {}, {-4, 4}},
        {"56 cells around, moved", 100, 60, 145, 40, 2, -3, true, {}, {2, -3}},
        {"64 cells around, moved", 100, 60, 153, 40, -1, 4, true, {}, {-1, 4}},
        {"narrow, from an offset", 100, 60, 120, 40, 7, 0, true, {5, 0}, {7, 0}},
        {"wide, from an offset", 60, 60, 140, 40, 7, -1, true, {5, 0}, {7, -1}},
        {"narrow, left line on the first column", 3, 60, 23, 40, -3, 0, true, {}, {-3, 0}},
        {"wide, left line on the first column", 3, 60, 83, 40, -3, 0, true, {}, {-3, 0}},
        {"narrow, right line on the last column", 185, 60, 205, 40, -3, 0, true, {}, {-3, 0}},
        {"wide, right line on the last column", 125, 60, 205, 40, -3, 0, true, {}, {-3, 0}},
        {"narrow, top line on the top row", 100, 20, 120, -2, 0, -3, true, {}, {0, -3}},
        {"wide, top line on the top row", 60, 20, 140, -2, 0, -3, true, {}, {0, -3}},
        {"narrow, no outline", 100, 60, 120, 40, 0, 0, false, {2, 1}, {2, 1}},
        {"wide, no outline", 60, 60, 140, 40, 0, 0, false, {2, 1}, {2, 1}},
    };
    for (const auto& c : cases) {
        PageBitmap page = BlankPage(kWidth, kHeight);
        const OmrBox box = Box(c.L, c.T, c.R, c.B);
        if (c.drawn) DrawOutline(page, box, c.drawnRight, c.drawnUp);
        for (int y = 0; y < kHeight; ++y)
            for (int x = kWidth; x < page.PaddedWidth; ++x) page.Ink(x, y) = 1;
        EXPECT_EQ(SnapToOutline(page, WindowOf(box, {}, kHeight), c.from, 4), c.expected) << c.what;
    }
    // Lines along the top and bottom of a box running to the page's right edge: read with the
    // inked padding, the padding would look like the right side three cells on.
    PageBitmap page = BlankPage(kWidth, kHeight);
    InkRect(page, 180, kHeight - 60, kWidth - 1, kHeight - 60);
    InkRect(page, 180, kHeight - 40, kWidth - 1, kHeight - 40);
    for (int y = 0; y < kHeight; ++y)
        for (int x = kWidth; x < page.PaddedWidth; ++x) page.Ink(x, y) = 1;
    EXPECT_EQ(SnapToOutline(page, WindowOf(Box(180, 60, 200, 40), {}, kHeight), {}, 4), (BoxShift{}));
}

// The sample of a profile is made once for many pages, but a profile changed in place (its count
// or only where its boxes lie) is sampled again.
TEST(ClassifyPage, SamplesAProfileChangedInPlaceAgain) {
    std::vector<OmrBox> row, grid;
    for (int i = 0; i < 40; ++i) {
        row.push_back(Box(20 + 30 * i, 60, 40 + 30 * i, 40));
        grid.push_back(Box(20 + 30 * (i % 8), 60 + 30 * (i / 8), 40 + 30 * (i % 8), 40 + 30 * (i / 8)));
    }
    const size_t rowSample = SampledBoxes(MakeProfile("P", row)).size();
    const size_t gridSample = SampledBoxes(MakeProfile("P", grid)).size();
    ASSERT_NE(rowSample, gridSample);
    const PageBitmap page = BlankPage(1300, 300);
    std::vector<Profile> profiles{MakeProfile("P", row)};
    std::vector<ProfileMatch> table;
    for (int page_ = 0; page_ < 2; ++page_) {
        ClassifyPage(page, profiles, "f.tif", table);
        EXPECT_EQ(table[0].Sampled, static_cast<int16_t>(rowSample));
    }
    profiles[0].Boxes = grid;  // the same count, other places
    ClassifyPage(page, profiles, "f.tif", table);
    EXPECT_EQ(table[0].Sampled, static_cast<int16_t>(gridSample));
    profiles[0].Count = 10;  // fewer boxes counted: all of them are sampled
    ClassifyPage(page, profiles, "f.tif", table);
    EXPECT_EQ(table[0].Sampled, 10);
}

// The half turn maps cell (x, y) to (W - 1 - x, H - 1 - y) on pages with and without padding
// cells, leaves the padding paper whatever it held, and keeps a matrix too small for its sizes.
TEST(TurnedPage, TurnsEveryCellAndLeavesThePaddingPaper) {
    for (const int width : {64, 61}) {
        PageBitmap page = BlankPage(width, 9);
        for (int y = 0; y < page.PageHeight; ++y)
            for (int x = 0; x < page.PaddedWidth; ++x) page.Ink(x, y) = x >= width || (x * 7 + y * 3) % 5 == 0;
        const PageBitmap turned = TurnedPage(page);
        ASSERT_EQ(turned.InkMatrix.size(), page.InkMatrix.size());
        for (int y = 0; y < page.PageHeight; ++y)
            for (int x = 0; x < page.PaddedWidth; ++x) {
                const int expected = x < width ? page.Ink(width - 1 - x, page.PageHeight - 1 - y) : 0;
                ASSERT_EQ(turned.Ink(x, y), expected) << width << ": " << x << "," << y;
            }
    }
    PageBitmap cut = BlankPage(64, 9);
    cut.InkMatrix.assign(100, 1);
    EXPECT_EQ(TurnedPage(cut).InkMatrix, std::vector<uint8_t>(100, 0));
}

BoxShift Found(const PageBitmap& page, const OmrBox& box, bool& any, int radius = 90, ScaleFactors scale = {}) {
    const auto found = FindOutlineCandidates(page, WindowOf(box, scale, page.PageHeight), radius, 2);
    any = !found.empty();
    return any ? found.front() : BoxShift{};
}

TEST(FindOutlineCandidates, FindsTheOutlineAtItsOffsetWithinTheRadius) {
    const OmrBox box = Box(150, 180, 175, 155);
    const struct {
        int right, up;
        bool found;
    } cases[] = {{0, 0, true},   {3, -2, true},   {-25, 25, true}, {60, -70, true}, {90, 0, true},
                 {-90, 0, true}, {0, 90, true},   {0, -90, true},  {-90, 90, true}, {95, 0, false},
                 {-95, 0, false}, {0, 95, false}, {0, -95, false}};
    for (const auto& c : cases) {
        PageBitmap page = BlankPage(400, 360);
        DrawOutline(page, box, c.right, c.up);
        bool any = false;
        const BoxShift shift = Found(page, box, any);
        ASSERT_EQ(any, c.found) << c.right << "," << c.up;
        if (c.found) {
            EXPECT_EQ(shift, (BoxShift{static_cast<int16_t>(c.right), static_cast<int16_t>(c.up)}));
        }
    }
}

TEST(FindOutlineCandidates, ToleratesBrokenLinesButNotSolidInkOrInkInside) {
    const OmrBox box = Box(150, 180, 175, 155);
    const int yLow = 360 - 180;
    // Every third cell of the outline missing: still a box.
    PageBitmap broken = BlankPage(400, 360);
    DrawOutline(broken, box);
    for (int x = 150; x <= 175; x += 3) broken.Ink(x, yLow) = 0;
    for (int y = yLow; y <= 360 - 155; y += 3) broken.Ink(150, y) = 0;
    bool any = false;
    EXPECT_EQ(Found(broken, box, any), (BoxShift{}));
    EXPECT_TRUE(any);
    // A solid blot and a box full of ink inside its lines are no outline.
    PageBitmap blot = BlankPage(400, 360);
    InkRect(blot, 100, 100, 260, 260);
    Found(blot, box, any);
    EXPECT_FALSE(any);
}

TEST(FindOutlineCandidates, FindsBoxesOfEverySizeAndTheirNeighbours) {
    // Sides around 53 cells, where the close look changes from one machine word a row to a
    // matrix of sums, with broken lines and a second box, broken alike, further along the row:
    // the nearer of the two equal outlines comes first.
    for (const int side : {8, 25, 52, 53, 54, 70}) {
        const OmrBox box = Box(150, 150 + side, 150 + side, 150);
        PageBitmap page = BlankPage(500, 400);
        DrawOutline(page, box, 7, -4);
        DrawOutline(page, box, 7 + side + 12, -4);
        for (const int from : {157, 157 + side + 12})
            for (int x = from; x <= from + side; x += 4) page.Ink(x, 400 - 150 - side - 4) = 0;
        const auto found = FindOutlineCandidates(page, WindowOf(box, {}, page.PageHeight), 90, 2);
        ASSERT_GE(found.size(), 1u) << side;
        EXPECT_EQ(found.front(), (BoxShift{7, -4})) << side;
        const bool neighbour = std::any_of(found.begin(), found.end(), [&](const BoxShift& f) {
            return f == BoxShift{static_cast<int16_t>(7 + side + 12), -4};
        });
        EXPECT_EQ(neighbour, side + 19 <= 90) << side;
    }
}

TEST(FindOutlineCandidates, ReadsNothingBeyondThePage) {
    PageBitmap page = BlankPage(64, 64);
    for (auto& cell : page.InkMatrix) cell = 1;  // all black, padding included
    bool any = true;
    Found(page, Box(200, 10, 220, -10), any, 30);
    EXPECT_FALSE(any);
    // A box half off the left edge of a page with a box drawn at its corner.
    PageBitmap edge = BlankPage(200, 200);
    DrawOutline(edge, Box(0, 60, 20, 40));
    EXPECT_EQ(Found(edge, Box(-5, 60, 15, 40), any, 30), (BoxShift{5, 0}));
    EXPECT_TRUE(any);
}

TEST(FindOutlineCandidates, ScalesByResolutionUnlessOneIsMissing) {
    const OmrBox box = Box(100, 130, 120, 110);  // a profile at 150 dpi
    const Profile profile150 = MakeProfile("P", {box}, true, 150);
    PageBitmap fine = BlankPage(400, 400);
    fine.ImageDpiX = fine.ImageDpiY = 300;
    DrawOutline(fine, Box(200, 260, 240, 220));
    bool any = false;
    EXPECT_EQ(Found(fine, box, any, 30, ScaleFor(profile150, fine)), (BoxShift{}));
    EXPECT_TRUE(any);
    fine.ImageDpiX = fine.ImageDpiY = 0;
    EXPECT_EQ(ScaleFor(profile150, fine).sx, 1.0f);
    EXPECT_EQ(ScaleFor(profile150, fine).sy, 1.0f);
    Found(fine, box, any, 30, ScaleFor(profile150, fine));  // scale 1: a 20-pixel box is not there
    EXPECT_FALSE(any);
}

// `n` boxes 20 x 20 in a row at irregular spacing, so that no shift of the page lines them up again.
std::vector<OmrBox> IrregularRow(int n) {
    std::vector<OmrBox> boxes;
    int left = 20;
    for (int i = 0; i < n; ++i) {
        boxes.push_back(Box(left, 60, left + 20, 40, "Box" + std::to_string(i + 1)));
        left += 40 + 9 * (i % 4) + 4 * (i % 3);
    }
    return boxes;
}

// A page with the first `drawn` boxes of a row of `n` drawn.
PageBitmap PageWithBoxes(int n, int drawn) {
    PageBitmap page = BlankPage(60 * n + 60, 120);
    const auto boxes = IrregularRow(n);
    for (int i = 0; i < drawn; ++i) DrawOutline(page, boxes[i]);
    return page;
}

TEST(ClassifyPage, ConfidenceIsTheRoundedShareOfSampledBoxesFound) {
    const struct {
        int n, drawn;
        int16_t confidence;
        bool classified;
    } cases[] = {{8, 5, 62, true}, {8, 7, 88, true}, {4, 2, 50, false}, {15, 8, 53, true}, {8, 8, 100, true}};
    for (const auto& c : cases) {
        const PageBitmap page = PageWithBoxes(c.n, c.drawn);
        std::vector<ProfileMatch> table;
        const Classification outcome = ClassifyPage(page, {MakeProfile("Survey", IrregularRow(c.n))}, "f.tif", table);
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

TEST(ClassifyPage, ARowAwayIsChosenByTheWholePageOrRefused) {
    // A profile of four evenly spaced boxes. A page showing them moved one box to the right fits at
    // +40 (all four) and at 0 (three): the whole page decides. A page with five such boxes fits at
    // 0 and at +40 alike: refused, rather than read a box off.
    const Profile profile = MakeProfile("Survey", RowOfBoxes(4));
    PageBitmap moved = BlankPage(260, 120);
    for (const OmrBox& box : RowOfBoxes(4)) DrawOutline(moved, box, 40);
    std::vector<ProfileMatch> table;
    EXPECT_EQ(ClassifyPage(moved, {profile}, "m.tif", table).Index, 0);
    EXPECT_EQ(table[0].Matched, 4);
    EXPECT_EQ(table[0].Shifts[0], (BoxShift{40, 0}));

    PageBitmap five = BlankPage(260, 120);
    for (const OmrBox& box : RowOfBoxes(5)) DrawOutline(five, box);
    const Classification outcome = ClassifyPage(five, {profile}, "f.tif", table);
    EXPECT_EQ(outcome.Index, -1);
    EXPECT_TRUE(table[0].Ambiguous);
    EXPECT_EQ(outcome.LogLine, "Image [f.tif] unclassified as [Survey] with LOW confidence [0.00] ");
}

TEST(ClassifyPage, TheFirstOfEqualProfilesWinsAndSkippedProfilesStayEmpty) {
    const PageBitmap page = PageWithBoxes(4, 4);
    std::vector<ProfileMatch> table;
    const std::vector<Profile> profiles{MakeProfile("Empty", {}), MakeProfile("Off", IrregularRow(4), false),
                                        MakeProfile("First", IrregularRow(4)), MakeProfile("Second", IrregularRow(4))};
    const Classification outcome = ClassifyPage(page, profiles, "a.tif", table);
    EXPECT_EQ(outcome.Index, 2);
    EXPECT_EQ(table[0].Sampled, 0);
    EXPECT_EQ(table[0].Shifts.size(), 1u);
    EXPECT_EQ(table[1].Sampled, 0);
    EXPECT_EQ(table[1].Matched, 0);
    EXPECT_EQ(table[2].Matched, 4);
    EXPECT_EQ(table[2].Confidence, 100);
    // A later profile could at best tie with 100 and all boxes verified: it is not searched.
    EXPECT_EQ(table[3].Sampled, 0);
    EXPECT_EQ(table[3].Confidence, 0);  // only the winner's is stored
    EXPECT_EQ(table[3].Shifts.size(), 5u);
    // One with more boxes could still win on them, and is searched.
    const std::vector<Profile> larger{MakeProfile("First", IrregularRow(4)), MakeProfile("Larger", IrregularRow(5))};
    ClassifyPage(page, larger, "a.tif", table);
    EXPECT_EQ(table[1].Sampled, 5);
}

TEST(ClassifyPage, APageWithNothingFoundNamesNoProfile) {
    std::vector<ProfileMatch> table;
    const Classification outcome = ClassifyPage(BlankPage(300, 120), {MakeProfile("Survey", IrregularRow(4))}, "b.tif", table);
    EXPECT_EQ(outcome.Index, -1);
    EXPECT_EQ(outcome.Best, -1);
    EXPECT_EQ(outcome.LogLine, "Image [b.tif] unclassified");
    EXPECT_EQ(table[0].Sampled, 4);
}

TEST(ClassifyPage, AProfileCountBeyondItsBoxesReadsOnlyTheBoxesThere) {
    Profile profile = MakeProfile("Survey", IrregularRow(3));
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
    bench.Profiles = {MakeProfile("Survey", IrregularRow(4))};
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
