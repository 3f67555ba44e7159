#pragma once
// Texts are UTF-8 throughout the program; these two helpers cross to and from file-system paths
// so that non-ASCII folder and file names survive on every platform.
#include <filesystem>
#include <string>
#include <string_view>

namespace tallyfox {

inline std::filesystem::path PathFromUtf8(std::string_view text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

inline std::string Utf8FromPath(const std::filesystem::path& path) {
    const std::u8string u8 = path.u8string();
    return std::string(u8.begin(), u8.end());
}

// The platform's path separator as text ("\\" on Windows, "/" elsewhere).
inline std::string PathSeparator() {
    return std::string(1, static_cast<char>(std::filesystem::path::preferred_separator));
}

}  // namespace tallyfox
