// Replacing a file through a temporary file of a unique name ("<name>.<random>.tmp", created
// exclusively, so a leftover or a second writer is never overwritten), synced before it is renamed.
#include "app/FileReplace.h"

#include <cerrno>
#include <cstring>
#include <random>
#include <system_error>
#include <utility>

#ifdef _WIN32
#include <fstream>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

#include "app/Failure.h"
#include "app/Paths.h"

namespace tallyfox {

namespace {

// Each thread has its own generator, seeded once on first use, so concurrent writers need no lock.
std::string RandomTag() {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937_64 generator{std::random_device{}()};
    // sizeof counts the closing zero and the distribution includes its upper bound: 37 - 2 = 35 is
    // the index of the last character, '9'.
    std::uniform_int_distribution<int> pick(0, sizeof kLetters - 2);
    std::string tag(8, 'a');
    for (char& c : tag) c = kLetters[pick(generator)];
    return tag;
}

std::filesystem::path TemporaryBeside(const std::filesystem::path& file) {
    std::filesystem::path temporary = file;
    // Appending to the whole path keeps the temporary file in the target's folder, so the later
    // rename stays within one file system.
    temporary += "." + RandomTag() + ".tmp";
    return temporary;
}

#ifndef _WIN32
std::string ErrnoText(int error) { return std::strerror(error); }

// Opens a new temporary file beside `file` that nobody else has; -1 with errno set otherwise.
int CreateTemporary(const std::filesystem::path& file, std::filesystem::path& temporary) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = TemporaryBeside(file);
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // Only a taken name is worth another try; any other error would come back with the next
        // name too. When all 100 names are taken, errno is still EEXIST for the caller's message.
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

bool WriteAll(int fd, std::string_view text) {
    const char* data = text.data();
    size_t left = text.size();
    while (left > 0) {
        // write may take fewer bytes than offered, so the loop advances by what was taken: 4 of 10
        // bytes leaves 6 for the next turn.
        const ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            // A signal arrived before anything was written; the same bytes are offered again.
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

// Makes the rename itself durable. File systems that cannot sync a folder say so with EINVAL;
// the file is complete in either case, so nothing is reported.
void SyncFolder(const std::filesystem::path& folder) {
    // A bare file name has an empty parent path, which here means the current folder.
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}
#endif

}  // namespace

std::filesystem::path UniqueTemporaryBeside(const std::filesystem::path& file) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::filesystem::path temporary = TemporaryBeside(file);
        std::error_code error;
        // symlink_status looks at the link itself, so a link whose target is gone still counts as
        // a taken name.
        if (!std::filesystem::exists(std::filesystem::symlink_status(temporary, error))) return temporary;
    }
    return TemporaryBeside(file);
}

void SyncFile(const std::filesystem::path& file) {
#ifndef _WIN32
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        // Kept before close, which may overwrite errno.
        const int error = errno;
        if (fd >= 0) ::close(fd);
        throw StorageFailure("Cannot write " + Utf8FromPath(file) + ": " + ErrnoText(error));
    }
    ::close(fd);
#else
    (void)file;
#endif
}

void SyncFolderOf(const std::filesystem::path& file) {
#ifndef _WIN32
    SyncFolder(file.parent_path());
#else
    (void)file;
#endif
}

void WriteFileReplacing(std::string_view text, const std::filesystem::path& file, const std::string& what,
                        FileSync sync) {
    // The unnamed StagedFile lives until the end of this statement, so its destructor also runs
    // when Commit throws.
    StagedFile::Write(text, file, what, sync).Commit();
}

// Until the last step the temporary file belongs to this function and fail removes it; after that
// it belongs to the returned object, whose destructor removes it unless Commit has renamed it.
StagedFile StagedFile::Write(std::string_view text, const std::filesystem::path& file, const std::string& what,
                             FileSync sync) {
    StagedFile staged;
    staged.file_ = file;
    staged.what_ = what;
    staged.sync_ = sync;
    std::filesystem::path temporary;
    // Always throws, so nothing after a call to it runs. An error from the removal is dropped so
    // that the first reason is the one reported.
    const auto fail = [&](const std::string& reason) {
        std::error_code ignored;
        if (!temporary.empty()) std::filesystem::remove(temporary, ignored);
        throw StorageFailure("Cannot write " + what + " " + Utf8FromPath(file) + ": " + reason);
    };
#ifdef _WIN32
    (void)sync;
    temporary = TemporaryBeside(file);
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) fail("cannot create the temporary file");
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        out.flush();
        // Closed before the check, so that an error in the last flush or in closing shows in the
        // stream's state, and so that fail removes a file that is no longer open.
        out.close();
        if (!out) fail("the file could not be written completely");
    }
#else
    const int fd = CreateTemporary(file, temporary);
    if (fd < 0) {
        const int error = errno;
        // No file was created here, and the last name tried may be somebody else's; clearing it
        // keeps fail from removing that file.
        temporary.clear();
        fail(ErrnoText(error));
    }
    // The sync is reached only after a complete write, and Scratch skips it.
    if (!WriteAll(fd, text) || (sync == FileSync::Durable && ::fsync(fd) != 0)) {
        const int error = errno;
        ::close(fd);
        fail(ErrnoText(error));
    }
    // Some file systems report a failed write only on close, so its result counts as well.
    if (::close(fd) != 0) fail(ErrnoText(errno));
#endif
    staged.temporary_ = std::move(temporary);
    return staged;
}

void StagedFile::Commit() {
    // Makes a second Commit, or one on a default-constructed object, do nothing.
    if (temporary_.empty()) return;
    std::error_code error;
    std::filesystem::rename(temporary_, file_, error);
    if (error) {
        // Empties temporary_ too, so a failed commit cannot be tried again on this object; the
        // text has to be staged anew.
        Discard();
        throw StorageFailure("Cannot write " + what_ + " " + Utf8FromPath(file_) + ": " + error.message());
    }
    temporary_.clear();
#ifndef _WIN32
    if (sync_ == FileSync::Durable) SyncFolder(file_.parent_path());
#endif
}

// Uses the removal that reports through an error code, because the destructor and the move
// assignment must not throw.
void StagedFile::Discard() noexcept {
    if (temporary_.empty()) return;
    std::error_code ignored;
    std::filesystem::remove(temporary_, ignored);
    temporary_.clear();
}

StagedFile::~StagedFile() { Discard(); }

// exchange leaves the source's temporary_ certainly empty, which a plain move does not promise;
// otherwise the source's destructor could remove the file now owned here.
StagedFile::StagedFile(StagedFile&& other) noexcept
    : file_(std::move(other.file_)),
      temporary_(std::exchange(other.temporary_, {})),
      what_(std::move(other.what_)),
      sync_(other.sync_) {}

StagedFile& StagedFile::operator=(StagedFile&& other) noexcept {
    if (this != &other) {
        // A file still staged here would lose its owner and stay on disk. The self-assignment test
        // above keeps this from removing the very file being assigned.
        Discard();
        file_ = std::move(other.file_);
        temporary_ = std::exchange(other.temporary_, {});
        what_ = std::move(other.what_);
        sync_ = other.sync_;
    }
    return *this;
}

}  // namespace tallyfox
