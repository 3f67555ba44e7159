#pragma once
// A page scanned upside down is shown the right way up from a copy: the image turned by half a
// turn and written as a min-is-white Group 4 TIFF. The scan itself is never changed.
#include <filesystem>

#include "imaging/ImageHandle.h"

namespace tallyfox {

// Writes `bitmap` (one bit per pixel, prepared) turned by half a turn to `copy` (Failure on error).
void WriteTurnedCopy(const ImageHandle& bitmap, const std::filesystem::path& copy);

// Reads `image` (any of the six kinds; greyscale thresholded at 128) and writes it turned to
// `copy`. Throws Failure when the image cannot be read or the copy cannot be written.
void WriteTurnedCopy(const std::filesystem::path& image, const std::filesystem::path& copy);

}  // namespace tallyfox
