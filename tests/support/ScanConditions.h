#pragma once
// Filled forms as a real scanner returns them, with ground truth: a blank answer sheet (rows of
// boxes 42 pixels apart at 200 dpi, two columns of questions, labels, a ruling, boxes close to the
// page edges, optionally a letter printed inside every box), marks of several kinds drawn into
// chosen boxes, and the page then turned, scaled, shifted, rescanned at another resolution,
// speckled, broken or turned upside down. Foreign pages (another form, a page of text) come from
// the same drawing. Pages are made top-down as byte canvases and turned into page bitmaps.
#include <cstdint>
#include <vector>

#include "imaging/PageBitmap.h"
#include "profiles/Profile.h"

namespace tallyfox::test {

enum class ScanMark { Cross, ThinTick, SmallCross, FaintFill, Solid, OverTheEdge };

struct SheetOptions {
    int dpi = 200;
    bool lettersInside = false;  // a letter printed inside every box
    unsigned layoutSeed = 1;     // another seed gives another form
    // The geometry of the questions, in pixels at 200 dpi; 0 where the layout seed decides
    // (42 or 47 rows apart, 4 or 5 answers, the columns moved by up to 89 pixels).
    int boxSide = 22;
    int answerPitch = 85;   // from one answer to the next across a row
    int rowPitch = 0;
    int answers = 0;        // boxes in each row
    int firstRow = 300;     // the top of the first row of questions
    int rows = 38;          // at most, as far as the page goes
    int columns = 2;
    int columnPitch = 780;  // from one column of questions to the next
    int labelWidth = 280;   // from the column's start to its first answer
    int columnShift = -1;   // -1: from the layout seed
    bool edgeBoxes = true;  // the three boxes close to the page edges
};

// A one-bit page drawn top-down: 1 = ink.
struct Sheet {
    int width = 0, height = 0, dpi = 200;
    std::vector<uint8_t> ink;
    std::vector<OmrBox> boxes;  // profile coordinates: edges on the inner cell of each line
    uint8_t& At(int x, int y) { return ink[static_cast<size_t>(y) * width + x]; }
    uint8_t At(int x, int y) const { return ink[static_cast<size_t>(y) * width + x]; }
};

Sheet BlankSheet(const SheetOptions& options);

// A page of text-like lines and no boxes, of the sheet's size.
Sheet TextSheet(const SheetOptions& options);

// The profile of a blank sheet: its boxes named "Q1" ..., at the sheet's resolution.
Profile ProfileOfSheet(const Sheet& blank, const std::string& name);

// Marks drawn into the boxes whose flag is set, each of the given kind.
Sheet MarkSheet(const Sheet& blank, const std::vector<bool>& marks, ScanMark kind, unsigned seed);

struct ScanOptions {
    double rotateDegrees = 0;  // about the page centre, counter-clockwise as seen
    double scale = 1;          // about the pivot
    bool pivotAtCorner = false;  // scale about the top-left corner instead of the centre
    int right = 0, down = 0;   // shift in output pixels
    int dpi = 0;               // rescanned at this resolution (0: the sheet's own)
    double speckle = 0;        // share of cells turned to ink dots
    double breaks = 0;         // share of line cells lost in short gaps
    bool upsideDown = false;
    unsigned seed = 7;
};

// The sheet as the scanner returns it, as a page bitmap with the resolution recorded.
PageBitmap ScanSheet(const Sheet& sheet, const ScanOptions& options);

// Whether the whole of `box` (with its lines) lies on the scanned page.
bool BoxOnScan(const Sheet& sheet, const ScanOptions& options, const OmrBox& box);

// The sheet as a page bitmap as it is (a blank form for the profile's blank image).
PageBitmap PageOfSheet(const Sheet& sheet);

}  // namespace tallyfox::test
