// Setting up the batch commands' workbench and reading their flags.
#include "cli/BatchWorkbench.h"

#include <charconv>
#include <system_error>

#include "app/AppSettings.h"
#include "app/Failure.h"
#include "app/Numbers.h"
#include "app/Paths.h"
#include "app/WorkFolders.h"
#include "imaging/FreeImageLibrary.h"

namespace tallyfox {

BatchWorkbench::BatchWorkbench(const std::string& settingsFile, const std::string& workDir, std::ostream& err)
    : store_(settingsFile.empty() ? QtSettingsStore::Native() : QtSettingsStore::File(settingsFile)),
      prompter_(err),
      bench_(prompter_, clock_, *store_) {
    bench_.settings = ReadAppSettings(*store_);
    if (!workDir.empty()) bench_.settings.WorkDir = workDir;
    const std::string& dir = bench_.settings.WorkDir;
    std::error_code error;
    if (dir.empty()) throw Failure("No working folder: give --workdir DIR or set WorkDir in the settings");
    if (!std::filesystem::is_directory(PathFromUtf8(dir), error))
        throw Failure("The working folder " + dir + " does not exist");
    if (!CreateWorkFolders(dir, prompter_)) throw Failure("The working folder " + dir + " cannot be used");
    bench_.folders = FormWorkFolders(dir);
    bench_.log.SetFolder(bench_.folders.Log);
    bench_.BoxSpanLimitX = CheckedInt16(static_cast<long long>(bench_.settings.BoxMaxWidth) + 6);
    bench_.BoxSpanLimitY = CheckedInt16(static_cast<long long>(bench_.settings.BoxMaxHeight) + 6);
    InitialiseFreeImage();
    bench_.ImagingAvailable = FreeImageAvailable();
}

const std::string& FlagValue(const std::vector<std::string>& args, size_t& i) {
    if (i + 1 >= args.size()) throw CliUsageError(args[i] + " needs a value");
    return args[++i];
}

int WholeNumber(const std::string& flag, const std::string& text, int low, int high) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < low || value > high)
        throw CliUsageError(flag + " needs a whole number from " + std::to_string(low) + " to " + std::to_string(high) +
                            ", not '" + text + "'");
    return value;
}

}  // namespace tallyfox
