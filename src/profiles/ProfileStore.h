#pragma once
// The profiles on disk: the profile files of the Profiles folder, the parts of a profile document
// that opening it for editing reads (its image, its box count and its boxes with their IDs), and
// writing the boxes of the open profile back. Everything here throws Failure and reports nothing;
// the window's procedures over the open profile and the list are in window/ProfileProcedures.h.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "profiles/Profile.h"

namespace tallyfox {

// True for a file named "*.Tfp", the extension in any letter case.
bool IsProfileFile(const std::filesystem::path& file);

// The profile files of `folder` ("*.Tfp", any letter case), sorted by name (letter case ignored
// first) so that profile numbers do not depend on the file system's listing order. Failure when
// the folder cannot be listed.
std::vector<std::filesystem::path> ListProfileFiles(const std::filesystem::path& folder);

// The file of `folder` for a list entry's name: "<Name>.tfp", or, where the folder spells the
// extension differently (".Tfp", ".TFP"), the file that is there.
std::filesystem::path ProfileFileIn(const std::filesystem::path& folder, const std::string& name);

// The Count of the document's OMRs element (Failure when there is none or it is no number).
int16_t ReadBoxListCount(const ProfileDocument& document);

// One box of a profile document as the box table lists it: the box's ID and its place and name.
struct ProfileBox {
    int16_t Id = 0;
    OmrBox Box;
};

// Every box of the document's OMRs element in document order, by the profile reading rules
// (Failure naming the box and the attribute that breaks one).
std::vector<ProfileBox> ReadProfileBoxes(const ProfileDocument& document);

// Writes the open profile's document to `file`: the root's Active from `active`, and the OMRs
// element rebuilt from the slots in use (slot 0 is unused), renumbered 1..n; everything else in the
// document stays. Written through a temporary file, so a failure leaves the old file as it was.
void SaveProfileFile(ProfileDocument& document, const std::vector<OmrBox>& slots, bool active,
                     const std::filesystem::path& file);

}  // namespace tallyfox
