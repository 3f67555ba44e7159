#pragma once
// The lock of a working folder for a batch run: one lock file in its Temp folder, taken with
// QLockFile, so that a second run on the same folder (from another window, another user or
// tallyfox-cli) is refused instead of working through the same files. A lock left by a process
// that has died is taken over.
#include <filesystem>
#include <memory>
#include <string>

namespace tallyfox {

struct WorkFolders;

class RunLock {
public:
    // Tries once to take the lock of the working folder of `folders`; Held() tells whether it did.
    explicit RunLock(const WorkFolders& folders);
    ~RunLock();
    RunLock(const RunLock&) = delete;
    RunLock& operator=(const RunLock&) = delete;

    bool Held() const;
    // Why the lock was not taken, naming the folder and, when known, the program holding it.
    const std::string& Refusal() const { return refusal_; }

private:
    struct Lock;
    std::unique_ptr<Lock> lock_;
    std::string refusal_;
};

// The lock file of a working folder: "process.lock" in its Temp folder.
std::filesystem::path RunLockFile(const WorkFolders& folders);

}  // namespace tallyfox
