// Mark extraction: the offsets of every box, the fill decision, the result file's bytes, name and
// escaping, the open result document with ReviewMarks, and the drawing when the display is on.
#include "recognition/ExtractData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "BenchFixture.h"
#include "RecognitionFixture.h"
#include "recognition/ResultFile.h"
#include "window/RecognitionProcedures.h"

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

TEST(InterpolateShifts, EveryBoxTakesTheOffsetOfThePlacement) {
    // Boxes at the corners of a 1000 x 1000 square on a 2000-row page.
    const Profile profile = MakeProfile("P", {Box(100, 1110, 120, 1090), Box(1100, 1110, 1120, 1090),
                                              Box(100, 110, 120, 90), Box(1100, 110, 1120, 90)});
    ProfileMatch match = MatchWith(4, {});
    InterpolateShifts(profile, match);  // no placement: nothing found, every box at (0, 0)
    for (int k = 0; k < 4; ++k) EXPECT_EQ(match.Shifts[k], (BoxShift{})) << k;

    // A translation by (7, -3), then a rotation by 0.01 rad about the page origin on top of it.
    match.Where = {true, 1, 0, 7, -3, 1, 1, 2000};
    InterpolateShifts(profile, match);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(match.Shifts[k], (BoxShift{7, -3})) << k;
    const double a = std::cos(0.01), b = std::sin(0.01);
    match.Where = {true, a, b, 7, -3, 1, 1, 2000};
    InterpolateShifts(profile, match);
    // Box 0's centre is (110, 900) in rows from the bottom: it moves by (a - 1) 110 - b 900 + 7 and
    // b 110 + (a - 1) 900 - 3.
    EXPECT_EQ(match.Shifts[0], (BoxShift{-2, -2}));
    EXPECT_EQ(match.Shifts[3], (BoxShift{-12, 8}));  // centre (1110, 1900)
    EXPECT_EQ(match.Shifts[4], (BoxShift{}));        // the spare entry is left alone
}

// A fill as "%.1f" prints it.
std::string Printed(double fill) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", fill);
    return text;
}

TEST(IsChecked, UnlessTheThresholdExceedsTheFill) {
    // Fill is the share of the cells counted, less the blank form's ink there.
    const struct {
        int32_t ink;
        double blank;
        int64_t cells;
        int16_t threshold;
        bool checked;
    } cases[] = {{14, 0, 169, 8, true},  {13, 0, 169, 8, false}, {8, 0, 100, 8, true},  {0, 0, 0, 8, true},
                 {0, 0, 100, 0, true},   {30, 20, 100, 8, true}, {27, 20, 100, 8, false}, {40, 40, 100, 8, false}};
    for (const auto& c : cases)
        EXPECT_EQ(IsChecked(FillOf(c.ink, c.blank, c.cells), c.threshold), c.checked) << c.ink << "-" << c.blank << "/" << c.cells;
    EXPECT_EQ(FillText(FillOf(21, 0, 169)), "12.4");
    EXPECT_EQ(FillText(FillOf(3, 10, 169)), "0.0");
    EXPECT_EQ(FillText(FillOf(0, 0, 0)), "100.0");
    // One decimal rounded as "%.1f" rounds, halves included (0.25 and 0.75 are exact in binary).
    for (const double fill : {0.25, 0.75, 2.5, 99.95, 100.0, 12.35, 1e-9})
        EXPECT_EQ(FillText(fill), Printed(fill)) << fill;
    for (int cells = 1; cells <= 400; ++cells)
        for (int ink = 0; ink <= cells; ink += 7) ASSERT_EQ(FillText(FillOf(ink, 0, cells)), Printed(FillOf(ink, 0, cells)));
}

TEST(MeasureMarks, CountsInsideTheInsetAtTheBoxOffset) {
    // L 100, T 130, R 120, B 110 on 3300 rows: counted over rows 3174..3186 and columns 104..116,
    // 169 cells; at the default 8 % the box is checked from 14 ink cells (8.3 %) up.
    const Profile profile = MakeProfile("P", {Box(100, 130, 120, 110)});
    for (const int cells : {13, 14}) {
        PageBitmap page = BlankPage(200, 3300);
        for (int i = 0; i < cells; ++i) page.Ink(104 + i % 13, 3174 + i / 13) = 1;
        page.Ink(103, 3180) = 1;  // outside the inset: not counted
        page.Ink(110, 3187) = 1;
        const std::vector<BoxMark> marks = MeasureMarks(page, profile, nullptr, 8);
        ASSERT_EQ(marks.size(), 1u);
        EXPECT_EQ(marks[0].yT, 3170);
        EXPECT_EQ(marks[0].yB, 3190);
        EXPECT_EQ(marks[0].Cells, 169);
        EXPECT_EQ(marks[0].Ink, cells);
        EXPECT_EQ(marks[0].Checked, cells == 14);
    }
    // The same ink moved by the box's offset (3 right, 2 down) is found there.
    PageBitmap page = BlankPage(200, 3300);
    InkRect(page, 107, 3172, 119, 3184);
    ProfileMatch match = MatchWith(1, {{0, {3, -2}}});
    EXPECT_EQ(MeasureMarks(page, profile, &match, 8)[0].Ink, 169);
    EXPECT_EQ(MeasureMarks(page, profile, nullptr, 8)[0].Ink, 110);
}

TEST(MeasureMarks, SnapsToTheOutlineAndSubtractsTheBlank) {
    // The printed box lies 2 right and 1 up of where the placement puts it; a letter is printed
    // inside it on the blank form and on the page alike.
    const Profile profile = MakeProfile("P", {Box(100, 130, 130, 100)});
    PageBitmap blank = BlankPage(300, 400);
    test::DrawOutline(blank, profile.Boxes[0]);
    InkRect(blank, 110, 280, 119, 289);  // the letter, 100 cells
    PageBitmap page = BlankPage(300, 400);
    test::DrawOutline(page, profile.Boxes[0], 2, 1);
    InkRect(page, 112, 281, 121, 290);
    const std::vector<BoxMark> plain = MeasureMarks(page, profile, nullptr, 8);
    EXPECT_EQ(plain[0].Shift, (BoxShift{2, 1}));
    EXPECT_TRUE(plain[0].Checked);  // 100 of 529 cells: the letter reads as a mark
    const BlankPrint print = BlankPrintOf(profile, blank);
    EXPECT_DOUBLE_EQ(print[0], 100.0 / 529);
    const std::vector<BoxMark> relative = MeasureMarks(page, profile, nullptr, 8, &print);
    EXPECT_EQ(relative[0].Cells, 529);
    EXPECT_DOUBLE_EQ(relative[0].BlankInk, 100);
    EXPECT_FALSE(relative[0].Checked);
    EXPECT_EQ(FillText(relative[0].Fill), "0.0");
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
              "\t\t<OMR Name=\"A\" Shift=\"0,0\" Checked=\"1\" Fill=\"100.0\" Unsure=\"1\" />\n"
              "\t\t<OMR Name=\"B &amp; &lt;&quot;C&quot;>\" Shift=\"-3,2\" Checked=\"0\" Fill=\"0.0\" />\n"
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
    EXPECT_NE(ReadFileText(bench.folders.ProcessOut / "scan 7.xml").find("Shift=\"0,0\" Checked=\"0\" Fill=\"0.0\""), std::string::npos);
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
