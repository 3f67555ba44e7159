// The review mode switch and the closing questions. The panels are emptied before the list is
// built, so the listing's warning about missing images stays readable.
#include "window/ReviewMode.h"

#include "controls/ControlKeys.h"
#include "window/ButtonStates.h"
#include "window/ProfileProcedures.h"
#include "window/ReviewList.h"
#include "window/SaveReview.h"
#include "window/Workbench.h"

namespace tallyfox {

void ReviewButtonClick(Workbench& bench) {
    // The || stops at the first refusal, so a cancelled profile question means the form question
    // is not asked. ConfirmLeavingForm also refuses when the user answers Yes but the save fails.
    if (!ConfirmLeavingProfile(bench) || !ConfirmLeavingForm(bench)) {
        bench.MainToolbar.SetPressed(ButtonKey::Review, bench.ReviewMode);
        return;
    }
    SwitchReviewMode(bench);
}

void SwitchReviewMode(Workbench& bench) {
    // The target mode is fixed before ReviewMode changes below; every pane and button that follows
    // is set from it.
    const bool review = !bench.ReviewMode;
    bench.lvwReviewVisible = review;
    bench.cboProfiles.SetVisible(review);
    bench.ImgThumbnail1Visible = !review;
    bench.chkActive.SetVisible(!review);
    for (const char* key : ButtonKey::FormButtons) bench.MainToolbar.SetVisible(key, false);
    bench.ReviewMode = review;
    bench.MainToolbar.SetPressed(ButtonKey::Review, review);

    bench.statusBar.SetText(PanelKey::Message, "");
    bench.statusBar.SetText(PanelKey::ElapsedTime, "");
    DropOpenForm(bench);
    bench.ImgEdit1.ClearDisplay();
    bench.lvwSettings.Clear();
    bench.lvwSettings.SetLabelEdit(review ? LabelEditMode::Manual : LabelEditMode::Automatic);
    // The selector may be visible now, but it stays disabled because no form is open to
    // reclassify.
    bench.cboProfiles.SetEnabled(false);

    if (review) {
        for (const char* key : {ButtonKey::New, ButtonKey::Save, ButtonKey::Delete})
            bench.MainToolbar.SetEnabled(key, false);
        bench.CfgToolbar.SetToolbarEnabled(false);
        DisableEditTools(bench);
        bench.OpenProfile.AddMode = false;  // a mark shown in review never becomes a new profile box
        Review(bench);
    } else {
        // Only New comes back here. The editor toolbar stays disabled until ThumbnailClick has
        // loaded a profile and enables it again.
        bench.MainToolbar.SetEnabled(ButtonKey::New, true);
        // With 12 profiles of which 9 are active, the panel reads "Profiles:12, Active:9".
        bench.statusBar.SetText(PanelKey::File, "Profiles:" + std::to_string(bench.Profiles.size()) +
                                            ", Active:" + std::to_string(bench.ActiveCount));
    }
}

// Both questions come before the first change, so a refusal leaves buttons, form and selector as
// they were.
bool PrepareBatchRun(Workbench& bench) {
    if (!ConfirmLeavingProfile(bench) || !ConfirmLeavingForm(bench)) return false;
    for (const char* key : ButtonKey::FormButtons) bench.MainToolbar.SetVisible(key, false);
    CloseOpenForm(bench);
    bench.cboProfiles.SetEnabled(false);
    return true;
}

// The form question comes first here, the reverse of the other two commands; refusing it skips the
// profile question.
bool CloseQuery(Workbench& bench) { return ConfirmLeavingForm(bench) && ConfirmLeavingProfile(bench); }

}  // namespace tallyfox
