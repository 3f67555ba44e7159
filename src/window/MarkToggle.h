#pragma once
// Correcting marks in review. A double-click on the box table or on the image toggles the mark of
// the selected box-table row: "Val" flips between 1 and 0, ReviewMarks follows, the box is drawn
// again in the other style where it was drawn, CheckedCount and FormModified follow and the
// "ElapsedTime" panel shows "Checked:n of m". A mark the reviewer drags on the image springs back.
#include <string>

namespace tallyfox {

struct Workbench;

// The double-click of lvwSettings and of the image view. Does nothing outside review or while no
// form is open.
void ReviewDoubleClick(Workbench& bench);

// The image view's mark-changed event while reviewing: the mark of group `group` (a box index) is
// drawn again at its place in the style of its "Val", and the pointer tool chosen.
void ReviewMarkChanged(Workbench& bench, int kind, const std::string& group);

}  // namespace tallyfox
