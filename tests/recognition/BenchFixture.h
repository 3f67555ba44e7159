#pragma once
// A workbench on a fresh working folder, with a scripted prompter, a fixed clock and a settings
// store in memory; the process log read back as lines without their time stamps.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/ActivityLog.h"
#include "app/WorkFolders.h"
#include "imaging/FreeImageLibrary.h"
#include "support/FixedClock.h"
#include "support/MemoryStore.h"
#include "support/ScriptedPrompter.h"
#include "support/TempDir.h"
#include "window/Workbench.h"

namespace tallyfox::test {

class BenchFixture : public ::testing::Test {
protected:
    BenchFixture() : bench(prompter, clock, store) {
        InitialiseFreeImage();
        work = dir.path() / "work";
        std::filesystem::create_directories(work);
        CreateWorkFolders(work.string(), prompter);
        bench.folders = FormWorkFolders(work.string());
        bench.log.SetFolder(bench.folders.Log);
        bench.settings.FillThreshold = 8;
    }

    // The process log's messages (time stamps cut off), in order.
    std::vector<std::string> ProcessLog() const {
        std::vector<std::string> lines;
        std::istringstream text(ReadFileText(bench.folders.Log / LogFileName(LogKind::Process, clock.now)));
        for (std::string line; std::getline(text, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(line.size() > 12 ? line.substr(12) : line);
        }
        return lines;
    }

    std::vector<std::string> FilesIn(const std::filesystem::path& folder) const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    TempDir dir;
    std::filesystem::path work;
    ScriptedPrompter prompter;
    FixedClock clock;
    MemoryStore store;
    Workbench bench;
};

}  // namespace tallyfox::test
