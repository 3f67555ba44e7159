#pragma once
// tallyfox-cli: the headless front end. RunCli parses the arguments, runs one command on the same
// core as the desktop program and returns the exit code: 0 success, 1 failure, 2 usage error.
#include <iosfwd>
#include <string>
#include <vector>

#include "app/Prompter.h"

namespace tallyfox {

// Messages go to the error stream; questions get their safe answer (Cancel, else No, else OK).
class CliPrompter final : public Prompter {
public:
    explicit CliPrompter(std::ostream& err) : err_(err) {}
    PromptAnswer Show(const std::string& text, const std::string& title, PromptButtons buttons,
                      PromptIcon icon) override;

private:
    std::ostream& err_;
};

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace tallyfox
