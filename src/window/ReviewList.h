#pragma once
// The review list lvwReview: Review lists every processed form of ProcessOut, one row per result
// file whose image is still there (key and text the result file's base name, check mark from
// "Reviewed", the confidence as the second column, the number of unsure boxes as the third, the
// row's text as its tool tip), then the pages without a result file ("not read", the reason from
// the log as the third column); the rows come in order of doubt. It refills the profile selector,
// counts the reviewed forms and shows "Reviewed: n of m". A result file whose "Image" is not a
// plain file name is not listed: a form must never lead the program to a file outside ProcessOut.
// Also here: the small procedures the other review commands share.
#include "review/ProcessedForms.h"

namespace tallyfox {

struct Workbench;

// The review list's columns: "Image Name", "Confidence" and "Note" (why a page was not read).
void SetupReviewPane(Workbench& bench);

// Lists the processed forms, then the pages of ProcessOut that have no result file ("not read",
// with the reason from the process log). A result file that cannot be read is skipped, logged and
// counted in the warning; any other failure stops the listing ("Review: " + description) and the
// rows added before it stay.
void Review(Workbench& bench);

// The user clicked a row's check box: the mark goes back at once; only saving and moving change it.
void ReviewItemCheck(Workbench& bench, int index, bool checked);

// Sorts the review list by a column (0 name, 1 confidence, 2 note; the same column again turns
// the order round), or with -1 by doubt: forms with the most unsure boxes first, then the lowest
// confidence, then by name; pages not read after the forms. The open form stays selected.
void SortReviewList(Workbench& bench, int column);

// "Reviewed: " + ReviewedCount + " of " + rows, shown in the "File" panel.
void ShowReviewedCount(Workbench& bench);

// The row of the open form (its key is CurrentForm without ".xml"), or -1.
int OpenFormRow(const Workbench& bench);

// Forgets the open form: no result document, marks, shifts, profile or drawn boxes.
void DropOpenForm(Workbench& bench);
// Forgets the open form and empties the image view and the box table.
void CloseOpenForm(Workbench& bench);
// No form is open any more, and nothing says otherwise: CloseOpenForm, no unsaved marks, no form
// name, the selector disabled and the review buttons hidden.
void LeaveOpenForm(Workbench& bench);

}  // namespace tallyfox
