#pragma once
// Splitting the scanner stacks of ProcessIn at the start of a batch run, on the workbench: the
// status line names each stack, the process log its pages, and a stack that cannot be split is
// reported with the label "SplitStack" and left alone (recognition/StackSplit.h).
#include <string>
#include <vector>

namespace tallyfox {

struct Workbench;

// Splits the stacks of ProcessIn in file-name order; lets the window process its events after
// each page and each stack, and splits no further stack once Stop was requested. Returns the names
// of the stacks still in ProcessIn, which the run must not take.
std::vector<std::string> SplitStacks(Workbench& bench);

}  // namespace tallyfox
