// The desktop program as a process: a second start while one runs ends at once, silently, and the
// first keeps running; the first, knocked at by the second, brings its window to the front.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "ui/InstanceBeacon.h"
#include "ui/MainWindow.h"
#include "ui/support/WindowHarness.h"

class StartupProcessTest : public QObject {
    Q_OBJECT

private slots:
    void aSecondInstanceEndsSilently() {
        QTemporaryDir home;
        QVERIFY(home.isValid());
        const QString config = home.filePath("config");
        const QString runtime = home.filePath("runtime");
        const QString work = home.filePath("work");
        QVERIFY(QDir().mkpath(config) && QDir().mkpath(runtime) && QDir().mkpath(work));
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile ini(config + "/Tallyfox CheckBoxes.ini");
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write(("[Common]\nWorkDir=" + work + "\n").toUtf8());
        ini.close();

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CONFIG_HOME", config);
        env.insert("XDG_RUNTIME_DIR", runtime);
        env.insert("QT_QPA_PLATFORM", "offscreen");

        QProcess first;
        first.setProcessEnvironment(env);
        first.start(TALLYFOX_EXE, {});
        QVERIFY(first.waitForStarted());
        // The first instance has its window once the log folder exists and the lock is taken.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(runtime + "/tallyfox.lock") && QDir(work + "/Log").exists(), 10000);

        QProcess second;
        second.setProcessEnvironment(env);
        second.start(TALLYFOX_EXE, {});
        QVERIFY(second.waitForFinished(10000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(second.readAllStandardOutput(), QByteArray());
        QCOMPARE(first.state(), QProcess::Running);

        first.terminate();
        if (!first.waitForFinished(5000)) {
            first.kill();
            first.waitForFinished(5000);
        }
    }

    void aKnockBringsTheRunningWindowToTheFront() {
        QTemporaryDir dir;
        const QString name = dir.filePath("tallyfox.socket");
        QVERIFY(!tallyfox::InstanceBeacon::Knock(name, 200));  // nobody listens yet
        tallyfox::test::WindowHarness f;
        f.window->showMinimized();
        QVERIFY(f.window->isMinimized());
        tallyfox::InstanceBeacon beacon(name);
        QVERIFY(beacon.Listen());
        connect(&beacon, &tallyfox::InstanceBeacon::knocked, f.window.get(), &tallyfox::MainWindow::BringToFront);
        QVERIFY(tallyfox::InstanceBeacon::Knock(name));
        QTRY_VERIFY(!f.window->isMinimized());
        QVERIFY(f.window->isVisible());
        // A socket left behind by an instance that crashed is taken over.
        tallyfox::InstanceBeacon next(name);
        QVERIFY(next.Listen());
    }
};

QTEST_MAIN(StartupProcessTest)
#include "startup_process_test.moc"
