// Boxes in doubt in the real window: the band set in the Settings dialog decides which boxes a run
// calls unsure; review lists the form's unsure boxes first, draws them in their own style, and the
// U key goes from one to the next.
#include <QApplication>
#include <QPushButton>
#include <QSpinBox>

#include "app/AppSettings.h"
#include "controls/ControlKeys.h"
#include "support/WindowFixture.h"
#include "ui/ListView.h"
#include "ui/SettingsDialog.h"

using namespace tallyfox;

class UnsureReviewTest : public QObject {
    Q_OBJECT

    static int UnsureIn(const std::filesystem::path& xml) {
        const std::string text = test::ReadFileText(xml);
        int n = 0;
        for (size_t at = text.find("Unsure=\"1\""); at != std::string::npos; at = text.find("Unsure=\"1\"", at + 1)) ++n;
        return n;
    }

private slots:
    void theBandFromSettingsAndTheUnsureKey() {
        test::WindowFixture f;
        f.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
        f.MakeProfile();
        // The store as a first start leaves it, so the dialog shows the settings in use.
        f.store.Write("Tallyfox CheckBoxes", "Common", "WorkDir", f.bench.settings.WorkDir);
        const std::string work = f.bench.settings.WorkDir;
        f.bench.settings = ReadAppSettings(f.store);
        QCOMPARE(f.bench.settings.WorkDir, work);

        // A band that holds no mark at all: nothing in doubt.
        {
            SettingsDialog dialog(f.store, f.bench.settings, f.prompter, f.window.get());
            dialog.findChild<QSpinBox*>("spnUnsureFrom")->setValue(1);
            dialog.findChild<QSpinBox*>("spnUnsureTo")->setValue(100);
            dialog.findChild<QPushButton*>("cmdOK")->click();
        }
        QCOMPARE(f.store.Read("Tallyfox CheckBoxes", "Common", "UnsureTo"), std::string("100"));
        QCOMPARE(int(f.bench.settings.UnsureTo), 100);
        f.FillForms(1);
        f.Trigger(ButtonKey::Process);
        const int narrow = UnsureIn(f.bench.folders.ProcessOut / "form-1.xml");

        // A wide band, half to ten times the threshold: the thin crosses are in doubt.
        {
            SettingsDialog dialog(f.store, f.bench.settings, f.prompter, f.window.get());
            dialog.findChild<QSpinBox*>("spnUnsureFrom")->setValue(50);
            dialog.findChild<QSpinBox*>("spnUnsureTo")->setValue(1000);
            dialog.findChild<QPushButton*>("cmdOK")->click();
        }
        std::filesystem::rename(f.bench.folders.ProcessOut / "form-1.tif", f.bench.folders.ProcessIn / "form-1.tif");
        std::filesystem::remove(f.bench.folders.ProcessOut / "form-1.xml");
        f.Trigger(ButtonKey::Process);
        const int wide = UnsureIn(f.bench.folders.ProcessOut / "form-1.xml");
        QVERIFY2(wide > narrow && wide >= 2, QString("%1 %2").arg(narrow).arg(wide).toLatin1());

        // Review: the unsure boxes first, drawn in 5 or 6; U goes to the next one.
        QTest::keyClick(f.window.get(), Qt::Key_R, Qt::ControlModifier);
        QTest::keyClick(f.window.get(), Qt::Key_PageDown);
        Workbench& b = f.bench;
        QCOMPARE(int(b.ReviewUnsure.Size()), wide);
        for (int row = 0; row < wide; ++row) {
            const std::string group = b.lvwSettings.Item(row).Key.substr(3);
            const int style = b.ImgEdit1.GroupAnnotations(group).at(0).style;
            QVERIFY(style == 5 || style == 6);
        }
        QCOMPARE(b.lvwSettings.SelectedIndex(), std::optional<int>(0));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_U);
        QCOMPARE(b.lvwSettings.SelectedIndex(), std::optional<int>(1));
        QCOMPARE(f.window->BoxList()->currentItem()->text(0), QString::fromStdString(b.lvwSettings.Item(1).Text));
        QVERIFY(f.Panel(PanelKey::ElapsedTime).endsWith(QString(" Unsure:%1").arg(wide)));
        f.Shot("review-unsure.png");
    }
};

QTEST_MAIN(UnsureReviewTest)
#include "unsure_review_test.moc"
