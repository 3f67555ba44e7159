#pragma once
// Box refinement and validation: moves each edge of a candidate box onto the inner side of its
// printed line, then drops the candidates that do not look like a check box: ink fading out
// beyond an edge, one strong and one weak edge against a common box size, a line inside the box,
// a size far from both common classes, or an exact duplicate of a later candidate.
#include "detect/DetectionState.h"
#include "detect/PageInk.h"
#include "imaging/PageBitmap.h"

namespace tallyfox {

// Steps 1 and 2 of the treatment: pulls each edge in onto the innermost full line, then pushes an
// edge that lies on the white side of a line out onto it.
void PullEdgesIn(const PageInk& page, DetectedBox& box);
void PushEdgesOut(const PageInk& page, DetectedBox& box);

// True when any edge's ink falls off by more than two cells per line over three lines outward.
bool EdgeFadesOut(const PageInk& page, const DetectedBox& box);
// True when c0..c4 fall steadily (each more than two below the previous) over three steps.
bool CountsFade(const int (&c)[5]);

// Treats every valid slot in turn (refinement and the five tests) and builds BoxList from the
// slots still valid, in slot order; LabelCount becomes their number. The page's ink is read from
// state.Ink and the work matrix from state.WorkInk when they have the page's shape, else from
// InkMatrix and WorkMatrix.
void RefineBoxes(const PageBitmap& page, DetectionState& state);

}  // namespace tallyfox
