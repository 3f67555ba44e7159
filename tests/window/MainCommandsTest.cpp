// The main toolbar's dispatcher around the batch run and the review: what acts and what is refused
// while a run yields to the window, and the Review toggle's pressed state.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "controls/ControlKeys.h"
#include "support/FixedClock.h"
#include "support/MemoryStore.h"
#include "support/ScriptedFileDialogs.h"
#include "support/ScriptedPrompter.h"
#include "support/TempDir.h"
#include "window/ButtonStates.h"
#include "window/MainCommands.h"
#include "window/ReviewList.h"
#include "window/ReviewMode.h"
#include "window/Workbench.h"

using namespace tallyfox;

namespace {

struct MainCommandsFixture : ::testing::Test {
    test::TempDir dir;
    test::ScriptedPrompter prompter;
    test::FixedClock clock;
    test::MemoryStore store;
    test::ScriptedFileDialogs dialogs;
    Workbench bench{prompter, clock, store};

    MainCommandsFixture() {
        bench.settings.WorkDir = dir.str();
        CreateWorkFolders(dir.str(), prompter);
        bench.folders = FormWorkFolders(dir.str());
        bench.log.SetFolder(bench.folders.Log);
        SetupToolbars(bench);
        SetupReviewPane(bench);
        ConnectMainCommands(bench);
        Profile profile;
        profile.Name = "Survey";
        profile.Active = true;
        bench.Profiles.push_back(profile);
        bench.ActiveCount = 1;
    }
    void Click(const std::string& key) { MainToolbarClick(bench, key, dialogs); }
    std::string Message() const { return bench.statusBar.Text(PanelKey::Message); }
};

}  // namespace

TEST_F(MainCommandsFixture, WhileTheRunYieldsOnlyStopAndTheViewAct) {
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) test::WriteFileText(bench.folders.ProcessIn / name, "not a page");
    bench.settings.DisplayDuringProcess = true;  // the view commands are enabled between two pages
    bench.OpenProfile.Modified = true;           // a question asked now would show up in the prompter
    std::vector<std::string> refused;
    bool closeAllowed = true;
    double zoomBefore = 0, zoomAfter = 0;
    int yields = 0;
    bench.ProcessEvents = [&] {
        if (yields++ > 0) return;
        const size_t questions = prompter.shown.size();
        for (const char* key : {ButtonKey::New, ButtonKey::Process, ButtonKey::Review}) {
            bench.statusBar.SetText(PanelKey::Message, "");
            Click(key);
            refused.push_back(std::string(key) + ": " + Message());
        }
        bench.statusBar.SetText(PanelKey::Message, "");
        closeAllowed = ConfirmCloseWindow(bench);
        refused.push_back("close: " + Message());
        EXPECT_EQ(prompter.shown.size(), questions);
        zoomBefore = bench.ImgEdit1.Zoom();
        Click(ButtonKey::ZoomIn);
        zoomAfter = bench.ImgEdit1.Zoom();
        Click(ButtonKey::Stop);
    };
    prompter.answers = {PromptAnswer::No};  // the profile question before the run
    Click(ButtonKey::Process);

    const std::string m = kRunInProgressMessage;
    EXPECT_EQ(refused, (std::vector<std::string>{"New: " + m, "Process: " + m, "Review: " + m, "close: " + m}));
    EXPECT_FALSE(closeAllowed);
    EXPECT_TRUE(dialogs.saveRequests.empty());
    EXPECT_FALSE(bench.ReviewMode);
    EXPECT_FALSE(bench.MainToolbar.Pressed(ButtonKey::Review));
    EXPECT_GT(zoomAfter, zoomBefore);
    // Stop ended the run after the first file; the others wait in ProcessIn.
    EXPECT_FALSE(bench.RunInProgress);
    EXPECT_EQ(bench.statusBar.Text(PanelKey::ElapsedTime), "1 Files, 0 Sec.");
    // One summary: how the run ended, and the page that was not read.
    EXPECT_EQ(prompter.shown.back().text,
              "Process interrupted by user\nProcessed 1 Files, 0 Sec.\n\n1 page was not read; Review lists them as "
              "\"not read\".");
    EXPECT_EQ(prompter.shown.back().title, "Stop Tallyfox Process");
    int waiting = 0;
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) waiting += std::filesystem::exists(bench.folders.ProcessIn / name);
    EXPECT_EQ(waiting, 2);
    // After the run the window closes again.
    EXPECT_TRUE(ConfirmCloseWindow(bench));
}

TEST_F(MainCommandsFixture, TheWindowsOtherActionsAreRefusedDuringARun) {
    SwitchReviewMode(bench);
    bench.lvwReview.Add("form1", "form1");
    bench.RunInProgress = true;
    const std::vector<std::pair<std::string, std::function<void()>>> actions = {
        {"thumbnail", [&] { MainThumbnailClick(bench, 1); }},
        {"review row", [&] { bench.lvwReview.UserClickItem(0); }},
        {"double-click", [&] { bench.ImgEdit1.onDoubleClick(); }},
        {"menu", [&] { RefusedDuringRun(bench); }},
    };
    for (const auto& [name, action] : actions) {
        bench.statusBar.SetText(PanelKey::Message, "");
        action();
        EXPECT_EQ(Message(), kRunInProgressMessage) << name;
    }
    EXPECT_FALSE(bench.lvwReview.SelectedIndex().has_value());
    EXPECT_TRUE(bench.CurrentForm.empty());
    EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(MainCommandsFixture, ReviewTogglesWithItsButtonAndCancelPutsItBack) {
    Click(ButtonKey::Review);
    EXPECT_TRUE(bench.ReviewMode);
    EXPECT_TRUE(bench.MainToolbar.Pressed(ButtonKey::Review));
    EXPECT_TRUE(bench.lvwReviewVisible);
    EXPECT_EQ(bench.statusBar.Text(PanelKey::File), "Reviewed: 0 of 0");

    bench.FormModified = true;
    bench.CurrentForm = "form1.xml";
    prompter.answers = {PromptAnswer::Cancel};
    Click(ButtonKey::Review);
    EXPECT_TRUE(bench.ReviewMode);
    EXPECT_TRUE(bench.MainToolbar.Pressed(ButtonKey::Review));
    EXPECT_EQ(prompter.shown.back().text, "Save changes to Form <form1.xml>?");

    bench.FormModified = false;
    Click(ButtonKey::Review);
    EXPECT_FALSE(bench.ReviewMode);
    EXPECT_FALSE(bench.MainToolbar.Pressed(ButtonKey::Review));
    EXPECT_EQ(bench.statusBar.Text(PanelKey::File), "Profiles:1, Active:1");
}

// While a run from the window goes on, "ElapsedTime" counts the pages and, once a second has gone
// by, the time left at the pace so far.
TEST_F(MainCommandsFixture, TheRunShowsPageNOfMAndTheTimeLeft) {
    for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt"}) test::WriteFileText(bench.folders.ProcessIn / name, "x");
    std::vector<std::string> seen;
    bench.ProcessEvents = [&] {
        seen.push_back(bench.statusBar.Text(PanelKey::ElapsedTime));
        clock.now.second += 20;  // every page takes 20 seconds from here on
    };
    Click(ButtonKey::Process);
    EXPECT_EQ(seen, (std::vector<std::string>{"page 2 of 4", "page 3 of 4, about 20 Sec. left",
                                              "page 4 of 4, about 13 Sec. left", "page 4 of 4, about 0 Sec. left"}));
    EXPECT_EQ(bench.statusBar.Text(PanelKey::ElapsedTime), "4 Files, 80 Sec.");  // the summary replaces it
}
