#pragma once
// The resolution an image file records, read from the format's own fields: the TIFF resolution
// tags with their unit, PNG's pHYs chunk, JPEG's JFIF density or its Exif resolution, the pixels
// per metre of a BMP's information header and the dots per inch of a PCX header. GIF records no
// resolution. A file that records none (no field, a field of zero, or a unit that only gives the
// aspect ratio) reads as 0, never as the decoder's default, so that pages without a resolution
// are measured at the scale of their profile.
#include <cstdint>
#include <filesystem>

#include "imaging/ImagePreparation.h"

namespace tallyfox {

struct ImageResolution {
    int16_t DpiX = 0;
    int16_t DpiY = 0;
};

// Dots per inch of `file` read as `kind`, rounded to the nearest integer; each axis 0 when the
// file records none or a value outside 1..32767, or cannot be read.
ImageResolution RecordedResolution(const std::filesystem::path& file, ImageKind kind);

// The same for a TIFF whose resolution tags were read (TiffResolutionOf).
struct TiffDpi;
ImageResolution ResolutionFromTiff(const TiffDpi& dpi);

}  // namespace tallyfox
