#pragma once
// What the fuzz targets share: a working folder of their own under the system's temporary folder
// (removed when the fuzzer ends, kept with TALLYFOX_FUZZ_KEEP=1), a workbench on it whose prompter answers every question with
// Yes or OK and shows nothing, the sample forms of samples/, and small file helpers.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "app/AppSettings.h"
#include "app/Clock.h"
#include "app/Prompter.h"
#include "app/SettingsStore.h"
#include "window/Workbench.h"

namespace tallyfox::fuzz {

class QuietPrompter final : public Prompter {
public:
    PromptAnswer Show(const std::string&, const std::string&, PromptButtons buttons, PromptIcon) override {
        return buttons == PromptButtons::Ok || buttons == PromptButtons::OkCancel ? PromptAnswer::Ok : PromptAnswer::Yes;
    }
};

class FuzzBench {
public:
    explicit FuzzBench(const std::string& name);
    ~FuzzBench();
    FuzzBench(const FuzzBench&) = delete;
    FuzzBench& operator=(const FuzzBench&) = delete;

    // A new workbench on the working folder with every sub-folder but Profiles emptied.
    Workbench& Fresh();
    const std::filesystem::path& Root() const { return root_; }
    const std::filesystem::path& SettingsFile() const { return settingsFile_; }

private:
    std::filesystem::path root_;
    std::filesystem::path settingsFile_;
    std::unique_ptr<QtSettingsStore> store_;
    AppSettings settings_;
    QuietPrompter prompter_;
    SystemClock clock_;
    std::unique_ptr<Workbench> bench_;
    int runs_ = 0;
};

// A file of samples/ ("filled/survey-01.tif").
std::filesystem::path Sample(const std::string& relative);
void WriteBytes(const std::filesystem::path& file, const uint8_t* data, std::size_t size);
void EmptyFolder(const std::filesystem::path& folder);

}  // namespace tallyfox::fuzz
