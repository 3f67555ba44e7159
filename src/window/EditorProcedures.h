#pragma once
// The profile editor: the three tools of CfgToolbar (Select, Add, Delete) and the image view's
// mark reports and mark changes, keeping OpenProfile's boxes, CurrentBox, EditRect, AddMode,
// Editable and Modified in step with the view ImgEdit1 and the box list lvwSettings.
//
// Every box is a rectangle in the view group named with its slot number. A box takes a new position
// only when the user draws, moves or resizes its rectangle, and then the rectangle's own image
// pixels; selecting a box at any zoom leaves it exactly as it was. After a profile is
// created or opened, and after each added box, the view holds an empty pending group named with
// the highest slot + 1; a rectangle drawn with Add lands there and becomes the next box. Slots are
// never reused while a profile is open: a deleted box keeps its slot with InUse false.
#include <string>

#include "controls/ImageViewModel.h"
#include "profiles/ProfileEditor.h"

namespace tallyfox {

struct Workbench;

// Creates the pending group (highest slot + 1) in ImgEdit1 and makes it current.
void CreatePendingGroup(Workbench& bench);

// A click on CfgToolbar: "Select", "Add" or "Delete" (any other key does nothing).
void EditorToolClick(Workbench& bench, const std::string& key);

// Whether the Delete key on the image or the box list deletes the current box now, as the Delete
// tool does (EditorToolClick "Delete"): while that tool can be clicked, not in review or a run.
bool EditorTakesDeleteKey(const Workbench& bench);

// Copies the current box's list text and EditRect into its slot (not while a batch run or review).
// The editor runs it for a rectangle the user has placed.
void StoreBoxRect(Workbench& bench);

// Deletes the current box from the slots, the view and the list, and selects the next live box
// after it, or else the nearest one before it.
void DeleteBox(Workbench& bench);

// The view's events.
void EditorMarkReported(Workbench& bench, const MarkReport& report);
void EditorMarkChanged(Workbench& bench, int kind, const std::string& group);

// Connects the events of lvwSettings (item click, label edit) and ImgEdit1 (mark reported, mark
// changed) to the box table and the editor. The window does this once; so do tests.
void ConnectEditor(Workbench& bench);

}  // namespace tallyfox
