#pragma once
// The real main window over a fresh temporary working folder, with a scripted prompter, clock,
// file dialogs and settings store: the set-up every window test starts from. `workFolder`, when
// given, is a sub-folder of the temporary folder to work in (e.g. a name with blanks and non-ASCII
// letters); the window is loaded but not shown.
#include <filesystem>
#include <memory>
#include <string>

#include "app/Paths.h"
#include "support/FixedClock.h"
#include "support/MemoryStore.h"
#include "support/ScriptedFileDialogs.h"
#include "support/ScriptedPrompter.h"
#include "support/TempDir.h"
#include "ui/MainWindow.h"
#include "window/Workbench.h"

namespace tallyfox::test {

struct WindowHarness {
    TempDir dir;
    MemoryStore store;
    ScriptedPrompter prompter;
    FixedClock clock;
    ScriptedFileDialogs dialogs;
    Workbench bench{prompter, clock, store};
    std::unique_ptr<MainWindow> window;

    explicit WindowHarness(const std::string& workFolder = {}) {
        std::filesystem::path work = dir.path();
        if (!workFolder.empty()) {
            work /= PathFromUtf8(workFolder);
            std::filesystem::create_directories(work);
        }
        bench.settings.WorkDir = Utf8FromPath(work);
        CreateWorkFolders(bench.settings.WorkDir, prompter);
        window = std::make_unique<MainWindow>(bench);
        window->SetFileDialogs(&dialogs);
        window->Load();
    }
};

}  // namespace tallyfox::test
