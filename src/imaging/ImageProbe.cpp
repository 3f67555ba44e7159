// Opening an image file of any kind by its content, for the image view and the screen copy.
#include "imaging/ImageProbe.h"

#include <FreeImage.h>

#include <system_error>

namespace tallyfox {

// `problem` is written only on failure, so callers must test the returned handle, not the text.
ImageHandle LoadAnyImage(const std::filesystem::path& file, bool headerOnly, std::string& problem) {
    const std::string shown = file.filename().string();
    std::error_code error;
    // The error_code overload does not throw; a folder or an unreadable path gets the same message
    // as an absent file.
    if (!std::filesystem::is_regular_file(file, error)) {
        problem = "The image file " + shown + " does not exist.";
        return {};
    }
#ifdef _WIN32
    const FREE_IMAGE_FORMAT format = FreeImage_GetFileTypeU(file.c_str(), 0);
#else
    const FREE_IMAGE_FORMAT format = FreeImage_GetFileType(file.c_str(), 0);
#endif
    if (format == FIF_UNKNOWN || !FreeImage_FIFSupportsReading(format)) {
        problem = "The file " + shown + " is not an image that can be shown.";
        return {};
    }
    // Header-only is a request: a format without that support is loaded in full, and the size can
    // be read either way.
    const int flags = headerOnly && FreeImage_FIFSupportsNoPixels(format) ? FIF_LOAD_NOPIXELS : 0;
#ifdef _WIN32
    ImageHandle image(FreeImage_LoadU(format, file.c_str(), flags));
#else
    ImageHandle image(FreeImage_Load(format, file.c_str(), flags));
#endif
    // A bitmap with a zero side counts as a failed decode, so a non-empty result has at least one
    // pixel.
    if (!image || FreeImage_GetWidth(image.get()) == 0 || FreeImage_GetHeight(image.get()) == 0) {
        problem = "The image file " + shown + " cannot be decoded.";
        return {};
    }
    return image;
}

// The handle frees the bitmap on return; only the two numbers outlive the call.
std::optional<ImageSize> ProbeImageSize(const std::filesystem::path& file, std::string& problem) {
    const ImageHandle image = LoadAnyImage(file, true, problem);
    if (!image) return std::nullopt;
    return ImageSize{static_cast<int>(FreeImage_GetWidth(image.get())),
                     static_cast<int>(FreeImage_GetHeight(image.get()))};
}

}  // namespace tallyfox
