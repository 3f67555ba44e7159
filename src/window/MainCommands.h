#pragma once
// The main window's commands: a click on a MainToolbar button hands its key here, compared exactly,
// and the matching command runs; the window's closing asks about unsaved work first. The window
// only forwards; everything a command decides happens in the core, so tests drive it directly.
//
// While a batch run yields to the window between two files (RunInProgress), only "Stop" and the
// view commands act. Every other command, the menus, the thumbnail and review-list clicks, the
// review's double-clicks and selector, and closing the window are refused with
// kRunInProgressMessage in the "Message" panel, so nothing starts a second run or changes the state
// the run works on; the user stops the run first.
#include <string>

namespace tallyfox {

struct Workbench;
class FileDialogs;

inline constexpr const char* kRunInProgressMessage = "A batch run is in progress - press Stop first";

// "Process" runs the batch without anything modal: failures are kept back from the screen (they are
// logged as always), counted and listed in one summary when the run has ended, and the
// "ElapsedTime" panel shows "page n of m" with the time left meanwhile. A refusal during the run
// stays pinned in the "Message" panel until the next command or the end of the run.
//
// Runs the command of `key` ("New", "Save", "Delete", the zoom and fit commands, "Process", "Stop",
// "Review", "Okay", "AcceptForm", "RejectForm"). A key that names no command here, or a button that
// is disabled or hidden, does nothing.
void MainToolbarClick(Workbench& bench, const std::string& key, FileDialogs& dialogs);

// True, after showing kRunInProgressMessage, while a batch run is in progress: the caller's action
// must not run. False otherwise.
bool RefusedDuringRun(Workbench& bench);

// The thumbnail click (n counted from 1), refused during a batch run.
void MainThumbnailClick(Workbench& bench, int n);

// Wires the events of the window's models to their handlers: the editor's (ConnectEditor), then
// the review list's row and check clicks, the double-clicks of the box table and the image, the
// image's mark changes (review or editor by the mode) and the profile selector. Row clicks,
// double-clicks and the selector are refused during a batch run.
void ConnectMainCommands(Workbench& bench);

// Review keys. Page Down / Page Up: the next (step 1) or previous (step -1) row of the review list
// opens as if clicked (the first or last row when none is open). Space: the current box of the
// open form toggles, as a double-click on its row does. Both do nothing outside review.
void ReviewStepForm(Workbench& bench, int step);
void ToggleCurrentBox(Workbench& bench);

// The questions before the window closes: refused during a batch run, then the form question and
// the profile question. False when the window must stay open.
bool ConfirmCloseWindow(Workbench& bench);

}  // namespace tallyfox
