/*
 * Takes the doubt band from the settings and tests a fill against it, without deciding whether the
 * box is checked.
 */
#include "recognition/Doubt.h"

#include <cmath>

#include "app/AppSettings.h"

namespace tallyfox {

UnsureBand UnsureBandOf(const AppSettings& settings) { return {settings.UnsureFrom, settings.UnsureTo}; }

bool IsUnsure(double fill, int16_t threshold, UnsureBand band) {
    if (std::isnan(fill)) return false;
    if (fill >= kNearSolidFill) return true;
    // With the default band, a threshold of 20 makes fills from 10 to 40 unsure, both ends
    // included.
    const double from = threshold * band.FromPercent / 100.0;
    const double to = threshold * band.ToPercent / 100.0;
    return fill >= from && fill <= to;
}

}  // namespace tallyfox
