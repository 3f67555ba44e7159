#pragma once
// Profile files: one XML document per profile, UTF-8 without declaration, the root element
// Tallyfox (attributes Profile, Image, DPI_X, DPI_Y, Active) holding one OMRs element whose OMR
// children are the boxes. ProfileDocument owns the parsed document (see XmlDocument).
#include <cstdint>
#include <filesystem>
#include <string>

#include "app/XmlDocument.h"

namespace tallyfox {

// The root attributes of a new profile, written in this order.
struct ProfileHeader {
    std::string Profile;  // the profile's name
    std::string Image;    // full path of the blank-form image as chosen (UTF-8)
    int16_t DPI_X = 0;
    int16_t DPI_Y = 0;
    bool Active = true;
};

class ProfileDocument : public XmlDocument {
public:

    // A document with only the root element and its five attributes.
    static ProfileDocument Create(const ProfileHeader& header);

    // Sets a root attribute, adding it at the end when missing.
    void SetRootAttribute(const std::string& name, const std::string& value);

    // Parses a box-list text and appends its OMRs element as the root's last child (Failure for a
    // text that is empty, not XML or without OMRs; the document is then unchanged).
    void AppendBoxList(const std::string& boxListText);
    // Parses a box-list text, puts its OMRs element where the old one stood (appended when there was
    // none), keeps everything else, and renumbers the boxes' ID attributes 1, 2, 3 ... in document
    // order. A failed parse leaves the document unchanged.
    void ReplaceBoxList(const std::string& boxListText);
};

// Reads a profile file. Its first node must be the root element; whitespace between elements is
// ignored. Throws Failure with the path and the reason when the file cannot be read or parsed.
ProfileDocument ReadProfileFile(const std::filesystem::path& file);

// Writes the document as UTF-8 without declaration to a temporary file in the same folder and
// renames it over `file`, so a failed write leaves the old file as it was (Failure on any error).
void WriteProfileFile(const ProfileDocument& document, const std::filesystem::path& file);

// The document as the text WriteProfileFile stores.
std::string ProfileFileText(const ProfileDocument& document);

}  // namespace tallyfox
