// Opening a form from the review list, in the order the reviewer sees it happen: the save question
// for the form left behind, the review buttons shown but disabled, the result file read and the
// image shown, then the profile checked (gone: offer to send the image back to ProcessIn), every
// box looked up in the result (missing: offer to read the form again), drawn and listed, and only
// then the review buttons enabled. A result file that cannot be read, or that names anything but a
// plain file name as its image, ends the opening with "Review: " and the reason.
#include "window/ReviewForm.h"

#include <cmath>
#include <filesystem>
#include <system_error>
#include <utility>

#include "app/Failure.h"
#include "app/Numbers.h"
#include "app/Paths.h"
#include "app/Prompter.h"
#include "app/ReportFailure.h"
#include "app/ScopedFlag.h"
#include "app/Version.h"
#include "controls/ControlKeys.h"
#include "imaging/ImageResolution.h"
#include "imaging/TurnedCopy.h"
#include "recognition/ExtractData.h"
#include "recognition/ResultFile.h"
#include "review/ReviewBoxes.h"
#include "window/ButtonStates.h"
#include "window/ReadImageFile.h"
#include "window/RecognitionProcedures.h"
#include "window/ReviewList.h"
#include "window/ReviewMode.h"
#include "window/SaveReview.h"
#include "window/Workbench.h"

namespace tallyfox {

namespace {

void SetReviewButtons(Workbench& bench, bool enabled) {
    for (const char* key : ButtonKey::FormButtons) {
        bench.MainToolbar.SetVisible(key, true);
        bench.MainToolbar.SetEnabled(key, enabled);
    }
}

// The form image's resolution, as the page bitmap would hold it; 0 when it cannot be read.
PageBitmap ResolutionOf(const std::filesystem::path& file) {
    PageBitmap page;
    const ImageResolution dpi = RecordedResolution(file, ImageKindOf(file));
    page.ImageDpiX = dpi.DpiX;
    page.ImageDpiY = dpi.DpiY;
    return page;
}

int ProfileIndexOf(const Workbench& bench, const std::string& name) {
    for (size_t i = 0; i < bench.Profiles.size(); ++i)
        if (bench.Profiles[i].Name == name) return static_cast<int>(i);
    return -1;
}

void ShowFormLine(Workbench& bench) {
    bench.statusBar.SetText(PanelKey::Message,
                            "Image [" + Utf8FromPath(PathFromUtf8(bench.CurrentImagePath).filename()) + "], Profile [" +
                                bench.cboProfiles.Text() + "]");
}

// The form's profile is gone. Yes sends the image back to ProcessIn for a fresh classification and
// deletes the form's result file, then rebuilds the review pane. A file of the same name waiting
// in ProcessIn is never replaced: the form then stays where it is.
void OfferSendBack(Workbench& bench, const std::string& profileName, const std::string& image) {
    const std::string question = "The profile " + profileName + " no longer exists. Re-evaluate?\n"
                                 "Selecting Yes will move the image to ProcessIn Dir...";
    if (bench.prompter.Show(question, kAppTitle, PromptButtons::YesNo, PromptIcon::Question) != PromptAnswer::Yes)
        return;
    const std::filesystem::path from = bench.folders.ProcessOut / PathFromUtf8(image);
    const std::filesystem::path to = bench.folders.ProcessIn / PathFromUtf8(image);
    std::error_code error;
    if (std::filesystem::exists(to, error) || error)
        throw Failure("The image " + image + " was not moved back: " + Utf8FromPath(to) + " already exists.");
    std::filesystem::rename(from, to, error);
    if (error) throw Failure("The image " + Utf8FromPath(from) + " cannot be moved to " + Utf8FromPath(to) + ": " + error.message());
    const std::filesystem::path result = bench.folders.ProcessOut / PathFromUtf8(bench.CurrentForm);
    DropOpenForm(bench);
    bench.FormModified = false;
    std::filesystem::remove(result, error);
    SwitchReviewMode(bench);
    SwitchReviewMode(bench);
    if (error) throw Failure("The result file " + Utf8FromPath(result) + " cannot be deleted: " + error.message());
}

// ReviewMarks, ReviewShifts and ReviewUnsure from the open document's box entries.
void ReadMarks(Workbench& bench) {
    FormMarks marks = ReadFormMarks(bench.ResultDocument);
    bench.ReviewMarks = std::move(marks.Marks);
    bench.ReviewShifts = std::move(marks.Shifts);
    bench.ReviewUnsure = std::move(marks.Unsure);
}

// The box of a box-table row key "OMR" + k, or -1.
int BoxOfRow(const ListItem& row) {
    if (row.Key.rfind("OMR", 0) != 0 || row.Key.size() == 3) return -1;
    return static_cast<int>(ReadLeadingNumber(row.Key.substr(3)));
}

// The box table with the unsure boxes first (each group in profile order), and the unsure boxes
// drawn again in their own style. Rows are found by key, never by position, so the order is free.
int ShowUnsureFirst(Workbench& bench) {
    ListViewModel& table = bench.lvwSettings;
    std::vector<ListItem> unsure, sure;
    for (const ListItem& row : table.Items()) (bench.ReviewUnsure.Contains(row.Text) ? unsure : sure).push_back(row);
    if (!unsure.empty()) {
        table.Clear();
        for (const auto* group : {&unsure, &sure})
            for (const ListItem& row : *group) {
                const int at = table.Add(row.Key, row.Text);
                for (size_t c = 0; c < row.SubItems.size(); ++c) table.SetSubItem(at, static_cast<int>(c) + 1, row.SubItems[c]);
            }
        for (const ListItem& row : unsure)
            DrawReviewBox(bench, BoxOfRow(row), !row.SubItems.empty() && row.SubItems[0] == "1");
    }
    return static_cast<int>(unsure.size());
}

}  // namespace

void ShowCheckedCount(Workbench& bench, int16_t skipped) {
    std::string counts = "Checked:" + std::to_string(bench.CheckedCount) + " of " + std::to_string(bench.lvwSettings.Count());
    if (skipped > 0) counts += " Skip:" + std::to_string(skipped);
    if (!bench.ReviewUnsure.Empty()) counts += " Unsure:" + std::to_string(bench.ReviewUnsure.Size());
    bench.statusBar.SetText(PanelKey::ElapsedTime, counts);
}

namespace {

BoxShift ShiftOf(const Workbench& bench, const std::string& name) {
    const std::string* text = bench.ReviewShifts.Find(name);
    return text ? ParseShift(*text) : BoxShift{};
}

// Where each box of the open form's profile lies on the page. A box whose recorded offset or
// position does not fit 16 bits cannot be drawn: false in the returned flags, and it is skipped.
std::vector<bool> PlaceBoxes(Workbench& bench, ScaleFactors scale, int pageHeight) {
    const Profile& profile = bench.Profiles.at(static_cast<size_t>(bench.CurrentProfileIndex));
    const int n = BoxCountOf(profile);
    bench.ReviewBoxRects.assign(static_cast<size_t>(n), ImageRect{});
    std::vector<bool> placed(static_cast<size_t>(n), true);
    for (int i = 0; i < n; ++i) {
        try {
            bench.ReviewBoxRects[i] =
                ReviewBoxRect(profile.Boxes[i], scale, ShiftOf(bench, profile.Boxes[i].Name), pageHeight);
        } catch (const Failure&) {
            placed[i] = false;
        }
    }
    return placed;
}

void ShowBoxTableColumns(ListViewModel& table) {
    if (!table.Columns().empty()) table.SetColumnWidth(0, 1200);
    if (table.Columns().size() < 2) table.AddColumn("Val", 400);
}

// The steps of the opening after the result file was read.
void OpenForm(Workbench& bench) {
    const std::string image = bench.ResultDocument.RootAttribute("Image");
    if (!IsBareFileName(image))
        throw Failure("The result file " + bench.CurrentForm + " names the image <" + image +
                      ">, which is not a file name in " + Utf8FromPath(bench.folders.ProcessOut) + ".");
    bench.CurrentImagePath = Utf8FromPath(bench.folders.ProcessOut) + image;
    const std::filesystem::path imageFile = bench.folders.ProcessOut / PathFromUtf8(image);
    bench.ImgEdit1.SetImageFile(imageFile);
    std::error_code error;
    if (!std::filesystem::is_regular_file(imageFile, error)) {
        bench.log.WriteProcessLog("File " + bench.CurrentImagePath + " referred by " + bench.CurrentForm + " was not found.", true);
        CloseOpenForm(bench);
        return;
    }
    if (bench.ResultDocument.RootAttribute("Turned") == "1") {
        // Read upside down: shown the right way up, as its boxes were measured, from a turned copy.
        const std::filesystem::path copy = bench.folders.Temp / "temp2.tif";
        WriteTurnedCopy(imageFile, copy);
        bench.ImgEdit1.SetImageFile(copy);
    }
    if (!bench.ImgEdit1.ImageProblem().empty()) throw Failure(bench.ImgEdit1.ImageProblem());
    const int H = bench.ImgEdit1.ImageHeight();
    bench.ImgEdit1.SetZoom(100);
    bench.ImgEdit1.Display();
    EnableViewCommands(bench);

    const std::string profileName = bench.ResultDocument.RootAttribute("Profile");
    const int index = ProfileIndexOf(bench, profileName);
    {
        const ScopedFlag programWritesSelector(bench.SuppressProfileSelect);
        bench.cboProfiles.SetText(profileName);
        if (bench.cboProfiles.IndexOf(profileName) < 0 || index < 0) {
            OfferSendBack(bench, profileName, image);
            return;
        }
        bench.cboProfiles.SetEnabled(true);
    }
    ReadMarks(bench);
    bench.CurrentProfileIndex = static_cast<int16_t>(index);

    ListViewModel& table = bench.lvwSettings;
    ShowBoxTableColumns(table);
    bench.CheckedCount = 0;
    int16_t skipped = 0;
    table.Clear();
    const Profile& profile = bench.Profiles[static_cast<size_t>(index)];
    const std::vector<bool> placed = PlaceBoxes(bench, ScaleFor(profile, ResolutionOf(imageFile)), H);

    PromptAnswer changed = PromptAnswer::Ok;  // not asked yet
    for (int i = 0; i < BoxCountOf(profile); ++i) {
        const std::string& name = profile.Boxes[i].Name;
        const std::string* mark = bench.ReviewMarks.Find(name);
        if (!mark) {
            if (changed == PromptAnswer::Ok)
                changed = bench.prompter.AskYesNoCancel(
                    "The profile has changed. Re-evaluate using the new profile?\n"
                    "Selecting No would keep the same profile but skip the modified fields.",
                    kAppTitle);
            if (changed == PromptAnswer::No) {
                skipped = CheckedInt16(skipped + 1);
                continue;
            }
            if (changed == PromptAnswer::Yes) {
                if (ReExtractForm(bench)) {
                    ShowFormLine(bench);
                    bench.statusBar.SetText(PanelKey::ElapsedTime, "OMRs:" + std::to_string(profile.Count));
                }
                return;
            }
            table.Clear();
            bench.ImgEdit1.ClearDisplay();
            bench.statusBar.SetText(PanelKey::Message, "");
            return;
        }
        if (!placed[static_cast<size_t>(i)]) {
            bench.log.WriteProcessLog("Review: the box " + name + " of " + bench.CurrentForm +
                                          " has an offset outside the page coordinates and is skipped.",
                                      false);
            skipped = CheckedInt16(skipped + 1);
            continue;
        }
        const bool checked = *mark == "1";
        if (checked) bench.CheckedCount = CheckedInt16(bench.CheckedCount + 1);
        const int row = table.Add("OMR" + std::to_string(i), name);
        table.SetSubItem(row, 1, checked ? "1" : "0");
        DrawReviewBox(bench, i, checked);
    }

    ShowUnsureFirst(bench);
    if (table.Count() > 0) {
        bench.ImgEdit1.SelectGroup(std::to_string(BoxOfRow(table.Item(0))));
        table.Select(0);
        table.EnsureVisible(0);
    }
    bench.OpenProfile.Editable = true;
    bench.ImgEdit1.SetTool(ImageViewModel::kPointerTool);
    SetReviewButtons(bench, true);

    ShowFormLine(bench);
    ShowCheckedCount(bench, skipped);
}

// A page the batch run did not read: its image is shown without boxes, the reason stays on the
// status line, and the reviewer either chooses its profile in the selector (which reads it) or
// rejects it; "Okay" and "AcceptForm" wait until it has a result.
void OpenNotReadPage(Workbench& bench, const Workbench::ReviewEntry& entry) {
    const std::string& image = entry.Image;
    if (!IsBareFileName(image)) throw Failure("The page <" + image + "> is not a file name in ProcessOut.");
    bench.NotReadImage = image;
    bench.CurrentImagePath = Utf8FromPath(bench.folders.ProcessOut) + image;
    const std::filesystem::path imageFile = bench.folders.ProcessOut / PathFromUtf8(image);
    std::error_code error;
    if (!std::filesystem::is_regular_file(imageFile, error)) {
        bench.log.WriteProcessLog("File " + bench.CurrentImagePath + " was not found.", true);
        LeaveOpenForm(bench);
        return;
    }
    bench.ImgEdit1.SetImageFile(imageFile);
    if (bench.ImgEdit1.ImageProblem().empty()) {
        bench.ImgEdit1.SetZoom(100);
        bench.ImgEdit1.Display();
        EnableViewCommands(bench);
    }
    {
        const ScopedFlag programWritesSelector(bench.SuppressProfileSelect);
        bench.cboProfiles.SetText("");
        bench.cboProfiles.SetEnabled(true);
    }
    bench.MainToolbar.SetEnabled(ButtonKey::RejectForm, true);
    bench.statusBar.SetText(PanelKey::Message,
                            "Not read: " + entry.Reason + " - choose a profile to read it, or reject it.");
    bench.statusBar.SetText(PanelKey::ElapsedTime, "");
}

Workbench::ReviewEntry* FindEntry(Workbench& bench, const std::string& key) {
    const auto it = bench.ReviewEntries.find(key);
    return it == bench.ReviewEntries.end() ? nullptr : &it->second;
}

// Fresh offsets of the profile at `index` on the page just read, in place of whatever the latest
// batch run left in the table for it. A page that fits only upside down is turned (its ink
// matrix); true then.
bool SearchOffsets(Workbench& bench, int16_t index) {
    Profile profile = bench.Profiles.at(static_cast<size_t>(index));
    profile.Active = true;
    std::vector<ProfileMatch> table;
    PageBitmap turned;
    const bool upsideDown = ClassifyEitherWayUp(bench.page, {profile}, bench.CurrentImagePath, table, turned).Turned;
    if (upsideDown) bench.page.InkMatrix = std::move(turned.InkMatrix);
    ProfileMatch match = table.empty() ? ProfileMatch{} : table.front();
    InterpolateShifts(profile, match);
    if (bench.ProfileMatch.size() < bench.Profiles.size()) bench.ProfileMatch.resize(bench.Profiles.size());
    bench.ProfileMatch[static_cast<size_t>(index)] = std::move(match);
    return upsideDown;
}

}  // namespace

void DrawReviewBox(Workbench& bench, int k, bool checked) {
    if (k < 0 || static_cast<size_t>(k) >= bench.ReviewBoxRects.size()) return;
    ImageViewModel& view = bench.ImgEdit1;
    const std::string group = std::to_string(k);
    view.DeleteGroup(group);
    const auto index = static_cast<size_t>(bench.CurrentProfileIndex);
    const bool unsure = index < bench.Profiles.size() && static_cast<size_t>(k) < bench.Profiles[index].Boxes.size() &&
                        bench.ReviewUnsure.Contains(bench.Profiles[index].Boxes[k].Name);
    if (unsure)
        view.SetTool(checked ? ImageViewModel::kUnsureCheckedStyle : ImageViewModel::kUnsureUncheckedStyle);
    else
        view.SetTool(checked ? ImageViewModel::kBoxStyle : ImageViewModel::kUncheckedStyle);
    view.CreateGroup(group);
    const ImageRect& rect = bench.ReviewBoxRects[k];
    const double z = view.Zoom() / 100.0;
    view.DrawRectangle(rect.left * z - view.ScrollX(), rect.top * z - view.ScrollY(), rect.width * z, rect.height * z);
    view.SetTool(ImageViewModel::kPointerTool);
}

bool ReExtractForm(Workbench& bench) {
    const int16_t index = bench.CurrentProfileIndex;
    const bool notRead = NotReadPageOpen(bench);
    if ((bench.ResultDocument.Empty() && !notRead) || index < 0 || static_cast<size_t>(index) >= bench.Profiles.size())
        return false;
    const bool wasReviewed = bench.ResultDocument.RootAttribute("Reviewed") == "1";
    if (notRead) {
        // Reading the page writes its result file: never over the result of another form.
        const std::filesystem::path result = ResultFilePath(bench.folders, bench.CurrentImagePath);
        std::error_code error;
        if (std::filesystem::exists(result, error) || error)
            throw Failure("The page " + bench.NotReadImage + " is not read: its result file " +
                          Utf8FromPath(result.filename()) + " exists already and belongs to another form.");
    }
    const std::string key = bench.CurrentForm.size() > 4 ? bench.CurrentForm.substr(0, bench.CurrentForm.size() - 4) : "";
    // The form is left, whatever follows: a failed reading leaves no stale form behind.
    if (!ReadImageFile(bench, PathFromUtf8(bench.CurrentImagePath))) {
        LeaveOpenForm(bench);
        return false;
    }
    const bool turned = SearchOffsets(bench, index);
    bench.ResultDocument.Clear();
    ExtractData(bench, index, turned);
    if (bench.ResultDocument.Empty()) {
        LeaveOpenForm(bench);
        return false;
    }
    if (notRead) {
        // The page has its result now: from here on its row is a form like any other.
        const std::filesystem::path result = ResultFilePath(bench.folders, bench.CurrentImagePath);
        bench.CurrentForm = Utf8FromPath(result.filename());
        Workbench::ReviewEntry& entry = bench.ReviewEntries[key];
        entry.ResultFile = bench.CurrentForm;
        entry.Reason.clear();
        bench.NotReadImage.clear();
        if (const int row = bench.lvwReview.IndexOfKey(key); row >= 0) {
            bench.lvwReview.SetSubItem(row, 2, "");
            bench.lvwReview.SetToolTip(row, key);
        }
        SetReviewButtons(bench, true);
    } else if (const std::string written = Utf8FromPath(ResultFilePath(bench.folders, bench.CurrentImagePath).filename());
               written != bench.CurrentForm) {
        // The result was written under the image's name ("f1.xml" for a form listed from "f1.XML"):
        // that file is the form's result now, and the one it was read from is superseded.
        const std::filesystem::path old = bench.folders.ProcessOut / PathFromUtf8(bench.CurrentForm);
        const std::filesystem::path now = bench.folders.ProcessOut / PathFromUtf8(written);
        std::error_code error;
        if (!std::filesystem::equivalent(old, now, error)) std::filesystem::remove(old, error);
        bench.CurrentForm = written;
        if (Workbench::ReviewEntry* entry = FindEntry(bench, key)) entry->ResultFile = written;
    }
    bench.CurrentProfileIndex = index;
    ReadMarks(bench);
    const Profile& profile = bench.Profiles[static_cast<size_t>(index)];
    PlaceBoxes(bench, ScaleFor(profile, bench.page), bench.page.PageHeight);
    bench.CheckedCount = 0;
    for (const ListItem& item : bench.lvwSettings.Items())
        if (!item.SubItems.empty() && item.SubItems[0] == "1") bench.CheckedCount = CheckedInt16(bench.CheckedCount + 1);
    ShowUnsureFirst(bench);
    if (Workbench::ReviewEntry* entry = FindEntry(bench, key)) entry->UnsureCount = static_cast<int>(bench.ReviewUnsure.Size());

    const int row = OpenFormRow(bench);
    bench.lvwReview.SetSubItem(row, 1, bench.ResultDocument.RootAttribute("Confidence"));
    bench.lvwReview.SetSubItem(row, 2, UnsureNote(static_cast<int>(bench.ReviewUnsure.Size())));
    if (Workbench::ReviewEntry* entry = FindEntry(bench, key)) {
        entry->Confidence = bench.ResultDocument.RootAttribute("Confidence");
        entry->Checked = false;
    }
    if (wasReviewed) {
        bench.lvwReview.SetChecked(row, false);
        if (row >= 0) --bench.ReviewedCount;
        ShowReviewedCount(bench);
    }
    return true;
}

void ReviewItemClick(Workbench& bench, int index) {
    if (index < 0 || index >= bench.lvwReview.Count()) return;
    if (!ConfirmLeavingForm(bench)) {
        bench.lvwReview.Select(OpenFormRow(bench));
        return;
    }
    SetReviewButtons(bench, false);
    DropOpenForm(bench);
    bench.lvwSettings.Clear();
    const std::string key = bench.lvwReview.Item(index).Key;
    const auto entry = bench.ReviewEntries.find(key);
    const bool notRead = entry != bench.ReviewEntries.end() && entry->second.ResultFile.empty();
    // The result file under its real name: "f1.XML" is opened as "f1.XML".
    bench.CurrentForm = entry != bench.ReviewEntries.end() && !notRead ? entry->second.ResultFile : key + ".xml";
    try {
        if (notRead) {
            OpenNotReadPage(bench, entry->second);
            return;
        }
        bench.ResultDocument = ReadResultFile(bench.folders.ProcessOut / PathFromUtf8(bench.CurrentForm));
        OpenForm(bench);
    } catch (...) {
        CloseOpenForm(bench);
        ReportFailure(bench.prompter, bench.log, LogKind::Process, "Review", DescribeCurrentException());
    }
}

bool NotReadPageOpen(const Workbench& bench) { return !bench.NotReadImage.empty(); }

void NextUnsureBox(Workbench& bench) {
    if (!bench.ReviewMode || bench.ResultDocument.Empty() || bench.ReviewUnsure.Empty()) return;
    ListViewModel& table = bench.lvwSettings;
    const int rows = table.Count();
    const int from = table.SelectedIndex().value_or(-1);
    for (int step = 1; step <= rows; ++step) {
        const int row = (from + step) % rows;
        if (!bench.ReviewUnsure.Contains(table.Item(row).Text)) continue;
        table.UserClickItem(row);
        table.EnsureVisible(row);
        return;
    }
}

}  // namespace tallyfox
