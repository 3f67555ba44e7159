// Unsure boxes: the band of doubt around the threshold (half to twice it by default, from the
// settings) and near-solid boxes, and the result file's Unsure attribute after Checked.
#include <gtest/gtest.h>

#include <cmath>

#include "app/AppSettings.h"
#include "recognition/Doubt.h"
#include "recognition/ResultFile.h"
#include "support/MemoryStore.h"

namespace tallyfox {
namespace {

TEST(Doubt, BandAroundTheThresholdAndNearSolid) {
    struct Case { int32_t ink; int64_t area; int16_t threshold; UnsureBand band; bool unsure; };
    const Case cases[] = {
        {39, 1000, 8, {}, false},     // 3.9 % below half of 8
        {40, 1000, 8, {}, true},      // 4 %: the band's lower end
        {160, 1000, 8, {}, true},     // 16 %: its upper end
        {161, 1000, 8, {}, false},    // a clear mark
        {600, 1000, 8, {}, false},
        {850, 1000, 8, {}, true},     // near solid: perhaps crossed out
        {0, 1000, 8, {}, false},
        {5, 0, 8, {}, false},         // no inside to look at
        {90, 1000, 8, {100, 150}, true},
        {70, 1000, 8, {100, 150}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsUnsure(c.area > 0 ? 100.0 * c.ink / c.area : std::nan(""), c.threshold, c.band), c.unsure) << c.ink << "/" << c.area;
}

TEST(Doubt, TheBandComesFromTheSettingsAndIsNotWrittenBack) {
    test::MemoryStore store;
    AppSettings read = ReadAppSettings(store);
    EXPECT_EQ(UnsureBandOf(read).FromPercent, 50);
    EXPECT_EQ(UnsureBandOf(read).ToPercent, 200);
    EXPECT_EQ(store.Read("Tallyfox CheckBoxes", "Common", "UnsureFrom"), "");
    store.Write("Tallyfox CheckBoxes", "Common", "UnsureFrom", "25");
    store.Write("Tallyfox CheckBoxes", "Common", "UnsureTo", "300");
    read = ReadAppSettings(store);
    EXPECT_EQ(read.UnsureFrom, 25);
    EXPECT_EQ(read.UnsureTo, 300);
}

TEST(Doubt, TheResultFileSaysUnsureAfterChecked) {
    const std::string text = ResultFileText(ResultDocument::Create(
        {"P", "a.tif", 90}, {{"A", 1, -2, true, {{"Fill", "9.0"}}, true}, {"B", 0, 0, false, {}, false}}));
    EXPECT_NE(text.find("<OMR Name=\"A\" Shift=\"1,-2\" Checked=\"1\" Fill=\"9.0\" Unsure=\"1\""), std::string::npos) << text;
    EXPECT_NE(text.find("<OMR Name=\"B\" Shift=\"0,0\" Checked=\"0\" />"), std::string::npos) << text;
}

}  // namespace
}  // namespace tallyfox
