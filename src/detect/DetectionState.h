#pragma once
// The working state of one box detection: the records the stages pass along (line segments,
// parallel groups, candidate boxes, size classes), the row and column flags, and the box sizes in
// use. All coordinates are matrix coordinates of the page bitmap: columns from the left, rows from
// the bottom. Every detection builds a state of its own; the window keeps the limits and boxes of
// the last one in its copy.
#include <cstdint>
#include <vector>

#include "detect/PackedInk.h"

namespace tallyfox {

struct AppSettings;

inline constexpr int16_t kHorizontal = 0;
inline constexpr int16_t kVertical = 1;

// One horizontal or vertical run. When made, the extent includes X1 (Y1) and excludes X2 (Y2);
// later stages move the ends onto crossing segments.
struct LineSeg {
    int16_t X1 = 0;
    int16_t Y1 = 0;
    int16_t X2 = 0;
    int16_t Y2 = 0;
    int16_t Orient = kHorizontal;
    int16_t Label = -1;       // box label; -1 unassigned
    bool Synthetic = false;   // a side made up by box assembly
    int16_t Corners = 0;      // perpendicular segments meeting this one at its start
    int16_t RunLength = 0;    // length of the run it was made from; never updated
    std::vector<int16_t> Crossings;  // positions along the segment where perpendicular ones cross

    bool operator==(const LineSeg&) const = default;
};

// Adjacent parallel runs collected into one group; the extent is that of the member that joined last.
struct ParallelGroup {
    std::vector<LineSeg> Members;
    int16_t Orient = kHorizontal;
    int16_t Best = -1;
    int16_t MinX = 0;
    int16_t MaxX = 0;
    int16_t MinY = 0;
    int16_t MaxY = 0;
};

// One candidate rectangle: lower-left (X1, Y1), upper-right (X2, Y2).
struct DetectedBox {
    int16_t X1 = 0;
    int16_t Y1 = 0;
    int16_t X2 = 0;
    int16_t Y2 = 0;
    bool Valid = false;

    bool operator==(const DetectedBox&) const = default;
};

// Boxes of like size. The sums of their widths and heights are kept as members join, in 32 bits
// (a page of 1 500 like boxes passes 16 bits); the averages rounded from them are 16-bit.
struct SizeClass {
    std::vector<int16_t> Widths;
    std::vector<int16_t> Heights;
    int32_t SumWidth = 0;
    int32_t SumHeight = 0;
    int16_t AvgWidth = 0;
    int16_t AvgHeight = 0;
    int16_t MemberCount = 0;
};

// The box sizes detection works with: the four settings and the two span limits the window
// derived from them when it loaded.
struct DetectionLimits {
    int16_t BoxMinWidth = 16;
    int16_t BoxMaxWidth = 38;
    int16_t BoxMinHeight = 16;
    int16_t BoxMaxHeight = 34;
    int16_t BoxSpanLimitX = 44;
    int16_t BoxSpanLimitY = 40;
};

// The limits from the settings and the window's span limits.
DetectionLimits LimitsFrom(const AppSettings& settings, int16_t spanLimitX, int16_t spanLimitY);

// The box size limits are sizes at 200 dpi. A page that records its resolution uses them scaled to
// it: widths by dpiX / 200, heights by dpiY / 200 (a 300 dpi page 1.5 times, a 600 dpi page 3
// times), rounded half to even (Failure "Overflow" past 16 bits). A resolution below
// kLowestPageDpi counts as not recorded (72 and 96 dpi are what programs write when they know no
// resolution; no form is scanned that coarse), and such a page uses the limits as they are.
inline constexpr int kLimitsDpi = 200;
inline constexpr int kLowestPageDpi = 100;
DetectionLimits LimitsForResolution(const DetectionLimits& limits, int dpiX, int dpiY);

struct DetectionState {
    DetectionLimits limits;
    // Searches for nearby segments go through a grid of start points; false makes them scan the
    // whole list, the plain form that the grid must agree with.
    bool UseSpatialIndex = true;
    // The page's ink as the line stages leave it (bridged twice, the long lines erased before the
    // second bridging), packed. Set by the pipeline, which keeps no byte matrix of the page; box
    // assembly and refinement read it instead of page.InkMatrix when it has the page's shape.
    PackedInk Ink;
    // The work matrix, packed: Ink plus the long lines painted back; read by refinement and the
    // framed-box stage instead of page.WorkMatrix when it has the page's shape.
    PackedInk WorkInk;
    std::vector<uint8_t> RowNoLine;  // per row: no horizontal run long enough for a box side
    std::vector<uint8_t> ColNoLine;  // per column (at least PageWidth entries): no vertical run long enough
    std::vector<LineSeg> SegmentList;
    std::vector<LineSeg> LongLineList;
    std::vector<ParallelGroup> Groups;
    std::vector<DetectedBox> Slots;     // one candidate per label during box assembly
    std::vector<SizeClass> SizeClasses;
    int MostCommonClass = -1;           // index into SizeClasses, -1 without classes
    int SecondClass = -1;
    std::vector<DetectedBox> BoxList;   // the boxes kept, in slot order, then in reading order
    int16_t LabelCount = 0;

    // Clears everything but the limits.
    void Reset() {
        const DetectionLimits keep = limits;
        const bool index = UseSpatialIndex;
        *this = DetectionState{};
        limits = keep;
        UseSpatialIndex = index;
    }
};

}  // namespace tallyfox
