#pragma once
// The plain rules of the profile editor: the edit rectangle of a rectangle in image pixels, and the
// highest slot of the open profile's boxes. The editor's tools and the handlers of the image view's
// events are in window/EditorProcedures.h.
#include <cstdint>

#include "imaging/ImageRect.h"
#include "profiles/Profile.h"

namespace tallyfox {

// A rectangle of the view in image pixels as EditRect: each edge rounded half to even into 16 bits
// (Failure "Overflow" past it).
EditRectangle EditRectOf(const ImageRect& rect);

// The highest slot of OpenProfile.Boxes (0 when there are none).
int16_t HighestSlot(const OpenProfile& profile);

}  // namespace tallyfox
