// Setting up the batch commands' workbench.
#include "cli/BatchWorkbench.h"

#include <system_error>

#include "app/AppSettings.h"
#include "app/Failure.h"
#include "app/Paths.h"
#include "app/Version.h"
#include "app/WorkFolders.h"
#include "imaging/FreeImageLibrary.h"
#include "window/WindowLoad.h"

namespace tallyfox {

// Leaves a workbench ready for batch commands or throws Failure with the reason.
BatchWorkbench::BatchWorkbench(const std::string& settingsFile, const std::string& workDir, std::ostream& err)
    : store_(settingsFile.empty() ? QtSettingsStore::Native() : QtSettingsStore::File(settingsFile)),
      prompter_(err),
      bench_(prompter_, clock_, *store_) {
    bench_.settings = ReadAppSettings(*store_);
    // The given folder replaces the setting in memory; it is not written to the store here.
    if (!workDir.empty()) bench_.settings.WorkDir = workDir;
    const std::string& dir = bench_.settings.WorkDir;
    std::error_code error;
    if (dir.empty())
        throw Failure("No working folder: give --workdir DIR or set WorkDir in " + store_->Location(kProductName));
    // With the error_code form, a folder that cannot be examined also counts as missing.
    if (!std::filesystem::is_directory(PathFromUtf8(dir), error))
        throw Failure("The working folder " + dir + " does not exist");
    // The detailed reason has already gone out through prompter_.
    if (!CreateWorkFolders(dir, prompter_)) throw Failure("The working folder " + dir + " cannot be used");
    bench_.folders = FormWorkFolders(dir);
    bench_.log.SetFolder(bench_.folders.Log);
    // Needs the settings read above.
    DeriveSpanLimits(bench_);
    InitialiseFreeImage();
    // Unlike in LoadWorkbench, an unavailable FreeImage is just recorded and does not end the
    // set-up.
    bench_.ImagingAvailable = FreeImageAvailable();
}

}  // namespace tallyfox
