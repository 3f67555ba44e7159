#pragma once
// The profiles in the window: LoadProfiles rebuilds the profile list and ActiveCount from the
// Profiles folder, LoadProfile opens one profile for editing, SaveProfile writes the open
// profile back (its live boxes renumbered 1..n; only the root's Active and the OMRs element change
// in the document), DeleteProfile removes it after asking. Also here: the question asked before a
// modified profile is left, and the Active check box's click handler. Each procedure reports its
// own failures under its name; none of them throws. The files themselves are read and written by
// the profile layer (profiles/ProfileFile.h, profiles/ProfileStore.h).
#include <filesystem>
#include <string>

namespace tallyfox {

struct Ground;
struct ProfileState;
struct Workbench;

// The Profiles folder's file for a list entry's name: "<Name>.tfp", or, where the folder spells the
// extension differently (".Tfp", ".TFP"), the file that is there.
std::filesystem::path ProfileFilePath(const Ground& ground, const std::string& name);

// True while a profile is open for editing (created or loaded, with its document).
bool ProfileIsOpen(const ProfileState& profiles);

// Closes the open profile without asking: no document and no boxes, nothing current, Editable and
// Modified false, the box list emptied, chkActive unchecked and disabled, and Save, Delete, the
// view commands and the editor tools disabled. FilePath and ProfileName stay as they are.
void CloseOpenProfile(Workbench& bench);

// Rebuilds bench.Profiles and bench.ActiveCount from every "*.Tfp" file (any letter case) of the
// Profiles folder, in file-name order. A file that cannot be read stops the rebuild there with
// "LoadProfiles: " + description; the entries read before it stay. False after such a failure.
// A profile whose boxes share a name (letter case ignored) is logged each time and shown in a
// message once: not again while a rebuild finds it with the same shared names.
bool LoadProfiles(Workbench& bench);

// Opens the profile at OpenProfile.FilePath: document, image (a JPG or PNG shown from its one-bit
// copy "temp.tif" in Temp), box table, zoom, pending group and toolbars. A profile whose image is
// missing still opens with all its boxes. On failure ("LoadProfile") no profile is left open, so
// that a later save cannot write another profile's boxes to this path. False on failure.
bool LoadProfile(Workbench& bench);

// Writes the open profile (nothing happens while none is open), then rebuilds the list and the
// thumbnails. True when the file was written (even if the rebuild afterwards failed).
bool SaveProfile(Workbench& bench);

// Asks "Delete Profile <path>" (Yes, No); on Yes deletes the file, closes the profile, empties the
// box list, the view and the strip, and rebuilds the list and the thumbnails.
void DeleteProfile(Workbench& bench);

// The question before a command leaves a modified open profile: "Save changes to Profile <path>?"
// with Yes (save, then go on), No (forget the changes, go on) and Cancel (stop). True to go on.
// When the save fails the changes are still unsaved, and the answer counts as Cancel.
bool ConfirmLeavingProfile(Workbench& bench);

// The user checked or unchecked chkActive. Checking raises ActiveCount when the open profile's list
// entry is inactive or it has none (a profile created since the list was built); unchecking leaves
// the count alone until the next list rebuild counts afresh. With no profile open nothing changes.
void ActiveCheckChanged(ProfileState& profiles, bool checked);

}  // namespace tallyfox
