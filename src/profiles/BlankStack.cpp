// The pages of a blank stack: the names are checked, the stack is split into ProfileImages through
// Temp/split, and each page image becomes a profile with NewProfile.
#include "profiles/BlankStack.h"

#include <cstdio>
#include <system_error>

#include "app/Failure.h"
#include "app/Paths.h"
#include "app/ReportFailure.h"
#include "imaging/StackPages.h"
#include "profiles/NewProfile.h"
#include "profiles/ProfileStore.h"
#include "window/Workbench.h"

namespace tallyfox {

namespace {

namespace fs = std::filesystem;

bool Exists(const fs::path& file) {
    std::error_code error;
    return fs::exists(file, error);
}

// The profile file of page `page` of `pages`: the chosen one for a single page, else numbered.
fs::path ProfileFileOf(const fs::path& chosen, int page, int pages) {
    if (pages == 1) return chosen;
    char number[16];
    std::snprintf(number, sizeof number, "-p%03d", page);
    fs::path name = chosen.stem();
    name += number;
    name += chosen.extension();
    return chosen.parent_path() / name;
}

}  // namespace

std::vector<CreatedProfile> NewProfileFromBlank(Workbench& bench, bool* isStack) {
    std::vector<CreatedProfile> made;
    const fs::path blank = PathFromUtf8(bench.CurrentImagePath);
    const StackKind kind = StackKindOf(blank);
    if (isStack) *isStack = kind != StackKind::None;
    if (kind == StackKind::None) {
        NewProfile(bench);
        if (ProfileIsOpen(bench)) made.push_back({bench.OpenProfile.ProfileName, bench.OpenProfile.BoxCount});
        return made;
    }

    const fs::path chosen = bench.OpenProfile.FilePath;
    std::vector<std::string> pages;
    try {
        // Counting the pages first lets every numbered profile name be checked before anything is written.
        const int count = StackFile(blank, kind).PageCount();
        for (int page = 1; count > 1 && page <= count; ++page) {
            const fs::path profile = ProfileFileOf(chosen, page, count);
            if (Exists(profile))
                throw Failure("The blank form " + Utf8FromPath(blank.filename()) + " has " + std::to_string(count) +
                              " pages, and the profile " + Utf8FromPath(profile.filename()) +
                              " for its page " + std::to_string(page) +
                              " already exists. Nothing was overwritten; choose another profile name.");
        }
        const auto taken = [&](const std::string& page) -> std::string {
            return Exists(bench.folders.ProfileImages / PathFromUtf8(page)) ? "in ProfileImages" : std::string();
        };
        pages = SplitStackInto(blank, kind, bench.folders.ProfileImages, bench.folders.Temp / "split", taken);
    } catch (...) {
        CloseOpenProfile(bench);
        ReportFailure(bench.prompter, bench.log, LogKind::Profile, "NewProfile", DescribeCurrentException(),
                      FailureStyle::LabelAsTitle);
        return made;
    }
    bench.log.WriteProfileLog(Utf8FromPath(blank.filename()) + ": Split into " + std::to_string(pages.size()) +
                                  (pages.size() == 1 ? " page, " : " pages, ") + pages.front() +
                                  (pages.size() == 1 ? "" : " to " + pages.back()) + " in ProfileImages",
                              false);
    for (size_t k = 0; k < pages.size(); ++k) {
        OpenProfile& open = bench.OpenProfile;
        open.FilePath = ProfileFileOf(chosen, static_cast<int>(k) + 1, static_cast<int>(pages.size()));
        open.ProfileName = Utf8FromPath(open.FilePath.stem());
        bench.CurrentImagePath = Utf8FromPath(bench.folders.ProfileImages / PathFromUtf8(pages[k]));
        NewProfile(bench);
        if (!ProfileIsOpen(bench)) break;  // reported by NewProfile
        made.push_back({open.ProfileName, open.BoxCount});
    }
    return made;
}

}  // namespace tallyfox
