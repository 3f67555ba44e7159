#pragma once
// The commands of tallyfox-cli as one table. A command is its name, its usage lines and its parse
// function, which reads the arguments after the name (throwing CliUsageError when they are wrong)
// and returns the run that carries them out. RunCliCommand treats every command alike: a usage
// error prints "tallyfox-cli NAME: what is wrong", the usage line and the command's usage and gives
// exit code 2; a failure of the run prints "tallyfox-cli NAME: description" and gives 1.
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace tallyfox {

// What every run is given: the --settings file (empty for the program's own store) and the streams.
struct CliContext {
    const std::string& settingsFile;
    std::ostream& out;
    std::ostream& err;
};

// Carries out a command with the arguments its parse function read; returns the exit code.
using CliRun = std::function<int(const CliContext&)>;

struct CliCommand {
    const char* name;
    const char* usage;  // the lines of the command in tallyfox-cli's usage text
    CliRun (*parse)(const std::vector<std::string>& args);
};

// Parses `args` (everything after the command's name) and runs the command, as described above.
int RunCliCommand(const CliCommand& command, const std::vector<std::string>& args, const CliContext& context);

}  // namespace tallyfox
