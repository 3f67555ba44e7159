// Result files with pugixml: building the document in its fixed attribute order, storing it
// through a temporary file renamed over the old one, reading it back, and the name table with
// letter-case-free keys that review works on.
#include "recognition/ResultFile.h"

#include <pugixml.hpp>


#include "app/Failure.h"
#include "app/Paths.h"
#include "app/WorkFolders.h"

namespace tallyfox {

// Attributes appear in the file in the order they are appended here, so moving a line changes the
// file format.
ResultDocument ResultDocument::Create(const ResultHeader& header, const std::vector<ResultEntry>& entries) {
    ResultDocument document;
    pugi::xml_node root = document.xml_->append_child("Tallyfox");
    root.append_attribute("Profile") = header.Profile.c_str();
    root.append_attribute("Image") = header.Image.c_str();
    root.append_attribute("Reviewed") = "0";
    // pugixml copies the text, so the temporary string may end with the statement.
    root.append_attribute("Confidence") = std::to_string(header.Confidence).c_str();
    if (header.Turned) root.append_attribute("Turned") = "1";
    if (!header.Stack.empty()) {
        root.append_attribute("Stack") = header.Stack.c_str();
        root.append_attribute("Page") = std::to_string(header.Page).c_str();
    }
    pugi::xml_node omrs = root.append_child("OMRs");
    omrs.append_attribute("Count") = std::to_string(entries.size()).c_str();
    for (const ResultEntry& entry : entries) {
        pugi::xml_node omr = omrs.append_child("OMR");
        omr.append_attribute("Name") = entry.Name.c_str();
        // Dx 3 and Dy -2 give "3,-2".
        omr.append_attribute("Shift") = (std::to_string(entry.Dx) + "," + std::to_string(entry.Dy)).c_str();
        omr.append_attribute("Checked") = entry.Checked ? "1" : "0";
        for (const auto& [name, text] : entry.Extra) omr.append_attribute(name.c_str()) = text.c_str();
        if (entry.Unsure) omr.append_attribute("Unsure") = "1";
    }
    return document;
}

// Missing parts need no checks: pugixml answers with null nodes, which have no children, and with
// empty text for an absent attribute.
std::vector<std::pair<std::string, std::string>> ResultDocument::Marks() const {
    std::vector<std::pair<std::string, std::string>> marks;
    const pugi::xml_node omrs = xml_->first_child().child("OMRs");
    for (const pugi::xml_node omr : omrs.children()) {
        // Only elements count as boxes, whatever their name; other nodes are skipped.
        if (omr.type() != pugi::node_element) continue;
        marks.emplace_back(omr.attribute("Name").value(), omr.attribute("Checked").value());
    }
    return marks;
}

std::filesystem::path ResultFilePath(const WorkFolders& folders, const std::string& imagePath) {
    const std::filesystem::path image = PathFromUtf8(imagePath);
    std::filesystem::path name = image.stem();
    // The ending is appended to the stem, which loses only its last extension: scan.001.tif gives
    // scan.001.xml, where replace_extension on the stem would give scan.xml.
    name += ".xml";
    return folders.ProcessOut / name;
}

std::string ResultFileText(const ResultDocument& document) { return document.Text(); }

ResultDocument ReadResultFile(const std::filesystem::path& file) {
    ResultDocument document;
    LoadXmlFile(document, file, "Result file");
    return document;
}

ResultDocument ResultDocumentOf(const std::string& text) {
    ResultDocument document;
    const pugi::xml_parse_result parsed = document.Xml().load_buffer(text.data(), text.size());
    // A successful parse is not enough: the first node must be an element, because Marks starts
    // from the first child.
    if (!parsed || document.Xml().first_child().type() != pugi::node_element) document.Clear();
    return document;
}

StagedResult StageResultFile(const std::string& text, const std::filesystem::path& file) {
    StagedResult staged;
    try {
        staged.File = StagedFile::Write(text, file, "the result file");
        staged.Document = ResultDocumentOf(text);
    } catch (...) {
        // If parsing throws after the text was stored, the staged file is dropped as well and the
        // caller gets an empty result.
        return StagedResult{};
    }
    return staged;
}

// Both containers are cleared together, since the index holds positions in the entries.
void ReviewMarkTable::Clear() {
    entries_.clear();
    index_.clear();
}

bool ReviewMarkTable::Add(const std::string& name, std::string value) {
    // The size before the append is the position the new entry will get. In an empty table "Q1"
    // gets 0; a later "q1" folds to the same key, so nothing is added.
    const auto [it, added] = index_.emplace(FoldName(name), entries_.size());
    if (!added) return false;
    entries_.emplace_back(name, std::move(value));
    return true;
}

void ReviewMarkTable::Set(const std::string& name, std::string value) {
    const auto it = index_.find(FoldName(name));
    if (it == index_.end()) {
        Add(name, std::move(value));
        return;
    }
    // Only the text changes: the entry keeps its place and the spelling it was first added with.
    entries_[it->second].second = std::move(value);
}

// The pointer leads into the entries vector, so a later Add or Clear can invalidate it. Null means
// the name is absent; a present name with empty text gives a valid pointer.
const std::string* ReviewMarkTable::Find(std::string_view name) const {
    const auto it = index_.find(FoldName(name));
    return it == index_.end() ? nullptr : &entries_[it->second].second;
}

}  // namespace tallyfox
