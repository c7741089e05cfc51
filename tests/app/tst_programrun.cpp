// The real executable from start-up to Exit, in both operations, in a fresh
// application folder: the run must end with exit status 0 (no crash while
// the windows and registries of the run are taken down).
#include "TestAppFolder.h"

#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

class TestProgramRun : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void startAndExit_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::newRow("Bench-Top, Exit") << "Command2;b_exit";
        QTest::newRow("Portable, Exit") << "Command1;b_exit";
    }
    void startAndExit()
    {
        QFETCH(QString, steps);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        bool copied = false;
        const QString folder = SetUpTestAppFolder(dir.path(), &copied);
        QVERIFY(copied);
        // The portable port is a pseudo-terminal whose other end this test holds.
        const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
        QVERIFY(master >= 0 && ::grantpt(master) == 0 && ::unlockpt(master) == 0);
        const auto closeMaster = qScopeGuard([master] { ::close(master); });
        QFile ini(folder + QStringLiteral("8944.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        // The shipped dictionary, and a bench model whose family is built.
        ini.write("[General]\nDictionary=8944en.voc\n[Bench]\nInstrument=PH 647\n[Ports]\nCOM1="
                  + QByteArray(::ptsname(master)) + "\n");
        ini.close();

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("APP_FOLDER_8944"), dir.path());
        env.insert(QStringLiteral("WINDOWS_FOLDER_8944"), folder + QStringLiteral("windows"));
        env.insert(QStringLiteral("INSTANCE_LOCK_8944"), qEnvironmentVariable("INSTANCE_LOCK_8944"));
        env.insert(QStringLiteral("UI_STEPS_8944"), steps);
        QProcess program;
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.start(QStringLiteral(APP_BIN_DIR "/8944"), {});
        QVERIFY(program.waitForStarted());
        const bool ended = program.waitForFinished(120000);
        const QByteArray output = program.readAll();
        if (!ended)
            program.kill();
        QVERIFY2(ended, output.constData());
        QVERIFY2(program.exitStatus() == QProcess::NormalExit, output.constData());
        QVERIFY2(program.exitCode() == 0, output.constData());
    }
};

QTEST_GUILESS_MAIN(TestProgramRun)
#include "tst_programrun.moc"
