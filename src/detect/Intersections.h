#pragma once
// Intersections and line clean-up: records where perpendicular segments cross each segment and how
// many meet it at its start, cuts ends that overshoot a crossing by one or two cells, collects the
// adjacent parallel runs of a thick side into groups and keeps one segment per group.
#include "detect/DetectionState.h"

namespace tallyfox {

// Refills Crossings and Corners of every segment, from the last segment to the first, looking at
// the perpendicular segments whose start lies in a window around the segment's middle.
void FindIntersections(DetectionState& state);

// Moves segment ends inward onto crossings one or two cells away (horizontal: crossings first to
// last; vertical: last to first). RunLength keeps its value.
void TruncateLineOvershoots(DetectionState& state);

// Builds the parallel groups from SegmentList: each segment joins the first group whose last
// member lies on an adjacent row (column) and starts or ends within three cells of it.
void GroupParallels(DetectionState& state);

// Replaces SegmentList by the kept member of each group (the first with exactly two crossings,
// else the first longest run) and discards the groups.
void KeepBestParallel(DetectionState& state);

}  // namespace tallyfox
