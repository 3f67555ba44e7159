// The detect command. It reads the settings (box sizes unless the flags give them), finds a place
// for the working copies (the working folder's Temp when the settings name an existing working
// folder, else a private temporary folder removed afterwards), prepares the image as profile
// creation does, runs the detection stage and prints the box list; no window state is built.
// Refusals reach standard error through the command's prompter; failures are printed there with
// the command's label.
#include "cli/DetectCommand.h"

#include <filesystem>
#include <ostream>
#include <random>
#include <system_error>

#include "app/ActivityLog.h"
#include "app/AppSettings.h"
#include "app/Clock.h"
#include "app/Failure.h"
#include "app/Paths.h"
#include "app/SettingsStore.h"
#include "app/WorkFolders.h"
#include "cli/Cli.h"
#include "cli/CliArguments.h"
#include "detect/GetBoxes.h"
#include "imaging/FreeImageLibrary.h"
#include "imaging/ImageHeader.h"
#include "imaging/ImagePreparation.h"
#include "imaging/TiffInspection.h"
#include "profiles/BlankFormPreparation.h"
#include "profiles/BoxListText.h"

namespace tallyfox {

namespace {

struct DetectArguments {
    bool help = false;
    std::string image;
    int16_t minWidth = 0, maxWidth = 0, minHeight = 0, maxHeight = 0;  // 0: from the settings
};

// A box size in pixels: at most 32761, so that its BoxSpanLimit fits 16 bits.
int16_t ParseBoxSize(const std::string& flag, const std::string& text) {
    return static_cast<int16_t>(WholeNumber(flag, text, 1, 32761));
}

DetectArguments ParseArguments(const std::vector<std::string>& args) {
    DetectArguments parsed;
    const struct {
        const char* flag;
        int16_t DetectArguments::*field;
    } flags[] = {{"--box-min-width", &DetectArguments::minWidth},
                 {"--box-max-width", &DetectArguments::maxWidth},
                 {"--box-min-height", &DetectArguments::minHeight},
                 {"--box-max-height", &DetectArguments::maxHeight}};
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        bool matched = false;
        for (const auto& f : flags) {
            if (a != f.flag) continue;
            parsed.*f.field = ParseBoxSize(a, FlagValue(args, i));
            matched = true;
        }
        if (matched) continue;
        if (a == "--help" || a == "-h") {
            parsed.help = true;
            return parsed;
        }
        if (a.size() > 1 && a.front() == '-') throw CliUsageError("unknown option '" + a + "'");
        if (!parsed.image.empty()) throw CliUsageError("only one IMAGE can be given");
        parsed.image = a;
    }
    if (parsed.image.empty()) throw CliUsageError("no IMAGE given");
    return parsed;
}

// A private folder with the Temp and Log sub-folders the pipeline writes to, removed at the end.
class ScratchFolder {
public:
    ScratchFolder() {
        std::random_device random;
        for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
            auto candidate = std::filesystem::temp_directory_path() / ("tallyfox-detect-" + std::to_string(random()));
            if (std::filesystem::create_directory(candidate)) path_ = candidate;
        }
        if (path_.empty()) throw Failure("Cannot create a temporary folder for the working copies");
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

void MakeFolder(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) throw Failure("Cannot create the folder " + Utf8FromPath(folder) + ": " + error.message());
}

int Run(const DetectArguments& parsed, const CliContext& io) {
    if (parsed.help) {
        io.out << kDetectHelp;
        return 0;
    }
    const std::string& settingsFile = io.settingsFile;
    std::unique_ptr<QtSettingsStore> store =
        settingsFile.empty() ? QtSettingsStore::Native() : QtSettingsStore::File(settingsFile);
    CliPrompter prompter(io.err);
    SystemClock clock;
    ActivityLog log(clock, nullptr);  // no status line on the command line
    AppSettings settings = ReadAppSettings(*store);
    for (const auto& [given, setting] :
         {std::pair{parsed.minWidth, &settings.BoxMinWidth}, std::pair{parsed.maxWidth, &settings.BoxMaxWidth},
          std::pair{parsed.minHeight, &settings.BoxMinHeight}, std::pair{parsed.maxHeight, &settings.BoxMaxHeight}}) {
        if (given != 0) *setting = given;
    }
    const DetectionLimits limits =
        LimitsFrom(settings, BoxSpanLimit(settings.BoxMaxWidth), BoxSpanLimit(settings.BoxMaxHeight));

    std::unique_ptr<ScratchFolder> scratch;
    std::error_code ignored;
    std::filesystem::path temp;
    std::filesystem::path logFolder;
    const std::string& workDir = settings.WorkDir;
    if (!workDir.empty() && std::filesystem::is_directory(PathFromUtf8(workDir), ignored)) {
        const WorkFolders folders = FormWorkFolders(workDir);
        temp = folders.Temp;
        logFolder = folders.Log;
    } else {
        scratch = std::make_unique<ScratchFolder>();
        temp = scratch->path() / "Temp" / "";
        logFolder = scratch->path() / "Log" / "";
    }
    MakeFolder(temp);
    MakeFolder(logFolder);
    log.SetFolder(logFolder);

    InitialiseFreeImage();
    const std::filesystem::path image = std::filesystem::absolute(PathFromUtf8(parsed.image));
    TiffInspector inspector;
    PreparedBlank prepared = PrepareBlank(image, temp, inspector, /*windowShown=*/false);
    PageBitmap page;
    RequireReadablePageSize(prepared.File, ImageKind::Tif);
    page.ImageHandle = prepared.ReadsChosen ? std::move(prepared.Bitmap) : DecodeImage(prepared.File, ImageKind::Tif);
    prepared.Bitmap.reset();
    DetectionProgress report;
    report.log = [&log](const std::string& line) { log.WriteProfileLog(line, true); };
    const FoundBoxes found = DetectBoxes(page, limits, RecordedResolution(prepared.File, ImageKindOf(prepared.File)), report);
    if (!found.Refusal.empty()) {
        prompter.Message(found.Refusal);
        return 1;
    }
    // No profile is being made: the log line names the image instead.
    log.WriteProfileLog(BoxesIdentifiedLine(Utf8FromPath(image.stem()), found.Boxes.size()), true);
    io.out << BuildBoxList(found.Boxes, found.PageHeight);
    io.out.flush();
    return 0;
}

}  // namespace

CliRun ParseDetectCommand(const std::vector<std::string>& args) {
    return [parsed = ParseArguments(args)](const CliContext& io) { return Run(parsed, io); };
}

}  // namespace tallyfox
