// The dispatcher of the main toolbar and the closing questions. Commands of the batch run and of
// review join the dispatcher with those features; until then their keys do nothing.
#include "app/MainCommands.h"

#include <cmath>

#include "app/Workbench.h"
#include "app/ZoomSteps.h"
#include "profiles/NewProfile.h"
#include "profiles/ProfileStore.h"

namespace tallyfox {

namespace {

int CurrentZoom(const Workbench& bench) { return static_cast<int>(std::lround(bench.ImgEdit1.Zoom())); }

}  // namespace

void MainToolbarClick(Workbench& bench, const std::string& key, FileDialogs& dialogs) {
    if (!bench.MainToolbar.Clickable(key)) return;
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
    }
    // "Process" and "Stop" start and stop the batch run; "Review" switches to the review pane;
    // "Okay", "AcceptForm" and "RejectForm" confirm, accept and reject the reviewed form. They are
    // added here together with the batch run and the review.
}

bool ConfirmCloseWindow(Workbench& bench) {
    // An unsaved review is asked about first, once forms can be reviewed.
    if (bench.OpenProfile.Modified && !ConfirmLeavingProfile(bench)) return false;
    return true;
}

}  // namespace tallyfox
