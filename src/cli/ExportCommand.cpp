// The export command: reads its flags, sets up the working folder and the profile list, and writes
// the records through ExportResults.
#include "cli/ExportCommand.h"

#include <ostream>

#include "cli/BatchWorkbench.h"
#include "window/ProfileProcedures.h"
#include "review/ExportResults.h"

namespace tallyfox {

namespace {

struct ExportArguments {
    std::string workDir;
    std::string from = "out";
    std::string format = "csv";
};

// FlagValue takes the next word whatever it looks like: "--from --format" makes "--format" the
// source, which the check after the loop refuses.
ExportArguments Parse(const std::vector<std::string>& args) {
    ExportArguments parsed;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--workdir") parsed.workDir = FlagValue(args, i);
        else if (a == "--from") parsed.from = FlagValue(args, i);
        else if (a == "--format") parsed.format = FlagValue(args, i);
        else throw CliUsageError("unknown argument '" + a + "'");
    }
    // Checked after the loop, so only the last value of a repeated flag counts. Run relies on
    // these checks when it maps the text to enumerators.
    if (parsed.from != "out" && parsed.from != "final" && parsed.from != "reject")
        throw CliUsageError("--from takes out, final or reject, not '" + parsed.from + "'");
    if (parsed.format != "csv" && parsed.format != "json")
        throw CliUsageError("--format takes csv or json, not '" + parsed.format + "'");
    return parsed;
}

int Run(const ExportArguments& parsed, const CliContext& io) {
    std::ostream& err = io.err;
    // Owns the workbench that bench refers to, so it has to live until the export is done.
    BatchWorkbench setup(io.settingsFile, parsed.workDir, err);
    Workbench& bench = setup.bench();
    LoadProfiles(bench);  // a profile that cannot be read only loses its box order
    // Parse let only three values through, so the last branch can only mean "reject".
    const ExportSource source = parsed.from == "out"     ? ExportSource::Out
                                : parsed.from == "final" ? ExportSource::Final
                                                         : ExportSource::Reject;
    // Problems are reported on err, which keeps them out of the CSV or JSON on out.
    const ExportCount count = ExportResults(
        bench.Profiles, ExportSourceFolder(bench.folders, source), parsed.format == "csv" ? ExportFormat::Csv : ExportFormat::Json,
        io.out, [&err](const std::string& description) { err << "tallyfox-cli export: " << description << '\n'; });
    return count.unreadable ? 1 : 0;
}

}  // namespace

// Parse runs while the capture is made, before any run exists, so its CliUsageError reaches
// RunCliCommand's parsing step. The run keeps its own copy of the result and does not need args
// any more.
CliRun ParseExportCommand(const std::vector<std::string>& args) {
    return [parsed = Parse(args)](const CliContext& io) { return Run(parsed, io); };
}

}  // namespace tallyfox
