/*
 * Passes messages straight on or collects them, depending on whether Hold() or Release() was
 * called last.
 */
#include "app/RunPrompter.h"

#include <utility>

namespace tallyfox {

PromptAnswer RunPrompter::Show(const std::string& text, const std::string& title, PromptButtons buttons,
                               PromptIcon icon) {
    if (!holding_) return shown_.Show(text, title, buttons, icon);
    // The file name is copied now, so the string given to Hold() must stay alive until Release().
    held_.push_back({file_ ? *file_ : std::string(), text, title});
    switch (buttons) {
        case PromptButtons::Ok: return PromptAnswer::Ok;
        case PromptButtons::YesNo: return PromptAnswer::No;
        default: return PromptAnswer::Cancel;
    }
}

void RunPrompter::Hold(const std::string* currentFile) {
    holding_ = true;
    file_ = currentFile;
}

std::vector<HeldMessage> RunPrompter::Release() {
    holding_ = false;
    file_ = nullptr;
    // Leaves held_ empty for the next Hold().
    return std::exchange(held_, {});
}

}  // namespace tallyfox
