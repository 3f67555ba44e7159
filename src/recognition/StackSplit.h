#pragma once
// Scanner stacks in ProcessIn, split at the start of a batch run. Every PDF file and every TIF file
// of more than one page waiting there becomes its pages, "<name>-p001.tif", ... (StackPages.h), put
// into ProcessIn so that the run takes them in order with the other files; the stack itself goes
// to the Stacks folder, and the process log names the pages made from it. A stack that cannot be
// split is reported with the label "SplitStack" (by SplitStacks in the window layer) and stays in
// ProcessIn as it is, and the run leaves it alone: a PDF that is locked or damaged, a page that
// cannot be read, or a name already taken (a page's name in ProcessIn or ProcessOut, its result
// file's name in ProcessOut, or the stack's name in Stacks), since nothing is ever overwritten.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/WorkFolders.h"
#include "imaging/StackPages.h"

namespace tallyfox {

// The ordinary files of `folder` that are not hidden, in file-name order (none when it cannot be
// listed).
std::vector<std::string> WaitingFiles(const std::filesystem::path& folder);

// Splits the stack `name` of ProcessIn into its pages beside it and moves the stack into Stacks;
// returns the pages' names in page order. Throws Failure, with ProcessIn as it was, when a name is
// taken or the stack cannot be split or kept. `afterPage` as for SplitStackInto.
std::vector<std::string> SplitStack(const WorkFolders& folders, const std::string& name, StackKind kind,
                                    const std::function<void()>& afterPage = {});

// The process log line of a stack split into `pages` (at least one).
std::string SplitLogLine(const std::string& name, const std::vector<std::string>& pages);

// `names` without the names in `leftAlone`.
void LeaveOut(std::vector<std::string>& names, const std::vector<std::string>& leftAlone);

}  // namespace tallyfox
