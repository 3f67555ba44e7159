#pragma once
// The profile reading rules on pugixml nodes, shared by the profile file, the box-list text and the
// list entry reader. Only the profile layer's sources include this header.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

namespace tallyfox {

// Reads a decimal number (optional blanks around it, optional sign, digits with an optional
// fraction and exponent) rounded half to even into 16 bits. Throws Failure naming `what` and the
// attribute when it is missing, not a number, or outside -32768..32767.
int16_t ReadNumberAttribute(const pugi::xml_node& node, const char* attribute, const std::string& what);

// The value of a text attribute; a missing one reads as the empty text.
std::string ReadTextAttribute(const pugi::xml_node& node, const char* attribute);

// The first child element named OMRs of `parent` (Failure when there is none).
pugi::xml_node BoxListElement(const pugi::xml_node& parent, const std::string& what);

// The children of an OMRs element in document order; any element counts as a box. Throws Failure
// when a child is not an element.
std::vector<pugi::xml_node> BoxElements(const pugi::xml_node& omrs);

// Parses a box-list text into `fragment` and returns its OMRs element (Failure for text that is
// not well-formed XML or has no OMRs element).
pugi::xml_node ParseBoxListFragment(pugi::xml_document& fragment, const std::string& text);

// Reads L, T, R, B and Name of one box element into any record with those members.
template <typename Box>
void ReadBoxAttributes(const pugi::xml_node& element, const std::string& what, Box& box) {
    box.L = ReadNumberAttribute(element, "L", what);
    box.T = ReadNumberAttribute(element, "T", what);
    box.R = ReadNumberAttribute(element, "R", what);
    box.B = ReadNumberAttribute(element, "B", what);
    box.Name = ReadTextAttribute(element, "Name");
}

// "box 3" for the third box of a list, for failure descriptions.
std::string BoxWhat(std::size_t index);

}  // namespace tallyfox
