#pragma once
// Scanner stacks in ProcessIn, split at the start of a batch run. Every PDF file and every TIF file
// of more than one page waiting there becomes its pages, "<name>-p001.tif", ... (StackPages.h), put
// into ProcessIn so that the run takes them in order with the other files; the stack itself goes
// to the Stacks folder, and the process log names the pages made from it. A stack that cannot be
// split is reported with the label "SplitStack" and stays in ProcessIn as it is, and the run leaves
// it alone: a PDF that is locked or damaged, a page that cannot be read, or a name already taken
// (a page's name in ProcessIn or ProcessOut, its result file's name in ProcessOut, or the stack's
// name in Stacks), since nothing is ever overwritten.
#include <string>
#include <vector>

namespace tallyfox {

struct Workbench;

// Splits the stacks of ProcessIn in file-name order; lets the window process its events after
// each page and each stack, and splits no further stack once Stop was requested. Returns the names of the stacks
// still in ProcessIn, which the run must not take.
std::vector<std::string> SplitStacks(Workbench& bench);

// `names` without the names in `leftAlone`.
void LeaveOut(std::vector<std::string>& names, const std::vector<std::string>& leftAlone);

}  // namespace tallyfox
