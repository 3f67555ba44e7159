#pragma once
// Any image file FreeImage recognises by its content, opened for showing: the image view probes
// its pixel size, the screen copy decodes it.
#include <filesystem>
#include <optional>
#include <string>

#include "imaging/ImageHandle.h"

namespace tallyfox {

struct ImageSize {
    int width = 0;
    int height = 0;
    friend bool operator==(const ImageSize&, const ImageSize&) = default;
};

// Loads an image file of any kind FreeImage recognises by its content (only the header when
// `headerOnly` and the format allows). Sets `problem` and returns an empty handle when it cannot.
ImageHandle LoadAnyImage(const std::filesystem::path& file, bool headerOnly, std::string& problem);

// Reads the pixel size of an image file without decoding its pixels where the format allows.
// Sets `problem` and returns nothing when the file cannot be read as an image.
std::optional<ImageSize> ProbeImageSize(const std::filesystem::path& file, std::string& problem);

}  // namespace tallyfox
