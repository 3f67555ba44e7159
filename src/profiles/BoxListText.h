#pragma once
// The box-list text: the XML fragment, one OMRs element with one OMR element per box, in which
// detection hands its boxes to profile creation and saving rebuilds a profile's boxes. It is
// written line by line, each line ended by CR LF:
//   <OMRs Count="2">
//   <OMR ID="1" L="10" T="40" R="30" B="20" Name="Un-named-1"/>
//   ...
//   </OMRs>
// Names are escaped as XML requires, so any name reads back unchanged.
#include <cstdint>
#include <string>
#include <vector>

#include "detect/DetectionState.h"

namespace tallyfox {

struct BoxListItem {
    int16_t ID = 0;
    int16_t L = 0;
    int16_t T = 0;
    int16_t R = 0;
    int16_t B = 0;
    std::string Name;
};

// The text for `count` and `boxes`, in the order given. With leadingEmptyLine the text starts with
// an empty line, as saving a profile writes it.
std::string BuildBoxListText(int16_t count, const std::vector<BoxListItem>& boxes, bool leadingEmptyLine = false);

// The box-list text of the boxes in order: box i is "Un-named-" i, with T and B counted from the
// top of the page.
std::string BuildBoxList(const std::vector<DetectedBox>& boxes, int32_t pageHeight);

struct BoxList {
    int16_t Count = 0;
    std::vector<BoxListItem> Boxes;
};

// Parses a box-list text and reads its OMRs element by the profile reading rules (numbers rounded
// half to even into 16 bits, a missing Name reads as empty). Throws Failure
// for text that is not XML, has no OMRs element, or breaks a reading rule.
BoxList ParseBoxListText(const std::string& text);

}  // namespace tallyfox
