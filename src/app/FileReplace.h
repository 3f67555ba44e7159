#pragma once
// Replacing a file safely: the new contents go to a temporary file beside it, which is renamed over
// the old one only once it has been written completely. A crash or a full disk never leaves half a
// file, and on any failure the old file stays as it was and no temporary file is left behind.
#include <filesystem>
#include <string>

namespace tallyfox {

// Writes `text` to `file` as above; `what` names the file in the failure ("the result file").
// Throws Failure("Cannot write <what> <path>: <reason>").
void WriteFileReplacing(const std::string& text, const std::filesystem::path& file, const std::string& what);

}  // namespace tallyfox
