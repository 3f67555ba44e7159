#pragma once
// Integer helpers of box detection: explicit floor division, absolute differences and the rounded
// average of a 16-bit sum, so that every stage rounds and truncates the same way.
#include <cstdint>

namespace tallyfox {

// floor(a / b) for b > 0, also for negative a.
constexpr int FloorDiv(int a, int b) {
    const int q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

constexpr int AbsDiff(int a, int b) { return a > b ? a - b : b - a; }

// floor(sum / count + 0.5) for count > 0, in exact integer arithmetic.
constexpr int RoundedAverage(int sum, int count) { return FloorDiv(2 * sum + count, 2 * count); }

// The value as a 16-bit coordinate; Failure "Overflow" outside the range.
int16_t Coord16(long long value);

}  // namespace tallyfox
