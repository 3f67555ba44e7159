#pragma once
// The resolution a blank form records, as detection scales its box size limits by it.
#include <filesystem>

struct FIBITMAP;

namespace tallyfox {

// Whole dots per inch across and down that the decoded TIFF `file` records, from its bitmap
// `dib`; 0 for an axis without a recorded resolution. FreeImage gives a TIFF without resolution tags
// 300 dpi, so the tags are looked up in the file itself.
struct PageDpi {
    int x = 0;
    int y = 0;
};
PageDpi RecordedResolution(const std::filesystem::path& file, FIBITMAP* dib);

}  // namespace tallyfox
