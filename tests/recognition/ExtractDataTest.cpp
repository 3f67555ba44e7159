// Mark extraction: the offsets of every box, the fill decision, the result file's bytes, name and
// escaping, the open result document with ReviewMarks, and the drawing when the display is on.
#include "recognition/ExtractData.h"

#include <gtest/gtest.h>

#include "BenchFixture.h"
#include "RecognitionFixture.h"
#include "recognition/ResultFile.h"

namespace tallyfox {
namespace {

using test::BlankPage;
using test::Box;
using test::InkRect;
using test::MakeProfile;
using test::ReadFileText;

ProfileMatch MatchWith(size_t n, std::vector<std::pair<size_t, BoxShift>> found) {
    ProfileMatch match;
    match.Shifts.assign(n + 1, BoxShift{});
    for (const auto& [m, shift] : found) match.Shifts[m] = shift;
    return match;
}

TEST(InterpolateShifts, ASingleColumnOrRowTakesTheFirstBoxsOffset) {
    // Three boxes in one column (same L): every Dx is box 0's; their T differ, so Dy follows a line.
    const Profile column = MakeProfile("P", {Box(100, 100, 120, 80), Box(100, 200, 120, 180), Box(100, 300, 120, 280)});
    ProfileMatch match = MatchWith(3, {{0, {4, 2}}, {1, {6, 4}}, {2, {8, 6}}});
    InterpolateShifts(column, match);
    EXPECT_EQ(match.Shifts[0], (BoxShift{4, 2}));
    EXPECT_EQ(match.Shifts[1], (BoxShift{4, 4}));
    EXPECT_EQ(match.Shifts[2], (BoxShift{4, 6}));
    EXPECT_EQ(match.Shifts[3], (BoxShift{}));  // the spare entry is left alone

    const Profile row = MakeProfile("P", {Box(100, 100, 120, 80), Box(200, 100, 220, 80), Box(300, 100, 320, 80)});
    match = MatchWith(3, {{0, {1, -3}}, {1, {2, 5}}, {2, {3, 9}}});
    InterpolateShifts(row, match);
    EXPECT_EQ(match.Shifts[1], (BoxShift{2, -3}));
    EXPECT_EQ(match.Shifts[2], (BoxShift{3, -3}));
}

TEST(InterpolateShifts, ABoxLeftOfEverySampledBoxIsMirrored) {
    // 16 boxes: step 2 samples the even ones. Box 15 lies left of all of them.
    std::vector<OmrBox> boxes;
    for (int i = 0; i < 15; ++i) boxes.push_back(Box(100 + 10 * i, 100, 108 + 10 * i, 92));
    boxes.push_back(Box(50, 100, 58, 92));
    const Profile profile = MakeProfile("P", boxes);
    // Sampled boxes 0 (L 100) and 14 (L 240): Dx from 0 to 14, slope 0.1 per column.
    ProfileMatch match = MatchWith(16, {{0, {0, 0}}, {14, {14, 0}}});
    InterpolateShifts(profile, match);
    EXPECT_EQ(match.Shifts[7].Dx, 7);   // on the line
    EXPECT_EQ(match.Shifts[14].Dx, 14);
    EXPECT_EQ(match.Shifts[15].Dx, 5);  // 50 columns left of minL: 0 + 50 * 0.1, not -5
}

TEST(IsChecked, UnlessTheThresholdExceedsTheFill) {
    const struct {
        int32_t ink;
        int64_t area;
        int16_t threshold;
        bool checked;
    } cases[] = {{29, 361, 8, true}, {28, 361, 8, false}, {8, 100, 8, true}, {0, 0, 8, true}, {5, 0, 8, true},
                 {0, 100, 0, true}, {0, -4, 8, false}};
    for (const auto& c : cases) EXPECT_EQ(IsChecked(c.ink, c.area, c.threshold), c.checked) << c.ink << "/" << c.area;
}

TEST(MeasureMarks, CountsInsideTheInsetAtTheBoxOffset) {
    // The worked example: L 100, T 130, R 120, B 110 on 3300 rows; inside 19 x 19, counted over
    // rows 3174..3186 and columns 104..116.
    const Profile profile = MakeProfile("P", {Box(100, 130, 120, 110)});
    for (const int cells : {28, 29}) {
        PageBitmap page = BlankPage(200, 3300);
        for (int i = 0; i < cells; ++i) page.Ink(104 + i % 13, 3174 + i / 13) = 1;
        page.Ink(103, 3180) = 1;  // outside the inset: not counted
        page.Ink(110, 3187) = 1;
        const std::vector<BoxMark> marks = MeasureMarks(page, profile, nullptr, 8);
        ASSERT_EQ(marks.size(), 1u);
        EXPECT_EQ(marks[0].yT, 3170);
        EXPECT_EQ(marks[0].yB, 3190);
        EXPECT_EQ(marks[0].InsideWidth * marks[0].InsideHeight, 361);
        EXPECT_EQ(marks[0].Ink, cells);
        EXPECT_EQ(marks[0].Checked, cells == 29);
    }
    // The same ink moved by the box's offset (3 right, 2 down) is found there.
    PageBitmap page = BlankPage(200, 3300);
    InkRect(page, 107, 3172, 119, 3184);
    ProfileMatch match = MatchWith(1, {{0, {3, -2}}});
    EXPECT_EQ(MeasureMarks(page, profile, &match, 8)[0].Ink, 169);
    EXPECT_EQ(MeasureMarks(page, profile, nullptr, 8)[0].Ink, 110);
}

class ExtractDataTest : public test::BenchFixture {
protected:
    void SetUp() override {
        bench.page = BlankPage(300, 200);
        InkRect(bench.page, 22, 142, 38, 158);  // fills box "A" (L 20..40, rows 140..160)
        bench.Profiles = {MakeProfile("Survey", {Box(20, 60, 40, 40, "A"), Box(60, 60, 80, 40, "B & <\"C\">")}, true, 0)};
        bench.ProfileMatch = {MatchWith(2, {})};
        bench.ProfileMatch[0].Shifts[1] = {-3, 2};
        bench.ProfileMatch[0].Confidence = 88;
        bench.CurrentImagePath = "scan 7.TIF";
    }
};

TEST_F(ExtractDataTest, WritesTheResultFileNamedAfterTheImage) {
    const auto file = bench.folders.ProcessOut / "scan 7.xml";
    test::WriteFileText(file, "<Tallyfox Profile=\"Old\" Image=\"scan 7.TIF\" Reviewed=\"1\" Confidence=\"3\"/>");
    ExtractData(bench, 0);
    EXPECT_TRUE(prompter.shown.empty());
    EXPECT_EQ(ReadFileText(file),
              "<Tallyfox Profile=\"Survey\" Image=\"scan 7.TIF\" Reviewed=\"0\" Confidence=\"88\">\n"
              "\t<OMRs Count=\"2\">\n"
              "\t\t<OMR Name=\"A\" Shift=\"0,0\" Checked=\"1\" />\n"
              "\t\t<OMR Name=\"B &amp; &lt;&quot;C&quot;>\" Shift=\"-3,2\" Checked=\"0\" />\n"
              "\t</OMRs>\n"
              "</Tallyfox>\n");
    EXPECT_EQ(bench.ResultDocument.RootAttribute("Reviewed"), "0");
    ASSERT_EQ(bench.ReviewMarks.Size(), 2u);
    EXPECT_EQ(*bench.ReviewMarks.Find("a"), "1");
    ASSERT_NE(bench.ReviewMarks.Find("b & <\"c\">"), nullptr);
    EXPECT_EQ(*bench.ReviewMarks.Find("B & <\"C\">"), "0");
    EXPECT_EQ(test::BenchFixture::FilesIn(bench.folders.ProcessOut), std::vector<std::string>{"scan 7.xml"});
}

TEST_F(ExtractDataTest, AProfileTheTableDoesNotCoverGetsNoOffsetsAndNoConfidence) {
    bench.ProfileMatch.clear();
    ExtractData(bench, 0);
    const ResultDocument result = ReadResultFile(bench.folders.ProcessOut / "scan 7.xml");
    EXPECT_EQ(result.RootAttribute("Confidence"), "0");
    EXPECT_NE(ReadFileText(bench.folders.ProcessOut / "scan 7.xml").find("Shift=\"0,0\" Checked=\"0\""), std::string::npos);
}

TEST_F(ExtractDataTest, NamesEqualButForLetterCaseFailAfterTheFileIsWritten) {
    bench.Profiles[0].Boxes[1].Name = "a";
    ExtractData(bench, 0);
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].text.rfind("ExtractData: ", 0), 0u) << prompter.shown[0].text;
    EXPECT_TRUE(std::filesystem::exists(bench.folders.ProcessOut / "scan 7.xml"));
    EXPECT_EQ(ProcessLog().back(), prompter.shown[0].text);
}

TEST_F(ExtractDataTest, AFileThatCannotBeWrittenLeavesNoNewResult) {
    std::filesystem::remove_all(bench.folders.ProcessOut);
    ExtractData(bench, 0);
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].text.rfind("ExtractData: Cannot write the result file", 0), 0u) << prompter.shown[0].text;
    EXPECT_TRUE(bench.ResultDocument.Empty());
}

TEST_F(ExtractDataTest, WithTheDisplayOnFillsTheBoxTableAndDrawsEachBox) {
    bench.settings.DisplayDuringProcess = true;
    bench.lvwSettings.AddColumn("OMR Name", 1200);
    bench.lvwSettings.AddColumn("Val", 400);
    bench.lvwSettings.Add("stale", "stale");
    bench.ImgEdit1.SetZoom(200);
    ExtractData(bench, 0);
    ASSERT_EQ(bench.lvwSettings.Count(), 2);
    EXPECT_EQ(bench.lvwSettings.Item(0).Key, "OMR0");
    EXPECT_EQ(bench.lvwSettings.Item(0).Text, "A");
    EXPECT_EQ(bench.lvwSettings.Item(0).SubItems.at(0), "1");
    EXPECT_EQ(bench.lvwSettings.Item(1).SubItems.at(0), "0");
    const auto first = bench.ImgEdit1.GroupAnnotations("0");
    const auto second = bench.ImgEdit1.GroupAnnotations("1");
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(first[0].style, ImageViewModel::kBoxStyle);
    EXPECT_EQ(second[0].style, ImageViewModel::kUncheckedStyle);
    // Left 20, top 200 - 160 + 1 = 41, inside 19 x 19 image pixels, drawn at 200 % zoom.
    EXPECT_EQ(first[0].rect, (ImageRect{20, 41, 19, 19}));
    EXPECT_EQ(bench.ImgEdit1.Tool(), ImageViewModel::kPointerTool);
}

TEST(ReviewMarkTable, KeysIgnoreLetterCaseAndStayUnique) {
    ReviewMarkTable table;
    EXPECT_TRUE(table.Add("Smoker", "1"));
    EXPECT_FALSE(table.Add("SMOKER", "0"));
    EXPECT_EQ(*table.Find("smoker"), "1");
    table.Set("sMoKeR", "0");
    EXPECT_EQ(table.Size(), 1u);
    EXPECT_EQ(table.Entries()[0], (std::pair<std::string, std::string>{"Smoker", "0"}));
    EXPECT_EQ(table.Find("Smoker2"), nullptr);
}

}  // namespace
}  // namespace tallyfox
