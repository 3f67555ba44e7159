#pragma once
// Reading the marks of a classified page. InterpolateShifts gives every box of a profile the offset
// that the page's placement (fitted by classification) puts it at; without a placement every box
// keeps (0, 0). ExtractData snaps each placed box to its printed outline within a few pixels,
// counts the ink inside it away from its lines, subtracts what the profile's blank form has at the
// same place (printed letters or shading inside a box are no mark), and calls the box checked
// unless FillThreshold exceeds the fill: 100 x (ink - blank ink) / cells counted (a box without
// inside is checked). It writes the result file into ProcessOut, re-reads it as the open result
// document and rebuilds ReviewMarks; with the display on it also fills the box table and draws each
// box in its style.
//
// The measuring (MeasureMarks) and the result text work on a page and a profile only, so worker
// threads can run them; ApplyExtraction in the window layer does the rest on the workbench.
#include <cstdint>
#include <string>
#include <vector>

#include "imaging/PageBitmap.h"
#include "profiles/Profile.h"
#include "recognition/ClassifyImage.h"
#include "recognition/Doubt.h"

namespace tallyfox {

inline constexpr int kFillInset = 4;

// Rewrites entries 0..n-1 of match.Shifts (grown to n + 1 when shorter) from the match's placement;
// without one they become (0, 0). Throws Failure ("Overflow") for an offset outside 16 bits.
void InterpolateShifts(const Profile& profile, ProfileMatch& match);

// One box placed on the page: its window (rows from the bottom), inside size and mark.
struct BoxMark {
    BoxShift Shift;
    int16_t xL = 0, yT = 0, xR = 0, yB = 0;
    int32_t InsideWidth = 0, InsideHeight = 0;
    int32_t Ink = 0;       // ink cells counted inside the inset
    int32_t Cells = 0;     // cells counted
    double BlankInk = 0;   // the blank form's ink at the same place, scaled to Cells
    double Fill = 0;       // 100 x (Ink - BlankInk) / Cells; NaN for a box without inside
    bool Checked = false;
    bool Unsure = false;  // the fill lies in the band of doubt, or the box is near solid (Doubt.h)
};

// Fill of a box: 100 x (ink - blankInk) / cells; NaN when no cell is counted.
double FillOf(int32_t ink, double blankInk, int64_t cells);
// Whether a box of that fill is checked at `threshold` percent (equal is checked; NaN is checked).
bool IsChecked(double fill, int16_t threshold);
// The fill as the result file's Fill attribute: one decimal, never below 0 ("100.0" without inside).
std::string FillText(double fill);

// What the blank form has printed inside each box of a profile: the share of the cells counted
// that are ink, per box (the box snapped to its outline on the blank). The same for every page.
using BlankPrint = std::vector<double>;
BlankPrint BlankPrintOf(const Profile& profile, const PageBitmap& blank);

// Places and decides every box of the profile. `match` gives the offsets; null, or a table entry
// too short, means (0, 0). Each box is snapped to its outline near its offset. `blank`, when given,
// is the print of the profile's blank form, subtracted box by box. Throws Failure ("Overflow") for
// a coordinate outside 16 bits.
std::vector<BoxMark> MeasureMarks(const PageBitmap& page, const Profile& profile, const ProfileMatch* match,
                                  int16_t fillThreshold, const BlankPrint* blank = nullptr, UnsureBand band = {});

// The text of the result file of `imagePath` (only its file name is used) for the marks measured
// against `profile`, the confidence taken from `match` (null: 0), and the stack the page came from.
// Needs nothing else, so worker threads can build it.
std::string ResultTextFor(const Profile& profile, const ProfileMatch* match, const std::string& imagePath,
                          const std::vector<BoxMark>& marks, bool turned = false, const StackOrigin& origin = {});

}  // namespace tallyfox
