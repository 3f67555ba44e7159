// Start-up in its order, the single instance, the window's load steps, and failure reports.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/Failure.h"
#include "app/ReportFailure.h"
#include "app/Startup.h"
#include "controls/ControlKeys.h"
#include "support/FixedClock.h"
#include "support/MemoryStore.h"
#include "support/ScriptedPrompter.h"
#include "support/TempDir.h"
#include "window/WindowLoad.h"
#include "window/Workbench.h"

namespace tallyfox {
namespace {

namespace fs = std::filesystem;
using test::MemoryStore;
using test::ScriptedPrompter;
using test::TempDir;

// Drives RunStartup and LoadWorkbench with scripted prompts, in-memory settings and a lock file in
// a temporary folder. StartupRun records the hooks that are called, so a test can compare their
// order. Start-up asks the instance guard first, then reads the settings, offers the dialog if the
// work folder is not usable, and shows the window. LoadFixture covers what follows: forming the
// folder paths, checking and initialising the image library, the window's own steps and the span
// limits. A step that fails ends the load and leaves the later ones undone.
struct StartupRun {
    TempDir dir;
    MemoryStore store;
    ScriptedPrompter prompter;
    AppSettings settings;
    LockFileInstanceGuard guard{(dir / "instance.lock").string()};
    std::vector<std::string> events;
    // Plays the user's part in the dialog; when empty, the dialog closes with nothing changed.
    std::function<void()> onDialog;

    StartupResult Run() {
        StartupHooks hooks;
        hooks.showSettingsDialog = [this] {
            events.push_back("dialog");
            if (onDialog) onDialog();
        };
        hooks.showMainWindow = [this] { events.push_back("window"); };
        return RunStartup(guard, store, prompter, settings, hooks);
    }
};

TEST(Startup, FirstStartShowsTheDialogThenCreatesTheFoldersAndOpensTheWindow) {
    StartupRun run;
    const std::string work = (run.dir / "work").string();
    fs::create_directory(work);
    // Sets the live settings as well as the store, as if the user had chosen a folder and saved
    // it.
    run.onDialog = [&] {
        run.settings.WorkDir = work;
        run.store.Set("WorkDir", work);
    };
    EXPECT_EQ(run.Run(), StartupResult::WindowShown);
    EXPECT_EQ(run.events, (std::vector<std::string>{"dialog", "window"}));
    EXPECT_TRUE(fs::is_directory(fs::path(work) / "ProcessIn"));
    EXPECT_TRUE(run.prompter.shown.empty());
    EXPECT_EQ(run.store.Get("BoxMinWidth"), "16");
}

TEST(Startup, FoldersThatCannotBeCreatedOfferTheDialogOnceAndStillOpenTheWindow) {
    StartupRun run;
    // The parent folder "gone" does not exist, so the sub-folders cannot be made. The dialog
    // changes nothing here, and one message and one dialog still have to be the end of it.
    run.store.Set("WorkDir", (run.dir / "gone" / "work").string());
    EXPECT_EQ(run.Run(), StartupResult::WindowShown);
    EXPECT_EQ(run.events, (std::vector<std::string>{"dialog", "window"}));
    ASSERT_EQ(run.prompter.shown.size(), 1u);
    EXPECT_EQ(run.prompter.shown[0].title, "Working Directory");
}

TEST(Startup, AStoredNumberOutOfRangeStopsStartUpWithItsMessage) {
    StartupRun run;
    run.store.Set("BoxMinWidth", "40000");
    EXPECT_EQ(run.Run(), StartupResult::Failed);
    // The numbers are read before any hook is called, so neither the dialog nor the window
    // appears.
    EXPECT_TRUE(run.events.empty());
    ASSERT_EQ(run.prompter.shown.size(), 1u);
    EXPECT_EQ(run.prompter.shown[0].text, "Overflow: the setting BoxMinWidth in the settings store is \"40000\", which "
                                          "is not a number from -32768 to 32767");
    EXPECT_EQ(run.prompter.shown[0].title, "");
}

TEST(Startup, ASecondInstanceEndsSilentlyWithoutTouchingTheStore) {
    StartupRun first;
    first.store.Set("WorkDir", first.dir.str());
    // The first run has to stay alive to the end of the test, because its guard holds the lock
    // file.
    ASSERT_EQ(first.Run(), StartupResult::WindowShown);

    MemoryStore store;
    ScriptedPrompter prompter;
    AppSettings settings;
    LockFileInstanceGuard second((first.dir / "instance.lock").string());
    bool windowShown = false;
    StartupHooks hooks;
    // The dialog hook stays empty; calling it would throw std::bad_function_call.
    hooks.showMainWindow = [&] { windowShown = true; };
    EXPECT_EQ(RunStartup(second, store, prompter, settings, hooks), StartupResult::AlreadyRunning);
    EXPECT_FALSE(windowShown);
    // Reading the settings from this empty store would have written defaults, so zero writes show
    // that the guard is asked first.
    EXPECT_EQ(store.writes, 0);
    EXPECT_TRUE(prompter.shown.empty());
}

struct LoadFixture : ::testing::Test {
    TempDir dir;
    MemoryStore store;
    ScriptedPrompter prompter;
    test::FixedClock clock;
    // Built after the prompter, clock and store that it is given.
    Workbench bench{prompter, clock, store};
    bool initialised = false;
    ImageLibrary library{[] { return true; }, [this] { initialised = true; }};

    void SetUp() override {
        bench.settings.WorkDir = dir.str();
        bench.settings.BoxMaxWidth = 40;
        bench.settings.BoxMaxHeight = 30;
        // The log needs its folder on the disk before a test can write to it. A failed ASSERT in
        // SetUp also keeps the test body from running.
        ASSERT_TRUE(CreateWorkFolders(dir.str(), prompter));
    }
    // Of use only after LoadWorkbench, which forms bench.folders.
    std::string ProfileLog() const {
        return test::ReadFileText(bench.folders.Log / LogFileName(LogKind::Profile, clock.now));
    }
};

TEST_F(LoadFixture, FormsTheFoldersInitialisesAndDerivesTheSpanLimits) {
    bool windowSteps = false;
    EXPECT_TRUE(LoadWorkbench(bench, library, [&] { windowSteps = true; }));
    EXPECT_TRUE(initialised && windowSteps);
    // Each limit is the largest box size plus 6: 40 gives 46, 30 gives 36, and the later width of
    // 20 gives 26.
    EXPECT_EQ(bench.BoxSpanLimitX, 46);
    EXPECT_EQ(bench.BoxSpanLimitY, 36);
    EXPECT_EQ(bench.folders.Log, dir.path() / "Log" / "");
    // The limits come from the sizes at load; New derives them again from the sizes it runs with.
    bench.settings.BoxMaxWidth = 20;
    DeriveSpanLimits(bench);
    EXPECT_EQ(bench.BoxSpanLimitX, 26);
}

TEST_F(LoadFixture, AnUnavailableImageLibraryIsLoggedShownAndEndsTheLoad) {
    library.available = [] { return false; };
    bool windowSteps = false;
    EXPECT_FALSE(LoadWorkbench(bench, library, [&] { windowSteps = true; }));
    EXPECT_FALSE(initialised || windowSteps);
    // Still at its starting value, since the limits are derived after the library check.
    EXPECT_EQ(bench.BoxSpanLimitX, 0);
    EXPECT_EQ(prompter.Texts(), std::vector<std::string>{"FreeImage is not available"});
    EXPECT_EQ(bench.statusBar.Text(PanelKey::Message), "FreeImage is not available");
    // The folders are formed and the log pointed at them before the library is checked, otherwise
    // this line would have nowhere to go.
    EXPECT_EQ(ProfileLog(), "03:07:09 PM FreeImage is not available\r\n");
}

TEST_F(LoadFixture, AFailingStepIsReportedAsFormLoadAndSkipsTheRest) {
    EXPECT_FALSE(LoadWorkbench(bench, library, [] { throw Failure("Profiles folder unreadable"); }));
    EXPECT_EQ(prompter.Texts(), std::vector<std::string>{"FormLoad: Profiles folder unreadable"});
    // The window steps run before the limits are derived, so a throw there leaves them at 0.
    EXPECT_EQ(bench.BoxSpanLimitX, 0);

    prompter.shown.clear();
    // 32765 fits into 16 bits by itself, but 32765 + 6 = 32771 is above 32767, so the failure
    // comes from deriving the limit.
    bench.settings.BoxMaxHeight = 32765;
    EXPECT_FALSE(LoadWorkbench(bench, library));
    EXPECT_EQ(prompter.Texts(),
              std::vector<std::string>{"FormLoad: Overflow: the setting BoxMaxHeight = 32765 is too large for a box size"});
}

TEST_F(LoadFixture, FailureReportsShowTheLabelAndLogWithoutTheStatusLine) {
    LoadWorkbench(bench, library);
    bench.statusBar.SetText(PanelKey::Message, "before");
    ReportFailure(prompter, bench.log, LogKind::Profile, "SaveProfile", "Disk full");
    // LabelAsTitle moves the label from the text to the title of the message box; the log line
    // keeps the "label: text" form either way.
    ReportFailure(prompter, bench.log, LogKind::Profile, "Profile Select", "Gone", FailureStyle::LabelAsTitle);
    ASSERT_EQ(prompter.shown.size(), 2u);
    EXPECT_EQ(prompter.shown[0].text, "SaveProfile: Disk full");
    EXPECT_EQ(prompter.shown[1].text, "Gone");
    EXPECT_EQ(prompter.shown[1].title, "Profile Select");
    EXPECT_EQ(bench.statusBar.Text(PanelKey::Message), "before");
    EXPECT_EQ(ProfileLog(), "03:07:09 PM SaveProfile: Disk full\r\n03:07:09 PM Profile Select: Gone\r\n");

    // With the log folder gone the message box still appears and nothing escapes.
    fs::remove_all(bench.folders.Log);
    // A failure to log is swallowed inside ReportFailure, since a throw from there would replace
    // the failure being reported.
    EXPECT_NO_THROW(ReportFailure(prompter, bench.log, LogKind::Process, "Process", "x"));
    EXPECT_EQ(prompter.shown.size(), 3u);
}

}  // namespace
}  // namespace tallyfox
