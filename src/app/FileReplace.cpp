#include "app/FileReplace.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

#include "app/Failure.h"
#include "app/Paths.h"

namespace tallyfox {

void WriteFileReplacing(const std::string& text, const std::filesystem::path& file, const std::string& what) {
    std::filesystem::path temporary = file;
    temporary += ".tmp";
    const auto fail = [&](const std::string& reason) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        throw Failure("Cannot write " + what + " " + Utf8FromPath(file) + ": " + reason);
    };
    {
        errno = 0;
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) fail(errno ? std::strerror(errno) : "cannot create the temporary file");
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        out.flush();
        out.close();
        if (!out) fail(errno ? std::strerror(errno) : "the file could not be written completely");
    }
    std::error_code error;
    std::filesystem::rename(temporary, file, error);
    if (error) fail(error.message());
}

}  // namespace tallyfox
