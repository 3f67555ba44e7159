#pragma once
// Replacing a file safely: the new contents go to a temporary file of a unique name beside it,
// which is flushed to the disk and only then renamed over the old one, and the folder is synced
// after the rename. A crash, a power loss or a full disk never leaves half a file or an empty one,
// two writers never share a temporary file, and on any failure the old file stays as it was and no
// temporary file is left behind.
#include <filesystem>
#include <string>
#include <string_view>

namespace tallyfox {

enum class FileSync {
    Durable,    // synced before the rename, the folder after it (profiles, results, thumbnails)
    Scratch,    // not synced: working copies that are made again on every use
};

// Writes `text` to `file` as above; `what` names the file in the failure ("the result file").
// Throws StorageFailure("Cannot write <what> <path>: <reason>").
void WriteFileReplacing(std::string_view text, const std::filesystem::path& file, const std::string& what,
                        FileSync sync = FileSync::Durable);

// The same replacement in two steps, so that the writing (and its sync) can be done ahead, on
// another thread, and only the rename where the file is due: Write stores the text in a new
// temporary file beside `file`, Commit renames it over `file` (and syncs the folder). Either step
// throws the StorageFailure WriteFileReplacing would. A staged file that is never committed (or
// whose commit failed) has its temporary file removed when it is destroyed.
class StagedFile {
public:
    StagedFile() = default;
    static StagedFile Write(std::string_view text, const std::filesystem::path& file, const std::string& what,
                            FileSync sync = FileSync::Durable);
    ~StagedFile();
    StagedFile(StagedFile&& other) noexcept;
    StagedFile& operator=(StagedFile&& other) noexcept;
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    // Nothing is staged: not written, or already committed.
    bool Empty() const { return temporary_.empty(); }
    const std::filesystem::path& File() const { return file_; }
    void Commit();

private:
    void Discard() noexcept;

    std::filesystem::path file_, temporary_;
    std::string what_;
    FileSync sync_ = FileSync::Durable;
};

// For replacements written by other means (a multi-page TIFF built with libtiff): a new name
// beside `file` that no other file has yet ("<name>.<random>.tmp"), and the syncs made before
// and after the rename. SyncFile throws StorageFailure when the file cannot be flushed.
std::filesystem::path UniqueTemporaryBeside(const std::filesystem::path& file);
void SyncFile(const std::filesystem::path& file);
void SyncFolderOf(const std::filesystem::path& file);

}  // namespace tallyfox
