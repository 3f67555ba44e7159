#pragma once
// Message boxes and questions. The core asks through this interface; the desktop shows real
// message boxes, the headless front end prints and answers with the safe default, and tests
// queue answers and read back what was shown.
#include <string>

namespace tallyfox {

enum class PromptButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class PromptIcon { None, Information, Warning, Critical, Question };
enum class PromptAnswer { Ok, Cancel, Yes, No };

class Prompter {
public:
    virtual ~Prompter() = default;
    // Shows `text` with `title` (empty: no title) and the given buttons; returns the answer.
    virtual PromptAnswer Show(const std::string& text, const std::string& title, PromptButtons buttons,
                              PromptIcon icon) = 0;

    // A message with an OK button only.
    void Message(const std::string& text, const std::string& title = {}, PromptIcon icon = PromptIcon::None) {
        Show(text, title, PromptButtons::Ok, icon);
    }
    // A Yes/No/Cancel question.
    PromptAnswer AskYesNoCancel(const std::string& text, const std::string& title = {}) {
        return Show(text, title, PromptButtons::YesNoCancel, PromptIcon::Question);
    }
};

}  // namespace tallyfox
