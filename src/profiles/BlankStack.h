#pragma once
// The pages of a blank form given as a scanner stack (a PDF file, or a TIF file of several pages):
// one profile per page, "<name>-p001", "<name>-p002", ... beside the chosen one when there are
// several, each with its page image "<stack>-p001.tif", ... in ProfileImages (StackPages.h). The
// window's New command makes the profiles (window/BlankStackProcedures.h).
#include <filesystem>
#include <string>
#include <vector>

#include "imaging/StackPages.h"

namespace tallyfox {

// The profile file of page `page` of `pages`: the chosen one for a single page, else numbered
// "<stem>-p001<extension>", ... beside it.
std::filesystem::path StackProfileFile(const std::filesystem::path& chosen, int page, int pages);

// Splits the stack `blank` of kind `kind` into page images in `profileImages` (through
// `temp`/split) and returns their file names in page order. Refuses (Failure) before anything is
// written when the stack has several pages and the profile file of one of the numbered names
// exists, or when a page image is already in ProfileImages: nothing is overwritten.
std::vector<std::string> SplitBlankStack(const std::filesystem::path& blank, StackKind kind,
                                         const std::filesystem::path& chosen,
                                         const std::filesystem::path& profileImages,
                                         const std::filesystem::path& temp);

}  // namespace tallyfox
