#pragma once
// Box detection on a blank form: the pipeline that decodes the form, fills the page's matrices,
// runs the eleven detection steps, sorts the boxes into reading order and returns them as the
// box-list text. The steps themselves can run on a page bitmap already in memory.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "detect/DetectionState.h"
#include "imaging/PageBitmap.h"

namespace tallyfox {

struct Workbench;

// Where the pipeline reports: the progress value, the "Message" panel, and a line for the profile
// log that is also shown on the status line. Any of them may be empty.
struct DetectionProgress {
    std::function<void(int value)> progress;
    std::function<void(const std::string& text)> message;
    std::function<void(const std::string& line)> log;
};

// The second half of the last step: pairing, corners and size classes, then refinement and
// validation; leaves the kept boxes in state.BoxList (slot order) and their number in LabelCount.
void IdentifyBoxes(PageBitmap& page, DetectionState& state, const DetectionProgress& report);

// The eleven steps and the sort on a page whose InkMatrix is filled, with the packed ink carried
// (the work matrix is kept packed in state.WorkInk and page.WorkMatrix is left empty); the steps
// run with their panel texts and progress values; state.BoxList ends in reading order.
// state.limits must be set; everything else in the state is rebuilt.
void RunDetectionSteps(PageBitmap& page, DetectionState& state, const DetectionProgress& report);

// The box-list text of the boxes in order: box i is "Un-named-" i, with T and B counted from the
// top of the page.
std::string BuildBoxList(const std::vector<DetectedBox>& boxes, int32_t pageHeight);

// Finds the boxes of the blank form bench.CurrentImagePath (or of the Temp folder's "temp.tif" when
// that image is not a TIFF with an accepted compression) and returns the box-list text, or the empty
// text when the image is refused. profilePath names the profile being made, for the log line.
// Failures of the steps are thrown to the caller.
std::string GetBoxes(Workbench& bench, const std::filesystem::path& profilePath);

}  // namespace tallyfox
