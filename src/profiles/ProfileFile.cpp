// Reading and writing profile files with pugixml. Reading takes the first node as the root and
// ignores whitespace between elements; writing stores UTF-8 without declaration, indented by tabs,
// through a temporary file in the same folder that is renamed over the old file only once it has
// been written completely.
#include "profiles/ProfileFile.h"

#include "app/Failure.h"
#include "app/FileReplace.h"
#include "app/Paths.h"
#include "profiles/ProfileXml.h"

namespace tallyfox {

namespace {

pugi::xml_node RootOf(pugi::xml_document& xml) {
    pugi::xml_node root = xml.first_child();
    if (root.type() != pugi::node_element) throw Failure("The profile document has no root element");
    return root;
}

}  // namespace

ProfileDocument ProfileDocument::Create(const ProfileHeader& header) {
    ProfileDocument document;
    pugi::xml_node root = document.xml_->append_child("Tallyfox");
    root.append_attribute("Profile") = header.Profile.c_str();
    root.append_attribute("Image") = header.Image.c_str();
    root.append_attribute("DPI_X") = header.DPI_X;
    root.append_attribute("DPI_Y") = header.DPI_Y;
    root.append_attribute("Active") = header.Active ? "1" : "0";
    return document;
}

void ProfileDocument::SetRootAttribute(const std::string& name, const std::string& value) {
    pugi::xml_node root = RootOf(*xml_);
    pugi::xml_attribute attr = root.attribute(name.c_str());
    if (!attr) attr = root.append_attribute(name.c_str());
    attr.set_value(value.c_str());
}

void ProfileDocument::AppendBoxList(const std::string& boxListText) {
    pugi::xml_node root = RootOf(*xml_);
    pugi::xml_document fragment;
    const pugi::xml_node omrs = ParseBoxListFragment(fragment, boxListText);
    root.append_copy(omrs);
}

void ProfileDocument::ReplaceBoxList(const std::string& boxListText) {
    pugi::xml_node root = RootOf(*xml_);
    pugi::xml_document fragment;
    const pugi::xml_node omrs = ParseBoxListFragment(fragment, boxListText);
    // The new list takes the old OMRs element's place, wherever it stands; everything else in the
    // document is kept.
    pugi::xml_node old = root.child("OMRs");
    pugi::xml_node added = old ? root.insert_copy_after(omrs, old) : root.append_copy(omrs);
    if (old) root.remove_child(old);
    int id = 0;
    for (pugi::xml_node box : added.children()) {
        pugi::xml_attribute attr = box.attribute("ID");
        if (!attr) attr = box.prepend_attribute("ID");
        attr = ++id;
    }
}

ProfileDocument ReadProfileFile(const std::filesystem::path& file) {
    ProfileDocument document;
    LoadXmlFile(document, file, "Profile file");
    return document;
}

std::string ProfileFileText(const ProfileDocument& document) { return document.Text(); }

void WriteProfileFile(const ProfileDocument& document, const std::filesystem::path& file) {
    WriteFileReplacing(ProfileFileText(document), file, "profile file");
}

}  // namespace tallyfox
