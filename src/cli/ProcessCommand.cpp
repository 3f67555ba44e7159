// The process command: the working folder's workbench, the profile list, the flags that override
// the settings for this run only, then the batch run.
#include "cli/ProcessCommand.h"

#include <ostream>

#include "cli/BatchWorkbench.h"
#include "window/Process.h"
#include "window/ProfileProcedures.h"

namespace tallyfox {

namespace {

struct ProcessArguments {
    std::string workDir;
    int fillThreshold = -1;  // -1: from the settings
    bool single = false;
    int jobs = 1;
};

ProcessArguments Parse(const std::vector<std::string>& args) {
    ProcessArguments parsed;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--workdir") parsed.workDir = FlagValue(args, i);
        else if (a == "--fill-threshold") parsed.fillThreshold = WholeNumber(a, FlagValue(args, i), 0, 100);
        else if (a == "--single") parsed.single = true;
        else if (a == "--jobs") parsed.jobs = WholeNumber(a, FlagValue(args, i), 1, 256);
        else throw CliUsageError("unknown argument '" + a + "'");
    }
    return parsed;
}

int Run(const ProcessArguments& parsed, const CliContext& io) {
    std::ostream& out = io.out;
    BatchWorkbench setup(io.settingsFile, parsed.workDir, io.err);
    Workbench& bench = setup.bench();
    if (parsed.fillThreshold >= 0) bench.settings.FillThreshold = static_cast<int16_t>(parsed.fillThreshold);
    if (parsed.single) bench.settings.ProcessSingle = true;
    bench.settings.DisplayDuringProcess = false;  // nothing to show it on
    if (!LoadProfiles(bench)) return 1;
    ProcessOptions options;
    options.Jobs = parsed.jobs;
    bool anyFailed = false;
    options.OnFileDone = [&out, &anyFailed](const ProcessedFile& file) {
        const std::string profile =
            !file.Profile.empty() ? file.Profile : file.LeftInProcessIn ? "not processed" : "unclassified";
        out << file.Name << '\t' << profile << '\t' << file.Confidence;
        if (!file.Failure.empty()) out << "\tfailed: " << file.Failure;
        // Each line as its page ends, so that a script or a watching operator sees it then.
        out << '\n' << std::flush;
        anyFailed = anyFailed || !file.Failure.empty();
    };
    const ProcessOutcome outcome = Process(bench, options);
    out.flush();
    const bool ran = outcome == ProcessOutcome::Completed || outcome == ProcessOutcome::Interrupted;
    return ran && !anyFailed ? 0 : 1;
}

}  // namespace

CliRun ParseProcessCommand(const std::vector<std::string>& args) {
    return [parsed = Parse(args)](const CliContext& io) { return Run(parsed, io); };
}

}  // namespace tallyfox
