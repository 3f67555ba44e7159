// The box edit history. A kept table is a copy of the slots and the list items, a few kilobytes for
// a profile of hundreds of boxes. Putting one back rebuilds the list and every box's group in the
// view from the slots, then selects the box that the undone or redone edit touched; the table is
// kept first, so the mark report of that selection notes no edit.
#include "profiles/BoxEditHistory.h"

#include <algorithm>

#include "app/Numbers.h"
#include "controls/ControlKeys.h"
#include "profiles/BoxTable.h"
#include "profiles/ProfileEditor.h"
#include "profiles/ProfileStore.h"
#include "window/Workbench.h"

namespace tallyfox {

namespace {

bool SamePlace(const OmrBox& a, const OmrBox& b) {
    return a.InUse == b.InUse && (!a.InUse || (a.L == b.L && a.T == b.T && a.R == b.R && a.B == b.B));
}

// The slot an edit between the two tables touched first (0 when none is found).
int ChangedSlot(const BoxTableState& a, const BoxTableState& b) {
    const std::size_t slots = std::max(a.Boxes.size(), b.Boxes.size());
    const OmrBox none;
    for (std::size_t s = 1; s < slots; ++s) {
        const OmrBox& x = s < a.Boxes.size() ? a.Boxes[s] : none;
        const OmrBox& y = s < b.Boxes.size() ? b.Boxes[s] : none;
        if (!SamePlace(x, y)) return static_cast<int>(s);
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

bool BoxTableState::SameBoxes(const BoxTableState& other) const {
    if (BoxCount != other.BoxCount || Items != other.Items || Boxes.size() != other.Boxes.size()) return false;
    for (std::size_t s = 0; s < Boxes.size(); ++s)
        if (!SamePlace(Boxes[s], other.Boxes[s])) return false;
    return true;
}

void BoxEditHistory::Reset(BoxTableState now) {
    kept_ = std::move(now);
    tracking_ = true;
    undo_.clear();
    redo_.clear();
    Changed();
}

void BoxEditHistory::Clear() {
    tracking_ = false;
    kept_ = {};
    undo_.clear();
    redo_.clear();
    Changed();
}

bool BoxEditHistory::Note(BoxTableState now) {
    if (!tracking_ || holding_ > 0 || now.SameBoxes(kept_)) return false;
    undo_.push_back(std::exchange(kept_, std::move(now)));
    if (undo_.size() > kDepth) undo_.erase(undo_.begin());
    redo_.clear();
    Changed();
    return true;
}

const BoxTableState& BoxEditHistory::Undo() {
    redo_.push_back(std::exchange(kept_, std::move(undo_.back())));
    undo_.pop_back();
    Changed();
    return kept_;
}

const BoxTableState& BoxEditHistory::Redo() {
    undo_.push_back(std::exchange(kept_, std::move(redo_.back())));
    redo_.pop_back();
    Changed();
    return kept_;
}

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
