// The TZ 9444-77 turbidity meter through the bench window: connect and its
// instrument information, Get Lot, Log Sample and its answer through the
// port's receive event, the watchdog, the failures of the line; on the
// virtual clock against the simulator behind a loop link, and once over a
// pseudo-terminal in real time with the workbook saved, reopened and read
// back by xlrd.
#include "SimBench.h"

#include "core/Conversions.h"
#include "core/Globals.h"
#include "bench/Fbench.h"
#include "families/tz944477/TZ944477.h"
#include "logs/GetLogCommands.h"
#include "logs/LogDownload.h"
#include "platform/basic/Number.h"
#include "platform/basic/Regional.h"
#include "platform/book/F1Book.h"
#include "platform/clock/Clock.h"
#include "platform/comm/MSComm.h"
#include "platform/ui/ScriptedPrompts.h"
#include "sim/TurbidityMeter.h"
#include "workbook/WorkbookGlobals.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

namespace Mb = platform::ui::Mb;

void resetTurbidity()
{
    TZ944477::ResetState();
    Globals::GetLotPending = false;
    Globals::SbtRequestPending = false;
    Globals::MeterLogCount = 0;
    Globals::PortableLots[0].SampleCount = 0;
}

// The meter and the bench window on the virtual clock.
struct Road {
    Road() { resetTurbidity(); }
    platform::ScopedVirtualClock clock;
    sim::TurbidityMeter meter;
    WindowRoad road{QStringLiteral("TZ 9444-77"), &meter};
    platform::ui::ScriptedPrompts script;
    bench::Fbench w;

    // Lets the meter's answer to a log-sample request arrive through the
    // port's receive event.
    bool answer()
    {
        for (int i = 0; i < 400 && Globals::SbtRequestPending; ++i) {
            clock->advance(50);
            QCoreApplication::processEvents();
        }
        return !Globals::SbtRequestPending;
    }
    // Connects; the window's own clock is then driven by the test alone.
    QString connect()
    {
        const QString failure = LoadAndConnect(w, script);
        w.tmr_lcd->stop();
        return failure;
    }
};

// Column 3 of rows 1..n as the sheet shows it.
QStringList values(platform::book::F1Book& book, int n)
{
    QStringList out;
    for (int r = 1; r <= n; ++r)
        out << book.TextRC(r, 3);
    return out;
}

QString regional(QString text)
{
    return text.replace(QLatin1Char('.'), basic::regional().sDecimal);
}

} // namespace

class TestTurbidityE2E : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Connect shows the log count and the calibration points; Get Lot puts
    // the log in reversed; the next sample follows it.
    void getLotThenSample()
    {
        Road t;
        t.meter.log = {QStringLiteral("00012"), QStringLiteral("0.500"), QStringLiteral("01001")};
        const QString failure = t.connect();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QCOMPARE(t.meter.commands, (QStringList{"MOD", "CNT", "CAL"}));
        QCOMPARE(t.w.status->text(), D(31));
        QCOMPARE(t.w.b_connect->text(), D(4));
        QVERIFY(t.w.btnGetLot->isEnabled());
        QVERIFY(!t.w.b_exit->isEnabled());
        QVERIFY(t.w.fraInstInfo->isVisible());
        const QString info = t.w.lblInstInfo->text();
        QVERIFY2(info.contains(D(136) + QStringLiteral("3\r\n")), qPrintable(info));
        QVERIFY2(info.indexOf(QStringLiteral("    0 NTU")) < info.indexOf(QStringLiteral("    500 NTU")), qPrintable(info));

        t.w.btnGetLot->click();
        QVERIFY2(t.script.finished(), qPrintable(t.script.report()));
        auto& book = *t.w.F1Book1;
        QCOMPARE(values(book, 3), (QStringList{"1000", regional("0.50"), "12"}));
        QCOMPARE(book.TextRC(1, 4), D(147));
        QCOMPARE(book.ColText(3), QStringLiteral("NTU"));
        QCOMPARE(int(Globals::MeterLogCount), 3);
        QCOMPARE(t.w.LCD[0]->text(), QStringLiteral("12"));
        QVERIFY(t.w.b_connect->isEnabled());
        QVERIFY(!t.w.b_exit->isEnabled());
        QVERIFY(Globals::DataModified);

        t.meter.sampleValue = QStringLiteral("0.520");
        t.w.b_logsample->click();
        QCOMPARE(t.w.LCD[0]->text(), QStringLiteral("SIP "));
        QVERIFY(!t.w.b_logsample->isEnabled());
        QVERIFY(t.w.tmrSBTWatchdog->isActive());
        QVERIFY(t.answer());
        QCOMPARE(book.TextRC(4, 3), regional("0.52"));
        QCOMPARE(t.w.LCD[0]->text(), regional("0.52"));
        QVERIFY(!t.w.tmrSBTWatchdog->isActive());
        QVERIFY(t.w.b_logsample->isEnabled());
        QVERIFY2(t.script.finished(), qPrintable(t.script.report()));

        t.w.b_connect->click();
        QVERIFY(!t.w.MSComm1->PortOpen());
        QVERIFY(!t.w.fraInstInfo->isVisible());
        QVERIFY(t.w.b_exit->isEnabled());
        QVERIFY(!Globals::GetLotPending);
    }

    // The log count and the calibration answers at Connect, late or paused
    // past the silence that ends them: asked again once the line is quiet,
    // the count and the calibration points shown are the meter's; when no
    // whole answer comes the user is told.
    void lateAnswersAtConnect_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("latency");
        QTest::addColumn<bool>("paused");   // else late
        QTest::addColumn<int>("times");
        QTest::addColumn<int>("at");        // bytes before the pause
        QTest::addColumn<int>("ms");
        QTest::addColumn<int>("message");   // 0: none
        QTest::addColumn<bool>("shown");    // the calibration panel
        QTest::addColumn<int>("count");
        QTest::newRow("answers after 150 ms") << "CNT" << 150 << false << 0 << 0 << 0 << 0 << true << 5;
        QTest::newRow("answers after 250 ms") << "CNT" << 250 << false << 0 << 0 << 0 << 0 << true << 5;
        QTest::newRow("count paused 2.8 s") << "CNT" << 20 << true << 1 << 3 << 2800 << 0 << true << 5;
        for (int at : {1, 4, 7})
            QTest::addRow("count paused 2.8 s after %d bytes, answers after 200 ms", at)
                << "CNT" << 200 << true << 1 << at << 2800 << 0 << true << 5;
        QTest::newRow("count 2.8 s late") << "CNT" << 20 << false << 1 << 0 << 2800 << 0 << true << 5;
        QTest::newRow("count and its retry 2.8 s late") << "CNT" << 20 << false << 2 << 0 << 2800 << 0 << true << 5;
        // Late past both requests' silences: no answer to read a count from.
        QTest::newRow("count always 5 s late") << "CNT" << 20 << false << -1 << 0 << 5000 << 141 << false << 0;
        QTest::newRow("calibration 1.5 s late") << "CAL" << 20 << false << 1 << 0 << 1500 << 0 << true << 5;
        QTest::newRow("calibration 4 s late") << "CAL" << 20 << false << 1 << 0 << 4000 << 0 << true << 5;
        QTest::newRow("calibration and its retry 4 s late") << "CAL" << 20 << false << 2 << 0 << 4000 << 0 << true << 5;
        for (int at : {1, 30, 59})
            QTest::addRow("calibration paused 2.8 s after %d bytes, answers after 200 ms", at)
                << "CAL" << 200 << true << 1 << at << 2800 << 0 << true << 5;
        QTest::newRow("calibration always 6 s late") << "CAL" << 20 << false << -1 << 0 << 6000 << 139 << false << 5;
    }
    void lateAnswersAtConnect()
    {
        QFETCH(QString, command);
        QFETCH(int, latency);
        QFETCH(bool, paused);
        QFETCH(int, times);
        QFETCH(int, at);
        QFETCH(int, ms);
        QFETCH(int, message);
        QFETCH(bool, shown);
        QFETCH(int, count);
        Road t;
        t.meter.generateLog(5);
        t.meter.latencyMs = latency;
        sim::Faults& f = t.meter.faults;
        f.onCommand = command.toLatin1();
        if (paused) {
            f.pause.times = times;
            f.pauseAfterBytes = at;
            f.pauseMs = ms;
        } else {
            f.delay.times = times;
            f.delayMs = ms;
        }
        if (message != 0)
            t.script.answer(Mb::OK, D(message));
        const QString failure = t.connect();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QCOMPARE(int(Globals::MeterLogCount), count);
        QVERIFY(t.w.MSComm1->PortOpen());
        QCOMPARE(t.w.fraInstInfo->isVisible(), shown);
        if (shown) {
            const QString info = t.w.lblInstInfo->text();
            QVERIFY2(info.contains(D(136) + QStringLiteral("5\r\n")), qPrintable(info));
            QVERIFY2(info.contains(QStringLiteral("    500 NTU")), qPrintable(info));
            QVERIFY2(info.contains(QStringLiteral("    0 NTU")), qPrintable(info));
        }
        // The next request reads the meter's own answer.
        t.meter.sampleValue = QStringLiteral("0.520");
        t.w.b_logsample->click();
        QVERIFY(t.answer());
        QVERIFY2(t.script.finished(), qPrintable(t.script.report()));
        QCOMPARE(t.w.F1Book1->TextRC(t.w.F1Book1->LastRow(), 3), regional("0.52"));
        QVERIFY(t.w.MSComm1->PortOpen());
    }

    // Get Lot answered late, past the silence that ends the transfer: told
    // that no record was kept; what the meter then sends of the log is
    // dropped, so the Log Sample that follows at once reads the meter's own
    // answer, and the link stays.
    void getLotLate_data()
    {
        QTest::addColumn<int>("ms");
        QTest::newRow("2.5 s late") << 2500;
        QTest::newRow("3 s late") << 3000;
        QTest::newRow("3.5 s late") << 3500;
    }
    void getLotLate()
    {
        QFETCH(int, ms);
        Road t;
        t.meter.generateLog(5);
        QVERIFY(t.connect().isEmpty());
        sim::Faults& f = t.meter.faults;
        f.onCommand = "LOG";
        f.delay.times = 1;
        f.delayMs = ms;
        t.script.answer(Mb::OK, D(139) + logs::RecordCountLines(0, 5));
        t.w.btnGetLot->click();
        QVERIFY2(t.script.finished(), qPrintable(t.script.report()));
        QCOMPARE(t.w.F1Book1->LastRow(), 0);
        QVERIFY(t.w.MSComm1->PortOpen());

        t.meter.sampleValue = QStringLiteral("0.520");
        t.w.b_logsample->click();
        QVERIFY(t.answer());
        QVERIFY2(t.script.finished(), qPrintable(t.script.report()));
        QCOMPARE(t.w.F1Book1->LastRow(), 1);
        QCOMPARE(t.w.F1Book1->TextRC(1, 3), regional("0.52"));
        QVERIFY(t.w.MSComm1->PortOpen());
        QCOMPARE(t.w.b_connect->text(), D(4));
    }

    // A Get Lot that kept no record (the transfer paused past its silence
    // after a few bytes): the user is told, and the next Log Sample lands in
    // row 1 of the empty sheet.
    void getLotKeptNothing()
    {
        Road t;
        t.meter.generateLog(5);
        QVERIFY(t.connect().isEmpty());
        sim::Faults& f = t.meter.faults;
        f.onCommand = "LOG";
        f.pause.times = 1;
        f.pauseAfterBytes = 10;
        f.pauseMs = 30000;
        const QString told = D(139) + logs::RecordCountLines(0, 5);
        t.script.answer(Mb::OK, told);
        t.w.btnGetLot->click();
        QVERIFY2(t.script.finished(), qPrintable(t.script.report()));
        QCOMPARE(t.w.F1Book1->LastRow(), 0);
        QVERIFY(t.w.MSComm1->PortOpen());

        t.clock->advance(40000);
        QCoreApplication::processEvents();
        t.w.MSComm1->setInBufferCount(0);
        t.meter.sampleValue = QStringLiteral("0.520");
        t.w.b_logsample->click();
        QVERIFY(t.answer());
        QVERIFY2(t.script.finished(), qPrintable(t.script.report()));
        QCOMPARE(t.w.F1Book1->LastRow(), 1);
        QCOMPARE(t.w.F1Book1->TextRC(1, 3), regional("0.52"));
    }

    // A log count whose check byte is 0x03 converts.
    void countWithCheckByte03()
    {
        Road t;
        t.meter.generateLog(2);
        // "00346" sums to 253: its check byte is 0x03.
        t.meter.script(QStringLiteral("CNT"), QStringLiteral("00346"));
        const QString failure = t.connect();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QCOMPARE(int(Globals::MeterLogCount), 346);
        QVERIFY(t.w.lblInstInfo->text().contains(D(136) + QStringLiteral("346")));
    }

    // A log longer than 1638 records downloads whole.
    void longLog()
    {
        const int records = 1650;
        Road t;
        t.meter.generateLog(records);
        const QString failure = t.connect();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QCOMPARE(int(Globals::MeterLogCount), records);
        t.w.btnGetLot->click();
        QVERIFY2(t.script.finished(), qPrintable(t.script.report()));
        QCOMPARE(t.w.F1Book1->LastRow(), records);
        QCOMPARE(int(Globals::MeterLogCount), records);
        // The last record received is in row 1.
        const QString last = t.meter.log.last();
        QCOMPARE(t.w.F1Book1->NumberRC(1, 3), basic::Val(last));
    }

    // The failures of a connect and a download.
    void failures_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("message");
        QTest::addColumn<QStringList>("commands");
        QTest::newRow("no reply") << "silence" << 141 << QStringList{"MOD", "MOD"};
        QTest::newRow("another meter") << "ident" << 126 << QStringList{"MOD"};
        // An answer without a line end is asked again; the same again is
        // another meter's, not one cut short.
        QTest::newRow("another meter, no line end") << "nak" << 126 << QStringList{"MOD", "MOD"};
        QTest::newRow("short transfer") << "cut" << 139 << QStringList{"MOD", "CNT", "CAL", "MOD", "CNT", "CAL", "LOG"};
    }
    void failures()
    {
        QFETCH(QString, fault);
        QFETCH(int, message);
        QFETCH(QStringList, commands);
        Road t;
        t.meter.log = {QStringLiteral("00012"), QStringLiteral("00013")};
        if (fault == u"silence")
            t.meter.faults.silence.times = -1;
        if (fault == u"ident")
            t.meter.ident = QStringLiteral("RQ 5363 V1.0\r\n");
        if (fault == u"nak")
            t.meter.ident = QStringLiteral("\x15");
        if (fault == u"cut")
            t.meter.logCut = 1;
        if (fault == u"cut") {
            // The record that came whole is kept; the meter stays connected.
            QVERIFY(t.connect().isEmpty());
            t.script.answer(Mb::OK, D(message));
            t.w.btnGetLot->click();
            QCOMPARE(t.w.F1Book1->LastRow(), 1);
            QVERIFY(!t.w.b_exit->isEnabled());
            QCOMPARE(t.w.b_connect->text(), D(4));
        } else {
            t.script.answer(Mb::OK, D(message));
            t.w.Form_Load();
            t.w.show();
            t.w.b_connect->click();
            QVERIFY(!t.w.MSComm1->PortOpen());
            QCOMPARE(t.w.status->text(), D(32));
        }
        QVERIFY2(t.script.finished(), qPrintable(t.script.report()));
        QCOMPARE(t.meter.commands, commands);
    }

    // A log transfer cut short or paused longer than the silence that ends
    // it: the records that arrived whole are kept (the last received in row
    // 1), the message says how many are missing, the meter stays connected
    // and the next sample follows the kept rows.
    void transferEndedEarly_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("kept");
        QTest::newRow("cut short") << "cut" << 198;
        QTest::newRow("paused 30 s") << "pause" << 120;
    }
    void transferEndedEarly()
    {
        QFETCH(QString, fault);
        QFETCH(int, kept);
        const int records = 200;
        Road t;
        t.meter.generateLog(records);
        if (fault == u"cut") {
            t.meter.logCut = 30;
        } else {
            t.meter.gapAfter = kept;
            t.meter.gapMs = 30000;
        }
        QVERIFY(t.connect().isEmpty());
        t.script.answer(Mb::OK, D(139));
        t.w.btnGetLot->click();
        QVERIFY2(t.script.finished(), qPrintable(t.script.report()));
        const QStringList lines = t.script.asked().last().message.text.split(QLatin1Char('\r'));
        QCOMPARE(lines, (QStringList{D(139), D(594) + QStringLiteral(" %1").arg(kept),
                                     D(595) + QStringLiteral(" %1").arg(records - kept)}));
        auto& book = *t.w.F1Book1;
        QCOMPARE(book.LastRow(), kept);
        QCOMPARE(book.NumberRC(1, 3), basic::Val(t.meter.log.at(kept - 1)));
        QCOMPARE(book.NumberRC(kept, 3), basic::Val(t.meter.log.at(0)));
        QVERIFY(Globals::DataModified);
        QVERIFY(t.w.MSComm1->PortOpen());
        QCOMPARE(t.w.b_connect->text(), D(4));
        QVERIFY(t.w.b_logsample->isEnabled() && t.w.btnGetLot->isEnabled() && !t.w.b_exit->isEnabled());

        // Whatever comes after the pause is no answer to the sample.
        t.clock->advance(40000);
        QCoreApplication::processEvents();
        t.w.MSComm1->setInBufferCount(0);
        t.meter.sampleValue = QStringLiteral("0.520");
        t.w.b_logsample->click();
        QVERIFY(t.answer());
        QCOMPARE(book.LastRow(), kept + 1);
        QCOMPARE(book.TextRC(kept + 1, 3), regional("0.52"));
    }

    // Replies that never end, at the connect's log count and in the log
    // transfer: each read ends at its bound with dictionary 139; the
    // transfer keeps the records that came whole before the repetition.
    void endlessReplies()
    {
        Road t;
        t.meter.generateLog(5);
        t.meter.endlessLimit = 64 * 1024;
        t.meter.script(QStringLiteral("CNT"), QStringLiteral("\x02" "0005"), 1, sim::Meter::Scripted::Endless);
        t.script.answer(Mb::OK, D(139));
        QVERIFY(t.connect().isEmpty());
        QVERIFY2(t.script.finished(), qPrintable(t.script.report()));
        QCOMPARE(t.w.status->text(), D(31));
        QVERIFY(t.w.btnGetLot->isEnabled());

        // Connected again (a new line: the endless count is over).
        t.w.b_connect->click();
        QVERIFY(!t.w.MSComm1->PortOpen());
        t.w.b_connect->click();
        t.w.tmr_lcd->stop();
        QCOMPARE(int(Globals::MeterLogCount), 5);
        t.meter.faults.after = t.meter.replies() + 3;
        t.meter.faults.endless.times = 1;
        t.script.answer(Mb::OK, D(139));
        t.w.btnGetLot->click();
        QVERIFY2(t.script.finished(), qPrintable(t.script.report()));
        QVERIFY2(t.script.asked().last().message.text.endsWith(D(595) + QStringLiteral(" 1")),
                 qPrintable(t.script.asked().last().message.text));
        QCOMPARE(t.w.F1Book1->LastRow(), 4);
        QVERIFY(t.w.MSComm1->PortOpen());
        QCOMPARE(t.w.b_connect->text(), D(4));
    }

    // A log count that no log can have (more than 16 bits count, negative,
    // no number) is a damaged answer: the connect says so naming it and
    // stays connected without count or calibration information; Get Lot
    // says the same once and asks for no log.
    void unusableCount_data()
    {
        QTest::addColumn<QString>("count");
        QTest::newRow("40000") << "40000";
        QTest::newRow("negative") << "-0005";
        QTest::newRow("no number") << "00x5";
    }
    void unusableCount()
    {
        QFETCH(QString, count);
        Road t;
        t.meter.generateLog(5);
        t.meter.script(QStringLiteral("CNT"), count, 2);
        const QString told = Util::FormatMessage(D(530), {count});
        t.script.answer(Mb::OK, told);
        QVERIFY(t.connect().isEmpty());
        QVERIFY2(t.script.finished(), qPrintable(t.script.report()));
        QCOMPARE(t.meter.commands, (QStringList{"MOD", "CNT"}));
        QVERIFY(t.w.MSComm1->PortOpen());
        QCOMPARE(t.w.b_connect->text(), D(4));
        QCOMPARE(t.w.status->text(), D(31));
        QVERIFY(t.w.b_logsample->isEnabled() && t.w.btnGetLot->isEnabled() && !t.w.b_exit->isEnabled());
        QVERIFY(!t.w.fraInstInfo->isVisible());

        t.script.answer(Mb::OK, told);
        t.w.btnGetLot->click();
        QVERIFY2(t.script.finished(), qPrintable(t.script.report()));
        QVERIFY(!t.meter.commands.contains(QStringLiteral("LOG")));
        QCOMPARE(t.w.F1Book1->LastRow(), 0);
        QVERIFY(t.w.MSComm1->PortOpen());
        QCOMPARE(t.w.b_connect->text(), D(4));
        QVERIFY(t.w.b_connect->isEnabled() && t.w.btnGetLot->isEnabled());
    }

    // A log-count answer that never ends at Get Lot: one message, no log
    // asked for; the counts are the ones the answer keeps repeating (the log
    // has grown since the connect read its count), none when it repeats no
    // count.
    void endlessCountAtGetLot_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("repeated");   // -1: no counts told
        QTest::newRow("repeated count") << QStringLiteral("\x02" "0008") << 8;
        QTest::newRow("no count") << QStringLiteral("\x02" "00x8") << -1;
    }
    void endlessCountAtGetLot()
    {
        QFETCH(QString, answer);
        QFETCH(int, repeated);
        Road t;
        t.meter.generateLog(5);
        t.meter.endlessLimit = 64 * 1024;
        QVERIFY(t.connect().isEmpty());
        QCOMPARE(int(Globals::MeterLogCount), 5);
        t.meter.generateLog(8);
        t.meter.script(QStringLiteral("CNT"), answer, 1, sim::Meter::Scripted::Endless);
        const QString told = D(139) + (repeated < 0 ? QString() : logs::RecordCountLines(0, repeated));
        t.script.answer(Mb::OK, told);
        t.w.btnGetLot->click();
        QVERIFY2(t.script.finished(), qPrintable(t.script.report()));
        QCOMPARE(t.script.asked().last().message.text, told);
        QVERIFY(!t.meter.commands.contains(QStringLiteral("LOG")));
        QCOMPARE(t.w.F1Book1->LastRow(), 0);
        QVERIFY(t.w.MSComm1->PortOpen());
        QCOMPARE(t.w.b_connect->text(), D(4));
    }

    // No answer to a log sample: the watchdog (fired here) ends the link.
    void watchdog()
    {
        Road t;
        t.meter.log = {QStringLiteral("00012")};
        QVERIFY(t.connect().isEmpty());
        t.meter.script(QStringLiteral("SBT"), QString(), 1, sim::Meter::Scripted::Silent);
        t.w.b_logsample->click();
        QVERIFY(!t.answer());
        Globals::AutologOn = true;
        QVERIFY(t.w.tmrSBTWatchdog->isActive());
        t.script.answer(Mb::OK, D(146));
        t.w.tmrSBTWatchdog_Timer();
        QVERIFY2(t.script.finished(), qPrintable(t.script.report()));
        QVERIFY(!Globals::SbtRequestPending);
        QVERIFY(!Globals::AutologOn);
        QVERIFY(!t.w.MSComm1->PortOpen());
        QVERIFY(!t.w.tmrSBTWatchdog->isActive());
        QCOMPARE(t.w.status->text(), D(32));
        QCOMPARE(t.w.b_connect->text(), D(3));
        QCOMPARE(t.w.F1Book1->LastRow(), 0);
    }

    // A meter that falls silent before or in the middle of its answer to the
    // identification of a Log Sample or a Get Lot: the message says which
    // (no answer, an answer cut short) and the link closes at once, with
    // Connect, Settings and Exit within reach.
    void silentAtIdentification_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("bytes");     // of the identity answer sent before the freeze
        QTest::addColumn<int>("message");
        QTest::newRow("Log Sample after a Get Lot cut by the freeze") << "sample after lot" << 0 << 141;
        QTest::newRow("Log Sample, identity cut") << "sample" << 5 << 139;
        QTest::newRow("Get Lot, identity cut after 3 bytes") << "lot" << 3 << 139;
        QTest::newRow("Get Lot, identity cut after 9 bytes") << "lot" << 9 << 139;
    }
    void silentAtIdentification()
    {
        QFETCH(QString, button);
        QFETCH(int, bytes);
        QFETCH(int, message);
        Road t;
        t.meter.generateLog(5);
        QVERIFY(t.connect().isEmpty());
        if (button == u"sample after lot") {
            // Frozen 7 bytes into the third record of the transfer: two whole
            // records are kept and the link stays open.
            const int identity = 18, count = 7, calibration = 60;
            t.meter.faults.freezeAfterBytes = t.meter.bytesSent() + identity + count + calibration + 2 * 20 + 7;
            t.script.answer(Mb::OK, D(139));
            t.w.btnGetLot->click();
            QVERIFY2(t.script.finished(), qPrintable(t.script.report()));
            QCOMPARE(t.w.F1Book1->LastRow(), 2);
            QVERIFY(t.w.MSComm1->PortOpen());
        } else {
            t.meter.faults.freezeAfterBytes = t.meter.bytesSent() + bytes;
        }
        t.script.answer(Mb::OK, D(message));
        (button == u"lot" ? t.w.btnGetLot : t.w.b_logsample)->click();
        QVERIFY2(t.script.finished(), qPrintable(t.script.report()));
        QCOMPARE(t.script.asked().last().message.text, D(message));
        QVERIFY(t.meter.frozen());
        QVERIFY(!t.w.MSComm1->PortOpen());
        QVERIFY(!t.w.tmrSBTWatchdog->isActive());
        QVERIFY(!Globals::SbtRequestPending);
        QCOMPARE(t.w.status->text(), D(32));
        QCOMPARE(t.w.b_connect->text(), D(3));
        QVERIFY(t.w.b_connect->isEnabled() && t.w.b_settings->isEnabled() && t.w.b_exit->isEnabled());
        QVERIFY(t.w.cmb_model->isEnabled());
    }

    // A meter that repeats its identification without end at a Log Sample
    // or a Get Lot: nothing more is asked of it and nothing it sends is
    // written; the message says the answer is damaged and the link closes.
    void talksOnAtIdentification_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("Log Sample") << "sample";
        QTest::newRow("Get Lot") << "lot";
    }
    void talksOnAtIdentification()
    {
        QFETCH(QString, button);
        Road t;
        t.meter.generateLog(5);
        QVERIFY(t.connect().isEmpty());
        const qsizetype asked = t.meter.commands.size();
        t.meter.endlessLimit = 64 * 1024;
        t.meter.faults.after = t.meter.replies();
        t.meter.faults.endless.times = 1;
        t.script.answer(Mb::OK, D(139));
        (button == u"lot" ? t.w.btnGetLot : t.w.b_logsample)->click();
        t.answer();
        QVERIFY2(t.script.finished(), qPrintable(t.script.report()));
        QCOMPARE(t.meter.commands.mid(asked), QStringList{QStringLiteral("MOD")});
        QVERIFY(!t.w.MSComm1->PortOpen());
        QVERIFY(!Globals::SbtRequestPending);
        QCOMPARE(t.w.F1Book1->LastRow(), 0);
        QCOMPARE(t.w.status->text(), D(32));
    }

    // The meter's error frame stops autolog with its message; "CAP" shows on
    // the LCD; a damaged answer is reported; none of them writes a row.
    void answersWithoutRow_data()
    {
        QTest::addColumn<QString>("sample");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("lcd");
        QTest::addColumn<bool>("autolog");
        QTest::addColumn<bool>("watchdog");
        QTest::newRow("error frame") << "ERROR" << "error" << "----" << false << false;
        QTest::newRow("CAP") << "CAP" << "" << "CAP " << false << false;
        QTest::newRow("bad check byte") << "badcheck" << "139" << "----" << true << true;
    }
    void answersWithoutRow()
    {
        QFETCH(QString, sample);
        QFETCH(QString, message);
        QFETCH(QString, lcd);
        QFETCH(bool, autolog);
        QFETCH(bool, watchdog);
        Road t;
        t.meter.log = {QStringLiteral("00012")};
        QVERIFY(t.connect().isEmpty());
        t.w.b_autolog->click();
        if (sample == u"badcheck") {
            t.meter.badCheck.times = 1;
        } else {
            t.meter.sampleValue = sample;
        }
        if (message == u"error")
            t.script.answer(Mb::OK, D(145));
        else if (!message.isEmpty())
            t.script.answer(Mb::OK, D(139));
        t.w.b_logsample->click();
        QVERIFY(t.answer());
        QVERIFY2(t.script.finished(), qPrintable(t.script.report()));
        QCOMPARE(t.w.F1Book1->LastRow(), 0);
        QCOMPARE(t.w.LCD[0]->text(), lcd);
        QCOMPARE(Globals::AutologOn, autolog);
        QCOMPARE(t.w.tmrSBTWatchdog->isActive(), watchdog);
        QVERIFY(t.w.MSComm1->PortOpen());
    }

    // Autolog on the window's clock: a request at each 20-second step.
    void autologOnTheClock()
    {
        Road t;
        t.meter.log = {QStringLiteral("00012")};
        QVERIFY(t.connect().isEmpty());
        Globals::AutologPeriod = 20000;
        t.w.b_autolog->click();
        QCOMPARE(t.w.b_autolog->text(), D(27));
        QVERIFY(!t.w.b_save->isEnabled());
        for (int i = 0; i < 1200 && t.w.F1Book1->LastRow() < 3; ++i) {
            t.clock->advance(60);
            t.w.tmr_lcd_Timer();
            QCoreApplication::processEvents();
        }
        QCOMPARE(t.w.F1Book1->LastRow(), 3);
        QCOMPARE(t.meter.commands.count(QStringLiteral("SBT")), 3);
        t.w.b_autolog->click();
        QVERIFY(!Globals::AutologOn);
        QVERIFY(t.w.b_save->isEnabled());
        QCOMPARE(t.w.status->text(), D(31));
    }

    // A healthy meter's Connect: each request goes out once the answer
    // before it has come whole, not after a silence as long as a window.
    void healthyConnectWaitsForNoSilence_data()
    {
        QTest::addColumn<QString>("lineEnd");   // of the identification
        QTest::newRow("CR LF") << "\r\n";
        QTest::newRow("CR") << "\r";
        QTest::newRow("LF") << "\n";
    }
    void healthyConnectWaitsForNoSilence()
    {
        QFETCH(QString, lineEnd);
        Road t;
        t.meter.generateLog(5);
        t.meter.ident = QStringLiteral("TZ 9444-77 V1.04") + lineEnd;
        QVERIFY(t.connect().isEmpty());
        QCOMPARE(t.meter.commands, (QStringList{QStringLiteral("MOD"), QStringLiteral("CNT"), QStringLiteral("CAL")}));
        QCOMPARE(int(Globals::MeterLogCount), 5);
        QVERIFY(t.w.fraInstInfo->isVisible());
        const QList<qint64>& at = t.meter.commandTimes;
        const auto& row = Globals::BenchCommands;
        QString times;
        for (qint64 a : at)
            times += QString::number(a - at[0]) + QLatin1Char(' ');
        // The identification's answer is read dlycmd2set after its request;
        // the count's reply ends after a silence of its own.
        QVERIFY2(at[1] - at[0] <= row.dlycmd2set + row.dlyprefix + 100, qPrintable(times));
        QVERIFY2(at[2] - at[1] <= row.dlycmd2set + 2000 + row.dlyprefix + 100, qPrintable(times));
    }

    // Autolog clicked a while after Connect: its first request falls on the
    // next 20-second step of the clock's grid, the next one 20 s later.
    void autologFirstRequestOnTheGrid()
    {
        Road t;
        t.meter.log = {QStringLiteral("00012")};
        QVERIFY(t.connect().isEmpty());
        // The grid the clock keeps from Connect.
        const qint64 grid = Globals::ClockLastTick;
        Globals::AutologPeriod = 20000;
        t.clock->advance(7300);
        t.w.b_autolog->click();
        const qint64 clicked = t.clock->now();
        QList<qint64> requests;
        for (int i = 0; i < 1200 && requests.size() < 2; ++i) {
            t.clock->advance(60);
            t.w.tmr_lcd_Timer();
            QCoreApplication::processEvents();
            const QList<qint64>& at = t.meter.commandTimes;
            for (qsizetype k = 0; k < at.size(); ++k)
                if (t.meter.commands.at(k) == QLatin1String("SBT") && at[k] > clicked && !requests.contains(at[k]))
                    requests << at[k];
        }
        QCOMPARE(requests.size(), 2);
        QVERIFY(requests[0] > clicked);
        // A request goes out after its identification, well within a second
        // of its step.
        const qint64 offGrid = (requests[0] - grid) % 20000;
        QVERIFY2(offGrid < 1000, qPrintable(QString::number(offGrid)));
        QVERIFY2(qAbs(requests[1] - requests[0] - 20000) < 200, qPrintable(QString::number(requests[1] - requests[0])));
    }

    // Over a pseudo-terminal in real time: connect, Get Lot, Log Sample,
    // saved as Excel 5, reopened with its checksum intact, read by xlrd.
    void overPty()
    {
        resetTurbidity();
        SimBench b(QStringLiteral("turbidity"), QStringLiteral("TZ 9444-77"),
                   {QStringLiteral("--count"), QStringLiteral("5"), QStringLiteral("--value"), QStringLiteral("01001")});
        MeterSimPrompts& prompts = b.prompts;
        bench::Fbench& w = b.w;
        const QString failure = b.connect();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QCOMPARE(int(Globals::MeterLogCount), 5);

        w.btnGetLot->click();
        QVERIFY2(prompts.script.finished(), qPrintable(prompts.script.report()));
        QCOMPARE(w.F1Book1->LastRow(), 5);
        w.b_logsample->click();
        QVERIFY(WaitUntil([] { return !Globals::SbtRequestPending; }, 20000));
        QCOMPARE(w.F1Book1->LastRow(), 6);
        QCOMPARE(w.F1Book1->NumberRC(6, 3), 1000.0);
        QCOMPARE(w.F1Book1->TextRC(6, 4), D(147));
        QCOMPARE(w.LCD[0]->text(), QStringLiteral("Ovr "));
        const QStringList shown = values(*w.F1Book1, 6);

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("turbidity.xls"));
        prompts.script.save(path);
        w.b_save_Click();
        QVERIFY2(prompts.script.finished(), qPrintable(prompts.script.report()));
        w.b_connect->click();
        QVERIFY(!w.MSComm1->PortOpen());
        prompts.script.answer(Mb::Yes, D(64)).open(path);
        w.b_open_Click();
        QVERIFY2(prompts.script.finished(), qPrintable(prompts.script.report()));
        QCOMPARE(int(Globals::ChecksumState), 1);
        QCOMPARE(values(*w.F1Book1, 6), shown);

        const QString out = ReadBackWithXlrd(path, QStringLiteral("s=b.sheet_by_index(0)\n"
                                                                  "print(b.biff_version, [s.cell_value(r,2) for r in "
                                                                  "range(s.nrows-6,s.nrows)], s.cell_value(s.nrows-1,3))"))
                                .trimmed();
        QVERIFY2(out.startsWith(QStringLiteral("50 [")), qPrintable(out));
        QVERIFY2(out.endsWith(QStringLiteral("1000.0] ") + D(147)), qPrintable(out));
        w.hide();
        QVERIFY(b.sim.stop(10000));
    }
};

QTEST_MAIN(TestTurbidityE2E)
#include "tst_tz944477e2e.moc"
