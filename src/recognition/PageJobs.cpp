// A worker's page: the image reader on a private workbench, then the page analysis.
#include "recognition/PageJobs.h"

#include "app/Prompter.h"
#include "app/SettingsStore.h"
#include "app/Workbench.h"
#include "imaging/ReadImageFile.h"

namespace tallyfox {

namespace {

// The worker's prompter: whatever it would show is shown again by the main thread's re-read.
class SilentPrompter final : public Prompter {
public:
    PromptAnswer Show(const std::string&, const std::string&, PromptButtons buttons, PromptIcon) override {
        return buttons == PromptButtons::Ok ? PromptAnswer::Ok : PromptAnswer::Cancel;
    }
};

class NoStore final : public SettingsStore {
public:
    std::string Read(const std::string&, const std::string&, const std::string&) override { return {}; }
    bool Write(const std::string&, const std::string&, const std::string&, const std::string&) override { return false; }
};

}  // namespace

PageJob ReadAndAnalyse(const PageJobSetup& setup, const std::filesystem::path& scratch, const std::string& name) {
    PageJob job;
    try {
        SilentPrompter prompter;
        NoStore store;
        Workbench worker(prompter, *setup.clock, store);
        worker.settings = setup.settings;
        worker.settings.DisplayDuringProcess = false;
        worker.folders = setup.folders;
        worker.folders.Temp = scratch / "";
        worker.folders.Log = scratch / "";
        worker.log.SetFolder(worker.folders.Log);
        worker.RunInProgress = true;
        worker.CurrentImagePath = name;
        if (!ReadImageFile(worker, {})) return job;
        job.Page = std::move(worker.page);
        job.Analysis = AnalysePage(job.Page, *setup.profiles, name, setup.settings.FillThreshold);
        job.Read = true;
    } catch (...) {
        job = PageJob{};
    }
    return job;
}

}  // namespace tallyfox
