#include "app/ReportFailure.h"

#include "app/Prompter.h"

namespace tallyfox {

void ReportFailure(Prompter& prompter, ActivityLog& log, LogKind kind, const std::string& label,
                   const std::string& description, FailureStyle style) {
    const std::string line = label + ": " + description;
    if (style == FailureStyle::LabelAsTitle)
        prompter.Show(description, label, PromptButtons::Ok, PromptIcon::Critical);
    else
        prompter.Show(line, {}, PromptButtons::Ok, PromptIcon::Critical);
    try {
        log.Write(kind, line, false);
    } catch (...) {
        // The log itself is what failed (its folder vanished, the disk is full): the operator has
        // seen the message box, and there is nowhere else to write the line.
    }
}

}  // namespace tallyfox
