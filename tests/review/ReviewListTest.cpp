// The review list and the review mode switch: rows, counts, warnings, the Image-name guard, the
// check marks the reviewer cannot change, the panes and buttons in both directions, and the
// questions before switching and closing.
#include "controls/ControlKeys.h"
#include "review/ReviewFixture.h"

namespace tallyfox::test {
namespace {

using ListTest = ReviewFixture;

// The profile selector is filled on entering review even when there is no form to show.
TEST_F(ListTest, EmptyFolderListsNothing) {
    bench.Profiles = {RowProfile("P", {"A"})};
    PressReview();
    EXPECT_TRUE(bench.ReviewMode);
    EXPECT_EQ(bench.lvwReview.Count(), 0);
    EXPECT_EQ(Panel(PanelKey::File), "Reviewed: 0 of 0");
    EXPECT_EQ(bench.cboProfiles.Items(), std::vector<std::string>{"P"});
}

// f2 and f4 are written as reviewed, which gives the 2 of 5 on the panel. The row's text, key and
// tool tip are the form name without its extension.
TEST_F(ListTest, RowsCarryNameReviewedMarkAndConfidence) {
    const Profile p = RowProfile("P", {"A"});
    bench.Profiles = {p, RowProfile("Q", {"A"}, false)};
    for (const char* name : {"f1", "f2", "f3", "f4", "f5"})
        AddForm(name, p, std::string(name) == "f2" || std::string(name) == "f4" ? "1" : "0", {{"A", "1"}});
    PressReview();

    EXPECT_EQ(RowKeys(), (std::vector<std::string>{"f1", "f2", "f3", "f4", "f5"}));
    const ListItem& row = bench.lvwReview.Item(1);
    EXPECT_EQ(row.Text, "f2");
    EXPECT_TRUE(row.Checked);
    EXPECT_FALSE(bench.lvwReview.Item(0).Checked);
    // This test sets no confidence, so the value has to agree with what the fixture writes into a
    // form.
    EXPECT_EQ(row.SubItems.at(0), "88");
    EXPECT_EQ(row.ToolTip, "f2");
    EXPECT_EQ(bench.ReviewedCount, 2);
    EXPECT_EQ(Panel(PanelKey::File), "Reviewed: 2 of 5");
    EXPECT_EQ(bench.cboProfiles.Items(), (std::vector<std::string>{"P", "Q"}));  // inactive ones too
}

TEST_F(ListTest, FormWithoutItsImageIsLoggedAndCounted) {
    const Profile p = RowProfile("P", {"A"});
    bench.Profiles = {p};
    AddForm("kept", p, "0", {{"A", "1"}});
    // The form that loses its image is the reviewed one. The panel must read 0 of 1 and not 1 of
    // 1, because a form that is not listed does not count as reviewed either.
    AddForm("gone", p, "1", {{"A", "1"}});
    std::filesystem::remove(Out("gone.tif"));
    PressReview();

    EXPECT_EQ(RowKeys(), std::vector<std::string>{"kept"});
    EXPECT_EQ(Panel(PanelKey::File), "Reviewed: 0 of 1");
    EXPECT_EQ(Panel(PanelKey::Message),
              "Warning: Images referred in <1> Forms were missing and hence not loaded. Please refer process log.");
    // Folder and file name are joined here with nothing between them, so the separator in the
    // logged path has to come from ProcessOut itself.
    EXPECT_NE(ProcessLog().find("Review: Image <" + Utf8FromPath(bench.folders.ProcessOut) + "gone.tif> does not exist."),
              std::string::npos);
}

// A result file can be edited by anyone; its Image must not lead outside ProcessOut.
TEST_F(ListTest, ImageThatIsNotAPlainFileNameIsNotListed) {
    const Profile p = RowProfile("P", {"A"});
    bench.Profiles = {p};
    // The target exists, so a form that stays off the list was refused for its Image value and not
    // for a missing file.
    WriteScan(bench.folders.ProcessIn / "elsewhere.tif", p, {});
    const std::string inside = "../ProcessIn/elsewhere.tif";
    // The values cover a relative path, an absolute path, backslashes, the parent folder and an
    // empty name. Backslashes count on each platform, even where the file system would take them
    // as part of a name.
    for (const std::string& image : {inside, Utf8FromPath(bench.folders.ProcessIn / "elsewhere.tif"),
                                     std::string("..\\ProcessIn\\elsewhere.tif"), std::string(".."), std::string("")}) {
        WriteFileText(Out("odd.xml"), ResultText("P", image, "0", {{"A", "1"}}));
        // Each round enters review here and leaves it at the end of the loop, so the list is built
        // afresh from the rewritten odd.xml.
        PressReview();
        EXPECT_EQ(bench.lvwReview.Count(), 0) << image;
        EXPECT_NE(Panel(PanelKey::Message).find("<1> Forms were missing"), std::string::npos) << image;
        EXPECT_NE(ProcessLog().find("odd.xml names the image <" + image + ">, which is not a file name in"),
                  std::string::npos)
            << image;
        PressReview();  // back to profile mode
    }
    EXPECT_TRUE(std::filesystem::exists(bench.folders.ProcessIn / "elsewhere.tif"));
}

TEST_F(ListTest, ClickingACheckBoxChangesNothing) {
    const Profile p = RowProfile("P", {"A"});
    bench.Profiles = {p};
    AddForm("a", p, "1", {{"A", "1"}});
    AddForm("b", p, "0", {{"A", "1"}});
    PressReview();
    // One click tries to clear a set mark and the other to set a clear one. Both must be undone
    // without touching ReviewedCount, because the mark mirrors the Reviewed value in the result
    // file.
    bench.lvwReview.UserCheckItem(0, false);
    bench.lvwReview.UserCheckItem(1, true);
    EXPECT_TRUE(bench.lvwReview.Item(0).Checked);
    EXPECT_FALSE(bench.lvwReview.Item(1).Checked);
    EXPECT_EQ(bench.ReviewedCount, 1);
}

// One broken or foreign .xml never hides the forms after it: it is left out, logged with its reason
// and counted in the warning.
TEST_F(ListTest, BrokenOrForeignResultFileIsSkippedLoggedAndCounted) {
    const Profile p = RowProfile("P", {"A"});
    bench.Profiles = {p};
    AddForm("a", p, "0", {{"A", "1"}});
    // The broken file will be b.xml, whose name falls between a and c. If reading stopped at it, c
    // and its reviewed count would be lost.
    AddForm("c", p, "1", {{"A", "1"}});
    AddForm("gone", p, "0", {{"A", "1"}});
    std::filesystem::remove(Out("gone.tif"));
    struct Case { const char* text; const char* says; };
    // The first two texts fail as XML and must be named by file. The last two parse but have no
    // Reviewed attribute, so the log has to give that as the reason, for the right root element
    // and for a foreign one.
    for (const Case& c : {Case{"", "b.xml"}, Case{"not xml at all", "b.xml"},
                          Case{"<Tallyfox Profile=\"P\" Image=\"a.tif\"/>", "\"Reviewed\""},
                          Case{"<project><name>someone else's</name></project>", "\"Reviewed\""}}) {
        prompter.shown.clear();
        WriteFileText(Out("b.xml"), c.text);
        // Setting the flag back by hand and switching again rebuilds the list without a pass
        // through profile mode.
        bench.ReviewMode = false;
        SwitchReviewMode(bench);
        EXPECT_EQ(RowKeys(), (std::vector<std::string>{"a", "c"})) << c.text;
        // While listing, an unreadable file is reported in the log and the panel only. Opening
        // such a file from its row, by contrast, raises a prompt.
        EXPECT_TRUE(prompter.shown.empty()) << c.text;
        EXPECT_EQ(Panel(PanelKey::Message),
                  "Warning: Images referred in <1> Forms were missing and <1> result files could not "
                  "be read and hence not loaded. Please refer process log.");
        EXPECT_EQ(Panel(PanelKey::File), "Reviewed: 1 of 2");
        const std::string log = ProcessLog();
        // Searching from the end finds the latest entry, so a line left by an earlier round cannot
        // satisfy the checks.
        const auto at = log.rfind("b.xml");
        ASSERT_NE(at, std::string::npos);
        // If the entry is the first line of the log, rfind returns npos and adding 1 wraps to 0,
        // the start of the text. The line is then cut off at its carriage return.
        const auto begin = log.rfind('\n', at) + 1;
        const std::string line = log.substr(begin, log.find('\r', at) - begin);
        EXPECT_NE(line.find("Review: "), std::string::npos) << line;
        EXPECT_NE(line.find(c.says), std::string::npos) << line;
        EXPECT_NE(line.find("is not listed"), std::string::npos) << line;
        EXPECT_TRUE(std::filesystem::exists(Out("b.xml")));
    }
}

// A result file keeps its real name, letter case and all: "f1.XML" opens, saves and moves as itself.
TEST_F(ListTest, ResultFileWithAnUpperCaseExtensionOpensUnderItsOwnName) {
    const Profile p = RowProfile("P", {"A"});
    bench.Profiles = {p};
    AddForm("f1", p, "0", {{"A", "1"}});
    // The rename changes only the extension's case. The row key stays "f1", while CurrentForm must
    // carry the name as it is on disk.
    std::filesystem::rename(Out("f1.xml"), Out("f1.XML"));
    PressReview();
    ASSERT_EQ(RowKeys(), std::vector<std::string>{"f1"});
    Click("f1");
    EXPECT_TRUE(prompter.shown.empty()) << prompter.shown.at(0).text;
    EXPECT_EQ(bench.CurrentForm, "f1.XML");
    EXPECT_EQ(bench.lvwSettings.Count(), 1);
    // This toggles the single box from 1 to 0, so the check after the save shows that the change
    // reached f1.XML.
    bench.lvwSettings.Select(0);
    bench.lvwSettings.UserDoubleClick();
    ASSERT_TRUE(SaveReview(bench));
    EXPECT_EQ(ReadResultFile(Out("f1.XML")).Marks().at(0).second, "0");
    // On a file system that ignores case, f1.xml also exists but is the same file, which is
    // allowed. Where case counts, a second file would mean that the save went to the wrong name.
    // The exists test comes first because equivalent can fail on a missing path.
    EXPECT_FALSE(std::filesystem::exists(Out("f1.xml")) && !std::filesystem::equivalent(Out("f1.xml"), Out("f1.XML")));
    RejectForm(bench);
    EXPECT_TRUE(std::filesystem::exists(bench.folders.ProcessReject / "f1.XML"));
    EXPECT_TRUE(std::filesystem::exists(bench.folders.ProcessReject / "f1.tif"));
}

// Read again against its profile, the form's result is written under the image's name and the
// file it was listed from goes: one form, one result file.
TEST_F(ListTest, ReadingAgainAFormListedFromAnUpperCaseNameLeavesOneResultFile) {
    const Profile p = RowProfile("P", {"A"});
    bench.Profiles = {p, RowProfile("Q", {"A"})};
    AddForm("f1", p, "0", {{"A", "1"}});
    std::filesystem::rename(Out("f1.xml"), Out("f1.XML"));
    PressReview();
    Click("f1");
    bench.cboProfiles.UserChoose(1);  // Q
    EXPECT_TRUE(prompter.shown.empty()) << prompter.shown.at(0).text;
    // The open form must follow the new file name, or the next save would look for the file that
    // has just been removed.
    EXPECT_EQ(bench.CurrentForm, "f1.xml");
    EXPECT_EQ(ReadResultFile(Out("f1.xml")).RootAttribute("Profile"), "Q");
    int results = 0;
    // Folding the extension counts both spellings, so a leftover f1.XML would raise the count to
    // 2.
    for (const auto& entry : std::filesystem::directory_iterator(bench.folders.ProcessOut))
        results += FoldName(entry.path().extension().string()) == ".xml";
    EXPECT_EQ(results, 1);
    // Leaving and entering again lists the folder anew. One row and an empty message mean that no
    // stray result was left to be listed twice or warned about.
    PressReview();
    PressReview();
    EXPECT_EQ(RowKeys(), std::vector<std::string>{"f1"});
    EXPECT_EQ(Panel(PanelKey::Message), "");
}

TEST_F(ListTest, EnteringAndLeavingReviewFlipsPanesButtonsAndPanels) {
    bench.Profiles = {RowProfile("P", {"A"}), RowProfile("Q", {"A"}), RowProfile("R", {"A"}, false)};
    // The count is set by hand because the profiles are put straight into the bench. It has to
    // agree with the two active ones for the panel text after leaving.
    bench.ActiveCount = 2;
    PressReview();
    EXPECT_TRUE(bench.lvwReviewVisible);
    EXPECT_TRUE(bench.cboProfiles.Visible());
    EXPECT_FALSE(bench.cboProfiles.Enabled());
    EXPECT_FALSE(bench.ImgThumbnail1Visible);
    EXPECT_FALSE(bench.chkActive.Visible());
    for (const char* key : {ButtonKey::New, ButtonKey::Save, ButtonKey::Delete})
        EXPECT_FALSE(bench.MainToolbar.Enabled(key)) << key;
    EXPECT_FALSE(bench.CfgToolbar.ToolbarEnabled());
    EXPECT_FALSE(bench.CfgToolbar.Enabled(ButtonKey::Select));
    EXPECT_EQ(bench.lvwSettings.LabelEdit(), LabelEditMode::Manual);
    // No row has been clicked yet, so neither group of review buttons is on.
    EXPECT_TRUE(ReviewButtons(false, false));

    PressReview();
    EXPECT_FALSE(bench.ReviewMode);
    EXPECT_FALSE(bench.lvwReviewVisible);
    EXPECT_FALSE(bench.cboProfiles.Visible());
    EXPECT_TRUE(bench.ImgThumbnail1Visible);
    EXPECT_TRUE(bench.chkActive.Visible());
    EXPECT_TRUE(bench.MainToolbar.Enabled(ButtonKey::New));
    // The three buttons do not come back as a group: New is enabled again, while Save and Delete
    // stay off with an empty profile pane.
    EXPECT_FALSE(bench.MainToolbar.Enabled(ButtonKey::Save));
    EXPECT_FALSE(bench.MainToolbar.Enabled(ButtonKey::Delete));
    EXPECT_EQ(bench.lvwSettings.LabelEdit(), LabelEditMode::Automatic);
    EXPECT_EQ(Panel(PanelKey::File), "Profiles:3, Active:2");
    EXPECT_EQ(Panel(PanelKey::Message), "");
    EXPECT_EQ(Panel(PanelKey::ElapsedTime), "");
    EXPECT_EQ(bench.lvwSettings.Count(), 0);
    EXPECT_TRUE(bench.ImgEdit1.Annotations().empty());
    EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(ListTest, CancelledQuestionPutsTheButtonBack) {
    bench.OpenProfile.Modified = true;
    bench.OpenProfile.FilePath = "/p/Survey.Tfp";
    prompter.answers = {PromptAnswer::Cancel};
    PressReview();
    EXPECT_FALSE(bench.ReviewMode);
    // The button is already down when the question appears, so Cancel must release it, or the
    // toolbar would show review mode while the bench is still in profile mode.
    EXPECT_FALSE(bench.MainToolbar.Pressed(ButtonKey::Review));
    EXPECT_TRUE(bench.ImgThumbnail1Visible);
    EXPECT_EQ(prompter.Texts(), std::vector<std::string>{"Save changes to Profile </p/Survey.Tfp>?"});

    // The profile's flag is cleared first so that the second question can only be about the form.
    bench.OpenProfile.Modified = false;
    bench.FormModified = true;
    bench.CurrentForm = "f1.xml";
    prompter.answers = {PromptAnswer::Cancel};
    PressReview();
    EXPECT_FALSE(bench.ReviewMode);
    EXPECT_FALSE(bench.MainToolbar.Pressed(ButtonKey::Review));
    EXPECT_EQ(prompter.Texts().back(), "Save changes to Form <f1.xml>?");
}

TEST_F(ListTest, ClosingAsksAboutTheFormFirstAndCancelStops) {
    // Both are modified. Cancel at the first question must also keep the second from being asked,
    // which is why just one text is expected.
    bench.FormModified = true;
    bench.CurrentForm = "f1.xml";
    bench.OpenProfile.Modified = true;
    prompter.answers = {PromptAnswer::Cancel};
    EXPECT_FALSE(CloseQuery(bench));
    EXPECT_EQ(prompter.Texts(), std::vector<std::string>{"Save changes to Form <f1.xml>?"});

    prompter.answers = {PromptAnswer::No, PromptAnswer::No};
    EXPECT_TRUE(CloseQuery(bench));
    // The prompter keeps its record across calls: one question from the cancelled attempt plus two
    // from this one.
    EXPECT_EQ(prompter.shown.size(), 3u);
}

// The check needs nothing but the string, so this test runs without the fixture and its folders.
TEST(ImageName, OnlyBareFileNamesPass) {
    for (const char* ok : {"scan 7.TIF", "a.tif", "x"}) EXPECT_TRUE(IsBareFileName(ok)) << ok;
    // "C:a.tif" holds no slash but still names a drive, so looking for separators alone would let
    // it through. The single and double dot name folders, not files.
    for (const char* bad : {"", ".", "..", "../a.tif", "a/b.tif", "a\\b.tif", "C:a.tif", "/etc/passwd"})
        EXPECT_FALSE(IsBareFileName(bad)) << bad;
}

}  // namespace
}  // namespace tallyfox::test
