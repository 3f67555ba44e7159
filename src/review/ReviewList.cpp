// Listing the processed forms. The result files of ProcessOut ("*.xml", any letter case) are taken
// in file-name order; each is parsed, its image looked up beside it, and the parsed document
// released before the next one.
#include "review/ReviewList.h"

#include <pugixml.hpp>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "app/Failure.h"
#include "app/Paths.h"
#include "app/ReportFailure.h"
#include "app/Workbench.h"

namespace tallyfox {

namespace {

// The extension is compared together with its dot, so "FORM1.XML" passes. A file called just
// ".xml" has an empty extension in std::filesystem and is left out.
bool HasXmlExtension(const std::filesystem::path& file) {
    return FoldName(Utf8FromPath(file.extension())) == ".xml";
}

// Gathers the whole folder before sorting, because a directory iterator gives entries in no
// defined order. Failing to open the folder is thrown, as an empty list would look like a folder
// without results.
std::vector<std::filesystem::path> ResultFiles(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    std::filesystem::directory_iterator it(folder, error);
    if (error) throw Failure("The folder " + Utf8FromPath(folder) + " cannot be listed: " + error.message());
    for (const auto& entry : it) {
        std::error_code typeError;
        // With an error code, is_regular_file answers false instead of throwing, so an entry whose
        // type cannot be read is passed over.
        if (entry.is_regular_file(typeError) && HasXmlExtension(entry.path())) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end(), [](const std::filesystem::path& a, const std::filesystem::path& b) {
        return FileNameLess(Utf8FromPath(a.filename()), Utf8FromPath(b.filename()));
    });
    return files;
}

}  // namespace

void SetupReviewPane(Workbench& bench) {
    bench.lvwReview.SetColumns({{"Image Name", 1600}, {"Confidence", 800}});
    bench.lvwReview.SetLabelEdit(LabelEditMode::Manual);
}

// Keeps the image lookup inside the folder it is joined to: "a/b.tif", "..\b.tif" and "C:b.tif"
// are all refused, as is an empty name, which would stand for the folder itself.
bool IsBareFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    return name.find_first_of("/\\:") == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

void ShowReviewedCount(Workbench& bench) {
    bench.statusBar.SetText("File", "Reviewed: " + std::to_string(bench.ReviewedCount) + " of " +
                                        std::to_string(bench.lvwReview.Count()));
}

// Rows are keyed by the result file's stem, so the last four characters come off: "scan7.xml" (9)
// becomes "scan7" (5). The length test comes first because size() - 4 is unsigned and would wrap
// for a shorter name.
int OpenFormRow(const Workbench& bench) {
    const std::string& form = bench.CurrentForm;
    if (form.size() < 4) return -1;
    return bench.lvwReview.IndexOfKey(std::string_view(form).substr(0, form.size() - 4));
}

// Clears the data held for the open form but leaves the picture, the box table and CurrentForm
// alone; CloseOpenForm adds the first two.
void DropOpenForm(Workbench& bench) {
    bench.ResultDocument.Clear();
    bench.ReviewMarks.Clear();
    bench.ReviewShifts.Clear();
    bench.ReviewBoxRects.clear();
    bench.CurrentProfileIndex = -1;
    bench.CheckedCount = 0;
}

void CloseOpenForm(Workbench& bench) {
    DropOpenForm(bench);
    bench.ImgEdit1.ClearDisplay();
    bench.lvwSettings.Clear();
}

// Rebuilds the list from the folder, with the reviewed count restarted beside it. A form with a
// missing image is logged and skipped, while any exception ends the whole listing in the catch
// block; rows added before it stay.
void Review(Workbench& bench) {
    try {
        bench.cboProfiles.Clear();
        for (const Profile& profile : bench.Profiles) bench.cboProfiles.AddItem(profile.Name);

        bench.ReviewedCount = 0;
        bench.lvwReview.Clear();
        if (bench.lvwReview.Columns().empty()) SetupReviewPane(bench);

        const std::filesystem::path& out = bench.folders.ProcessOut;
        int32_t missing = 0;
        for (const std::filesystem::path& file : ResultFiles(out)) {
            const ResultDocument document = ReadResultFile(file);
            const pugi::xml_node root = document.Xml().first_child();
            // pugixml gives an empty attribute for an empty node, so a document without a root
            // element ends in the same failure.
            const pugi::xml_attribute reviewed = root.attribute("Reviewed");
            if (!reviewed)
                throw Failure("The result file " + Utf8FromPath(file) + " has no \"Reviewed\" attribute.");
            const std::string image = root.attribute("Image").value();

            // A missing "Image" attribute reads as an empty string and is turned away here too.
            if (!IsBareFileName(image)) {
                ++missing;
                bench.log.WriteProcessLog("Review: " + Utf8FromPath(file.filename()) + " names the image <" + image +
                                              ">, which is not a file name in " + Utf8FromPath(out) +
                                              "; the form is not listed.",
                                          false);
                continue;
            }
            std::error_code error;
            if (!std::filesystem::is_regular_file(out / PathFromUtf8(image), error)) {
                ++missing;
                bench.log.WriteProcessLog("Review: Image <" + Utf8FromPath(out) + image + "> does not exist.", false);
                continue;
            }
            // The stem serves as key and as text; OpenFormRow finds the row again by this key.
            const std::string name = Utf8FromPath(file.stem());
            const int row = bench.lvwReview.Add(name, name);
            const bool checked = std::string_view(reviewed.value()) == "1";
            bench.lvwReview.SetChecked(row, checked);
            bench.lvwReview.SetSubItem(row, 1, root.attribute("Confidence").value());
            bench.lvwReview.SetToolTip(row, name);
            if (checked) ++bench.ReviewedCount;
        }

        if (missing > 0)
            bench.statusBar.SetText("Message", "Warning: Images referred in <" + std::to_string(missing) +
                                                   "> Forms were missing and hence not loaded. Please refer process log.");
        // The total counts listed rows, not files: with 5 result files, 1 missing image and 2
        // reviewed forms it reads "Reviewed: 2 of 4".
        ShowReviewedCount(bench);
    } catch (...) {
        ReportFailure(bench.prompter, bench.log, LogKind::Process, "Review", DescribeCurrentException());
    }
}

// Writes the opposite of `checked`, so when it is called with the state a click has just given,
// the row returns to the state it had before.
void ReviewItemCheck(Workbench& bench, int index, bool checked) {
    if (index < 0 || index >= bench.lvwReview.Count()) return;
    bench.lvwReview.SetChecked(index, !checked);
}

}  // namespace tallyfox
