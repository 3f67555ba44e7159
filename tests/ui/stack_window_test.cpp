// Scanner stacks in the window: "Process" splits a PDF stack of filled forms into its pages and
// reads them, each result naming its stack; "New" with a PDF blank of two pages makes a profile
// per page and leaves the last one open in the editor.
#include "controls/ControlKeys.h"
#include "recognition/ResultFile.h"
#include "support/StackFiles.h"
#include "support/WindowFixture.h"
#include "ui/ListView.h"

using namespace tallyfox;

// Drives the toolbar actions of a real main window and checks the folders, result files and panels
// they leave behind. Each slot builds its own fixture, so neither test depends on the other's
// files or on the order they run in. Both make their PDF the same way: single-page TIFFs are
// joined into one TIFF in Temp, which is then converted straight into the folder the action works
// from.
class StackWindowTest : public QObject {
    Q_OBJECT

private slots:
    void processSplitsAPdfStackAndReadsItsPages() {
        test::WindowFixture f;
        // Must come before FillForms, which draws its copies on the blank form that MakeProfile
        // stores in the fixture.
        f.MakeProfile();
        const std::vector<std::vector<bool>> marks = f.FillForms(3);
        std::vector<std::filesystem::path> forms;
        for (int i = 1; i <= 3; ++i) {
            forms.push_back(f.bench.folders.Temp / test::WindowFixture::FormImage(i));
            // FillForms writes into ProcessIn, so the single pages are moved out; left there, they
            // would be processed alongside the stack.
            std::filesystem::rename(f.bench.folders.ProcessIn / test::WindowFixture::FormImage(i), forms.back());
        }
        test::JoinTiffPages(forms, f.bench.folders.Temp / "stack.tif");
        test::TiffToPdf(f.bench.folders.Temp / "stack.tif", f.bench.folders.ProcessIn / "scan.pdf");
        f.bench.settings.DisplayDuringProcess = true;
        f.Trigger(ButtonKey::Process);

        // The conditional keeps shown[0] from being read when no prompt was shown.
        QVERIFY2(f.prompter.shown.empty(), f.prompter.shown.empty() ? "" : f.prompter.shown[0].text.c_str());
        // The count is of pages, not of input files: one PDF went in and three are reported.
        QCOMPARE(f.Panel(PanelKey::ElapsedTime), QString("3 Files, 0 Sec."));
        QVERIFY(f.Files(f.bench.folders.ProcessIn).empty());
        QCOMPARE(f.Files(f.bench.folders.Stacks), std::vector<std::string>{"scan.pdf"});
        for (int k = 1; k <= 3; ++k) {
            // The fixed "00" gives the three-digit page number only while k stays below 10.
            const std::string page = "scan-p00" + std::to_string(k);
            const ResultDocument result = ReadResultFile(f.bench.folders.ProcessOut / (page + ".xml"));
            QCOMPARE(result.RootAttribute("Stack"), std::string("scan.pdf"));
            QCOMPARE(result.RootAttribute("Page"), std::to_string(k));
            std::vector<std::string> got, expected;
            for (auto& [name, checked] : result.Marks()) got.push_back(checked);
            // Pages count from 1 and marks from 0, so page 2 must carry marks[1]; a stack read out
            // of order fails here.
            for (bool m : marks[k - 1]) expected.push_back(m ? "1" : "0");
            QCOMPARE(got, expected);
        }
        f.Shot("stack-process-end.png");
    }

    void newWithAPdfBlankMakesAProfilePerPage() {
        test::WindowFixture f;
        test::FormOptions options;
        options.width = 1100;
        options.height = 800;
        options.dpi = 200;
        options.table = false;
        std::vector<std::filesystem::path> pages;
        std::vector<size_t> boxes;
        for (int k = 1; k <= 2; ++k) {
            // Asks for 12 boxes on page 1 and 16 on page 2, so that the length of the box list can
            // tell which profile is open.
            options.boxes = 8 + 4 * k;
            options.seed = 30 + k;
            const test::GeneratedForm blank = test::GenerateBlankForm(options);
            boxes.push_back(blank.expected.size());
            pages.push_back(f.bench.folders.Temp / ("blank" + std::to_string(k) + ".tif"));
            test::WriteGroup4Tiff(blank, pages.back(), 200);
        }
        test::JoinTiffPages(pages, f.bench.folders.Temp / "blank.tif");
        test::TiffToPdf(f.bench.folders.Temp / "blank.tif", f.bench.folders.ProfileImages / "questionnaire.pdf");
        // Both answers are queued before New is triggered, because its dialogs take them while the
        // action runs.
        f.dialogs.saveAnswers.push_back(f.bench.folders.Profiles / "Survey.Tfp");
        f.dialogs.openAnswers.push_back(f.bench.folders.ProfileImages / "questionnaire.pdf");
        f.Trigger(ButtonKey::New);

        QVERIFY2(f.prompter.shown.empty(), f.prompter.shown.empty() ? "" : f.prompter.shown[0].text.c_str());
        // The test never triggers Save, so New itself must have written both files, adding the
        // page suffix to the chosen name "Survey".
        QVERIFY(std::filesystem::exists(f.bench.folders.Profiles / "Survey-p001.Tfp"));
        QVERIFY(std::filesystem::exists(f.bench.folders.Profiles / "Survey-p002.Tfp"));
        QCOMPARE(f.bench.OpenProfile.ProfileName, std::string("Survey-p002"));
        QCOMPARE(f.window->BoxList()->topLevelItemCount(), int(boxes[1]));
        QVERIFY(f.Action(ButtonKey::Save)->isEnabled());
        f.Shot("stack-new-profile.png");
    }
};

// Q_OBJECT sits in a .cpp file, so the moc output has to be included after the class it describes.
QTEST_MAIN(StackWindowTest)
#include "stack_window_test.moc"
