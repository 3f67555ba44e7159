// The whole path through the real window with the sample forms of samples/: New with the survey
// blank, "Profile Active" ticked, Save; the filled survey copies and the foreign page into ProcessIn,
// Process; Review, a form opened, one mark toggled by a double-click on its row, Okay, AcceptForm.
// Then what the user can see: the files in the working folders, the marks of every result file
// against samples/marks.csv, the lines of both logs and the status panels. The working folder's
// path has a blank and a non-ASCII letter.
#include <QTreeWidget>

#include <fstream>
#include <map>
#include <sstream>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QTest>

#include <algorithm>
#include <memory>

#include "controls/ControlKeys.h"
#include "support/FixedClock.h"
#include "support/MemoryStore.h"
#include "support/ScriptedFileDialogs.h"
#include "support/ScriptedPrompter.h"
#include "support/TempDir.h"
#include "ui/ListView.h"
#include "ui/MainWindow.h"
#include "ui/ThumbnailStrip.h"
#include "ui/ToolbarView.h"
#include "ui/support/SampleForms.h"
#include "ui/support/WindowHarness.h"
#include "window/Workbench.h"

using namespace tallyfox;
namespace fs = std::filesystem;

namespace {

using test::kSamples;
using test::ResultMarks;
using test::SampleMarks;

// The real window over a fresh working folder whose path has a blank and a non-ASCII letter.
struct Fixture : test::WindowHarness {
    Fixture() : WindowHarness("Zählung 2024") {
        window->resize(1300, 850);
        window->show();
    }
    QAction* Action(const std::string& key) const { return window->MainToolbar()->Action(key); }
    void Trigger(const std::string& key) const { Action(key)->trigger(); }
    QString Panel(const std::string& key) const { return window->StatusPanel(key)->text(); }
    static std::vector<std::string> Files(const fs::path& folder) {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

// The lines of a log file without their "HH:MM:SS AM " stamp.
std::vector<std::string> LogLines(const fs::path& file) {
    std::vector<std::string> lines;
    std::ifstream in(file, std::ios::binary);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line.substr(12));
    }
    return lines;
}

// The middle of the row's first cell, where the reviewer clicks its name.
QPoint RowCenter(QTreeWidget* list, int row) { return list->visualRect(list->model()->index(row, 0)).center(); }
void ClickRow(QTreeWidget* list, int row) { QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, RowCenter(list, row)); }
void DoubleClickRow(QTreeWidget* list, int row) {
    ClickRow(list, row);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, RowCenter(list, row));
}

}  // namespace

class WholePathTest : public QObject {
    Q_OBJECT

private slots:
    void blankToAcceptedFormThroughTheWindow() {
        Fixture f;
        QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
        Workbench& b = f.bench;
        const WorkFolders& dirs = b.folders;
        ThumbnailStrip* strip = f.window->Thumbnails();
        ListView* boxes = f.window->BoxList();
        QCheckBox* active = f.window->ActiveCheck();

        // New: the save dialog names the profile, the open dialog picks the sample blank.
        fs::copy_file(kSamples / "blank/survey.tif", dirs.ProfileImages / "survey.tif");
        f.dialogs.saveAnswers.push_back(dirs.Profiles / "survey.Tfp");
        f.dialogs.openAnswers.push_back(dirs.ProfileImages / "survey.tif");
        f.Trigger(ButtonKey::New);
        QCOMPARE(f.prompter.Texts(), std::vector<std::string>{});
        QCOMPARE(f.Panel(PanelKey::Message), QString("Created Profile: survey"));
        QCOMPARE(boxes->topLevelItemCount(), 44);
        QCOMPARE(boxes->topLevelItem(0)->text(0), QString("Un-named-1"));
        QCOMPARE(boxes->topLevelItem(43)->text(0), QString("Un-named-44"));
        QVERIFY(active->isEnabled());
        QVERIFY(active->isChecked());

        // Saved at once, the new profile is listed active; opened from its thumbnail, it shows so.
        f.Trigger(ButtonKey::Save);
        QCOMPARE(f.Panel(PanelKey::File), QString("Profiles:1, Active:1"));
        QCOMPARE(strip->count(), 1);
        QCOMPARE(strip->item(0)->text(), QString("survey"));
        QTest::mouseClick(strip->viewport(), Qt::LeftButton, {}, strip->visualItemRect(strip->item(0)).center());
        QCOMPARE(f.Panel(PanelKey::Message), QString("Profile [survey], Image [survey.tif]"));
        QVERIFY(active->isEnabled());
        QVERIFY(active->isChecked());
        f.Trigger(ButtonKey::Save);
        QCOMPARE(f.Panel(PanelKey::File), QString("Profiles:1, Active:1"));
        QVERIFY(test::ReadFileText(dirs.Profiles / "survey.Tfp").find("Active=\"1\"") != std::string::npos);

        // Process: the filled survey copies and the page of a form without profile.
        std::vector<std::string> survey;
        for (const auto& entry : fs::directory_iterator(kSamples / "filled")) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("survey-", 0) == 0) survey.push_back(entry.path().stem().string());
            if (name.rfind("survey-", 0) == 0 || name == "foreign-01.tif") fs::copy_file(entry.path(), dirs.ProcessIn / name);
        }
        std::sort(survey.begin(), survey.end());
        QCOMPARE(int(survey.size()), 5);
        f.Trigger(ButtonKey::Process);
        // Nothing modal during the run; one summary after it names the page that was not read.
        QCOMPARE(f.prompter.Texts(), std::vector<std::string>{"Processing complete\nProcessed 6 Files, 0 Sec.\n\n1 page "
                                                               "was not read; Review lists them as \"not read\"."});
        f.prompter.shown.clear();
        QCOMPARE(f.Panel(PanelKey::Message), QString(": Processing complete"));
        QCOMPARE(f.Panel(PanelKey::ElapsedTime), QString("6 Files, 0 Sec."));
        QVERIFY(f.Files(dirs.ProcessIn).empty());
        std::vector<std::string> out{"foreign-01.tif"};
        for (const auto& name : survey) out.insert(out.end(), {name + ".tif", name + ".xml"});
        QCOMPARE(f.Files(dirs.ProcessOut), out);

        // Review lists the five classified forms, none reviewed yet, those with the most boxes in
        // doubt first, and after them the page that was not read, with the reason from the log.
        f.Trigger(ButtonKey::Review);
        ListView* list = f.window->ReviewList();
        QCOMPARE(list->headerItem()->text(0), QString("Image Name"));
        QCOMPARE(list->headerItem()->text(1), QString("Confidence"));
        QCOMPARE(list->topLevelItemCount(), 6);
        std::vector<std::string> listed;
        int doubt = 44;
        for (int row = 0; row < 5; ++row) {
            listed.push_back(list->topLevelItem(row)->text(0).toStdString());
            QCOMPARE(list->topLevelItem(row)->text(1), QString("100"));
            QCOMPARE(list->topLevelItem(row)->checkState(0), Qt::Unchecked);
            const int unsure = list->topLevelItem(row)->text(2).split(' ').front().toInt();
            QVERIFY(unsure <= doubt);
            doubt = unsure;
        }
        std::sort(listed.begin(), listed.end());
        QCOMPARE(listed, survey);
        QCOMPARE(list->topLevelItem(5)->text(0), QString("foreign-01"));
        QCOMPARE(list->topLevelItem(5)->text(1), QString("not read"));
        // The reason is the page's classification line from the log ("unclassified", or
        // "unclassified as [survey] with LOW confidence [...]").
        QVERIFY2(list->topLevelItem(5)->text(2).startsWith("Image [foreign-01.tif] unclassified"),
                 qPrintable(list->topLevelItem(5)->text(2)));
        QCOMPARE(f.Panel(PanelKey::File), QString("Reviewed: 0 of 6"));

        // Open survey-02: its marks drawn as the samples have them; a double-click on box 1's row flips it.
        const std::map<std::string, std::string> samples = SampleMarks();
        std::string expected = samples.at("survey-02");
        const int checked = int(std::count(expected.begin(), expected.end(), '1'));
        const int formRow = b.lvwReview.IndexOfKey("survey-02");
        ClickRow(list, formRow);
        QCOMPARE(b.CurrentForm, std::string("survey-02.xml"));
        QCOMPARE(f.Panel(PanelKey::Message), QString("Image [survey-02.tif], Profile [survey]"));
        QVERIFY(f.Panel(PanelKey::ElapsedTime).startsWith(QString("Checked:%1 of 44").arg(checked)));
        QCOMPARE(expected[0], '0');
        DoubleClickRow(boxes, b.lvwSettings.IndexOfKey("OMR0"));
        expected[0] = '1';
        QVERIFY(f.Panel(PanelKey::ElapsedTime).startsWith(QString("Checked:%1 of 44").arg(checked + 1)));

        // Okay saves the review into the result file and ticks the row.
        f.Trigger(ButtonKey::Okay);
        QCOMPARE(f.Panel(PanelKey::Message), QString("Reviewed & Saved [survey-02]"));
        QCOMPARE(f.Panel(PanelKey::File), QString("Reviewed: 1 of 6"));
        QCOMPARE(list->topLevelItem(formRow)->checkState(0), Qt::Checked);
        QCOMPARE(ResultMarks(dirs.ProcessOut / "survey-02.xml"), expected);

        // One more change, then AcceptForm asks to save it (Yes) and moves both files.
        QCOMPARE(expected[1], '0');
        DoubleClickRow(boxes, b.lvwSettings.IndexOfKey("OMR1"));
        expected[1] = '1';
        f.prompter.answers = {PromptAnswer::Yes};
        f.Trigger(ButtonKey::AcceptForm);
        QCOMPARE(f.prompter.Texts(), std::vector<std::string>{"Save changes to Form <survey-02.xml>?"});
        QCOMPARE(f.Panel(PanelKey::Message), QString("Form [survey-02.tif] accepted."));
        QCOMPARE(f.Panel(PanelKey::File), QString("Reviewed: 0 of 5"));
        QCOMPARE(list->topLevelItemCount(), 5);
        QCOMPARE(boxes->topLevelItemCount(), 0);
        for (const char* key : {ButtonKey::Okay, ButtonKey::AcceptForm, ButtonKey::RejectForm})
            QVERIFY(!f.Action(key)->isVisible());

        // On disk: the accepted form in ProcessFinal with both changes, the others untouched in ProcessOut.
        QCOMPARE(f.Files(dirs.ProcessFinal), (std::vector<std::string>{"survey-02.tif", "survey-02.xml"}));
        const std::string accepted = test::ReadFileText(dirs.ProcessFinal / "survey-02.xml");
        QVERIFY(accepted.find("Reviewed=\"1\"") != std::string::npos);
        QCOMPARE(ResultMarks(dirs.ProcessFinal / "survey-02.xml"), expected);
        out.erase(std::remove_if(out.begin(), out.end(), [](const std::string& n) { return n.rfind("survey-02", 0) == 0; }),
                  out.end());
        QCOMPARE(f.Files(dirs.ProcessOut), out);
        QVERIFY(!fs::exists(dirs.ProcessOut / "foreign-01.xml"));
        for (const auto& name : survey) {
            if (name == "survey-02") continue;
            QCOMPARE(ResultMarks(dirs.ProcessOut / (name + ".xml")), samples.at(name));
            QVERIFY(test::ReadFileText(dirs.ProcessOut / (name + ".xml")).find("Reviewed=\"0\"") != std::string::npos);
        }
        QVERIFY(f.Files(dirs.ProcessReject).empty());

        // The logs, dated by the clock, each line stamped "03:07:09 PM ".
        QCOMPARE(f.Files(dirs.Log), (std::vector<std::string>{"TallyfoxBoxes-Process-20240131.Log",
                                                               "TallyfoxBoxes-Profile-20240131.Log"}));
        QVERIFY(test::ReadFileText(dirs.Log / "TallyfoxBoxes-Profile-20240131.Log").rfind("03:07:09 PM Profiles:0", 0) == 0);
        QCOMPARE(LogLines(dirs.Log / "TallyfoxBoxes-Profile-20240131.Log"),
                 (std::vector<std::string>{"Profiles:0, Active:0", "IdentifyBoxes: 44 OMR Boxes identified",
                                           "GetBoxes: <survey> 44 OMR Boxes Identified.", "Created Profile: survey",
                                           "Saved Profile: survey", "Loaded Profile: survey.Tfp", "Profiles:1, Active:1",
                                           "Loaded Profile: survey", "Saved Profile: survey", "Loaded Profile: survey.Tfp",
                                           "Profiles:1, Active:1"}));
        const std::vector<std::string> process = LogLines(dirs.Log / "TallyfoxBoxes-Process-20240131.Log");
        QCOMPARE(int(process.size()), 1 + 2 * 6 + 2 + 3);
        QCOMPARE(process.front(), std::string("Processing started"));
        // Each file's outcome, then its completion line, in the order the run took them.
        std::vector<std::string> outcomes;
        for (int k = 0; k < 6; ++k) {
            const std::string& outcome = process[1 + 2 * k];
            const std::string image = outcome.substr(7, outcome.find(']') - 7);
            QCOMPARE(process[2 + 2 * k], image + ": Processing complete");
            outcomes.push_back(outcome);
        }
        std::sort(outcomes.begin(), outcomes.end());
        // The foreign page is unclassified; some of its boxes may resemble the survey's, which
        // gives the LOW line.
        QCOMPARE(outcomes.front().rfind("Image [foreign-01.tif] unclassified", 0), size_t(0));
        outcomes.erase(outcomes.begin());
        std::vector<std::string> wanted;
        for (const auto& name : survey) wanted.push_back("Image [" + name + ".tif] classified as [survey] with confidence [100.00] ");
        QCOMPARE(outcomes, wanted);
        QCOMPARE(std::vector<std::string>(process.end() - 5, process.end()),
                 (std::vector<std::string>{": Processing complete", "Processed 6 Files, 0 Sec.", "Reviewed & Saved [survey-02]",
                                           "Reviewed & Saved [survey-02]", "Form [survey-02.tif] accepted."}));
    }
};

QTEST_MAIN(WholePathTest)
#include "whole_path_test.moc"
