// The pages of a blank stack: the names are checked, then the stack is split into ProfileImages
// through Temp/split.
#include "profiles/BlankStack.h"

#include <cstdio>

#include "app/Failure.h"
#include "app/Paths.h"

namespace tallyfox {

namespace fs = std::filesystem;

fs::path StackProfileFile(const fs::path& chosen, int page, int pages) {
    if (pages == 1) return chosen;
    char number[16];
    std::snprintf(number, sizeof number, "-p%03d", page);
    fs::path name = chosen.stem();
    name += number;
    name += chosen.extension();
    return chosen.parent_path() / name;
}

std::vector<std::string> SplitBlankStack(const fs::path& blank, StackKind kind, const fs::path& chosen,
                                         const fs::path& profileImages, const fs::path& temp) {
    // Counting the pages first lets every numbered profile name be checked before anything is written.
    const int count = StackFile(blank, kind).PageCount();
    for (int page = 1; count > 1 && page <= count; ++page) {
        const fs::path profile = StackProfileFile(chosen, page, count);
        if (PathExists(profile))
            throw Failure("The blank form " + Utf8FromPath(blank.filename()) + " has " + std::to_string(count) +
                          " pages, and the profile " + Utf8FromPath(profile.filename()) + " for its page " +
                          std::to_string(page) + " already exists. Nothing was overwritten; choose another profile name.");
    }
    const auto taken = [&](const std::string& page) -> std::string {
        return PathExists(profileImages / PathFromUtf8(page)) ? "in ProfileImages" : std::string();
    };
    return SplitStackInto(blank, kind, profileImages, temp / "split", taken);
}

}  // namespace tallyfox
