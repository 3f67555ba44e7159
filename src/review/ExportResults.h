#pragma once
// Exporting the marks of the processed forms: one record per result file of ProcessOut,
// ProcessFinal or ProcessReject (form, image, profile, confidence, reviewed, then one field per box
// name, in the profile's box order, with 1 or 0), as CSV (RFC 4180, header row, CRLF) or JSON (an
// array of objects). tallyfox-cli export and the window's Options > Export results… both write
// through here, so a file from the window equals what the command prints.
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>

namespace tallyfox {

struct Workbench;
struct WorkFolders;

enum class ExportSource { Out, Final, Reject };
enum class ExportFormat { Csv, Json };

// ProcessOut, ProcessFinal or ProcessReject of the working folder, and that folder's name.
std::filesystem::path ExportSourceFolder(const WorkFolders& folders, ExportSource source);
std::string ExportSourceName(ExportSource source);

struct ExportCount {
    int records = 0;     // forms written
    int unreadable = 0;  // result files left out
};

// Writes the records of every result file ("*.xml", any letter case) of `folder`, in file-name
// order, to `out`. The profile list of `bench` gives each form's box order. A result file that
// cannot be read is left out and its description handed to `onUnreadable` at once. Throws when the
// folder cannot be listed.
ExportCount ExportResults(const Workbench& bench, const std::filesystem::path& folder, ExportFormat format,
                          std::ostream& out, const std::function<void(const std::string& description)>& onUnreadable);

// The window's export ("Export"): the records of the source folder written to `file`, replacing it
// only once they are complete. Shows "Exported <n> forms from <folder> to <file>" in the "Message"
// panel; each result file left out goes to the process log, and a warning says how many there were.
// A failure is shown and logged as "Export: " + description and leaves an existing file as it was.
// Returns whether the file was written.
bool ExportResultsToFile(Workbench& bench, ExportSource source, ExportFormat format, const std::filesystem::path& file);

}  // namespace tallyfox
