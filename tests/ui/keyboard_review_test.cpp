// The keyboard in the real window: every toolbar command has a key, shown in its tool tip, and
// Help > Keyboard lists them all; then a whole review of the sample forms done with keys alone
// (F5, Ctrl+R, Page Down, Down, Space, Enter, Alt+A, Alt+R), not one mouse event on the way.
#include <QApplication>
#include <QTableWidget>

#include <set>

#include "controls/ControlKeys.h"
#include "support/WindowFixture.h"
#include "ui/KeyboardShortcuts.h"
#include "ui/ListView.h"
#include "ui/support/SampleForms.h"
#include "window/MainCommands.h"

using namespace tallyfox;
namespace fs = std::filesystem;

namespace {

// Counts the mouse presses the application sees.
struct MouseWatch : QObject {
    int presses = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) ++presses;
        return false;
    }
};

}  // namespace

class KeyboardReviewTest : public QObject {
    Q_OBJECT

    static void Press(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        QWidget* target = QApplication::focusWidget();
        QTest::keyClick(target ? target : window, key, modifiers);
    }

private slots:
    void everyToolbarCommandHasAKeyInItsToolTipAndHelpListsThem() {
        test::WindowFixture f;
        std::set<QString> keys;
        for (ToolbarView* toolbar : {f.window->MainToolbar(), f.window->CfgToolbar()}) {
            const ToolbarModel& model = toolbar == f.window->MainToolbar() ? f.bench.MainToolbar : f.bench.CfgToolbar;
            for (const ToolbarButton& button : model.Buttons()) {
                if (button.Style == ButtonStyle::Separator) continue;
                QAction* action = toolbar->Action(button.Key);
                QVERIFY2(!action->shortcut().isEmpty(), button.Key.c_str());
                const QString key = action->shortcut().toString(QKeySequence::NativeText);
                QCOMPARE(action->toolTip(), QString::fromStdString(button.ToolTip) + " (" + key + ")");
                for (const QKeySequence& k : action->shortcuts()) QVERIFY2(keys.insert(k.toString()).second, button.Key.c_str());
            }
        }
        QCOMPARE(f.window->MainToolbar()->Action(ButtonKey::New)->toolTip(), QString("Create New Profile (Ctrl+N)"));
        for (const char* review : {"NextForm", "PreviousForm", "ToggleBox"})
            for (const QKeySequence& k : ReviewShortcuts(review)) QVERIFY2(keys.insert(k.toString()).second, review);

        f.window->findChild<QAction*>("mnuKeyboard")->trigger();
        auto* help = f.window->findChild<QDialog*>("frmKeyboard");
        QVERIFY(help && help->isVisible());
        QVERIFY(!help->isModal());
        auto* table = help->findChild<QTableWidget*>("tblKeys");
        QCOMPARE(table->rowCount(), int(KeyBindings().size()));
        QStringList listed;
        for (int row = 0; row < table->rowCount(); ++row) listed << table->item(row, 0)->text();
        for (const char* key : {"Ctrl+N", "F5", "PgDown", "PgUp", "Space", "Return, Enter", "Alt+A", "Alt+R"})
            QVERIFY2(listed.contains(key), key);
    }

    // The samples' three blanks made into active profiles, every filled copy processed, and then
    // each form opened with Page Down, its second listed box toggled with Down and Space, confirmed with
    // Enter and accepted (Alt+A) or rejected (Alt+R) in turn; the page of no profile is rejected.
    void aWholeReviewOfTheSamplesWithoutTheMouse() {
        test::WindowFixture f;
        f.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
        Workbench& b = f.bench;
        int n = 0;
        for (const char* name : {"survey", "order", "inspection"}) {
            fs::copy_file(test::kSamples / "blank" / (std::string(name) + ".tif"), b.folders.ProfileImages / (std::string(name) + ".tif"));
            f.dialogs.saveAnswers.push_back(b.folders.Profiles / (std::string(name) + ".Tfp"));
            f.dialogs.openAnswers.push_back(b.folders.ProfileImages / (std::string(name) + ".tif"));
            Press(f.window.get(), Qt::Key_N, Qt::ControlModifier);
            Press(f.window.get(), Qt::Key_S, Qt::ControlModifier);
            MainThumbnailClick(b, ++n);
            b.chkActive.UserSetChecked(true);
            Press(f.window.get(), Qt::Key_S, Qt::ControlModifier);
        }
        QCOMPARE(b.ActiveCount, int16_t(3));
        QVERIFY2(f.prompter.shown.empty(), f.prompter.shown.empty() ? "" : f.prompter.shown[0].text.c_str());

        MouseWatch mouse;
        qApp->installEventFilter(&mouse);
        std::vector<std::string> forms;
        for (const auto& entry : fs::directory_iterator(test::kSamples / "filled")) {
            fs::copy_file(entry.path(), b.folders.ProcessIn / entry.path().filename());
            if (entry.path().stem() != "foreign-01") forms.push_back(entry.path().stem().string());
        }
        std::sort(forms.begin(), forms.end());
        Press(f.window.get(), Qt::Key_F5);
        QCOMPARE(f.prompter.shown.size(), size_t(1));  // the run's summary: the foreign page was not read
        Press(f.window.get(), Qt::Key_R, Qt::ControlModifier);
        QVERIFY(b.ReviewMode);
        QCOMPARE(b.lvwReview.Count(), int(forms.size()) + 1);

        std::map<std::string, bool> accepted;
        std::map<std::string, int> corrected;
        for (int turn = 0; b.lvwReview.Count() > 0 && turn < 20; ++turn) {
            Press(f.window.get(), Qt::Key_PageDown);
            const std::string key = b.lvwReview.Item(*b.lvwReview.SelectedIndex()).Key;
            if (key == "foreign-01") {
                QVERIFY(!b.NotReadImage.empty());
                Press(f.window.get(), Qt::Key_R, Qt::AltModifier);
                continue;
            }
            QCOMPARE(b.CurrentForm, key + ".xml");
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f.window->BoxList()));
            // The second row (unsure boxes come first) is the box corrected.
            corrected[key] = std::stoi(b.lvwSettings.Item(1).Key.substr(3));
            Press(f.window.get(), Qt::Key_Down);
            Press(f.window.get(), Qt::Key_Space);
            QVERIFY(b.FormModified);
            Press(f.window.get(), Qt::Key_Return);
            QVERIFY(!b.FormModified);
            accepted[key] = turn % 2 == 0;
            Press(f.window.get(), accepted[key] ? Qt::Key_A : Qt::Key_R, Qt::AltModifier);
            QVERIFY(b.ResultDocument.Empty());
        }
        qApp->removeEventFilter(&mouse);
        QCOMPARE(mouse.presses, 0);
        QCOMPARE(f.prompter.shown.size(), size_t(1));
        QCOMPARE(int(accepted.size()), int(forms.size()));
        QVERIFY(test::ReadFileText(b.folders.ProcessReject / "foreign-01.tif").size() > 0);

        // Every form settled where its key sent it, its second mark corrected and the review saved.
        QVERIFY(f.Files(b.folders.ProcessOut).empty());
        const std::map<std::string, std::string> samples = test::SampleMarks();
        for (const std::string& form : forms) {
            const fs::path folder = accepted.at(form) ? b.folders.ProcessFinal : b.folders.ProcessReject;
            std::string expected = samples.at(form);
            const size_t box = static_cast<size_t>(corrected.at(form));
            expected[box] = expected[box] == '1' ? '0' : '1';
            QCOMPARE(test::ResultMarks(folder / (form + ".xml")), expected);
            QVERIFY(test::ReadFileText(folder / (form + ".xml")).find("Reviewed=\"1\"") != std::string::npos);
        }
    }
};

QTEST_MAIN(KeyboardReviewTest)
#include "keyboard_review_test.moc"
