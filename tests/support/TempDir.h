#pragma once
// A fresh temporary folder, removed with everything in it when the test ends.
#include <filesystem>
#include <string>

namespace tallyfox::test {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// Reads a whole file as bytes ("" when it does not exist).
std::string ReadFileText(const std::filesystem::path& file);
// Writes bytes to a file, creating its folder.
void WriteFileText(const std::filesystem::path& file, const std::string& text);

}  // namespace tallyfox::test
