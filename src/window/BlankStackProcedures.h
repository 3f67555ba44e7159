#pragma once
// A blank form given as a scanner stack (a PDF file, or a TIF file of several pages) makes one
// profile per page (the names and the split are profiles/BlankStack.h's). Its pages are split into
// ProfileImages as "<stack>-p001.tif", ... (StackPages.h), where they stay as the profiles' images,
// and NewProfile runs on each in page order; the last one is left open. A one-page stack makes the profile of the chosen name; several pages make
// "<name>-p001", "<name>-p002", ... beside it. Nothing is overwritten that the operator did not
// choose: a page image already in ProfileImages, or a profile file of one of the numbered names,
// refuses the stack before anything is written ("NewProfile", the label as title).
#include <cstdint>
#include <string>
#include <vector>

namespace tallyfox {

struct Workbench;

struct CreatedProfile {
    std::string Name;
    int16_t BoxCount = 0;
};

// Creates the profiles of the blank form CurrentImagePath for OpenProfile.FilePath and ProfileName
// as the New command has set them: through the stack's pages for a stack, else by NewProfile.
// Returns the profiles made, in page order (those made before a failure included); empty when the
// blank was refused or no profile could be made. `isStack`, when given, tells whether it was a stack.
std::vector<CreatedProfile> NewProfileFromBlank(Workbench& bench, bool* isStack = nullptr);

}  // namespace tallyfox
