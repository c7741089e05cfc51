// Connect and disconnect of the bench link: forced port settings, the model
// families' last steps and prompts, the messages chosen by the error state,
// and the error handler.
#include "BenchFixture.h"
#include "core/Globals.h"
#include "core/ShellGlobals.h"
#include "platform/comm/PortMap.h"
#include "sim/RQ99XMeter.h"
#include "workbook/WorkbookGlobals.h"

#include "core/Trace.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QTest>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace benchlink;
using platform::ui::Mb::OK;

namespace {
// The identification, setup and calibration replies of an RQ 997 of the new
// firmware.
void answerAsRQ997(LoopBench& b)
{
    // The link asks for these while b_connect_Click runs, so they have to be inserted before the
    // click. lastStepOutcome gives an MDR reply that does not fit the model and no others, and its
    // connect ends with the port closed.
    b.meter->extraReplies.insert(QStringLiteral("MDR"), sim::RQ99XMeter::MdrReply(QStringLiteral("RQ 997"), QStringLiteral("04")));
    b.meter->extraReplies.insert(QStringLiteral("PAR"), sim::RQ99XMeter::ParReply(1234, 30));
    b.meter->extraReplies.insert(QStringLiteral("GLP"), sim::RQ99XMeter::GlpReplyNew({}));
}
} // namespace


class TestConnect : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void forcedSettings()
    {
        LoopBench b(QStringLiteral("RQ 50984"));
        b.link.b_connect_Click();
        QCOMPARE(b.view.port.Settings(), QStringLiteral("2400,n,8,1"));
        QCOMPARE(Globals::BaudRateText, QStringLiteral("2400"));
        QCOMPARE(Globals::BaudListIndex, 1);
        QCOMPARE(b.view.status, QStringLiteral("D31"));
        QCOMPARE(b.view.texts[1], QStringLiteral("01/25/99"));
        // The default of true counts a control the link never touched as enabled, so this passes
        // only if the connect really disabled the model list.
        QVERIFY(!b.view.enabled.value(Control::cmb_model, true));
        QVERIFY2(b.prompts->finished(), qPrintable(b.prompts->report()));
    }

    // The wake-up is written and traced in one piece, also for the models
    // whose commands go out one character at a time.
    void wakeUpTrace()
    {
        // Keeps the sent lines only; what the meter answers plays no part in the check.
        struct Sink : Util::TraceSink {
            QStringList sent;
            void appendSent(const QString& line) override { sent << line; }
            void appendReceived(const QString&) override {}
        } sink;
        LoopBench b(QStringLiteral("RQ 50984"));
        QTemporaryDir dir;
        // The path and the trace switch are globals shared with the later tests, so the old path
        // is kept here and both are put back after the connect.
        const QString keptPath = Globals::AppPath;
        Globals::AppPath = dir.path() + QLatin1Char('/');
        Globals::DebugTraceOn = true;
        Util::SetTraceSink(&sink);
        b.link.bench_connect();
        // The sink is a local of this test: left installed, it would be a dangling pointer for the
        // next traced line.
        Util::SetTraceSink(nullptr);
        Globals::DebugTraceOn = false;
        Globals::AppPath = keptPath;
        QCOMPARE(b.meter->wakeUps, 1);
        // Every sent line ending in z must also end in the whole " : zzzz". A wake-up traced one
        // character at a time would give lines ending in " : z", found by the first filter but not
        // by the second.
        QCOMPARE(sink.sent.filter(QRegularExpression(QStringLiteral("z$"))),
                 sink.sent.filter(QRegularExpression(QStringLiteral(" : zzzz$"))));
        // Exactly one such line, so the comparison above cannot pass on two empty lists.
        QCOMPARE(sink.sent.filter(QRegularExpression(QStringLiteral("zzzz$"))).size(), 1);
        QCOMPARE(b.view.status, QStringLiteral("D31"));
    }

    // A port that cannot be opened: the message names the device and what
    // the system said about it, and the window stays disconnected.
    void portCannotBeOpened_data()
    {
        QTest::addColumn<QString>("device");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << "/nonexistent/tty8944" << QString::fromLocal8Bit(strerror(ENOENT));
        QTest::newRow("permission denied") << "/sys/kernel/notes" << QString::fromLocal8Bit(strerror(EACCES));
        // "pty" is only a marker: the device has no name until the test has opened the pair, and
        // the test then puts the real path in its place.
        QTest::newRow("busy") << "pty" << "in use by another program";
    }
    void portCannotBeOpened()
    {
        QFETCH(QString, device);
        QFETCH(QString, reason);
        // -1 means not opened, so the guard closes only what this row opened, also when a QVERIFY
        // or QSKIP leaves early. Being declared before the bench, the guard runs after the bench
        // is gone, and the lock is held for the whole connect.
        int master = -1;
        int holder = -1;
        auto closeAll = qScopeGuard([&] {
            if (holder >= 0)
                ::close(holder);
            if (master >= 0)
                ::close(master);
        });
        if (device == QLatin1String("pty")) {
            // Another program holds the device.
            master = ::posix_openpt(O_RDWR | O_NOCTTY);
            // The slave side can be opened only after grantpt and unlockpt.
            QVERIFY(master >= 0 && ::grantpt(master) == 0 && ::unlockpt(master) == 0);
            device = QString::fromLocal8Bit(::ptsname(master));
            holder = ::open(device.toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
            // A flock belongs to the open file description, not to the process, so this one stands
            // against a second open of the device even from the same program.
            QVERIFY(holder >= 0 && ::flock(holder, LOCK_EX | LOCK_NB) == 0);
        } else if (device.startsWith(QLatin1String("/sys/"))) {
            // Whether the file refuses depends on the user running the test, so it is tried first.
            // If it opens, or fails for another reason than EACCES, the row is skipped. errno is
            // looked at only when the open failed, so the close cannot disturb it.
            const int fd = ::open(device.toLocal8Bit().constData(), O_RDWR);
            if (fd >= 0)
                ::close(fd);
            if (fd >= 0 || errno != EACCES)
                QSKIP("no device here refuses this user");
        }
        LoopBench b(QStringLiteral("PH 647"));
        // The lookup ignores the port name it is given and returns the row's device for any. The
        // one it replaces is put back on leaving, or later tests would connect to this device.
        auto previous = platform::comm::setPortLookup([device](const QString&) { return device; });
        auto lookupBack = qScopeGuard([&previous] { platform::comm::setPortLookup(std::move(previous)); });
        b.prompts->answer(OK, QStringLiteral("D436"));
        b.link.b_connect_Click();
        // Must come before front() below: with no message asked there would be no first element to
        // read.
        QVERIFY2(b.prompts->finished(), qPrintable(b.prompts->report()));
        const QString message = b.prompts->asked().front().message.text;
        QVERIFY2(message.contains(device + QStringLiteral(": ") + reason), qPrintable(message));
        QCOMPARE(b.prompts->asked().front().message.title, QStringLiteral("D25"));
        QCOMPARE(b.view.status, QStringLiteral("D32"));
        QVERIFY(!b.view.port.PortOpen());
        // The error came before the window was set up as connected.
        QVERIFY(b.view.enabled.value(Control::cmb_model, true));
        QVERIFY(!b.view.timer);
    }

    void lastStepOutcome_data()
    {
        QTest::addColumn<QString>("mdr");   // the meter's answer to its identification
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("message");
        // The meter names itself RQ 999 while RQ 997 is selected; the error state ends at 255 and
        // the text is D126 alone.
        QTest::newRow("wrong model: its own message only") << "RQ 999 04" << 255 << "D126";
        QTest::newRow("Err8: as Err7") << "Err8" << 8 << "D210\rD211";
    }
    void lastStepOutcome()
    {
        QFETCH(QString, mdr);
        QFETCH(int, state);
        QFETCH(QString, message);
        LoopBench b(QStringLiteral("RQ 997"));
        b.meter->extraReplies.insert(QStringLiteral("MDR"), mdr);
        b.prompts->answer(OK, message);
        b.link.b_connect_Click();
        QVERIFY2(b.prompts->finished(), qPrintable(b.prompts->report()));
        QVERIFY(!b.view.port.PortOpen());
        QCOMPARE(int(Globals::CommErrorState), state);
        QCOMPARE(b.view.connectCaption, QStringLiteral("D3"));
        QVERIFY(b.view.enabled.value(Control::b_open));
        // Recorded although the connect failed: the sheet is cleared before the outcome is known.
        QVERIFY(b.view.calls.contains(QStringLiteral("ClearSheetBeforeConnect")));
    }

    // The counterpart of lastStepOutcome: with all three replies in place the same model ends
    // connected, and b_open is locked.
    void rq99xConnected()
    {
        LoopBench b(QStringLiteral("RQ 997"));
        answerAsRQ997(b);
        b.link.b_connect_Click();
        QVERIFY(b.view.port.PortOpen());
        QCOMPARE(b.view.status, QStringLiteral("D31"));
        QVERIFY(!b.view.enabled.value(Control::b_open, true));
        QVERIFY(b.view.calls.contains(QStringLiteral("place frame")));
        QVERIFY(b.view.calls.contains(QStringLiteral("clearInstInfoLabel")));
    }

    // An answer of 2 to the question about clearing the sheet ends the connect before anything is
    // sent to the meter, and it is not treated as an error: the state stays 0.
    void promptCancelled()
    {
        LoopBench b(QStringLiteral("RQ 997"));
        b.view.clearAnswer = 2;
        b.link.b_connect_Click();
        QVERIFY(!b.view.port.PortOpen());
        QCOMPARE(Globals::SheetMode, int16_t(1));
        QCOMPARE(int(Globals::CommErrorState), 0);
        QVERIFY(b.meter->received().isEmpty());
    }

    // A run-time error after the window was set up as connected: the message,
    // then the window is put back to its disconnected state.
    void errorAfterSetup()
    {
        LoopBench b(QStringLiteral("RQ 997"));
        answerAsRQ997(b);
        // The hook throws from inside the connect, at the instrument info step. The full replies
        // are needed for the connect to get that far.
        b.view.onInstInfo = [] { throw basic::RuntimeError(5, QStringLiteral("Invalid procedure call")); };
        b.prompts->answer(OK, QStringLiteral("D436"));
        b.link.b_connect_Click();
        QVERIFY2(b.prompts->finished(), qPrintable(b.prompts->report()));
        QCOMPARE(Globals::LastError.Number, 5);
        QVERIFY(!b.view.port.PortOpen());
        QVERIFY(!b.view.timer);
        QCOMPARE(b.view.connectCaption, QStringLiteral("D3"));
        // Without a default, value() gives false for a control never set, so the list must have
        // been enabled again explicitly.
        QVERIFY(b.view.enabled.value(Control::cmb_model));
    }

    void disconnectClick()
    {
        LoopBench b(QStringLiteral("PH 647"));
        b.open();
        // An error state left from earlier. With the port open the same click handler disconnects,
        // and it must bring the state back to 0.
        Globals::CommErrorState = 6;
        b.link.b_connect_Click();
        QCOMPARE(int(Globals::CommErrorState), 0);
        QVERIFY(!b.view.port.PortOpen());
        QCOMPARE(b.view.status, QStringLiteral("D32"));
    }
};

QTEST_MAIN(TestConnect)
#include "tst_connect.moc"
