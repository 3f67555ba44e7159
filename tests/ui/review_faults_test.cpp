// The faults of a review and a run day in the real window: Escape that closes a drop-down, a menu or
// an edit stays there; the keyboard's current row is the open form; Reject asks about unsaved
// corrections; a refused command during a run springs back and its refusal stays readable; nothing
// modal appears during a run and one summary lists its failures; a run started in review leaves no
// stale form; pages that were not read are listed, opened, read with a chosen profile or rejected.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include "controls/ControlKeys.h"
#include "support/ImageFiles.h"
#include "support/WindowFixture.h"
#include "ui/ComboView.h"
#include "ui/ImageView.h"
#include "ui/ListView.h"
#include "ui/support/SampleForms.h"
#include "window/MainCommands.h"

using namespace tallyfox;

namespace {

QPoint RowCenter(QTreeWidget* list, int row) { return list->visualRect(list->model()->index(row, 0)).center(); }
void ClickRow(QTreeWidget* list, int row) { QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, RowCenter(list, row)); }

// A key as the user presses it: to the widget that has the focus.
void Press(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    QWidget* target = QApplication::focusWidget();
    QTest::keyClick(target ? target : window, key, modifiers);
}

// The window shown, active and with the forms processed and review open.
struct ReviewWindow : test::WindowFixture {
    std::vector<std::vector<bool>> marks;
    explicit ReviewWindow(int forms = 3) {
        window->activateWindow();
        QTest::qWaitForWindowActive(window.get());
        MakeProfile();
        marks = FillForms(forms);
        Trigger(ButtonKey::Process);
        prompter.shown.clear();
        Trigger(ButtonKey::Review);
        bench.lvwReview.UserClickColumn(0);  // in name order
    }
    ListView* List() const { return window->ReviewList(); }
    ListView* Boxes() const { return window->BoxList(); }
    // Toggles box `k` of the open form as the reviewer does with the keyboard.
    void ToggleBox(int k) {
        Boxes()->setFocus();
        Boxes()->setCurrentItem(Boxes()->topLevelItem(k));
        Press(window.get(), Qt::Key_Space);
    }
};

}  // namespace

class ReviewFaultsTest : public QObject {
    Q_OBJECT

private slots:
    // Escape closes what is open in front of the window; only an Escape nothing wanted closes it.
    void escapeThatClosesAPopupAMenuOrAnEditStaysThere() {
        {
            ReviewWindow f(1);
            ClickRow(f.List(), 0);
            ComboView* selector = f.window->ProfileSelector();
            QVERIFY(selector->isEnabled());
            selector->setFocus();
            selector->showPopup();
            QTRY_VERIFY(selector->view()->isVisible());
            Press(f.window.get(), Qt::Key_Escape);
            QTRY_VERIFY(!selector->view()->isVisible());
            QVERIFY(f.window->isVisible());
            QVERIFY(f.prompter.shown.empty());

            QMenu* options = f.window->menuBar()->findChild<QMenu*>("mnuOptions");
            options->popup(f.window->mapToGlobal(QPoint(10, 10)));
            QTRY_VERIFY(options->isVisible());
            QTest::keyClick(options, Qt::Key_Escape);
            QTRY_VERIFY(!options->isVisible());
            QVERIFY(f.window->isVisible());

            // Nothing left to close: Escape from the box table closes the window.
            f.Boxes()->setFocus();
            Press(f.window.get(), Qt::Key_Escape);
            QVERIFY(!f.window->isVisible());
        }
        for (auto modifiers : {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::ShiftModifier)}) {
            test::WindowFixture f;
            f.MakeProfile();
            ListView* boxes = f.window->BoxList();
            QTreeWidgetItem* row = boxes->topLevelItem(0);
            const QString name = row->text(0);
            boxes->setFocus();
            boxes->editItem(row, 0);
            QLineEdit* editor = boxes->findChild<QLineEdit*>();
            QVERIFY(editor);
            editor->setText("Changed");
            QTest::keyClick(editor, Qt::Key_Escape, modifiers);
            QVERIFY(f.window->isVisible());
            QTRY_VERIFY(!boxes->findChild<QLineEdit*>() || !boxes->findChild<QLineEdit*>()->isVisible());
            QCOMPARE(boxes->topLevelItem(0)->text(0), name);
            QVERIFY(!f.bench.OpenProfile.Modified);
        }
    }

    // Down in the list opens the next form: Accept then acts on the highlighted one; a cancelled
    // question keeps both the highlight and the open form where they were.
    void theKeyboardsCurrentRowIsTheOpenForm() {
        ReviewWindow f(3);
        ClickRow(f.List(), 0);
        QCOMPARE(f.bench.CurrentForm, std::string("form-1.xml"));
        f.List()->setFocus();
        Press(f.window.get(), Qt::Key_Down);
        QCOMPARE(f.bench.CurrentForm, std::string("form-2.xml"));
        QCOMPARE(f.List()->currentItem()->text(0), QString("form-2"));
        f.Trigger(ButtonKey::AcceptForm);
        QCOMPARE(f.Files(f.bench.folders.ProcessFinal), (std::vector<std::string>{"form-2.tif", "form-2.xml"}));

        ClickRow(f.List(), 0);
        f.ToggleBox(0);
        QVERIFY(f.bench.FormModified);
        f.List()->setFocus();
        f.prompter.answers = {PromptAnswer::Cancel};
        Press(f.window.get(), Qt::Key_Down);
        QCOMPARE(f.prompter.Texts(), std::vector<std::string>{"Save changes to Form <form-1.xml>?"});
        QCOMPARE(f.bench.CurrentForm, std::string("form-1.xml"));
        QCOMPARE(f.List()->currentItem()->text(0), QString("form-1"));
        QCOMPARE(f.List()->selectedItems().size(), 1);
        QCOMPARE(f.List()->selectedItems().front()->text(0), QString("form-1"));

        // In the box table the highlighted box is the one Space toggles.
        const std::string before = f.bench.lvwSettings.Item(2).SubItems.at(0);
        f.Boxes()->setFocus();
        f.Boxes()->setCurrentItem(f.Boxes()->topLevelItem(1));
        Press(f.window.get(), Qt::Key_Down);
        QCOMPARE(f.bench.lvwSettings.SelectedIndex(), std::optional<int>(2));
        Press(f.window.get(), Qt::Key_Space);
        QVERIFY(f.bench.lvwSettings.Item(2).SubItems.at(0) != before);
    }

    // The keyboard onto a form whose profile is gone: sent back to ProcessIn, the list built anew
    // while the key is being handled.
    void theKeyboardOntoAFormWhoseProfileIsGone() {
        ReviewWindow f(2);
        const auto result = f.bench.folders.ProcessOut / "form-2.xml";
        std::string text = test::ReadFileText(result);
        text.replace(text.find("Profile=\"Survey\""), 16, "Profile=\"Gone\"");
        test::WriteFileText(result, text);
        f.Trigger(ButtonKey::Review);
        f.Trigger(ButtonKey::Review);
        f.bench.lvwReview.UserClickColumn(0);
        ClickRow(f.List(), 0);
        f.List()->setFocus();
        f.prompter.answers = {PromptAnswer::Yes};
        Press(f.window.get(), Qt::Key_Down);
        QCOMPARE(f.prompter.shown.size(), size_t(1));
        QVERIFY(std::filesystem::exists(f.bench.folders.ProcessIn / "form-2.tif"));
        QCOMPARE(f.List()->topLevelItemCount(), 1);
        QVERIFY(f.bench.ReviewMode);
        Press(f.window.get(), Qt::Key_Up);
        Press(f.window.get(), Qt::Key_Down);
        QCOMPARE(f.List()->topLevelItemCount(), 1);
    }

    void rejectAsksAboutUnsavedCorrections() {
        ReviewWindow f(1);
        ClickRow(f.List(), 0);
        f.ToggleBox(0);
        const std::string corrected = f.bench.lvwSettings.Item(0).SubItems.at(0);
        f.prompter.answers = {PromptAnswer::Cancel};
        f.Trigger(ButtonKey::RejectForm);
        QCOMPARE(f.prompter.Texts(), std::vector<std::string>{"Save changes to Form <form-1.xml>?"});
        QVERIFY(f.Files(f.bench.folders.ProcessReject).empty());
        f.prompter.answers = {PromptAnswer::Yes};
        f.Trigger(ButtonKey::RejectForm);
        QCOMPARE(f.Files(f.bench.folders.ProcessReject), (std::vector<std::string>{"form-1.tif", "form-1.xml"}));
        QCOMPARE(test::ResultMarks(f.bench.folders.ProcessReject / "form-1.xml").substr(0, 1), corrected);
    }

    // A command refused while the run yields: its button is up again at once, and the refusal stays
    // in the "Message" panel while the next pages go by, until the run ends. Meanwhile the
    // "ElapsedTime" panel counts the pages.
    void aRefusedCommandSpringsBackAndItsRefusalStays() {
        test::WindowFixture f;
        f.MakeProfile();
        f.FillForms(4);
        QStringList seen;
        int yields = 0;
        const auto old = f.bench.ProcessEvents;
        f.bench.ProcessEvents = [&] {
            ++yields;
            if (yields == 1) {
                auto* review = qobject_cast<QToolButton*>(
                    f.window->MainToolbar()->widgetForAction(f.Action(ButtonKey::Review)));
                QVERIFY(review);
                QTest::mouseClick(review, Qt::LeftButton);
                seen << QString("down:%1 checked:%2").arg(review->isDown()).arg(review->isChecked());
            }
            seen << f.Panel(PanelKey::Message) + " | " + f.Panel(PanelKey::ElapsedTime);
            old();
        };
        f.Trigger(ButtonKey::Process);
        const QString m = kRunInProgressMessage;
        QCOMPARE(seen, (QStringList{"down:0 checked:0", m + " | page 2 of 4", m + " | page 3 of 4",
                                    m + " | page 4 of 4", m + " | page 4 of 4"}));
        QVERIFY(!f.bench.ReviewMode);
        QCOMPARE(f.Panel(PanelKey::Message), QString(": Processing complete"));
        QCOMPARE(f.Panel(PanelKey::ElapsedTime), QString("4 Files, 0 Sec."));
    }

    // An unreadable file and a page that is not bi-level raise nothing modal during the run; Stop
    // stays reachable; one summary at the end lists both, and the log has each.
    void failuresDuringARunAreListedInOneSummary() {
        test::WindowFixture f;
        f.MakeProfile();
        f.FillForms(2);
        test::WriteFileText(f.bench.folders.ProcessIn / "broken.tif", "II*\0 not really a TIFF");
        test::InkPicture grey(200, 100);
        grey.Fill(10, 10, 50, 50);
        test::WriteImage(grey, f.bench.folders.ProcessIn / "grey.tif", test::ImageFormat::Tif, {.tiffCompression = 1, .tiffBits = 8});
        bool quiet = true;
        const auto old = f.bench.ProcessEvents;
        f.bench.ProcessEvents = [&] {
            quiet = quiet && f.prompter.shown.empty() && !QApplication::activeModalWidget() &&
                    f.Action(ButtonKey::Stop)->isEnabled();
            old();
        };
        f.Trigger(ButtonKey::Process);
        QVERIFY(quiet);
        QCOMPARE(f.prompter.shown.size(), size_t(1));
        const std::string summary = f.prompter.shown[0].text;
        QCOMPARE(f.prompter.shown[0].title, std::string("Tallyfox Process"));
        QVERIFY2(summary.rfind("Processing complete\nProcessed 4 Files, 0 Sec.\n\n2 failures in 2 files", 0) == 0,
                 summary.c_str());
        QVERIFY2(summary.find("\nbroken.tif: ReadImageFile: ") != std::string::npos, summary.c_str());
        QVERIFY2(summary.find("\ngrey.tif: Unable to process since image has more than 2 colors") != std::string::npos,
                 summary.c_str());
        QVERIFY2(summary.find("2 pages were not read; Review lists them as \"not read\".") != std::string::npos,
                 summary.c_str());
        QCOMPARE(f.Files(f.bench.folders.ProcessIn), std::vector<std::string>{});
    }

    // A run started in review: afterwards no form is open (nothing to toggle, no question about the
    // form open before), and the list shows the new forms.
    void aRunStartedInReviewLeavesNoStaleForm() {
        ReviewWindow f(1);
        ClickRow(f.List(), 0);
        f.ToggleBox(0);
        f.prompter.answers = {PromptAnswer::No};
        WriteGroup4Tiff(FillForm(f.blank, test::MarkPattern(f.blank.expected.size(), 7, 0.5)),
                        f.bench.folders.ProcessIn / "late.tif", 200);
        f.bench.settings.DisplayDuringProcess = true;
        f.Trigger(ButtonKey::Process);
        QCOMPARE(f.prompter.Texts(), std::vector<std::string>{"Save changes to Form <form-1.xml>?"});
        QVERIFY(f.bench.ResultDocument.Empty());
        QVERIFY(f.bench.CurrentForm.empty());
        QCOMPARE(f.Boxes()->topLevelItemCount(), 0);
        for (const char* key : {ButtonKey::Okay, ButtonKey::AcceptForm, ButtonKey::RejectForm})
            QVERIFY(!f.Action(key)->isVisible());
        f.bench.ImgEdit1.onDoubleClick();
        QVERIFY(!f.bench.FormModified);
        QCOMPARE(f.List()->topLevelItemCount(), 2);
        QVERIFY(f.bench.lvwReview.IndexOfKey("late") >= 0);
        f.Trigger(ButtonKey::Review);
        QCOMPARE(f.prompter.shown.size(), size_t(1));
    }

    // A re-classification that cannot read the page: the form is left, its buttons go, and no
    // question about it follows.
    void aFailedReclassificationLeavesNoFormOpen() {
        ReviewWindow f(1);
        Profile other = f.bench.Profiles.front();
        other.Name = "Other";
        f.bench.Profiles.push_back(other);
        f.Trigger(ButtonKey::Review);
        f.Trigger(ButtonKey::Review);
        ClickRow(f.List(), 0);
        f.ToggleBox(0);
        f.Trigger(ButtonKey::Okay);
        test::WriteFileText(f.bench.folders.ProcessOut / "form-1.tif", "damaged");
        emit f.window->ProfileSelector()->activated(1);
        QCOMPARE(f.prompter.shown.size(), size_t(1));
        for (const char* key : {ButtonKey::Okay, ButtonKey::AcceptForm, ButtonKey::RejectForm})
            QVERIFY(!f.Action(key)->isVisible());
        QVERIFY(!f.window->ProfileSelector()->isEnabled());
        QCOMPARE(f.Boxes()->topLevelItemCount(), 0);
        f.bench.ImgEdit1.onDoubleClick();
        QVERIFY(!f.bench.FormModified);
        f.Trigger(ButtonKey::Review);
        QCOMPARE(f.prompter.shown.size(), size_t(1));
    }

    // Pages that were not read (one matching no profile, one no image at all) are listed as "not
    // read" with the reason from the log; opened, one can be rejected, the other read with the
    // profile chosen in the selector: its result file is written and it becomes a form.
    void notReadPagesAreListedAndCanBeReadOrRejected() {
        test::WindowFixture f;
        f.MakeProfile();
        f.FillForms(1);
        test::InkPicture empty(800, 600);
        empty.Rect(100, 100, 300, 200);
        test::WriteImage(empty, f.bench.folders.ProcessIn / "blankish.tif", test::ImageFormat::Tif, {.dpi = 200});
        test::WriteFileText(f.bench.folders.ProcessIn / "note.txt", "not a page");
        f.Trigger(ButtonKey::Process);
        f.prompter.shown.clear();
        f.Trigger(ButtonKey::Review);
        ListView* list = f.window->ReviewList();
        QCOMPARE(list->topLevelItemCount(), 3);
        QCOMPARE(list->topLevelItem(0)->text(0), QString("form-1"));
        QCOMPARE(list->topLevelItem(1)->text(0), QString("blankish"));
        QCOMPARE(list->topLevelItem(1)->text(1), QString("not read"));
        QCOMPARE(list->topLevelItem(1)->text(2), QString("Image [blankish.tif] unclassified"));
        QCOMPARE(list->topLevelItem(2)->text(0), QString("note"));
        QCOMPARE(list->topLevelItem(2)->text(2), QString("note.txt: Unrecognized File type"));
        QCOMPARE(f.Panel(PanelKey::File), QString("Reviewed: 0 of 3"));

        // Opened: no boxes, only Reject possible, the selector ready to read it.
        ClickRow(list, 2);
        QVERIFY(f.bench.ResultDocument.Empty());
        QCOMPARE(f.Panel(PanelKey::Message),
                 QString("Not read: note.txt: Unrecognized File type - choose a profile to read it, or reject it."));
        QVERIFY(f.Action(ButtonKey::RejectForm)->isVisible() && f.Action(ButtonKey::RejectForm)->isEnabled());
        QVERIFY(!f.Action(ButtonKey::Okay)->isEnabled() && !f.Action(ButtonKey::AcceptForm)->isEnabled());
        QVERIFY(f.window->ProfileSelector()->isEnabled());
        QCOMPARE(f.window->BoxList()->topLevelItemCount(), 0);
        f.Trigger(ButtonKey::RejectForm);
        QCOMPARE(f.Files(f.bench.folders.ProcessReject), std::vector<std::string>{"note.txt"});
        QCOMPARE(list->topLevelItemCount(), 2);
        QCOMPARE(f.Panel(PanelKey::Message), QString("Form [note.txt] rejected."));
        QVERIFY(f.prompter.shown.empty());

        // Read with a chosen profile: the result file appears and the row is a form.
        ClickRow(list, 1);
        QCOMPARE(f.bench.NotReadImage, std::string("blankish.tif"));
        f.bench.cboProfiles.UserChoose(0);
        QVERIFY2(f.prompter.shown.empty(), f.prompter.shown.empty() ? "" : f.prompter.shown[0].text.c_str());
        QVERIFY(std::filesystem::exists(f.bench.folders.ProcessOut / "blankish.xml"));
        QCOMPARE(f.bench.CurrentForm, std::string("blankish.xml"));
        QCOMPARE(f.window->BoxList()->topLevelItemCount(), int(f.blank.expected.size()));
        QVERIFY(list->topLevelItem(1)->text(1) != QString("not read"));
        QCOMPARE(list->topLevelItem(1)->text(2), QString());
        for (const char* key : {ButtonKey::Okay, ButtonKey::AcceptForm, ButtonKey::RejectForm})
            QVERIFY(f.Action(key)->isEnabled());
        f.Trigger(ButtonKey::Okay);
        QCOMPARE(f.Panel(PanelKey::File), QString("Reviewed: 1 of 2"));
        f.Trigger(ButtonKey::AcceptForm);
        QCOMPARE(f.Files(f.bench.folders.ProcessFinal), (std::vector<std::string>{"blankish.tif", "blankish.xml"}));
    }
};

QTEST_MAIN(ReviewFaultsTest)
#include "review_faults_test.moc"
