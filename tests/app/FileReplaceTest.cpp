// Replacing a file: a temporary file of its own beside the target, never a fixed name that a
// leftover or a second writer could hold; nothing but the complete old or new file is ever seen.
#include "app/FileReplace.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/Failure.h"
#include "support/FileModes.h"
#include "support/TempDir.h"

namespace tallyfox {
namespace {

using test::ReadFileText;
using test::WriteFileText;

std::set<std::string> Names(const std::filesystem::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

TEST(FileReplace, LeftoversOfTheOldFixedTemporaryNameAreNeitherUsedNorInTheWay) {
    test::TempDir dir;
    const auto file = dir / "Survey.Tfp";
    WriteFileText(file, "old");
    WriteFileText(dir / "Survey.Tfp.tmp", "a leftover of an earlier crash");
    std::filesystem::create_directories(dir / "a.xml.tmp" / "in the way");
    WriteFileReplacing("new", file, "the profile file");
    WriteFileReplacing("result", dir / "a.xml", "the result file");
    EXPECT_EQ(ReadFileText(file), "new");
    EXPECT_EQ(ReadFileText(dir / "a.xml"), "result");
    EXPECT_EQ(ReadFileText(dir / "Survey.Tfp.tmp"), "a leftover of an earlier crash");
    EXPECT_EQ(Names(dir.path()), (std::set<std::string>{"Survey.Tfp", "Survey.Tfp.tmp", "a.xml", "a.xml.tmp"}));
}

TEST(FileReplace, TwoWritersOfOneFileNeverLeaveItEmptyOrMixed) {
    test::TempDir dir;
    const auto file = dir / "a.xml";
    const std::string first(20000, 'a'), second(30000, 'b');
    WriteFileText(file, first);
    std::vector<std::thread> writers;
    for (const std::string* text : {&first, &second})
        writers.emplace_back([&, text] {
            for (int i = 0; i < 50; ++i) WriteFileReplacing(*text, file, "the result file", FileSync::Scratch);
        });
    for (int i = 0; i < 200; ++i) {
        const std::string seen = ReadFileText(file);
        ASSERT_TRUE(seen == first || seen == second) << seen.size();
    }
    for (std::thread& writer : writers) writer.join();
    EXPECT_EQ(Names(dir.path()), std::set<std::string>{"a.xml"});
}

TEST(FileReplace, AFailedWriteKeepsTheOldFileAndLeavesNothingBehind) {
    test::TempDir dir;
    const auto file = dir / "sub" / "a.xml";
    WriteFileText(file, "old");
    {
        test::ReadOnlyFolder readOnly(dir / "sub");
        test::ModesBindEvenRoot guard;
        if (!guard.ok()) GTEST_SKIP() << "file modes cannot be made to bind the superuser here";
        try {
            WriteFileReplacing("new", file, "the result file");
            ADD_FAILURE() << "the write did not fail";
        } catch (const StorageFailure& failure) {
            EXPECT_EQ(failure.Description(), "Cannot write the result file " + file.string() + ": Permission denied");
        }
    }
    EXPECT_EQ(ReadFileText(file), "old");
    EXPECT_EQ(Names(dir / "sub"), std::set<std::string>{"a.xml"});
    // A folder in the way of the file itself: the rename fails and the temporary file is removed.
    std::filesystem::create_directories(dir / "b.xml" / "x");
    EXPECT_THROW(WriteFileReplacing("new", dir / "b.xml", "the result file"), StorageFailure);
    EXPECT_EQ(Names(dir.path()), (std::set<std::string>{"b.xml", "sub"}));
}

TEST(FileReplace, AStagedFileAppearsOnlyWhenCommittedAndLeavesNothingOtherwise) {
    test::TempDir dir;
    const auto file = dir / "a.xml";
    WriteFileText(file, "old");
    {
        // Written ahead but never committed (the run stopped before its turn): the old file stays.
        StagedFile staged = StagedFile::Write("never", file, "the result file");
        EXPECT_FALSE(staged.Empty());
        EXPECT_EQ(ReadFileText(file), "old");
        EXPECT_EQ(Names(dir.path()).size(), 2u);
        StagedFile moved = std::move(staged);
        EXPECT_TRUE(staged.Empty());
    }
    EXPECT_EQ(Names(dir.path()), std::set<std::string>{"a.xml"});
    EXPECT_EQ(ReadFileText(file), "old");
    // Committed: replaces the file; a second commit does nothing.
    StagedFile staged = StagedFile::Write("new", file, "the result file");
    staged.Commit();
    EXPECT_TRUE(staged.Empty());
    staged.Commit();
    EXPECT_EQ(ReadFileText(file), "new");
    EXPECT_EQ(Names(dir.path()), std::set<std::string>{"a.xml"});
    // A folder put in the way between writing and committing: the commit fails as a direct write
    // would, and the temporary file is gone.
    StagedFile blocked = StagedFile::Write("new", dir / "b.xml", "the result file");
    std::filesystem::create_directories(dir / "b.xml" / "x");
    try {
        blocked.Commit();
        ADD_FAILURE() << "the commit did not fail";
    } catch (const StorageFailure& failure) {
        EXPECT_EQ(failure.Description().rfind("Cannot write the result file " + (dir / "b.xml").string() + ": ", 0), 0u)
            << failure.Description();
    }
    EXPECT_TRUE(blocked.Empty());
    EXPECT_EQ(Names(dir.path()), (std::set<std::string>{"a.xml", "b.xml"}));
}

}  // namespace
}  // namespace tallyfox
