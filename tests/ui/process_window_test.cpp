// The batch run from the window: "Process" turns the filled forms of ProcessIn into result files and
// moves in ProcessOut; "Stop" clicked while the run yields ends it after the current file; the other
// commands, the menus and closing the window are refused meanwhile and leave the run alone.
#include <QTimer>

#include "controls/ControlKeys.h"
#include "support/WindowFixture.h"
#include "window/MainCommands.h"

using namespace tallyfox;

class ProcessWindowTest : public QObject {
    Q_OBJECT

private slots:
    void processWritesResultsAndMovesEveryForm() {
        test::WindowFixture f;
        f.MakeProfile();
        QVERIFY(!f.blank.expected.empty());
        QCOMPARE(int(f.bench.Profiles.size()), 1);
        f.FillForms(3);
        f.bench.settings.DisplayDuringProcess = true;
        f.Trigger(ButtonKey::Process);

        QVERIFY2(f.prompter.shown.empty(), f.prompter.shown.empty() ? "" : f.prompter.shown[0].text.c_str());
        QCOMPARE(f.Panel(PanelKey::ElapsedTime), QString("3 Files, 0 Sec."));
        QVERIFY(f.Files(f.bench.folders.ProcessIn).empty());
        QCOMPARE(f.Files(f.bench.folders.ProcessOut),
                 (std::vector<std::string>{"form-1.tif", "form-1.xml", "form-2.tif", "form-2.xml", "form-3.tif", "form-3.xml"}));
        const std::string result = test::ReadFileText(f.bench.folders.ProcessOut / "form-2.xml");
        QVERIFY(result.find("Profile=\"Survey\"") != std::string::npos);
        QVERIFY(result.find("Image=\"form-2.tif\"") != std::string::npos);
        // Process and Stop stay enabled; the run left the profile commands disabled.
        QVERIFY(f.Action(ButtonKey::Process)->isEnabled());
        QVERIFY(f.Action(ButtonKey::Stop)->isEnabled());
        QVERIFY(!f.Action(ButtonKey::Save)->isEnabled());
        QVERIFY(!f.bench.RunInProgress);
        f.Shot("process-end.png");
    }

    void stopAndTheRefusedCommandsWhileTheRunYields() {
        test::WindowFixture f;
        f.MakeProfile();
        f.FillForms(5);
        QStringList seen;
        bool closed = true;
        // Runs inside the first yield of the run, as the user's clicks would.
        QTimer::singleShot(0, f.window.get(), [&] {
            for (const char* key : {ButtonKey::New, ButtonKey::Process, ButtonKey::Review}) {
                f.bench.statusBar.SetText(PanelKey::Message, "");
                f.Trigger(key);
                seen << QString(key) + ": " + f.Panel(PanelKey::Message);
            }
            f.bench.statusBar.SetText(PanelKey::Message, "");
            f.window->findChild<QAction*>("mnuSettings")->trigger();  // would block with a modal dialog
            seen << "Settings: " + f.Panel(PanelKey::Message);
            closed = f.window->close();
            seen << "close: " + f.Panel(PanelKey::Message);
            f.Trigger(ButtonKey::Stop);
        });
        f.Trigger(ButtonKey::Process);

        const QString m = kRunInProgressMessage;
        QCOMPARE(seen, (QStringList{"New: " + m, "Process: " + m, "Review: " + m, "Settings: " + m, "close: " + m}));
        QVERIFY(!closed);
        QVERIFY(f.window->isVisible());
        QVERIFY(f.dialogs.saveRequests.size() == 1);  // only the New of MakeProfile
        QVERIFY(!f.bench.ReviewMode);
        QVERIFY(!f.Action(ButtonKey::Review)->isChecked());
        QCOMPARE(f.prompter.Texts(), std::vector<std::string>{"Process interrupted by user"});
        QCOMPARE(f.prompter.shown[0].title, std::string("Stop Tallyfox Process"));
        QCOMPARE(f.Panel(PanelKey::ElapsedTime), QString("1 Files, 0 Sec."));
        QCOMPARE(f.Files(f.bench.folders.ProcessIn).size(), size_t(4));
        // Stopped, the window closes again.
        QVERIFY(f.window->close());
    }
};

QTEST_MAIN(ProcessWindowTest)
#include "process_window_test.moc"
