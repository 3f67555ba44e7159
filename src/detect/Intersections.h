#pragma once
// Intersections and line clean-up: records where perpendicular segments cross each segment and how
// many meet it at its start, cuts ends that overshoot a crossing by one or two cells, collects the
// adjacent parallel runs of a thick side into groups and keeps one segment per group.
#include <vector>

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

// Steps 8 and 9 as the pipeline runs them. For straight segments (as the line stages make them)
// with the index on, no groups are built: each group keeps only its extent and the member
// KeepBestParallel would take, and step 9 makes the list of those members, in group order, exactly
// as the two functions above leave it. Otherwise the two functions above run.
struct ParallelPicks {
    std::vector<int> Best;  // per group, the index in SegmentList of the member kept, -1 for none
    bool Made = false;      // false: the groups are in state.Groups instead
};
void GroupParallels(DetectionState& state, ParallelPicks& picks);
void KeepBestParallel(DetectionState& state, ParallelPicks& picks);

}  // namespace tallyfox
