// The Configuration Settings dialog: loading from the store, the coupled size scroll bars and
// their label, Reset, saving (also onto a folder whose sub-folders cannot be made) and Escape.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <filesystem>

#include "app/AppSettings.h"
#include "support/MemoryStore.h"
#include "support/ScriptedPrompter.h"
#include "support/TempDir.h"
#include "ui/SettingsDialog.h"

using namespace tallyfox;

// Each test builds its own Open, so no state passes from one test to the next. The order inside a
// test matters: the store and the settings are filled first, Show then creates the dialog on them,
// and the test works the dialog's child widgets, found by object name. Results are read back at up
// to three places: the widgets, the store's text values and the AppSettings in use. Comparing the
// last two shows which of them a step changed, as loading, OK and Cancel treat them differently.
class SettingsDialogTest : public QObject {
    Q_OBJECT

    struct Open {
        // The dialog works on these three objects, so they are declared before it and destroyed
        // after it.
        test::MemoryStore store;
        test::ScriptedPrompter prompter;
        AppSettings settings;
        std::unique_ptr<SettingsDialog> dialog;
        // Values set after this call are too late for the loading that the tests check. The
        // callback captures the proposed path by value, because it lives on in the dialog after
        // the parameter is gone.
        void Show(const QString& proposed = "/proposed") {
            dialog = std::make_unique<SettingsDialog>(store, settings, prompter, nullptr, [=] { return proposed; });
        }
        // The name must match the dialog's object name exactly, since findChild returns null for
        // an unknown one. The same holds for Label and Click.
        QScrollBar* Bar(const char* name) { return dialog->findChild<QScrollBar*>(name); }
        QString Label(const char* name) { return dialog->findChild<QLabel*>(name)->text(); }
        void Click(const char* name) { QTest::mouseClick(dialog->findChild<QPushButton*>(name), Qt::LeftButton); }
    };

private slots:
    void loadsTheStoredValues() {
        Open o;
        o.store.Set("WorkDir", "/srv/forms");
        o.store.Set("BoxMaxWidth", "30");
        o.store.Set("BoxMinHeight", "12.5");
        o.store.Set("FillThreshold", "21");
        o.settings.WorkDir = "/srv/forms";
        o.settings.DisplayDuringProcess = true;
        o.Show();
        QCOMPARE(o.dialog->windowTitle(), QString("Configuration Settings"));
        QCOMPARE(o.dialog->ChosenFolder(), QString("/srv/forms"));
        // A missing size is stored at once with its default.
        QCOMPARE(QString::fromStdString(o.store.Get("BoxMinWidth")), QString("16"));
        QCOMPARE(QString::fromStdString(o.store.Get("BoxMaxHeight")), QString("34"));
        // The label reads (min width, min height) - (max width, max height); the stored height
        // 12.5 shows as 12.
        QCOMPARE(o.Label("lblSize"), QString("(16,12) - (30,34)"));
        // HScroll1 holds the smallest width and HScroll2 the largest, and each one's value is the
        // other's limit: 30 caps the first, 16 is the floor of the second.
        QCOMPARE(o.Bar("HScroll1")->maximum(), 30);
        QCOMPARE(o.Bar("HScroll2")->minimum(), 16);
        QCOMPARE(o.Label("lblThreshold"), QString("21"));
        QCOMPARE(o.Bar("HScroll3")->value(), 21);
        // This flag was set in the settings only, not in the store.
        QVERIFY(o.dialog->findChild<QCheckBox*>("chkDisplayDuringProcess")->isChecked());
        QVERIFY(!o.dialog->findChild<QCheckBox*>("chkProcessSingle")->isChecked());
    }

    void anEmptyWorkingFolderIsProposedAndStoredAtOnce() {
        test::TempDir dir;
        Open o;
        const QString proposed = QString::fromStdString((dir / "Tallyfox").string());
        o.Show(proposed);
        QCOMPARE(o.dialog->ChosenFolder(), proposed);
        QCOMPARE(QString::fromStdString(o.store.Get("WorkDir")), proposed);
        // The folder is there after loading alone, with no click on OK.
        QVERIFY(std::filesystem::is_directory(proposed.toStdString()));
    }

    void sizesLimitEachOther() {
        Open o;
        o.settings.WorkDir = "/x";
        o.Show();
        o.Bar("HScroll2")->setValue(20);
        QCOMPARE(o.Bar("HScroll1")->maximum(), 20);
        QCOMPARE(o.Bar("HScroll1")->value(), 16);
        o.Bar("HScroll1")->setValue(30);  // beyond the largest width: held at 20
        QCOMPARE(o.Bar("HScroll1")->value(), 20);
        // The largest width has to go up first; with HScroll2 still at 20, HScroll1 would be held
        // at 20 again.
        o.Bar("HScroll2")->setValue(45);
        o.Bar("HScroll1")->setValue(30);
        QCOMPARE(o.Bar("HScroll2")->minimum(), 30);
        // 25 lies under the default largest height of 34, so here the smaller bar can move first.
        o.Bar("VScroll1")->setValue(25);
        QCOMPARE(o.Bar("VScroll2")->minimum(), 25);
        o.Bar("VScroll2")->setValue(40);
        QCOMPARE(o.Bar("VScroll1")->maximum(), 40);
        QCOMPARE(o.Label("lblSize"), QString("(30,25) - (45,40)"));
        o.Bar("HScroll3")->setValue(55);
        QCOMPARE(o.Label("lblThreshold"), QString("55"));

        o.Click("cmdReset");
        // Reset covers the four sizes but not the threshold, which stays at 55. The bars' limits
        // return with the values: 45 to 38 for the widths and 25 to 16 for the heights.
        QCOMPARE(o.Label("lblSize"), QString("(16,16) - (38,34)"));
        QCOMPARE(o.Label("lblThreshold"), QString("55"));
        QCOMPARE(o.Bar("HScroll1")->maximum(), 38);
        QCOMPARE(o.Bar("VScroll2")->minimum(), 16);
    }

    void saveStoresEveryValueAndCreatesTheFolders() {
        test::TempDir dir;
        Open o;
        o.settings.WorkDir = "/old";
        o.store.Set("WorkDir", "/old");
        o.Show();
        o.Bar("HScroll2")->setValue(44);
        o.Bar("HScroll3")->setValue(12);
        o.dialog->findChild<QCheckBox*>("chkProcessSingle")->setChecked(true);
        o.dialog->SetChosenFolder(QString::fromStdString(dir.str()));
        o.Click("cmdOK");
        QCOMPARE(o.dialog->result(), int(QDialog::Accepted));
        QCOMPARE(QString::fromStdString(o.store.Get("BoxMaxWidth")), QString("44"));
        QCOMPARE(QString::fromStdString(o.store.Get("FillThreshold")), QString("12"));
        QCOMPARE(QString::fromStdString(o.store.Get("ProcessSingle")), QString("1"));
        // An unticked box is written too, as "0".
        QCOMPARE(QString::fromStdString(o.store.Get("DisplayDuringProcess")), QString("0"));
        QCOMPARE(o.store.Get("WorkDir"), dir.str());
        QCOMPARE(o.settings.WorkDir, dir.str());
        QCOMPARE(int(o.settings.BoxMaxWidth), 44);
        QVERIFY(o.settings.ProcessSingle);
        QVERIFY(std::filesystem::is_directory(dir / "ProcessIn"));
    }

    void aFolderThatCannotBeUsedKeepsTheOldOneAndStoresItAgain() {
        test::TempDir dir;
        Open o;
        o.settings.WorkDir = "/old";
        o.Show();
        o.dialog->SetChosenFolder(QString::fromStdString((dir / "missing" / "deeper").string()));
        // Emptied after loading, so the "/old" found below can only have been written by the click
        // on OK.
        o.store.values.clear();
        o.Click("cmdOK");
        QCOMPARE(o.prompter.shown.size(), size_t(1));
        QCOMPARE(QString::fromStdString(o.prompter.shown[0].title), QString("Working Directory"));
        QCOMPARE(QString::fromStdString(o.store.Get("WorkDir")), QString("/old"));
        QCOMPARE(QString::fromStdString(o.settings.WorkDir), QString("/old"));
    }

    void aStoreThatRefusesWritesKeepsTheSettingsInUse() {
        test::TempDir dir;
        Open o;
        // Set before Show, so storing the missing defaults during loading is refused as well. The
        // store stays empty, and the threshold 12 can only come from the settings.
        o.store.refuseWrites = true;
        o.settings.WorkDir = dir.str();
        o.settings.FillThreshold = 12;
        o.Show();
        QCOMPARE(o.Label("lblThreshold"), QString("12"));
        QCOMPARE(o.Bar("HScroll3")->value(), 12);
        QCOMPARE(o.dialog->ChosenFolder(), QString::fromStdString(dir.str()));
        o.Click("cmdOK");
        QCOMPARE(int(o.settings.FillThreshold), 12);
        QCOMPARE(int(o.settings.BoxMaxWidth), 38);
        QCOMPARE(o.settings.WorkDir, dir.str());
    }

    void barsReachTheWholeRangeAndKeepAStoredSizeBeyondIt() {
        test::TempDir dir;
        Open o;
        o.settings.WorkDir = dir.str();
        o.store.Set("BoxMaxWidth", "200");
        o.Show();
        QCOMPARE(o.Bar("HScroll1")->minimum(), 6);
        QCOMPARE(o.Bar("VScroll2")->maximum(), 120);
        // The bar ends at 120 while the label keeps the stored 200. Saving after another bar has
        // moved must write 200 back, not the bar's 120.
        QCOMPARE(o.Bar("HScroll2")->value(), 120);
        QCOMPARE(o.Label("lblSize"), QString("(16,16) - (200,34)"));
        QVERIFY(o.Label("lblBoxInfo").contains("200 dpi"));
        o.Bar("VScroll2")->setValue(90);
        o.Click("cmdOK");
        QCOMPARE(QString::fromStdString(o.store.Get("BoxMaxWidth")), QString("200"));
        QCOMPARE(QString::fromStdString(o.store.Get("BoxMaxHeight")), QString("90"));
        QCOMPARE(int(o.settings.BoxMaxWidth), 200);
    }

    void escapeAndCancelStoreNothing() {
        for (bool escape : {true, false}) {
            Open o;
            o.settings.WorkDir = "/old";
            // With every size present, loading has no missing size to fill in with its default.
            for (const char* key : {"BoxMinWidth", "BoxMaxWidth", "BoxMinHeight", "BoxMaxHeight"}) o.store.Set(key, "20");
            o.Show();
            // Really shown, as the later check that the dialog is hidden would otherwise prove
            // nothing.
            o.dialog->show();
            QVERIFY(QTest::qWaitForWindowExposed(o.dialog.get()));
            // Counted after loading, so only writes caused by the bar or by closing make a
            // difference.
            const int writes = o.store.writes;
            o.Bar("HScroll2")->setValue(45);
            if (escape) QTest::keyClick(o.dialog.get(), Qt::Key_Escape);
            else o.Click("cmdCancel");
            QCOMPARE(o.dialog->result(), int(QDialog::Rejected));
            QVERIFY(!o.dialog->isVisible());
            QCOMPARE(o.store.writes, writes);
            // 38 is the default: neither the stored 20 nor the bar's 45 has reached the settings,
            // so loading does not change them either.
            QCOMPARE(int(o.settings.BoxMaxWidth), 38);
        }
    }
};

QTEST_MAIN(SettingsDialogTest)
#include "settings_dialog_test.moc"
