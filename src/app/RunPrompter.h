#pragma once
// The prompter the Workbench's procedures speak to. It hands everything on to the front end's
// prompter, except while a batch run holds it: then every message is kept, with the file the run
// was at, for one summary at the end of the run, and a question gets its safe answer (No, or
// Cancel) without being shown. So nothing modal stands between the operator and Stop while the
// run goes on; the failures are in the log as always, and listed once the run is over.
#include <string>
#include <vector>

#include "app/Prompter.h"

namespace tallyfox {

struct HeldMessage {
    std::string File;  // what the run was working on when it was raised; may be empty
    std::string Text;
    std::string Title;
};

class RunPrompter final : public Prompter {
public:
    explicit RunPrompter(Prompter& shown) : shown_(shown) {}

    PromptAnswer Show(const std::string& text, const std::string& title, PromptButtons buttons,
                      PromptIcon icon) override;

    // From now on messages are kept; `currentFile` (may be null) is read at each message.
    void Hold(const std::string* currentFile);
    // Ends holding and hands over what was kept, in order.
    std::vector<HeldMessage> Release();
    bool Holding() const { return holding_; }

    // The front end's own prompter.
    Prompter& Shown() { return shown_; }

private:
    Prompter& shown_;
    bool holding_ = false;
    const std::string* file_ = nullptr;
    std::vector<HeldMessage> held_;
};

}  // namespace tallyfox
