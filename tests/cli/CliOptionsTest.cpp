// tallyfox-cli's own options: help, version and usage errors.
#include <gtest/gtest.h>

#include <sstream>

#include "cli/Cli.h"

namespace tallyfox {
namespace {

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
    for (const auto& args : std::vector<std::vector<std::string>>{{}, {"--settings"}, {"frobnicate"}, {"--settings", "x.ini"}}) {
        const CliRun r = RunTool(args);
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.err.find("Usage:"), std::string::npos);
        EXPECT_TRUE(r.out.empty());
    }
}

TEST(CliOptions, QuestionsGetTheirSafeAnswer) {
    std::ostringstream err;
    CliPrompter prompter(err);
    EXPECT_EQ(prompter.Show("Save changes to Profile <a>?", "", PromptButtons::YesNoCancel, PromptIcon::Question),
              PromptAnswer::Cancel);
    EXPECT_EQ(prompter.Show("Delete?", "Delete", PromptButtons::YesNo, PromptIcon::Question), PromptAnswer::No);
    EXPECT_EQ(prompter.Show("Done", "", PromptButtons::Ok, PromptIcon::None), PromptAnswer::Ok);
    EXPECT_EQ(err.str(), "Save changes to Profile <a>?\nDelete: Delete?\nDone\n");
}

}  // namespace
}  // namespace tallyfox
