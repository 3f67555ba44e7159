// The dispatcher of the main toolbar, the closing questions, and the refusals while a batch run
// yields to the window.
#include "window/MainCommands.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string_view>
#include <vector>

#include "controls/ControlKeys.h"
#include "controls/ZoomSteps.h"
#include "window/EditorProcedures.h"
#include "window/MarkToggle.h"
#include "window/MoveReviewedForm.h"
#include "window/NewProfile.h"
#include "window/Process.h"
#include "window/ProfileProcedures.h"
#include "window/ReviewForm.h"
#include "window/ReviewList.h"
#include "window/ReviewMode.h"
#include "window/ReviewProfileSelect.h"
#include "window/ThumbnailProcedures.h"
#include "window/Workbench.h"

namespace tallyfox {

namespace {

// The batch run's own closing message when Stop was pressed.
constexpr const char* kInterruptedMessage = "Process interrupted by user";
constexpr const char* kInterruptedTitle = "Stop Tallyfox Process";
constexpr const char* kRunSummaryTitle = "Tallyfox Process";

int CurrentZoom(const Workbench& bench) { return static_cast<int>(std::lround(bench.ImgEdit1.Zoom())); }

// The commands that act while a batch run yields: Stop, and looking at the page shown.
bool ActsDuringRun(std::string_view key) {
    constexpr std::array<std::string_view, 6> kKeys{ButtonKey::Stop,    ButtonKey::ZoomToOrig, ButtonKey::ZoomIn,
                                                    ButtonKey::ZoomOut, ButtonKey::FitPage,    ButtonKey::FitWidth};
    for (std::string_view k : kKeys)
        if (k == key) return true;
    return false;
}

std::string TimeLeft(long long seconds) {
    if (seconds < 90) return "about " + std::to_string(seconds) + " Sec. left";
    return "about " + std::to_string((seconds + 30) / 60) + " Min. left";
}

// The one summary of a run from the window: how it ended, every failure kept back during the run
// (file and message, as the log has them), and how many pages were not read.
std::string RunSummary(ProcessOutcome outcome, const std::string& counts, const std::vector<HeldMessage>& failures,
                       int32_t notRead) {
    std::string text = outcome == ProcessOutcome::Interrupted ? std::string(kInterruptedMessage)
                     : outcome == ProcessOutcome::Failed      ? std::string("The batch run ended early")
                                                              : std::string("Processing complete");
    if (!counts.empty() && outcome != ProcessOutcome::Failed) text += "\nProcessed " + counts;
    if (!failures.empty()) {
        std::vector<std::string> files;
        for (const HeldMessage& m : failures)
            if (!m.File.empty() && std::find(files.begin(), files.end(), m.File) == files.end()) files.push_back(m.File);
        text += "\n\n" + std::to_string(failures.size()) + (failures.size() == 1 ? " failure" : " failures");
        if (!files.empty()) text += " in " + std::to_string(files.size()) + (files.size() == 1 ? " file" : " files");
        text += " (also in the process log):";
        for (const HeldMessage& m : failures) text += "\n" + (m.File.empty() ? m.Text : m.File + ": " + m.Text);
    }
    if (notRead > 0)
        text += "\n\n" + std::to_string(notRead) + (notRead == 1 ? " page was" : " pages were") +
                " not read; Review lists them as \"" + kNotRead + "\".";
    return text;
}

// "Process" from the window: the run never stops to show a message box. While it goes on, its
// messages are kept back (and logged as always), the "ElapsedTime" panel shows "page n of m" and
// the time left; once it has ended one summary lists what went wrong. A run that never started
// shows its reason as it is. A run started in review leaves no form of its own open: the list is
// built again, so its new forms are there to open.
void ProcessFromWindow(Workbench& bench) {
    const LocalTime start = bench.clock.Now();
    int32_t done = 0;
    int32_t notRead = 0;
    ProcessOptions options;
    options.OnFileDone = [&](const ProcessedFile& file) {
        ++done;
        if (file.Profile.empty()) ++notRead;
        const int32_t total = std::max<int32_t>(bench.progress.Maximum(), done);
        const long long elapsed = SecondsBetween(start, bench.clock.Now());
        std::string text = "page " + std::to_string(std::min(done + 1, total)) + " of " + std::to_string(total);
        // The time left once there is a whole second to go by.
        if (elapsed > 0) text += ", " + TimeLeft(elapsed * (total - done) / done);
        bench.statusBar.SetText(PanelKey::ElapsedTime, text);
    };
    bench.prompter.Hold(&bench.CurrentImagePath);
    ProcessOutcome outcome = ProcessOutcome::Failed;
    try {
        outcome = Process(bench, options);
    } catch (...) {
        bench.prompter.Release();
        throw;
    }
    std::vector<HeldMessage> held = bench.prompter.Release();
    bench.statusBar.Unpin();

    if (bench.ReviewMode && outcome != ProcessOutcome::NotStarted) {
        LeaveOpenForm(bench);
        Review(bench);
    }
    if (outcome == ProcessOutcome::NotStarted) {
        for (const HeldMessage& m : held) bench.prompter.Message(m.Text, m.Title);
        return;
    }
    std::vector<HeldMessage> failures;
    for (HeldMessage& m : held)
        if (m.Text != kInterruptedMessage) failures.push_back(std::move(m));
    if (failures.empty() && notRead == 0) {
        if (outcome == ProcessOutcome::Interrupted) bench.prompter.Message(kInterruptedMessage, kInterruptedTitle);
        return;
    }
    const std::string counts =
        outcome == ProcessOutcome::Failed ? std::string() : bench.statusBar.Text(PanelKey::ElapsedTime);
    bench.prompter.Show(RunSummary(outcome, counts, failures, notRead),
                        outcome == ProcessOutcome::Interrupted ? kInterruptedTitle : kRunSummaryTitle,
                        PromptButtons::Ok, failures.empty() ? PromptIcon::Information : PromptIcon::Warning);
}

}  // namespace

bool RefusedDuringRun(Workbench& bench) {
    if (!bench.RunInProgress) {
        bench.statusBar.Unpin();  // a new command: an earlier refusal has been read
        return false;
    }
    bench.statusBar.Pin(PanelKey::Message, kRunInProgressMessage);
    return true;
}

void MainToolbarClick(Workbench& bench, const std::string& key, FileDialogs& dialogs) {
    if (!bench.MainToolbar.Clickable(key)) return;
    if (ActsDuringRun(key)) bench.statusBar.Unpin();  // a command that acts: the refusal has been read
    if (!ActsDuringRun(key) && RefusedDuringRun(bench)) return;
    ImageViewModel& view = bench.ImgEdit1;
    if (key == ButtonKey::New) {
        NewProfileCommand(bench, dialogs);
    } else if (key == ButtonKey::Save) {
        SaveProfile(bench);
    } else if (key == ButtonKey::Delete) {
        DeleteProfile(bench);
    } else if (key == ButtonKey::ZoomToOrig) {
        view.SetZoom(100);
    } else if (key == ButtonKey::ZoomIn) {
        view.SetZoom(ZoomInStep(CurrentZoom(bench)));
    } else if (key == ButtonKey::ZoomOut) {
        view.SetZoom(ZoomOutStep(CurrentZoom(bench)));
    } else if (key == ButtonKey::FitPage) {
        view.FitToPage();
    } else if (key == ButtonKey::FitWidth) {
        view.FitToWidth();
    } else if (key == ButtonKey::Process) {
        if (PrepareBatchRun(bench)) ProcessFromWindow(bench);
    } else if (key == ButtonKey::Stop) {
        bench.StopRequested = true;
    } else if (key == ButtonKey::Review) {
        // The toggle changes its pressed state with the click; a cancelled question puts it back.
        bench.MainToolbar.SetPressed(ButtonKey::Review, !bench.MainToolbar.Pressed(ButtonKey::Review));
        ReviewButtonClick(bench);
    } else if (key == ButtonKey::Okay) {
        OkayForm(bench);
    } else if (key == ButtonKey::AcceptForm) {
        AcceptForm(bench);
    } else if (key == ButtonKey::RejectForm) {
        RejectForm(bench);
    }
}

void MainThumbnailClick(Workbench& bench, int n) {
    if (RefusedDuringRun(bench)) return;
    ThumbnailClick(bench, n);
}

void ConnectMainCommands(Workbench& bench) {
    ConnectEditor(bench);
    bench.lvwReview.onItemClick = [&bench](int index) {
        if (RefusedDuringRun(bench)) {
            bench.lvwReview.Select(OpenFormRow(bench));  // the click selected the row; nothing opened
            return;
        }
        ReviewItemClick(bench, index);
    };
    bench.lvwReview.onItemCheck = [&bench](int index, bool checked) { ReviewItemCheck(bench, index, checked); };
    bench.lvwReview.onColumnClick = [&bench](int column) {
        if (!RefusedDuringRun(bench)) SortReviewList(bench, column);
    };
    const auto doubleClick = [&bench] {
        if (bench.ReviewMode && RefusedDuringRun(bench)) return;
        ReviewDoubleClick(bench);
    };
    bench.lvwSettings.onDoubleClick = doubleClick;
    bench.ImgEdit1.onDoubleClick = doubleClick;
    bench.ImgEdit1.onMarkChanged = [&bench](int kind, const std::string& group) {
        if (bench.ReviewMode)
            ReviewMarkChanged(bench, kind, group);
        else
            EditorMarkChanged(bench, kind, group);
    };
    bench.cboProfiles.onClick = [&bench] {
        if (RefusedDuringRun(bench)) return;
        ProfileSelectClick(bench);
    };
}

void ReviewStepForm(Workbench& bench, int step) {
    if (!bench.ReviewMode || step == 0) return;
    const int rows = bench.lvwReview.Count();
    if (rows == 0) return;
    const std::optional<int> selected = bench.lvwReview.SelectedIndex();
    const int target = !selected ? (step > 0 ? 0 : rows - 1) : std::clamp(*selected + step, 0, rows - 1);
    if (selected && target == *selected) return;
    bench.lvwReview.UserClickItem(target);
}

void ToggleCurrentBox(Workbench& bench) {
    if (!bench.ReviewMode) return;
    bench.lvwSettings.UserDoubleClick();
}

bool ConfirmCloseWindow(Workbench& bench) {
    if (RefusedDuringRun(bench)) return false;  // Stop first, then close
    return CloseQuery(bench);
}

}  // namespace tallyfox
