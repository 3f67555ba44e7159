#pragma once
// Bringing a decoded page to the one-bit rule before a Group 4 copy is written from it: a one-bit
// bitmap keeps its pixels and is only normalised (bit 1 dark, palette white and black); any other
// bitmap is reduced at level 128 first. Shared by opening a profile, the thumbnails and the blank
// forms a batch run subtracts.
#include "imaging/ImageHandle.h"

namespace tallyfox {

// False (and `bitmap` unchanged) when the bitmap is empty or FreeImage cannot reduce its type.
bool MakeOneBit(ImageHandle& bitmap);

}  // namespace tallyfox
