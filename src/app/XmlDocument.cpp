/*
 * Wraps a pugixml document so that xml_ is never null, which lets the methods use it unchecked.
 * LoadXmlFile fills it and turns the library's error results into Failure.
 */
#include "app/XmlDocument.h"

#include <pugixml.hpp>

#include <sstream>
#include <utility>

#include "app/Failure.h"
#include "app/Paths.h"

namespace tallyfox {

XmlDocument::XmlDocument() : xml_(std::make_unique<pugi::xml_document>()) {}
XmlDocument::~XmlDocument() = default;
XmlDocument::XmlDocument(XmlDocument&& other) noexcept
    : xml_(std::exchange(other.xml_, std::make_unique<pugi::xml_document>())) {}
XmlDocument& XmlDocument::operator=(XmlDocument&& other) noexcept {
    // The old content goes to other, where Clear() drops it, so no allocation is needed.
    if (this != &other) xml_.swap(other.xml_);
    other.Clear();
    return *this;
}

bool XmlDocument::Empty() const { return !xml_->first_child(); }

void XmlDocument::Clear() { xml_->reset(); }

std::string XmlDocument::RootAttribute(const std::string& name) const {
    // pugixml's null nodes and attributes make this "" for an empty document too.
    return xml_->first_child().attribute(name.c_str()).value();
}

std::string XmlDocument::Text() const {
    std::ostringstream text;
    xml_->save(text, "\t", pugi::format_indent | pugi::format_no_declaration, pugi::encoding_utf8);
    return text.str();
}

void LoadXmlFile(XmlDocument& document, const std::filesystem::path& file, const std::string& what) {
    // load_file discards the old content first, so a failed load does not bring it back.
    const pugi::xml_parse_result parsed = document.Xml().load_file(file.c_str());
    const std::string where = what + " " + Utf8FromPath(file);
    if (!parsed) {
        throw Failure(where + ": " + parsed.description() +
                      (parsed.status == pugi::status_file_not_found || parsed.status == pugi::status_io_error
                           ? std::string()
                           : " at offset " + std::to_string(parsed.offset)));
    }
    // RootAttribute() relies on the first child being the root. Default parsing drops comments and
    // declarations, so those may precede it.
    if (document.Xml().first_child().type() != pugi::node_element) {
        throw Failure(where + ": the first node is not the root element");
    }
}

}  // namespace tallyfox
