// Moving a file with rename, falling back to copy, verify, rename and delete across file systems.
#include "recognition/MoveFile.h"

#include <system_error>

#include "app/Failure.h"
#include "app/Paths.h"

namespace tallyfox {

namespace {

[[noreturn]] void Fail(const std::filesystem::path& from, const std::filesystem::path& to, const std::string& reason) {
    throw Failure("Cannot move " + Utf8FromPath(from) + " to " + Utf8FromPath(to) + ": " + reason);
}

}  // namespace

void MoveFileReplacing(const std::filesystem::path& from, const std::filesystem::path& to) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::rename(from, to, error);
    if (!error) return;
    if (error != std::errc::cross_device_link) Fail(from, to, error.message());

    fs::path temporary = to;
    temporary += ".moving";
    const auto give_up = [&](const std::string& reason) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        Fail(from, to, reason);
    };
    if (!fs::copy_file(from, temporary, fs::copy_options::overwrite_existing, error) || error)
        give_up(error ? error.message() : "the copy was not made");
    const auto sourceSize = fs::file_size(from, error);
    if (error) give_up(error.message());
    const auto copySize = fs::file_size(temporary, error);
    if (error || copySize != sourceSize) give_up("the copy is incomplete");
    fs::rename(temporary, to, error);
    if (error) give_up(error.message());
    // The image is safe at its new place; a source that cannot be deleted only leaves a duplicate.
    fs::remove(from, error);
    if (error) throw Failure("Moved " + Utf8FromPath(from) + " to " + Utf8FromPath(to) + " but cannot delete the original: " + error.message());
}

}  // namespace tallyfox
