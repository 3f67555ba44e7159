// Accuracy of detection on generated pages with ground truth, at 150, 200, 300 and 600 dpi with the
// default limits scaled to the resolution: outlines 1 to 8 pixels thick around boxes of three sizes
// with letters and digits inside, boxes on ruling lines and between dotted leaders, in table cells,
// neighbours 2 to 4 pixels apart, broken outlines, and pages of bold capitals with no box. A found
// box counts when all four edges lie within one pixel of the inner side of the printed line; every
// page needs recall and precision of at least 0.95, all pages together 0.99.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "DetectPages.h"
#include "detect/GetBoxes.h"

namespace tallyfox {
namespace {

using test::DetectPageSpec;
using test::PageKind;

struct Score {
    int expected = 0;
    int found = 0;
    int matched = 0;
};

bool Within1(const DetectedBox& a, const DetectedBox& b) {
    auto near = [](int u, int v) { return u - v <= 1 && v - u <= 1; };
    return near(a.X1, b.X1) && near(a.X2, b.X2) && near(a.Y1, b.Y1) && near(a.Y2, b.Y2);
}

Score Measure(const DetectPageSpec& spec, std::string& misses) {
    test::DetectPage made = test::MakeDetectPage(spec);
    DetectionState state;
    state.limits = LimitsForResolution(DetectionLimits{}, spec.dpi, spec.dpi);
    RunDetectionSteps(made.page, state, {});
    Score s;
    s.expected = static_cast<int>(made.expected.size());
    s.found = static_cast<int>(state.BoxList.size());
    std::vector<bool> taken(state.BoxList.size(), false);
    std::ostringstream out;
    for (const DetectedBox& e : made.expected) {
        bool hit = false;
        for (size_t i = 0; i < state.BoxList.size() && !hit; ++i)
            if (!taken[i] && Within1(e, state.BoxList[i])) taken[i] = hit = true;
        if (hit) ++s.matched;
        else out << " missed(" << e.X1 << "," << e.Y1 << "," << e.X2 << "," << e.Y2 << ")";
    }
    for (size_t i = 0; i < state.BoxList.size(); ++i) {
        const DetectedBox& b = state.BoxList[i];
        if (!taken[i]) out << " false(" << b.X1 << "," << b.Y1 << "," << b.X2 << "," << b.Y2 << ")";
    }
    misses = out.str();
    return s;
}

std::vector<DetectPageSpec> AllPages() {
    std::vector<DetectPageSpec> pages;
    for (int dpi : {150, 200, 300, 600}) {
        for (int line = 1; line <= 8; ++line) pages.push_back({PageKind::Outlines, dpi, line});
        for (int line : {1, 2, 3}) {
            pages.push_back({PageKind::Rulings, dpi, line});
            pages.push_back({PageKind::Neighbours, dpi, line});
        }
        for (int line : {1, 2}) {
            pages.push_back({PageKind::Table, dpi, line});
            pages.push_back({PageKind::Broken, dpi, line, static_cast<unsigned>(dpi + line)});
        }
        pages.push_back({PageKind::Capitals, dpi, 1});
    }
    return pages;
}

TEST(DetectionAccuracy, GeneratedPagesWithGroundTruth) {
    Score total;
    for (const DetectPageSpec& spec : AllPages()) {
        std::string misses;
        const Score s = Measure(spec, misses);
        const std::string name = test::KindName(spec.kind) + " " + std::to_string(spec.dpi) + " dpi, line " +
                                 std::to_string(spec.line);
        SCOPED_TRACE(name);
        total.expected += s.expected;
        total.found += s.found;
        total.matched += s.matched;
        const double recall = s.expected ? double(s.matched) / s.expected : 1.0;
        const double precision = s.found ? double(s.matched) / s.found : 1.0;
        EXPECT_GE(recall, 0.95) << s.matched << " of " << s.expected << misses;
        EXPECT_GE(precision, 0.95) << s.matched << " of " << s.found << " found" << misses;
        if (s.matched != s.expected || s.found != s.matched)
            std::printf("  %-28s expected %3d found %3d matched %3d\n", name.c_str(), s.expected, s.found, s.matched);
    }
    const double recall = double(total.matched) / total.expected;
    const double precision = double(total.matched) / total.found;
    std::printf("  all pages: expected %d, found %d, matched %d: recall %.4f, precision %.4f\n", total.expected,
                total.found, total.matched, recall, precision);
    EXPECT_GE(recall, 0.99);
    EXPECT_GE(precision, 0.99);
}

}  // namespace
}  // namespace tallyfox
