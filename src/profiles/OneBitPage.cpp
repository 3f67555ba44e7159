// One-bit pages: thresholding (ThresholdToOneBit) only for bitmaps of more than one bit, so that a
// bi-level image is never re-quantised; the palette decides which bit is dark.
#include "profiles/OneBitPage.h"

#include "imaging/ImagePreparation.h"

namespace tallyfox {

bool MakeOneBit(ImageHandle& bitmap) {
    if (!bitmap) return false;
    if (IsOneBitBitmap(bitmap)) {
        NormaliseOneBit(bitmap);
        return true;
    }
    ImageHandle reduced = ThresholdToOneBit(bitmap);
    if (!reduced) return false;
    bitmap = std::move(reduced);
    return true;
}

}  // namespace tallyfox
