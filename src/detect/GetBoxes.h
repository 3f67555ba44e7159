#pragma once
// Box detection on a blank form, as a stage: the decoded page in, the boxes in reading order out.
// DetectBoxes refuses what is not a one-bit bitmap, packs the page's bits, scales the box limits to
// the page's resolution, runs the eleven detection steps and sorts the boxes. It knows nothing of
// the window: progress, panel texts and log lines go to the callbacks it is given. The steps
// themselves can also run on a page whose byte matrix is filled (RunDetectionSteps).
#include <functional>
#include <string>
#include <vector>

#include "detect/DetectionState.h"
#include "imaging/ImageResolution.h"
#include "imaging/PageBitmap.h"

namespace tallyfox {

// Where the pipeline reports: the progress value, the "Message" panel, and a line for the profile
// log that is also shown on the status line. Any of them may be empty.
struct DetectionProgress {
    std::function<void(int value)> progress;
    std::function<void(const std::string& text)> message;
    std::function<void(const std::string& line)> log;
};

// The second half of the last step: pairing, corners and size classes, then refinement and
// validation, then the framed boxes merged in; leaves the kept boxes in state.BoxList (slot order)
// and their number in LabelCount. The ink is read from state.Ink and state.WorkInk when they have
// the page's shape, else from the page's matrices.
void IdentifyBoxes(const PageBitmap& page, DetectionState& state, const DetectionProgress& report);

// The eleven steps and the sort on `ink`, the page's ink packed (page gives the sizes; its
// matrices are not read). The steps run with their panel texts and progress values; state.BoxList
// ends in reading order. state.limits must be set; everything else in the state is rebuilt, and
// the ink is left in state.Ink and state.WorkInk.
void RunDetectionSteps(const PageBitmap& page, PackedInk ink, DetectionState& state, const DetectionProgress& report);

// The same on a page whose InkMatrix is filled; the page itself is not changed.
void RunDetectionSteps(const PageBitmap& page, DetectionState& state, const DetectionProgress& report);

// What detection made of a blank form: the boxes in reading order with the page's height (box
// lists count rows from the top), the limits it used, or the message it was refused with.
struct FoundBoxes {
    std::string Refusal;  // "Image not in bitmap format" or "Image has more than 2 colors. cannot process."
    std::vector<DetectedBox> Boxes;
    int32_t PageHeight = 0;
    DetectionLimits Limits;  // scaled to the page's resolution
};

// The boxes of the blank form decoded in page.ImageHandle. A one-bit bitmap is first normalised
// (bit 1 the ink); the page's sizes are set, its matrices are left empty (no byte matrix is made)
// and, once its bits are packed, the bitmap is released (a refused bitmap is kept). `limits` are sizes at 200 dpi, scaled by `dpi`, the resolution the file
// records. Failures of the steps ("Overflow") are thrown.
FoundBoxes DetectBoxes(PageBitmap& page, const DetectionLimits& limits, ImageResolution dpi,
                       const DetectionProgress& report);

// The profile-log line of a detection: "GetBoxes: <name> N OMR Boxes Identified.".
std::string BoxesIdentifiedLine(const std::string& name, size_t count);

}  // namespace tallyfox
