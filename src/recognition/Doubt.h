#pragma once
// Doubt about a mark. The threshold decides every mark; a box is also called unsure when its fill
// (the share of ink inside it, in percent) lies in a band around the threshold, from
// UnsureFrom to UnsureTo percent of it (half to twice by default), or when it is near solid, which
// on a form is more often a mark crossed out than a mark. Review shows unsure boxes first.
#include <cstdint>

namespace tallyfox {

struct AppSettings;

inline constexpr int16_t kDefaultUnsureFrom = 50;  // percent of the fill threshold
inline constexpr int16_t kDefaultUnsureTo = 200;
inline constexpr double kNearSolidFill = 85.0;     // percent of the inside

struct UnsureBand {
    int16_t FromPercent = kDefaultUnsureFrom;
    int16_t ToPercent = kDefaultUnsureTo;
};

// The band the settings give.
UnsureBand UnsureBandOf(const AppSettings& settings);

// Whether a box of `fill` percent (its blank-relative fill, as the result file's Fill gives it) is
// unsure at `threshold` percent. A box without inside (NaN) is never unsure: there is nothing to
// look at.
bool IsUnsure(double fill, int16_t threshold, UnsureBand band);

}  // namespace tallyfox
