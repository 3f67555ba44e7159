#pragma once
// Opening a processed form for review (the item click of lvwReview): its result file becomes the
// open result document, its image is shown, and every box of its profile is drawn at its recorded
// offset in the style of its mark (3 checked, 4 unchecked), with the box table listing each box
// ("OMR" + index, its name, "Val" 1 or 0). A form whose profile no longer exists can be sent back
// to ProcessIn; a form whose profile gained boxes can be read again or shown without them.
// Also here: drawing a box of the open form, and reading the form again against its profile.
#include <cstdint>

namespace tallyfox {

struct Workbench;

// The clicked row of lvwReview opens its form. The row stays selected only when the form opens;
// a Cancel to the save question selects the open form's row again.
void ReviewItemClick(Workbench& bench, int index);

// Draws box k of the open form in group k (replacing what the group held), style 3 when checked,
// else style 4, then returns the view to the pointer tool.
void DrawReviewBox(Workbench& bench, int k, bool checked);

// The key for the next unsure box: the next box-table row after the current one (round the end)
// whose box was read as unsure is selected as by a click. Nothing without unsure boxes.
void NextUnsureBox(Workbench& bench);

// "Checked:" + CheckedCount + " of " + box-table rows, then " Skip:" + skipped when some were
// skipped and " Unsure:" + the boxes in doubt when there are any, in the "ElapsedTime" panel.
void ShowCheckedCount(Workbench& bench, int16_t skipped = 0);

// True while the open row is a page the batch run did not read (no result file yet).
bool NotReadPageOpen(const Workbench& bench);

// Reads the open form's image again and extracts its marks against the profile at
// CurrentProfileIndex, with offsets searched on this very page. True when the result file was
// rewritten; the form then counts as not reviewed. A page that was not read is read the same way
// (never over another form's result file) and its row becomes a form. On failure the form is left
// (LeaveOpenForm) and the reason has been shown.
bool ReExtractForm(Workbench& bench);

}  // namespace tallyfox
