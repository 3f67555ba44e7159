// Intersections and clean-up: crossings and corners, cutting overshoots, grouping parallel runs
// and keeping one per group; a three-pixel box ends with one segment per side.
#include <gtest/gtest.h>

#include "Helpers.h"
#include "detect/Intersections.h"
#include "detect/LineSegments.h"
#include "support/InkArt.h"

namespace tallyfox {
namespace {

using test::Horizontal;
using test::Vertical;

TEST(Intersections, ThreePixelBoxGivesOneSegmentPerSide) {
    PageBitmap page = test::BlankPage(60, 60);
    test::DrawBox(page, 10, 10, 30, 30, 3);  // inner 16 x 16
    DetectionState state = test::StepsOneToFour(page);
    int horizontal = 0;
    for (const LineSeg& s : state.SegmentList) horizontal += s.Orient == kHorizontal;
    EXPECT_EQ(horizontal, 6);  // three runs per horizontal side
    EXPECT_EQ(state.SegmentList.size(), 12u);

    state = test::StepsOneToTen(page);
    ASSERT_EQ(state.SegmentList.size(), 4u);
    EXPECT_EQ(state.SegmentList[0].Orient, kHorizontal);
    EXPECT_EQ(state.SegmentList[1].Orient, kHorizontal);
    EXPECT_EQ(state.SegmentList[2].Orient, kVertical);
    EXPECT_EQ(state.SegmentList[3].Orient, kVertical);
}

struct OvershootCase {
    std::vector<int16_t> crossings;
    int16_t x1;
    int16_t x2;
};

class Overshoot : public ::testing::TestWithParam<OvershootCase> {};

TEST_P(Overshoot, HorizontalEndsMoveOntoNearCrossings) {
    DetectionState state;
    LineSeg seg = Horizontal(100, 140, 50);
    seg.Crossings = GetParam().crossings;
    state.SegmentList = {seg};
    TruncateLineOvershoots(state);
    EXPECT_EQ(state.SegmentList[0].X1, GetParam().x1);
    EXPECT_EQ(state.SegmentList[0].X2, GetParam().x2);
    EXPECT_EQ(state.SegmentList[0].RunLength, 40);
}

INSTANTIATE_TEST_SUITE_P(Cases, Overshoot,
                         ::testing::Values(OvershootCase{{101, 102}, 102, 140}, OvershootCase{{102, 101}, 102, 140},
                                           OvershootCase{{103}, 100, 140}, OvershootCase{{139, 138}, 100, 138},
                                           OvershootCase{{138, 139}, 100, 138}, OvershootCase{{120}, 100, 140}));

TEST(Intersections, VerticalEndsUseTheCrossingsLastToFirst) {
    DetectionState state;
    LineSeg seg = Vertical(30, 100, 140);
    // Last to first: 101 moves Y1 to 101, then 102 moves it on to 102.
    seg.Crossings = {102, 101};
    state.SegmentList = {seg};
    TruncateLineOvershoots(state);
    EXPECT_EQ(state.SegmentList[0].Y1, 102);
    seg.Crossings = {101, 102};
    state.SegmentList = {seg};
    TruncateLineOvershoots(state);
    EXPECT_EQ(state.SegmentList[0].Y1, 102);
    // The order matters: 101 first moves Y1 to 101, from where 103 is two rows on.
    seg.Crossings = {103, 101};
    state.SegmentList = {seg};
    TruncateLineOvershoots(state);
    EXPECT_EQ(state.SegmentList[0].Y1, 103);
}

TEST(Intersections, CornersCountPerpendicularsMeetingTheStart) {
    DetectionState state;
    // A horizontal side starting at the lower end of a vertical one, and a vertical segment
    // crossing it in the middle.
    state.SegmentList = {Horizontal(10, 30, 10), Vertical(11, 9, 30), Vertical(20, 5, 25)};
    FindIntersections(state);
    const LineSeg& h = state.SegmentList[0];
    EXPECT_EQ(h.Corners, 1);
    EXPECT_EQ(h.Crossings, (std::vector<int16_t>{20, 11}));  // descending index of the crossing segment
    EXPECT_EQ(state.SegmentList[1].Corners, 1);  // its start (11, 9) is within two of (10, 10)
    EXPECT_EQ(state.SegmentList[2].Corners, 0);
    EXPECT_EQ(state.SegmentList[2].Crossings, (std::vector<int16_t>{10}));
}

TEST(Intersections, WindowBoundsTheStartOfTheOtherSegment) {
    DetectionState state;
    // The vertical starts 21 rows below the horizontal's middle: outside halfH = 20.
    state.SegmentList = {Horizontal(10, 30, 40), Vertical(20, 19, 45)};
    FindIntersections(state);
    EXPECT_TRUE(state.SegmentList[0].Crossings.empty());
    state.SegmentList = {Horizontal(10, 30, 40), Vertical(20, 20, 45)};
    FindIntersections(state);
    EXPECT_EQ(state.SegmentList[0].Crossings, (std::vector<int16_t>{20}));
}

TEST(Intersections, ParallelGrouping) {
    DetectionState state;
    state.SegmentList = {
        Horizontal(10, 30, 10),   // group 0
        Horizontal(12, 33, 11),   // adjacent row, ends within three: group 0
        Horizontal(10, 30, 13),   // two rows from the last member: new group 1
        Horizontal(50, 70, 12),   // adjacent row to group 0's last member, but far: new group 2
        Vertical(10, 10, 30),     // other orientation: new group 3
        Horizontal(16, 37, 12),   // ends more than three cells from group 0's last member: new group 4
        Horizontal(13, 34, 12),   // ends within three of group 0's last member: group 0
    };
    GroupParallels(state);
    ASSERT_EQ(state.Groups.size(), 5u);
    EXPECT_EQ(state.Groups[0].Members.size(), 3u);
    EXPECT_EQ(state.Groups[0].MinY, 12);
    EXPECT_EQ(state.Groups[0].MaxX, 34);
    EXPECT_EQ(state.Groups[1].Members.size(), 1u);
    EXPECT_EQ(state.Groups[3].Orient, kVertical);
}

TEST(Intersections, KeepBestPrefersTwoCrossingsThenTheFirstLongest) {
    DetectionState state;
    ParallelGroup twoCrossings;
    twoCrossings.Members = {Horizontal(0, 30, 1), Horizontal(0, 20, 2), Horizontal(0, 25, 3)};
    twoCrossings.Members[1].Crossings = {3, 17};
    ParallelGroup longest;
    longest.Members = {Horizontal(0, 20, 5), Horizontal(1, 26, 6), Horizontal(2, 27, 7)};  // 25, 25
    longest.Members[0].Crossings = {3};
    ParallelGroup none;
    none.Members = {Horizontal(0, 0, 9)};
    none.Members[0].RunLength = 0;
    state.Groups = {twoCrossings, longest, none};
    KeepBestParallel(state);
    ASSERT_EQ(state.SegmentList.size(), 2u);
    EXPECT_EQ(state.SegmentList[0].Y1, 2);
    EXPECT_EQ(state.SegmentList[1].Y1, 6);
    EXPECT_TRUE(state.Groups.empty());
}

// The pipeline's steps 8 and 9 keep each group's pick as the groups are made and give the list
// the two functions leave: a later member with two crossings wins over a longer one, a tie in
// length keeps the first, a group of runs of length 0 keeps nothing, and a segment that is not
// straight makes them build the groups after all.
TEST(Intersections, PicksKeepWhatTheGroupsKeep) {
    std::vector<LineSeg> segs = {
        Horizontal(10, 30, 10), Horizontal(10, 34, 11), Horizontal(11, 31, 12),  // group 0: two crossings last
        Horizontal(50, 70, 10), Horizontal(51, 71, 11),                          // group 1: a tie in length
        Horizontal(90, 90, 10),                                                  // group 2: length 0
        Vertical(10, 10, 30),   Vertical(11, 12, 31), Vertical(12, 10, 33),      // group 3: the longest
    };
    segs[2].Crossings = {12, 20};
    segs[5].RunLength = 0;
    for (const bool straight : {true, false}) {
        SCOPED_TRACE(straight ? "straight" : "one segment not straight");
        DetectionState groups;
        groups.SegmentList = segs;
        if (!straight) groups.SegmentList[3].Y2 = 12;
        DetectionState picked = groups;
        GroupParallels(groups);
        KeepBestParallel(groups);
        ParallelPicks picks;
        GroupParallels(picked, picks);
        EXPECT_EQ(picks.Made, straight);
        KeepBestParallel(picked, picks);
        EXPECT_EQ(picked.SegmentList, groups.SegmentList);
        EXPECT_TRUE(picked.Groups.empty());
    }
    DetectionState picked;
    picked.SegmentList = segs;
    ParallelPicks picks;
    GroupParallels(picked, picks);
    KeepBestParallel(picked, picks);
    ASSERT_EQ(picked.SegmentList.size(), 3u);
    EXPECT_EQ(picked.SegmentList[0].Y1, 12);
    EXPECT_EQ(picked.SegmentList[1].Y1, 10);
    EXPECT_EQ(picked.SegmentList[2].X1, 12);
}

// Segments in order of their rows and columns, as the line stages make them, are grouped keeping
// only the groups on the last two lines; the groups are those of the scan over every group.
TEST(Intersections, GroupsOfSegmentsInLineOrder) {
    const std::vector<LineSeg> segs = {
        Horizontal(10, 30, 10), Horizontal(50, 70, 10), Horizontal(11, 31, 11), Horizontal(52, 71, 11),
        Horizontal(10, 30, 13),  // a row between: a new group
        Horizontal(12, 32, 14), Horizontal(13, 33, 14), Horizontal(90, 110, 15),
        Vertical(10, 10, 30),   Vertical(11, 11, 31),   Vertical(11, 40, 60), Vertical(13, 10, 30),
    };
    DetectionState plain;
    plain.SegmentList = segs;
    plain.UseSpatialIndex = false;
    GroupParallels(plain);
    KeepBestParallel(plain);
    DetectionState picked;
    picked.SegmentList = segs;
    ParallelPicks picks;
    GroupParallels(picked, picks);
    ASSERT_TRUE(picks.Made);
    KeepBestParallel(picked, picks);
    EXPECT_EQ(picked.SegmentList, plain.SegmentList);
    EXPECT_EQ(picked.SegmentList.size(), 7u);
}

}  // namespace
}  // namespace tallyfox
