/*
 * Gathers the export text in memory, writes it to the target in one step, then logs the count and
 * warns about files left out. Any exception inside the try block becomes a reported failure and a
 * false result.
 */
#include "window/ExportResultsToFile.h"

#include <sstream>
#include <string>

#include "app/Failure.h"
#include "app/FileReplace.h"
#include "app/Paths.h"
#include "app/Prompter.h"
#include "app/ReportFailure.h"
#include "app/Version.h"
#include "window/Workbench.h"

namespace tallyfox {

bool ExportResultsToFile(Workbench& bench, ExportSource source, ExportFormat format, const std::filesystem::path& file) {
    const std::filesystem::path folder = ExportSourceFolder(bench.folders, source);
    try {
        std::ostringstream text;
        // An unreadable result file does not end the export: its description is logged here and
        // the remaining records still go out.
        const ExportCount count = ExportResults(bench.Profiles, folder, format, text, [&bench](const std::string& description) {
            bench.log.WriteProcessLog("Export: " + description, false);
        });
        // Reached only when ExportResults has returned, so a failure while reading never touches
        // an existing file.
        WriteFileReplacing(text.str(), file, "the export file");
        bench.log.WriteProcessLog("Exported " + std::to_string(count.records) + " forms from " + ExportSourceName(source) + " to " +
                                      Utf8FromPath(file),
                                  true);
        // A partial export still returns true; with 3 unreadable files the user sees the plural
        // warning after the file is written.
        if (count.unreadable > 0)
            bench.prompter.Show(count.unreadable == 1
                                    ? "1 result file could not be read and was left out of the export; the process "
                                      "log names it."
                                    : std::to_string(count.unreadable) +
                                          " result files could not be read and were left out of the export; the "
                                          "process log names them.",
                                kAppTitle, PromptButtons::Ok, PromptIcon::Warning);
        return true;
    } catch (...) {
        // DescribeCurrentException needs the exception still being handled, so it is called inside
        // the catch block.
        ReportFailure(bench.prompter, bench.log, LogKind::Process, "Export", DescribeCurrentException());
        return false;
    }
}

}  // namespace tallyfox
