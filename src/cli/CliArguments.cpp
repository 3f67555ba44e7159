/*
 * Lets a command's parse loop take flag values in place and leave bad input to an exception.
 */
#include "cli/CliArguments.h"

#include <charconv>
#include <system_error>

namespace tallyfox {

// Leaves i on the value, so the caller's loop increment passes it; the reference points into args.
const std::string& FlagValue(const std::vector<std::string>& args, size_t& i) {
    if (i + 1 >= args.size()) throw CliUsageError(args[i] + " needs a value");
    return args[++i];
}

int WholeNumber(const std::string& flag, const std::string& text, int low, int high) {
    int value = 0;
    // Parsing stops at the first non-digit, so the end check is what rejects "12x".
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < low || value > high)
        throw CliUsageError(flag + " needs a whole number from " + std::to_string(low) + " to " + std::to_string(high) +
                            ", not '" + text + "'");
    return value;
}

}  // namespace tallyfox
