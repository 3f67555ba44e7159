#pragma once
// Names compared without regard to letter case: box names, file names and extensions.
#include <string>
#include <string_view>

namespace tallyfox {

// The name folded for comparison: ASCII letters in lower case, everything else as it is.
inline std::string FoldName(std::string_view name) {
    std::string folded(name);
    for (char& c : folded)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return folded;
}

}  // namespace tallyfox
