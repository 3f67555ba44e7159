#pragma once
// FileDialogs for tests: answers the save and the open dialog from two queues (an empty optional, or
// an empty queue, is a cancel) and records every request, so a test can check the start folder,
// the proposed name and the filter.
#include <deque>
#include <filesystem>
#include <optional>
#include <vector>

#include "app/FileDialogs.h"

namespace tallyfox::test {

class ScriptedFileDialogs final : public FileDialogs {
public:
    std::optional<std::filesystem::path> SaveFile(const FileDialogRequest& request) override {
        saveRequests.push_back(request);
        return Next(saveAnswers);
    }
    std::optional<std::filesystem::path> OpenFile(const FileDialogRequest& request) override {
        openRequests.push_back(request);
        return Next(openAnswers);
    }

    std::deque<std::optional<std::filesystem::path>> saveAnswers;
    std::deque<std::optional<std::filesystem::path>> openAnswers;
    std::vector<FileDialogRequest> saveRequests;
    std::vector<FileDialogRequest> openRequests;

private:
    static std::optional<std::filesystem::path> Next(std::deque<std::optional<std::filesystem::path>>& answers) {
        if (answers.empty()) return std::nullopt;
        auto answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

}  // namespace tallyfox::test
