#pragma once
// Creating a profile from the scan of a blank form: the New command asks for the profile file (a
// save dialog in Profiles proposing "New.Tfp") and the image (an open dialog in ProfileImages),
// then NewProfile prepares the image, detects its boxes (with the box sizes in use at that moment),
// writes the profile file at once (Active "1") and leaves the new profile open with its boxes listed
// and drawn and chkActive enabled and checked.
#include <filesystem>
#include <string>

namespace tallyfox {

struct Workbench;
class FileDialogs;

inline constexpr const char* kProfileFilter = "Tallyfox Profiles (*.Tfp)|*.Tfp";
inline constexpr const char* kImageFilter = "Image Files (*.Tif;*.Jpg;*.Png;*.Pdf)|*.Tif;*.Jpg;*.Png;*.Pdf";

// Prepares bench.CurrentImagePath using bench.folders.Temp and bench.ImgAdmin2; the decode becomes
// bench.page.ImageHandle (an older one is released first). Returns the file to
// show and to detect on: the chosen file itself or Temp's "temp.tif". A bitmap that cannot become
// one bit is still written to "temp.tif" as it is, so that detection refuses it with its own
// message rather than reading an older copy. The inspection copy "temp2.tif" of a TIFF is written
// only when the window is shown (bench.WindowShown). Throws Failure when the image cannot be
// decoded or a copy cannot be written.
std::filesystem::path PrepareBlankForm(Workbench& bench);

// Finds the boxes of the blank form bench.CurrentImagePath (or of the Temp folder's "temp.tif" when
// that image is not a TIFF with an accepted compression) with the detection stage and returns the
// box-list text, or the empty text when the image is refused (the prompter says why). It keeps the
// window up to date: progress bar, "Message" and elapsed-time panels, the profile log lines, and
// bench.detection (the limits used, the boxes in reading order, their number). profilePath names
// the profile being made, for the log line. Failures of the steps are thrown to the caller.
std::string GetBoxes(Workbench& bench, const std::filesystem::path& profilePath);

// Creates the profile OpenProfile.FilePath (ProfileName its base name) from the blank form
// CurrentImagePath. A failure is reported as "NewProfile"; what was done before it stays done (the
// file exists when the failure came after writing it), but the profile is left closed unless it
// was opened completely, so that Save never writes a half-built or stale box table.
void NewProfile(Workbench& bench);

// The New command: the question about a modified profile, the two dialogs, then NewProfile (through
// the blank's pages for a PDF or a TIFF of several pages, BlankStack.h).
// Cancelling the save dialog changes nothing. Cancelling the image dialog clears the image view and
// closes the open profile, keeping the path and name just chosen. A dialog that fails counts as
// cancelled.
void NewProfileCommand(Workbench& bench, FileDialogs& dialogs);

}  // namespace tallyfox
