#pragma once
// Box assembly: gives the four sides of each rectangle a common label (pairing each segment with
// two perpendicular ones that meet it at its ends, then finding, matching or making up the fourth
// side), turns every complete label into a candidate box from the crossing points of its sides, and
// sorts the candidates into classes of like size.
#include "detect/DetectionState.h"
#include "detect/PageInk.h"
#include "imaging/PageBitmap.h"

namespace tallyfox {

// True when a and b meet at their ends (start/start, end/end, a's start/b's end, a's end/b's start,
// each within two cells on both axes).
bool EndsMeet(const LineSeg& a, const LineSeg& b);

// The ink run through a side on the page's ink, counted outward from its low end in both directions;
// 0 when it stays within the limit (BoxMaxWidth for a horizontal side, BoxMaxHeight for a vertical
// one), else the count at which a stretch passed the limit.
int MeasureRun(const PageInk& page, const DetectionLimits& limits, const LineSeg& side);

// Moves a made-up side, parallel to the horizontal first side `first`, onto the nearest row between
// them (seen from the made-up side's end of the range) whose cells between first's ends hold at
// least BoxMinWidth ink cells. Returns false when no row qualifies.
bool RelocateSide(const PageInk& page, const DetectionLimits& limits, const LineSeg& first, LineSeg& side);

// The pairing stage: labels sides, appends made-up sides, sets LabelCount. Reads the page's ink
// from state.Ink when it has the page's shape, else from InkMatrix.
void PairSides(const PageBitmap& page, DetectionState& state);

// The corner stage: one slot per label with its candidate box, the size classes and the choice
// of the most common and the second class.
void AssembleBoxes(const PageBitmap& page, DetectionState& state);

// Adds a box of width w and height h to the first class within one cell of both, or starts a class.
void JoinSizeClass(std::vector<SizeClass>& classes, int w, int h);

// Picks the most common class and the second class (indices, -1 without classes).
void ChooseClasses(DetectionState& state);

}  // namespace tallyfox
