#pragma once
// The stand-in thumbnail page for a profile whose blank-form image cannot be read (moved away,
// corrupt, or of a kind the strip does not convert): a white page with a thin frame, the profile's
// name and the words "IMAGE NOT FOUND" in large block letters, so every profile still owns exactly
// one page of the thumbnail file. The letters come from a small 5 x 7 font kept in code; lower-case
// letters are drawn as capitals and characters the font lacks as "?".
#include <string>
#include <vector>

#include "imaging/ImageHandle.h"

namespace tallyfox {

inline constexpr int kPlaceholderWidth = 850;
inline constexpr int kPlaceholderHeight = 1100;

// The lines of text the page shows: the name, broken into lines of at most `maxChars` characters
// (UTF-8 sequences count as one), then "IMAGE NOT FOUND".
std::vector<std::string> PlaceholderLines(const std::string& profileName, std::size_t maxChars);

// The page as a one-bit bitmap, bit 1 dark, palette (white, black), 100 dots per inch.
ImageHandle PlaceholderPage(const std::string& profileName);

}  // namespace tallyfox
