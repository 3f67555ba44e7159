#pragma once
// Reading one page image into the window's page bitmap (ReadPage below it does the reading): the
// kind by extension, the status line, the image view, the log lines and the messages of a page
// that is refused or cannot be read.
#include <filesystem>

namespace tallyfox {

struct Workbench;

// Reads `path` (a full path), or, when `path` is empty, the file CurrentImagePath inside ProcessIn.
// True when the page bitmap now holds the page. False when the extension is not one of TIF, PNG,
// JPG, GIF, PCX, BMP, when the page is not a one-bit bitmap, or when reading failed (reported as
// "ReadImageFile: " + description); the ink matrix then still holds the previous page. Logs go to
// the process log during a batch run or in review, to the profile log otherwise. During a batch
// run a working copy that cannot be stored in Temp is not reported here: the StorageFailure is
// thrown on to the run, which ends on it and leaves the image in ProcessIn.
bool ReadImageFile(Workbench& bench, const std::filesystem::path& path);

// Whether a page read now is seen: only a window shows the image view, and during a batch run only
// with DisplayDuringProcess or in review. The view's working copies of a page ("temp.tif",
// "temp2.tif" in Temp) are written only then; otherwise the view is pointed at the file itself.
bool ViewShowsPage(const Workbench& bench);

}  // namespace tallyfox
