// The dated activity logs: file names, the 12-hour time stamp, appending, and the status line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "app/ActivityLog.h"
#include "app/Failure.h"
#include "controls/ControlKeys.h"
#include "controls/StatusBar.h"
#include "support/FixedClock.h"
#include "support/TempDir.h"

namespace tallyfox {
namespace {

namespace fs = std::filesystem;

// Checks LogTimeStamp and LogFileName on given times, then drives an ActivityLog through a fixture
// that joins a settable clock, a temporary folder and a StatusBarModel. The clock decides both the
// file a line goes to and the stamp in front of it, so the tests set it before they write. Files
// are read back as whole text, which pins the \r\n line ends too. Messages reach the status bar
// through the callback given to the log. The last test uses the status bar alone.
TEST(ActivityLog, TimeStampsOnTheTwelveHourClock) {
    // Midnight and noon are the edge cases: hour 0 gives 12 AM and hour 12 gives 12 PM, while 15
    // gives 03 PM.
    const struct { int h, m, s; const char* stamp; } cases[] = {
        {0, 5, 0, "12:05:00 AM"}, {12, 30, 0, "12:30:00 PM"}, {15, 7, 9, "03:07:09 PM"},
        {11, 59, 59, "11:59:59 AM"}, {23, 0, 1, "11:00:01 PM"}, {1, 2, 3, "01:02:03 AM"},
    };
    for (const auto& c : cases) EXPECT_EQ(LogTimeStamp(LocalTime{2024, 1, 31, c.h, c.m, c.s}), c.stamp);
}

TEST(ActivityLog, FileNamesCarryTheDate) {
    EXPECT_EQ(LogFileName(LogKind::Profile, LocalTime{2024, 1, 31}), "TallyfoxBoxes-Profile-20240131.Log");
    EXPECT_EQ(LogFileName(LogKind::Process, LocalTime{2025, 12, 5}), "TallyfoxBoxes-Process-20251205.Log");
}

struct LogFixture : ::testing::Test {
    test::TempDir dir;
    test::FixedClock clock;
    StatusBarModel status;
    // Declared last because it refers to the clock and, through the captured this, to status; both
    // must be built before it and outlive it.
    ActivityLog log{clock, [this](const std::string& text) { status.SetText(PanelKey::Message, text); }};
    void SetUp() override { log.SetFolder(dir.path() / ""); }
    // The name is spelled out rather than taken from LogFileName, so the expected file does not
    // depend on the code under test.
    std::string Profile(const char* date) { return test::ReadFileText(dir / (std::string("TallyfoxBoxes-Profile-") + date + ".Log")); }
    std::string Process(const char* date) { return test::ReadFileText(dir / (std::string("TallyfoxBoxes-Process-") + date + ".Log")); }
};

TEST_F(LogFixture, LinesAreAppendedToTodaysFileAndADayChangeStartsANewOne) {
    clock.Set(2024, 1, 31, 15, 7, 9);
    log.WriteProcessLog("Processing started", true);
    clock.Set(2024, 1, 31, 23, 59, 59);
    // An empty message still makes a line: the stamp, one blank and the line end.
    log.WriteProcessLog("", false);
    clock.Set(2024, 2, 1, 0, 0, 1);
    // A line break inside a message is kept as it is, and the second line gets no stamp of its
    // own.
    log.WriteProcessLog("line one\r\nline two", false);
    log.WriteProfileLog("Created Profile: A & <B>", false);

    EXPECT_EQ(Process("20240131"), "03:07:09 PM Processing started\r\n11:59:59 PM \r\n");
    EXPECT_EQ(Process("20240201"), "12:00:01 AM line one\r\nline two\r\n");
    EXPECT_EQ(Profile("20240201"), "12:00:01 AM Created Profile: A & <B>\r\n");
}

TEST_F(LogFixture, OnlyAskedMessagesReachTheStatusLine) {
    log.WriteProfileLog("shown", true);
    log.WriteProfileLog("file only", false);
    EXPECT_EQ(status.Text(PanelKey::Message), "shown");
}

TEST_F(LogFixture, AMissingLogFolderFailsAfterTheStatusLineWasSet) {
    fs::remove_all(dir.path());
    // The status callback runs before the file is written, so the user still sees the message when
    // the append throws.
    EXPECT_THROW(log.WriteProcessLog("Form [a] accepted.", true), Failure);
    EXPECT_EQ(status.Text(PanelKey::Message), "Form [a] accepted.");
}

TEST_F(LogFixture, AHeldLogAppendsEachLineAtOnceAndFollowsTheFileName) {
    clock.Set(2024, 1, 31, 23, 59, 58);
    {
        const ActivityLog::Held held(log);
        log.WriteProcessLog("first", false);
        // Each line is on the disk before the next is written; a line appended by someone else
        // in between stays in its place.
        EXPECT_EQ(Process("20240131"), "11:59:58 PM first\r\n");
        {
            std::ofstream other(dir / "TallyfoxBoxes-Process-20240131.Log", std::ios::binary | std::ios::app);
            other << "other\r\n";
        }
        log.WriteProcessLog("second", false);
        log.WriteProfileLog("profile", false);
        // The file name follows the clock for each line, so holding the log across midnight must
        // not keep yesterday's file in use.
        clock.Set(2024, 2, 1, 0, 0, 1);
        log.WriteProcessLog("next day", false);
    }
    EXPECT_EQ(Process("20240131"), "11:59:58 PM first\r\nother\r\n11:59:58 PM second\r\n");
    EXPECT_EQ(Profile("20240131"), "11:59:58 PM profile\r\n");
    EXPECT_EQ(Process("20240201"), "12:00:01 AM next day\r\n");
    // A held file removed meanwhile is made anew, and a held log whose folder is gone fails, as
    // without holding.
    const ActivityLog::Held held(log);
    log.WriteProcessLog("held", false);
    // On POSIX systems a stream left open on a removed file would take the next line without an
    // error and lose it, so the log has to notice the removal.
    fs::remove(dir / "TallyfoxBoxes-Process-20240201.Log");
    log.WriteProcessLog("after", false);
    EXPECT_EQ(Process("20240201"), "12:00:01 AM after\r\n");
    fs::remove_all(dir.path());
    EXPECT_THROW(log.WriteProcessLog("lost", false), Failure);
}

TEST(StatusBar, PanelsInOrderAndAnUnknownKeyIsAProgrammingError) {
    StatusBarModel status;
    std::vector<std::string> changed;
    status.SetOnChanged([&](std::string_view key) { changed.emplace_back(key); });
    status.SetText(PanelKey::File, "Profiles:3, Active:2");
    EXPECT_THROW(status.SetText("Nope", "x"), std::logic_error);
    EXPECT_THROW(status.Pin("Nope", "x"), std::logic_error);
    EXPECT_EQ(status.Text(PanelKey::File), "Profiles:3, Active:2");
    EXPECT_EQ(status.Text("Nope"), "");
    // One entry only: the refused SetText and Pin calls raised no change notice.
    EXPECT_EQ(changed, std::vector<std::string>{"File"});
    EXPECT_EQ(std::vector<std::string_view>(StatusBarModel::kKeys.begin(), StatusBarModel::kKeys.end()),
              (std::vector<std::string_view>{"File", "Message", "Progress", "ElapsedTime"}));
}

}  // namespace
}  // namespace tallyfox
