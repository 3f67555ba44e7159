// The batch run over a working folder: preconditions, the log of a run, moves and replacements,
// ProcessSingle, Stop between files, files that are no pages, failures that end the run, and the
// same results with several jobs.
#include "controls/ControlKeys.h"
#include "window/Process.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <thread>

#include "BenchFixture.h"
#include "RecognitionFixture.h"
#include "app/RunLock.h"
#include "support/FileModes.h"
#include "support/ImageFiles.h"

namespace tallyfox {
namespace {

using test::ImageFormat;
using test::ModesBindEvenRoot;
using test::InkPicture;
using test::ReadFileText;
using test::RowOfBoxes;
using test::WriteFileText;

using Lines = std::vector<std::string>;

class ProcessTest : public test::BenchFixture {
protected:
    void SetUp() override {
        bench.Profiles = {test::MakeProfile("Survey", RowOfBoxes(4), true, 300)};
        bench.ActiveCount = 1;
    }

    // A 200 x 120 page at 300 dpi with the four boxes printed and the given ones filled. Page
    // coordinates count the top scan line as row 1, so picture row r is profile row r + 1.
    void WriteForm(const std::string& name, std::vector<int> filled = {}) {
        InkPicture picture(200, 120);
        const std::vector<OmrBox> boxes = RowOfBoxes(4);
        for (const OmrBox& box : boxes) picture.Rect(box.L, box.B - 1, box.R, box.T - 1);
        for (int i : filled) {
            const OmrBox& box = boxes[i];
            picture.Fill(box.L + 5, box.B + 5, box.R - 5, box.T - 5);
        }
        test::WriteImage(picture, bench.folders.ProcessIn / name, ImageFormat::Tif);
    }

    std::vector<std::string> In() const { return FilesIn(bench.folders.ProcessIn); }
    std::vector<std::string> Out() const { return FilesIn(bench.folders.ProcessOut); }
};

TEST_F(ProcessTest, AnEmptyFolderStillLogsTheRun) {
    EXPECT_EQ(Process(bench), ProcessOutcome::Completed);
    EXPECT_EQ(ProcessLog(), (Lines{"Processing started", ": Processing complete", "Processed 0 Files, 0 Sec."}));
    EXPECT_EQ(bench.statusBar.Text(PanelKey::ElapsedTime), "0 Files, 0 Sec.");
    EXPECT_FALSE(bench.RunInProgress);
    EXPECT_FALSE(bench.chkActive.Enabled());
    EXPECT_EQ(bench.lvwSettings.Columns().size(), 2u);
    EXPECT_EQ(bench.lvwSettings.LabelEdit(), LabelEditMode::Automatic);
}

TEST_F(ProcessTest, EveryFileIsReadClassifiedWrittenAndMoved) {
    WriteForm("a.tif", {0});
    WriteForm("b.tif", {1, 2});
    WriteFileText(bench.folders.ProcessIn / "notes.txt", "not a page");
    WriteFileText(bench.folders.ProcessIn / ".hidden.tif", "skipped");
    std::vector<ProcessedFile> done;
    EXPECT_EQ(Process(bench, {.Jobs = 1, .OnFileDone = [&](const ProcessedFile& f) { done.push_back(f); }}),
              ProcessOutcome::Completed);

    EXPECT_EQ(In(), Lines{".hidden.tif"});
    EXPECT_EQ(Out(), (Lines{"a.tif", "a.xml", "b.tif", "b.xml", "notes.txt"}));
    EXPECT_NE(ReadFileText(bench.folders.ProcessOut / "b.xml").find("Name=\"Box2\" Shift=\"0,0\" Checked=\"1\""), std::string::npos)
        << ReadFileText(bench.folders.ProcessOut / "b.xml");
    EXPECT_EQ(bench.progress.Value(), 0);
    EXPECT_EQ(bench.progress.Maximum(), 4);  // hidden files are counted, not offered

    Lines expected{"Processing started"};
    for (const ProcessedFile& f : done) {
        if (f.Name == "notes.txt") {
            expected.push_back("notes.txt: Unrecognized File type");
            EXPECT_EQ(f.Profile, "");
        } else {
            expected.push_back("Image [" + f.Name + "] classified as [Survey] with confidence [100.00] ");
            EXPECT_EQ(f.Profile, "Survey");
            EXPECT_EQ(f.Confidence, 100);
        }
        expected.push_back(f.Name + ": Processing complete");
    }
    expected.push_back(": Processing complete");
    expected.push_back("Processed 3 Files, 0 Sec.");
    EXPECT_EQ(done.size(), 3u);
    EXPECT_EQ(ProcessLog(), expected);
}

TEST_F(ProcessTest, ProcessSingleTakesTheFirstFileByName) {
    // Written out of order and in mixed letter case: the run goes by name, ignoring case.
    for (const char* name : {"c.tif", "B.tif", "a.tif"}) WriteForm(name);
    bench.settings.ProcessSingle = true;
    EXPECT_EQ(Process(bench, {.Jobs = 4}), ProcessOutcome::Completed);
    EXPECT_EQ(In(), (Lines{"B.tif", "c.tif"}));
    EXPECT_EQ(Out(), (Lines{"a.tif", "a.xml"}));
    EXPECT_EQ(Process(bench), ProcessOutcome::Completed);
    EXPECT_EQ(In(), Lines{"c.tif"});
}

TEST_F(ProcessTest, StopTakesEffectAfterTheFileInHand) {
    for (const char* name : {"1.tif", "2.tif", "3.tif", "4.tif", "5.tif"}) WriteForm(name);
    int yields = 0;
    bench.ProcessEvents = [&] {
        if (++yields == 2) bench.StopRequested = true;  // Stop clicked while the second file was read
    };
    EXPECT_EQ(Process(bench), ProcessOutcome::Interrupted);
    EXPECT_EQ(In().size(), 3u);
    const Lines log = ProcessLog();
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[log.size() - 2], "Processing interrupted by user");
    EXPECT_NE(log[log.size() - 3].find(": Processing complete"), std::string::npos);
    EXPECT_EQ(log.back(), "Processed 2 Files, 0 Sec.");
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].text, "Process interrupted by user");
    EXPECT_EQ(prompter.shown[0].title, "Stop Tallyfox Process");
}

TEST_F(ProcessTest, PreconditionsStopTheRunBeforeItStarts) {
    WriteForm("a.tif");
    bench.Profiles[0].Active = false;
    EXPECT_EQ(Process(bench), ProcessOutcome::NotStarted);
    bench.Profiles.clear();
    EXPECT_EQ(Process(bench), ProcessOutcome::NotStarted);
    bench.Profiles = {test::MakeProfile("Survey", RowOfBoxes(4))};
    bench.OpenProfile.Modified = true;
    bench.OpenProfile.FilePath = work / "Profiles" / "Survey.Tfp";
    prompter.answers = {PromptAnswer::Cancel};
    EXPECT_EQ(Process(bench), ProcessOutcome::NotStarted);
    EXPECT_EQ(prompter.Texts(), (Lines{"None of your Profiles are active! Activate a Profile by checking the PROFILE "
                                       "ACTIVE checkbox and clicking the SAVE button.",
                                       "No Profiles to match images against!",
                                       "Save changes to Profile <" + (work / "Profiles" / "Survey.Tfp").string() + ">?"}));
    EXPECT_EQ(In(), Lines{"a.tif"});
    EXPECT_TRUE(ProcessLog().empty());
    EXPECT_FALSE(bench.RunInProgress);
}

TEST_F(ProcessTest, TheBlankFormsPrintIsNoMarkAndAMissingBlankIsLoggedOnce) {
    // A letter printed inside box 3 of the blank form and of every page: box 3 reads unchecked
    // against the blank, and checked once the blank has gone (logged once for the run).
    InkPicture blank(200, 120);
    const std::vector<OmrBox> boxes = RowOfBoxes(4);
    for (const OmrBox& box : boxes) blank.Rect(box.L, box.B - 1, box.R, box.T - 1);
    const OmrBox& third = boxes[2];
    blank.Fill(third.L + 7, third.B + 5, third.L + 12, third.T - 7);
    const auto blankFile = work / "blank.tif";
    test::WriteImage(blank, blankFile, ImageFormat::Tif);
    bench.Profiles[0].Image = blankFile.string();
    for (const char* name : {"a.tif", "b.tif"}) test::WriteImage(blank, bench.folders.ProcessIn / name, ImageFormat::Tif);
    ASSERT_EQ(Process(bench), ProcessOutcome::Completed);
    EXPECT_NE(ReadFileText(bench.folders.ProcessOut / "a.xml").find("Name=\"Box3\" Shift=\"0,0\" Checked=\"0\" Fill=\"0.0\""),
              std::string::npos)
        << ReadFileText(bench.folders.ProcessOut / "a.xml");

    std::filesystem::remove(blankFile);
    for (const char* name : {"c.tif", "d.tif"}) test::WriteImage(blank, bench.folders.ProcessIn / name, ImageFormat::Tif);
    ASSERT_EQ(Process(bench), ProcessOutcome::Completed);
    EXPECT_NE(ReadFileText(bench.folders.ProcessOut / "c.xml").find("Name=\"Box3\" Shift=\"0,0\" Checked=\"1\""),
              std::string::npos);
    const Lines log = ProcessLog();
    const std::string missing =
        "Blank form [" + blankFile.string() + "] of profile [Survey] cannot be read: its print inside the boxes is counted as ink";
    EXPECT_EQ(std::count(log.begin(), log.end(), missing), 1);
}

TEST_F(ProcessTest, PagesThatFitNoBoxEndNormally) {
    test::WriteImage(InkPicture(40, 30), bench.folders.ProcessIn / "small.tif", ImageFormat::Tif);  // smaller than the boxes
    InkPicture black(200, 120);
    black.Fill(0, 0, 199, 119);
    test::WriteImage(black, bench.folders.ProcessIn / "black.tif", ImageFormat::Tif);
    test::WriteImage(InkPicture(200, 120), bench.folders.ProcessIn / "empty.png", ImageFormat::Png1, {.dpi = 0});
    WriteForm("other.tif");
    bench.Profiles.push_back(test::MakeProfile("Edge", {test::Box(190, 60, 230, 20), test::Box(-10, 130, 10, 110)}, true, 150));
    EXPECT_EQ(Process(bench), ProcessOutcome::Completed);
    EXPECT_TRUE(In().empty());
    EXPECT_EQ(Out().size(), 5u);  // one classified (other; solid ink is no box), every image moved
    EXPECT_TRUE(prompter.shown.empty()) << prompter.shown[0].text;
}

TEST_F(ProcessTest, NoFileReplacesAnotherFormsImageOrResult) {
    // Three scans that would all get the result file Form.xml, a sidecar with the name of a result, a new
    // page with the name of a reviewed form already in ProcessOut, and one with the name of an
    // unclassified scan there. What reached ProcessOut first stays; each newcomer stays in ProcessIn.
    const std::string reviewed = "<Tallyfox Profile=\"Survey\" Image=\"old.tif\" Reviewed=\"1\" Confidence=\"100\" />\n";
    for (const int jobs : {1, 3}) {
        SCOPED_TRACE("jobs " + std::to_string(jobs));
        for (const auto& folder : {bench.folders.ProcessIn, bench.folders.ProcessOut}) {
            std::filesystem::remove_all(folder);
            std::filesystem::create_directories(folder);
        }
        prompter.shown.clear();
        InkPicture png(200, 120);
        for (const OmrBox& box : RowOfBoxes(4)) png.Rect(box.L, box.B - 1, box.R, box.T - 1);
        test::WriteImage(png, bench.folders.ProcessIn / "Form.png", ImageFormat::Png1);
        WriteForm("Form.TIF", {0});
        WriteForm("Form.tif", {1});
        WriteForm("scan001.tif", {2});
        WriteFileText(bench.folders.ProcessIn / "scan001.xml", "<sidecar/>");
        WriteForm("old.tif", {3});
        WriteFileText(bench.folders.ProcessOut / "old.tif", "the reviewed scan");
        WriteFileText(bench.folders.ProcessOut / "old.xml", reviewed);
        WriteForm("PREV.tif");
        WriteFileText(bench.folders.ProcessOut / "prev.tif", "an unclassified scan");
        std::vector<ProcessedFile> done;
        EXPECT_EQ(Process(bench, {.Jobs = jobs, .OnFileDone = [&](const ProcessedFile& f) { done.push_back(f); }}),
                  ProcessOutcome::Completed);

        EXPECT_EQ(In(), (Lines{"Form.TIF", "Form.tif", "PREV.tif", "old.tif", "scan001.xml"}));
        EXPECT_EQ(Out(), (Lines{"Form.png", "Form.xml", "old.tif", "old.xml", "prev.tif", "scan001.tif", "scan001.xml"}));
        EXPECT_NE(ReadFileText(bench.folders.ProcessOut / "Form.xml").find("Image=\"Form.png\""), std::string::npos);
        EXPECT_NE(ReadFileText(bench.folders.ProcessOut / "scan001.xml").find("Image=\"scan001.tif\""), std::string::npos);
        EXPECT_EQ(ReadFileText(bench.folders.ProcessOut / "old.xml"), reviewed);
        EXPECT_EQ(ReadFileText(bench.folders.ProcessOut / "old.tif"), "the reviewed scan");
        EXPECT_EQ(ReadFileText(bench.folders.ProcessOut / "prev.tif"), "an unclassified scan");
        const Lines refusals{
            "Process: Form.TIF stays in ProcessIn: ProcessOut already holds Form.xml, the result file of another image.",
            "Process: Form.tif stays in ProcessIn: ProcessOut already holds Form.xml, the result file of another image.",
            "Process: old.tif stays in ProcessIn: ProcessOut already holds old.tif.",
            "Process: PREV.tif stays in ProcessIn: ProcessOut already holds prev.tif.",
            "Process: scan001.xml stays in ProcessIn: ProcessOut already holds scan001.xml."};
        EXPECT_EQ(prompter.Texts(), refusals);
        const Lines log = ProcessLog();
        for (const std::string& line : refusals) EXPECT_NE(std::find(log.begin(), log.end(), line), log.end()) << line;
        EXPECT_EQ(std::count_if(done.begin(), done.end(), [](const ProcessedFile& f) { return f.LeftInProcessIn; }), 5);
        std::filesystem::remove(bench.folders.Log / LogFileName(LogKind::Process, clock.now));
    }
}

TEST_F(ProcessTest, AResultOrWorkingCopyThatCannotBeStoredEndsTheRunWithTheImageInProcessIn) {
    const auto expectEnded = [&](const std::vector<ProcessedFile>& done, const Lines& in, const std::string& message) {
        EXPECT_EQ(In(), in);
        EXPECT_TRUE(Out().empty());
        EXPECT_EQ(prompter.Texts(), Lines{message});
        EXPECT_EQ(ProcessLog().back(), message);
        ASSERT_EQ(done.size(), 1u);
        EXPECT_EQ("Process: " + done[0].Failure, message);
        EXPECT_TRUE(done[0].LeftInProcessIn);
        EXPECT_FALSE(bench.RunInProgress);
        EXPECT_FALSE(std::filesystem::exists(bench.folders.Temp / "job1"));
    };
    WriteForm("a.tif");
    WriteForm("b.tif");
    // A ProcessOut that cannot be written: the result file of the first page cannot be stored
    // (with several jobs its text was built ahead; storing it fails alike).
    for (const int jobs : {1, 3}) {
        SCOPED_TRACE("jobs " + std::to_string(jobs));
        prompter.shown.clear();
        std::vector<ProcessedFile> done;
        {
            test::ReadOnlyFolder readOnly(bench.folders.ProcessOut);
            ModesBindEvenRoot guard;
            if (!guard.ok()) GTEST_SKIP() << "file modes cannot be made to bind the superuser here";
            EXPECT_EQ(Process(bench, {.Jobs = jobs, .OnFileDone = [&](const ProcessedFile& f) { done.push_back(f); }}),
                      ProcessOutcome::Failed);
        }
        expectEnded(done, {"a.tif", "b.tif"},
                    "Process: Cannot write the result file " + (bench.folders.ProcessOut / "a.xml").string() +
                        ": Permission denied. a.tif stays in ProcessIn.");
    }
    // A PNG page shown in a window during the run is shown from a working copy in Temp; a folder
    // in its way makes the copy fail.
    bench.WindowShown = true;
    bench.settings.DisplayDuringProcess = true;
    test::WriteImage(InkPicture(200, 120), bench.folders.ProcessIn / "0.png", ImageFormat::Png1);
    std::filesystem::create_directories(bench.folders.Temp / "temp2.tif" / "in the way");
    prompter.shown.clear();
    std::vector<ProcessedFile> done;
    EXPECT_EQ(Process(bench, {.OnFileDone = [&](const ProcessedFile& f) { done.push_back(f); }}), ProcessOutcome::Failed);
    expectEnded(done, {"0.png", "a.tif", "b.tif"},
                "Process: Cannot write the working copy " + (bench.folders.Temp / "temp2.tif").string() +
                    ": Is a directory. 0.png stays in ProcessIn.");
}

TEST_F(ProcessTest, APageReplacedAfterItsWorkerReadItIsReadAgain) {
    for (const char* name : {"1.tif", "2.tif", "3.tif", "4.tif"}) WriteForm(name, {0});
    bench.ProcessEvents = [&] {
        if (bench.CurrentImagePath != "2.tif") return;
        // By now the workers have read 2.tif and 3.tif; 3.tif is replaced in place (same file,
        // new contents) and 4.tif by a new file of the same name.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        InkPicture picture(200, 120);
        const std::vector<OmrBox> boxes = RowOfBoxes(4);
        for (const OmrBox& box : boxes) picture.Rect(box.L, box.B - 1, box.R, box.T - 1);
        picture.Fill(boxes[3].L + 5, boxes[3].B + 5, boxes[3].R - 5, boxes[3].T - 5);
        test::WriteImage(picture, bench.folders.Temp / "new.tif", ImageFormat::Tif);
        std::filesystem::copy_file(bench.folders.Temp / "new.tif", bench.folders.ProcessIn / "3.tif",
                                   std::filesystem::copy_options::overwrite_existing);
        std::filesystem::rename(bench.folders.Temp / "new.tif", bench.folders.ProcessIn / "4.tif");
    };
    EXPECT_EQ(Process(bench, {.Jobs = 3}), ProcessOutcome::Completed);
    for (const char* result : {"3.xml", "4.xml"}) {
        const std::string text = ReadFileText(bench.folders.ProcessOut / result);
        EXPECT_NE(text.find("Name=\"Box1\" Shift=\"0,0\" Checked=\"0\""), std::string::npos) << result << text;
        EXPECT_NE(text.find("Name=\"Box4\" Shift=\"0,0\" Checked=\"1\""), std::string::npos) << result << text;
    }
}

TEST_F(ProcessTest, ASecondRunOnTheSameWorkingFolderIsRefused) {
    WriteForm("a.tif");
    {
        const RunLock other(bench.folders);
        ASSERT_TRUE(other.Held());
        EXPECT_FALSE(RunLock(bench.folders).Held());
        EXPECT_EQ(Process(bench), ProcessOutcome::NotStarted);
    }
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].text.rfind("Process: Another batch run is working on the folder " + work.string() + " (", 0), 0u)
        << prompter.shown[0].text;
    EXPECT_NE(prompter.shown[0].text.find(std::to_string(getpid())), std::string::npos) << prompter.shown[0].text;
    EXPECT_EQ(In(), Lines{"a.tif"});
    EXPECT_FALSE(bench.RunInProgress);
    EXPECT_EQ(Process(bench), ProcessOutcome::Completed);
    EXPECT_TRUE(In().empty());
}

// What a run leaves for the operator to see, to compare runs with different numbers of jobs.
struct RunRecord {
    std::vector<std::string> listing;  // ProcessIn as the run lists it
    std::map<std::string, std::string> results;  // result file -> its bytes
    Lines log, messages, in, out;
    Lines done;  // OnFileDone: name, profile, confidence
};

TEST_F(ProcessTest, SeveralJobsGiveTheSameFilesMessagesAndLogInTheSameOrder) {
    // A file that cannot be read among good pages, a text file, a page with no box on it, and a page
    // taken away by someone else while the run yields after its first file (by then the workers
    // have read it already).
    const std::vector<std::vector<int>> marks{{0}, {1, 3}, {}, {0, 1, 2, 3}, {2}, {3}, {1}, {0, 2}};
    const auto prepare = [&] {
        for (size_t i = 0; i < marks.size(); ++i) WriteForm("f" + std::to_string(i) + ".tif", marks[i]);
        WriteFileText(bench.folders.ProcessIn / "bad.tif", "not a tiff");
        WriteFileText(bench.folders.ProcessIn / "notes.txt", "not a page");
        test::WriteImage(InkPicture(200, 120), bench.folders.ProcessIn / "blank.tif", ImageFormat::Tif);
    };
    const auto run = [&](int jobs, int stopAtYield) {
        // Each run in a new folder of the same name: same history, same listing, same messages.
        const std::filesystem::path root = dir.path() / "run";
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        CreateWorkFolders(root.string(), prompter);
        bench.folders = FormWorkFolders(root.string());
        bench.log.SetFolder(bench.folders.Log);
        prompter.shown.clear();
        prepare();
        RunRecord record;
        for (const auto& entry : std::filesystem::directory_iterator(bench.folders.ProcessIn))
            record.listing.push_back(entry.path().filename().string());
        const std::string vanishing = record.listing.at(5);
        int yields = 0;
        bench.ProcessEvents = [&] {
            if (++yields == 1) std::filesystem::remove(bench.folders.ProcessIn / vanishing);
            if (yields == stopAtYield) bench.StopRequested = true;
        };
        const ProcessOutcome outcome = Process(bench, {.Jobs = jobs, .OnFileDone = [&](const ProcessedFile& f) {
            record.done.push_back(f.Name + " " + f.Profile + " " + std::to_string(f.Confidence));
        }});
        EXPECT_EQ(outcome, stopAtYield ? ProcessOutcome::Interrupted : ProcessOutcome::Completed);
        bench.ProcessEvents = nullptr;
        for (const std::string& name : Out())
            if (name.ends_with(".xml")) record.results[name] = ReadFileText(bench.folders.ProcessOut / name);
        record.log = ProcessLog();
        record.messages = prompter.Texts();
        record.in = In();
        record.out = Out();
        EXPECT_FALSE(std::filesystem::exists(bench.folders.Temp / "job1"));
        return record;
    };
    for (const int stopAtYield : {0, 4}) {
        SCOPED_TRACE("stop at yield " + std::to_string(stopAtYield));
        const RunRecord single = run(1, stopAtYield);
        // Every case happened: the unreadable file reported, the blank page unclassified, the
        // vanished file neither processed nor left, and the stop after its file.
        ASSERT_FALSE(single.messages.empty());
        EXPECT_EQ(single.messages[0].rfind("ReadImageFile: Cannot read the image file", 0), 0u) << single.messages[0];
        EXPECT_NE(std::find(single.log.begin(), single.log.end(), "Image [blank.tif] unclassified"), single.log.end());
        const std::string& vanished = single.listing.at(5);
        EXPECT_EQ(std::count(single.in.begin(), single.in.end(), vanished) + std::count(single.out.begin(), single.out.end(), vanished), 0);
        EXPECT_EQ(single.done.size(), stopAtYield ? 4u : single.listing.size() - 1);
        if (stopAtYield == 0) {
            EXPECT_EQ(single.in, Lines{});
        }
        for (const int jobs : {2, 3, 8}) {
            SCOPED_TRACE("jobs " + std::to_string(jobs));
            const RunRecord several = run(jobs, stopAtYield);
            ASSERT_EQ(several.listing, single.listing);
            EXPECT_EQ(several.results, single.results);
            EXPECT_EQ(several.log, single.log);
            EXPECT_EQ(several.messages, single.messages);
            EXPECT_EQ(several.done, single.done);
            EXPECT_EQ(several.in, single.in);
            EXPECT_EQ(several.out, single.out);
        }
    }
}

}  // namespace
}  // namespace tallyfox
