#pragma once
// Rectangles in image pixels, counted from the top-left corner of the page, rows downward: what
// the image view draws and what the review and the profile editor place on a page.
#include <cmath>

namespace tallyfox {

// A rectangle with a non-negative width and height.
struct ImageRect {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    double Right() const { return left + width; }
    double Bottom() const { return top + height; }
    friend bool operator==(const ImageRect&, const ImageRect&) = default;
};

// A rectangle given by a corner and a signed extent: a negative width reaches leftward from
// `left`, a negative height upward from `top`.
inline ImageRect NormalizedRect(double left, double top, double width, double height) {
    if (width < 0) left += width;
    if (height < 0) top += height;
    return {left, top, std::abs(width), std::abs(height)};
}

}  // namespace tallyfox
