// Listing the processed forms. The result files of ProcessOut ("*.xml", any letter case) are taken
// in file-name order; each is parsed, its image looked up beside it, and the parsed document
// released before the next one. A file that cannot be read as a result is logged, counted in the
// warning and left out; the listing goes on. Pages without a result file follow the forms.
#include "window/ReviewList.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <system_error>
#include <vector>

#include "app/Failure.h"
#include "app/Numbers.h"
#include "app/Paths.h"
#include "app/ReportFailure.h"
#include "controls/ControlKeys.h"
#include "review/NotReadPages.h"
#include "review/ProcessedForms.h"
#include "window/Workbench.h"

namespace tallyfox {

namespace {

// Every page of ProcessOut that no result file names: listed after the forms, marked "not read" in
// the confidence column, with the reason the process log gives.
void ListNotReadPages(Workbench& bench, const std::set<std::string>& named) {
    const std::vector<std::string> images = PagesWithoutResult(bench.folders.ProcessOut, named);
    const std::map<std::string, std::string> reasons =
        NotReadReasons(bench.folders.Log, std::set<std::string>(images.begin(), images.end()));
    for (const std::string& image : images) {
        // The key is the name its result file will have, so reading it makes the row a form; a name
        // taken by a listed form falls back to the whole file name.
        std::string key = Utf8FromPath(PathFromUtf8(image).stem());
        if (bench.ReviewEntries.count(key)) key = image;
        if (bench.ReviewEntries.count(key)) continue;
        const auto found = reasons.find(image);
        std::string reason = found == reasons.end() || found->second.empty() ? kNoReasonLogged : found->second;
        bench.ReviewEntries[key] = {{}, image, std::move(reason)};
    }
}

// The confidence as a number for sorting; a page not read sorts below every form.
double ConfidenceOf(const Workbench::ReviewEntry& entry) {
    return entry.ResultFile.empty() ? -1.0 : ReadLeadingNumber(entry.Confidence);
}

std::string NoteOf(const Workbench::ReviewEntry& entry) {
    return entry.ResultFile.empty() ? entry.Reason : UnsureNote(entry.UnsureCount);
}

}  // namespace

void SetupReviewPane(Workbench& bench) {
    bench.lvwReview.SetColumns({{"Image Name", 1600}, {"Confidence", 800}, {"Note", 2400}});
    bench.lvwReview.SetLabelEdit(LabelEditMode::Manual);
}

void SortReviewList(Workbench& bench, int column) {
    if (column >= 0 && column == bench.ReviewSortColumn) {
        bench.ReviewSortDescending = !bench.ReviewSortDescending;
    } else {
        bench.ReviewSortColumn = column;
        bench.ReviewSortDescending = false;
    }
    using Entry = std::pair<const std::string, Workbench::ReviewEntry>;
    std::vector<const Entry*> rows;
    for (const Entry& entry : bench.ReviewEntries) rows.push_back(&entry);
    const bool descending = bench.ReviewSortDescending;
    const auto byName = [](const Entry* a, const Entry* b) { return FileNameLess(a->first, b->first); };
    std::stable_sort(rows.begin(), rows.end(), byName);
    std::stable_sort(rows.begin(), rows.end(), [&](const Entry* a, const Entry* b) {
        const Workbench::ReviewEntry& x = a->second;
        const Workbench::ReviewEntry& y = b->second;
        switch (column) {
            case 0: return descending ? byName(b, a) : byName(a, b);
            case 1: return descending ? ConfidenceOf(x) > ConfidenceOf(y) : ConfidenceOf(x) < ConfidenceOf(y);
            case 2: return descending ? FileNameLess(NoteOf(y), NoteOf(x)) : FileNameLess(NoteOf(x), NoteOf(y));
            default:  // by doubt: forms before pages not read, most unsure boxes, lowest confidence
                if (x.ResultFile.empty() != y.ResultFile.empty()) return y.ResultFile.empty();
                if (x.UnsureCount != y.UnsureCount) return x.UnsureCount > y.UnsureCount;
                return ConfidenceOf(x) < ConfidenceOf(y);
        }
    });

    const std::string open = OpenFormRow(bench) >= 0 ? bench.lvwReview.Item(OpenFormRow(bench)).Key : std::string();
    ListViewModel& list = bench.lvwReview;
    list.Clear();
    for (const Entry* entry : rows) {
        const std::string& key = entry->first;
        const Workbench::ReviewEntry& e = entry->second;
        const int row = list.Add(key, key);
        list.SetChecked(row, e.Checked);
        list.SetSubItem(row, 1, e.ResultFile.empty() ? std::string(kNotRead) : e.Confidence);
        list.SetSubItem(row, 2, NoteOf(e));
        list.SetToolTip(row, e.ResultFile.empty() ? e.Image + " - " + kNotRead + ": " + e.Reason : key);
    }
    if (!open.empty()) list.Select(list.IndexOfKey(open));
}

void ShowReviewedCount(Workbench& bench) {
    bench.statusBar.SetText(PanelKey::File, "Reviewed: " + std::to_string(bench.ReviewedCount) + " of " +
                                        std::to_string(bench.lvwReview.Count()));
}

int OpenFormRow(const Workbench& bench) {
    const std::string& form = bench.CurrentForm;
    if (form.size() < 4) return -1;
    return bench.lvwReview.IndexOfKey(std::string_view(form).substr(0, form.size() - 4));
}

void DropOpenForm(Workbench& bench) {
    bench.ResultDocument.Clear();
    bench.ReviewMarks.Clear();
    bench.ReviewShifts.Clear();
    bench.ReviewBoxRects.clear();
    bench.CurrentProfileIndex = -1;
    bench.CheckedCount = 0;
    bench.NotReadImage.clear();
}

void CloseOpenForm(Workbench& bench) {
    DropOpenForm(bench);
    bench.ImgEdit1.ClearDisplay();
    bench.lvwSettings.Clear();
}

void LeaveOpenForm(Workbench& bench) {
    CloseOpenForm(bench);
    bench.FormModified = false;
    bench.CurrentForm.clear();
    bench.cboProfiles.SetEnabled(false);
    for (const char* key : ButtonKey::FormButtons) bench.MainToolbar.SetVisible(key, false);
}

void Review(Workbench& bench) {
    try {
        bench.cboProfiles.Clear();
        for (const Profile& profile : bench.Profiles) bench.cboProfiles.AddItem(profile.Name);

        bench.ReviewedCount = 0;
        bench.lvwReview.Clear();
        bench.ReviewEntries.clear();
        if (bench.lvwReview.Columns().empty()) SetupReviewPane(bench);

        const std::filesystem::path& out = bench.folders.ProcessOut;
        int32_t missing = 0;
        int32_t unreadable = 0;
        std::set<std::string> pages;  // images that some result file names
        for (const std::filesystem::path& file : ResultFiles(out)) {
            const std::string fileName = Utf8FromPath(file.filename());
            // A file that is no result of this program (broken, foreign, without "Reviewed") is left
            // out and the listing goes on with the next one.
            FormSummary form;
            try {
                form = ReadFormSummary(file);
            } catch (...) {
                ++unreadable;
                bench.log.WriteProcessLog("Review: " + DescribeCurrentException() + " The file is not listed.", false);
                continue;
            }

            const std::string& image = form.Image;
            if (!IsBareFileName(image)) {
                ++missing;
                bench.log.WriteProcessLog("Review: " + fileName + " names the image <" + image +
                                              ">, which is not a file name in " + Utf8FromPath(out) +
                                              "; the form is not listed.",
                                          false);
                continue;
            }
            pages.insert(image);
            std::error_code error;
            if (!std::filesystem::is_regular_file(out / PathFromUtf8(image), error)) {
                ++missing;
                bench.log.WriteProcessLog("Review: Image <" + Utf8FromPath(out) + image + "> does not exist.", false);
                continue;
            }
            const std::string name = Utf8FromPath(file.stem());
            if (bench.ReviewEntries.count(name)) {
                ++unreadable;
                bench.log.WriteProcessLog("Review: " + fileName + " is not listed: another result file of the form " +
                                              name + " is listed already.",
                                          false);
                continue;
            }
            bench.ReviewEntries[name] = {fileName, image, {}, form.Reviewed, form.Confidence, form.UnsureCount};
            if (form.Reviewed) ++bench.ReviewedCount;
        }
        ListNotReadPages(bench, pages);
        SortReviewList(bench, -1);

        if (missing > 0 || unreadable > 0) {
            std::string warning = "Warning: ";
            if (missing > 0) warning += "Images referred in <" + std::to_string(missing) + "> Forms were missing";
            if (missing > 0 && unreadable > 0) warning += " and ";
            if (unreadable > 0) warning += "<" + std::to_string(unreadable) + "> result files could not be read";
            bench.statusBar.SetText(PanelKey::Message, warning + " and hence not loaded. Please refer process log.");
        }
        ShowReviewedCount(bench);
    } catch (...) {
        ReportFailure(bench.prompter, bench.log, LogKind::Process, "Review", DescribeCurrentException());
    }
}

void ReviewItemCheck(Workbench& bench, int index, bool checked) {
    if (index < 0 || index >= bench.lvwReview.Count()) return;
    bench.lvwReview.SetChecked(index, !checked);
}

}  // namespace tallyfox
