// Integer helpers of box detection (see Common.h).
#include "detect/Common.h"

#include "app/Numbers.h"

namespace tallyfox {

int16_t Coord16(long long value) { return CheckedInt16(value); }

}  // namespace tallyfox
