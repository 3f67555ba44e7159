// Saving the open form's review into its result file. The changes are made on a copy of the open
// document; only when that copy is stored does it become the open document, and only then are the
// list row, the reviewed count and the modified flag brought up to date.
#include "window/SaveReview.h"

#include <pugixml.hpp>

#include <string_view>

#include "app/Failure.h"
#include "app/Paths.h"
#include "app/Prompter.h"
#include "app/ReportFailure.h"
#include "app/Version.h"
#include "recognition/ClassifyImage.h"
#include "window/ReviewList.h"
#include "window/Workbench.h"

namespace tallyfox {

namespace {

std::string Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
}

void SetAttribute(pugi::xml_node node, const char* name, const std::string& value) {
    pugi::xml_attribute attribute = node.attribute(name);
    if (!attribute) attribute = node.append_attribute(name);
    attribute.set_value(value.c_str());
}

// Rebuilds the box entries for the profile the form is now shown with, marks from the box table.
void RebuildEntries(Workbench& bench, pugi::xml_node root, const Profile& profile) {
    if (pugi::xml_node first = root.first_child()) root.remove_child(first);
    pugi::xml_node omrs = root.append_child("OMRs");
    omrs.append_attribute("Count") = std::to_string(profile.Count).c_str();
    for (int i = 1; i <= profile.Count; ++i) {
        if (static_cast<size_t>(i) > profile.Boxes.size())
            throw Failure("The profile " + profile.Name + " has fewer boxes than its count.");
        // The rows are found by key ("OMR" + box index): review lists unsure boxes first.
        const int at = bench.lvwSettings.IndexOfKey("OMR" + std::to_string(i - 1));
        if (at < 0) throw Failure("The box table has no row " + std::to_string(i) + ".");
        const ListItem& row = bench.lvwSettings.Item(at);
        pugi::xml_node omr = omrs.append_child("OMR");
        omr.append_attribute("Name") = profile.Boxes[i - 1].Name.c_str();
        omr.append_attribute("Checked") = Trimmed(row.SubItems.empty() ? "" : row.SubItems[0]).c_str();
    }
}

// Writes the marks of ReviewMarks into the existing entries.
void UpdateEntries(const Workbench& bench, pugi::xml_node root) {
    for (pugi::xml_node omr : root.child("OMRs").children("OMR")) {
        const std::string name = omr.attribute("Name").value();
        const std::string* mark = bench.ReviewMarks.Find(name);
        if (!mark) throw Failure("The box \"" + name + "\" has no mark.");
        SetAttribute(omr, "Checked", *mark);
    }
}

}  // namespace

std::string FormQuestion(const Workbench& bench) { return "Save changes to Form <" + bench.CurrentForm + ">?"; }

bool SaveReview(Workbench& bench) {
    try {
        if (bench.ResultDocument.Empty()) throw Failure("No form is open.");
        const auto index = static_cast<size_t>(bench.CurrentProfileIndex);
        if (bench.CurrentProfileIndex < 0 || index >= bench.Profiles.size())
            throw Failure("The form is shown with no profile.");
        const Profile& profile = bench.Profiles[index];

        ResultDocument saved;
        saved.Xml().reset(bench.ResultDocument.Xml());
        pugi::xml_node root = saved.Xml().first_child();
        const std::string oldProfile = root.attribute("Profile").value();
        const bool firstReview = std::string_view(root.attribute("Reviewed").value()) != "1";
        if (firstReview) SetAttribute(root, "Reviewed", "1");
        SetAttribute(root, "Profile", profile.Name);
        if (profile.Name != oldProfile)
            RebuildEntries(bench, root, profile);
        else
            UpdateEntries(bench, root);

        WriteFileReplacing(ResultFileText(saved), bench.folders.ProcessOut / PathFromUtf8(bench.CurrentForm),
                           "the result file");
        const std::string image = root.attribute("Image").value();
        bench.ResultDocument = std::move(saved);

        if (firstReview) {
            const int row = OpenFormRow(bench);
            bench.lvwReview.SetChecked(row, true);
            if (row >= 0)
                if (auto entry = bench.ReviewEntries.find(bench.lvwReview.Item(row).Key); entry != bench.ReviewEntries.end())
                    entry->second.Checked = true;
            ++bench.ReviewedCount;
        }
        bench.FormModified = false;
        bench.log.WriteProcessLog("Reviewed & Saved [" + Utf8FromPath(PathFromUtf8(image).stem()) + "]", true);
        ShowReviewedCount(bench);
        return true;
    } catch (...) {
        ReportFailure(bench.prompter, bench.log, LogKind::Process, "SaveReview", DescribeCurrentException());
        return false;
    }
}

bool ConfirmLeavingForm(Workbench& bench) {
    if (!bench.FormModified) return true;
    switch (bench.prompter.AskYesNoCancel(FormQuestion(bench), kAppTitle)) {
        case PromptAnswer::Yes:
            return SaveReview(bench);
        case PromptAnswer::No:
            bench.FormModified = false;
            return true;
        default:
            return false;
    }
}

}  // namespace tallyfox
