#pragma once
// Small pages and profiles for the recognition tests: boxes given in profile coordinates (rows
// from the top, T the lower edge) and their outlines drawn into a page, optionally moved.
#include <string>
#include <vector>

#include "imaging/PageBitmap.h"
#include "profiles/Profile.h"
#include "support/InkArt.h"

namespace tallyfox::test {

inline OmrBox Box(int L, int T, int R, int B, std::string name = {}) {
    OmrBox box;
    box.L = static_cast<int16_t>(L);
    box.T = static_cast<int16_t>(T);
    box.R = static_cast<int16_t>(R);
    box.B = static_cast<int16_t>(B);
    box.Name = std::move(name);
    box.Perimeter = BoxPerimeter(box);
    return box;
}

inline Profile MakeProfile(std::string name, std::vector<OmrBox> boxes, bool active = true, int dpi = 0) {
    Profile profile;
    profile.Name = std::move(name);
    profile.Active = active;
    profile.Boxes = std::move(boxes);
    profile.Count = static_cast<int16_t>(profile.Boxes.size());
    profile.DPI_X = profile.DPI_Y = static_cast<int16_t>(dpi);
    return profile;
}

// A one-pixel outline of `box` moved `right` columns and `up` rows (rows count from the bottom).
inline void DrawOutline(PageBitmap& page, const OmrBox& box, int right = 0, int up = 0) {
    const int yLow = page.PageHeight - box.T + up, yHigh = page.PageHeight - box.B + up;
    const int xL = box.L + right, xR = box.R + right;
    InkRect(page, xL, yLow, xR, yLow);
    InkRect(page, xL, yHigh, xR, yHigh);
    InkRect(page, xL, yLow, xL, yHigh);
    InkRect(page, xR, yLow, xR, yHigh);
}

// A row of `n` boxes 20 x 20 pixels, 40 pixels apart, lower edge at T = 60.
inline std::vector<OmrBox> RowOfBoxes(int n, int left = 20) {
    std::vector<OmrBox> boxes;
    for (int i = 0; i < n; ++i) boxes.push_back(Box(left + 40 * i, 60, left + 40 * i + 20, 40, "Box" + std::to_string(i + 1)));
    return boxes;
}

}  // namespace tallyfox::test
