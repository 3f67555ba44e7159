// The main window in profile mode: the toolbars as rendered, a profile made with New from a
// generated 200 dpi blank form (listed, drawn, edited, saved into the strip), the close questions
// and the layout. With TALLYFOX_SCREENSHOT_DIR set, the window is grabbed at each stage.
#include <QAction>
#include <QCheckBox>
#include <QSplitter>
#include <QTest>

#include <cstdlib>

#include "controls/ControlKeys.h"
#include "window/EditorProcedures.h"
#include "support/FixedClock.h"
#include "support/FormGenerator.h"
#include "support/MemoryStore.h"
#include "support/ScriptedFileDialogs.h"
#include "support/ScriptedPrompter.h"
#include "support/TempDir.h"
#include "ui/ImageView.h"
#include "ui/ListView.h"
#include "ui/MainWindow.h"
#include "ui/ThumbnailStrip.h"
#include "ui/ToolbarView.h"
#include "ui/support/WindowHarness.h"
#include "window/ButtonStates.h"
#include "window/Workbench.h"

using namespace tallyfox;

namespace {

// Adds to the harness what the profile tests share: a known window size, generated blank forms,
// and a New command whose file dialogs are answered in advance.
struct Fixture : test::WindowHarness {
    // The starting size matters to the layout test, which needs a thumbnail strip more than 300
    // high before it shrinks the window.
    Fixture() { window->resize(1400, 900); }
    std::filesystem::path BlankForm(const std::string& name, unsigned seed) {
        test::FormOptions options;
        // At 200 dpi, 1654 by 2339 pixels is 8.27 by 11.69 inches, an A4 page. The resolution
        // passed to the TIFF writer below has to agree with options.dpi, or the file would claim
        // another paper size.
        options.width = 1654;
        options.height = 2339;
        options.dpi = 200;
        options.boxes = 60;
        options.seed = seed;
        options.table = false;
        const auto form = test::GenerateBlankForm(options);
        const auto file = bench.folders.ProfileImages / (name + ".tif");
        test::WriteGroup4Tiff(form, file, 200);
        return file;
    }
    // Both answers are queued before the trigger because the command runs to its end inside
    // trigger() and takes them from there. BlankForm also writes the image, so the file exists by
    // the time it is opened.
    void New(const std::string& name, unsigned seed) {
        dialogs.saveAnswers.push_back(bench.folders.Profiles / (name + ".Tfp"));
        dialogs.openAnswers.push_back(BlankForm(name, seed));
        window->MainToolbar()->Action(ButtonKey::New)->trigger();
    }
    void Shot(const char* name) {
        const char* folder = std::getenv("TALLYFOX_SCREENSHOT_DIR");
        if (!folder) return;
        // Lets pending layout and paint events run first, so the grab shows the state the test has
        // just reached.
        QCoreApplication::processEvents();
        window->grab().save(QString(folder) + "/" + name);
    }
};

// Gives the toolbar's order as text, with "|" for a separator. Hidden actions are included, so
// Okay appears in the list although it is not visible.
QStringList ActionKeys(ToolbarView* toolbar) {
    QStringList keys;
    for (QAction* a : toolbar->actions()) keys << (a->isSeparator() ? QString("|") : a->objectName());
    return keys;
}

}  // namespace

// The tests work from both ends: they trigger toolbar actions or edit list rows and look at the
// bench, or change the bench and look at the widgets. Each starts from a new fixture, and those
// that need a profile make one through New.
class ProfileWindowTest : public QObject {
    Q_OBJECT

private slots:
    void toolbarsShowTheirModels() {
        Fixture f;
        QCOMPARE(ActionKeys(f.window->MainToolbar()),
                 QStringList({"New", "Save", "Delete", "|", "ZoomToOrig", "ZoomIn", "ZoomOut", "FitPage", "FitWidth",
                              "|", "Process", "Stop", "|", "Review", "Okay", "AcceptForm", "RejectForm"}));
        ToolbarView* main = f.window->MainToolbar();
        QCOMPARE(main->Action(ButtonKey::ZoomToOrig)->toolTip(), QString("Zoom To Original (Ctrl+0)"));
        QVERIFY(main->Action(ButtonKey::New)->isEnabled());
        QVERIFY(!main->Action(ButtonKey::Save)->isEnabled());
        QVERIFY(!main->Action(ButtonKey::Okay)->isVisible());
        QVERIFY(main->Action(ButtonKey::Review)->isCheckable());
        QVERIFY(!main->Action(ButtonKey::Review)->isChecked());
        for (const char* key : {ButtonKey::Select, ButtonKey::Add, ButtonKey::Delete})
            QVERIFY(!f.window->CfgToolbar()->Action(key)->isEnabled());
        QVERIFY(!main->Action(ButtonKey::New)->icon().isNull());
        QCOMPARE(f.window->ActiveCheck()->text(), QString("Profile Active"));
        QVERIFY(!f.window->ActiveCheck()->isEnabled());
        QCOMPARE(f.window->BoxList()->headerItem()->text(0), QString("OMR Name"));

        // Save was disabled a few lines up, so finding it enabled now shows that a change made
        // through the bench reaches the existing actions.
        EnableProfileCommands(f.bench);
        QVERIFY(main->Action(ButtonKey::Save)->isEnabled());
        QVERIFY(main->Action(ButtonKey::FitWidth)->isEnabled());
    }

    void newProfileIsListedDrawnEditedAndSaved() {
        Fixture f;
        f.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
        f.New("Survey", 7);
        Workbench& b = f.bench;
        // The message argument may be evaluated even when the check passes, so the conditional
        // keeps shown[0] from being read while the list is empty.
        QVERIFY2(f.prompter.shown.empty(), f.prompter.shown.empty() ? "" : f.prompter.shown[0].text.c_str());
        const int boxes = b.OpenProfile.BoxCount;
        // The form is generated with 60 boxes, but only 50 have to be found. The counts below are
        // therefore compared with the number actually found: list model, tree rows and drawn
        // annotations must all agree on it.
        QVERIFY(boxes >= 50);
        QCOMPARE(b.lvwSettings.Count(), boxes);
        QCOMPARE(f.window->BoxList()->topLevelItemCount(), boxes);
        QCOMPARE(int(b.ImgEdit1.Annotations().size()), boxes);
        QVERIFY(f.window->MainToolbar()->Action(ButtonKey::Save)->isEnabled());
        QVERIFY(f.window->CfgToolbar()->Action(ButtonKey::Add)->isEnabled());
        f.Shot("window-new-profile.png");

        // Add a box, move another and delete a third.
        f.window->CfgToolbar()->Action(ButtonKey::Add)->trigger();
        ImageViewModel& view = b.ImgEdit1;
        // The pointer calls go straight to the view model, without mouse events. With Add chosen,
        // dragging from 40,40 to 70,70 makes one box 30 by 30.
        view.PointerPress({40, 40}, 1, 0);
        view.PointerMove({70, 70});
        view.PointerRelease({70, 70}, 1, 0);
        QCOMPARE(b.lvwSettings.Count(), boxes + 1);
        f.window->CfgToolbar()->Action(ButtonKey::Select)->trigger();
        const MarkReport first = view.ReportOf(view.GroupAnnotations("1").front(), 1, 0);
        // The centre is worked out from the reported rectangle so that the press lands on the mark
        // wherever the generator put it: left 100 and width 30 give 115. The drag then moves it by
        // 15 and 10, and box 1 becomes the current one.
        const double cx = first.left + first.width / 2.0, cy = first.top + first.height / 2.0;
        view.PointerPress({cx, cy}, 1, 0);
        view.PointerMove({cx + 15, cy + 10});
        view.PointerRelease({cx + 15, cy + 10}, 1, 0);
        QCOMPARE(b.OpenProfile.CurrentBox, int16_t(1));
        // A row is picked first because Delete works on the selection. One box added and one
        // deleted bring the count back to its starting value.
        b.lvwSettings.UserClickItem(2);
        f.window->CfgToolbar()->Action(ButtonKey::Delete)->trigger();
        QCOMPARE(b.lvwSettings.Count(), boxes);
        QVERIFY(b.OpenProfile.Modified);
        f.Shot("window-edited-profile.png");

        // Saving clears the modified flag and adds the profile to the strip, in the model and in
        // the widget alike.
        f.window->MainToolbar()->Action(ButtonKey::Save)->trigger();
        QVERIFY(!b.OpenProfile.Modified);
        QCOMPARE(b.ImgThumbnail1.Count(), 1);
        QCOMPARE(f.window->Thumbnails()->count(), 1);
        QCOMPARE(f.window->Thumbnails()->item(0)->text(), QString("Survey"));

        f.New("Intake", 8);
        f.window->MainToolbar()->Action(ButtonKey::Save)->trigger();
        f.New("Exit", 9);
        f.window->MainToolbar()->Action(ButtonKey::Save)->trigger();
        QCOMPARE(f.window->Thumbnails()->count(), 3);
        f.Shot("window-three-profiles.png");
        // The zoom commands step the view's zoom.
        f.window->MainToolbar()->Action(ButtonKey::ZoomToOrig)->trigger();
        f.window->MainToolbar()->Action(ButtonKey::ZoomIn)->trigger();
        QCOMPARE(b.ImgEdit1.Zoom(), 125.0);
        f.window->MainToolbar()->Action(ButtonKey::ZoomOut)->trigger();
        QCOMPARE(b.ImgEdit1.Zoom(), 100.0);
    }

    void closingAsksAboutTheModifiedProfile() {
        Fixture f;
        f.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
        // The question depends on the path and the modified flag, so both are set directly and no
        // profile is generated.
        f.bench.OpenProfile.FilePath = f.bench.folders.Profiles / "Open.Tfp";
        f.bench.OpenProfile.Modified = true;
        // Cancel must leave the window open with the profile still modified, which is why the
        // close further down asks again and needs its own answer, No.
        f.prompter.answers = {PromptAnswer::Cancel};
        QTest::keyClick(f.window.get(), Qt::Key_Escape, Qt::ShiftModifier);
        QVERIFY(f.window->isVisible());
        QCOMPARE(f.prompter.Texts(),
                 std::vector<std::string>{"Save changes to Profile <" + f.bench.OpenProfile.FilePath.string() + ">?"});
        QCOMPARE(f.prompter.shown[0].buttons, PromptButtons::YesNoCancel);
        f.prompter.answers = {PromptAnswer::No};
        QVERIFY(f.window->close());
        QVERIFY(!f.window->isVisible());
    }

    void aDuplicateNameTypedIntoTheBoxListIsRefused() {
        Fixture f;
        f.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
        f.New("Survey", 7);
        ListView* list = f.window->BoxList();
        QVERIFY(list->topLevelItemCount() >= 2);
        const QString second = list->topLevelItem(1)->text(0);
        // Only the case differs from the second row's name, so the refusal shows that names are
        // compared without regard to case. Setting the text raises the same change signal as an
        // edit by hand.
        list->topLevelItem(0)->setText(0, second.toLower());  // what the in-place editor commits
        // A refused name is put back in both the row and its model, after a single prompt, and
        // does not count as a modification.
        QCOMPARE(list->topLevelItem(0)->text(0), QString("Un-named-1"));
        QCOMPARE(f.bench.lvwSettings.Item(0).Text, std::string("Un-named-1"));
        QCOMPARE(f.prompter.shown.size(), size_t(1));
        QVERIFY(!f.bench.OpenProfile.Modified);
        list->topLevelItem(0)->setText(0, "Q1");
        // Rows count from 0 and boxes from 1, so the first row edits Boxes[1].
        QCOMPARE(f.bench.OpenProfile.Boxes[1].Name, std::string("Q1"));
        QVERIFY(f.bench.OpenProfile.Modified);
    }

    void aPlacementThatFailsIsSkipped() {
        Fixture f;
        f.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
        const QRect panes = f.window->Panes()->geometry();
        const QRect strip = f.window->Thumbnails()->geometry();
        QVERIFY(strip.height() > 300);
        // The two widgets' positions are mapped to the window before they are compared, since each
        // geometry is relative to its own parent. The view must begin to the right of the strip's
        // right edge.
        QVERIFY(f.window->View()->mapTo(f.window.get(), QPoint(0, 0)).x() >
                f.window->Thumbnails()->mapTo(f.window.get(), QPoint(strip.width(), 0)).x());
        f.window->resize(600, 80);
        QCoreApplication::processEvents();
        QCOMPARE(f.window->Panes()->geometry(), panes);  // its height would be negative
        // Keeping the old panes does not stop the rest of the layout: the toolbar still takes the
        // new width.
        QCOMPARE(f.window->MainToolbar()->width(), f.window->centralWidget()->width());
    }
};

QTEST_MAIN(ProfileWindowTest)
#include "profile_window_test.moc"
