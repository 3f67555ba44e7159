#pragma once
// Undo and Redo of box edits over the window state: the box table of the open profile is taken from
// OpenProfile's slots and lvwSettings's items, noted in bench.BoxEdits (profiles/BoxEditHistory.h)
// after every action of the user that may have edited boxes, and put back into the slots, the list
// and the image view.
#include "profiles/BoxEditHistory.h"

namespace tallyfox {

struct Workbench;

BoxTableState CaptureBoxTable(const Workbench& bench);

// Starts the history at the open profile's box table (after filling it, and after a save).
void ResetBoxEdits(Workbench& bench);
// Records the box table after an action of the user that may have edited boxes.
void NoteBoxEdits(Workbench& bench);
// True while boxes may be undone or redone: a profile is open in the editor, not during review or a
// batch run.
bool BoxEditsAllowed(const Workbench& bench);
// Ctrl+Z and Ctrl+Y: put the box table back as it was before the latest edit, or again after it.
// The box that changed becomes the current one and is scrolled into view; the profile counts as
// modified. False when there was nothing to do.
bool UndoBoxEdit(Workbench& bench);
bool RedoBoxEdit(Workbench& bench);

}  // namespace tallyfox
