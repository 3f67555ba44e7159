#pragma once
// A Prompter for tests: answers from a queue (OK, else Cancel, when the queue is empty) and records
// every message shown, with its title and buttons.
#include <deque>
#include <string>
#include <vector>

#include "app/Prompter.h"

namespace tallyfox::test {

struct ShownPrompt {
    std::string text;
    std::string title;
    PromptButtons buttons;
};

class ScriptedPrompter final : public Prompter {
public:
    PromptAnswer Show(const std::string& text, const std::string& title, PromptButtons buttons,
                      PromptIcon) override {
        shown.push_back({text, title, buttons});
        if (!answers.empty()) {
            const PromptAnswer a = answers.front();
            answers.pop_front();
            return a;
        }
        return buttons == PromptButtons::Ok ? PromptAnswer::Ok : PromptAnswer::Cancel;
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const auto& s : shown) texts.push_back(s.text);
        return texts;
    }

    std::deque<PromptAnswer> answers;
    std::vector<ShownPrompt> shown;
};

}  // namespace tallyfox::test
