#pragma once
// Number conventions of the program: every fractional value becomes an integer by rounding to the
// nearest, ties to the even integer, and page measures are 16-bit signed values. A result outside
// −32768..32767 is a failure with the description "Overflow".
#include <cstdint>
#include <optional>
#include <string_view>

namespace tallyfox {

// Rounds half to even into 16 bits; throws Failure("Overflow") outside the range (and for NaN).
int16_t RoundToInt16(double value);
// The same rounding for a value that may lie outside: nothing where RoundToInt16 would fail.
std::optional<int16_t> RoundedInt16(double value);

// Rounds half to even into 32 bits; throws Failure("Overflow") outside the range.
int32_t RoundToInt32(double value);

// Checks that an integer fits 16 bits; throws Failure("Overflow") otherwise.
int16_t CheckedInt16(long long value);

// Reads a decimal number from the leading numeric part of a text: leading blanks, an optional
// sign, digits, an optional decimal point and fraction. Anything after that is ignored; a text
// without a numeric start reads as 0.
double ReadLeadingNumber(std::string_view text);

}  // namespace tallyfox
