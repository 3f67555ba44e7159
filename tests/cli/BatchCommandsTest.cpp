// tallyfox-cli new-profile, process and export, run in-process: their output, their refusals, and
// the whole way from blank forms to exported marks.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <sstream>

#include "app/RunLock.h"
#include "app/WorkFolders.h"
#include "cli/Cli.h"
#include "imaging/FreeImageLibrary.h"
#include "support/FileModes.h"
#include "support/FilledForms.h"
#include "support/StackFiles.h"
#include "support/TempDir.h"

namespace tallyfox {
namespace {

using test::ReadFileText;
using test::WriteFileText;

// Drives RunCli in-process against a temporary working folder and checks the exit code, both
// output streams and the files left on disk. Commands pass data to each other through folders:
// new-profile fills Profiles, process takes images from ProcessIn and leaves results in
// ProcessOut, and export turns those results into CSV or JSON. The order new-profile, process,
// export therefore matters in the end-to-end tests, while the export tests plant their XML by
// hand. Most calls go through the fixture's Run; the flush test calls RunCli itself because it
// needs its own stream.
struct CliRun {
    int code = 0;
    std::string out, err;
};

// GoogleTest builds a new fixture object for each test, so no test sees the profiles or results of
// another.
class BatchCommandsTest : public ::testing::Test {
protected:
    BatchCommandsTest() {
        std::filesystem::create_directories(work);
        WriteFileText(settings, "[Common]\nFillThreshold=8\n");
    }

    // Takes the arguments by value, so the insert below leaves the caller's list alone.
    CliRun Run(std::vector<std::string> args) {
        // The settings option goes in front of the command: {"export", "--workdir", w} becomes
        // {"--settings", s, "export", "--workdir", w}.
        args.insert(args.begin(), {"--settings", settings.string()});
        std::ostringstream out, err;
        CliRun r;
        r.code = RunCli(args, out, err);
        r.out = out.str();
        r.err = err.str();
        return r;
    }

    // Must stay declared before work and settings: members are initialised in declaration order,
    // and both paths are built from dir.
    test::TempDir dir;
    std::filesystem::path work = dir / "work";
    std::filesystem::path settings = dir / "settings.ini";
};

// Exit code 1 stands for a run that could not do its work, 2 for arguments that were refused.
TEST_F(BatchCommandsTest, ProcessRefusesWithoutUsableProfiles) {
    CliRun r = Run({"process", "--workdir", work.string()});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "No Profiles to match images against!\n");
    // A profile now exists but is switched off by Active="0", so the reason must change from no
    // profiles to no active ones.
    WriteFileText(work / "Profiles" / "Off.Tfp",
                  "<Tallyfox Profile=\"Off\" Image=\"x.tif\" DPI_X=\"300\" DPI_Y=\"300\" Active=\"0\">"
                  "<OMRs Count=\"0\"/></Tallyfox>");
    r = Run({"process", "--workdir", work.string()});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("None of your Profiles are active!"), std::string::npos) << r.err;
    // The sole profile is still inactive, which alone would give 1; getting 2 shows that the job
    // count is checked first.
    EXPECT_EQ(Run({"process", "--workdir", work.string(), "--jobs", "0"}).code, 2);
    EXPECT_EQ(Run({"process", "--workdir", (dir / "missing").string()}).code, 1);
    // A name with a path in it would put the profile outside Profiles, so it counts as a usage
    // error.
    EXPECT_EQ(Run({"new-profile", "--workdir", work.string(), "--name", "../evil", "x.tif"}).code, 2);
}

TEST_F(BatchCommandsTest, ExportWritesOneRecordPerResultInCsvOrJson) {
    // The first box name holds a comma and quotes, so one name exercises XML unescaping, CSV
    // quoting and JSON escaping.
    WriteFileText(work / "Profiles" / "Survey.Tfp",
                  "<Tallyfox Profile=\"Survey\" Image=\"x.tif\" DPI_X=\"300\" DPI_Y=\"300\" Active=\"1\"><OMRs Count=\"2\">"
                  "<OMR ID=\"1\" L=\"1\" T=\"30\" R=\"20\" B=\"10\" Name=\"Yes, &quot;really&quot;\"/>"
                  "<OMR ID=\"2\" L=\"40\" T=\"30\" R=\"60\" B=\"10\" Name=\"No\"/></OMRs></Tallyfox>");
    // Stored in the other order and letter case: the profile's order and names are kept.
    WriteFileText(work / "ProcessOut" / "b.xml",
                  "<Tallyfox Profile=\"Survey\" Image=\"b.tif\" Reviewed=\"1\" Confidence=\"88\" Stack=\"scan, 3.pdf\" "
                  "Page=\"2\"><OMRs Count=\"2\">"
                  "<OMR Name=\"no\" Shift=\"0,0\" Checked=\"1\"/><OMR Name=\"YES, &quot;REALLY&quot;\" Shift=\"0,0\" "
                  "Checked=\"0\"/></OMRs></Tallyfox>");
    // No profile called Gone exists, so this form's column name has to come from the result
    // itself. It also lacks Stack and Page, and is written after b.xml although its row is
    // expected first.
    WriteFileText(work / "ProcessOut" / "a.xml",
                  "<Tallyfox Profile=\"Gone\" Image=\"a.tif\" Reviewed=\"0\" Confidence=\"100\"><OMRs Count=\"1\">"
                  "<OMR Name=\"Q1\" Shift=\"1,-2\" Checked=\"1\"/></OMRs></Tallyfox>");
    CliRun csv = Run({"export", "--workdir", work.string()});
    ASSERT_EQ(csv.code, 0) << csv.err;
    // Seven fixed columns come first, then the boxes in the order the forms bring them in: Q1 from
    // a, then the two Survey boxes. Row a leaves the Survey columns empty, and row b leaves Q1
    // empty. Row b ends in 0,1 although its file lists the "No" box first, because values are
    // placed by name and not by position.
    EXPECT_EQ(csv.out,
              "form,image,profile,confidence,reviewed,stack,page,Q1,\"Yes, \"\"really\"\"\",No\r\n"
              "a,a.tif,Gone,100,0,,,1,,\r\n"
              "b,b.tif,Survey,88,1,\"scan, 3.pdf\",2,,0,1\r\n");
    CliRun json = Run({"export", "--workdir", work.string(), "--format", "json"});
    ASSERT_EQ(json.code, 0) << json.err;
    // Unlike CSV, a JSON record leaves out boxes that belong to other forms, while a missing stack
    // or page is still written, as null. Confidence, page and marks are plain numbers.
    EXPECT_EQ(json.out,
              "[\n"
              "  {\"form\": \"a\", \"image\": \"a.tif\", \"profile\": \"Gone\", \"confidence\": 100, \"reviewed\": 0, "
              "\"stack\": null, \"page\": null, \"Q1\": 1},\n"
              "  {\"form\": \"b\", \"image\": \"b.tif\", \"profile\": \"Survey\", \"confidence\": 88, \"reviewed\": 1, "
              "\"stack\": \"scan, 3.pdf\", \"page\": 2, \"Yes, \\\"really\\\"\": 0, \"No\": 1}\n"
              "]\n");
    // Nothing has been stored for this source, so the header stands alone with no box columns.
    EXPECT_EQ(Run({"export", "--workdir", work.string(), "--from", "final"}).out, "form,image,profile,confidence,reviewed,stack,page\r\n");
    // One unreadable result makes the exit code 1 and is named on the error stream, but the rows
    // of the readable forms must still be printed.
    WriteFileText(work / "ProcessOut" / "c.xml", "<broken");
    const CliRun broken = Run({"export", "--workdir", work.string()});
    EXPECT_EQ(broken.code, 1);
    EXPECT_NE(broken.err.find("c.xml"), std::string::npos);
    EXPECT_NE(broken.out.find("b,b.tif"), std::string::npos);
}

TEST_F(BatchCommandsTest, ExportKeepsFormulasTextAndBoxesOfOtherLetterCaseApart) {
    // Two boxes whose names differ in letter case alone. Names are otherwise matched without
    // regard to case, so an exact match has to win here, or both marks could land on one box.
    WriteFileText(work / "Profiles" / "Old.Tfp",
                  "<Tallyfox Profile=\"Old\" Image=\"x.tif\" DPI_X=\"300\" DPI_Y=\"300\" Active=\"1\"><OMRs Count=\"2\">"
                  "<OMR ID=\"1\" L=\"1\" T=\"30\" R=\"20\" B=\"10\" Name=\"Q1\"/>"
                  "<OMR ID=\"2\" L=\"40\" T=\"30\" R=\"60\" B=\"10\" Name=\"q1\"/></OMRs></Tallyfox>");
    // The result lists q1 (checked) before Q1 (unchecked), the reverse of the profile. The row
    // must read 0,1 under Q1,q1, followed by four empty fields for the boxes of the other form.
    WriteFileText(work / "ProcessOut" / "a.xml",
                  "<Tallyfox Profile=\"Old\" Image=\"=HYPERLINK(&quot;http://x&quot;)\" Reviewed=\"1\" Confidence=\"90\">"
                  "<OMRs Count=\"2\"><OMR Name=\"q1\" Shift=\"0,0\" Checked=\"1\"/>"
                  "<OMR Name=\"Q1\" Shift=\"0,0\" Checked=\"0\"/></OMRs></Tallyfox>");
    // The four names start with =, +, - and @, which spreadsheet programs can take as the start of
    // a formula. The confidence of -5 also starts with a minus sign but is a number.
    WriteFileText(work / "ProcessOut" / "b.xml",
                  "<Tallyfox Profile=\"Gone\" Image=\"b.tif\" Reviewed=\"0\" Confidence=\"-5\"><OMRs Count=\"4\">"
                  "<OMR Name=\"=1+2\" Shift=\"0,0\" Checked=\"1\"/><OMR Name=\"+A1\" Shift=\"0,0\" Checked=\"1\"/>"
                  "<OMR Name=\"-x\" Shift=\"0,0\" Checked=\"0\"/><OMR Name=\"@me\" Shift=\"0,0\" Checked=\"1\"/>"
                  "</OMRs></Tallyfox>");
    const CliRun csv = Run({"export", "--workdir", work.string()});
    ASSERT_EQ(csv.code, 0) << csv.err;
    // Text with such a start gets a leading apostrophe and is quoted, and inner quotes are doubled
    // as usual. The number -5 passes unchanged, so the rule applies to text and not to whatever
    // begins with a minus.
    for (const char* field : {",\"'=HYPERLINK(\"\"http://x\"\")\",", ",Q1,q1,", ",\"'=1+2\",\"'+A1\",\"'-x\",\"'@me\"",
                              ",-5,"})
        EXPECT_NE(csv.out.find(field), std::string::npos) << field << "\n" << csv.out;
    // Each of Q1 and q1 keeps its own mark, whatever the order in the result file.
    EXPECT_NE(csv.out.find(",0,1,,,,\r\n"), std::string::npos) << csv.out;
}

TEST_F(BatchCommandsTest, NewProfileKeepsAnExistingProfileUnlessForced) {
    InitialiseFreeImage();
    const test::GeneratedForm blank = test::GenerateBlankForm({.width = 1240, .height = 900, .boxes = 12, .seed = 5});
    test::WriteGroup4Tiff(blank, dir / "blank.tif");
    const std::filesystem::path profile = work / "Profiles" / "Survey.Tfp";
    // Plain text instead of a real profile, so that any write to the file shows up in the
    // comparison below.
    WriteFileText(profile, "the operator's profile");
    // Both spellings must be refused with the same message, which names the file as it is spelt on
    // disk. The check thus ignores letter case even where the file system does not.
    for (const char* name : {"Survey", "SURVEY"}) {
        const CliRun refused = Run({"new-profile", "--workdir", work.string(), "--name", name, (dir / "blank.tif").string()});
        EXPECT_EQ(refused.code, 1);
        EXPECT_EQ(refused.err, "tallyfox-cli new-profile: the profile " + profile.string() +
                                   " already exists; give --force to replace it\n");
        EXPECT_EQ(refused.out, "");
    }
    EXPECT_EQ(ReadFileText(profile), "the operator's profile");
    // Forced under a third spelling: the existing file is replaced and keeps its own spelling,
    // Survey, inside the profile too.
    const CliRun forced =
        Run({"new-profile", "--workdir", work.string(), "--name", "survey", "--force", (dir / "blank.tif").string()});
    ASSERT_EQ(forced.code, 0) << forced.err;
    EXPECT_EQ(forced.out, std::to_string(blank.expected.size()) + "\n");
    EXPECT_NE(ReadFileText(profile).find("<Tallyfox Profile=\"Survey\""), std::string::npos) << ReadFileText(profile);
    // Exactly one entry means that no second file named survey.Tfp, and no leftover from the
    // replacement, lies beside the profile.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(work / "Profiles"), std::filesystem::directory_iterator()), 1);
}

// An output stream that notes, at every flush, what had been printed and which files were still
// waiting in ProcessIn.
class FlushRecorder : public std::stringbuf {
public:
    explicit FlushRecorder(std::filesystem::path processIn) : processIn_(std::move(processIn)) {}
    std::vector<std::pair<std::string, size_t>> flushes;  // text so far, files in ProcessIn

protected:
    // Called when the stream is flushed. The buffer keeps its text, so str() is everything printed
    // so far, and counting the folder at this moment ties each printed line to the state of the
    // files.
    int sync() override {
        size_t waiting = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(processIn_)) ++waiting;
        // Repeated flushes of the same text are recorded once, so the number of records does not
        // depend on how often the command flushes after a line.
        if (flushes.empty() || flushes.back().first != str()) flushes.emplace_back(str(), waiting);
        // Zero reports success; -1 would set the stream's badbit and stop further output.
        return 0;
    }

private:
    std::filesystem::path processIn_;
};

TEST_F(BatchCommandsTest, ProcessMarksFailedLinesFlushesEachLineAndRefusesABusyFolder) {
    InitialiseFreeImage();
    const test::GeneratedForm blank = test::GenerateBlankForm({.width = 1240, .height = 900, .boxes = 12, .seed = 5});
    test::WriteGroup4Tiff(blank, dir / "blank.tif");
    ASSERT_EQ(Run({"new-profile", "--workdir", work.string(), "--name", "Survey", (dir / "blank.tif").string()}).code, 0);
    const test::GeneratedForm filled = test::FillForm(blank, test::MarkPattern(blank.expected.size(), 7));
    // The same filled form under three names, so the lines can differ only through what happens to
    // the files.
    for (const char* name : {"a.tif", "b.tif", "c.tif"}) test::WriteGroup4Tiff(filled, work / "ProcessIn" / name);
    // Occupies the name that b.tif would move to. The failure falls on the middle file, which
    // shows that the run goes on to c.tif afterwards.
    WriteFileText(work / "ProcessOut" / "b.tif", "an earlier scan");

    // While another run holds the working folder nothing happens.
    {
        // The lock lives until the end of this block, so the real run below can take it. It is
        // held by the same process, so it has to shut out a second holder there as well.
        const RunLock other(FormWorkFolders(work.string()));
        const CliRun busy = Run({"process", "--workdir", work.string()});
        EXPECT_EQ(busy.code, 1);
        EXPECT_NE(busy.err.find("Process: Another batch run is working on the folder " + work.string()), std::string::npos)
            << busy.err;
        EXPECT_EQ(busy.out, "");
    }

    // Run collects its output in a plain string stream and could not tell when lines were flushed,
    // hence the direct call with this recorder.
    FlushRecorder recorder(work / "ProcessIn");
    std::ostream out(&recorder);
    std::ostringstream err;
    const int code = RunCli({"--settings", settings.string(), "process", "--workdir", work.string()}, out, err);
    // One failed line is enough for exit code 1, although the two other forms were processed.
    EXPECT_EQ(code, 1) << err.str();
    const std::string bFailed = "b.tif\tnot processed\t0\tfailed: b.tif stays in ProcessIn: ProcessOut already holds b.tif.\n";
    EXPECT_EQ(recorder.str(), "a.tif\tSurvey\t100\n" + bFailed + "c.tif\tSurvey\t100\n");
    ASSERT_EQ(recorder.flushes.size(), 3u);
    // Two files wait when the first line appears, so a.tif has already been moved and the line
    // reports finished work. c.tif is still there, so lines are not held back until the end of the
    // run.
    EXPECT_EQ(recorder.flushes[0], std::make_pair(std::string("a.tif\tSurvey\t100\n"), size_t{2}));
    EXPECT_EQ(recorder.flushes[1].second, 2u);  // b.tif stays, c.tif still waits
    // Only b.tif is left: c.tif was moved before its line was flushed.
    EXPECT_EQ(recorder.flushes[2].second, 1u);
    EXPECT_EQ(ReadFileText(work / "ProcessOut" / "b.tif"), "an earlier scan");

    // A result file that cannot be stored: the line says so, and the run ends with the image kept.
    std::filesystem::remove(work / "ProcessOut" / "c.xml");
    // Puts c.tif back for a second run. With its image and its result both gone from ProcessOut,
    // no name clash can hide the write failure wanted here.
    std::filesystem::rename(work / "ProcessOut" / "c.tif", work / "ProcessIn" / "c.tif");
    // Leaves c.tif as the one file to process, so the output checked below starts with its line.
    std::filesystem::remove(work / "ProcessIn" / "b.tif");
    // Declared outside the block so that the checks run after the folder guards have been undone.
    CliRun stored;
    {
        test::ReadOnlyFolder readOnly(work / "ProcessOut");
        test::ModesBindEvenRoot guard;
        // The superuser normally passes file mode checks, so the write would succeed and the test
        // would prove nothing. The skip returns from the test, and the guards' destructors still
        // run.
        if (!guard.ok()) GTEST_SKIP() << "file modes cannot be made to bind the superuser here";
        stored = Run({"process", "--workdir", work.string()});
    }
    EXPECT_EQ(stored.code, 1);
    // rfind with position 0 is a prefix test. The profile and the confidence are still printed,
    // because the form was recognised before storing its result failed.
    EXPECT_EQ(stored.out.rfind("c.tif\tSurvey\t100\tfailed: Cannot write the result file ", 0), 0u) << stored.out;
    EXPECT_NE(stored.out.find("c.tif stays in ProcessIn.\n"), std::string::npos) << stored.out;
    EXPECT_TRUE(std::filesystem::exists(work / "ProcessIn" / "c.tif"));
}

// Parses the CSV the export prints (no quoted fields expected here).
std::vector<std::vector<std::string>> CsvRows(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        // getline cuts at the line feed, so the carriage return of the CSV line end is still
        // attached and would spoil the last field.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> fields;
        std::istringstream parts(line);
        // An empty field after the last comma is lost: "a,1," gives two fields, not three. A row
        // can therefore be shorter than the header, and callers check the column index before
        // using it.
        for (std::string field; std::getline(parts, field, ',');) fields.push_back(field);
        rows.push_back(fields);
    }
    return rows;
}

TEST_F(BatchCommandsTest, BlankFormsToExportedMarks) {
    InitialiseFreeImage();
    const test::GeneratedForm blankA = test::GenerateBlankForm({.width = 1240, .height = 900, .boxes = 30, .seed = 3});
    // Differs from form A in box count, innerSize and text, so that a form matched to the wrong
    // profile is noticed.
    const test::GeneratedForm blankB =
        test::GenerateBlankForm({.width = 1240, .height = 900, .boxes = 20, .seed = 4, .innerSize = 20, .text = false});
    test::WriteGroup4Tiff(blankA, dir / "formA.tif");
    test::WriteGroup4Tiff(blankB, dir / "formB.tif");
    CliRun made = Run({"new-profile", "--workdir", work.string(), "--name", "FormA", (dir / "formA.tif").string()});
    ASSERT_EQ(made.code, 0) << made.err;
    EXPECT_EQ(made.out, std::to_string(blankA.expected.size()) + "\n");
    made = Run({"new-profile", "--workdir", work.string(), "--name", "FormB", (dir / "formB.tif").string()});
    ASSERT_EQ(made.code, 0) << made.err;
    EXPECT_EQ(made.out, std::to_string(blankB.expected.size()) + "\n");
    EXPECT_TRUE(std::filesystem::exists(work / "Profiles" / "FormA.Tfp"));

    // Three filled copies of each, moved on the page as scans are, with crosses, ticks and fills;
    // the same files, in the same order, in a second working folder processed with one job.
    const std::filesystem::path single = dir / "single";
    std::filesystem::create_directories(single / "Profiles");
    // Copied rather than created again, so both folders work from identical profiles and differ
    // only in the number of jobs.
    for (const char* profile : {"FormA.Tfp", "FormB.Tfp"})
        std::filesystem::copy_file(work / "Profiles" / profile, single / "Profiles" / profile);
    // Keyed by file name without extension, which is what export prints in its form column. The
    // second folder stores the same six entries again, so the size stays 6.
    std::map<std::string, std::pair<std::string, std::vector<bool>>> truth;  // form -> profile, marks
    const test::MarkStyle styles[] = {test::MarkStyle::Cross, test::MarkStyle::Tick, test::MarkStyle::Fill};
    for (const std::filesystem::path& folder : {work, single}) {
        std::filesystem::create_directories(folder / "ProcessIn");
        for (int i = 0; i < 3; ++i) {
            for (const auto& [profile, blank] : {std::pair{"FormA", &blankA}, std::pair{"FormB", &blankB}}) {
                const std::string form = std::string(profile) + "-" + std::to_string(i);
                const std::vector<bool> marks = test::MarkPattern(blank->expected.size(), 10 + i);
                // The last two arguments shift the marks and form for each copy: -2,-1 for i = 0,
                // then 1,1 and 4,3. styles has one entry for each i, so the loop bound and the
                // array must change together.
                test::WriteGroup4Tiff(test::FillForm(*blank, marks, styles[i], 3 * i - 2, 2 * i - 1),
                                      folder / "ProcessIn" / (form + ".tif"));
                truth[form] = {profile, marks};
            }
        }
        // A file that is no image must be reported as unclassified and moved out of ProcessIn
        // without turning the exit code into a failure.
        WriteFileText(folder / "ProcessIn" / "readme.txt", "not a form");
    }

    const CliRun processed = Run({"process", "--workdir", work.string(), "--jobs", "3"});
    ASSERT_EQ(processed.code, 0) << processed.err;
    EXPECT_NE(processed.out.find("readme.txt\tunclassified\t0\n"), std::string::npos) << processed.out;
    EXPECT_NE(processed.out.find("FormB-2.tif\tFormB\t100\n"), std::string::npos) << processed.out;
    EXPECT_TRUE(std::filesystem::is_empty(work / "ProcessIn"));

    // With one job: the same lines printed, the same result files and the same log, in order.
    const CliRun oneJob = Run({"process", "--workdir", single.string(), "--jobs", "1"});
    ASSERT_EQ(oneJob.code, 0) << oneJob.err;
    // The whole text is compared, so three jobs must print their lines in the same order as one.
    EXPECT_EQ(processed.out, oneJob.out);
    const auto outputs = [](const std::filesystem::path& folder) {
        // Result files, and the process log without its times of day and the run's seconds.
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(folder / "ProcessOut"))
            if (entry.path().extension() == ".xml") files[entry.path().filename().string()] = ReadFileText(entry.path());
        for (const auto& entry : std::filesystem::directory_iterator(folder / "Log")) {
            // new-profile ran in the first folder only, so logs under other names are left out of
            // the comparison.
            if (entry.path().filename().string().find("Process") == std::string::npos) continue;
            std::istringstream lines(ReadFileText(entry.path()));
            for (std::string line; std::getline(lines, line);) {
                line.erase(0, std::min<size_t>(12, line.size()));
                // Keeps the text up to and including "Files,", whose length is the 6, so the file
                // count is still compared while the duration after it is not.
                if (line.starts_with("Processed ")) line.erase(line.find("Files,") + 6);
                files["log"] += line + "\n";
            }
        }
        return files;
    };
    const auto many = outputs(work), one = outputs(single);
    // Six results plus the joined log make 7, so readme.txt left no result file. Checking the size
    // first also keeps two empty maps from passing as equal.
    EXPECT_EQ(many.size(), truth.size() + 1);
    EXPECT_EQ(many, one);

    const CliRun exported = Run({"export", "--workdir", work.string()});
    ASSERT_EQ(exported.code, 0) << exported.err;
    const auto rows = CsvRows(exported.out);
    ASSERT_EQ(rows.size(), truth.size() + 1);
    const std::vector<std::string>& header = rows[0];
    for (size_t r = 1; r < rows.size(); ++r) {
        const auto& row = rows[r];
        // at throws for a form that is not in truth, so an unexpected row fails the test.
        const auto& [profile, marks] = truth.at(row[0]);
        EXPECT_EQ(row[2], profile) << row[0];
        EXPECT_EQ(row[4], "0");
        for (size_t b = 0; b < marks.size(); ++b) {
            // Boxes are looked up by their generated names, numbered from 1. Both profiles use
            // these names and share the columns, so the marks of a form B row stand under the same
            // headings. A missing name gives header.size(), which the next line rejects.
            const auto column = std::find(header.begin(), header.end(), "Un-named-" + std::to_string(b + 1)) - header.begin();
            ASSERT_LT(static_cast<size_t>(column), row.size());
            EXPECT_EQ(row[column], marks[b] ? "1" : "0") << row[0] << " box " << b + 1;
        }
    }
}

TEST_F(BatchCommandsTest, AQuestionnaireOfTwoPagesStaysTogetherFromBlankToExport) {
    InitialiseFreeImage();
    const test::GeneratedForm page1 = test::GenerateBlankForm({.width = 1000, .height = 800, .dpi = 200, .boxes = 12, .seed = 5});
    const test::GeneratedForm page2 =
        test::GenerateBlankForm({.width = 1000, .height = 800, .dpi = 200, .boxes = 9, .seed = 6, .text = false});
    test::WriteGroup4Tiff(page1, dir / "b1.tif", 200);
    test::WriteGroup4Tiff(page2, dir / "b2.tif", 200);
    // The order of the list sets the page order, and with it which profile becomes Q-p001.
    test::JoinTiffPages({dir / "b1.tif", dir / "b2.tif"}, dir / "blank.tif");
    test::TiffToPdf(dir / "blank.tif", dir / "blank.pdf");
    const CliRun made = Run({"new-profile", "--workdir", work.string(), "--name", "Q", (dir / "blank.pdf").string()});
    ASSERT_EQ(made.code, 0) << made.err;
    // A blank with several pages prints one line for each profile, with its name after the count;
    // a single page prints the count alone.
    EXPECT_EQ(made.out, std::to_string(page1.expected.size()) + "\tQ-p001\n" + std::to_string(page2.expected.size()) +
                            "\tQ-p002\n");

    const auto marks1 = test::MarkPattern(page1.expected.size(), 21), marks2 = test::MarkPattern(page2.expected.size(), 22);
    test::WriteGroup4Tiff(test::FillForm(page1, marks1, test::MarkStyle::Cross, 2, 1), dir / "f1.tif", 200);
    test::WriteGroup4Tiff(test::FillForm(page2, marks2, test::MarkStyle::Fill, -1, 3), dir / "f2.tif", 200);
    test::JoinTiffPages({dir / "f1.tif", dir / "f2.tif"}, dir / "filled.tif");
    test::TiffToPdf(dir / "filled.tif", work / "ProcessIn" / "Smith.pdf");
    const CliRun processed = Run({"process", "--workdir", work.string(), "--jobs", "2"});
    ASSERT_EQ(processed.code, 0) << processed.err;
    // Each page becomes an image of its own and matches the profile of its own page, listed in
    // page order even with two jobs.
    EXPECT_EQ(processed.out, "Smith-p001.tif\tQ-p001\t100\nSmith-p002.tif\tQ-p002\t100\n");
    // The PDF itself is kept under Stacks, and its file name is what ties the two exported rows
    // together.
    EXPECT_TRUE(std::filesystem::exists(work / "Stacks" / "Smith.pdf"));

    const CliRun exported = Run({"export", "--workdir", work.string()});
    ASSERT_EQ(exported.code, 0) << exported.err;
    const auto rows = CsvRows(exported.out);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(rows[0].begin(), rows[0].begin() + 7),
              (std::vector<std::string>{"form", "image", "profile", "confidence", "reviewed", "stack", "page"}));
    // Indexed from 0 while pages count from 1, hence k - 1 below.
    const std::vector<bool>* truth[] = {&marks1, &marks2};
    for (int k = 1; k <= 2; ++k) {
        const auto& row = rows[k];
        EXPECT_EQ(row[0], "Smith-p00" + std::to_string(k));
        EXPECT_EQ(row[5], "Smith.pdf");
        EXPECT_EQ(row[6], std::to_string(k));
        for (size_t b = 0; b < truth[k - 1]->size(); ++b) {
            // Page 2 has fewer boxes and reuses the first columns of page 1, since box numbering
            // starts again on each page.
            const auto column =
                std::find(rows[0].begin(), rows[0].end(), "Un-named-" + std::to_string(b + 1)) - rows[0].begin();
            ASSERT_LT(static_cast<size_t>(column), row.size());
            EXPECT_EQ(row[column], (*truth[k - 1])[b] ? "1" : "0") << row[0] << " box " << b + 1;
        }
    }
}

}  // namespace
}  // namespace tallyfox
