#pragma once
// The run-time state of the main window, in one place: the working folders, the settings record,
// the status bar, the logs and the flags of the modes. The window owns one Workbench and passes it
// by reference to the procedures of this folder (the layers below take plain values); the headless
// front end and the tests own one too.
//
// The state comes in parts, one per subsystem, and Workbench is all of them together: a procedure
// that needs only one part takes that part (a Workbench converts to each of them), so its signature
// tells what it reads and writes.
//   Ground         the front end's prompter, clock and settings store, the settings, the working
//                  folders and the activity log
//   WindowControls the controls as the procedures see them (status bar, progress, toolbars, lists,
//                  the image view, the thumbnail strip)
//   PageState      the page being read, detected or made into a profile
//   ProfileState   the profile list and the profile open for editing
//   RunState       the batch run
//   ReviewState    the form open for review and the list of processed forms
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
#include "imaging/ImageRect.h"
#include "imaging/PageBitmap.h"
#include "imaging/TiffInspection.h"
#include "profiles/BoxEditHistory.h"
#include "profiles/Profile.h"
#include "recognition/ClassifyImage.h"
#include "recognition/ResultFile.h"

namespace tallyfox {

class SettingsStore;

struct Ground {
    Ground(Prompter& prompter, const Clock& clock, SettingsStore& store, ActivityLog::StatusLine statusLine)
        : prompter(prompter), clock(clock), store(store), log(clock, std::move(statusLine)) {}
    Ground(const Ground&) = delete;
    Ground& operator=(const Ground&) = delete;

    RunPrompter prompter;  // the front end's prompter; a batch run from the window holds its messages
    const Clock& clock;
    SettingsStore& store;

    AppSettings settings;
    WorkFolders folders;
    ActivityLog log;
};

// The two toolbars, which the button states set as the window's modes change.
struct Toolbars {
    ToolbarModel MainToolbar;
    ToolbarModel CfgToolbar;
};

// The window's controls as the procedures see them (the window renders them).
struct WindowControls : Toolbars {
    StatusBarModel statusBar;
    ProgressBarModel progress;
    ListViewModel lvwSettings;             // the box table
    CheckBoxModel chkActive{"Profile Active", false};
    ImageViewModel ImgEdit1;               // the image view
    ThumbnailStripModel ImgThumbnail1;     // the profile thumbnails

    // Review: the list of processed forms and the profile selector above it.
    ListViewModel lvwReview;      // the processed forms
    ComboBoxModel cboProfiles{"Current classification - Click to Reclassify", false, false};
    bool lvwReviewVisible = false;     // the review pane (cboProfiles above lvwReview) is shown ...
    bool ImgThumbnail1Visible = true;  // ... in place of the profile pane (chkActive above the strip)

    // A window renders these controls; false for tallyfox-cli, batch workers and tests without one.
    // Working copies that exist only for the image view are written only when it is set.
    bool WindowShown = false;
};

struct PageState {
    PageBitmap page;
    DetectionState detection;  // the state of the latest box detection
    TiffInspector ImgAdmin1;  // edits the pages of the thumbnail file
    TiffInspector ImgAdmin2;  // inspects the image being read, detected or made into a profile
    std::string CurrentImagePath;

    int16_t BoxSpanLimitX = 0;
    int16_t BoxSpanLimitY = 0;
    bool ImagingAvailable = false;
};

struct ProfileState {
    std::vector<Profile> Profiles;  // the profile list, in folder-listing order
    int16_t ActiveCount = 0;
    ::tallyfox::OpenProfile OpenProfile;
    BoxEditHistory BoxEdits;  // Undo and Redo of the open profile's box edits
};

struct RunState {
    // The latest classification, one record per profile of the list.
    std::vector<::tallyfox::ProfileMatch> ProfileMatch;
    // Called once per file by the batch run to let the window handle pending events (a Stop click);
    // empty when there is no window.
    std::function<void()> ProcessEvents;
    bool RunInProgress = false;
    bool StopRequested = false;
};

struct ReviewState {
    // The open result document and its marks by box name (letter case ignored).
    ::tallyfox::ResultDocument ResultDocument;
    ReviewMarkTable ReviewMarks;

    bool ReviewMode = false;
    bool FormModified = false;
    std::string CurrentForm;

    // The open form's state.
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

struct Workbench : Ground, WindowControls, PageState, ProfileState, RunState, ReviewState {
    Workbench(Prompter& prompter, const Clock& clock, SettingsStore& store)
        : Ground(prompter, clock, store, [this](const std::string& text) { statusBar.SetText(PanelKey::Message, text); }) {}
    Workbench(const Workbench&) = delete;
    Workbench& operator=(const Workbench&) = delete;
};

}  // namespace tallyfox
