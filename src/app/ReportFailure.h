#pragma once
// The one way a labelled procedure reports a failure: a message box with "Label: description"
// (or the label as its title and the description as text), and one log line "Label: description"
// that is not put on the status line.
#include <string>

#include "app/ActivityLog.h"

namespace tallyfox {

class Prompter;

enum class FailureStyle { LabelPrefix, LabelAsTitle };

void ReportFailure(Prompter& prompter, ActivityLog& log, LogKind kind, const std::string& label,
                   const std::string& description, FailureStyle style = FailureStyle::LabelPrefix);

}  // namespace tallyfox
