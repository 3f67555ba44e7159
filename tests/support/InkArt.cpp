// ASCII-art page bitmaps: the art is turned into one-bit scan lines (bottom line first, most
// significant bit leftmost, pitch a multiple of four bytes) and filled like a decoded page.
#include "support/InkArt.h"

#include <algorithm>
#include <string>
#include <vector>

namespace tallyfox::test {

namespace {

// Art passes through packed scan lines on its way into a page and comes back as text. Each text
// line becomes a one-bit row, the rows are handed to FillInkMatrixFromBits, and the page can then
// be changed cell by cell and printed again. Page row 0 is the bottom of the art, so both
// directions reverse the row order. A trailing newline adds no row, while an empty line in the
// middle counts as a row of paper.
std::vector<std::string_view> Lines(std::string_view art) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (start < art.size()) {
        size_t end = art.find('\n', start);
        if (end == std::string_view::npos) end = art.size();
        lines.push_back(art.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Rounds up to whole 32-bit words: width 32 gives 4 bytes, width 33 gives 8.
int PitchFor(int width) { return ((width + 31) / 32) * 4; }

}  // namespace

PageBitmap InkFromArt(std::string_view art) {
    const std::vector<std::string_view> lines = Lines(art);
    int width = 0;
    // The longest line sets the width; the missing end of a shorter line stays paper because the
    // bits start at 0.
    for (std::string_view l : lines) width = std::max<int>(width, static_cast<int>(l.size()));
    const int height = static_cast<int>(lines.size());
    const int pitch = PitchFor(width);
    std::vector<uint8_t> bits(static_cast<size_t>(pitch) * height, 0);
    for (int r = 0; r < height; ++r) {
        const int y = height - 1 - r;
        for (int x = 0; x < static_cast<int>(lines[r].size()); ++x)
            if (lines[r][x] == 'X') bits[static_cast<size_t>(y) * pitch + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    }
    PageBitmap page;
    FillInkMatrixFromBits(page, bits.data(), width, height, pitch);
    return page;
}

PageBitmap BlankPage(int width, int height) {
    PageBitmap page;
    const int pitch = PitchFor(width);
    std::vector<uint8_t> bits(static_cast<size_t>(pitch) * height, 0);
    FillInkMatrixFromBits(page, bits.data(), width, height, pitch);
    return page;
}

// After clipping, a rectangle wholly off the page has a start beyond its end, so the loops draw
// nothing. Corners given in reverse order draw nothing either.
void InkRect(PageBitmap& page, int x0, int y0, int x1, int y1) {
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min<int>(x1, page.PageWidth - 1);
    y1 = std::min<int>(y1, page.PageHeight - 1);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) page.Ink(x, y) = 1;
}

std::string ArtFromInk(const PageBitmap& page) {
    std::string art;
    for (int y = page.PageHeight - 1; y >= 0; --y) {
        for (int x = 0; x < page.PageWidth; ++x) art += page.Ink(x, y) ? 'X' : '.';
        art += '\n';
    }
    return art;
}

}  // namespace tallyfox::test
