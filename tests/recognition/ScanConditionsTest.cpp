// Reading generated answer sheets under the conditions of real scanners, with ground truth: every
// form classified as its own profile, no foreign page classified, and at most 0.5 % of the marks
// misread in each condition.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "recognition/PageAnalysis.h"
#include "support/FilledForms.h"
#include "support/ScanConditions.h"

namespace tallyfox {
namespace {

using test::ScanMark;
using test::ScanOptions;

// One row of the table below. The defaults let a row name only what differs from a cross in an
// empty box on two pages. lettersInside picks the pair of blank sheets the row runs with, and
// pages is how many sheets, each with marks of its own, are scanned for it.
struct Condition {
    const char* name;
    ScanOptions scan;
    ScanMark mark = ScanMark::Cross;
    bool lettersInside = false;
    int pages = 2;
};

// Values after the scan options go by position, so a row that sets a late field must spell out the
// ones before it: the 600 dpi row gives Cross and false just to reach pages = 1. A row without a
// third value is marked with crosses.
const Condition kConditions[] = {
    {"as printed", {}},
    {"turned 0.5 degrees", {.rotateDegrees = 0.5}},
    {"turned 1 degree", {.rotateDegrees = -1}},
    {"turned 2 degrees", {.rotateDegrees = 2}},
    {"turned -2 degrees", {.rotateDegrees = -2}},
    {"98 % about the centre", {.scale = 0.98}},
    {"101 % about the centre", {.scale = 1.01}},
    {"102 % about the centre", {.scale = 1.02}},
    {"97 % about a corner", {.scale = 0.97, .pivotAtCorner = true}},
    {"102 % about a corner", {.scale = 1.02, .pivotAtCorner = true}},
    {"103 % about a corner", {.scale = 1.03, .pivotAtCorner = true}},
    {"shifted 40 right and down", {.right = 40, .down = 40}},
    {"shifted 40 left and up", {.right = -40, .down = -40}},
    {"shifted 28 up (two thirds of a row)", {.down = -28}},
    {"shifted 20 down (half a row)", {.right = 7, .down = 20}},
    {"speckle and broken lines", {.speckle = 0.002, .breaks = 0.12}},
    {"turned, scaled and shifted", {.rotateDegrees = -0.7, .scale = 1.015, .right = -18, .down = 25}},
    {"thin ticks", {}, ScanMark::ThinTick},
    {"small crosses", {}, ScanMark::SmallCross},
    {"faint partial fills", {}, ScanMark::FaintFill},
    {"solid fills", {.rotateDegrees = 0.3}, ScanMark::Solid},
    {"marks over the edge", {}, ScanMark::OverTheEdge},
    {"letters inside the boxes", {.rotateDegrees = 0.4}, ScanMark::Cross, true},
    {"thin ticks around letters", {}, ScanMark::ThinTick, true},
    {"150 dpi", {.dpi = 150}},
    {"150 dpi with broken lines", {.dpi = 150, .breaks = 0.08}},
    {"600 dpi", {.rotateDegrees = 0.3, .dpi = 600}, ScanMark::Cross, false, 1},
    {"upside down", {.upsideDown = true}},
    {"upside down and turned", {.rotateDegrees = 0.8, .right = 10, .upsideDown = true}, ScanMark::ThinTick},
};

TEST(ScanConditions, EveryFormIsReadRightAndNoForeignPageIsClassified) {
    // The blank sheets, profiles and prints are built once for each value of letters and shared by
    // the conditions that use them.
    for (const bool letters : {false, true}) {
        const test::Sheet blank = test::BlankSheet({.lettersInside = letters});
        const test::Sheet other = test::BlankSheet({.lettersInside = letters, .layoutSeed = 2});
        const std::vector<Profile> profiles{test::ProfileOfSheet(blank, "Sheet"), test::ProfileOfSheet(other, "Other")};
        // The prints stand in the order of the profiles: entry 0 is made from the blank page of
        // "Sheet", entry 1 from that of "Other". A profile added above needs its print at the same
        // place.
        const BlankForms blanks{std::make_shared<BlankPrint>(BlankPrintOf(profiles[0], test::PageOfSheet(blank))),
                                std::make_shared<BlankPrint>(BlankPrintOf(profiles[1], test::PageOfSheet(other)))};
        for (const Condition& condition : kConditions) {
            // Each condition runs in just one of the two passes, the one whose blanks were made
            // with the same letters setting.
            if (condition.lettersInside != letters) continue;
            SCOPED_TRACE(condition.name);
            int boxes = 0, errors = 0;
            for (int p = 0; p < condition.pages; ++p) {
                // The seeds depend on p alone, so a failure can be repeated, while page 0 (11, 3
                // and 5) and page 1 (12, 4 and 6) get different marks, strokes and scan noise.
                const std::vector<bool> marks = test::MarkPattern(blank.boxes.size(), 11 + p, 0.4);
                ScanOptions scan = condition.scan;
                scan.seed = 5 + p;
                const PageBitmap page = test::ScanSheet(test::MarkSheet(blank, marks, condition.mark, 3 + p), scan);
                const PageAnalysis analysis = AnalysePage(page, profiles, "page.tif", 8, &blanks);
                // Index 0 is "Sheet", the form that was scanned; 1 would mean it was taken for
                // "Other". A failure here ends the whole test, because the marks of a wrong
                // profile can't be compared box by box.
                ASSERT_EQ(analysis.Outcome.Index, 0) << analysis.Outcome.LogLine;
                EXPECT_EQ(analysis.Outcome.Turned, scan.upsideDown);
                ASSERT_EQ(analysis.Marks.size(), marks.size());
                for (size_t k = 0; k < marks.size(); ++k) {
                    // A box that the turn, scale or shift has moved off the page has no ink to
                    // read, so it counts neither as a box nor as an error.
                    if (!test::BoxOnScan(blank, scan, blank.boxes[k])) continue;
                    ++boxes;
                    if (analysis.Marks[k].Checked != marks[k]) {
                        ++errors;
                        ADD_FAILURE() << "box " << k + 1 << " read " << analysis.Marks[k].Checked << " fill "
                                      << analysis.Marks[k].Fill << " page " << p;
                    }
                }
            }
            // This is 0.5 % without fractions: with 400 boxes, 2 errors give 400 and pass, 3 give
            // 600 and fail. Below 200 boxes a single error is too many.
            EXPECT_LE(errors * 200, boxes) << errors << " of " << boxes << " marks misread";
        }
    }

    // Foreign pages: another form, a page of text with a table, and either of them turned.
    const test::Sheet blank = test::BlankSheet({});
    // Only "Sheet" is known here, so the form with layoutSeed 2, which was the second profile
    // above, now counts as foreign.
    const std::vector<Profile> profiles{test::ProfileOfSheet(blank, "Sheet")};
    const test::Sheet foreign[] = {test::MarkSheet(test::BlankSheet({.layoutSeed = 2}), test::MarkPattern(300, 1), ScanMark::Cross, 1),
                                   test::TextSheet({}), test::BlankSheet({.layoutSeed = 4})};
    for (const test::Sheet& sheet : foreign) {
        for (const bool upsideDown : {false, true}) {
            // Three sheets in two directions make six pages, each also turned 0.4 degrees. No
            // blank prints are passed, so the pages must be refused on the profiles alone.
            const PageAnalysis analysis = AnalysePage(test::ScanSheet(sheet, {.rotateDegrees = 0.4, .upsideDown = upsideDown}),
                                                      profiles, "foreign.tif", 8);
            EXPECT_EQ(analysis.Outcome.Index, -1) << analysis.Outcome.LogLine;
        }
    }
}

// A form whose rows are closer than the search reaches, turned so that the boxes near its corners
// fall off the page: the boxes that remain fit a placement a row away as well as the right one, and
// the whole page must tell them apart instead of the form being refused.
TEST(ScanConditions, RowsCloseTogetherWithTheCornerBoxesOffThePage) {
    // The rows are 54 pixels apart and the boxes 18 high, which leaves 36 between one row and the
    // next. A placement wrong by one row therefore still puts boxes on boxes.
    const test::Sheet blank = test::BlankSheet({.layoutSeed = 13, .boxSide = 18, .answerPitch = 90, .rowPitch = 54,
                                                .answers = 3, .firstRow = 380, .columns = 3, .columnPitch = 500,
                                                .labelWidth = 220, .columnShift = 36});
    const std::vector<Profile> profiles{test::ProfileOfSheet(blank, "Sheet")};
    // The two scans turn the sheet in opposite directions, so different corners lose their boxes;
    // the second is shifted as well.
    for (const ScanOptions& scan : {ScanOptions{.rotateDegrees = -1, .dpi = 300, .seed = 3},
                                    ScanOptions{.rotateDegrees = 1, .right = 10, .down = -30, .seed = 4}}) {
        const std::vector<bool> marks = test::MarkPattern(blank.boxes.size(), 7, 0.35);
        const PageBitmap page = test::ScanSheet(test::MarkSheet(blank, marks, ScanMark::Cross, 2), scan);
        const PageAnalysis analysis = AnalysePage(page, profiles, "page.tif", 8);
        ASSERT_EQ(analysis.Outcome.Index, 0) << analysis.Outcome.LogLine;
        int boxes = 0, errors = 0;
        for (size_t k = 0; k < marks.size(); ++k) {
            // This matters more here than above, since the turn is meant to push corner boxes off
            // the page.
            if (!test::BoxOnScan(blank, scan, blank.boxes[k])) continue;
            ++boxes;
            errors += analysis.Marks[k].Checked != marks[k];
        }
        EXPECT_LE(errors * 200, boxes) << errors << " of " << boxes << " marks misread";
    }
}

}  // namespace
}  // namespace tallyfox
