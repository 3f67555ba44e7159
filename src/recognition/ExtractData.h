#pragma once
// Reading the marks of a classified page. InterpolateShifts turns the offsets found for a profile's
// sampled boxes into an offset for every box, along a straight line between the leftmost and the
// rightmost (topmost and bottommost) sampled box and mirrored beyond the leftmost. ExtractData
// places every box at its offset, counts the ink inside it 4 pixels away from its lines, calls the
// box checked unless FillThreshold exceeds the ink share (a box without inside is checked), writes
// the result file into ProcessOut, re-reads it as the open result document and rebuilds
// ReviewMarks; with the display on it also fills the box table and draws each box in its style.
//
// The measuring (MeasureMarks) works on a page and a profile only, so worker threads can run it;
// ApplyExtraction does the rest on the workbench.
#include <cstdint>
#include <string>
#include <vector>

#include "imaging/PageBitmap.h"
#include "profiles/Profile.h"
#include "recognition/ClassifyImage.h"
#include "recognition/Doubt.h"

namespace tallyfox {

struct Workbench;

inline constexpr int kFillInset = 4;

// Rewrites entries 0..n-1 of match.Shifts (grown to n + 1 when shorter) from the sampled boxes'
// entries. Throws Failure ("Overflow") for an offset outside 16 bits.
void InterpolateShifts(const Profile& profile, ProfileMatch& match);
// The same on bench.ProfileMatch for the profile at `index` (no entry: nothing happens).
void InterpolateShifts(Workbench& bench, int16_t index);

// One box placed on the page: its window (rows from the bottom), inside size and mark.
struct BoxMark {
    BoxShift Shift;
    int16_t xL = 0, yT = 0, xR = 0, yB = 0;
    int32_t InsideWidth = 0, InsideHeight = 0;
    int32_t Ink = 0;
    bool Checked = false;
    bool Unsure = false;  // the fill lies in the band of doubt, or the box is near solid (Doubt.h)
};

// Whether a box with `ink` cells over an inside of `area` cells is checked at `threshold` percent.
bool IsChecked(int32_t ink, int64_t area, int16_t threshold);

// Places and decides every box of the profile. `match` gives the offsets; null, or a table entry
// too short, means (0, 0). Throws Failure ("Overflow") for a coordinate outside 16 bits.
std::vector<BoxMark> MeasureMarks(const PageBitmap& page, const Profile& profile, const ProfileMatch* match,
                                  int16_t fillThreshold, UnsureBand band = {});

// The text of the result file of `imagePath` (only its file name is used) for the marks measured
// against `profile`, the confidence taken from `match` (null: 0). Needs nothing else, so worker
// threads can build it.
std::string ResultTextFor(const Profile& profile, const ProfileMatch* match, const std::string& imagePath,
                          const std::vector<BoxMark>& marks);

// Writes the result of the profile at `index` for bench.CurrentImagePath from measured marks: box
// table and view (display on), result file, open result document and ReviewMarks. `resultText`,
// when given, is the file's text already built by ResultTextFor from the same profile, table entry,
// name and marks; otherwise it is built here. Throws Failure; ExtractData reports it.
void ApplyExtraction(Workbench& bench, int16_t index, const std::vector<BoxMark>& marks,
                     const std::string* resultText = nullptr);

// The labelled procedure: measures the current page against the profile at `index` and applies it.
// A failure is reported as "ExtractData: " + description.
void ExtractData(Workbench& bench, int16_t index);

// Whether the box table and the view are drawn into: DisplayDuringProcess or ReviewMode.
bool DisplayIsOn(const Workbench& bench);

}  // namespace tallyfox
