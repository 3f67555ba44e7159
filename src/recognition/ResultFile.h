#pragma once
// The result file of one processed image: an XML document in ProcessOut named after the image's
// base name, whose root "Tallyfox" (Profile, Image, Reviewed, Confidence, then Turned "1" for a page
// read upside down, and Stack and Page for a page split from a scanner stack) holds one "OMRs"
// element (Count) with one "OMR" element per profile box (Name, Shift "dx,dy", Checked "1"/"0", then
// the entry's further attributes such as Fill "12.4"), attributes in that order. The file is written
// to a temporary name beside it and renamed over the old one.
// ResultDocument owns a parsed result (see XmlDocument). ReviewMarkTable maps box names to texts with keys
// compared without regard to letter case.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "app/FileReplace.h"  // WriteFileReplacing, used by every writer of result files
#include "app/FoldName.h"     // FoldName, the key of the mark tables
#include "app/XmlDocument.h"

namespace tallyfox {

struct WorkFolders;

// One box's entry of a result file.
struct ResultEntry {
    std::string Name;
    int16_t Dx = 0;
    int16_t Dy = 0;
    bool Checked = false;
    // Further attributes written after Checked, in this order (name, text); "Fill" first.
    std::vector<std::pair<std::string, std::string>> Extra;
    bool Unsure = false;  // written as Unsure="1" after the further attributes, left out otherwise
};

struct ResultHeader {
    std::string Profile;
    std::string Image;  // file name with extension, without folder
    int16_t Confidence = 0;
    bool Turned = false;  // written as Turned "1" after Confidence: the page was read upside down
    std::string Stack;  // a page split from a scanner stack: the stack's file name ("Stack")
    int Page = 0;       // and the page's number in it ("Page"); both written only with a stack
};

class ResultDocument : public XmlDocument {
public:
    // A new result as extraction writes it ("Reviewed" "0").
    static ResultDocument Create(const ResultHeader& header, const std::vector<ResultEntry>& entries);

    // Name and Checked of every child of the OMRs element, in document order (empty without one).
    std::vector<std::pair<std::string, std::string>> Marks() const;
};

// ProcessOut + the base name of `imagePath` (file name without folder and extension) + ".xml".
std::filesystem::path ResultFilePath(const WorkFolders& folders, const std::string& imagePath);

// The document as WriteResultFile stores it: UTF-8, no declaration, one element per line.
std::string ResultFileText(const ResultDocument& document);

// Reads a result file; its first node must be the root element (Failure with path and reason).
ResultDocument ReadResultFile(const std::filesystem::path& file);

// The document ReadResultFile would give for a file holding `text`; empty when the text does not
// parse as it would take it (the caller then reads the file and meets the failure).
ResultDocument ResultDocumentOf(const std::string& text);

// A result file prepared ahead of its turn (by a batch worker): its text already stored durably
// under a temporary name beside the file, and the document that reading the file back would give.
// Committing it renames it into place; one never committed leaves nothing behind.
struct StagedResult {
    StagedFile File;          // empty: nothing staged, the text is written at its turn
    ResultDocument Document;  // empty when the text did not parse as ReadResultFile would take it
};

// Stages `text` for the result file `file`. Never throws: a text that cannot be stored gives an
// empty StagedResult, and the write at the file's turn meets the failure and reports it.
StagedResult StageResultFile(const std::string& text, const std::filesystem::path& file);

// Box name -> text, in insertion order; names compare without regard to (ASCII) letter case.
class ReviewMarkTable {
public:
    void Clear();
    // Adds an entry; false (and nothing changes) when the name is already present.
    bool Add(const std::string& name, std::string value);
    // Replaces the text of a present name, or adds it.
    void Set(const std::string& name, std::string value);
    const std::string* Find(std::string_view name) const;
    bool Contains(std::string_view name) const { return Find(name) != nullptr; }
    std::size_t Size() const { return entries_.size(); }
    bool Empty() const { return entries_.empty(); }
    const std::vector<std::pair<std::string, std::string>>& Entries() const { return entries_; }

private:
    std::vector<std::pair<std::string, std::string>> entries_;
    std::unordered_map<std::string, std::size_t> index_;  // folded name -> entry
};

}  // namespace tallyfox
