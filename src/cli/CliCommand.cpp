/*
 * Parses and runs a command in two separate try blocks, so that wrong arguments and a failed run
 * give different exit codes.
 */
#include "cli/CliCommand.h"

#include <ostream>

#include "app/Failure.h"
#include "cli/CliArguments.h"

namespace tallyfox {

int RunCliCommand(const CliCommand& command, const std::vector<std::string>& args, const CliContext& context) {
    CliRun run;
    try {
        run = command.parse(args);
    } catch (const CliUsageError& usage) {
        context.err << "tallyfox-cli " << command.name << ": " << usage.what()
                    << "\nUsage: tallyfox-cli [--settings FILE]\n"
                    << command.usage;
        return 2;
    }
    try {
        // A CliUsageError thrown from here on counts as a failure and gives 1, not 2.
        return run(context);
    } catch (...) {
        context.err << "tallyfox-cli " << command.name << ": " << DescribeCurrentException() << '\n';
        return 1;
    }
}

}  // namespace tallyfox
