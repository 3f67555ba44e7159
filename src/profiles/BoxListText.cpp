// Builds and parses the box-list text. Each box line is printed by pugixml from an element of a
// scratch document, so names are escaped by the XML library (quote, ampersand, angle brackets and
// control characters become references) and attributes keep the order ID, L, T, R, B, Name.
#include "profiles/BoxListText.h"

#include "app/Failure.h"
#include "app/Numbers.h"
#include "profiles/ProfileXml.h"

namespace tallyfox {

namespace {

constexpr const char* kLineEnd = "\r\n";

// What pugixml prints, appended to a text.
struct TextWriter : pugi::xml_writer {
    explicit TextWriter(std::string& text) : text(text) {}
    void write(const void* data, size_t size) override { text.append(static_cast<const char*>(data), size); }
    std::string& text;
};

// One "<OMR .../>" line without its line end, appended to `text`; the element is made in `scratch`
// and taken out again, so that one scratch document serves every line.
void AppendBoxLine(const BoxListItem& box, pugi::xml_document& scratch, std::string& text) {
    pugi::xml_node omr = scratch.append_child("OMR");
    omr.append_attribute("ID") = box.ID;
    omr.append_attribute("L") = box.L;
    omr.append_attribute("T") = box.T;
    omr.append_attribute("R") = box.R;
    omr.append_attribute("B") = box.B;
    omr.append_attribute("Name") = box.Name.c_str();
    TextWriter writer(text);
    omr.print(writer, "", pugi::format_raw, pugi::encoding_utf8);
    scratch.remove_child(omr);
}

}  // namespace

std::string BuildBoxListText(int16_t count, const std::vector<BoxListItem>& boxes, bool leadingEmptyLine) {
    std::string text;
    if (leadingEmptyLine) text += kLineEnd;
    text += "<OMRs Count=\"" + std::to_string(count) + "\">" + kLineEnd;
    pugi::xml_document scratch;
    for (const BoxListItem& box : boxes) {
        AppendBoxLine(box, scratch, text);
        text += kLineEnd;
    }
    text += std::string("</OMRs>") + kLineEnd;
    return text;
}

BoxList ParseBoxListText(const std::string& text) {
    pugi::xml_document fragment;
    const pugi::xml_node omrs = ParseBoxListFragment(fragment, text);
    BoxList list;
    list.Count = ReadNumberAttribute(omrs, "Count", "the OMRs element");
    const std::vector<pugi::xml_node> elements = BoxElements(omrs);
    list.Boxes.reserve(elements.size());
    for (size_t i = 0; i < elements.size(); ++i) {
        const std::string what = BoxWhat(i);
        BoxListItem box;
        box.ID = ReadNumberAttribute(elements[i], "ID", what);
        ReadBoxAttributes(elements[i], what, box);
        list.Boxes.push_back(std::move(box));
    }
    return list;
}

std::string BuildBoxList(const std::vector<DetectedBox>& boxes, int32_t pageHeight) {
    std::vector<BoxListItem> items;
    items.reserve(boxes.size());
    for (size_t i = 0; i < boxes.size(); ++i) {
        const DetectedBox& b = boxes[i];
        BoxListItem item;
        item.ID = CheckedInt16(static_cast<long long>(i) + 1);
        item.L = b.X1;
        item.T = CheckedInt16(pageHeight - b.Y1);
        item.R = b.X2;
        item.B = CheckedInt16(pageHeight - b.Y2);
        item.Name = "Un-named-" + std::to_string(i + 1);
        items.push_back(std::move(item));
    }
    return BuildBoxListText(CheckedInt16(static_cast<long long>(boxes.size())), items);
}

}  // namespace tallyfox
