// Correcting, saving and settling the open form: mark toggles on the table and the image, the
// spring-back of a dragged mark, SaveReview for the same and for another profile, re-classifying
// from the selector, and "Okay", "AcceptForm" and "RejectForm" with the moves they make.
#include "review/ReviewFixture.h"

namespace tallyfox::test {
namespace {

// This fixture opens review with five forms, of which f2 and f3 are reviewed, so the counts below
// start from 2 of 5. P and Q share no box name, so a mark stored for one cannot pass for a mark of
// the other.
struct SettleTest : ReviewFixture {
    Profile p = RowProfile("P", {"A", "B", "C"});
    Profile q = RowProfile("Q", {"X", "Y"});
    void SetUp() override {
        bench.Profiles = {p, q};
        AddForm("f1", p, "0", {{"A", "1", "3,-2"}, {"B", "0"}, {"C", "1"}});
        AddForm("f2", p, "1", {{"A", "0"}, {"B", "0"}, {"C", "0"}});
        AddForm("f3", p, "1", {{"A", "0"}, {"B", "0"}, {"C", "0"}});
        AddForm("f4", p, "0", {{"A", "0"}, {"B", "0"}, {"C", "0"}});
        AddForm("f5", p, "0", {{"A", "0"}, {"B", "0"}, {"C", "0"}});
        // The forms must be on disk before this call, because the list is read when review is
        // entered.
        PressReview();
    }
    // The argument is a row of the table, which differs from the box's place in the profile once a
    // box has been skipped.
    void Toggle(int row) {
        SelectBox(row);
        bench.lvwSettings.UserDoubleClick();
    }
    // This reads the file on disk and not the bench, so it shows what was really saved. An index
    // past the last entry throws.
    std::string Checked(const std::string& form, size_t box) const { return ReadResultFile(Out(form)).Marks().at(box).second; }
};

TEST_F(SettleTest, ToggleFlipsTheMarkItsStyleAndTheCount) {
    Click("f1");
    Toggle(0);
    EXPECT_EQ(BoxRows()[0], "OMR0:A=0");
    // The mark is kept apart from the table row and is found without regard to letter case. Both
    // must change together.
    EXPECT_EQ(*bench.ReviewMarks.Find("a"), "0");
    EXPECT_EQ(Drawn("0"), "4@53,102,20,20");  // redrawn where it was, in the other style
    EXPECT_EQ(Panel(PanelKey::ElapsedTime), "Checked:1 of 3");
    EXPECT_TRUE(bench.FormModified);

    SelectBox(0);
    bench.ImgEdit1.onDoubleClick();  // the image's double-click does the same
    EXPECT_EQ(BoxRows()[0], "OMR0:A=1");
    EXPECT_EQ(Drawn("0"), "3@53,102,20,20");
    EXPECT_EQ(Panel(PanelKey::ElapsedTime), "Checked:2 of 3");
    // The mark is back at its saved value but the flag stays set: it records that something was
    // toggled, not that the form differs from its file.
    EXPECT_TRUE(bench.FormModified);

    ASSERT_TRUE(SaveReview(bench));
    EXPECT_EQ(Checked("f1.xml", 0), "1");  // toggled twice: the value it had
}

TEST_F(SettleTest, ToggleAfterASkippedBoxActsOnTheSelectedBox) {
    // The result loses its entry for A after listing, so opening finds a changed profile, and the
    // answer No skips that box.
    WriteFileText(Out("f1.xml"), ResultText("P", "f1.tif", "0", {{"B", "0"}, {"C", "0"}}));
    prompter.answers = {PromptAnswer::No};
    Click("f1");
    // A toggle that took the row number for the box number would flip B in group "1" instead, so B
    // is checked to be untouched.
    Toggle(1);  // row 2 is box C, drawn in group "2"
    EXPECT_EQ(BoxRows(), (std::vector<std::string>{"OMR1:B=0", "OMR2:C=1"}));
    EXPECT_EQ(Drawn("2"), "3@170,100,20,20");
    EXPECT_EQ(Drawn("1"), "4@110,100,20,20");
}

TEST_F(SettleTest, DraggedMarkSpringsBack) {
    Click("f1");
    // The annotation is copied before the drag, so the points below are worked out from where the
    // mark stood at first.
    const Annotation mark = bench.ImgEdit1.GroupAnnotations("1").at(0);
    // Ten pixels in from the corner lies inside the 20 by 20 box, so the press takes hold of the
    // mark. The move then shifts it by 50 and 30, which would leave B at 160,130 if it did not
    // spring back.
    bench.ImgEdit1.PointerPress({mark.rect.left + 10, mark.rect.top + 10}, 1, 0);
    bench.ImgEdit1.PointerMove({mark.rect.left + 60, mark.rect.top + 40});
    bench.ImgEdit1.PointerRelease({mark.rect.left + 60, mark.rect.top + 40}, 1, 0);
    EXPECT_EQ(Drawn("1"), "4@110,100,20,20");
    EXPECT_EQ(bench.ImgEdit1.Tool(), ImageViewModel::kPointerTool);
    // Moving a mark is not a correction, so it must not lead to a question about saving.
    EXPECT_FALSE(bench.FormModified);
}

TEST_F(SettleTest, SavingTwiceCountsTheFormOnce) {
    Click("f1");
    Toggle(1);
    // f1 was not reviewed before, so the first Okay raises the count from 2 to 3. The second one
    // saves a form that already counts and must leave it at 3.
    OkayForm(bench);
    EXPECT_EQ(Checked("f1.xml", 1), "1");
    EXPECT_EQ(ReadResultFile(Out("f1.xml")).RootAttribute("Reviewed"), "1");
    EXPECT_TRUE(bench.lvwReview.Item(0).Checked);
    EXPECT_EQ(Panel(PanelKey::File), "Reviewed: 3 of 5");
    EXPECT_FALSE(bench.FormModified);
    EXPECT_NE(ProcessLog().find("Reviewed & Saved [f1]"), std::string::npos);

    Toggle(2);
    OkayForm(bench);
    EXPECT_EQ(Checked("f1.xml", 2), "0");
    EXPECT_EQ(Panel(PanelKey::File), "Reviewed: 3 of 5");
    EXPECT_TRUE(ReviewButtons(true, true));  // Okay keeps the form open
    const std::string text = ReadFileText(Out("f1.xml"));
    // A's offset is still in the file after two saves, so marks are changed inside the existing
    // entries and the entries are not written anew.
    EXPECT_NE(text.find("Shift=\"3,-2\""), std::string::npos);  // offsets stay
}

TEST_F(SettleTest, FailedSaveLeavesFileCountAndFlag) {
    Click("f1");
    Toggle(1);
    std::filesystem::remove(Out("f1.xml"));
    // A folder under the result's name makes the write fail, while the form read earlier stays
    // open in memory.
    std::filesystem::create_directory(Out("f1.xml"));  // the file can no longer be replaced
    EXPECT_FALSE(SaveReview(bench));
    EXPECT_EQ(prompter.shown.back().text.rfind("SaveReview: ", 0), 0u);
    // The flag, the row's mark and the count may change only after the file is written. Otherwise
    // the form would pass as reviewed with its corrections lost.
    EXPECT_TRUE(bench.FormModified);
    EXPECT_FALSE(bench.lvwReview.Item(0).Checked);
    EXPECT_EQ(bench.ReviewedCount, 2);

    // The question after a failed save does not go on and lose the marks.
    prompter.answers = {PromptAnswer::Yes};
    // Yes runs into the same failure again, so the change of row is called off and the selection
    // returns to f1.
    Click("f2");
    EXPECT_EQ(bench.CurrentForm, "f1.xml");
    EXPECT_EQ(bench.lvwReview.SelectedIndex(), 0);
}

TEST_F(SettleTest, AnotherProfileFromTheSelectorReadsTheFormAgain) {
    Click("f1");
    // The form is read and shown again even with this setting off, and the setting must have the
    // user's value afterwards.
    bench.settings.DisplayDuringProcess = false;
    bench.cboProfiles.UserChoose(1);  // Q
    EXPECT_FALSE(bench.settings.DisplayDuringProcess);
    const ResultDocument result = ReadResultFile(Out("f1.xml"));
    EXPECT_EQ(result.RootAttribute("Profile"), "Q");
    EXPECT_EQ(result.RootAttribute("Reviewed"), "0");
    // These marks come from reading the scan with Q's boxes, since the old file has no entry named
    // X or Y. The new reading is unreviewed again.
    EXPECT_EQ(result.Marks(), (std::vector<std::pair<std::string, std::string>>{{"X", "1"}, {"Y", "0"}}));
    EXPECT_EQ(BoxRows(), (std::vector<std::string>{"OMR0:X=1", "OMR1:Y=0"}));
    EXPECT_EQ(Panel(PanelKey::Message), "Q [f1.tif]");
    EXPECT_EQ(bench.CurrentProfileIndex, 1);

    // Saving now keeps the new file's entries with their offsets.
    Toggle(1);
    // The file now names Q, the profile on display, so this save keeps the entries.
    // SavingWithAnotherProfileRebuildsEntriesWithoutOffsets covers the case where the two differ.
    ASSERT_TRUE(SaveReview(bench));
    const std::string text = ReadFileText(Out("f1.xml"));
    EXPECT_NE(text.find("Shift="), std::string::npos);
    EXPECT_EQ(Checked("f1.xml", 1), "1");
}

// A re-classification that cannot read the page leaves no form behind: nothing to toggle, save,
// accept or reject, and no question about it later.
TEST_F(SettleTest, FailedReclassificationLeavesNoFormOpen) {
    Click("f1");
    Toggle(1);
    // Saving first clears the flag, so no question comes before the reading, and it puts a result
    // on disk that must outlive the failure.
    ASSERT_TRUE(SaveReview(bench));
    WriteFileText(Out("f1.tif"), "no longer an image");
    bench.cboProfiles.UserChoose(1);  // Q
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].text.rfind("ReadImageFile: ", 0), 0u) << prompter.shown[0].text;
    EXPECT_TRUE(ReviewButtons(false, false));
    EXPECT_TRUE(bench.ResultDocument.Empty());
    EXPECT_TRUE(bench.CurrentForm.empty());
    EXPECT_FALSE(bench.cboProfiles.Enabled());
    EXPECT_EQ(bench.lvwSettings.Count(), 0);
    // The double-click must find nothing to act on. If it set the flag, closing would ask about a
    // form that is no longer open.
    bench.lvwSettings.UserDoubleClick();
    EXPECT_FALSE(bench.FormModified);
    EXPECT_TRUE(CloseQuery(bench));
    // The count is still 1, so closing asked nothing and the reading error was the only prompt.
    EXPECT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(ReadResultFile(Out("f1.xml")).RootAttribute("Profile"), "P");  // the saved review stays
}

TEST_F(SettleTest, SelectorDoesNothingWhenSuppressedOrUnchanged) {
    Click("f1");
    const std::string before = ReadFileText(Out("f1.xml"));
    // Two separate guards are tested. While the flag is set even a different profile is ignored,
    // and without it choosing the form's own profile does nothing. The file must stay the same
    // byte for byte.
    bench.SuppressProfileSelect = true;
    bench.cboProfiles.UserChoose(1);
    bench.SuppressProfileSelect = false;
    bench.cboProfiles.UserChoose(0);  // the form's own profile
    EXPECT_EQ(ReadFileText(Out("f1.xml")), before);
    EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(SettleTest, SavingWithAnotherProfileRebuildsEntriesWithoutOffsets) {
    Click("f1");
    // The state is built by hand: the index points at Q while the open document still names P.
    // This difference makes the save rebuild the entries from the table.
    bench.CurrentProfileIndex = 1;  // shown with Q while the file still names P
    bench.lvwSettings.Clear();
    // The blanks around the 1 must not reach the file, where the mark is expected as plain "1".
    bench.lvwSettings.SetSubItem(bench.lvwSettings.Add("OMR0", "X"), 1, " 1 ");
    bench.lvwSettings.SetSubItem(bench.lvwSettings.Add("OMR1", "Y"), 1, "0");
    ASSERT_TRUE(SaveReview(bench));
    const std::string text = ReadFileText(Out("f1.xml"));
    // f1 had an offset for A, but it belonged to P's box and must not pass to a box of Q.
    EXPECT_EQ(text.find("Shift="), std::string::npos);
    EXPECT_NE(text.find("<OMRs Count=\"2\">"), std::string::npos);
    EXPECT_EQ(ReadResultFile(Out("f1.xml")).Marks(),
              (std::vector<std::pair<std::string, std::string>>{{"X", "1"}, {"Y", "0"}}));
}

// The panel text depends on whether the moved form was reviewed. Moving f2 lowers both numbers,
// from 2 of 5 to 1 of 4, while moving f1 lowers only the total, to 2 of 4.
struct MoveCase {
    const char* form;
    bool accept;
    const char* panel;
};

TEST_F(SettleTest, AcceptAndRejectMoveBothFiles) {
    for (const MoveCase& c : {MoveCase{"f2", true, "Reviewed: 1 of 4"}, MoveCase{"f1", false, "Reviewed: 2 of 4"}}) {
        // Review is already on from SetUp, so the first press leaves it and the second builds the
        // list again, including a form put back by the round before.
        PressReview();
        PressReview();  // a fresh list of five
        Click(c.form);
        if (c.accept)
            AcceptForm(bench);
        else
            RejectForm(bench);
        const std::filesystem::path& target = c.accept ? bench.folders.ProcessFinal : bench.folders.ProcessReject;
        const std::string form = c.form;
        EXPECT_EQ(Panel(PanelKey::File), c.panel) << form;
        EXPECT_TRUE(std::filesystem::exists(target / (form + ".tif"))) << form;
        EXPECT_TRUE(std::filesystem::exists(target / (form + ".xml"))) << form;
        EXPECT_FALSE(std::filesystem::exists(Out(form + ".tif"))) << form;
        EXPECT_EQ(bench.lvwReview.IndexOfKey(form), -1);
        EXPECT_NE(ProcessLog().find("Form [" + form + ".tif] " + (c.accept ? "accepted." : "rejected.")),
                  std::string::npos);
        EXPECT_EQ(Panel(PanelKey::Message), "Form [" + form + ".tif] " + (c.accept ? "accepted." : "rejected."));
        EXPECT_TRUE(bench.ImgEdit1.Annotations().empty());
        EXPECT_EQ(bench.lvwSettings.Count(), 0);
        EXPECT_TRUE(bench.ResultDocument.Empty());
        EXPECT_TRUE(ReviewButtons(false, false));
        // Nothing was toggled, so the move must go through without a question.
        EXPECT_TRUE(prompter.shown.empty());
        // Put the form back for the next case.
        std::filesystem::rename(target / (form + ".tif"), Out(form + ".tif"));
        std::filesystem::rename(target / (form + ".xml"), Out(form + ".xml"));
    }
}

// Accept and Reject alike settle unsaved corrections first: Yes saves them into the moved result
// file, No moves it as last saved, Cancel keeps the form open with its corrections.
TEST_F(SettleTest, AcceptAndRejectWithUnsavedMarks) {
    for (bool accept : {true, false}) {
        const std::filesystem::path& target = accept ? bench.folders.ProcessFinal : bench.folders.ProcessReject;
        // With accept and reject this makes six rounds, and each one starts from f1 unreviewed
        // with B at 0.
        for (PromptAnswer answer : {PromptAnswer::Yes, PromptAnswer::No, PromptAnswer::Cancel}) {
            PressReview();
            PressReview();
            Click("f1");
            Toggle(1);  // B becomes checked
            prompter.shown.clear();
            prompter.answers = {answer};
            if (accept)
                AcceptForm(bench);
            else
                RejectForm(bench);
            EXPECT_EQ(prompter.Texts(), std::vector<std::string>{"Save changes to Form <f1.xml>?"});
            if (answer == PromptAnswer::Cancel) {
                EXPECT_TRUE(std::filesystem::exists(Out("f1.tif")));
                EXPECT_TRUE(bench.FormModified);
                EXPECT_TRUE(ReviewButtons(true, true));
                EXPECT_EQ(BoxRows()[1], "OMR1:B=1");
                // The cancelled form is still modified. Clearing the flag by hand keeps the next
                // PressReview from asking a question for which no answer is queued.
                bench.FormModified = false;
                continue;
            }
            const ResultDocument moved = ReadResultFile(target / "f1.xml");
            const bool yes = answer == PromptAnswer::Yes;
            EXPECT_EQ(moved.RootAttribute("Reviewed"), yes ? "1" : "0");
            EXPECT_EQ(moved.Marks()[1].second, yes ? "1" : "0");
            // Both answers end at the same count. With Yes the save raises it from 2 to 3 and the
            // move takes the reviewed form out again; with No an unreviewed form leaves and the 2
            // stands.
            EXPECT_EQ(Panel(PanelKey::File), "Reviewed: 2 of 4");
            EXPECT_FALSE(bench.FormModified);
            EXPECT_TRUE(CloseQuery(bench));
            std::filesystem::remove(target / "f1.xml");
            std::filesystem::rename(target / "f1.tif", Out("f1.tif"));
            // The result is written anew and not moved back, because after Yes it holds B as 1 and
            // Reviewed as 1, which would spoil the next round.
            WriteFileText(Out("f1.xml"), ResultText("P", "f1.tif", "0", {{"A", "1"}, {"B", "0"}, {"C", "1"}}));
        }
    }
}

TEST_F(SettleTest, BatchRunAsksAboutUnsavedMarksAndClosesTheForm) {
    Click("f1");
    Toggle(1);
    prompter.answers = {PromptAnswer::Cancel};
    // False tells the caller not to start the run, and the form must stay open with its
    // corrections. Only the second call, answered with Yes, saves and closes it.
    EXPECT_FALSE(PrepareBatchRun(bench));
    EXPECT_TRUE(ReviewButtons(true, true));
    prompter.answers = {PromptAnswer::Yes};
    EXPECT_TRUE(PrepareBatchRun(bench));
    EXPECT_EQ(Checked("f1.xml", 1), "1");
    EXPECT_TRUE(ReviewButtons(false, false));
    EXPECT_TRUE(bench.ResultDocument.Empty());
    bench.lvwSettings.UserDoubleClick();  // nothing left to toggle
    EXPECT_FALSE(bench.FormModified);
    EXPECT_EQ(prompter.Texts(), (std::vector<std::string>{"Save changes to Form <f1.xml>?", "Save changes to Form <f1.xml>?"}));
}

// A move never replaces or loses a file: when a check fails nothing moves and nothing changes.
TEST_F(SettleTest, MoveRefusedWhenATargetNameIsTakenOrAFileIsMissing) {
    // Each arrange step runs after the form is opened, so the obstacle appears between opening and
    // moving and has to be found by the move's own checks.
    struct Case { const char* name; std::function<void()> arrange; const char* says; };
    const std::vector<Case> cases = {
        {"image taken", [&] { WriteFileText(bench.folders.ProcessFinal / "f2.tif", "older"); }, "f2.tif already exists in"},
        {"result taken", [&] { WriteFileText(bench.folders.ProcessFinal / "f2.xml", "older"); }, "f2.xml already exists in"},
        {"image missing", [&] { std::filesystem::rename(Out("f2.tif"), dir / "aside.tif"); }, "f2.tif is missing from"},
        {"names elsewhere", [&] { WriteFileText(Out("f2.xml"), ResultText("P", "../ProcessIn/x.tif", "1", {})); },
         "not a file name in"},
    };
    for (const Case& c : cases) {
        PressReview();
        PressReview();
        Click("f2");
        c.arrange();
        // Rewriting the file does not change the document already loaded by the click, so it is
        // read again here to bring the bad Image name into the open form.
        if (std::string(c.name) == "names elsewhere") bench.ResultDocument = ReadResultFile(Out("f2.xml"));
        prompter.shown.clear();
        // The move is called directly so that its return value can be checked.
        EXPECT_FALSE(MoveReviewedForm(bench, bench.folders.ProcessFinal, "] accepted.")) << c.name;
        ASSERT_EQ(prompter.shown.size(), 1u) << c.name;
        EXPECT_NE(prompter.shown[0].text.find(c.says), std::string::npos) << prompter.shown[0].text;
        EXPECT_EQ(bench.ReviewedCount, 2) << c.name;
        EXPECT_EQ(bench.lvwReview.Count(), 5) << c.name;
        EXPECT_FALSE(bench.ResultDocument.Empty()) << c.name;
        EXPECT_TRUE(ReviewButtons(true, true)) << c.name;
        // The result must still be in place in each case. With one of the two files blocked,
        // moving the other alone would part the form from its image.
        EXPECT_TRUE(std::filesystem::exists(Out("f2.xml"))) << c.name;
        for (const char* f : {"f2.tif", "f2.xml"}) {
            // An older file is there only in the two "taken" cases. Its content shows that it was
            // not overwritten, and it is removed so that it cannot block the next case.
            const std::filesystem::path older = bench.folders.ProcessFinal / f;
            if (std::filesystem::exists(older)) {
                EXPECT_EQ(ReadFileText(older), "older") << c.name;
                std::filesystem::remove(older);
            }
        }
        if (std::filesystem::exists(dir / "aside.tif")) std::filesystem::rename(dir / "aside.tif", Out("f2.tif"));
        // This restores the result as well, which the last case replaces with one that names an
        // image elsewhere.
        AddForm("f2", p, "1", {{"A", "0"}, {"B", "0"}, {"C", "0"}});
    }
}

}  // namespace
}  // namespace tallyfox::test
