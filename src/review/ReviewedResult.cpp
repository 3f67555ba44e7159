/*
 * Builds the reviewed document on a copy of the open form's XML and hands it back without writing
 * a file. The profile name and reviewed state are read before they are overwritten, since the
 * first chooses between rebuilding the box entries and updating them, and the second is reported
 * to the caller. A failure on the way discards the half-changed copy, so the open document keeps
 * its content.
 */
#include "review/ReviewedResult.h"

#include <pugixml.hpp>

#include <string_view>
#include <utility>

#include "app/Failure.h"

namespace tallyfox {

namespace {

// Strips spaces and tabs, no other white space; text made up of these alone becomes empty.
std::string Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
}

// Appends the attribute when it is absent, since setting a value through an empty pugixml handle
// does nothing.
void SetAttribute(pugi::xml_node node, const char* name, const std::string& value) {
    pugi::xml_attribute attribute = node.attribute(name);
    if (!attribute) attribute = node.append_attribute(name);
    attribute.set_value(value.c_str());
}

// Rebuilds the box entries for the profile the form is now shown with, marks from the box table.
void RebuildEntries(pugi::xml_node root, const Profile& profile, const BoxTableMark& tableMark) {
    if (pugi::xml_node first = root.first_child()) root.remove_child(first);
    pugi::xml_node omrs = root.append_child("OMRs");
    omrs.append_attribute("Count") = std::to_string(profile.Count).c_str();
    for (int i = 1; i <= profile.Count; ++i) {
        // Tested before the box is read: i counts from 1 and Boxes from 0, so a Count of 3 with 2
        // boxes fails at i = 3.
        if (static_cast<size_t>(i) > profile.Boxes.size())
            throw Failure("The profile " + profile.Name + " has fewer boxes than its count.");
        const std::optional<std::string> mark = tableMark(i - 1);
        if (!mark) throw Failure("The box table has no row " + std::to_string(i) + ".");
        pugi::xml_node omr = omrs.append_child("OMR");
        omr.append_attribute("Name") = profile.Boxes[i - 1].Name.c_str();
        omr.append_attribute("Checked") = Trimmed(*mark).c_str();
    }
}

// Writes the marks into the existing entries.
void UpdateEntries(pugi::xml_node root, const ReviewMarkTable& marks) {
    // Without an "OMRs" element the loop has nothing to visit and the entries stay as they are.
    for (pugi::xml_node omr : root.child("OMRs").children("OMR")) {
        const std::string name = omr.attribute("Name").value();
        const std::string* mark = marks.Find(name);
        if (!mark) throw Failure("The box \"" + name + "\" has no mark.");
        SetAttribute(omr, "Checked", *mark);
    }
}

}  // namespace

ReviewedResult ReviewedDocument(const ResultDocument& open, const Profile& profile, const ReviewMarkTable& marks,
                                const BoxTableMark& tableMark) {
    ReviewedResult saved;
    // reset with a document makes a deep copy, so the edits below do not reach `open`.
    saved.Document.Xml().reset(open.Xml());
    pugi::xml_node root = saved.Document.Xml().first_child();
    // Copied into a string because the attribute's own text is replaced before the comparison.
    const std::string oldProfile = root.attribute("Profile").value();
    saved.FirstReview = std::string_view(root.attribute("Reviewed").value()) != "1";
    if (saved.FirstReview) SetAttribute(root, "Reviewed", "1");
    SetAttribute(root, "Profile", profile.Name);
    if (profile.Name != oldProfile)
        RebuildEntries(root, profile, tableMark);
    else
        UpdateEntries(root, marks);
    saved.Image = root.attribute("Image").value();
    return saved;
}

}  // namespace tallyfox
