#pragma once
// The switch between profile editing and review (the "Review" toggle button), and the questions
// the window asks before it closes. Entering review shows the review pane (cboProfiles above
// lvwReview) in place of the profile pane (chkActive above the thumbnails), disables the profile
// commands and the editor toolbar and lists the processed forms; leaving it brings the profile pane
// back with "Profiles:n, Active:m" in the "File" panel. Either way the review buttons are hidden,
// the view and the box table emptied and the open form dropped.
namespace tallyfox {

struct Workbench;

// The "Review" button was clicked (its pressed state has already changed). The questions about an
// unsaved profile and unsaved marks come first; Cancel puts the button back and changes nothing.
void ReviewButtonClick(Workbench& bench);

// Flips the mode without asking: panes, buttons, panels, label editing, the list.
void SwitchReviewMode(Workbench& bench);

// Before the "Process" command starts a batch run: the profile question, then the form question
// (Cancel: false, no run), then the review buttons hidden and the open form closed, so that the run,
// which reads other pages into the open result document, never leaves a form open to be saved or
// moved under another form's name.
bool PrepareBatchRun(Workbench& bench);

// Closing the window: the form question, then the profile question. False when either is
// cancelled (the window stays open).
bool CloseQuery(Workbench& bench);

}  // namespace tallyfox
