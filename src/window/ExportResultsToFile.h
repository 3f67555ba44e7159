#pragma once
// The window's export of the processed forms' marks into a file (review/ExportResults.h writes the
// records).
#include <filesystem>

#include "review/ExportResults.h"

namespace tallyfox {

struct Workbench;

// The window's export ("Export"): the records of the source folder written to `file`, replacing it
// only once they are complete. Shows "Exported <n> forms from <folder> to <file>" in the "Message"
// panel; each result file left out goes to the process log, and a warning says how many there were.
// A failure is shown and logged as "Export: " + description and leaves an existing file as it was.
// Returns whether the file was written.
bool ExportResultsToFile(Workbench& bench, ExportSource source, ExportFormat format, const std::filesystem::path& file);

}  // namespace tallyfox
