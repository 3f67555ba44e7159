// Creating the nine working sub-folders, and forming their paths.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/Paths.h"
#include "app/WorkFolders.h"
#include "support/ScriptedPrompter.h"
#include "support/TempDir.h"

namespace tallyfox {
namespace {

namespace fs = std::filesystem;
using test::ScriptedPrompter;
using test::TempDir;

// Runs CreateWorkFolders on temporary folders and looks at the disk afterwards, then checks the
// paths that FormWorkFolders builds. CountFolders counts the names in kWorkFolderNames that exist
// as folders, so a plain file of such a name does not count. Creation goes in a fixed order,
// passes over folders already there and stops at the first failure with a single message.
int CountFolders(const fs::path& dir) {
    int n = 0;
    for (const auto& name : kWorkFolderNames) n += fs::is_directory(dir / std::string(name));
    return n;
}

TEST(WorkFolders, CreatesWhatIsMissingAndLeavesTheRest) {
    TempDir dir;
    ScriptedPrompter prompter;
    ASSERT_TRUE(CreateWorkFolders(dir.str(), prompter));
    EXPECT_EQ(CountFolders(dir.path()), 9);

    test::WriteFileText(dir / "Profiles" / "keep.Tfp", "x");
    // Works without remove_all because Log is still empty.
    fs::remove(dir / "Log");
    ASSERT_TRUE(CreateWorkFolders(dir.str(), prompter));
    EXPECT_EQ(CountFolders(dir.path()), 9);
    EXPECT_EQ(test::ReadFileText(dir / "Profiles" / "keep.Tfp"), "x");
    EXPECT_TRUE(prompter.shown.empty());
}

TEST(WorkFolders, MissingParentFailsAtTheFirstFolderOnce) {
    TempDir dir;
    ScriptedPrompter prompter;
    // Two levels are missing, and neither is created on the way. ProfileImages is named in the
    // message because it is tried first.
    const fs::path missing = dir / "no" / "such";
    EXPECT_FALSE(CreateWorkFolders(missing.string(), prompter));
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].title, "Working Directory");
    EXPECT_NE(prompter.shown[0].text.find("ProfileImages"), std::string::npos) << prompter.shown[0].text;
    EXPECT_FALSE(fs::exists(dir / "no"));
}

TEST(WorkFolders, AFileInTheWayStopsAtThatFolderWithoutRollBack) {
    TempDir dir;
    ScriptedPrompter prompter;
    test::WriteFileText(dir / "Temp", "not a folder");
    EXPECT_FALSE(CreateWorkFolders(dir.str(), prompter));
    EXPECT_EQ(prompter.shown.size(), 1u);
    // The six folders that come before Temp stay in place; Log comes after it and is not reached.
    EXPECT_EQ(CountFolders(dir.path()), 6);
    EXPECT_FALSE(fs::exists(dir / "Log"));
    EXPECT_EQ(test::ReadFileText(dir / "Temp"), "not a folder");
}

TEST(WorkFolders, PathsEndWithASeparatorAndKeepTheStoredFolder) {
    const std::string sep = PathSeparator();
    const WorkFolders f = FormWorkFolders("/data/forms");
    EXPECT_EQ(Utf8FromPath(f.ProcessOut), "/data/forms" + sep + "ProcessOut" + sep);
    // The separator at the end does not get doubled when a file name is added with the path
    // operator.
    EXPECT_EQ(Utf8FromPath(f.ProcessOut / "scan 7.xml"), "/data/forms" + sep + "ProcessOut" + sep + "scan 7.xml");
    // A folder stored with a trailing separator gives a doubled one, which names the same folder.
    EXPECT_EQ(Utf8FromPath(FormWorkFolders("/").Log), sep + sep + "Log" + sep);
    EXPECT_EQ(Utf8FromPath(f.Stacks), "/data/forms" + sep + "Stacks" + sep);
}

TEST(WorkFolders, NonAsciiAndBlanksInTheFolderName) {
    TempDir dir;
    ScriptedPrompter prompter;
    const std::string work = Utf8FromPath(dir.path()) + "/Formulare Ü";
    // PathFromUtf8 matters on Windows, where std::filesystem takes a narrow string in the system
    // code page and would garble the umlaut.
    fs::create_directory(PathFromUtf8(work));
    EXPECT_TRUE(CreateWorkFolders(work, prompter));
    EXPECT_TRUE(fs::is_directory(FormWorkFolders(work).ProcessReject));
}

}  // namespace
}  // namespace tallyfox
