#pragma once
// Blank forms generated in memory for detection tests and benchmarks: check boxes of chosen sizes
// drawn with 1-, 2- or 3-pixel lines, each followed by a text-like label, among paragraphs of
// text-like blobs, full-width ruling lines and a table grid with boxes in some of its cells. The
// generator returns the one-bit page and the boxes it drew, with their edges on the inner side of
// each printed line, in the order detection lists them (lower edge highest first, then left to
// right). The page can also be written as a Group 4 TIFF through FreeImage.
#include <cstdint>
#include <filesystem>
#include <vector>

#include "detect/DetectionState.h"
#include "imaging/PageBitmap.h"

namespace tallyfox::test {

struct FormOptions {
    int width = 2480;    // A4 at 300 dpi
    int height = 3508;
    int dpi = 300;
    int boxes = 250;     // check boxes among the fields (the table adds its own on top)
    unsigned seed = 1;
    std::vector<int> lineWidths{1, 2, 3};  // cycled box by box
    // Inner width and height of most boxes. Detection with the default sizes finds boxes of 3-pixel
    // lines only up to an inner size of 20 (their upper and right sides lie too far from the start
    // of the perpendicular sides to get crossings), so the default stays there.
    int innerSize = 20;
    int secondInnerSize = 0;  // when > 0, every fifth box has this inner size
    bool text = true;
    bool rulings = true;
    bool table = true;
};

struct GeneratedForm {
    int width = 0;
    int height = 0;
    int pitch = 0;
    std::vector<uint8_t> bits;  // one-bit scan lines, bottom line first, bit 1 = ink
    std::vector<DetectedBox> expected;  // matrix coordinates, reading order
};

GeneratedForm GenerateBlankForm(const FormOptions& options);

// The page bitmap of a generated form (no FreeImage bitmap attached).
PageBitmap PageFromForm(const GeneratedForm& form);

// Writes the form as a min-is-white Group 4 TIFF recording `dpi`; by default 200 dpi, the
// resolution the box size limits are given for, so that the default limits apply to the page as drawn.
void WriteGroup4Tiff(const GeneratedForm& form, const std::filesystem::path& file, int dpi = 200);

}  // namespace tallyfox::test
