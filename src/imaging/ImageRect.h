#pragma once
// A rectangle on a page in image pixels, counted from the top-left corner with rows downward: the
// image view's annotations, the profile editor's edit rectangle and the boxes drawn in review.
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

}  // namespace tallyfox
