// Opening a processed form: boxes drawn by mark at their offsets, the box table and panels, the
// review buttons, and the forms that cannot simply be shown (image gone, profile gone, profile
// changed, result file broken or pointing elsewhere).
#include "controls/ControlKeys.h"
#include "review/ReviewFixture.h"

namespace tallyfox::test {
namespace {

// SetUp runs before each test and leaves P as the one known profile, so a form that names another
// profile counts as vanished. Its boxes A, B and C stand in a row with left edges at 50, 110 and
// 170, top 100, each 20 by 20.
struct FormTest : ReviewFixture {
    Profile p = RowProfile("P", {"A", "B", "C"});
    void SetUp() override { bench.Profiles = {p}; }
};

TEST_F(FormTest, OpeningDrawsEveryBoxByItsMarkAtItsOffset) {
    // B and C are given without an offset here, and the expected rectangles below put them at the
    // profile's own positions.
    AddForm("f1", p, "0", {{"A", "1", "3,-2"}, {"B", "0"}, {"C", "1"}});
    PressReview();
    Click("f1");

    EXPECT_EQ(bench.CurrentForm, "f1.xml");
    EXPECT_EQ(BoxRows(), (std::vector<std::string>{"OMR0:A=1", "OMR1:B=0", "OMR2:C=1"}));
    // Worked through for A: left is 50 + 3 = 53 and top is 100 - (-2) = 102. The number before the
    // @ follows the mark, 3 for "1" and 4 for "0", and the key "0" is the box's place in the
    // profile.
    EXPECT_EQ(Drawn("0"), "3@53,102,20,20");  // dy counts rows upward
    EXPECT_EQ(Drawn("1"), "4@110,100,20,20");
    EXPECT_EQ(Drawn("2"), "3@170,100,20,20");
    EXPECT_EQ(bench.CheckedCount, 2);
    EXPECT_EQ(Panel(PanelKey::Message), "Image [f1.tif], Profile [P]");
    EXPECT_EQ(Panel(PanelKey::ElapsedTime), "Checked:2 of 3");
    // Three states recur in these tests: (true, true) with the form's boxes open for review,
    // (true, false) when a row was clicked but its boxes cannot be corrected as they stand, and
    // (false, false) with no form open.
    EXPECT_TRUE(ReviewButtons(true, true));
    EXPECT_TRUE(bench.cboProfiles.Enabled());
    EXPECT_EQ(bench.cboProfiles.Text(), "P");
    EXPECT_EQ(bench.lvwSettings.SelectedIndex(), 0);
    EXPECT_EQ(bench.ImgEdit1.Tool(), ImageViewModel::kPointerTool);
    EXPECT_TRUE(bench.MainToolbar.Enabled(ButtonKey::ZoomIn));
    EXPECT_EQ(bench.CurrentImagePath, Utf8FromPath(Out("f1.tif")));
}

TEST_F(FormTest, BoxNamesMatchWithoutRegardToLetterCaseAndFirstEntryWins) {
    // There are four entries for three boxes. B is matched by "b" first, so it shows 0 and the
    // later "B" with 1 is ignored. The rows take the profile's spelling, not the file's.
    AddForm("f1", p, "0", {{"a", "1"}, {"b", "0"}, {"B", "1"}, {"c", "0"}});
    PressReview();
    Click("f1");
    EXPECT_EQ(BoxRows(), (std::vector<std::string>{"OMR0:A=1", "OMR1:B=0", "OMR2:C=0"}));
    // A difference in letter case alone must not count as a changed profile, which would raise the
    // re-evaluate question.
    EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(FormTest, FormSavedWithoutOffsetsIsDrawnAtProfilePositions) {
    // The empty third value stands for a form without offsets. A therefore stays at 50,100 here,
    // while the same box with "3,-2" lands on 53,102.
    AddForm("f1", p, "1", {{"A", "1", ""}, {"B", "0", ""}, {"C", "0", ""}});
    PressReview();
    Click("f1");
    EXPECT_EQ(Drawn("0"), "3@50,100,20,20");
    EXPECT_EQ(Drawn("2"), "4@170,100,20,20");
}

// An offset that does not fit 16 bits cannot be drawn: that box is skipped, the others open.
TEST_F(FormTest, ShiftBeyondSixteenBitsSkipsThatBox) {
    // Signed 16 bits run from -32768 to 32767, so A fails on the horizontal part and B on the
    // vertical part. C is in range and proves that the loop over the boxes goes on.
    AddForm("f1", p, "0", {{"A", "1", "40000,0"}, {"B", "0", "0,-99999"}, {"C", "1"}});
    PressReview();
    Click("f1");
    // The streamed text is evaluated only when the expectation fails, and then the list is not
    // empty, so at(0) does not throw on a passing run.
    EXPECT_TRUE(prompter.shown.empty()) << prompter.shown.at(0).text;
    // The remaining row is still called OMR2: the number is the box's place in the profile, not
    // its place in the table.
    EXPECT_EQ(BoxRows(), std::vector<std::string>{"OMR2:C=1"});
    // "1 of 1" counts the boxes on the table, and the two left out appear only after "Skip:".
    EXPECT_EQ(Panel(PanelKey::ElapsedTime), "Checked:1 of 1 Skip:2");
    EXPECT_TRUE(ReviewButtons(true, true));
    EXPECT_NE(ProcessLog().find("the box A of f1.xml has an offset outside the page coordinates"), std::string::npos);
    // The table holds one row but the file must still hold three entries, so a save under the
    // form's own profile cannot rebuild the entries from the rows alone.
    ASSERT_TRUE(SaveReview(bench));  // the skipped boxes keep their marks
    EXPECT_EQ(ReadResultFile(Out("f1.xml")).Marks(),
              (std::vector<std::pair<std::string, std::string>>{{"A", "1"}, {"B", "0"}, {"C", "1"}}));
}

TEST_F(FormTest, ImageDeletedAfterListingIsLoggedAndNothingShown) {
    AddForm("f1", p, "0", {{"A", "1"}, {"B", "0"}, {"C", "1"}});
    PressReview();
    // The image has to go after the list is built, because listing leaves out forms whose image is
    // missing and there would be no row to click.
    std::filesystem::remove(Out("f1.tif"));
    Click("f1");
    const std::string line = "File " + Utf8FromPath(Out("f1.tif")) + " referred by f1.xml was not found.";
    EXPECT_EQ(Panel(PanelKey::Message), line);
    EXPECT_NE(ProcessLog().find(line), std::string::npos);
    EXPECT_EQ(bench.lvwSettings.Count(), 0);
    EXPECT_TRUE(bench.ImgEdit1.Annotations().empty());
    // An empty ResultDocument means that no form is open, so a later save or move has nothing to
    // act on.
    EXPECT_TRUE(bench.ResultDocument.Empty());
    EXPECT_TRUE(ReviewButtons(true, false));
}

TEST_F(FormTest, ResultFileBrokenOrPointingElsewhereEndsTheOpening) {
    AddForm("f1", p, "0", {{"A", "1"}, {"B", "0"}, {"C", "1"}});
    PressReview();
    // A real scan waits at the other path, so the third text below is refused for where it points
    // and not because the image is missing.
    WriteScan(bench.folders.ProcessIn / "other.tif", p, {});
    // The three texts are broken XML, an empty file and a well-formed result whose Image leaves
    // ProcessOut. The row was listed while the file was still good, so opening has to read and
    // check it again.
    for (const std::string& text : {std::string("garbage <"), std::string(""),
                                    ResultText("P", "../ProcessIn/other.tif", "0", {{"A", "1"}})}) {
        prompter.shown.clear();
        WriteFileText(Out("f1.xml"), text);
        Click("f1");
        ASSERT_EQ(prompter.shown.size(), 1u) << text;
        // rfind with start position 0 can match only at the beginning, which makes this a test for
        // the prefix.
        EXPECT_EQ(prompter.shown[0].text.rfind("Review: ", 0), 0u) << prompter.shown[0].text;
        EXPECT_TRUE(bench.ResultDocument.Empty());
        EXPECT_TRUE(ReviewButtons(true, false));
        EXPECT_EQ(bench.lvwSettings.Count(), 0);
    }
    EXPECT_TRUE(std::filesystem::exists(bench.folders.ProcessIn / "other.tif"));
    EXPECT_TRUE(std::filesystem::exists(Out("f1.tif")));
}

TEST_F(FormTest, VanishedProfileYesSendsTheImageBackAndDropsTheForm) {
    // This profile is used to write the form and is not added to bench.Profiles, which is what
    // makes it vanished.
    const Profile gone = RowProfile("Gone", {"A"});
    // The dropped form is a reviewed one, so both numbers of the File panel must fall: from 1 of 2
    // to 0 of 1.
    AddForm("f1", gone, "1", {{"A", "1"}});
    AddForm("f2", p, "0", {{"A", "1"}, {"B", "0"}, {"C", "1"}});
    PressReview();
    // The answer is queued before the click because the question is asked while the click is being
    // handled.
    prompter.answers = {PromptAnswer::Yes};
    Click("f1");

    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].text,
              "The profile Gone no longer exists. Re-evaluate?\nSelecting Yes will move the image to ProcessIn Dir...");
    EXPECT_EQ(prompter.shown[0].buttons, PromptButtons::YesNo);
    EXPECT_TRUE(std::filesystem::exists(bench.folders.ProcessIn / "f1.tif"));
    EXPECT_FALSE(std::filesystem::exists(Out("f1.tif")));
    EXPECT_FALSE(std::filesystem::exists(Out("f1.xml")));
    EXPECT_TRUE(bench.ReviewMode);
    EXPECT_EQ(RowKeys(), std::vector<std::string>{"f2"});
    EXPECT_EQ(Panel(PanelKey::File), "Reviewed: 0 of 1");
    // If the flag stayed set, the profile selector would ignore the user's later choices.
    EXPECT_FALSE(bench.SuppressProfileSelect);
}

// Answering No changes nothing on disk and keeps the row. The form just has no boxes to show,
// since their positions came from the profile that is gone.
TEST_F(FormTest, VanishedProfileNoLeavesTheFormWithoutBoxes) {
    AddForm("f1", RowProfile("Gone", {"A"}), "0", {{"A", "1"}});
    PressReview();
    prompter.answers = {PromptAnswer::No};
    Click("f1");
    EXPECT_TRUE(std::filesystem::exists(Out("f1.tif")));
    EXPECT_TRUE(std::filesystem::exists(Out("f1.xml")));
    EXPECT_TRUE(bench.ImgEdit1.Annotations().empty());
    EXPECT_TRUE(ReviewButtons(true, false));
    EXPECT_FALSE(bench.SuppressProfileSelect);
    EXPECT_EQ(RowKeys(), std::vector<std::string>{"f1"});
}

// Sending an image back must never replace a scan that waits in ProcessIn under the same name.
TEST_F(FormTest, VanishedProfileYesKeepsASameNamedScanInProcessIn) {
    AddForm("f1", RowProfile("Gone", {"A"}), "0", {{"A", "1"}});
    // Only the name matters for the collision. The text serves to tell afterwards whether this
    // file or the form's image is in ProcessIn.
    WriteFileText(bench.folders.ProcessIn / "f1.tif", "waiting scan");
    PressReview();
    prompter.answers = {PromptAnswer::Yes};
    Click("f1");
    EXPECT_EQ(ReadFileText(bench.folders.ProcessIn / "f1.tif"), "waiting scan");
    EXPECT_TRUE(std::filesystem::exists(Out("f1.tif")));
    EXPECT_TRUE(std::filesystem::exists(Out("f1.xml")));
    // The first prompt is the re-evaluate question and the second reports the refused move. The
    // result file must survive the refusal too, or the image would be left without its form.
    ASSERT_EQ(prompter.shown.size(), 2u);
    EXPECT_NE(prompter.shown[1].text.find("already exists"), std::string::npos) << prompter.shown[1].text;
}

TEST_F(FormTest, ChangedProfileNoSkipsTheNewBox) {
    AddForm("f1", p, "0", {{"A", "1"}, {"C", "0"}});  // box B came later
    PressReview();
    prompter.answers = {PromptAnswer::No};
    Click("f1");
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].text,
              "The profile has changed. Re-evaluate using the new profile?\n"
              "Selecting No would keep the same profile but skip the modified fields.");
    // C keeps the number OMR2 with B missing between them, so table row 1 is profile box 2 here.
    EXPECT_EQ(BoxRows(), (std::vector<std::string>{"OMR0:A=1", "OMR2:C=0"}));
    EXPECT_EQ(Panel(PanelKey::ElapsedTime), "Checked:1 of 2 Skip:1");
    EXPECT_TRUE(ReviewButtons(true, true));
}

TEST_F(FormTest, ChangedProfileYesRewritesTheResultWithEveryBox) {
    AddForm("f1", p, "1", {{"A", "1"}, {"C", "0"}});
    // The result file has no entry for B, so the 1 expected for it below can come only from
    // reading this image again.
    WriteScan(Out("f1.tif"), p, {"1", "1", "0"});  // the scan has B filled too
    PressReview();
    // The count must start at 1, or the 0 at the end would prove nothing.
    ASSERT_EQ(bench.ReviewedCount, 1);
    prompter.answers = {PromptAnswer::Yes};
    Click("f1");

    const ResultDocument result = ReadResultFile(Out("f1.xml"));
    // Marks read afresh have not been seen by a reviewer, so the earlier "1" may not carry over to
    // the new result.
    EXPECT_EQ(result.RootAttribute("Reviewed"), "0");
    EXPECT_EQ(result.Marks(), (std::vector<std::pair<std::string, std::string>>{{"A", "1"}, {"B", "1"}, {"C", "0"}}));
    EXPECT_EQ(BoxRows(), (std::vector<std::string>{"OMR0:A=1", "OMR1:B=1", "OMR2:C=0"}));
    EXPECT_EQ(Panel(PanelKey::Message), "Image [f1.tif], Profile [P]");
    EXPECT_EQ(Panel(PanelKey::ElapsedTime), "OMRs:3");
    EXPECT_TRUE(ReviewButtons(true, false));
    // The rewritten form is no longer reviewed, and the list says so.
    EXPECT_FALSE(bench.lvwReview.Item(0).Checked);
    EXPECT_EQ(bench.ReviewedCount, 0);
}

TEST_F(FormTest, ChangedProfileCancelShowsNothing) {
    // B and C are both missing, which would give two prompts if the question were asked for each
    // box.
    AddForm("f1", p, "0", {{"A", "1"}});
    PressReview();
    prompter.answers = {PromptAnswer::Cancel};
    Click("f1");
    EXPECT_EQ(prompter.shown.size(), 1u);  // asked once for both missing boxes
    EXPECT_EQ(bench.lvwSettings.Count(), 0);
    EXPECT_TRUE(bench.ImgEdit1.Annotations().empty());
    EXPECT_EQ(Panel(PanelKey::Message), "");
    EXPECT_TRUE(ReviewButtons(true, false));
}

TEST_F(FormTest, AnotherRowWithUnsavedMarksAsksAndCancelKeepsTheOpenForm) {
    AddForm("f1", p, "0", {{"A", "1"}, {"B", "0"}, {"C", "1"}});
    AddForm("f2", p, "0", {{"A", "0"}, {"B", "0"}, {"C", "0"}});
    PressReview();
    Click("f1");
    // Row 1 is box B, and the double-click turns its 0 into 1. That is the unsaved change the next
    // click has to ask about.
    SelectBox(1);
    bench.lvwSettings.UserDoubleClick();
    prompter.answers = {PromptAnswer::Cancel};
    Click("f2");
    EXPECT_EQ(prompter.Texts(), std::vector<std::string>{"Save changes to Form <f1.xml>?"});
    EXPECT_EQ(bench.CurrentForm, "f1.xml");
    // The click had already moved the selection to f2, so Cancel has to move it back, or the list
    // would point at a form other than the open one.
    EXPECT_EQ(bench.lvwReview.SelectedIndex(), 0);
    EXPECT_TRUE(bench.FormModified);
    EXPECT_EQ(BoxRows(), (std::vector<std::string>{"OMR0:A=1", "OMR1:B=1", "OMR2:C=1"}));

    // The same click with Yes saves f1 first and then opens f2. Entry 1 of the saved file is B,
    // and the save also marks the row as reviewed.
    prompter.answers = {PromptAnswer::Yes};
    Click("f2");
    EXPECT_EQ(bench.CurrentForm, "f2.xml");
    EXPECT_EQ(ReadResultFile(Out("f1.xml")).Marks()[1].second, "1");
    EXPECT_TRUE(bench.lvwReview.Item(0).Checked);
}

}  // namespace
}  // namespace tallyfox::test
