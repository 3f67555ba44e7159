// Splitting a stack of ProcessIn: split it into ProcessIn through the scratch folder Temp/split,
// then move the stack into Stacks. Should that last move fail, the pages are taken out of
// ProcessIn again, so that a stack is either split and kept in Stacks or left in ProcessIn with no
// pages of it beside it.
#include "recognition/StackSplit.h"

#include <algorithm>
#include <system_error>

#include "app/Failure.h"
#include "app/Paths.h"
#include "imaging/StackPages.h"
#include "recognition/ResultFile.h"

namespace tallyfox {

namespace fs = std::filesystem;

std::vector<std::string> WaitingFiles(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator it(folder, error); !error && it != fs::directory_iterator(); it.increment(error)) {
        std::error_code statusError;
        const std::string name = Utf8FromPath(it->path().filename());
        if (it->is_regular_file(statusError) && !name.empty() && name.front() != '.') names.push_back(name);
    }
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) { return FileNameLess(a, b); });
    return names;
}

std::vector<std::string> SplitStack(const WorkFolders& folders, const std::string& name, StackKind kind,
                                    const std::function<void()>& afterPage) {
    const fs::path stack = folders.ProcessIn / PathFromUtf8(name);
    const fs::path kept = folders.Stacks / PathFromUtf8(name);
    if (PathExists(kept))
        throw Failure("The stack " + name + " was not split: a stack of that name is already in Stacks. Nothing was "
                      "overwritten; rename the stack.");
    const auto taken = [&](const std::string& page) -> std::string {
        if (PathExists(folders.ProcessIn / PathFromUtf8(page))) return "in ProcessIn";
        if (PathExists(folders.ProcessOut / PathFromUtf8(page))) return "in ProcessOut";
        if (PathExists(ResultFilePath(folders, page))) return "the name of a result file in ProcessOut";
        return {};
    };
    const std::vector<std::string> pages =
        SplitStackInto(stack, kind, folders.ProcessIn, folders.Temp / "split", taken, afterPage);
    try {
        std::error_code ignored;
        fs::create_directory(folders.Stacks, ignored);  // made at start-up; again should it have gone since
        MoveWithoutReplacing(stack, kept);
    } catch (...) {
        std::error_code ignored;
        for (const std::string& page : pages) fs::remove(folders.ProcessIn / PathFromUtf8(page), ignored);
        throw;
    }
    return pages;
}

std::string SplitLogLine(const std::string& name, const std::vector<std::string>& pages) {
    const std::string range = pages.size() == 1 ? pages.front() : pages.front() + " to " + pages.back();
    return name + ": Split into " + std::to_string(pages.size()) + (pages.size() == 1 ? " page, " : " pages, ") + range +
           "; the stack is kept in Stacks";
}

void LeaveOut(std::vector<std::string>& names, const std::vector<std::string>& leftAlone) {
    std::erase_if(names, [&](const std::string& name) {
        return std::find(leftAlone.begin(), leftAlone.end(), name) != leftAlone.end();
    });
}

}  // namespace tallyfox
