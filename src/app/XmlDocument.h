#pragma once
// The XML documents the program keeps (profiles, results): one parsed document owned behind a
// pointer so the XML library stays out of the headers that use them; layers that need the nodes
// include <pugixml.hpp> and use Xml(). Files are read with the first node as the root element and
// written as UTF-8 without declaration, indented by tabs.
#include <filesystem>
#include <memory>
#include <string>

namespace pugi {
class xml_document;
}

namespace tallyfox {

class XmlDocument {
public:
    XmlDocument();  // an empty document: no root
    ~XmlDocument();
    XmlDocument(XmlDocument&&) noexcept;
    XmlDocument& operator=(XmlDocument&&) noexcept;  // the moved-from document is left empty
    XmlDocument(const XmlDocument&) = delete;
    XmlDocument& operator=(const XmlDocument&) = delete;

    bool Empty() const;
    void Clear();
    // Text of a root attribute ("" when missing).
    std::string RootAttribute(const std::string& name) const;
    // The document's text as it is written to its file.
    std::string Text() const;

    pugi::xml_document& Xml() { return *xml_; }
    const pugi::xml_document& Xml() const { return *xml_; }

protected:
    std::unique_ptr<pugi::xml_document> xml_;
};

// Parses `file` into `document` (replacing what it held). Failure "<what> <path>: <reason>" when it
// cannot be read or parsed (with the offset of a parse error), or when its first node is not the
// root element.
void LoadXmlFile(XmlDocument& document, const std::filesystem::path& file, const std::string& what);

}  // namespace tallyfox
