// The recorded resolution: libtiff tells whether the first page carries XResolution and
// YResolution; FreeImage's dots per metre of the decoded bitmap give the values (so that a
// resolution in centimetres is converted as the rest of the program converts it).
#include "detect/PageResolution.h"

#include <FreeImage.h>
#include <tiffio.h>

#include <cmath>

#include "imaging/TiffInspection.h"

namespace tallyfox {

namespace {

int WholeDpi(unsigned dotsPerMetre) { return static_cast<int>(std::floor(dotsPerMetre * 0.0254 + 0.5)); }

}  // namespace

PageDpi RecordedResolution(const std::filesystem::path& file, FIBITMAP* dib) {
    PageDpi dpi;
    if (!dib) return dpi;
    InstallTiffHandlers();
#ifdef _WIN32
    TIFF* tif = TIFFOpenW(file.wstring().c_str(), "r");
#else
    TIFF* tif = TIFFOpen(file.c_str(), "r");
#endif
    if (!tif) return dpi;
    float value = 0;
    const bool hasX = TIFFGetField(tif, TIFFTAG_XRESOLUTION, &value) == 1 && value > 0;
    const bool hasY = TIFFGetField(tif, TIFFTAG_YRESOLUTION, &value) == 1 && value > 0;
    TIFFClose(tif);
    if (hasX) dpi.x = WholeDpi(FreeImage_GetDotsPerMeterX(dib));
    if (hasY) dpi.y = WholeDpi(FreeImage_GetDotsPerMeterY(dib));
    return dpi;
}

}  // namespace tallyfox
