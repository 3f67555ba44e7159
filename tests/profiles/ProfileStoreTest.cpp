// The profile store: the profile list and its log lines, opening a profile (also one whose image
// moved away or is a JPEG), saving only the live boxes and the Active flag, deleting with its
// question, the question before leaving a modified profile, and the failures of broken files.
#include <gtest/gtest.h>

#include <filesystem>

#include "StoreFixture.h"
#include "controls/ControlKeys.h"
#include "profiles/ProfileStore.h"
#include "profiles/Thumbnails.h"
#include "support/FileModes.h"
#include "window/ButtonStates.h"
#include "window/ProfileProcedures.h"
#include "window/ThumbnailProcedures.h"

namespace tallyfox {
namespace {

using namespace test;

using ProfileList = StoreFixture;

// A folder without profiles is a success, not a failure: the result is true and the summary is
// still logged. The log line and the File panel carry the same text, and the Message panel ends on
// Ready.
TEST_F(ProfileList, EmptyFolderGivesAnEmptyList) {
    EXPECT_TRUE(LoadProfiles(bench));
    EXPECT_TRUE(bench.Profiles.empty());
    EXPECT_EQ(bench.ActiveCount, 0);
    EXPECT_TRUE(Logged("Profiles:0, Active:0"));
    EXPECT_EQ(bench.statusBar.Text(PanelKey::File), "Profiles:0, Active:0");
    EXPECT_EQ(bench.statusBar.Text(PanelKey::Message), "Ready");
}

// Name order ignores letter case: "alpha" comes before "Bravo" and "Charlie", while a plain byte
// comparison would put it last, since lower-case letters follow the upper-case ones.
TEST_F(ProfileList, NamesComeFromFileNamesInNameOrderWithTheirCounts) {
    WriteProfile("Charlie", "/forms/c.tif", Boxes(1), true);
    WriteProfile("alpha", "/forms/a.tif", Boxes(3), false);
    // The root says another name; the entry is named after the file, whose extension is upper case.
    ProfileDocument odd = ProfileDocument::Create({"Something else", "/forms/b.tif", 200, 100, true});
    // The declared count of 5 and the two boxes differ on purpose, so the checks below can tell
    // that Count is read from the file and not taken from the number of boxes.
    odd.AppendBoxList(BuildBoxListText(5, Boxes(2)));
    WriteProfileFile(odd, bench.folders.Profiles / "Bravo.TFP");
    // A file with another extension must be passed over without a message; if it were read as a
    // profile, the load would fail on its text.
    WriteFileText(bench.folders.Profiles / "notes.txt", "not a profile");

    EXPECT_TRUE(LoadProfiles(bench));
    ASSERT_EQ(bench.Profiles.size(), 3u);
    EXPECT_EQ(bench.Profiles[0].Name, "alpha");
    EXPECT_EQ(bench.Profiles[1].Name, "Bravo");
    EXPECT_EQ(bench.Profiles[2].Name, "Charlie");
    EXPECT_EQ(bench.Profiles[1].Count, 5);
    EXPECT_EQ(bench.Profiles[1].Boxes.size(), 2u);
    // The two resolutions differ (200 and 100), so mixing them up would show here.
    EXPECT_EQ(bench.Profiles[1].DPI_Y, 100);
    // Box 3 runs from L = 120 to R = 140 and from B = 10 to T = 30, so both sides are 20 and the
    // perimeter is 2 * 40 - 4 = 76.
    EXPECT_EQ(bench.Profiles[0].Boxes[2].Perimeter, 2 * (20 + 20) - 4);
    // Charlie and Bravo are active and alpha is not, which gives 2.
    EXPECT_EQ(bench.ActiveCount, 2);
    EXPECT_TRUE(Logged("Loaded Profile: Bravo.TFP"));
    EXPECT_TRUE(Logged("Profiles:3, Active:2"));
    EXPECT_EQ(bench.statusBar.Text(PanelKey::File), "Profiles:3, Active:2");
    // The path has to keep the extension as it is on disk. Joining the name and ".Tfp" would miss
    // this file where file names are case-sensitive.
    EXPECT_EQ(ProfileFilePath(bench, "Bravo"), bench.folders.Profiles / "Bravo.TFP");
}

// Two kinds of repeat are mixed: boxes 2 and 4 differ only in letter case, boxes 1 and 5 are named
// exactly alike. The message gives each shared name once, in the order and spelling of its first
// box, so "Box 1" comes before "Q1" and "q1" is not mentioned.
TEST_F(ProfileList, BoxNamesSharedByTwoBoxesAreToldOnceWithTheProfile) {
    std::vector<BoxListItem> boxes = Boxes(5);
    boxes[1].Name = "Q1";
    boxes[3].Name = "q1";
    boxes[4].Name = boxes[0].Name;
    WriteProfile("Survey", "/forms/s.tif", boxes);
    WriteProfile("Clean", "/forms/c.tif", Boxes(3));
    EXPECT_TRUE(LoadProfiles(bench));
    ASSERT_EQ(bench.Profiles.size(), 2u);  // the profile is listed all the same
    const std::string text = "The profile Survey has box names that occur more than once (letter case is not told "
                             "apart): \"" + boxes[0].Name + "\", \"Q1\". Open it and give each of those boxes a name "
                             "of its own.";
    EXPECT_EQ(prompter.Texts(), std::vector<std::string>{text});
    EXPECT_TRUE(Logged("LoadProfiles: " + text));

    // A rebuild (after a save, say) logs it again but does not show it again.
    prompter.shown.clear();
    EXPECT_TRUE(LoadProfiles(bench));
    EXPECT_TRUE(prompter.shown.empty());
}

// Profiles are read in name order and reading ends at the first broken file. A, read before B,
// stays in the list; C, which is sound, never gets in because it sorts after B.
TEST_F(ProfileList, BrokenFileStopsTheListAndCannotBeOpened) {
    const struct {
        const char* what;
        const char* text;
    } cases[] = {
        {"not XML", "this is not a profile"},
        {"no OMRs", "<Tallyfox Profile=\"B\" Image=\"/b.tif\" DPI_X=\"300\" DPI_Y=\"300\" Active=\"1\"/>"},
        {"non-numeric coordinate",
         "<Tallyfox Profile=\"B\" Image=\"/b.tif\" DPI_X=\"300\" DPI_Y=\"300\" Active=\"1\"><OMRs Count=\"1\">"
         "<OMR ID=\"1\" L=\"ten\" T=\"30\" R=\"40\" B=\"10\" Name=\"x\"/></OMRs></Tallyfox>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir other;
        ScriptedPrompter p;
        // Each case has its own folder, prompter and workbench, so the message counts of 1 and 2
        // below hold for every case and one case's log lines cannot satisfy another's checks.
        Workbench b{p, clock, store};
        ASSERT_TRUE(CreateWorkFolders(other.str(), p));
        b.folders = FormWorkFolders(other.str());
        b.log.SetFolder(b.folders.Log);
        SetupToolbars(b);
        const auto good = [&](const std::string& name) {
            ProfileDocument d = ProfileDocument::Create({name, "/x.tif", 300, 300, true});
            // One valid box makes A and C complete profiles, so only B can be the cause of the
            // failure.
            d.AppendBoxList(BuildBoxListText(1, Boxes(1)));
            WriteProfileFile(d, b.folders.Profiles / (name + ".Tfp"));
        };
        good("A");
        WriteFileText(b.folders.Profiles / "B.Tfp", c.text);
        good("C");

        EXPECT_FALSE(LoadProfiles(b));
        ASSERT_EQ(b.Profiles.size(), 1u);
        EXPECT_EQ(b.Profiles[0].Name, "A");
        ASSERT_EQ(p.shown.size(), 1u);
        EXPECT_EQ(p.shown[0].title, "");
        // rfind with start position 0 can only match at the beginning, so this tests that the text
        // starts with the procedure's name. The title is empty here, while the message from
        // LoadProfile further down carries the name as its title.
        EXPECT_EQ(p.shown[0].text.rfind("LoadProfiles: ", 0), 0u) << p.shown[0].text;
        // The log is read directly because Logged() looks in the fixture's own folder, not in the
        // one made for this case.
        const std::string log = ReadFileText(b.folders.Log / LogFileName(LogKind::Profile, clock.now));
        // The space ends the time stamp and the line break ends the entry, so the message must
        // fill the rest of one log line, exactly as it was shown.
        EXPECT_NE(log.find(" " + p.shown[0].text + "\r\n"), std::string::npos);

        // LoadProfile takes no path argument; it opens whatever OpenProfile.FilePath names, so the
        // path has to be set before the call.
        b.OpenProfile.FilePath = b.folders.Profiles / "B.Tfp";
        EXPECT_FALSE(LoadProfile(b));
        ASSERT_EQ(p.shown.size(), 2u);
        EXPECT_EQ(p.shown[1].title, "LoadProfile");
        EXPECT_FALSE(ProfileIsOpen(b));
        EXPECT_FALSE(b.MainToolbar.Enabled(ButtonKey::Save));
        const std::string before = ReadFileText(b.folders.Profiles / "B.Tfp");
        EXPECT_FALSE(SaveProfile(b));  // nothing open: the broken file is left for repair
        EXPECT_EQ(ReadFileText(b.folders.Profiles / "B.Tfp"), before);
    }
}

struct OpenedProfile : StoreFixture {
    // Opens Profiles/Survey.Tfp, made with `boxes`, as a thumbnail click would.
    void Open(const std::vector<BoxListItem>& boxes, const std::filesystem::path& image) {
        // The file must exist and FilePath must name it before LoadProfile runs, which fixes the
        // order of these three lines.
        WriteProfile("Survey", image, boxes);
        bench.OpenProfile.FilePath = ProfilePath("Survey");
        // A failed ASSERT leaves only this helper, not the test that called it, so the test goes
        // on; the last message shown is added to the failure to explain it.
        ASSERT_TRUE(LoadProfile(bench)) << (prompter.shown.empty() ? "" : prompter.shown.back().text);
    }
    std::filesystem::path TifImage() {
        const auto image = ImagePath("survey.tif");
        WriteImage(Picture(0), image, ImageFormat::Tif);
        return image;
    }
};

TEST_F(OpenedProfile, OpeningShowsBoxesPanelsAndTools) {
    const auto image = TifImage();
    Open(Boxes(3), image);
    EXPECT_EQ(bench.CurrentImagePath, Utf8FromPath(image));
    EXPECT_EQ(bench.ImgEdit1.ImageFile(), image);
    EXPECT_EQ(bench.lvwSettings.Count(), 3);
    EXPECT_EQ(bench.lvwSettings.SelectedIndex(), 0);
    EXPECT_EQ(bench.statusBar.Text(PanelKey::ElapsedTime), "OMRs:3");
    EXPECT_EQ(bench.statusBar.Text(PanelKey::Message), "Profile [Survey], Image [survey.tif]");
    EXPECT_TRUE(Logged("Loaded Profile: Survey"));
    // The three boxes hold the numbers 1 to 3, so the current group is the next one, 4.
    EXPECT_EQ(bench.ImgEdit1.CurrentGroup(), "4");
    EXPECT_TRUE(bench.MainToolbar.Enabled(ButtonKey::Save));
    EXPECT_TRUE(bench.CfgToolbar.Enabled(ButtonKey::Add));
    // Filling the list, the panels and the check box while loading must not count as a change by
    // the user; otherwise every opened profile would raise the save question.
    EXPECT_FALSE(bench.OpenProfile.Modified);
}

TEST_F(OpenedProfile, SavingWritesLiveBoxesRenumberedAndKeepsTheRest) {
    Open(Boxes(6), TifImage());
    // Content the program does not write itself must survive a save.
    std::string text = ReadFileText(ProfilePath("Survey"));
    // 11 is the length of the text Active="1"> that is replaced. The new text adds an attribute to
    // the root and an element in front of the box list, so both places are covered.
    text.replace(text.find("Active=\"1\">"), 11, "Active=\"1\" Owner=\"Office &amp; Co\"><Notes>keep me</Notes>");
    WriteFileText(ProfilePath("Survey"), text);
    bench.OpenProfile.FilePath = ProfilePath("Survey");
    // The profile is loaded again so that the added content is part of what is open when the save
    // runs.
    ASSERT_TRUE(LoadProfile(bench));

    // Boxes has an unused element 0, so index 2 is "Box 2". A removed box stays in the vector with
    // InUse false, and BoxCount is lowered by hand to match: 6 - 2 = 4. One box is taken from the
    // middle and one from the end, to cover a gap in the numbers as well as a shorter list.
    bench.OpenProfile.Boxes[2].InUse = false;
    bench.OpenProfile.Boxes[5].InUse = false;
    bench.OpenProfile.BoxCount = 4;
    bench.OpenProfile.Modified = true;
    bench.chkActive.SetChecked(true);
    ASSERT_TRUE(SaveProfile(bench));

    const std::string saved = ReadFileText(ProfilePath("Survey"));
    EXPECT_NE(saved.find("Owner=\"Office &amp; Co\">"), std::string::npos) << saved;
    EXPECT_NE(saved.find("<Notes>keep me</Notes>"), std::string::npos) << saved;
    EXPECT_NE(saved.find("Active=\"1\""), std::string::npos);
    EXPECT_NE(saved.find("<OMRs Count=\"4\">"), std::string::npos) << saved;
    // The cut runs from the opening OMRs tag to the end of the closing one, whose length is the 7
    // added to its position.
    const BoxList written = ParseBoxListText(saved.substr(saved.find("<OMRs"), saved.find("</OMRs>") + 7 - saved.find("<OMRs")));
    ASSERT_EQ(written.Boxes.size(), 4u);
    const char* names[] = {"Box 1", "Box 3", "Box 4", "Box 6"};
    for (int i = 0; i < 4; ++i) {
        // IDs are given anew without gaps while the names stay with their boxes: "Box 3" becomes
        // ID 2 and "Box 6" becomes ID 4.
        EXPECT_EQ(written.Boxes[i].ID, i + 1);
        EXPECT_EQ(written.Boxes[i].Name, names[i]);
    }
    EXPECT_TRUE(Logged("Saved Profile: Survey"));
    EXPECT_FALSE(bench.OpenProfile.Modified);
    EXPECT_EQ(bench.OpenProfile.FilePath, ProfilePath("Survey"));
    EXPECT_EQ(bench.Profiles.size(), 1u);  // the list was rebuilt
    EXPECT_EQ(bench.ImgThumbnail1.Count(), 1);

    ASSERT_TRUE(SaveProfile(bench));  // a second save writes the same file
    // Equal bytes show that saving is stable: the dropped boxes do not come back and the foreign
    // content is neither lost nor doubled.
    EXPECT_EQ(ReadFileText(ProfilePath("Survey")), saved);
}

TEST_F(OpenedProfile, OddNamesSurviveSaveAndLoad) {
    Open(Boxes(2), TifImage());
    // The first name holds the characters that XML must escape in an attribute, the second holds
    // letters and a symbol outside ASCII together with single quotes.
    const std::string names[] = {"Q1 \"yes\" & <no>", "Größe ☐ 'x'"};
    bench.OpenProfile.Boxes[1].Name = names[0];
    bench.OpenProfile.Boxes[2].Name = names[1];
    ASSERT_TRUE(SaveProfile(bench));
    bench.OpenProfile.FilePath = ProfilePath("Survey");
    ASSERT_TRUE(LoadProfile(bench));
    // Rows of the list count from 0 while OpenProfile.Boxes counts from 1, so the name put into
    // Boxes[1] is expected in row 0.
    EXPECT_EQ(bench.lvwSettings.Item(0).Text, names[0]);
    EXPECT_EQ(bench.lvwSettings.Item(1).Text, names[1]);
    // This entry comes from the list rebuilt by the save, whose Boxes also count from 0.
    EXPECT_EQ(bench.Profiles.at(0).Boxes.at(1).Name, names[1]);
}

TEST_F(OpenedProfile, FailedSaveLeavesTheOldFile) {
    Open(Boxes(2), TifImage());
    const std::string before = ReadFileText(ProfilePath("Survey"));
    bench.OpenProfile.Boxes[1].InUse = false;
    bench.OpenProfile.Modified = true;
    {
        // A Profiles folder that cannot be written makes the write fail.
        test::ReadOnlyFolder readOnly(bench.folders.Profiles);
        test::ModesBindEvenRoot guard;
        // The superuser can write to a folder in spite of its modes, which would let the save
        // succeed. Where that cannot be prevented, the test is skipped because it could prove
        // nothing.
        if (!guard.ok()) GTEST_SKIP() << "file modes cannot be made to bind the superuser here";
        EXPECT_FALSE(SaveProfile(bench));
        EXPECT_EQ(ReadFileText(ProfilePath("Survey")), before);
        ASSERT_EQ(prompter.shown.size(), 1u);
        EXPECT_EQ(prompter.shown[0].title, "SaveProfile");
        EXPECT_TRUE(Logged("SaveProfile: " + prompter.shown[0].text));
        // The flag may be cleared only after a successful write; clearing it here would let the
        // user leave without being asked about changes that are not on disk.
        EXPECT_TRUE(bench.OpenProfile.Modified);

        // Leaving the profile with Yes does not go on when the save failed: the changes are still there.
        prompter.answers = {PromptAnswer::Yes};
        EXPECT_FALSE(ConfirmLeavingProfile(bench));
        EXPECT_TRUE(bench.OpenProfile.Modified);
    }
}

TEST_F(OpenedProfile, ImageMovedAwayStillOpensWithAllBoxes) {
    Open(Boxes(5), ImagePath("gone.jpg"));
    EXPECT_EQ(bench.lvwSettings.Count(), 5);
    // Five boxes plus the unused element 0 make 6.
    EXPECT_EQ(bench.OpenProfile.Boxes.size(), 6u);
    EXPECT_TRUE(Logged("Profile image not found: " + Utf8FromPath(ImagePath("gone.jpg"))));
    // A missing image is only logged. The boxes do not depend on it, so opening succeeds without a
    // message.
    EXPECT_TRUE(prompter.shown.empty());
    ASSERT_TRUE(SaveProfile(bench));
    EXPECT_EQ(ReadProfileEntry(ProfilePath("Survey")).Boxes.size(), 5u);
}

TEST_F(OpenedProfile, JpegIsShownFromItsCopyAndTheFileKeepsItsImage) {
    const auto image = ImagePath("survey.jpg");
    WriteImage(Picture(1), image, ImageFormat::Jpg);
    Open(Boxes(1), image);
    const auto copy = bench.folders.Temp / "temp.tif";
    EXPECT_EQ(bench.CurrentImagePath, Utf8FromPath(copy));
    EXPECT_EQ(bench.ImgEdit1.ImageFile(), copy);
    // The copy must match the picture pixel for pixel, although the JPEG is greyscale and the copy
    // has one bit per pixel.
    EXPECT_EQ(CountDifferences(TiffPage(copy, 1), Picture(1)), 0);
    ASSERT_TRUE(SaveProfile(bench));
    // The path written is that of the original image. Saving CurrentImagePath instead would tie
    // the profile to a file in Temp.
    EXPECT_EQ(ReadProfileFile(ProfilePath("Survey")).RootAttribute("Image"), Utf8FromPath(image));
}

TEST_F(OpenedProfile, DeleteAskedNoChangesNothingYesRemovesIt) {
    const auto image = TifImage();
    WriteProfile("Other", image, Boxes(1));
    Open(Boxes(2), image);
    RefreshThumbnails(bench);
    // "Other" sorts before "Survey", so the open profile is number 2 in the list and on the strip.
    bench.OpenProfile.CurrentNumber = 2;

    prompter.answers = {PromptAnswer::No};
    DeleteProfile(bench);
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].text, "Delete Profile " + Utf8FromPath(ProfilePath("Survey")));
    EXPECT_EQ(prompter.shown[0].buttons, PromptButtons::YesNo);
    EXPECT_TRUE(std::filesystem::exists(ProfilePath("Survey")));
    EXPECT_TRUE(ProfileIsOpen(bench));
    EXPECT_EQ(bench.lvwSettings.Count(), 2);

    prompter.answers = {PromptAnswer::Yes};
    // After Yes the file goes first, then everything that showed it: boxes, image, open path, list
    // entry and thumbnail, as the checks below follow one by one.
    DeleteProfile(bench);
    EXPECT_FALSE(std::filesystem::exists(ProfilePath("Survey")));
    EXPECT_TRUE(Logged("Deleted Profile: Survey"));
    EXPECT_EQ(bench.lvwSettings.Count(), 0);
    EXPECT_FALSE(bench.ImgEdit1.Displayed());
    EXPECT_TRUE(bench.OpenProfile.FilePath.empty());
    EXPECT_FALSE(ProfileIsOpen(bench));
    ASSERT_EQ(bench.Profiles.size(), 1u);
    EXPECT_EQ(bench.Profiles[0].Name, "Other");
    EXPECT_EQ(bench.ImgThumbnail1.Count(), 1);
    EXPECT_FALSE(SaveProfile(bench));  // nothing to write

    // Deleting the last profile leaves the strip and its file empty.
    bench.OpenProfile.FilePath = ProfilePath("Other");
    ASSERT_TRUE(LoadProfile(bench));
    prompter.answers = {PromptAnswer::Yes};
    DeleteProfile(bench);
    EXPECT_TRUE(bench.Profiles.empty());
    EXPECT_EQ(bench.ImgThumbnail1.Count(), 0);
    // With no profiles left there are no pages to write, so the old thumbnail file must go too, or
    // it would still show the deleted profile.
    EXPECT_FALSE(std::filesystem::exists(bench.folders.Profiles / kThumbnailFileName));
}

TEST_F(OpenedProfile, LeavingAModifiedProfileAsks) {
    Open(Boxes(2), TifImage());
    const std::string before = ReadFileText(ProfilePath("Survey"));
    // Only Cancel stops the caller. No goes on and clears Modified without writing, which discards
    // the changes; Yes goes on after a save.
    const struct {
        PromptAnswer answer;
        bool goesOn;
        bool saved;
        bool stillModified;
    } cases[] = {
        {PromptAnswer::Cancel, false, false, true},
        {PromptAnswer::No, true, false, false},
        {PromptAnswer::Yes, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        // The file is put back for each answer, so that the comparison with `before` speaks only
        // of the answer being tried.
        WriteFileText(ProfilePath("Survey"), before);
        bench.OpenProfile.Boxes[2].InUse = true;
        // One box dropped and one kept makes the saved text sure to differ from `before`, which
        // the check on c.saved relies on.
        bench.OpenProfile.Boxes[1].InUse = false;
        bench.OpenProfile.Modified = true;
        prompter.shown.clear();
        prompter.answers = {c.answer};
        EXPECT_EQ(ConfirmLeavingProfile(bench), c.goesOn);
        ASSERT_EQ(prompter.shown.size(), 1u);
        EXPECT_EQ(prompter.shown[0].text, "Save changes to Profile <" + Utf8FromPath(ProfilePath("Survey")) + ">?");
        EXPECT_EQ(prompter.shown[0].buttons, PromptButtons::YesNoCancel);
        EXPECT_EQ(ReadFileText(ProfilePath("Survey")) != before, c.saved);
        EXPECT_EQ(bench.OpenProfile.Modified, c.stillModified);
    }
    prompter.shown.clear();
    EXPECT_TRUE(ConfirmLeavingProfile(bench));  // not modified: no question
    EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(ProfileList, CheckingActiveCountsOnlyProfilesNotListedAsActive) {
    WriteProfile("A", "/a.tif", Boxes(1), true);
    WriteProfile("B", "/b.tif", Boxes(1), false);
    ASSERT_TRUE(LoadProfiles(bench));
    bench.OpenProfile.FilePath = ProfilePath("A");
    ASSERT_TRUE(LoadProfile(bench));
    // A is entry 1 and listed as active, B is entry 2 and not. Checking A leaves 1, since it is
    // already counted; checking B gives 1 + 1 = 2. Number 0 stands for no list entry, so nothing
    // has counted that profile yet and checking gives 2. Unchecking B leaves 1, since it was never
    // counted.
    const struct {
        int16_t currentNumber;
        bool checked;
        int16_t count;
    } cases[] = {{1, true, 1}, {2, true, 2}, {0, true, 2}, {2, false, 1}};
    for (const auto& c : cases) {
        // Each case starts from the count the list gave, which is 1 for A alone.
        bench.ActiveCount = 1;
        bench.OpenProfile.CurrentNumber = c.currentNumber;
        ActiveCheckChanged(bench, c.checked);
        EXPECT_EQ(bench.ActiveCount, c.count) << c.currentNumber << " " << c.checked;
    }

    // With no profile open the box is unchecked and disabled, and nothing raises the count.
    CloseOpenProfile(bench);
    EXPECT_FALSE(bench.chkActive.Enabled());
    EXPECT_FALSE(bench.chkActive.Checked());
    bench.ActiveCount = 1;
    // The handler is connected here so that a user's click travels the same way as in the window.
    // The direct call two lines below then tests the procedure itself, without the disabled
    // control in front of it.
    bench.chkActive.onUserChanged = [this](bool checked) { ActiveCheckChanged(bench, checked); };
    bench.chkActive.UserSetChecked(true);
    ActiveCheckChanged(bench, true);
    EXPECT_FALSE(bench.chkActive.Checked());
    EXPECT_EQ(bench.ActiveCount, 1);
}

}  // namespace
}  // namespace tallyfox
