// Toggling and restoring marks of the open form. A box-table row's key is "OMR" + the box's index
// in the form's profile, which is also the name of the box's annotation group; the row's position
// is not used, since boxes left out of the table (skipped) would shift it.
#include "window/MarkToggle.h"

#include <cstdlib>
#include <string_view>

#include "app/Numbers.h"
#include "window/ReviewForm.h"
#include "window/Workbench.h"

namespace tallyfox {

namespace {

// The box index in a row key "OMR" + k, or -1.
int BoxIndexOfKey(std::string_view key) {
    if (key.substr(0, 3) != "OMR" || key.size() == 3) return -1;
    int k = 0;
    for (char c : key.substr(3)) {
        if (c < '0' || c > '9' || k > 100000) return -1;
        k = k * 10 + (c - '0');
    }
    return k;
}

bool RowChecked(const ListItem& item) { return !item.SubItems.empty() && ReadLeadingNumber(item.SubItems[0]) != 0; }

}  // namespace

void ReviewDoubleClick(Workbench& bench) {
    if (!bench.ReviewMode || bench.ResultDocument.Empty()) return;
    ListViewModel& table = bench.lvwSettings;
    const auto selected = table.SelectedIndex();
    if (!selected) return;
    const ListItem& item = table.Item(*selected);
    const int k = BoxIndexOfKey(item.Key);
    if (k < 0) return;

    const bool was = RowChecked(item);
    table.SetSubItem(*selected, 1, was ? "0" : "1");
    bench.ReviewMarks.Set(item.Text, was ? "0" : "1");
    bench.CheckedCount = CheckedInt16(bench.CheckedCount + (was ? -1 : 1));
    DrawReviewBox(bench, k, !was);

    bench.FormModified = true;
    bench.OpenProfile.Editable = true;
    bench.ImgEdit1.SetTool(ImageViewModel::kPointerTool);
    ShowCheckedCount(bench);
}

void ReviewMarkChanged(Workbench& bench, int /*kind*/, const std::string& group) {
    if (!bench.ReviewMode || bench.ResultDocument.Empty()) return;
    const int k = BoxIndexOfKey("OMR" + group);
    const int row = k < 0 ? -1 : bench.lvwSettings.IndexOfKey("OMR" + std::to_string(k));
    if (row < 0) return;
    DrawReviewBox(bench, k, RowChecked(bench.lvwSettings.Item(row)));
    bench.OpenProfile.Editable = true;
    bench.ImgEdit1.SetTool(ImageViewModel::kPointerTool);
}

}  // namespace tallyfox
