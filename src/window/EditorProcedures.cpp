// The profile editor's tools and its handlers of the image view's events. A rectangle drawn into
// the pending group becomes a new box in the next slot; a mark report of a rectangle the user drew,
// moved or resized stores its image pixels into the current box's slot. A report of a selection
// only makes the box current: converting the rounded view rectangle back at a zoom other than
// 100 percent would shift the box by a pixel.
#include "window/EditorProcedures.h"

#include <string>

#include "app/Numbers.h"
#include "controls/ControlKeys.h"
#include "profiles/BoxEditHistory.h"
#include "window/BoxEditProcedures.h"
#include "window/BoxTableProcedures.h"
#include "window/Workbench.h"

namespace tallyfox {

namespace {

std::string ItemKey(int slot) { return "OMR" + std::to_string(slot); }

}  // namespace

void CreatePendingGroup(Workbench& bench) {
    bench.ImgEdit1.CreateGroup(std::to_string(HighestSlot(bench.OpenProfile) + 1));
}

void EditorToolClick(Workbench& bench, const std::string& key) {
    OpenProfile& profile = bench.OpenProfile;
    if (key == ButtonKey::Select) {
        bench.ImgEdit1.SetTool(ImageViewModel::kPointerTool);
        profile.Editable = true;
        profile.AddMode = false;
    } else if (key == ButtonKey::Add) {
        bench.ImgEdit1.SetTool(ImageViewModel::kBoxStyle);
        profile.AddMode = true;
    } else if (key == ButtonKey::Delete) {
        {
            const BoxEditHistory::Hold hold(bench.BoxEdits);
            DeleteBox(bench);
        }
        profile.Modified = true;
        NoteBoxEdits(bench);
    }
}

bool EditorTakesDeleteKey(const Workbench& bench) {
    return !bench.ReviewMode && !bench.RunInProgress && bench.CfgToolbar.Clickable(ButtonKey::Delete);
}

namespace {

// The current box's slot, or none while a batch run or review owns the view.
OmrBox* EditedSlot(Workbench& bench) {
    if (bench.RunInProgress || bench.ReviewMode) return nullptr;
    OpenProfile& profile = bench.OpenProfile;
    const int slot = profile.CurrentBox;
    if (slot < 1 || slot >= static_cast<int>(profile.Boxes.size())) return nullptr;
    return &profile.Boxes[slot];
}

// The slot takes the text of its list item as its name.
void StoreListName(Workbench& bench, OmrBox& box) {
    if (const int item = bench.lvwSettings.IndexOfKey(ItemKey(bench.OpenProfile.CurrentBox)); item >= 0)
        box.Name = bench.lvwSettings.Item(item).Text;
}

}  // namespace

void StoreBoxRect(Workbench& bench) {
    OmrBox* box = EditedSlot(bench);
    if (!box) return;
    const OpenProfile& profile = bench.OpenProfile;
    StoreListName(bench, *box);
    box->L = profile.EditRect.Left;
    box->T = profile.EditRect.Bottom;  // T is the lower edge
    box->R = profile.EditRect.Right;
    box->B = profile.EditRect.Top;
}

void DeleteBox(Workbench& bench) {
    OpenProfile& profile = bench.OpenProfile;
    const int current = profile.CurrentBox;
    const int highest = HighestSlot(profile);
    if (current < 1 || current > highest || !profile.Boxes[current].InUse) return;
    profile.Boxes[current].InUse = false;
    profile.BoxCount = CheckedInt16(profile.BoxCount - 1);

    int next = 0;
    if (profile.BoxCount > 0) {
        for (int s = current + 1; s <= highest && next == 0; ++s)
            if (profile.Boxes[s].InUse) next = s;
        for (int s = current - 1; s >= 1 && next == 0; --s)
            if (profile.Boxes[s].InUse) next = s;
    }

    bench.ImgEdit1.SelectGroup(std::to_string(current));
    bench.ImgEdit1.DeleteSelectedAnnotations();
    bench.lvwSettings.RemoveKey(ItemKey(current));

    if (next != 0) {
        profile.CurrentBox = static_cast<int16_t>(next);
        const int item = bench.lvwSettings.IndexOfKey(ItemKey(next));
        bench.lvwSettings.Select(item);
        BoxTableItemClick(bench, item);
    }
}

void EditorMarkReported(Workbench& bench, const MarkReport& report) {
    OpenProfile& profile = bench.OpenProfile;
    const double groupNumber = ReadLeadingNumber(report.group);

    if (profile.AddMode && groupNumber == HighestSlot(profile) + 1.0) {
        profile.BoxCount = CheckedInt16(profile.BoxCount + 1);
        const int16_t slot = CheckedInt16(HighestSlot(profile) + 1);
        profile.Boxes.resize(static_cast<std::size_t>(slot) + 1);
        profile.Boxes[slot].InUse = true;
        // Named after its slot unless another box has that name (a profile saved after deletions
        // numbers its boxes anew, so "Un-named-<slot>" may be taken).
        profile.Boxes[slot].Name = UnusedBoxName(bench.lvwSettings, slot);
        bench.lvwSettings.Add(ItemKey(slot), profile.Boxes[slot].Name);
        bench.ImgEdit1.CreateGroup(std::to_string(slot + 1));
        profile.Modified = true;
    }

    if (profile.Editable) {
        profile.CurrentBox = RoundToInt16(groupNumber);
        if (report.image.width + report.image.height > 0) {
            const int item = bench.lvwSettings.IndexOfKey(ItemKey(profile.CurrentBox));
            bench.lvwSettings.Select(item);
            bench.lvwSettings.EnsureVisible(item);
            if (report.placed) {
                profile.EditRect = EditRectOf(report.image);
                StoreBoxRect(bench);
            } else if (OmrBox* box = EditedSlot(bench)) {
                StoreListName(bench, *box);
            }
        }
    }
}

void EditorMarkChanged(Workbench& bench, int /*kind*/, const std::string& /*group*/) {
    if (bench.ReviewMode) {
        // Review: a mark the reviewer dragged springs back to its profile position. That belongs to
        // the form review and joins it there; until then the moved mark is left as it is.
        return;
    }
    bench.OpenProfile.Modified = true;
}

void ConnectEditor(Workbench& bench) {
    bench.lvwSettings.onItemClick = [&bench](int index) { BoxTableItemClick(bench, index); };
    // After each action that may edit boxes, the edit history notes the box table.
    bench.lvwSettings.onAfterLabelEdit = [&bench](int index, const std::string& text) {
        BoxTableAfterLabelEdit(bench, index, text);
        NoteBoxEdits(bench);
    };
    bench.ImgEdit1.onMarkReported = [&bench](const MarkReport& report) {
        EditorMarkReported(bench, report);
        NoteBoxEdits(bench);
    };
    bench.ImgEdit1.onMarkChanged = [&bench](int kind, const std::string& group) {
        EditorMarkChanged(bench, kind, group);
    };
}

}  // namespace tallyfox
