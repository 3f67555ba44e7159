#pragma once
// The zoom steps of the main toolbar's "ZoomIn" and "ZoomOut": a quarter more or a fifth less of
// the current percentage, rounded half to even, within 2..6500 percent. Zoom In always moves by at
// least one percent below the upper limit.
namespace tallyfox {

inline constexpr int kSmallestZoom = 2;
inline constexpr int kLargestZoom = 6500;

int ZoomInStep(int percent);
int ZoomOutStep(int percent);

}  // namespace tallyfox
