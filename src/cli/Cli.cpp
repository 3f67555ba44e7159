/*
 * Turns the argument list into one command run and an exit code. Leading global options are
 * consumed first, the next word is looked up in a constant table, and the words after it go to
 * RunCliCommand together with the settings file and the streams. The same table supplies the usage
 * text, so a new row is both runnable and listed.
 */
#include "cli/Cli.h"

#include <ostream>

#include "app/SettingsStore.h"
#include "app/Version.h"
#include "cli/CliCommand.h"
#include "cli/DetectCommand.h"
#include "cli/ExportCommand.h"
#include "cli/NewProfileCommand.h"
#include "cli/ProcessCommand.h"

namespace tallyfox {

// Reads no input, so a run without an operator never waits here; the icon is ignored.
PromptAnswer CliPrompter::Show(const std::string& text, const std::string& title, PromptButtons buttons,
                               PromptIcon) {
    err_ << (title.empty() ? std::string() : title + ": ") << text << '\n';
    switch (buttons) {
        case PromptButtons::Ok: return PromptAnswer::Ok;
        case PromptButtons::OkCancel: return PromptAnswer::Cancel;
        case PromptButtons::YesNo: return PromptAnswer::No;
        case PromptButtons::YesNoCancel: return PromptAnswer::Cancel;
    }
    // Reached only when buttons matches no case above.
    return PromptAnswer::Cancel;
}

namespace {

// Every command, in the order the usage text lists them.
constexpr CliCommand kCommands[] = {
    {"detect", kDetectUsage, &ParseDetectCommand},
    {"new-profile", kNewProfileUsage, &ParseNewProfileCommand},
    {"process", kProcessUsage, &ParseProcessCommand},
    {"export", kExportUsage, &ParseExportCommand},
};

std::string Usage() {
    std::string text =
        "Usage: tallyfox-cli [--settings FILE] COMMAND [ARGS...]\n"
        "       tallyfox-cli --help | --version\n"
        "\n"
        "Runs Tallyfox CheckBoxes without its window.\n"
        "\n"
        "Options:\n"
        "  --settings FILE   read and write the settings in the INI file FILE instead of the\n"
        "                    program's own settings store\n"
        "  --help            show this text\n"
        "  --version         show the program's version\n"
        "\n"
        "Commands:\n";
    for (const CliCommand& command : kCommands) text += command.usage;
    return text;
}

// Built once before main, from constants alone, so the initialisation order of other files does
// not matter.
const std::string kUsage = Usage();

std::string VersionText() {
    return std::string(kProductName) + " " + std::to_string(kVersionMajor) + "." + std::to_string(kVersionMinor) +
           "." + std::to_string(kVersionRevision);
}

}  // namespace

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string settingsFile;
    size_t i = 0;
    // Stops at the first word that is no global option: "--settings a.ini export --from final"
    // leaves i at 2. A --settings after the command is left to that command's parser; when it is
    // repeated before the command, the last one wins.
    for (; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            out << kUsage;
            return 0;
        }
        if (a == "--version") {
            out << VersionText() << '\n';
            return 0;
        }
        if (a == "--settings") {
            if (i + 1 >= args.size()) {
                err << "tallyfox-cli: --settings needs a file\n" << kUsage;
                return 2;
            }
            // Steps onto the value; the loop's own increment then passes it.
            settingsFile = args[++i];
            continue;
        }
        break;
    }
    if (i >= args.size()) {
        err << "tallyfox-cli: no command given\n" << kUsage;
        return 2;
    }
    // i is below args.size() here, so the start is at most end(), and a command given as the last
    // word gets an empty list.
    const std::vector<std::string> commandArgs(args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
    for (const CliCommand& command : kCommands)
        if (args[i] == command.name) return RunCliCommand(command, commandArgs, CliContext{settingsFile, out, err});
    err << "tallyfox-cli: unknown command '" << args[i] << "'\n" << kUsage;
    return 2;
}

}  // namespace tallyfox
