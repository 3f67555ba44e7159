// The desktop program as a process: a second start while one runs ends at once, silently, and the
// first keeps running.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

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
};

QTEST_MAIN(StartupProcessTest)
#include "startup_process_test.moc"
