#pragma once
// Classifying a page: for about ten evenly spaced boxes of every active profile, the printed
// outline of the box is looked for at its profile position and at every offset up to 25 pixels
// around it, ring by ring; a box counts as found when at least 90 % of its outline is ink after
// one-cell gaps are bridged. A profile's confidence is the rounded share of its sampled boxes found;
// the first profile with the highest confidence wins when that is at least 51. The offsets found
// are kept per profile in the ProfileMatch table for the mark extraction that follows.
//
// The search itself (ClassifyPage) is a function over a page and a profile list only, so pages
// can be classified on worker threads; ClassifyImage is the labelled procedure on the workbench.
#include <cstdint>
#include <string>
#include <vector>

#include "imaging/PageBitmap.h"
#include "profiles/Profile.h"

namespace tallyfox {

struct Workbench;

inline constexpr int kShiftSearchRadius = 25;
inline constexpr float kOutlineMatchRatio = 0.9f;
inline constexpr int kMaxSampleIntervals = 10;
inline constexpr int16_t kMinConfidence = 51;
// Visits of one box search: ring 0 is one offset, ring r has 8r + 1 (its start twice).
inline constexpr int kSearchVisits = 2626;

// One box's offset on the page: columns to the right, rows UP (rows count from the bottom).
struct BoxShift {
    int16_t Dx = 0;
    int16_t Dy = 0;
    friend bool operator==(const BoxShift&, const BoxShift&) = default;
};

// The latest classification's result for one profile of the list.
struct ProfileMatch {
    std::vector<BoxShift> Shifts;  // Count + 1 entries; written only for sampled boxes found
    int16_t Matched = 0;
    int16_t Sampled = 0;
    int16_t Confidence = 0;  // only the winning profile's, also when too low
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

// The sampling step for n boxes: max(1, round((n - 1) / max(1, min(10, n - 1)))); boxes 0, step,
// 2 step, ... up to n - 1 are sampled.
int16_t SampleStep(int n);

// The offsets of one box search in visiting order (2626 of them).
const std::vector<BoxShift>& RingOffsets();

// Searches the outline of `box` on the page; true and the offset when found. Throws Failure
// ("Overflow") when a window coordinate leaves the 16-bit range.
bool FindBoxOutline(const PageBitmap& page, const OmrBox& box, ScaleFactors scale, BoxShift& found);

struct Classification {
    int16_t Index = -1;   // the winning profile, or -1 for an unclassified page
    int16_t Best = -1;    // the profile whose confidence was stored (also when too low), or -1
    std::string LogLine;  // the one process-log line of the outcome
};

// "87.00" for 87.
std::string FormatConfidence(int16_t confidence);

// Rebuilds `table` (one record per profile) and classifies the page. imageName goes into the log
// line. Throws Failure on a coordinate out of range; the table keeps what was filled so far.
Classification ClassifyPage(const PageBitmap& page, const std::vector<Profile>& profiles,
                            const std::string& imageName, std::vector<ProfileMatch>& table);

// Logs a classification's line (also on the status line) and returns its index.
int16_t ApplyClassification(Workbench& bench, const Classification& outcome);

// The labelled procedure: classifies bench.page against bench.Profiles into bench.ProfileMatch,
// logs the outcome and returns the winner's index or -1. A failure is reported as
// "ClassifyImage: " + description and gives -1.
int16_t ClassifyImage(Workbench& bench);

}  // namespace tallyfox
