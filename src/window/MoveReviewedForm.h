#pragma once
// Settling the open form: "Okay" saves the review and keeps the form open; "AcceptForm" settles
// unsaved marks and moves the form (its image and its result file) from ProcessOut to
// ProcessFinal; "RejectForm" settles them the same way and moves it to ProcessReject. A move never loses or
// replaces a file: both files must be in ProcessOut and neither name in the target folder, or
// nothing moves; a result file that fails to move brings the image back.
#include <filesystem>
#include <string>

namespace tallyfox {

struct Workbench;

// Moves the open form into `targetFolder` and takes it out of the review: row removed, reviewed
// count lowered for a reviewed form, "Form [" + image + logSuffix logged (on the status line),
// "Reviewed: n of m", the view and the box table emptied, no open form, FormModified cleared, the
// review buttons hidden. True when the form moved; otherwise a message names the file and the
// folder, and the list, the count and the open form are as they were.
bool MoveReviewedForm(Workbench& bench, const std::filesystem::path& targetFolder, const std::string& logSuffix);

// The "Okay" button: SaveReview.
void OkayForm(Workbench& bench);
// The "AcceptForm" button: the form question when marks are unsaved (Cancel, or a failed save,
// ends the command), then the move to ProcessFinal with "] accepted.".
void AcceptForm(Workbench& bench);
// The "RejectForm" button: the same form question as "AcceptForm" (unsaved corrections are never
// thrown away unasked), then the move to ProcessReject with "] rejected.".
void RejectForm(Workbench& bench);

}  // namespace tallyfox
