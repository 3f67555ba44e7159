// tallyfox-cli's own options: help, version and usage errors.
#include <gtest/gtest.h>

#include <sstream>

#include <filesystem>

#include "cli/Cli.h"
#include "support/TempDir.h"

namespace tallyfox {
namespace {

// Calls RunCli in-process with bare argument lists and checks which exit code and which stream
// each outcome uses: 0 with text on the output stream, 2 with the usage text on the error stream,
// 1 when the settings cannot serve the command. CliPrompter is tested directly, without a command.
struct CliRun {
    int code;
    std::string out, err;
};

CliRun RunTool(std::vector<std::string> args) {
    std::ostringstream out, err;
    const int code = RunCli(args, out, err);
    return {code, out.str(), err.str()};
}

TEST(CliOptions, HelpAndVersion) {
    const CliRun help = RunTool({"--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("Usage: tallyfox-cli"), std::string::npos);
    const CliRun version = RunTool({"--version"});
    EXPECT_EQ(version.code, 0);
    EXPECT_EQ(version.out.rfind("Tallyfox CheckBoxes ", 0), 0u) << version.out;
}

TEST(CliOptions, UsageErrorsExitTwo) {
    // In turn: no arguments, an option without its value, an unknown command, and a complete
    // option with no command after it.
    for (const auto& args : std::vector<std::vector<std::string>>{{}, {"--settings"}, {"frobnicate"}, {"--settings", "x.ini"}}) {
        const CliRun r = RunTool(args);
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.err.find("Usage:"), std::string::npos);
        EXPECT_TRUE(r.out.empty());
    }
}

TEST(CliOptions, ASettingsFileThatCannotBeUsedIsNamed) {
    test::TempDir dir;
    const std::string work = (dir / "work").string();
    std::filesystem::create_directory(work);
    const std::string unreadable = (dir / "unreadable.ini").string();
    // A folder in place of the file exists but cannot be read as one, even by the superuser.
    std::filesystem::create_directory(unreadable);
    const std::string garbage = (dir / "garbage.ini").string();
    test::WriteFileText(garbage, "[Common]\nBoxMaxWidth=123456\n");
    const std::string empty = (dir / "empty.ini").string();
    test::WriteFileText(empty, "[Common]\n");
    const struct { std::string file; std::string message; } cases[] = {
        {unreadable, "The settings in " + unreadable + " cannot be read"},
        {garbage, "Overflow: the setting BoxMaxWidth in " + garbage + " is \"123456\""},
    };
    // Both commands must report the same fault, naming the file.
    for (const auto& c : cases)
        for (const char* command : {"export", "process"}) {
            const CliRun r = RunTool({"--settings", c.file, command, "--workdir", work});
            EXPECT_EQ(r.code, 1) << command;
            EXPECT_NE(r.err.find(c.message), std::string::npos) << command << ": " << r.err;
        }
    // Readable settings without WorkDir, and no --workdir either, so neither source gives a
    // folder.
    const CliRun r = RunTool({"--settings", empty, "export"});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("No working folder: give --workdir DIR or set WorkDir in " + empty), std::string::npos) << r.err;
}

TEST(CliOptions, QuestionsGetTheirSafeAnswer) {
    std::ostringstream err;
    CliPrompter prompter(err);
    // Cancel is chosen where it is offered, otherwise No, so an unattended run agrees to nothing.
    EXPECT_EQ(prompter.Show("Save changes to Profile <a>?", "", PromptButtons::YesNoCancel, PromptIcon::Question),
              PromptAnswer::Cancel);
    EXPECT_EQ(prompter.Show("Delete?", "Delete", PromptButtons::YesNo, PromptIcon::Question), PromptAnswer::No);
    EXPECT_EQ(prompter.Show("Done", "", PromptButtons::Ok, PromptIcon::None), PromptAnswer::Ok);
    // A title goes before its message with a colon; an empty title adds nothing.
    EXPECT_EQ(err.str(), "Save changes to Profile <a>?\nDelete: Delete?\nDone\n");
}

}  // namespace
}  // namespace tallyfox
