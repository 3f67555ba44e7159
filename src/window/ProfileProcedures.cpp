// Loading, saving and deleting profiles in the window. The profile list is read from the Profiles
// folder file by file; the open profile is read into OpenProfile and drawn through the box table;
// saving writes the document through a temporary file (SaveProfileFile), so that a failed save
// leaves the old file as it was. Every procedure catches its own failures and reports them under
// its name.
#include "window/ProfileProcedures.h"

#include <algorithm>
#include <system_error>
#include <vector>

#include "app/Failure.h"
#include "app/Numbers.h"
#include "app/Paths.h"
#include "app/Prompter.h"
#include "app/ReportFailure.h"
#include "app/Version.h"
#include "controls/ControlKeys.h"
#include "imaging/ImagePreparation.h"
#include "profiles/OneBitPage.h"
#include "profiles/ProfileStore.h"
#include "profiles/Thumbnails.h"
#include "window/BoxEditProcedures.h"
#include "window/BoxTableProcedures.h"
#include "window/ButtonStates.h"
#include "window/EditorProcedures.h"
#include "window/ThumbnailProcedures.h"
#include "window/Workbench.h"

namespace tallyfox {
namespace {

// Drops only the last extension: "Order A.v2.tfp" gives "Order A.v2". The result is what
// LoadProfiles hands on as the list entry's name.
std::string BaseName(const std::filesystem::path& file) { return Utf8FromPath(file.stem()); }

// Call this only inside a catch block, because the description comes from the exception being
// handled. LoadProfile does not use it: it has to close the profile between taking the description
// and showing the message.
void Report(Workbench& bench, const std::string& label) {
    ReportFailure(bench.prompter, bench.log, LogKind::Profile, label, DescribeCurrentException(), FailureStyle::LabelAsTitle);
}

// For JPG and PNG images: the one-bit copy "temp.tif" in Temp, which becomes the image shown.
void ConvertForView(Workbench& bench) {
    // The kind is judged from the current path, and any kind other than JPG and PNG leaves before
    // decoding, so the view then shows the profile's own image file.
    const std::filesystem::path image = PathFromUtf8(bench.CurrentImagePath);
    const ImageKind kind = ImageKindOf(image);
    if (kind != ImageKind::Jpg && kind != ImageKind::Png) return;
    ImageHandle bitmap = DecodeImage(image, kind);
    TakeLastImageError();
    // When no one-bit page can be made, the path and the page bitmap stay as they were and the
    // profile goes on opening with the original image.
    if (!MakeOneBit(bitmap)) {
        bench.log.WriteProfileLog("Profile image cannot be read: " + bench.CurrentImagePath, true);
        return;
    }
    const std::filesystem::path copy = bench.folders.Temp / "temp.tif";
    // The copy is stored before the bitmap is moved away, since saving still needs it. If saving
    // throws, CurrentImagePath has not yet been pointed at a copy that may not exist.
    SaveGroup4Tiff(bitmap, copy);
    bench.page.ImageHandle = std::move(bitmap);
    bench.CurrentImagePath = Utf8FromPath(copy);
}

// A profile whose boxes share a name (letter case ignored) is told about once, with every such
// name: a log line, and a message unless the list being rebuilt already held the profile with the
// same shared names (it was told when that list was read).
void ReportSharedBoxNames(Workbench& bench, const Profile& entry, const std::vector<Profile>& previous) {
    const std::vector<std::string> shared = SharedBoxNames(entry.Boxes);
    if (shared.empty()) return;
    std::string names;
    // The quotes and separators are built as the loop runs: the names Q1 and Q2 become "Q1", "Q2".
    for (const std::string& name : shared) names += (names.empty() ? "\"" : ", \"") + name + "\"";
    const std::string text = "The profile " + entry.Name + " has box names that occur more than once (letter case is "
                             "not told apart): " + names + ". Open it and give each of those boxes a name of its own.";
    bench.log.WriteProfileLog("LoadProfiles: " + text, false);
    // The whole list of shared names is compared, not just the profile name. If Q1 and Q2 were
    // shared before and only Q2 is now, the lists differ and the operator sees a new message.
    const bool told = std::any_of(previous.begin(), previous.end(), [&](const Profile& p) {
        return p.Name == entry.Name && SharedBoxNames(p.Boxes) == shared;
    });
    if (!told) bench.prompter.Message(text, kAppTitle, PromptIcon::Warning);
}

}  // namespace

std::filesystem::path ProfileFilePath(const Ground& ground, const std::string& name) {
    return ProfileFileIn(ground.folders.Profiles, name);
}

bool ProfileIsOpen(const ProfileState& profiles) {
    return profiles.OpenProfile.Editable && !profiles.OpenProfile.Document.Empty();
}

void CloseOpenProfile(Workbench& bench) {
    OpenProfile& open = bench.OpenProfile;
    open.Document.Clear();
    // One default box is left in the vector while BoxCount is 0, so BoxCount and the vector's size
    // differ after closing. Use BoxCount to tell whether the profile has boxes.
    open.Boxes.assign(1, OmrBox{});
    open.BoxCount = 0;
    open.CurrentBox = 0;
    open.CurrentNumber = 0;
    // With Editable false and the document cleared, ProfileIsOpen answers false before the
    // controls below are touched.
    open.Editable = false;
    open.Modified = false;
    open.AddMode = false;
    bench.BoxEdits.Clear();
    bench.lvwSettings.Clear();
    bench.chkActive.SetChecked(false);
    bench.chkActive.SetEnabled(false);  // with no profile open there is nothing to make active
    DisableProfileCommands(bench);
    DisableEditTools(bench);
}

bool LoadProfiles(Workbench& bench) {
    // The old list is kept for the comparison in ReportSharedBoxNames. A moved-from vector has no
    // guaranteed content, hence the explicit clear before the new entries are added.
    const std::vector<Profile> previous = std::move(bench.Profiles);
    bench.Profiles.clear();
    bench.ActiveCount = 0;
    try {
        for (const std::filesystem::path& file : ListProfileFiles(bench.folders.Profiles)) {
            const ProfileDocument document = ReadProfileFile(file);
            bench.log.WriteProfileLog("Loaded Profile: " + Utf8FromPath(file.filename()), true);
            bench.statusBar.SetText(PanelKey::Message, "Loading profile " + Utf8FromPath(file));
            Profile entry = ReadProfileEntry(document, BaseName(file));
            if (entry.Active) bench.ActiveCount = CheckedInt16(bench.ActiveCount + 1);
            ReportSharedBoxNames(bench, entry, previous);
            // Entries are added one at a time, so when a later file throws, those read before it
            // remain in the list. The totals are written only after the last file.
            bench.Profiles.push_back(std::move(entry));
        }
        const std::string totals = "Profiles:" + std::to_string(bench.Profiles.size()) + ", Active:" + std::to_string(bench.ActiveCount);
        bench.log.WriteProfileLog(totals, false);
        bench.statusBar.SetText(PanelKey::File, totals);
        bench.statusBar.SetText(PanelKey::Message, "Ready");
        return true;
    } catch (...) {
        ReportFailure(bench.prompter, bench.log, LogKind::Profile, "LoadProfiles", DescribeCurrentException());
        return false;
    }
}

bool LoadProfile(Workbench& bench) {
    OpenProfile& open = bench.OpenProfile;
    try {
        open.AddMode = false;
        open.CurrentBox = 0;
        bench.RunInProgress = false;
        ShowProfileColumns(bench.lvwSettings);
        bench.progress.SetValue(0);
        bench.chkActive.SetChecked(false);

        // Editable is dropped before the document is replaced, so ProfileIsOpen cannot report the
        // old profile as open while the new file is being read.
        open.Editable = false;
        open.Document = ReadProfileFile(open.FilePath);
        const std::string base = BaseName(open.FilePath);
        open.ProfileName = base;
        bench.log.WriteProfileLog("Loaded Profile: " + base, true);

        bench.CurrentImagePath = open.Document.RootAttribute("Image");
        const std::filesystem::path image = PathFromUtf8(bench.CurrentImagePath);
        bench.statusBar.SetText(PanelKey::Message,
                                "Profile [" + base + "], Image [" + Utf8FromPath(image.filename()) + "]");
        open.BoxCount = ReadBoxListCount(open.Document);
        bench.statusBar.SetText(PanelKey::ElapsedTime, "OMRs:" + std::to_string(open.BoxCount));

        std::error_code error;
        // The error_code form does not throw: a path that cannot be examined counts as a missing
        // image, is logged, and does not stop the profile from opening.
        if (!std::filesystem::exists(image, error)) {
            bench.log.WriteProfileLog("Profile image not found: " + bench.CurrentImagePath, true);
        } else {
            ConvertForView(bench);
        }

        ImageViewModel& view = bench.ImgEdit1;
        // CurrentImagePath is read again here because ConvertForView may have changed it to the
        // one-bit copy. The variable image above still names the original.
        view.SetImageFile(PathFromUtf8(bench.CurrentImagePath));
        view.SetZoom(100);
        view.Display();
        open.Editable = true;
        FillBoxTable(bench);

        const auto pageSize = [&view] { return std::max(view.ScaledPageSize().width, view.ScaledPageSize().height); };
        while (pageSize() > 750 && view.Zoom() > ImageViewModel::kMinZoom) view.SetZoom(view.Zoom() * 0.96);

        CreatePendingGroup(bench);
        EnableProfileCommands(bench);
        EnableEditTools(bench);
        // An empty table has no row or group to select. Otherwise the first group and the first
        // row, both numbered 0, are selected together so that view and table agree.
        if (bench.lvwSettings.Count() > 0) {
            view.SelectGroup("0");
            bench.lvwSettings.Select(0);
            bench.lvwSettings.EnsureVisible(0);
        }
        view.SetTool(ImageViewModel::kPointerTool);
        // Cleared after the table, the groups and the tools are set up, so that nothing done while
        // opening counts as an edit and triggers the save question.
        open.Modified = false;
        return true;
    } catch (...) {
        const std::string description = DescribeCurrentException();
        // Closing comes before the report, so no half-loaded profile is open while the operator
        // reads the message.
        CloseOpenProfile(bench);
        ReportFailure(bench.prompter, bench.log, LogKind::Profile, "LoadProfile", description, FailureStyle::LabelAsTitle);
        return false;
    }
}

bool SaveProfile(Workbench& bench) {
    if (!ProfileIsOpen(bench)) return false;
    OpenProfile& open = bench.OpenProfile;
    try {
        // The check box decides the Active value written, not the Active flag of the list entry.
        // On a throw Modified stays as it was, which is how ConfirmLeavingProfile learns that the
        // save failed.
        SaveProfileFile(open.Document, open.Boxes, bench.chkActive.Checked(), open.FilePath);
    } catch (...) {
        Report(bench, "SaveProfile");
        return false;
    }
    open.Modified = false;
    ResetBoxEdits(bench);  // what is saved is not undone
    // The file is already written, so a failure from here on is reported separately and the result
    // remains true.
    try {
        bench.log.WriteProfileLog("Saved Profile: " + BaseName(open.FilePath), true);
        RefreshThumbnails(bench);
    } catch (...) {
        Report(bench, "SaveProfile");
    }
    return true;
}

void DeleteProfile(Workbench& bench) {
    if (!ProfileIsOpen(bench)) return;
    OpenProfile& open = bench.OpenProfile;
    try {
        const std::string path = Utf8FromPath(open.FilePath);
        if (bench.prompter.Show("Delete Profile " + path, kAppTitle, PromptButtons::YesNo, PromptIcon::Question) !=
            PromptAnswer::Yes)
            return;
        std::error_code error;
        // A file that is already gone is no error for remove, so the profile is still closed and
        // taken off the list. A real error throws before anything in the window is cleared, and
        // the profile stays open.
        std::filesystem::remove(open.FilePath, error);
        if (error) throw Failure("Cannot delete " + path + ": " + error.message());
        bench.log.WriteProfileLog("Deleted Profile: " + BaseName(open.FilePath), true);
        bench.ImgEdit1.ClearDisplay();
        bench.lvwSettings.Clear();

        bench.ImgThumbnail1.Clear();
        // The error value is deliberately not looked at: a thumbnail file that is absent or cannot
        // be removed does not stop the deletion.
        std::filesystem::remove(bench.folders.Profiles / kThumbnailFileName, error);
        // CurrentNumber counts from 1, so 3 erases element 2, and 0 (nothing current) gives -1 and
        // erases nothing. This has to precede CloseOpenProfile, which sets CurrentNumber to 0.
        const int index = open.CurrentNumber - 1;
        if (index >= 0 && index < static_cast<int>(bench.Profiles.size())) bench.Profiles.erase(bench.Profiles.begin() + index);

        CloseOpenProfile(bench);
        // CloseOpenProfile keeps the path and the name, so they are cleared here, where the file
        // they point to no longer exists.
        open.FilePath.clear();
        open.ProfileName.clear();
        RefreshThumbnails(bench);
    } catch (...) {
        Report(bench, "DeleteProfile");
    }
}

bool ConfirmLeavingProfile(Workbench& bench) {
    OpenProfile& open = bench.OpenProfile;
    if (!open.Modified) return true;
    const PromptAnswer answer =
        bench.prompter.AskYesNoCancel("Save changes to Profile <" + Utf8FromPath(open.FilePath) + ">?", kAppTitle);
    switch (answer) {
        case PromptAnswer::Yes:
            SaveProfile(bench);
            // Modified is tested rather than the return value: SaveProfile clears it only once the
            // file is written.
            return !open.Modified;
        case PromptAnswer::No:
            open.Modified = false;
            return true;
        default:
            return false;
    }
}

void ActiveCheckChanged(ProfileState& profiles, bool checked) {
    if (!checked) return;  // the next list rebuild counts afresh
    if (!ProfileIsOpen(profiles)) return;
    const int index = profiles.OpenProfile.CurrentNumber - 1;
    // The range test guards the indexing below. CurrentNumber 0 gives index -1, which counts as
    // not listed, and the count goes up without the list being read.
    const bool listed = index >= 0 && index < static_cast<int>(profiles.Profiles.size());
    if (!listed || !profiles.Profiles[index].Active) profiles.ActiveCount = CheckedInt16(profiles.ActiveCount + 1);
}

}  // namespace tallyfox
