#pragma once
// The run-time state of the main window, in one place: the working folders, the settings record,
// the status bar, the logs and the flags of the modes. The window owns one Workbench and passes it
// by reference to the procedures of every layer; the headless front end and the tests own one too.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/ActivityLog.h"
#include "app/AppSettings.h"
#include "app/Clock.h"
#include "app/RunPrompter.h"
#include "app/WorkFolders.h"
#include "controls/CheckBoxModel.h"
#include "controls/ComboBoxModel.h"
#include "controls/ImageViewModel.h"
#include "controls/ListViewModel.h"
#include "controls/ProgressBar.h"
#include "controls/StatusBar.h"
#include "controls/ThumbnailStripModel.h"
#include "controls/ToolbarModel.h"
#include "detect/DetectionState.h"
#include "imaging/PageBitmap.h"
#include "imaging/TiffInspection.h"
#include "profiles/BoxEditHistory.h"
#include "profiles/Profile.h"
#include "recognition/ClassifyImage.h"
#include "recognition/ResultFile.h"

namespace tallyfox {

class SettingsStore;

struct Workbench {
    Workbench(Prompter& prompter, const Clock& clock, SettingsStore& store)
        : prompter(prompter), clock(clock), store(store), log(clock, [this](const std::string& text) { statusBar.SetText(PanelKey::Message, text); }) {}
    Workbench(const Workbench&) = delete;
    Workbench& operator=(const Workbench&) = delete;

    RunPrompter prompter;  // the front end's prompter; a batch run from the window holds its messages
    const Clock& clock;
    SettingsStore& store;

    AppSettings settings;
    WorkFolders folders;
    StatusBarModel statusBar;
    ProgressBarModel progress;
    ActivityLog log;

    PageBitmap page;
    DetectionState detection;  // the state of the latest box detection
    TiffInspector ImgAdmin1;  // edits the pages of the thumbnail file
    TiffInspector ImgAdmin2;  // inspects the image being read, detected or made into a profile
    std::string CurrentImagePath;

    std::vector<Profile> Profiles;  // the profile list, in folder-listing order
    int16_t ActiveCount = 0;
    ::tallyfox::OpenProfile OpenProfile;
    BoxEditHistory BoxEdits;  // Undo and Redo of the open profile's box edits

    // The window's controls as the procedures see them (the window renders them).
    ToolbarModel MainToolbar;
    ToolbarModel CfgToolbar;
    ListViewModel lvwSettings;             // the box table
    CheckBoxModel chkActive{"Profile Active", false};
    ImageViewModel ImgEdit1;               // the image view
    ThumbnailStripModel ImgThumbnail1;     // the profile thumbnails

    int16_t BoxSpanLimitX = 0;
    int16_t BoxSpanLimitY = 0;
    bool ImagingAvailable = false;

    // The latest classification, one record per profile of the list; the open result document and
    // its marks by box name (letter case ignored).
    std::vector<::tallyfox::ProfileMatch> ProfileMatch;
    ::tallyfox::ResultDocument ResultDocument;
    ReviewMarkTable ReviewMarks;
    // Called once per file by the batch run to let the window handle pending events (a Stop click);
    // empty when there is no window.
    std::function<void()> ProcessEvents;
    // A window renders these controls; false for tallyfox-cli, batch workers and tests without one.
    // Working copies that exist only for the image view are written only when it is set.
    bool WindowShown = false;

    bool ReviewMode = false;
    bool RunInProgress = false;
    bool StopRequested = false;
    bool FormModified = false;
    std::string CurrentForm;

    // Review: the list of processed forms, the profile selector above it, and the open form's state.
    ListViewModel lvwReview;      // the processed forms
    ComboBoxModel cboProfiles{"Current classification - Click to Reclassify", false, false};
    bool lvwReviewVisible = false;     // the review pane (cboProfiles above lvwReview) is shown ...
    bool ImgThumbnail1Visible = true;  // ... in place of the profile pane (chkActive above the strip)
    int32_t ReviewedCount = 0;    // listed forms marked reviewed
    int16_t CheckedCount = 0;     // boxes of the open form drawn checked
    int16_t CurrentProfileIndex = -1;  // the open form's profile in Profiles, -1 for none
    bool SuppressProfileSelect = false;  // the selector's text is being set by the program (a ScopedFlag)
    ReviewMarkTable ReviewShifts;  // box name -> "dx,dy" of the open form
    ReviewMarkTable ReviewUnsure;  // the boxes of the open form read as unsure (Unsure="1")
    std::vector<ImageRect> ReviewBoxRects;  // where each box of the open form's profile is drawn, image pixels
    // What each row of lvwReview stands for, by row key: the result file it was listed from (its real
    // name, letter case included), or for a page that was not read none, its image and the reason.
    struct ReviewEntry {
        std::string ResultFile;  // empty: a page in ProcessOut without a result file
        std::string Image;
        std::string Reason;
        bool Checked = false;       // reviewed
        std::string Confidence;     // as stored
        int UnsureCount = 0;        // boxes read as unsure
    };
    std::map<std::string, ReviewEntry, std::less<>> ReviewEntries;
    int ReviewSortColumn = -1;  // the column the list was last sorted by; -1: by doubt
    bool ReviewSortDescending = false;
    std::string NotReadImage;  // the image of the open page that was not read; empty otherwise
};

}  // namespace tallyfox
