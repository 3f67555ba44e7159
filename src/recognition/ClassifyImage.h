#pragma once
// Classifying a page: for a sample of every active profile's boxes, spread over every part of the
// form, the printed outline of the box is looked for around its profile position (scaled by the
// resolutions) within about 10 mm, with a tolerance of a pixel or two across each line so that
// skew, scale and broken lines do not hide it, and with the inside of the outline required to be
// mostly paper so that text and solid ink are not taken for a box. Every sampled box gives a few
// candidate places. One placement of the whole form (translation, rotation and scale) is then
// chosen that most sampled boxes agree with; the profile's confidence is the rounded share of its
// sampled boxes that agree. When another placement, a row or column away, is agreed with as well,
// the page is ambiguous and the profile is refused rather than read on the wrong row. The first
// profile with the highest confidence wins when that is at least 51; of equal ones, the profile with
// more boxes found where its placement puts them. The placement and the offsets
// of the agreeing boxes are kept per profile in the ProfileMatch table for the mark extraction.
//
// The search itself (ClassifyPage) is a function over a page and a profile list only, so pages
// can be classified on worker threads; the labelled procedure ClassifyImage on the workbench is in
// the window layer.
#include <cstdint>
#include <string>
#include <vector>

#include "imaging/PageBitmap.h"
#include "profiles/Profile.h"

namespace tallyfox {

inline constexpr int16_t kMinConfidence = 51;
// Share of the outline (with its tolerance) that must be ink, and of each side.
inline constexpr double kOutlineMatchRatio = 0.8;
inline constexpr double kSideMatchRatio = 0.5;
// Most ink allowed in the band just inside a matched outline, unless the band just outside it is
// paper (a box filled by hand).
inline constexpr double kInsideInkRatio = 0.3;
inline constexpr double kOutsideInkRatio = 0.15;

// One box's offset on the page: columns to the right, rows UP (rows count from the bottom).
struct BoxShift {
    int16_t Dx = 0;
    int16_t Dy = 0;
    friend bool operator==(const BoxShift&, const BoxShift&) = default;
};

// Where the form lies on the page: a box whose window centre (scaled by sx, sy, in bitmap cells,
// rows from the bottom) is at p lies at (a -b; b a) p + (tx, ty).
struct Placement {
    bool Valid = false;
    double a = 1, b = 0, tx = 0, ty = 0;
    float sx = 1, sy = 1;    // the scale the windows were placed with
    int32_t PageHeight = 0;  // the page's rows
};

// The latest classification's result for one profile of the list.
struct ProfileMatch {
    std::vector<BoxShift> Shifts;  // Count + 1 entries; written only for sampled boxes that agree
    int16_t Matched = 0;           // sampled boxes that agree with the placement
    int16_t Sampled = 0;
    int16_t Confidence = 0;  // only the winning profile's, also when too low
    Placement Where;         // valid when some sampled box was found
    bool Ambiguous = false;  // two placements fit equally well: refused
    int16_t Verified = 0;    // boxes of the profile whose outline is where the placement puts them
};

// Horizontal and vertical scale from the profile's resolution to the page's: 1 when the profile
// gives none (below 1) or the page gives none (0).
struct ScaleFactors {
    float sx = 1;
    float sy = 1;
};
ScaleFactors ScaleFor(const Profile& profile, const PageBitmap& page);

// The boxes of a profile that are actually there: its Count, but never more than the boxes read.
int BoxCountOf(const Profile& profile);

// The page's resolution for distances: the page's own, else the profile's, else 200 dpi.
int WorkingDpi(const Profile& profile, const PageBitmap& page);
// How far a box is looked for (about 10.7 mm) and the tolerance across a printed line, in cells.
int SearchRadius(int dpi);
int LineTolerance(int dpi);

// The sampled boxes of a profile, ascending: all of up to 16 boxes; else, over the spread of the
// box centres, the box nearest the middle of each of 4 x 4 cells, the outermost box each way and
// the box nearest each corner.
std::vector<int> SampledBoxes(const Profile& profile);

// A box's window on the page (bitmap cells, rows from the bottom): yT the lower edge row, yB the
// upper one. Throws Failure ("Overflow") outside 16 bits.
struct BoxWindow {
    int xL = 0, yT = 0, xR = 0, yB = 0;
};
BoxWindow WindowOf(const OmrBox& box, ScaleFactors scale, int32_t pageHeight);

// Candidate offsets of one box's outline within `radius` cells, best first (at most 16).
std::vector<BoxShift> FindOutlineCandidates(const PageBitmap& page, const BoxWindow& window, int radius, int tolerance);

// The offset within `reach` of `shift` at which the window's one-cell outline is ink and the cells
// just inside it are paper best; `shift` itself when no place does better.
BoxShift SnapToOutline(const PageBitmap& page, const BoxWindow& window, BoxShift shift, int reach);

// The offset the placement gives a box.
BoxShift ShiftFromPlacement(const Placement& where, const BoxWindow& window);

struct Classification {
    int16_t Index = -1;   // the winning profile, or -1 for an unclassified page
    int16_t Best = -1;    // the profile whose confidence was stored (also when too low), or -1
    std::string LogLine;  // the one process-log line of the outcome
    bool Turned = false;  // the page was read turned upside down
};

// "87.00" for 87.
std::string FormatConfidence(int16_t confidence);

// Rebuilds `table` (one record per profile) and classifies the page. imageName goes into the log
// line. Throws Failure on a coordinate out of range; the table keeps what was filled so far.
Classification ClassifyPage(const PageBitmap& page, const std::vector<Profile>& profiles,
                            const std::string& imageName, std::vector<ProfileMatch>& table);

// The page turned by half a turn (ink matrix only; no image handle).
PageBitmap TurnedPage(const PageBitmap& page);

// Classifies the page; when no profile reaches the confidence, also the page turned upside down,
// which is kept when it is classified (the outcome then says Turned and its log line says so, and
// `turned` holds the turned page). The half turn is tried first with the profiles' windows turned
// about the page as it is; the turned page is made only when that comes near the confidence.
Classification ClassifyEitherWayUp(const PageBitmap& page, const std::vector<Profile>& profiles,
                                   const std::string& imageName, std::vector<ProfileMatch>& table, PageBitmap& turned);

}  // namespace tallyfox
