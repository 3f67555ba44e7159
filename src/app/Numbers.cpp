/*
 * Brings fractions, wide integers and stored text to the program's number rules. The rounding
 * functions share one half-to-even step and test the range on the rounded double before casting,
 * because casting a double that does not fit is undefined. ReadLeadingNumber returns the unrounded
 * value, so its caller chooses the rounding and the range.
 */
#include "app/Numbers.h"

#include <cfenv>
#include <charconv>
#include <cmath>
#include <string>

#include "app/Failure.h"

namespace tallyfox {

namespace {

double RoundHalfEven(double value) {
    // std::nearbyint follows the current rounding mode; the program never changes it from
    // round-to-nearest, whose ties go to the even integer. Guard against a library that did.
    const int saved = std::fegetround();
    if (saved != FE_TONEAREST) std::fesetround(FE_TONEAREST);
    const double rounded = std::nearbyint(value);
    if (saved != FE_TONEAREST) std::fesetround(saved);
    return rounded;
}

}  // namespace

std::optional<int16_t> RoundedInt16(double value) {
    const double rounded = RoundHalfEven(value);
    // Tested after rounding: 32767.4 becomes 32767 and passes, 32767.5 becomes 32768 and does not.
    // The negated form also catches NaN, for which both comparisons are false.
    if (!(rounded >= -32768.0 && rounded <= 32767.0)) return std::nullopt;
    return static_cast<int16_t>(rounded);
}

int16_t RoundToInt16(double value) {
    const std::optional<int16_t> rounded = RoundedInt16(value);
    if (!rounded) throw Failure("Overflow");
    return *rounded;
}

int32_t RoundToInt32(double value) {
    const double rounded = RoundHalfEven(value);
    if (!(rounded >= -2147483648.0 && rounded <= 2147483647.0)) throw Failure("Overflow");
    return static_cast<int32_t>(rounded);
}

int16_t CheckedInt16(long long value) {
    if (value < -32768 || value > 32767) throw Failure("Overflow");
    return static_cast<int16_t>(value);
}

double ReadLeadingNumber(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    std::string number;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) number += text[i++];
    size_t digits = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        number += text[i++];
        ++digits;
    }
    if (i < text.size() && text[i] == '.') {
        number += text[i++];
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            number += text[i++];
            ++digits;
        }
    }
    // A lone sign or point has no digits and reads as 0, while "-2.5mm" has collected "-2.5" by
    // now.
    if (digits == 0) return 0.0;
    // from_chars is locale-independent and exact; it takes no leading '+'.
    if (number[0] == '+') number.erase(0, 1);
    double value = 0.0;
    std::from_chars(number.data(), number.data() + number.size(), value);
    return value;
}

std::string DescribeCurrentException() {
    try {
        // Rethrows the exception being handled so that its type can be sorted out here; with none
        // in flight, this would end the program.
        throw;
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "Unknown failure";
    }
}

}  // namespace tallyfox
