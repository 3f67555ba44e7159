#pragma once
// A clock that stands where the test puts it.
#include "app/Clock.h"

namespace tallyfox::test {

class FixedClock final : public Clock {
public:
    LocalTime Now() const override { return now; }
    double MonotonicSeconds() const override { return seconds; }
    void Set(int year, int month, int day, int hour, int minute, int second) {
        now = LocalTime{year, month, day, hour, minute, second};
    }

    LocalTime now{2024, 1, 31, 15, 7, 9};
    double seconds = 0;
};

}  // namespace tallyfox::test
