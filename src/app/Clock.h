#pragma once
// The local date and time, behind an interface so tests can stand at any moment (midnight,
// noon, the turn of a day).
namespace tallyfox {

struct LocalTime {
    int year = 1970;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
    int hour = 0;   // 0..23
    int minute = 0;
    int second = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual LocalTime Now() const = 0;
    // Seconds since some fixed moment, with a fraction; for timing operations.
    virtual double MonotonicSeconds() const = 0;
};

// The machine's own clock in the local time zone.
class SystemClock final : public Clock {
public:
    LocalTime Now() const override;
    double MonotonicSeconds() const override;
};

}  // namespace tallyfox
