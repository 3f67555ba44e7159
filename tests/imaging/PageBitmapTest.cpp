// The page bitmap: how scan-line bytes become matrix cells, and CountInk's clipping.
#include "imaging/PageBitmap.h"

#include <gtest/gtest.h>

#include "app/Failure.h"

namespace tallyfox {
namespace {

TEST(PageBitmap, BitsBecomeCells) {
    // Two scan lines of 4 bytes; byte 2 is 0x80 in line 0 and 0x01 in line 1.
    const uint8_t bits[] = {0, 0, 0x80, 0, 0, 0, 0x01, 0};
    PageBitmap page;
    FillInkMatrixFromBits(page, bits, 30, 2, 4);
    EXPECT_EQ(page.PaddedWidth, 32);
    EXPECT_EQ(page.PagePitch, 4);
    std::vector<int> row0, row1;
    for (int x = 0; x < page.PaddedWidth; ++x) {
        if (page.Ink(x, 0)) row0.push_back(x);
        if (page.Ink(x, 1)) row1.push_back(x);
    }
    EXPECT_EQ(row0, std::vector<int>{16});
    EXPECT_EQ(row1, std::vector<int>{23});
}

TEST(PageBitmap, EveryByteValueBecomesItsEightCellsInLinesOfAnyLength) {
    // Three scan lines of 257 bytes (an odd count): every byte value in turn, then one more. The
    // matrix is filled fresh, after a smaller page (part of it written where it was, the rest
    // added), and after a larger one.
    constexpr int kPitch = 257, kLines = 3;
    std::vector<uint8_t> bits(kLines * kPitch);
    for (int i = 0; i < kLines * kPitch; ++i) bits[i] = static_cast<uint8_t>(i * 37 + i / kPitch);
    const std::vector<uint8_t> full(4 * kPitch, 0xFF);
    PageBitmap page;
    for (const int before : {0, 1, 4}) {
        if (before > 0) FillInkMatrixFromBits(page, full.data(), 8 * kPitch, before, kPitch);
        FillInkMatrixFromBits(page, bits.data(), 8 * kPitch, kLines, kPitch);
        ASSERT_EQ(page.InkMatrix.size(), static_cast<size_t>(8 * kPitch * kLines));
        for (int y = 0; y < kLines; ++y)
            for (int x = 0; x < 8 * kPitch; ++x)
                ASSERT_EQ(page.Ink(x, y), (bits[y * kPitch + x / 8] >> (7 - x % 8)) & 1) << before << ": " << x << "," << y;
    }
}

TEST(PageBitmap, RefillClearsTheOldInk) {
    const uint8_t full[] = {0xFF, 0xFF, 0xFF, 0xFF};
    const uint8_t empty[] = {0, 0, 0, 0};
    PageBitmap page;
    FillInkMatrixFromBits(page, full, 32, 1, 4);
    FillInkMatrixFromBits(page, empty, 32, 1, 4);
    EXPECT_EQ(CountInk(page, 0, 0, 0, 31, false), 0);
}

TEST(PageBitmap, SizesBeyondSixteenBitsLeaveTheMatrixAlone) {
    const uint8_t bits[] = {0xFF, 0, 0, 0};
    PageBitmap page;
    FillInkMatrixFromBits(page, bits, 8, 1, 4);
    EXPECT_THROW(FillInkMatrixFromBits(page, bits, 40000, 1, 5000), Failure);
    EXPECT_EQ(page.PageWidth, 8);
    EXPECT_EQ(CountInk(page, 0, 0, 0, 7, false), 8);
}

TEST(PageBitmap, CountInkClipsAndTakesCornersInAnyOrder) {
    // A 10 x 10 page of 4-byte scan lines, all ink; the padding columns 10..31 are ink too and
    // must never be counted.
    std::vector<uint8_t> bits(4 * 10, 0xFF);
    PageBitmap page;
    FillInkMatrixFromBits(page, bits.data(), 10, 10, 4);
    page.WorkMatrix.assign(page.InkMatrix.size(), 0);
    page.Work(3, 3) = 1;
    struct Case {
        int16_t yA, xA, yB, xB;
        int expected;
    } cases[] = {
        {5, 5, 2, 2, 16},      {2, 2, 5, 5, 16},    {2, 5, 5, 2, 16},  // corners either way round
        {-3, -3, 1, 1, 4},     {8, 8, 20, 20, 4},   {0, 0, 9, 31, 100},  // clipped to the page
        {10, 0, 12, 5, 0},     {0, 10, 5, 12, 0},   {-5, -5, -1, -1, 0},  // wholly outside
        {4, 4, 4, 4, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.yA << "," << c.xA << " " << c.yB << "," << c.xB);
        EXPECT_EQ(CountInk(page, c.yA, c.xA, c.yB, c.xB, false), c.expected);
    }
    EXPECT_EQ(CountInk(page, 0, 0, 9, 9, true), 1);
}

}  // namespace
}  // namespace tallyfox
