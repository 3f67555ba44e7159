// The profiles of a blank stack: its pages are split into ProfileImages (SplitBlankStack), and each
// page image becomes a profile with NewProfile.
#include "window/BlankStackProcedures.h"

#include "app/Failure.h"
#include "app/Paths.h"
#include "app/ReportFailure.h"
#include "imaging/StackPages.h"
#include "profiles/BlankStack.h"
#include "window/NewProfile.h"
#include "window/ProfileProcedures.h"
#include "window/Workbench.h"

namespace tallyfox {

// Success of NewProfile is read from whether a profile is open afterwards, both for a plain image
// and for each page of a stack.
std::vector<CreatedProfile> NewProfileFromBlank(Workbench& bench, bool* isStack) {
    namespace fs = std::filesystem;
    std::vector<CreatedProfile> made;
    const fs::path blank = PathFromUtf8(bench.CurrentImagePath);
    const StackKind kind = StackKindOf(blank);
    // Set before any return, so the caller gets the answer even when the split fails.
    if (isStack) *isStack = kind != StackKind::None;
    if (kind == StackKind::None) {
        NewProfile(bench);
        if (ProfileIsOpen(bench)) made.push_back({bench.OpenProfile.ProfileName, bench.OpenProfile.BoxCount});
        return made;
    }

    // A copy, since the loop overwrites FilePath; numbering from that would put the second page's
    // suffix on top of "-p001".
    const fs::path chosen = bench.OpenProfile.FilePath;
    std::vector<std::string> pages;
    try {
        pages = SplitBlankStack(blank, kind, chosen, bench.folders.ProfileImages, bench.folders.Temp);
    } catch (...) {
        // No page has a profile yet, so the open profile is closed and the empty list returned.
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
        // A reference, so after NewProfile it shows the box count of the profile just made.
        OpenProfile& open = bench.OpenProfile;
        // Pages count from 1 while k counts from 0.
        open.FilePath = StackProfileFile(chosen, static_cast<int>(k) + 1, static_cast<int>(pages.size()));
        open.ProfileName = Utf8FromPath(open.FilePath.stem());
        // Path, name and image must all be set before NewProfile, which takes them from the bench.
        bench.CurrentImagePath = Utf8FromPath(bench.folders.ProfileImages / PathFromUtf8(pages[k]));
        NewProfile(bench);
        // Later pages are not tried, but profiles already made stay in the result.
        if (!ProfileIsOpen(bench)) break;  // reported by NewProfile
        made.push_back({open.ProfileName, open.BoxCount});
    }
    return made;
}

}  // namespace tallyfox
