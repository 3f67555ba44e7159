// Undo and Redo of box edits in the window. Putting a kept table back rebuilds the list and every
// box's group in the view from the slots, then selects the box that the undone or redone edit
// touched; the table is kept first, so the mark report of that selection notes no edit.
#include "window/BoxEditProcedures.h"

#include <algorithm>

#include "app/Numbers.h"
#include "controls/ControlKeys.h"
#include "window/BoxTableProcedures.h"
#include "window/EditorProcedures.h"
#include "window/ProfileProcedures.h"
#include "window/Workbench.h"

namespace tallyfox {

namespace {

// The slot an edit between the two tables touched first (0 when none is found).
int ChangedSlot(const BoxTableState& a, const BoxTableState& b) {
    const std::size_t slots = std::max(a.Boxes.size(), b.Boxes.size());
    const OmrBox none;
    for (std::size_t s = 1; s < slots; ++s) {
        const OmrBox& x = s < a.Boxes.size() ? a.Boxes[s] : none;
        const OmrBox& y = s < b.Boxes.size() ? b.Boxes[s] : none;
        if (!SameBoxPlace(x, y)) return static_cast<int>(s);
    }
    for (const auto& entry : a.Items) {
        const std::string& key = entry.first;
        const auto& text = entry.second;
        const auto other = std::find_if(b.Items.begin(), b.Items.end(), [&](const auto& item) { return item.first == key; });
        if (other == b.Items.end() || other->second != text)
            return key.rfind("OMR", 0) == 0 ? static_cast<int>(ReadLeadingNumber(key.substr(3))) : 0;
    }
    return 0;
}

void PutBack(Workbench& bench, const BoxTableState& state, const BoxTableState& left) {
    OpenProfile& profile = bench.OpenProfile;
    profile.Boxes = state.Boxes;
    profile.BoxCount = state.BoxCount;

    ListViewModel& list = bench.lvwSettings;
    list.Clear();
    for (const auto& [key, text] : state.Items) list.Add(key, text);

    ImageViewModel& view = bench.ImgEdit1;
    const std::vector<std::string> groups = view.Groups();
    for (const std::string& group : groups) view.DeleteGroup(group);
    for (std::size_t s = 1; s < profile.Boxes.size(); ++s) {
        const OmrBox& box = profile.Boxes[s];
        if (!box.InUse) continue;
        view.CreateGroup(std::to_string(s));
        // As the box table draws it: from row B (upper edge) to row T (lower edge).
        view.AddRectangle(NormalizedRect(box.L, box.T, box.R - box.L, box.B - box.T), ImageViewModel::kBoxStyle);
    }
    CreatePendingGroup(bench);
    profile.Modified = true;

    const int slot = ChangedSlot(state, left);
    const int item = slot > 0 ? list.IndexOfKey("OMR" + std::to_string(slot)) : -1;
    if (item >= 0) {
        list.Select(item);
        list.EnsureVisible(item);
        BoxTableItemClick(bench, item);
    } else {
        profile.CurrentBox = 0;
        list.Select(-1);
    }
}

}  // namespace

BoxTableState CaptureBoxTable(const Workbench& bench) {
    BoxTableState state;
    state.Boxes = bench.OpenProfile.Boxes;
    state.BoxCount = bench.OpenProfile.BoxCount;
    state.Items.reserve(bench.lvwSettings.Items().size());
    for (const ListItem& item : bench.lvwSettings.Items()) state.Items.emplace_back(item.Key, item.Text);
    return state;
}

void ResetBoxEdits(Workbench& bench) { bench.BoxEdits.Reset(CaptureBoxTable(bench)); }

bool BoxEditsAllowed(const Workbench& bench) {
    return ProfileIsOpen(bench) && !bench.ReviewMode && !bench.RunInProgress &&
           bench.CfgToolbar.Clickable(ButtonKey::Select);
}

void NoteBoxEdits(Workbench& bench) {
    if (BoxEditsAllowed(bench)) bench.BoxEdits.Note(CaptureBoxTable(bench));
}

bool UndoBoxEdit(Workbench& bench) {
    if (!BoxEditsAllowed(bench)) return false;
    NoteBoxEdits(bench);  // an edit not noted yet is undone first
    if (!bench.BoxEdits.CanUndo()) return false;
    const BoxTableState left = CaptureBoxTable(bench);
    const BoxEditHistory::Hold hold(bench.BoxEdits);
    PutBack(bench, bench.BoxEdits.Undo(), left);
    return true;
}

bool RedoBoxEdit(Workbench& bench) {
    if (!BoxEditsAllowed(bench) || !bench.BoxEdits.CanRedo()) return false;
    const BoxTableState left = CaptureBoxTable(bench);
    const BoxEditHistory::Hold hold(bench.BoxEdits);
    PutBack(bench, bench.BoxEdits.Redo(), left);
    return true;
}

}  // namespace tallyfox
