// The main window shell: title, menus, status panels, Escape closing, and the About box.
#include <QAction>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include "controls/ControlKeys.h"
#include "support/FixedClock.h"
#include "support/MemoryStore.h"
#include "support/ScriptedPrompter.h"
#include "support/TempDir.h"
#include "ui/AboutDialog.h"
#include "ui/MainWindow.h"
#include "ui/support/WindowHarness.h"
#include "window/Workbench.h"

using namespace tallyfox;

// Each slot builds its own window or dialog, so no state passes between tests and they hold in any
// order. The window tests act on either the real widgets or the bench model behind them and check
// the widget side.
class MainWindowTest : public QObject {
    Q_OBJECT

    using Fixture = test::WindowHarness;

private slots:
    void showsTitleMenusAndStatusPanels() {
        Fixture f;
        QCOMPARE(f.window->windowTitle(), QString("TallyfoxBoxes"));
        QStringList menus;
        for (QAction* a : f.window->menuBar()->actions()) menus << a->text();
        QCOMPARE(menus, (QStringList{"&Edit", "&Options", "&Help"}));
        QVERIFY(f.window->findChild<QAction*>("mnuSettings"));
        QCOMPARE(f.window->findChild<QAction*>("mnuAbout")->text(), QString("&About"));

        QStringList panels;
        for (QLabel* l : f.window->statusBar()->findChildren<QLabel*>()) panels << l->objectName();
        // This fixes both the names and the order of the labels. The search covers everything
        // inside the status bar, so an extra QLabel there would also fail the comparison.
        QCOMPARE(panels, (QStringList{"File", "Message", "Progress", "ElapsedTime", "Zoom"}));
        // The text is written to the model and read back from the label with no event loop run in
        // between, so the panel must follow its model at once.
        f.bench.statusBar.SetText(PanelKey::Message, "Reading image...");
        QCOMPARE(f.window->StatusPanel(PanelKey::Message)->text(), QString("Reading image..."));
        QCOMPARE(int(f.bench.BoxSpanLimitX), 44);
    }

    void escapeClosesAloneOrWithShift() {
        // A new fixture is needed for each pass, because the first key press leaves its window
        // closed.
        for (auto modifiers : {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::ShiftModifier)}) {
            Fixture f;
            f.window->show();
            // The window must be up before the key is sent, or the check that it is no longer
            // visible would prove nothing.
            QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
            QTest::keyClick(f.window.get(), Qt::Key_Escape, modifiers);
            QVERIFY(!f.window->isVisible());
        }
    }

    void aboutShowsVersionAndTheUnavailableSystemInfo() {
        test::ScriptedPrompter prompter;
        AboutDialog about(prompter);
        // Replacing the finder before the click keeps the outcome independent of the tools
        // installed on the machine running the test.
        about.SetToolFinder([] { return QString(); });
        QCOMPARE(about.windowTitle(), QString("About TallyfoxBoxes"));
        QVERIFY(about.findChild<QLabel*>("lblVersion")->text().startsWith("Version "));
        // Two dots mean a version of three parts: "Version 1.2.3" passes, "Version 1.2" does not.
        QVERIFY(about.findChild<QLabel*>("lblVersion")->text().count('.') == 2);
        QCOMPARE(about.findChild<QLabel*>("lblTitle")->text(), QString("TallyfoxBoxes"));
        QTest::mouseClick(about.findChild<QPushButton*>("cmdSysInfo"), Qt::LeftButton);
        // A failed comparison leaves the test here, so the next line cannot index an empty list.
        QCOMPARE(prompter.shown.size(), size_t(1));
        QCOMPARE(QString::fromStdString(prompter.shown[0].text), QString("System Information Is Unavailable At This Time"));
    }
};

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
