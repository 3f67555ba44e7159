// Scanner stacks in a batch run: a TIFF stack of two forms and a foreign page, and a PDF made of
// the same pages at 200 and 300 dpi, become their pages in order with the other files, with the
// marks of the pages, their stack named in their results and the stack kept in Stacks; taken names
// and PDFs that cannot be read leave the stack where it is with nothing overwritten; one job and
// four give the same files.
#include "recognition/StackSplit.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <map>

#include "BenchFixture.h"
#include "app/Paths.h"
#include "recognition/ExtractData.h"
#include "recognition/ResultFile.h"
#include "support/FilledForms.h"
#include "support/StackFiles.h"
#include "window/Process.h"
#include "window/ReadImageFile.h"
#include "window/RecognitionProcedures.h"

namespace tallyfox {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// The foreign form has no profile, which is why the third page of each stack stays unclassified
// and gets no result file.
struct Forms {
    test::GeneratedForm survey, order, foreign;  // order at 300 dpi, the others at 200
    Profile surveyProfile, orderProfile;
};

// The forms are generated on the first call and then shared by the tests of this file. They are
// const, and SetUp copies the profiles into the bench, so no test can change what the next one
// sees.
const Forms& SharedForms() {
    static const Forms forms = [] {
        Forms f;
        const auto make = [](int width, int height, int dpi, unsigned seed, int boxes) {
            test::FormOptions o;
            o.width = width;
            o.height = height;
            o.dpi = dpi;
            o.seed = seed;
            o.boxes = boxes;
            o.table = false;
            return test::GenerateBlankForm(o);
        };
        // The pixel sizes follow the resolution: 900 x 1200 at 200 dpi and 1350 x 1800 at 300 dpi
        // are both 4.5 x 6 inches. The stack thus mixes resolutions, not paper sizes.
        f.survey = make(900, 1200, 200, 3, 30);
        f.order = make(1350, 1800, 300, 4, 24);
        f.foreign = make(900, 1200, 200, 5, 0);  // text and rulings, no box
        f.surveyProfile = test::ProfileFromForm(f.survey, "Survey", 200);
        f.orderProfile = test::ProfileFromForm(f.order, "Order", 300);
        return f;
    }();
    return forms;
}

// The marks of the filled pages: 1 and 2 of the stack, and the single forms.
const std::vector<bool> kSurveyMarks = test::MarkPattern(30, 11);
// The length must equal the number of boxes the form was made with, 24 here and 30 for the survey.
const std::vector<bool> kOrderMarks = test::MarkPattern(24, 12);
// It belongs to the same form as kSurveyMarks but has another seed, so results swapped between a
// single form and page 1 of the stack would show.
const std::vector<bool> kSingleMarks = test::MarkPattern(30, 13);

// Gives the marks as the texts a result file holds, so that they compare directly with MarksOf.
Lines Expected(const std::vector<bool>& marks) {
    Lines texts;
    for (bool m : marks) texts.push_back(m ? "1" : "0");
    return texts;
}

// Builds the pages, the TIFF stack and the PDF afresh for each test in a folder of their own. A
// test brings files into the run with Put and compares what comes out with the originals left
// behind.
class StackSplitTest : public test::BenchFixture {
protected:
    void SetUp() override {
        const Forms& f = SharedForms();
        // The order matters to the test that calls ExtractData with 0. ActiveCount has to match
        // the number of profiles set here.
        bench.Profiles = {f.surveyProfile, f.orderProfile};
        bench.ActiveCount = 2;
        pages = dir.path() / "pages";
        fs::create_directories(pages);
        test::WriteGroup4Tiff(test::FillForm(f.survey, kSurveyMarks, test::MarkStyle::Cross, 3, -2), pages / "1.tif", 200);
        test::WriteGroup4Tiff(test::FillForm(f.order, kOrderMarks, test::MarkStyle::Tick, -2, 4), pages / "2.tif", 300);
        test::WriteGroup4Tiff(test::FillForm(f.foreign, kSurveyMarks), pages / "3.tif", 200);
        test::WriteGroup4Tiff(test::FillForm(f.survey, kSingleMarks, test::MarkStyle::Fill), pages / "single.tif", 200);
        // The three page files must be written before they are joined, and their order here gives
        // the page numbers: survey 1, order 2, foreign 3. The PDF is then made from the joined
        // file, so both stacks hold the same pages.
        test::JoinTiffPages({pages / "1.tif", pages / "2.tif", pages / "3.tif"}, pages / "feeder.tif");
        test::TiffToPdf(pages / "feeder.tif", pages / "feeder.pdf");
    }

    // Copies a file into ProcessIn, under another name if `as` is given. copy_file throws when the
    // target exists, so a test can't put the same name twice without clearing the folder.
    void Put(const std::string& file, const std::string& as = {}) {
        fs::copy_file(pages / file, bench.folders.ProcessIn / (as.empty() ? file : as));
    }
    Lines Files(const fs::path& folder) const { return FilesIn(folder); }
    // Drops the box names and keeps the order of the file, so a mark written to the wrong place
    // shows as a difference.
    Lines MarksOf(const std::string& result) const {
        Lines texts;
        for (auto& [name, checked] : ReadResultFile(bench.folders.ProcessOut / result).Marks()) texts.push_back(checked);
        return texts;
    }
    // The root's attributes as name=value, in document order.
    Lines RootOf(const std::string& result) const {
        // The load result is not looked at: a missing file leaves the document empty and gives an
        // empty list, so check the size before indexing.
        pugi::xml_document xml;
        xml.load_file((bench.folders.ProcessOut / result).c_str());
        Lines attributes;
        for (const pugi::xml_attribute a : xml.document_element().attributes())
            attributes.push_back(std::string(a.name()) + "=" + a.value());
        return attributes;
    }

    fs::path pages;
};

TEST_F(StackSplitTest, ATiffStackBecomesItsPagesInOrderWithTheOtherFiles) {
    Put("single.tif", "a.tif");
    Put("feeder.tif");
    Put("single.tif", "z.tif");
    EXPECT_EQ(Process(bench), ProcessOutcome::Completed);
    // The text after << is evaluated only when the check fails, that is when shown has a first
    // entry.
    EXPECT_TRUE(prompter.shown.empty()) << prompter.shown[0].text;

    EXPECT_TRUE(Files(bench.folders.ProcessIn).empty());
    EXPECT_EQ(Files(bench.folders.Stacks), Lines{"feeder.tif"});
    EXPECT_EQ(test::ReadFileText(bench.folders.Stacks / "feeder.tif"), test::ReadFileText(pages / "feeder.tif"));
    // Five images but four results: feeder-p003.tif is the foreign page and has no xml.
    EXPECT_EQ(Files(bench.folders.ProcessOut),
              (Lines{"a.tif", "a.xml", "feeder-p001.tif", "feeder-p001.xml", "feeder-p002.tif", "feeder-p002.xml",
                     "feeder-p003.tif", "z.tif", "z.xml"}));
    // The run's own lines, and how each page was classified.
    Lines steps, classified;
    // Splits the log in two so that each list can be compared in order. What follows " with " is
    // cut off, so the details of a classification are not pinned; a line without it is kept whole,
    // since find then gives npos.
    for (const std::string& line : ProcessLog())
        (line.rfind("Image [", 0) == 0 ? classified : steps).push_back(line.substr(0, line.find(" with ")));
    // The split is logged before the first file is processed, and the new pages then take their
    // places by name between a.tif and z.tif. The 5 files are the two single forms and three
    // pages; the stack itself is not counted.
    EXPECT_EQ(steps, (Lines{"Processing started",
                            "feeder.tif: Split into 3 pages, feeder-p001.tif to feeder-p003.tif; the stack is kept in Stacks",
                            "a.tif: Processing complete", "feeder-p001.tif: Processing complete",
                            "feeder-p002.tif: Processing complete", "feeder-p003.tif: Processing complete",
                            "z.tif: Processing complete", ": Processing complete", "Processed 5 Files, 0 Sec."}));
    EXPECT_EQ(classified, (Lines{"Image [a.tif] classified as [Survey]", "Image [feeder-p001.tif] classified as [Survey]",
                                 "Image [feeder-p002.tif] classified as [Order]", "Image [feeder-p003.tif] unclassified",
                                 "Image [z.tif] classified as [Survey]"}));

    EXPECT_EQ(MarksOf("feeder-p001.xml"), Expected(kSurveyMarks));
    EXPECT_EQ(MarksOf("feeder-p002.xml"), Expected(kOrderMarks));
    EXPECT_EQ(MarksOf("a.xml"), Expected(kSingleMarks));
    const Lines root = RootOf("feeder-p002.xml");
    // Stops before the indexing below if an attribute is missing. Entries 2 and 3 are left
    // unchecked.
    ASSERT_EQ(root.size(), 6u);
    EXPECT_EQ(root[0], "Profile=Order");
    EXPECT_EQ(root[1], "Image=feeder-p002.tif");
    EXPECT_EQ(root[4], "Stack=feeder.tif");
    EXPECT_EQ(root[5], "Page=2");
    EXPECT_EQ(RootOf("a.xml").size(), 4u) << "a form that is no stack page has no Stack or Page";

    // Read again from ProcessOut, as review does, the page still names its stack.
    bench.RunInProgress = true;
    // The stack has been moved by now, and the page is read from ProcessOut by its own name, so
    // what it knows of its stack must have come with it.
    ASSERT_TRUE(ReadImageFile(bench, bench.folders.ProcessOut / "feeder-p001.tif"));
    bench.RunInProgress = false;
    bench.CurrentImagePath = "feeder-p001.tif";
    ExtractData(bench, 0);
    EXPECT_EQ(RootOf("feeder-p001.xml").back(), "Page=1");
}

TEST_F(StackSplitTest, APdfOfTheSamePagesGivesTheSameMarksAndResults) {
    Put("feeder.tif");
    ASSERT_EQ(Process(bench), ProcessOutcome::Completed);
    // The results are held in memory because the folder is emptied before the PDF is run.
    std::map<std::string, std::string> fromTiff;
    for (const std::string& name : Files(bench.folders.ProcessOut))
        if (name.ends_with(".xml")) fromTiff[name] = test::ReadFileText(bench.folders.ProcessOut / name);
    // Both stacks are called feeder, so their pages get the same names, and pages left from the
    // first run would keep the PDF from being split. Stacks isn't cleared, so it ends up holding
    // both.
    fs::remove_all(bench.folders.ProcessOut);
    fs::create_directories(bench.folders.ProcessOut);

    Put("feeder.pdf");
    ASSERT_EQ(Process(bench), ProcessOutcome::Completed);
    EXPECT_TRUE(prompter.shown.empty()) << prompter.shown[0].text;
    EXPECT_EQ(Files(bench.folders.Stacks), (Lines{"feeder.pdf", "feeder.tif"}));
    ASSERT_EQ(fromTiff.size(), 2u);
    for (auto& [name, text] : fromTiff) {
        SCOPED_TRACE(name);
        std::string expected = text;
        // 18 is the length of Stack="feeder.tif" with its quotes: 6 + 1 + 10 + 1. Everything else
        // in the file must be equal byte for byte. If the attribute were missing, replace would
        // throw and fail the test.
        expected.replace(expected.find("Stack=\"feeder.tif\""), 18, "Stack=\"feeder.pdf\"");
        EXPECT_EQ(test::ReadFileText(bench.folders.ProcessOut / name), expected);
    }
}

TEST_F(StackSplitTest, ATakenNameLeavesTheStackInPlaceAndOverwritesNothing) {
    // Each case takes one name the split would need. The conflicts are on pages 2 and 3 or on the
    // stack, never on page 1, so a split that wrote pages before checking all names would leave
    // feeder-p001.tif behind. A result name counts as taken even for page 3, which would get no
    // result.
    struct Case {
        const char* folder;
        const char* file;
        const char* where;
    } cases[] = {
        {"ProcessOut", "feeder-p002.tif", "its page 2 would be feeder-p002.tif, which is already in ProcessOut."},
        {"ProcessOut", "feeder-p003.xml",
         "its page 3 would be feeder-p003.tif, which is already the name of a result file in ProcessOut."},
        {"Stacks", "feeder.tif", "a stack of that name is already in Stacks."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // The refused stack of the case before is still in ProcessIn, and Put would throw on it.
        for (const fs::path& folder : {bench.folders.ProcessIn, bench.folders.ProcessOut, bench.folders.Stacks}) {
            fs::remove_all(folder);
            fs::create_directories(folder);
        }
        prompter.shown.clear();
        const fs::path taken = work / c.folder / c.file;
        test::WriteFileText(taken, "earlier");
        Put("feeder.tif");
        Put("single.tif");
        EXPECT_EQ(Process(bench), ProcessOutcome::Completed);
        ASSERT_EQ(prompter.shown.size(), 1u);
        // The advice to move the other file away is given for ProcessOut only; for Stacks the
        // sentence ends after "rename the stack".
        EXPECT_EQ(prompter.shown[0].text, std::string("SplitStack: The stack feeder.tif was not split: ") + c.where +
                                              " Nothing was overwritten; rename the stack" +
                                              (std::string(c.folder) == "Stacks" ? "." : " or move that file away."));
        const Lines log = ProcessLog();
        // The log is searched rather than compared whole. Each case has its own text, so a line
        // from an earlier case can't satisfy the check.
        EXPECT_NE(std::find(log.begin(), log.end(), prompter.shown[0].text), log.end());
        EXPECT_EQ(Files(bench.folders.ProcessIn), Lines{"feeder.tif"});
        EXPECT_EQ(test::ReadFileText(bench.folders.ProcessIn / "feeder.tif"), test::ReadFileText(pages / "feeder.tif"));
        EXPECT_EQ(test::ReadFileText(taken), "earlier");
        const Lines out = Files(bench.folders.ProcessOut);
        EXPECT_EQ(std::count(out.begin(), out.end(), "single.xml"), 1) << "the other files are processed";
        EXPECT_EQ(std::count(out.begin(), out.end(), "feeder-p001.tif"), 0);
        EXPECT_FALSE(fs::exists(bench.folders.Temp / "split"));
    }
}

TEST_F(StackSplitTest, APdfThatCannotBeReadStaysInProcessIn) {
    test::EncryptPdf(pages / "feeder.pdf", pages / "locked.pdf");
    // Half the bytes leave a file that begins like a PDF but lacks its end, where the trailer and
    // cross-reference data normally stand.
    const std::string bytes = test::ReadFileText(pages / "feeder.pdf");
    test::WriteFileText(pages / "cut.pdf", bytes.substr(0, bytes.size() / 2));
    Put("locked.pdf");
    Put("cut.pdf");
    Put("single.tif");
    EXPECT_EQ(Process(bench), ProcessOutcome::Completed);
    // One message for each file, in order of name and not of Put: cut.pdf comes before locked.pdf.
    ASSERT_EQ(prompter.shown.size(), 2u);
    // Only the start is compared, as more text may follow; the message for the locked file is
    // compared whole.
    EXPECT_EQ(prompter.shown[0].text.rfind("SplitStack: Cannot read the PDF file cut.pdf: it is damaged", 0), 0u)
        << prompter.shown[0].text;
    EXPECT_EQ(prompter.shown[1].text, "SplitStack: Cannot read the PDF file locked.pdf: it is protected by a password");
    EXPECT_EQ(Files(bench.folders.ProcessIn), (Lines{"cut.pdf", "locked.pdf"}));
    EXPECT_EQ(test::ReadFileText(bench.folders.ProcessIn / "cut.pdf"), test::ReadFileText(pages / "cut.pdf"));
    // A refused PDF does not stop the run: the single form is still processed, and no page of
    // either PDF appears.
    EXPECT_EQ(Files(bench.folders.ProcessOut), (Lines{"single.tif", "single.xml"}));
    EXPECT_TRUE(Files(bench.folders.Stacks).empty());
}

TEST_F(StackSplitTest, PagesLeftForALaterRunStillNameTheirStack) {
    // With this setting a run splits the stack but then processes just one file, a.tif, the first
    // by name. The three pages wait in ProcessIn.
    bench.settings.ProcessSingle = true;
    Put("feeder.pdf");
    Put("single.tif", "a.tif");
    EXPECT_EQ(Process(bench), ProcessOutcome::Completed);
    EXPECT_EQ(Files(bench.folders.ProcessIn), (Lines{"feeder-p001.tif", "feeder-p002.tif", "feeder-p003.tif"}));
    EXPECT_EQ(Process(bench), ProcessOutcome::Completed);
    // The second run handled feeder-p001.tif when the PDF was already in Stacks, so the page
    // number had to outlast the run that made the split.
    EXPECT_EQ(RootOf("feeder-p001.xml").back(), "Page=1");
    EXPECT_EQ(Files(bench.folders.Stacks), Lines{"feeder.pdf"});
}

TEST_F(StackSplitTest, StopDuringTheSplitFinishesTheStackInHandOnly) {
    Put("feeder.pdf", "a.pdf");
    Put("feeder.tif", "b.tif");
    int yields = 0;
    // Asks for the stop at the first yield, after page 1 of a.pdf. Pages 2 and 3 are still written
    // and the PDF is moved, so no stack is left half split; b.tif is not begun.
    bench.ProcessEvents = [&] {
        ++yields;
        bench.StopRequested = true;
    };
    EXPECT_EQ(Process(bench), ProcessOutcome::Interrupted);
    EXPECT_EQ(yields, 4);  // after each of the three pages and after the stack
    EXPECT_EQ(Files(bench.folders.Stacks), Lines{"a.pdf"});
    EXPECT_EQ(Files(bench.folders.ProcessIn), (Lines{"a-p001.tif", "a-p002.tif", "a-p003.tif", "b.tif"}));
    EXPECT_EQ(prompter.Texts(), Lines{"Process interrupted by user"});
}

TEST_F(StackSplitTest, OneJobAndFourGiveTheSameFiles) {
    const auto run = [&](int jobs) {
        // Each run gets a root of its own, so the second finds no taken names. The bench's folders
        // and the log's folder must both be moved to it before anything is put in.
        const fs::path root = dir.path() / ("jobs" + std::to_string(jobs));
        fs::create_directories(root);
        CreateWorkFolders(root.string(), prompter);
        bench.folders = FormWorkFolders(root.string());
        bench.log.SetFolder(bench.folders.Log);
        Put("feeder.tif");
        // The PDF is renamed because its pages would otherwise have the same names as those of
        // feeder.tif.
        Put("feeder.pdf", "scan.pdf");
        Put("single.tif", "m.tif");
        Lines done;
        // The callback's lines are kept in the order they arrive, so four jobs must report the
        // files in the same order as one, with the same profile and confidence.
        EXPECT_EQ(Process(bench, {.Jobs = jobs, .OnFileDone = [&](const ProcessedFile& f) {
                                      done.push_back(f.Name + " " + f.Profile + " " + std::to_string(f.Confidence));
                                  }}),
                  ProcessOutcome::Completed);
        // The keys hold the folder and file name but not the root, as jobs1 and jobs4 would make
        // the maps differ. For a path that ends in a separator, parent_path() removes only that
        // separator, so filename() then gives the folder's own name.
        std::map<std::string, std::string> files;
        for (const fs::path& folder : {bench.folders.ProcessOut, bench.folders.Stacks})
            for (const std::string& name : Files(folder))
                files[Utf8FromPath(folder.parent_path().filename()) + "/" + name] = test::ReadFileText(folder / name);
        return std::make_tuple(files, done, ProcessLog());
    };
    const auto [files1, done1, log1] = run(1);
    const auto [files4, done4, log4] = run(4);
    EXPECT_EQ(files1.size(), 14u);  // 7 pages (the foreign ones without result), 5 results, 2 stacks
    // The two foreign pages are reported too, though they have no result.
    EXPECT_EQ(done1.size(), 7u);
    // Compared with == inside EXPECT_TRUE, which keeps the bytes of whole images out of the
    // failure message.
    EXPECT_TRUE(files1 == files4);
    EXPECT_EQ(done1, done4);
    EXPECT_EQ(log1, log4);
}

}  // namespace
}  // namespace tallyfox
