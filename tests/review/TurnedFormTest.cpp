// A page scanned upside down: the batch run reads it turned and says so, its scan stays as it
// was, and review shows it the right way up with every box where it was measured.
#include "recognition/ResultFile.h"
#include "review/ReviewFixture.h"
#include "support/FilledForms.h"
#include "support/ScanConditions.h"
#include "window/Process.h"
#include "window/ReadImageFile.h"

namespace tallyfox::test {
namespace {

TEST_F(ReviewFixture, APageUpsideDownIsReadTurnedAndReviewedTheRightWayUp) {
    const Sheet blank = BlankSheet({});
    const std::vector<bool> marks = MarkPattern(blank.boxes.size(), 4);
    const Sheet filled = MarkSheet(blank, marks, ScanMark::Cross, 2);
    bench.Profiles = {ProfileOfSheet(blank, "Sheet")};
    bench.ActiveCount = 1;
    const auto scan = bench.folders.ProcessIn / "turned.tif";
    WriteImage(PictureOfPage(ScanSheet(filled, {.upsideDown = true})), scan, ImageFormat::Tif, {.dpi = 200});
    const std::string stored = ReadFileText(scan);

    ASSERT_EQ(Process(bench), ProcessOutcome::Completed);
    EXPECT_NE(ProcessLog().find("Image [turned.tif] classified as [Sheet] with confidence [100.00] (turned upside down) "),
              std::string::npos)
        << ProcessLog();
    EXPECT_EQ(ReadFileText(Out("turned.tif")), stored);  // the scan itself is not changed
    const ResultDocument result = ReadResultFile(Out("turned.xml"));
    EXPECT_EQ(result.RootAttribute("Turned"), "1");
    const auto read = result.Marks();
    ASSERT_EQ(read.size(), marks.size());
    for (size_t k = 0; k < marks.size(); ++k) EXPECT_EQ(read[k].second, marks[k] ? "1" : "0") << read[k].first;

    PressReview();
    Click("turned");
    const auto copy = bench.folders.Temp / "temp2.tif";
    EXPECT_EQ(bench.ImgEdit1.ImageFile(), copy);
    // Every box drawn where the blank has it, give or take a line: the page was measured turned.
    for (size_t k = 0; k < blank.boxes.size(); ++k) {
        EXPECT_NEAR(bench.ReviewBoxRects[k].left, blank.boxes[k].L, 1) << k;
        EXPECT_NEAR(bench.ReviewBoxRects[k].top, blank.boxes[k].B, 1) << k;
    }
    // The copy shown is the page the right way up.
    ASSERT_TRUE(ReadImageFile(bench, copy));
    EXPECT_EQ(CountDifferences(PictureOfPage(bench.page), PictureOfPage(ScanSheet(filled, {}))), 0);
}

}  // namespace
}  // namespace tallyfox::test
