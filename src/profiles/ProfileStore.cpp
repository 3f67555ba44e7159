// The profile files of the Profiles folder and the parts of a profile document that the editor
// reads and writes. Saving rebuilds only the OMRs element (live boxes, renumbered) and the root's
// Active attribute and writes the document through a temporary file.
#include "profiles/ProfileStore.h"

#include <pugixml.hpp>

#include <algorithm>
#include <system_error>

#include "app/Failure.h"
#include "app/Numbers.h"
#include "app/Paths.h"
#include "profiles/BoxListText.h"
#include "profiles/ProfileXml.h"

namespace tallyfox {

// Finds profile files in a folder and carries boxes between a profile document and the editor's
// slots. Listing and lookup by name share this extension test, which upper-cases first, so both
// agree on what counts as a profile. Boxes are read in document order under the shared attribute
// rules, and the first bad value throws. Saving goes the other way: slots become box-list text,
// which replaces the list inside the same document before that is written.
bool IsProfileFile(const std::filesystem::path& file) { return UpperCaseExtension(file) == ".TFP"; }

std::vector<std::filesystem::path> ListProfileFiles(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    std::filesystem::directory_iterator it(folder, error), end;
    if (error) throw Failure("Cannot list the profiles folder " + Utf8FromPath(folder) + ": " + error.message());
    for (; it != end; it.increment(error)) {
        if (error) throw Failure("Cannot list the profiles folder " + Utf8FromPath(folder) + ": " + error.message());
        // A folder named like a profile is skipped, and so is an entry whose type cannot be read;
        // neither fails the listing.
        if (!it->is_regular_file(error) || !IsProfileFile(it->path())) continue;
        files.push_back(it->path());
    }
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) {
        return FileNameLess(Utf8FromPath(a.filename()), Utf8FromPath(b.filename()));
    });
    return files;
}

std::filesystem::path ProfileFileIn(const std::filesystem::path& folder, const std::string& name) {
    std::filesystem::path usual = folder / PathFromUtf8(name + ".tfp");
    std::error_code error;
    if (std::filesystem::exists(usual, error)) return usual;
    // Reached when the usual spelling is absent: "Form A" then finds "Form A.TFP". The stem must
    // match exactly, letter case included.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (IsProfileFile(it->path()) && Utf8FromPath(it->path().stem()) == name) return it->path();
    }
    // With no match the usual path is returned although no such file exists, so reading it fails
    // with a path the operator can recognise.
    return usual;
}

int16_t ReadBoxListCount(const ProfileDocument& document) {
    const pugi::xml_node root = document.Xml().first_child();
    return ReadNumberAttribute(BoxListElement(root, "the profile"), "Count", "the OMRs element");
}

std::vector<ProfileBox> ReadProfileBoxes(const ProfileDocument& document) {
    const pugi::xml_node root = document.Xml().first_child();
    const pugi::xml_node omrs = BoxListElement(root, "The profile");
    std::vector<ProfileBox> boxes;
    for (const pugi::xml_node& element : BoxElements(omrs)) {
        const std::string what = BoxWhat(boxes.size());  // "box 1" for the first
        ProfileBox listed;
        // ID is required here, while ReadProfileEntry never reads it: a profile lacking one can be
        // listed but throws here.
        listed.Id = ReadNumberAttribute(element, "ID", what);
        ReadBoxAttributes(element, what, listed.Box);
        boxes.push_back(std::move(listed));
    }
    return boxes;
}

void SaveProfileFile(ProfileDocument& document, const std::vector<OmrBox>& slots, bool active,
                     const std::filesystem::path& file) {
    document.SetRootAttribute("Active", active ? "1" : "0");
    std::vector<BoxListItem> live;
    // With slots 1 and 3 in use and 2 deleted, the items carry 1 and 3, Count is 2, and
    // ReplaceBoxList renumbers the IDs to 1 and 2.
    for (std::size_t slot = 1; slot < slots.size(); ++slot) {
        const OmrBox& box = slots[slot];
        if (box.InUse) live.push_back({CheckedInt16(static_cast<long long>(slot)), box.L, box.T, box.R, box.B, box.Name});
    }
    document.ReplaceBoxList(BuildBoxListText(CheckedInt16(static_cast<long long>(live.size())), live, true));
    WriteProfileFile(document, file);
}

}  // namespace tallyfox
