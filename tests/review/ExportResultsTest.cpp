// Exporting from the window: the file written equals what tallyfox-cli export prints, a result file
// that cannot be read is left out with a log line and a warning, and a file that cannot be written
// is reported under "Export" without touching anything.
#include <gtest/gtest.h>

#include <sstream>

#include "cli/Cli.h"
#include "controls/ControlKeys.h"
#include "review/ExportResults.h"
#include "review/ReviewFixture.h"
#include "window/ExportResultsToFile.h"

namespace tallyfox {
namespace {

using test::Mark;
using test::ReadFileText;
using test::ResultText;
using test::WriteFileText;

// Puts two result files in ProcessOut, b-form first although a-form sorts before it. No scans are
// written beside them, so the exports here work from the XML alone. Two box names are awkward for
// a spreadsheet: one starts with an equals sign, the other holds a comma, which is also the CSV
// separator.
struct Export : test::ReviewFixture {
    Export() {
        WriteFileText(Out("b-form.xml"), ResultText("survey", "b-form.tif", "1", {{"Q1", "1"}, {"=SUM(A1)", "0"}}));
        WriteFileText(Out("a-form.xml"), ResultText("survey", "a-form.tif", "0", {{"Q1", "0"}, {"Q 2, yes", "1"}}, "61"));
    }
    // Runs the command in this process and returns its standard output, the reference text for the
    // window's export. EXPECT is used because ASSERT cannot stand in a function that returns a
    // value, so after a failed run the text is still returned and the error stream goes into the
    // failure message.
    std::string CliExport(const std::string& format) {
        const std::filesystem::path settings = dir / "settings.ini";
        WriteFileText(settings, "[Common]\n");
        std::ostringstream out, err;
        EXPECT_EQ(RunCli({"--settings", settings.string(), "export", "--workdir", dir.str(), "--format", format}, out, err), 0)
            << err.str();
        return out.str();
    }
};

TEST_F(Export, TheFileIsWhatTheCommandPrints) {
    // The name serves twice: as the extension of the file written and as the command's --format
    // value.
    for (const auto& [format, name] : {std::pair{ExportFormat::Csv, "csv"}, std::pair{ExportFormat::Json, "json"}}) {
        const std::filesystem::path file = dir / (std::string("marks.") + name);
        ASSERT_TRUE(ExportResultsToFile(bench, ExportSource::Out, format, file));
        EXPECT_EQ(ReadFileText(file), CliExport(name)) << name;
        EXPECT_EQ(Panel(PanelKey::Message), "Exported 2 forms from ProcessOut to " + Utf8FromPath(file));
    }
    EXPECT_TRUE(prompter.shown.empty());
    // Nothing has been put in ProcessFinal, so the export succeeds with the header line alone,
    // ended by CR LF.
    ASSERT_TRUE(ExportResultsToFile(bench, ExportSource::Final, ExportFormat::Csv, dir / "final.csv"));
    EXPECT_EQ(ReadFileText(dir / "final.csv"), "form,image,profile,confidence,reviewed,stack,page\r\n");
}

TEST_F(Export, UnreadableResultsAreLeftOutAndNamed) {
    // The XML breaks off inside its first tag, so it cannot be parsed, while the two good forms
    // beside it must still be exported and counted.
    WriteFileText(Out("broken.xml"), "<Tallyfox Profile=");
    const std::filesystem::path file = dir / "marks.csv";
    ASSERT_TRUE(ExportResultsToFile(bench, ExportSource::Out, ExportFormat::Csv, file));
    EXPECT_NE(ReadFileText(file).find("a-form,"), std::string::npos);
    EXPECT_EQ(ReadFileText(file).find("broken"), std::string::npos);
    EXPECT_EQ(Panel(PanelKey::Message), "Exported 2 forms from ProcessOut to " + Utf8FromPath(file));
    ASSERT_EQ(prompter.shown.size(), 1u);
    // rfind with position 0 matches only at the start, so this is a prefix test.
    EXPECT_EQ(prompter.shown[0].text.rfind("1 result file could not be read", 0), 0u) << prompter.shown[0].text;
    EXPECT_NE(ProcessLog().find("Export: "), std::string::npos);
    EXPECT_NE(ProcessLog().find("broken.xml"), std::string::npos);
}

TEST_F(Export, AFileThatCannotBeWrittenIsReported) {
    const std::filesystem::path kept = dir / "kept.csv";
    WriteFileText(kept, "old");
    // The fixture constructor created this folder, so it has to be removed to make the source
    // unreadable. The target exists and is writable, which shows that a failing source must leave
    // the old file as it was.
    std::filesystem::remove_all(bench.folders.ProcessReject);  // the folder to export is gone
    EXPECT_FALSE(ExportResultsToFile(bench, ExportSource::Reject, ExportFormat::Csv, kept));
    EXPECT_EQ(ReadFileText(kept), "old");
    EXPECT_FALSE(ExportResultsToFile(bench, ExportSource::Out, ExportFormat::Csv, dir / "no such folder" / "marks.csv"));
    // ASSERT stops the test here, because the lines below index into the list.
    ASSERT_EQ(prompter.shown.size(), 2u);
    for (const auto& shown : prompter.shown) EXPECT_EQ(shown.text.rfind("Export: ", 0), 0u) << shown.text;
    EXPECT_NE(prompter.shown[1].text.find("Cannot write the export file"), std::string::npos) << prompter.shown[1].text;
    EXPECT_NE(ProcessLog().find("Export: Cannot write the export file"), std::string::npos);
}

}  // namespace
}  // namespace tallyfox
