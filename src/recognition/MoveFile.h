#pragma once
// Moving an image between working folders without ever losing it: a rename within one file system
// (which replaces a file of the same name at the target in one step), and across file systems a
// copy to a temporary name beside the target, checked against the source's size, renamed over the
// target, and only then the source deleted.
#include <filesystem>

namespace tallyfox {

// Moves `from` to `to`, replacing a file already at `to`. Throws Failure with the reason when the
// move cannot be made; the source is then where it was.
void MoveFileReplacing(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace tallyfox
