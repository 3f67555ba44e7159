#pragma once
// The box table: the boxes of the open profile as the items of lvwSettings (key "OMR" + ID, text
// the box's name or "Un-named-" + ID), as the slots of OpenProfile.Boxes, and as one rectangle per
// box in its own annotation group of the image view. FillBoxTable builds all three from the open
// profile's document (read by profiles/ProfileStore.h's ReadProfileBoxes); an item click selects the box on the image; a finished label edit renames the
// current box. Box names are unique within a profile, letter case ignored.
#include <string>

namespace tallyfox {

struct WindowControls;
struct Workbench;
class ListViewModel;

// The box list's profile layout: one column "OMR Name", 1600 twips wide (a second column, used
// while reviewing, is removed).
void ShowProfileColumns(ListViewModel& list);

// Fills lvwSettings, OpenProfile.Boxes and the view's annotations from the root of
// OpenProfile.Document, showing its progress on ProgressBar1. Leaves BoxCount alone. Throws Failure
// for a box that breaks a reading rule; the caller reports it.
void FillBoxTable(Workbench& bench);

// An item of lvwSettings was clicked: selects the annotation group named by the item's key without
// "OMR" (the view then reports the mark, which makes it the current box) and scrolls the image to
// it when it is out of sight.
void BoxTableItemClick(WindowControls& controls, int index);

// The label of item `index` was edited: the new text becomes the name of that item's box (the
// current box once the item was clicked), and the profile counts as modified. A blank name, or one
// another box of the list has already (letter case ignored), is refused with a message and the item
// keeps its name.
void BoxTableAfterLabelEdit(Workbench& bench, int index, const std::string& newText);

// True when a listed box other than item `except` is named `name`, letter case ignored.
bool BoxNameTaken(const ListViewModel& list, const std::string& name, int except = -1);

// The name of a new box: "Un-named-" followed by the first number from `from` up that no listed
// box has as its name.
std::string UnusedBoxName(const ListViewModel& list, int from);

}  // namespace tallyfox
