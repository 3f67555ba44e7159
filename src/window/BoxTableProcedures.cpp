// The box table. FillBoxTable takes the open profile's boxes in document order: one list item, one
// slot of Boxes and one annotation group each, with the progress bar counting the boxes and the list
// repainted after every 50 items. Item clicks and label edits come from the list view's events.
#include "window/BoxTableProcedures.h"

#include <string>
#include <vector>

#include "app/Numbers.h"
#include "app/Prompter.h"
#include "app/Version.h"
#include "profiles/ProfileStore.h"
#include "window/BoxEditProcedures.h"
#include "window/Workbench.h"

namespace tallyfox {

namespace {

constexpr int kOmrNameWidthTwips = 1600;

// The key "OMR12" names the group "12": every "OMR" is removed, letter case exact.
std::string GroupOfKey(std::string key) {
    for (auto at = key.find("OMR"); at != std::string::npos; at = key.find("OMR")) key.erase(at, 3);
    return key;
}

}  // namespace

void ShowProfileColumns(ListViewModel& list) {
    if (list.Columns().empty()) {
        list.AddColumn("OMR Name", kOmrNameWidthTwips);
        return;
    }
    while (list.Columns().size() > 1) list.RemoveColumn(1);
    list.SetColumnWidth(0, kOmrNameWidthTwips);
}

void FillBoxTable(Workbench& bench) {
    OpenProfile& profile = bench.OpenProfile;
    ImageViewModel& view = bench.ImgEdit1;
    ListViewModel& list = bench.lvwSettings;

    const std::vector<ProfileBox> boxes = ReadProfileBoxes(profile.Document);

    view.SetTool(ImageViewModel::kBoxStyle);
    list.Clear();
    profile.Boxes.assign(1, OmrBox{});
    if (profile.BoxCount > 0) bench.progress.SetMaximum(profile.BoxCount);
    bench.progress.SetValue(0);

    const double z = view.Zoom() / 100.0;
    const ViewTransform transform = view.Transform();
    int n = 0;
    for (const ProfileBox& listed : boxes) {
        const std::string id = std::to_string(listed.Id);
        OmrBox box = listed.Box;
        box.L = RoundToInt16(box.L * z);
        box.T = RoundToInt16(box.T * z);
        box.R = RoundToInt16(box.R * z);
        box.B = RoundToInt16(box.B * z);
        box.InUse = true;

        ++n;
        list.Add("OMR" + id, box.Name.empty() ? "Un-named-" + id : box.Name);
        profile.Boxes.push_back(box);

        // The rectangle spans rows B (upper edge) to T (lower edge), so that the rectangle the view
        // reports back for this box stores the same coordinates again.
        view.CreateGroup(id);
        view.DrawRectangle(box.L - transform.scrollX, box.T - transform.scrollY, box.R - box.L, box.B - box.T);

        bench.progress.SetValue(n);
        if (list.Count() % 50 == 0) list.Repaint();
    }
    list.Repaint();
    bench.progress.SetValue(0);
    ResetBoxEdits(bench);  // edits of the table just filled are what Undo takes back
}

void BoxTableItemClick(WindowControls& controls, int index) {
    if (index < 0 || index >= controls.lvwSettings.Count()) return;
    const std::string group = GroupOfKey(controls.lvwSettings.Item(index).Key);
    controls.ImgEdit1.SelectGroup(group);
    controls.ImgEdit1.ScrollToGroup(group);
}

void BoxTableAfterLabelEdit(Workbench& bench, int index, const std::string& newText) {
    OpenProfile& profile = bench.OpenProfile;
    // The item's key names its slot, so the edited box is renamed even when another box was the
    // current one.
    int slot = profile.CurrentBox;
    std::string group;
    if (index >= 0 && index < bench.lvwSettings.Count()) {
        group = GroupOfKey(bench.lvwSettings.Item(index).Key);
        if (!group.empty()) slot = static_cast<int>(ReadLeadingNumber(group));
    }
    const bool slotValid = slot > 0 && slot < static_cast<int>(profile.Boxes.size());
    const bool blank = newText.find_first_not_of(" \t") == std::string::npos;
    if (blank || BoxNameTaken(bench.lvwSettings, newText, index)) {
        // The box keeps the name it had: its slot's name, or the "Un-named-" name it is listed with.
        const std::string old = slotValid && !profile.Boxes[slot].Name.empty() ? profile.Boxes[slot].Name
                                                                               : "Un-named-" + group;
        if (index >= 0 && index < bench.lvwSettings.Count()) bench.lvwSettings.SetText(index, old);
        const std::string why = blank ? "A box needs a name"
                                      : "The box name \"" + newText + "\" is already used by another box of this "
                                        "profile (letter case is not told apart)";
        bench.prompter.Message(why + ". The box keeps its name \"" + old + "\".", kAppTitle, PromptIcon::Warning);
        return;
    }
    if (slotValid) profile.Boxes[slot].Name = newText;
    profile.Modified = true;
}

bool BoxNameTaken(const ListViewModel& list, const std::string& name, int except) {
    const std::string folded = FoldName(name);
    for (int i = 0; i < list.Count(); ++i)
        if (i != except && FoldName(list.Item(i).Text) == folded) return true;
    return false;
}

std::string UnusedBoxName(const ListViewModel& list, int from) {
    for (long long n = from;; ++n) {
        std::string name = "Un-named-" + std::to_string(n);
        if (!BoxNameTaken(list, name)) return name;
    }
}

}  // namespace tallyfox
