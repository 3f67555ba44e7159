#pragma once
// Reading and analysing pages on worker threads for a batch run with several jobs. A worker reads
// its page with the program's image reader on a workbench of its own (its own page bitmap, image
// inspectors and working-copy folder, a prompter and log that keep nothing), then analyses it.
// Nothing it does is seen by the operator: a page the worker cannot read is read again on the main
// thread, in file order, so that its messages and log lines come out as in a run with one job.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/AppSettings.h"
#include "app/Clock.h"
#include "app/WorkFolders.h"
#include "imaging/PageBitmap.h"
#include "profiles/Profile.h"
#include "recognition/PageAnalysis.h"

namespace tallyfox {

struct PageJobSetup {
    WorkFolders folders;  // ProcessIn is read; Temp and Log are replaced by the job's scratch folder
    AppSettings settings;
    std::shared_ptr<const std::vector<Profile>> profiles;
    const Clock* clock = nullptr;
};

struct PageJob {
    bool Read = false;  // false: the page could not be read here; the main thread reads it again
    PageBitmap Page;
    PageAnalysis Analysis;
};

// Reads ProcessIn/name and analyses it, with `scratch` (an existing folder used by this job alone)
// for the working copies. Never throws.
PageJob ReadAndAnalyse(const PageJobSetup& setup, const std::filesystem::path& scratch, const std::string& name);

}  // namespace tallyfox
