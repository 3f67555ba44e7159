#pragma once
// A Workbench with an open profile made in memory: a document with the given boxes, the image view
// showing a page of 2000 × 3000 pixels (no file is read), and the box table filled as opening a
// profile leaves it, with the pending group for the next added box.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "profiles/BoxListText.h"
#include "support/FixedClock.h"
#include "support/MemoryStore.h"
#include "support/ScriptedPrompter.h"
#include "window/BoxTableProcedures.h"
#include "window/ButtonStates.h"
#include "window/EditorProcedures.h"
#include "window/Workbench.h"

namespace tallyfox::test {

// Boxes 1..n, box i at L = 100 i, B = 50, R = 100 i + 40, T = 90, named "Box i".
inline std::vector<BoxListItem> RowOfBoxes(int n) {
    std::vector<BoxListItem> boxes;
    for (int i = 1; i <= n; ++i)
        boxes.push_back({static_cast<int16_t>(i), static_cast<int16_t>(100 * i), 90,
                         static_cast<int16_t>(100 * i + 40), 50, "Box " + std::to_string(i)});
    return boxes;
}

struct OpenProfileFixture : ::testing::Test {
    ScriptedPrompter prompter;
    FixedClock clock;
    MemoryStore store;
    Workbench bench{prompter, clock, store};

    OpenProfileFixture() {
        bench.ImgEdit1 = ImageViewModel([](const std::filesystem::path&, std::string&) {
            return std::optional<ImageSize>(ImageSize{2000, 3000});
        });
        SetupToolbars(bench);
        ShowProfileColumns(bench.lvwSettings);
        ConnectEditor(bench);
    }

    // Opens a profile with these boxes (the text of the box-list element as given, so a test can
    // hand in odd attribute values).
    void Open(const std::string& boxListText, int16_t count) {
        OpenProfile& profile = bench.OpenProfile;
        profile.Document = ProfileDocument::Create({"Test", "/forms/test.tif", 200, 200, true});
        profile.Document.AppendBoxList(boxListText);
        profile.BoxCount = count;
        bench.ImgEdit1.SetImageFile("/forms/test.tif");
        bench.ImgEdit1.SetViewportSize(800, 600);
        bench.ImgEdit1.Display();
        profile.Editable = true;
        FillBoxTable(bench);
        CreatePendingGroup(bench);
        bench.ImgEdit1.SetTool(ImageViewModel::kPointerTool);
    }
    void Open(const std::vector<BoxListItem>& boxes) {
        Open(BuildBoxListText(static_cast<int16_t>(boxes.size()), boxes), static_cast<int16_t>(boxes.size()));
    }

    std::vector<std::string> ListTexts() const {
        std::vector<std::string> texts;
        for (const ListItem& item : bench.lvwSettings.Items()) texts.push_back(item.Key + ":" + item.Text);
        return texts;
    }
    std::vector<int> LiveSlots() const {
        std::vector<int> slots;
        for (std::size_t s = 1; s < bench.OpenProfile.Boxes.size(); ++s)
            if (bench.OpenProfile.Boxes[s].InUse) slots.push_back(static_cast<int>(s));
        return slots;
    }
};

}  // namespace tallyfox::test
