/*
 * Takes the lock in the constructor with a single attempt that does not wait. If that fails, it
 * builds the refusal text at once from the QLockFile error and from what the lock file records
 * about its holder. Held() asks the QLockFile itself, so no second flag can disagree with it.
 */
#include "app/RunLock.h"

#include <QLockFile>
#include <QString>

#include "app/Paths.h"
#include "app/WorkFolders.h"

namespace tallyfox {

namespace {

// A folder path of WorkFolders ends with a separator; its parent is the working folder.
std::filesystem::path WorkingFolderOf(const WorkFolders& folders) {
    // Temp as formed by FormWorkFolders has an empty file name, so the first parent_path() strips
    // just the separator: /work/Temp/ becomes /work/Temp, and the return then gives /work.
    std::filesystem::path temp = folders.Temp;
    if (!temp.has_filename()) temp = temp.parent_path();
    return temp.parent_path();
}

}  // namespace

struct RunLock::Lock {
    explicit Lock(const QString& file) : file(file) {}
    QLockFile file;
};

std::filesystem::path RunLockFile(const WorkFolders& folders) { return folders.Temp / "process.lock"; }

RunLock::RunLock(const WorkFolders& folders)
    : lock_(std::make_unique<Lock>(QString::fromStdString(Utf8FromPath(RunLockFile(folders))))) {
    // Never stale by age: only a lock whose process is gone is taken over.
    lock_->file.setStaleLockTime(0);
    // Success leaves refusal_ empty.
    if (lock_->file.tryLock(0)) return;
    refusal_ = "Another batch run is working on the folder " + Utf8FromPath(WorkingFolderOf(folders));
    qint64 pid = 0;
    QString host, program;
    if (lock_->file.error() == QLockFile::LockFailedError && lock_->file.getLockInfo(&pid, &host, &program)) {
        refusal_ += " (" + (program.isEmpty() ? std::string("process") : program.toStdString()) + " " +
                    std::to_string(pid) + (host.isEmpty() ? std::string() : " on " + host.toStdString()) + ")";
        refusal_ += ". Try again when it has finished.";
    } else if (lock_->file.error() == QLockFile::LockFailedError) {
        refusal_ += ". Try again when it has finished.";
    } else {
        // The error is not a lock held elsewhere, so the text is replaced, not extended: blaming
        // another run would mislead.
        refusal_ = "Cannot take the lock " + Utf8FromPath(RunLockFile(folders)) + " of the working folder " +
                   Utf8FromPath(WorkingFolderOf(folders)) + " for the batch run.";
    }
}

// Defined here because unique_ptr needs the complete Lock; destroying its QLockFile releases a
// held lock.
RunLock::~RunLock() = default;

bool RunLock::Held() const { return lock_->file.isLocked(); }

}  // namespace tallyfox
