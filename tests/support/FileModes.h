#pragma once
// File modes that bind also when the tests run as the superuser, for tests of folders that cannot
// be written: the capabilities that override file modes are dropped from the calling thread's
// effective set for the guard's lifetime (ok() is false when that is refused); a no-op for other
// users, and on systems without Linux capabilities.
#if defined(__linux__) && __has_include(<linux/capability.h>)
#define TALLYFOX_TEST_LINUX_CAPABILITIES 1
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

#include <filesystem>

namespace tallyfox::test {

#ifdef TALLYFOX_TEST_LINUX_CAPABILITIES
class ModesBindEvenRoot {
public:
    ModesBindEvenRoot() {
        if (geteuid() != 0) return;
        if (syscall(SYS_capget, &header_, saved_) != 0) {
            ok_ = false;
            return;
        }
        __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
        ok_ = syscall(SYS_capset, &header_, lowered) == 0;
        dropped_ = ok_;
    }
    ~ModesBindEvenRoot() {
        if (dropped_) syscall(SYS_capset, &header_, saved_);
    }
    ModesBindEvenRoot(const ModesBindEvenRoot&) = delete;
    ModesBindEvenRoot& operator=(const ModesBindEvenRoot&) = delete;
    bool ok() const { return ok_; }

private:
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2]{};
    bool ok_ = true;
    bool dropped_ = false;
};
#else
class ModesBindEvenRoot {
public:
    bool ok() const { return true; }
};
#endif

// Takes the write permission of `folder` away for the guard's lifetime.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(std::filesystem::path folder) : folder_(std::move(folder)) {
        std::filesystem::permissions(folder_, std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                                                  std::filesystem::perms::others_write,
                                     std::filesystem::perm_options::remove);
    }
    ~ReadOnlyFolder() {
        std::filesystem::permissions(folder_, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

private:
    std::filesystem::path folder_;
};

}  // namespace tallyfox::test
