#include "recognition/Doubt.h"

#include "app/AppSettings.h"

namespace tallyfox {

UnsureBand UnsureBandOf(const AppSettings& settings) { return {settings.UnsureFrom, settings.UnsureTo}; }

bool IsUnsure(int32_t ink, int64_t area, int16_t threshold, UnsureBand band) {
    if (area <= 0) return false;
    const double fill = 100.0 * ink / static_cast<double>(area);
    if (fill >= kNearSolidFill) return true;
    const double from = threshold * band.FromPercent / 100.0;
    const double to = threshold * band.ToPercent / 100.0;
    return fill >= from && fill <= to;
}

}  // namespace tallyfox
