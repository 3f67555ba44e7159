#pragma once
// The real main window over a temporary working folder, for the tests of the batch run and the
// review: a small generated 200 dpi blank form made into a profile with New and Save, filled copies
// of it written to ProcessIn (marks known, each page moved a little as scans are), and screenshots
// of the window when TALLYFOX_SCREENSHOT_DIR is set.
#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "controls/ControlKeys.h"
#include "support/FilledForms.h"
#include "support/FixedClock.h"
#include "support/FormGenerator.h"
#include "support/MemoryStore.h"
#include "support/ScriptedFileDialogs.h"
#include "support/ScriptedPrompter.h"
#include "support/TempDir.h"
#include "ui/MainWindow.h"
#include "ui/ToolbarView.h"
#include "ui/support/WindowHarness.h"
#include "window/MainCommands.h"
#include "window/Workbench.h"

namespace tallyfox::test {

struct WindowFixture : WindowHarness {
    GeneratedForm blank;

    WindowFixture() {
        window->resize(1300, 850);
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get())) qWarning("the window was not exposed");
    }

    // The profile "Survey" from a blank form of `boxes` boxes, as the user makes it: New, Save (which
    // lists it, active), then opened from its thumbnail and saved again.
    void MakeProfile(int boxes = 12) {
        FormOptions options;
        options.width = 1100;
        options.height = 800;
        options.dpi = 200;
        options.boxes = boxes;
        options.seed = 5;
        options.table = false;
        blank = GenerateBlankForm(options);
        const auto image = bench.folders.ProfileImages / "Survey.tif";
        WriteGroup4Tiff(blank, image, 200);
        dialogs.saveAnswers.push_back(bench.folders.Profiles / "Survey.Tfp");
        dialogs.openAnswers.push_back(image);
        Trigger(ButtonKey::New);
        Trigger(ButtonKey::Save);
        MainThumbnailClick(bench, 1);
        Trigger(ButtonKey::Save);
    }

    // Filled copies "form-1.tif" ... in ProcessIn; returns each form's marks.
    std::vector<std::vector<bool>> FillForms(int count) {
        std::vector<std::vector<bool>> marks;
        for (int i = 1; i <= count; ++i) {
            marks.push_back(MarkPattern(blank.expected.size(), 20 + i, 0.5));
            WriteGroup4Tiff(FillForm(blank, marks.back(), MarkStyle::Cross, i - 2, 2 - i),
                            bench.folders.ProcessIn / FormImage(i), 200);
        }
        return marks;
    }
    static std::string FormImage(int i) { return "form-" + std::to_string(i) + ".tif"; }

    QAction* Action(const std::string& key) const { return window->MainToolbar()->Action(key); }
    void Trigger(const std::string& key) const { Action(key)->trigger(); }
    QString Panel(const std::string& key) const { return window->StatusPanel(key)->text(); }

    std::vector<std::string> Files(const std::filesystem::path& folder) const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    void Shot(const char* name) {
        QCoreApplication::processEvents();
        const char* folder = std::getenv("TALLYFOX_SCREENSHOT_DIR");
        if (!folder) return;
        std::filesystem::create_directories(folder);
        window->grab().save(QString(folder) + "/" + name);
    }
};

}  // namespace tallyfox::test
