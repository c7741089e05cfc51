// The single-instance guard between real processes: this test binary started
// again with "--lock-child <name> hold|probe" plays the other instance.
#include "core/InstanceMutex.h"
#include "platform/os/InstanceLock.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>
#include <QUuid>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

using platform::os::InstanceLock;

namespace {

// Child: "hold" takes the lock, says so and keeps it until stdin closes or it
// is killed; "probe" takes it and ends at once (exit 0 taken, 1 held elsewhere).
int runChild(const QString& name, const QString& mode)
{
    InstanceLock lock(name);
    const InstanceLock::Result r = lock.acquire();
    const bool taken = r == InstanceLock::Result::Acquired;
    std::printf("%s\n", taken ? "acquired" : r == InstanceLock::Result::AlreadyHeld ? "busy" : "failed");
    std::fflush(stdout);
    if (mode == QLatin1String("hold")) {
        std::string line;
        while (std::getline(std::cin, line)) {
        }
    }
    return taken ? 0 : 1;
}

QString uniqueName()
{
    return QStringLiteral("8944-test-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

struct Child {
    QProcess process;
    QString firstLine;

    void start(const QString& name, const QString& mode, const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment())
    {
        process.setProcessEnvironment(env);
        process.start(QCoreApplication::applicationFilePath(),
                      {QStringLiteral("--lock-child"), name, mode});
        QVERIFY(process.waitForStarted());
        QVERIFY(process.waitForReadyRead(10000));
        firstLine = QString::fromLatin1(process.readLine()).trimmed();
    }
    ~Child()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
    }
};

} // namespace

class TestInstance : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void otherProcessHoldsTheLockUntilItDies()
    {
        const QString name = uniqueName();
        Child child;
        child.start(name, QStringLiteral("hold"));
        QCOMPARE(child.firstLine, QStringLiteral("acquired"));

        InstanceLock lock(name);
        QCOMPARE(lock.acquire(), InstanceLock::Result::AlreadyHeld);
        QVERIFY(!lock.held());
        QVERIFY(InstanceLock::isHeld(name));

        // Killed without any chance to clean up: the kernel frees the name.
        child.process.kill();
        QVERIFY(child.process.waitForFinished());
        QVERIFY(!InstanceLock::isHeld(name));
        QCOMPARE(lock.acquire(), InstanceLock::Result::Acquired);
    }

    void secondStartIsRefusedUntilTheFirstCloses()
    {
        const QByteArray processName = qgetenv("INSTANCE_LOCK_8944");
        const QString name = uniqueName();
        qputenv("INSTANCE_LOCK_8944", name.toUtf8());
        QCOMPARE(platform::os::instanceLockName(), name);

        QVERIFY(Globals::CreateInstanceMutex());
        QVERIFY(Globals::InstanceMutexHandle != 0);
        {
            Child second;
            second.start(name, QStringLiteral("probe"));
            QCOMPARE(second.firstLine, QStringLiteral("busy"));
            QVERIFY(second.process.waitForFinished());
            QCOMPARE(second.process.exitCode(), 1);
        }
        // The first instance keeps its guard after the refusal.
        QVERIFY(InstanceLock::isHeld(name));

        Globals::CloseInstanceMutex();
        QCOMPARE(Globals::InstanceMutexHandle, 0);
        Globals::CloseInstanceMutex();  // closing twice is harmless
        {
            Child third;
            third.start(name, QStringLiteral("probe"));
            QCOMPARE(third.firstLine, QStringLiteral("acquired"));
        }
        qputenv("INSTANCE_LOCK_8944", processName);
    }

    // A test process guards its runs with a name of its own: a copy of the
    // program holding the product's lock on the same machine does not stop
    // the start-up of a test's program, nor does a second test process.
    void testProcessHasItsOwnLockName()
    {
        const QByteArray processName = qgetenv("INSTANCE_LOCK_8944");
        qunsetenv("INSTANCE_LOCK_8944");
        const QString productName = platform::os::instanceLockName();
        qputenv("INSTANCE_LOCK_8944", processName);
        InstanceLock runningCopy(productName);
        runningCopy.acquire();  // or some copy already holds it
        QVERIFY(InstanceLock::isHeld(productName));
        QVERIFY(platform::os::instanceLockName() != productName);
        QVERIFY(Globals::CreateInstanceMutex());
        QVERIFY(Globals::InstanceMutexHandle != 0);
        Globals::CloseInstanceMutex();
        // Another test process (a name of its own) finds the guard free.
        Child other;
        other.start(uniqueName(), QStringLiteral("probe"));
        QCOMPARE(other.firstLine, QStringLiteral("acquired"));
    }

    void childProcessesDoNotInheritTheLock()
    {
        const QString name = uniqueName();
        InstanceLock lock(name);
        QCOMPARE(lock.acquire(), InstanceLock::Result::Acquired);
        // A program started while the lock is held (another name, so it runs on).
        Child other;
        other.start(uniqueName(), QStringLiteral("hold"));
        QCOMPARE(other.firstLine, QStringLiteral("acquired"));

        lock.release();
        QVERIFY(!InstanceLock::isHeld(name));
        InstanceLock again(name);
        QCOMPARE(again.acquire(), InstanceLock::Result::Acquired);
    }

    void sameProcessSecondHolderIsRefused()
    {
        const QString name = uniqueName();
        InstanceLock first(name);
        InstanceLock second(name);
        QCOMPARE(first.acquire(), InstanceLock::Result::Acquired);
        QCOMPARE(first.acquire(), InstanceLock::Result::Acquired);  // already held: no change
        QVERIFY(first.handle() > 0);
        QCOMPARE(second.acquire(), InstanceLock::Result::AlreadyHeld);
        first.release();
        QCOMPARE(first.handle(), -1);
        QCOMPARE(second.acquire(), InstanceLock::Result::Acquired);
    }
};

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--lock-child") == 0)
        return runChild(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    QCoreApplication app(argc, argv);
    TestInstance test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_instance.moc"
