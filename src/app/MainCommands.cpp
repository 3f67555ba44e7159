// The dispatcher of the main toolbar, the closing questions, and the refusals while a batch run
// yields to the window.
#include "app/MainCommands.h"

#include <array>
#include <cmath>
#include <string_view>

#include "app/Workbench.h"
#include "app/ZoomSteps.h"
#include "profiles/NewProfile.h"
#include "profiles/ProfileEditor.h"
#include "profiles/ProfileStore.h"
#include "profiles/Thumbnails.h"
#include "recognition/Process.h"
#include "review/MarkToggle.h"
#include "review/MoveReviewedForm.h"
#include "review/ProfileSelect.h"
#include "review/ReviewForm.h"
#include "review/ReviewList.h"
#include "review/ReviewMode.h"

namespace tallyfox {

namespace {

// The view's zoom may be fractional while the steps work on whole percents: 66.7 becomes 67.
int CurrentZoom(const Workbench& bench) { return static_cast<int>(std::lround(bench.ImgEdit1.Zoom())); }

// The commands that act while a batch run yields: Stop, and looking at the page shown.
bool ActsDuringRun(std::string_view key) {
    constexpr std::array<std::string_view, 6> kKeys{"Stop", "ZoomToOrig", "ZoomIn", "ZoomOut", "FitPage", "FitWidth"};
    for (std::string_view k : kKeys)
        if (k == key) return true;
    return false;
}

}  // namespace

// True tells the caller to return at once; the status bar message has then already been set, so
// callers add none of their own.
bool RefusedDuringRun(Workbench& bench) {
    if (!bench.RunInProgress) return false;
    bench.statusBar.SetText("Message", kRunInProgressMessage);
    return true;
}

void MainToolbarClick(Workbench& bench, const std::string& key, FileDialogs& dialogs) {
    // Tested first, so a disabled or hidden button does not even bring up the message about the
    // run.
    if (!bench.MainToolbar.Clickable(key)) return;
    // The order matters: RefusedDuringRun sets the message as a side effect, so asking it first
    // would show a refusal for Stop and the zoom commands, which do act.
    if (!ActsDuringRun(key) && RefusedDuringRun(bench)) return;
    ImageViewModel& view = bench.ImgEdit1;
    if (key == "New") {
        NewProfileCommand(bench, dialogs);
    } else if (key == "Save") {
        SaveProfile(bench);
    } else if (key == "Delete") {
        DeleteProfile(bench);
    } else if (key == "ZoomToOrig") {
        view.SetZoom(100);
    } else if (key == "ZoomIn") {
        view.SetZoom(ZoomInStep(CurrentZoom(bench)));
    } else if (key == "ZoomOut") {
        view.SetZoom(ZoomOutStep(CurrentZoom(bench)));
    } else if (key == "FitPage") {
        view.FitToPage();
    } else if (key == "FitWidth") {
        view.FitToWidth();
    } else if (key == "Process") {
        // Process starts only when the preparation agrees; otherwise the click ends here.
        if (PrepareBatchRun(bench)) Process(bench);
    } else if (key == "Stop") {
        // Only leaves a request; the click returns without waiting for the run to end.
        bench.StopRequested = true;
    } else if (key == "Review") {
        // The toggle changes its pressed state with the click; a cancelled question puts it back.
        bench.MainToolbar.SetPressed("Review", !bench.MainToolbar.Pressed("Review"));
        ReviewButtonClick(bench);
    } else if (key == "Okay") {
        OkayForm(bench);
    } else if (key == "AcceptForm") {
        AcceptForm(bench);
    } else if (key == "RejectForm") {
        RejectForm(bench);
    }
}

void MainThumbnailClick(Workbench& bench, int n) {
    if (RefusedDuringRun(bench)) return;
    ThumbnailClick(bench, n);
}

// The handlers are stored in members of bench and capture it by reference, so bench must stay at
// the same address for as long as they can be called.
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
    const auto doubleClick = [&bench] {
        // ReviewMode is tested first, so outside review a double click goes through during a run
        // and sets no refusal message.
        if (bench.ReviewMode && RefusedDuringRun(bench)) return;
        ReviewDoubleClick(bench);
    };
    bench.lvwSettings.onDoubleClick = doubleClick;
    bench.ImgEdit1.onDoubleClick = doubleClick;
    // The mode is read at each change rather than when connecting, so switching between review and
    // editing needs no reconnection.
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

// False covers two cases: a run in progress, where no question is asked, and a negative answer
// from CloseQuery.
bool ConfirmCloseWindow(Workbench& bench) {
    if (RefusedDuringRun(bench)) return false;  // Stop first, then close
    return CloseQuery(bench);
}

}  // namespace tallyfox
