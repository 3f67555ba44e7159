// Rounding half to even into 16 bits, and reading numbers from the start of a text.
#include <gtest/gtest.h>

#include "app/Failure.h"
#include "app/Numbers.h"

namespace tallyfox {
namespace {

// Pins the conversions to 16 bits and ReadLeadingNumber by tables of input and result. Rounding
// comes before the range check: -32768.5 goes to the even -32768 and passes, while 32767.5 goes to
// 32768 and fails. Both range checks report through Failure.
TEST(Numbers, RoundsHalfToEvenWithinSixteenBits) {
    const struct { double in; int out; } cases[] = {
        {16.5, 16}, {17.5, 18}, {-0.5, 0}, {-1.5, -2}, {2.4999, 2}, {12.5, 12}, {13.5, 14},
        {32767.4, 32767}, {-32768.0, -32768}, {-32768.5, -32768},
    };
    for (const auto& c : cases) EXPECT_EQ(RoundToInt16(c.in), c.out) << c.in;
}

TEST(Numbers, OutOfSixteenBitsIsOverflow) {
    // -32768.51 lies past the half and rounds to -32769. NaN is listed because its comparisons
    // with any bound are false.
    for (double v : {32767.5, 40000.0, -32769.0, -32768.51, std::numeric_limits<double>::quiet_NaN()}) {
        try {
            RoundToInt16(v);
            ADD_FAILURE() << v << " did not fail";
        } catch (const Failure& f) {
            EXPECT_EQ(f.Description(), "Overflow");
        }
    }
    EXPECT_THROW(CheckedInt16(32768), Failure);
    EXPECT_EQ(CheckedInt16(-32768), -32768);
}

TEST(Numbers, ReadsTheLeadingNumericPart) {
    // Reading stops at the first character that does not fit, so exponents and hex are not
    // understood: "1e3" gives 1 and "0x10" gives 0.
    const struct { const char* text; double value; } cases[] = {
        {"", 0}, {"abc", 0}, {"yes", 0}, {"-", 0}, {".", 0}, {"16", 16}, {" 1", 1}, {"1.0", 1},
        {"-5", -5}, {"+3", 3}, {"16.5xyz", 16.5}, {".5", 0.5}, {"12 34", 12}, {"  -2.25 ", -2.25},
        {"1e3", 1}, {"0x10", 0},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(ReadLeadingNumber(c.text), c.value) << '"' << c.text << '"';
}

}  // namespace
}  // namespace tallyfox
