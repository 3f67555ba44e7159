// Pages in ProcessOut without a result file: listed after the forms as "not read" with the reason
// the newest process log gives, keyed by the name their result file will have (or their whole file
// name when a form has that name already), and read only when that result file is free.
#include "controls/ControlKeys.h"
#include "review/NotReadPages.h"
#include "review/ReviewFixture.h"

namespace tallyfox::test {
namespace {

struct NotReadTest : ReviewFixture {
    Profile p = RowProfile("P", {"A", "B"});
    void SetUp() override { bench.Profiles = {p}; }
    void WriteLog(const std::string& date, const std::string& lines) {
        WriteFileText(bench.folders.Log / ("TallyfoxBoxes-Process-" + date + ".Log"), lines);
    }
};

TEST_F(NotReadTest, ReasonsComeFromTheNewestLogThatNamesTheFile) {
    WriteLog("20240130", "09:00:00 AM Processing started\r\n"
                         "09:00:01 AM Image [a.tif] unclassified\r\n"
                         "09:00:01 AM a.tif: Processing complete\r\n"
                         "09:00:02 AM b.tif: Image not in bitmap format\r\n"
                         "09:00:02 AM Image [b.tif] unclassified\r\n"
                         "09:00:02 AM b.tif: Processing complete\r\n"
                         "09:00:03 AM : Processing complete\r\n");
    WriteLog("20240131", "10:00:00 AM Processing started\r\n"
                         "10:00:01 AM Image [a.tif] unclassified as [P] with LOW confidence [40.00] \r\n"
                         "10:00:01 AM a.tif: Processing complete\r\n");
    const auto reasons = NotReadReasons(bench.folders.Log, {"a.tif", "b.tif", "c.tif"});
    EXPECT_EQ(reasons, (std::map<std::string, std::string>{
                           {"a.tif", "Image [a.tif] unclassified as [P] with LOW confidence [40.00] "},
                           {"b.tif", "b.tif: Image not in bitmap format; Image [b.tif] unclassified"}}));
}

TEST_F(NotReadTest, ListedAfterTheFormsKeyedByTheirResultName) {
    AddForm("f1", p, "1", {{"A", "1"}, {"B", "0"}});
    WriteScan(Out("scan.tif"), p, {"1", "0"});
    WriteScan(Out("f1.png"), p, {});  // its result name f1.xml is taken
    WriteLog("20240131", "10:00:00 AM Processing started\r\n"
                         "10:00:01 AM Image [scan.tif] unclassified\r\n"
                         "10:00:01 AM scan.tif: Processing complete\r\n");
    PressReview();
    EXPECT_EQ(RowKeys(), (std::vector<std::string>{"f1", "f1.png", "scan"}));
    EXPECT_EQ(bench.lvwReview.Item(2).SubItems, (std::vector<std::string>{"not read", "Image [scan.tif] unclassified"}));
    EXPECT_EQ(bench.lvwReview.Item(1).SubItems.at(1), kNoReasonLogged);
    EXPECT_EQ(Panel(PanelKey::File), "Reviewed: 1 of 3");

    // Read with the profile: the page becomes the form "scan".
    Click("scan");
    EXPECT_FALSE(bench.MainToolbar.Enabled(ButtonKey::Okay) || bench.MainToolbar.Enabled(ButtonKey::AcceptForm));
    EXPECT_TRUE(bench.MainToolbar.Visible(ButtonKey::RejectForm) && bench.MainToolbar.Enabled(ButtonKey::RejectForm));
    bench.cboProfiles.UserChoose(0);
    EXPECT_TRUE(prompter.shown.empty()) << prompter.shown.at(0).text;
    EXPECT_EQ(ReadResultFile(Out("scan.xml")).Marks(),
              (std::vector<std::pair<std::string, std::string>>{{"A", "1"}, {"B", "0"}}));
    EXPECT_TRUE(ReviewButtons(true, true));
    EXPECT_EQ(BoxRows(), (std::vector<std::string>{"OMR0:A=1", "OMR1:B=0"}));

    // The page whose result name belongs to a form is not read over it, and cannot be accepted.
    Click("f1.png");
    const std::string before = ReadFileText(Out("f1.xml"));
    bench.cboProfiles.UserChoose(0);
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_NE(prompter.shown[0].text.find("f1.xml exists already"), std::string::npos) << prompter.shown[0].text;
    EXPECT_EQ(ReadFileText(Out("f1.xml")), before);
    EXPECT_FALSE(MoveReviewedForm(bench, bench.folders.ProcessFinal, "] accepted."));
    EXPECT_TRUE(std::filesystem::exists(Out("f1.png")));
    RejectForm(bench);
    EXPECT_TRUE(std::filesystem::exists(bench.folders.ProcessReject / "f1.png"));
    EXPECT_EQ(RowKeys(), (std::vector<std::string>{"f1", "scan"}));
}

}  // namespace
}  // namespace tallyfox::test
