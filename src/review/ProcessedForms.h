#pragma once
// The processed forms as files: the result files of a folder and what the review list shows of
// each, the pages beside them that no result file names, and moving a form (its image and result file) or a page that was not read from one
// folder into another without overwriting anything.
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tallyfox {

inline constexpr const char* kNotRead = "not read";
inline constexpr const char* kNoReasonLogged = "no result file; the process log does not say why";

// True for a bare file name: not empty, not "." or "..", no folder separator and no drive.
bool IsBareFileName(std::string_view name);

// The review list's note for a form with `unsure` boxes in doubt: "2 unsure", or "" for none.
std::string UnsureNote(int unsure);

// The result files ("*.xml", any letter case) of `folder`, in file-name order. Throws Failure when
// the folder cannot be listed.
std::vector<std::filesystem::path> ResultFiles(const std::filesystem::path& folder);

// What the review list shows of a result file.
struct FormSummary {
    std::string Image;       // the form's "Image", as written
    bool Reviewed = false;   // "Reviewed" is "1"
    std::string Confidence;  // as written
    int UnsureCount = 0;     // boxes with Unsure="1"
};

// Reads the result file `file`. Throws Failure when it cannot be read as a result or has no
// "Reviewed" attribute.
FormSummary ReadFormSummary(const std::filesystem::path& file);

// The ordinary files of `folder` that are not hidden, not result files and not in `named`, in
// file-name order (none when the folder cannot be listed).
std::vector<std::string> PagesWithoutResult(const std::filesystem::path& folder, const std::set<std::string>& named);

// Moves the page `image` from the folder `from` into `to`. Throws Failure ("The form was not
// moved: ...") when it is missing, its name is taken in `to`, or the move fails.
void MoveFormImage(const std::filesystem::path& from, const std::filesystem::path& to, const std::string& image);

// Moves a form's image and result file from the folder `from` into `to`. Every check is made
// before the first file moves; the image moves first, then the result file, and a failure of the
// second move puts the image back where it was. Throws Failure ("The form was not moved: ...").
void MoveFormFiles(const std::filesystem::path& from, const std::filesystem::path& to, const std::string& image,
                   const std::string& result);

}  // namespace tallyfox
