// Whole detection on generated blank forms: every printed box is found, nothing else, with its
// edges on the inner side of each printed line, in reading order.
#include <gtest/gtest.h>

#include <sstream>

#include "detect/GetBoxes.h"
#include "support/FormGenerator.h"

namespace tallyfox {
namespace {

// Each test fills in FormOptions, lets GenerateBlankForm produce a form along with the boxes it
// expects, runs the form through Detect and compares the two lists with ==, so a missing box, an
// extra one or another order fails. Describe only turns a list into text for the failure message.
std::string Describe(const std::vector<DetectedBox>& boxes) {
    std::ostringstream out;
    for (const DetectedBox& b : boxes) out << "(" << b.X1 << "," << b.Y1 << "," << b.X2 << "," << b.Y2 << ") ";
    return out.str();
}

// Page and state are built anew on each call, so nothing carries over between forms.
std::vector<DetectedBox> Detect(const test::GeneratedForm& form) {
    PageBitmap page = test::PageFromForm(form);
    DetectionState state;
    RunDetectionSteps(page, state, {});
    return state.BoxList;
}

TEST(GeneratedForm, SmallFormYieldsExactlyItsBoxes) {
    test::FormOptions options;
    options.width = 1240;
    options.height = 900;
    options.boxes = 30;
    const test::GeneratedForm form = test::GenerateBlankForm(options);
    const std::vector<DetectedBox> found = Detect(form);
    EXPECT_EQ(found, form.expected) << "found    " << Describe(found) << "\nexpected " << Describe(form.expected);
}

}  // namespace
}  // namespace tallyfox

namespace tallyfox {
namespace {

// The cases below fill these fields by position: in FormCase{1654, 2339, 200, 120, 18, 0, 3} the
// 200 is the dpi and the 120 the box count, so a reordered field shifts values.
struct FormCase {
    int width;
    int height;
    int dpi;
    int boxes;
    int innerSize;
    int secondInnerSize;
    unsigned seed;
};

class GeneratedFormCases : public ::testing::TestWithParam<FormCase> {};

TEST_P(GeneratedFormCases, YieldExactlyTheirBoxes) {
    const FormCase c = GetParam();
    test::FormOptions options;
    options.width = c.width;
    options.height = c.height;
    options.dpi = c.dpi;
    options.boxes = c.boxes;
    options.innerSize = c.innerSize;
    options.secondInnerSize = c.secondInnerSize;
    options.seed = c.seed;
    const test::GeneratedForm form = test::GenerateBlankForm(options);
    const std::vector<DetectedBox> found = Detect(form);
    // EXPECT, not ASSERT, so after a wrong count the comparison below still runs and prints both
    // lists.
    EXPECT_EQ(found.size(), form.expected.size());
    EXPECT_EQ(found, form.expected) << "found    " << Describe(found) << "\nexpected " << Describe(form.expected);
}

// 2480 / 300 and 1654 / 200 both give 8.27 inches: one paper width at two resolutions.
INSTANTIATE_TEST_SUITE_P(Forms, GeneratedFormCases,
                         ::testing::Values(FormCase{2480, 3508, 300, 250, 20, 0, 1},
                                           FormCase{2480, 3508, 300, 250, 20, 17, 2},
                                           FormCase{1654, 2339, 200, 120, 18, 0, 3}));

}  // namespace
}  // namespace tallyfox
