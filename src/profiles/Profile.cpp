// The list entry of a profile: reads the root's Active and resolutions, the OMRs element's Count
// and every box of the document by the profile reading rules. Count is taken as written and never
// compared with the number of boxes; Active is true only when it reads as the number 1.
#include "profiles/Profile.h"

#include <unordered_map>

#include "app/Failure.h"
#include "app/FoldName.h"
#include "app/Numbers.h"
#include "app/Paths.h"
#include "profiles/ProfileXml.h"

namespace tallyfox {

int16_t BoxPerimeter(const OmrBox& box) {
    const int16_t width = CheckedInt16(box.R - box.L);
    const int16_t height = CheckedInt16(box.T - box.B);
    const int16_t sides = CheckedInt16(width + height);
    return CheckedInt16(CheckedInt16(2 * sides) - 4);
}

Profile ReadProfileEntry(const ProfileDocument& document, const std::string& name) {
    const pugi::xml_node root = document.Xml().first_child();
    if (root.type() != pugi::node_element) throw Failure("The profile document has no root element");
    const std::string rootWhat = "the root element";
    Profile entry;
    entry.Name = name;
    entry.Active = ReadNumberAttribute(root, "Active", rootWhat) == 1;
    entry.DPI_X = ReadNumberAttribute(root, "DPI_X", rootWhat);
    entry.DPI_Y = ReadNumberAttribute(root, "DPI_Y", rootWhat);
    entry.Image = root.attribute("Image").value();
    const pugi::xml_node omrs = BoxListElement(root, "the profile");
    entry.Count = ReadNumberAttribute(omrs, "Count", "the OMRs element");
    const std::vector<pugi::xml_node> elements = BoxElements(omrs);
    entry.Boxes.reserve(elements.size());
    for (size_t i = 0; i < elements.size(); ++i) {
        const std::string what = BoxWhat(i);
        OmrBox box;
        ReadBoxAttributes(elements[i], what, box);
        box.Perimeter = BoxPerimeter(box);
        entry.Boxes.push_back(std::move(box));
    }
    return entry;
}

Profile ReadProfileEntry(const std::filesystem::path& file) {
    return ReadProfileEntry(ReadProfileFile(file), Utf8FromPath(file.stem()));
}

std::vector<std::string> SharedBoxNames(const std::vector<OmrBox>& boxes) {
    std::unordered_map<std::string, std::size_t> first;  // folded name -> its first box
    std::vector<bool> isShared(boxes.size(), false);       // by first box
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const auto [at, added] = first.try_emplace(FoldName(boxes[i].Name), i);
        if (!added) isShared[at->second] = true;
    }
    std::vector<std::string> shared;
    for (std::size_t i = 0; i < boxes.size(); ++i)
        if (isShared[i]) shared.push_back(boxes[i].Name);
    return shared;
}

}  // namespace tallyfox
