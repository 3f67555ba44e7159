#pragma once
// Exporting the marks of the processed forms: one record per result file of ProcessOut,
// ProcessFinal or ProcessReject (form, image, profile, confidence, reviewed, then one field per box
// name, in the profile's box order, with 1 or 0), as CSV (RFC 4180, header row, CRLF) or JSON (an
// array of objects). tallyfox-cli export and the window's Options > Export results…
// (ExportResultsToFile in the window layer) both write through here, so a file from the window
// equals what the command prints.
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "profiles/Profile.h"

namespace tallyfox {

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
// order, to `out`. The profile list gives each form's box order. A result file that
// cannot be read is left out and its description handed to `onUnreadable` at once. Throws when the
// folder cannot be listed.
ExportCount ExportResults(const std::vector<Profile>& profiles, const std::filesystem::path& folder, ExportFormat format,
                          std::ostream& out, const std::function<void(const std::string& description)>& onUnreadable);

}  // namespace tallyfox
