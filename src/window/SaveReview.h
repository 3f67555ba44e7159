#pragma once
// Saving a review: SaveReview writes the reviewer's decisions for the open form back into its
// result file (in place, through a temporary file renamed over it): "Reviewed" becomes "1" (counted
// once), "Profile" names the profile the form is shown with, and every box gets its current mark.
// When the form is now shown with another profile, the box entries are rebuilt from that profile
// and the box table, without offsets. The list row, ReviewedCount and FormModified change only once
// the file is written. Also here: the question asked before unsaved marks are left behind.
#include <string>

namespace tallyfox {

struct Workbench;

// True when the file was written. A failure shows "SaveReview: " + description and leaves the file
// and FormModified as they were.
bool SaveReview(Workbench& bench);

// "Save changes to Form <" + CurrentForm + ">?"
std::string FormQuestion(const Workbench& bench);

// Before a command leaves the open form: when FormModified, asks the form question with Yes (save,
// then go on), No (forget the changes, go on) and Cancel (stop). True to go on. A save that fails
// keeps the marks unsaved and counts as Cancel, so they are not lost behind the reviewer's back.
bool ConfirmLeavingForm(Workbench& bench);

}  // namespace tallyfox
