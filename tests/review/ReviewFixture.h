/*
 * Gives each test a Workbench over a temporary folder of its own, driven through the same handlers
 * a user's clicks would reach. Free functions build profiles and result XML, and the fixture's
 * members write them to disk, operate the controls and turn what the controls show into plain
 * strings for comparison. Position ties the data together: box i of a profile, mark i of a form
 * and the i-th printed rectangle are the same box. Forms and profiles have to be in place before
 * the review list is opened on them.
 */
#pragma once
// A working folder with processed forms for the review tests: profiles made in memory (boxes in a
// row, 300 dpi), small one-bit TIFF scans with the boxes printed (and filled where checked), and
// result files written as XML text. The Workbench is wired as the window wires it: list clicks,
// check clicks, double-clicks, mark changes and the profile selector reach the review handlers.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/ActivityLog.h"
#include "app/Paths.h"
#include "controls/ControlKeys.h"
#include "controls/ToolbarModel.h"
#include "profiles/ProfileEditor.h"
#include "support/FixedClock.h"
#include "support/ImageFiles.h"
#include "support/MemoryStore.h"
#include "support/ScriptedPrompter.h"
#include "support/TempDir.h"
#include "window/ButtonStates.h"
#include "window/EditorProcedures.h"
#include "window/MarkToggle.h"
#include "window/MoveReviewedForm.h"
#include "window/ReviewForm.h"
#include "window/ReviewList.h"
#include "window/ReviewMode.h"
#include "window/ReviewProfileSelect.h"
#include "window/SaveReview.h"
#include "window/Workbench.h"

namespace tallyfox::test {

// The width leaves room for six boxes of a row: box 5 spans 350 to 370, while box 6 would start at
// 410, off the page.
inline constexpr int kPageWidth = 400;
inline constexpr int kPageHeight = 300;

// Box i of a profile: L = 50 + 60 i, R = L + 20, B = 100 (upper edge), T = 120 (lower edge).
inline OmrBox RowBox(int i, const std::string& name) {
    OmrBox box;
    box.Name = name;
    box.L = static_cast<int16_t>(50 + 60 * i);
    box.R = static_cast<int16_t>(box.L + 20);
    box.B = 100;
    box.T = 120;
    // Computed last, since it is worked out from the box and needs all four edges set.
    box.Perimeter = BoxPerimeter(box);
    return box;
}

inline Profile RowProfile(const std::string& name, const std::vector<std::string>& boxNames, bool active = true) {
    Profile profile;
    profile.Name = name;
    profile.Active = active;
    profile.DPI_X = profile.DPI_Y = 300;
    for (size_t i = 0; i < boxNames.size(); ++i) profile.Boxes.push_back(RowBox(static_cast<int>(i), boxNames[i]));
    // Taken from the finished list, so Count and Boxes agree.
    profile.Count = static_cast<int16_t>(profile.Boxes.size());
    return profile;
}

// A plain aggregate, so tests can write {"A", "1"} and get the default shift. The values are text
// because they go into the XML as they stand.
struct Mark {
    std::string name;
    std::string checked;            // "1" or "0"
    std::string shift = "0,0";      // empty: no Shift attribute
};

// Builds the XML by joining strings without escaping, so names must not contain quotes, ampersands
// or angle brackets. Attribute order and spacing matter: tests search the text for the Name
// attribute and insert further attributes just before the closing "/>", relying on the space in
// front of it.
inline std::string ResultText(const std::string& profile, const std::string& image, const std::string& reviewed,
                              const std::vector<Mark>& marks, const std::string& confidence = "88") {
    std::string text = "<Tallyfox Profile=\"" + profile + "\" Image=\"" + image + "\" Reviewed=\"" + reviewed +
                       "\" Confidence=\"" + confidence + "\">\n  <OMRs Count=\"" + std::to_string(marks.size()) + "\">\n";
    for (const Mark& m : marks) {
        text += "    <OMR Name=\"" + m.name + "\"";
        if (!m.shift.empty()) text += " Shift=\"" + m.shift + "\"";
        text += " Checked=\"" + m.checked + "\" />\n";
    }
    return text + "  </OMRs>\n</Tallyfox>\n";
}

// Member order matters: members are constructed in the order declared, so prompter, clock and
// store exist before bench is built from them, and bench is destroyed before they are.
struct ReviewFixture : ::testing::Test {
    TempDir dir;
    ScriptedPrompter prompter;
    FixedClock clock;
    MemoryStore store;
    Workbench bench{prompter, clock, store};

    ReviewFixture() {
        bench.folders = FormWorkFolders(dir.str());
        // The folders are made before the log is pointed at its own, and a test that needs one
        // missing removes it itself.
        for (auto* folder : {&bench.folders.ProcessIn, &bench.folders.ProcessOut, &bench.folders.ProcessFinal,
                             &bench.folders.ProcessReject, &bench.folders.Temp, &bench.folders.Log,
                             &bench.folders.Profiles})
            std::filesystem::create_directories(*folder);
        bench.log.SetFolder(bench.folders.Log);
        SetupToolbars(bench);
        SetupReviewPane(bench);
        bench.lvwReview.onItemClick = [this](int i) { ReviewItemClick(bench, i); };
        bench.lvwReview.onItemCheck = [this](int i, bool c) { ReviewItemCheck(bench, i, c); };
        bench.lvwSettings.onDoubleClick = [this] { ReviewDoubleClick(bench); };
        bench.ImgEdit1.onDoubleClick = [this] { ReviewDoubleClick(bench); };
        bench.ImgEdit1.onMarkReported = [this](const MarkReport& r) { EditorMarkReported(bench, r); };
        // The mode is looked up at each change, not when the handler is set, so one image control
        // serves both review and profile editing within a test.
        bench.ImgEdit1.onMarkChanged = [this](int kind, const std::string& g) {
            if (bench.ReviewMode)
                ReviewMarkChanged(bench, kind, g);
            else
                EditorMarkChanged(bench, kind, g);
        };
        bench.cboProfiles.onClick = [this] { ProfileSelectClick(bench); };
        bench.ImgEdit1.SetViewportSize(800, 600);
    }

    std::filesystem::path Out(const std::string& name) const { return bench.folders.ProcessOut / name; }

    // A scan with the boxes of `profile` printed; boxes whose mark is "1" are filled.
    void WriteScan(const std::filesystem::path& file, const Profile& profile, const std::vector<std::string>& checked) {
        // Marks are matched to boxes by position. A list that is too short, or empty, leaves the
        // remaining boxes printed but unfilled.
        InkPicture page(kPageWidth, kPageHeight);
        for (size_t i = 0; i < profile.Boxes.size(); ++i) {
            const OmrBox& b = profile.Boxes[i];
            page.Rect(b.L, b.B, b.R, b.T);
            // The fill stays two pixels inside the outline: box 0, at 50 to 70 across and 100 to
            // 120 down, is filled from 52 to 68 and from 102 to 118.
            if (i < checked.size() && checked[i] == "1") page.Fill(b.L + 2, b.B + 2, b.R - 2, b.T - 2);
        }
        // The format is TIFF whatever extension the file name has, so a page named .png holds TIFF
        // data too.
        WriteImage(page, file, ImageFormat::Tif);
    }

    // A processed form: the scan "<name>.tif" and its result file "<name>.xml" in ProcessOut.
    void AddForm(const std::string& name, const Profile& profile, const std::string& reviewed,
                 const std::vector<Mark>& marks) {
        // Only the checked values reach the scan, so the marks must be listed in the order of the
        // profile's boxes, or picture and XML disagree.
        std::vector<std::string> checked;
        for (const Mark& m : marks) checked.push_back(m.checked);
        WriteScan(Out(name + ".tif"), profile, checked);
        WriteFileText(Out(name + ".xml"), ResultText(profile.Name, name + ".tif", reviewed, marks));
    }

    // Presses the Review button as the user does.
    void PressReview() {
        // Flips the button's state before calling the handler, so a second call in the same test
        // releases the button again.
        bench.MainToolbar.SetPressed(ButtonKey::Review, !bench.MainToolbar.Pressed(ButtonKey::Review));
        ReviewButtonClick(bench);
    }
    void Click(const std::string& key) { bench.lvwReview.UserClickItem(bench.lvwReview.IndexOfKey(key)); }
    void SelectBox(int row) { bench.lvwSettings.Select(row); }

    std::string ProcessLog() const {
        // The file name comes from the fixture's clock, so a test that changes the clock's time
        // may read a different log.
        return ReadFileText(bench.folders.Log / LogFileName(LogKind::Process, clock.now));
    }
    std::string Panel(const char* key) const { return bench.statusBar.Text(key); }
    std::vector<std::string> RowKeys() const {
        std::vector<std::string> keys;
        for (const ListItem& item : bench.lvwReview.Items()) keys.push_back(item.Key);
        return keys;
    }
    // "key:text=val" for every box-table row.
    std::vector<std::string> BoxRows() const {
        std::vector<std::string> rows;
        // A row without sub-items gives an empty value after the equals sign.
        for (const ListItem& item : bench.lvwSettings.Items())
            rows.push_back(item.Key + ":" + item.Text + "=" + (item.SubItems.empty() ? "" : item.SubItems[0]));
        return rows;
    }
    // The one rectangle of group `name` as "style@left,top,width,height" in image pixels.
    std::string Drawn(const std::string& name) const {
        const auto rects = bench.ImgEdit1.GroupAnnotations(name);
        // With no rectangle, or several, the count is returned instead, such as "groups:0", so a
        // failed comparison shows what was found. Otherwise coordinates lose their fraction: 50.7
        // becomes 50.
        if (rects.size() != 1) return "groups:" + std::to_string(rects.size());
        const Annotation& a = rects.front();
        return std::to_string(a.style) + "@" + std::to_string(static_cast<int>(a.rect.left)) + "," +
               std::to_string(static_cast<int>(a.rect.top)) + "," + std::to_string(static_cast<int>(a.rect.width)) +
               "," + std::to_string(static_cast<int>(a.rect.height));
    }
    bool ReviewButtons(bool visible, bool enabled) const {
        // True only if all three buttons agree. When they are expected hidden, the enabled
        // argument is ignored.
        for (const char* key : {ButtonKey::Okay, ButtonKey::AcceptForm, ButtonKey::RejectForm})
            if (bench.MainToolbar.Visible(key) != visible || (visible && bench.MainToolbar.Enabled(key) != enabled))
                return false;
        return true;
    }
};

}  // namespace tallyfox::test
