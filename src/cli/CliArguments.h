#pragma once
// The small argument helpers every tallyfox-cli command shares: the usage error a command turns into
// exit code 2, the value after a flag, and a whole number within limits.
#include <stdexcept>
#include <string>
#include <vector>

namespace tallyfox {

class CliUsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The value after flag `args[i]` (advancing i); CliUsageError when there is none.
const std::string& FlagValue(const std::vector<std::string>& args, size_t& i);
// A whole number from `low` to `high`; CliUsageError naming the flag otherwise.
int WholeNumber(const std::string& flag, const std::string& text, int low, int high);

}  // namespace tallyfox
