// The editor's plain rules: rectangles rounded into the 16-bit edit rectangle, and the slots.
#include "profiles/ProfileEditor.h"

#include "app/Numbers.h"

namespace tallyfox {

EditRectangle EditRectOf(const ImageRect& rect) {
    EditRectangle r;
    r.Left = RoundToInt16(rect.left);
    r.Top = RoundToInt16(rect.top);
    r.Right = RoundToInt16(rect.Right());
    r.Bottom = RoundToInt16(rect.Bottom());
    return r;
}

int16_t HighestSlot(const OpenProfile& profile) {
    return profile.Boxes.empty() ? 0 : CheckedInt16(static_cast<long long>(profile.Boxes.size()) - 1);
}

}  // namespace tallyfox
