#pragma once
// Owns one FreeImage bitmap and releases it exactly once (on reset, on destruction, or never when
// released to a new owner). Moves freely; never copies.
#include <utility>

struct FIBITMAP;

namespace tallyfox {

class ImageHandle {
public:
    ImageHandle() = default;
    explicit ImageHandle(FIBITMAP* bitmap) : bitmap_(bitmap) {}
    ~ImageHandle() { reset(); }
    ImageHandle(const ImageHandle&) = delete;
    ImageHandle& operator=(const ImageHandle&) = delete;
    ImageHandle(ImageHandle&& other) noexcept : bitmap_(std::exchange(other.bitmap_, nullptr)) {}
    ImageHandle& operator=(ImageHandle&& other) noexcept {
        if (this != &other) reset(std::exchange(other.bitmap_, nullptr));
        return *this;
    }

    FIBITMAP* get() const { return bitmap_; }
    explicit operator bool() const { return bitmap_ != nullptr; }
    FIBITMAP* release() { return std::exchange(bitmap_, nullptr); }
    // Unloads the bitmap held (if any) and takes `bitmap`.
    void reset(FIBITMAP* bitmap = nullptr);

private:
    FIBITMAP* bitmap_ = nullptr;
};

}  // namespace tallyfox
