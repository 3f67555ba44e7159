#pragma once
// The profile records held in memory: one check-box region (OmrBox), one entry of the profile list
// (Profile) as batch runs and review see it, and the one profile open for editing (OpenProfile).
//
// Box coordinates are page pixels counted from the top-left corner. T is the row of the box's lower
// edge and B the row of its upper edge, so a well-formed box has B < T; nothing here swaps them.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "profiles/ProfileFile.h"

namespace tallyfox {

struct OmrBox {
    std::string Name;
    int16_t L = 0;
    int16_t T = 0;
    int16_t R = 0;
    int16_t B = 0;
    bool InUse = false;     // open profile's box table only: false for a deleted box's slot
    int16_t Perimeter = 0;  // profile list only: outline pixels classification expects
};

// 2 * ((R - L) + (T - B)) - 4, every step in 16 bits (Failure "Overflow" past the range).
int16_t BoxPerimeter(const OmrBox& box);

struct Profile {
    std::string Name;  // base name of the profile file
    bool Active = false;
    std::vector<OmrBox> Boxes;  // the file's boxes in file order
    int16_t Count = 0;          // the OMRs element's Count, as written
    int16_t DPI_X = 0;
    int16_t DPI_Y = 0;
    std::string Image;  // the root's Image: the blank form's image file as chosen (UTF-8)
};

// The rectangle the image view reported last, in image pixels; Top is the upper edge on screen.
struct EditRectangle {
    int16_t Left = 0;
    int16_t Top = 0;
    int16_t Right = 0;
    int16_t Bottom = 0;
};

struct OpenProfile {
    std::filesystem::path FilePath;
    std::string ProfileName;
    ProfileDocument Document;
    std::vector<OmrBox> Boxes = std::vector<OmrBox>(1);  // slot 0 unused; box number n lives in slot n
    int16_t BoxCount = 0;
    int16_t CurrentBox = 0;
    EditRectangle EditRect;
    bool Editable = false;
    bool AddMode = false;
    bool Modified = false;
    int16_t CurrentNumber = 0;  // list index + 1 when opened from its thumbnail, else 0
};

// The list entry of one profile document: Name is given (the file's base name), the rest is read
// from the document by the profile reading rules. Throws Failure naming the offending attribute.
Profile ReadProfileEntry(const ProfileDocument& document, const std::string& name);

// Reads the file and its list entry, named after the file's base name.
Profile ReadProfileEntry(const std::filesystem::path& file);

// The box names that two or more boxes share, letter case ignored: each once, as first spelled, in
// file order. Box names are the keys of a form's marks, so such a profile cannot be read reliably.
std::vector<std::string> SharedBoxNames(const std::vector<OmrBox>& boxes);

}  // namespace tallyfox
