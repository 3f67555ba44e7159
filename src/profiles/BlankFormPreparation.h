#pragma once
// Preparing the image of a blank form before its boxes are detected: the blank is decoded, and the
// file that the view shows and detection decodes is settled (the window's New path,
// window/NewProfile.h, makes the decode the page bitmap's ImageHandle).
//   - A PNG or JPG is reduced to one bit at level 128 and saved as "temp.tif" in the Temp folder.
//   - Any other extension is decoded as TIFF. When a window shows the blank, the chosen file is
//     copied to "temp2.tif", whose compression ImgAdmin2 reports; without a window nobody sees
//     that copy, and the inspector is pointed at the chosen file itself (only read, never edited),
//     which has the same compression. A ".tif" file with an accepted compression is read as it is,
//     anything else (including a ".tiff" file, which detection never reads directly) is saved as
//     "temp.tif".
// Every copy follows the one-bit rule of the image layer: bit 1 is a dark pixel and the palette says
// so, so a blank form yields the same ink whatever its format or palette order.
#include <filesystem>

#include "imaging/ImageHandle.h"

namespace tallyfox {

class TiffInspector;

// A blank form prepared: its decode and the file to show and to detect on.
struct PreparedBlank {
    ImageHandle Bitmap;          // one bit per pixel, bit 1 the ink, whenever it can be
    std::filesystem::path File;  // the chosen file itself or tempFolder's "temp.tif"
    // File is the chosen file and Bitmap its decode as detection reads it, so that detection can
    // take Bitmap instead of decoding File again.
    bool ReadsChosen = false;
};

// The preparation as a stage: decodes `chosen`, writes the copies into `tempFolder` and points
// `inspector` at "temp2.tif" for a TIFF (at `chosen` itself unless `windowShown`). Throws Failure
// as PrepareBlankForm does.
PreparedBlank PrepareBlank(const std::filesystem::path& chosen, const std::filesystem::path& tempFolder,
                           TiffInspector& inspector, bool windowShown);

}  // namespace tallyfox
