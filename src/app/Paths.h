#pragma once
// Texts are UTF-8 throughout the program; these two helpers cross to and from file-system paths
// so that non-ASCII folder and file names survive on every platform.
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace tallyfox {

inline std::filesystem::path PathFromUtf8(std::string_view text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

inline std::string Utf8FromPath(const std::filesystem::path& path) {
    const std::u8string u8 = path.u8string();
    return std::string(u8.begin(), u8.end());
}

// The order in which folders are listed to the operator and worked through: file names compared
// ignoring ASCII letter case, then exactly, so the order is the same on every file system.
inline bool FileNameLess(std::string_view a, std::string_view b) {
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        char ca = a[i], cb = b[i];
        if (ca >= 'a' && ca <= 'z') ca = static_cast<char>(ca - 'a' + 'A');
        if (cb >= 'a' && cb <= 'z') cb = static_cast<char>(cb - 'a' + 'A');
        if (ca != cb) return static_cast<unsigned char>(ca) < static_cast<unsigned char>(cb);
    }
    if (a.size() != b.size()) return a.size() < b.size();
    return a < b;
}

// The file's extension with its dot, in ASCII capitals (".TIF" for "scan.tif"); empty without one.
inline std::string UpperCaseExtension(const std::filesystem::path& file) {
    std::string ext = Utf8FromPath(file.extension());
    for (char& c : ext)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return ext;
}

// Whether something is at `file`; a folder that cannot be looked into counts as nothing there.
inline bool PathExists(const std::filesystem::path& file) {
    std::error_code error;
    return std::filesystem::exists(file, error);
}

// The platform's path separator as text ("\\" on Windows, "/" elsewhere).
inline std::string PathSeparator() {
    return std::string(1, static_cast<char>(std::filesystem::path::preferred_separator));
}

}  // namespace tallyfox
