// The RQ556XX meters through the bench window: the connect order and its
// failures, the instrument-information panel, readings on the family's own
// clock, autolog rows, a reading for another measure, a refused reading,
// six failed tries; on the virtual clock against the simulator behind a
// loop link, and once over a pseudo-terminal in real time with the workbook
// saved, reopened (the measure comes back with it) and read back by xlrd.
#include "SimBench.h"

#include "core/Globals.h"
#include "bench/BenchClock.h"
#include "bench/Fbench.h"
#include "views/TwipsBox.h"
#include "families/rq556xx/RQ556XX.h"
#include "platform/basic/Number.h"
#include "platform/basic/Regional.h"
#include "platform/book/F1Book.h"
#include "platform/clock/Clock.h"
#include "platform/comm/MSComm.h"
#include "platform/ui/ScriptedPrompts.h"
#include "sim/RQ556XXMeter.h"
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

QString regional(QString text)
{
    return text.replace(QLatin1Char('.'), basic::regional().sDecimal);
}

// The meter and the bench window on the virtual clock.
struct Road {
    explicit Road(const QString& model = QStringLiteral("RQ 5363"), int measure = 0) : meter(model), road(model, &meter)
    {
        Globals::SampleBusy = false;
        road.writeIni("Bench", "SelectedInput", QString::number(measure));
    }
    platform::ScopedVirtualClock clock;
    sim::RQ556XXMeter meter;
    WindowRoad road;
    platform::ui::ScriptedPrompts script;
    bench::Fbench w;

    QString connect() { return LoadAndConnect(w, script); }
    // Ticks the window's clock until done() or the ticks run out.
    bool tickUntil(const std::function<bool()>& done, int ticks = 2000)
    {
        w.tmr_lcd->stop();
        for (int i = 0; i < ticks && !done(); ++i) {
            clock->advance(bench::TickMs);
            w.tmr_lcd_Timer();
        }
        return done();
    }
    int readings() const { return int(meter.commands.count(QStringLiteral("RDG"))); }
};

} // namespace

Q_DECLARE_METATYPE(sim::Faults)

class TestRQ556XXE2E : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Identify, select, calibration, setup; the panel; a reading at the
    // first tick; rows by autolog and Log Sample; disconnect.
    void connectReadLog()
    {
        Road t;
        const QString failure = t.connect();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QCOMPARE(t.meter.commands, (QStringList{"MOD", "MS0", "CAL", "SET"}));
        QCOMPARE(t.w.b_connect->text(), D(4));
        QCOMPARE(t.w.status->text(), D(31));
        QVERIFY(!t.w.cmb_model->isEnabled());
        QVERIFY(t.w.fraInstInfo->isVisible());
        QCOMPARE(t.w.fraInstInfo->title(), D(137));
        const QString info = t.w.lblInstInfo->text();
        QVERIFY2(info.startsWith(D(164)) && info.contains(D(165)) && info.contains(D(172) + QStringLiteral(": 1.9")),
                 qPrintable(info));
        const double width = bench::tw::width(t.w.fraInstInfo);

        QVERIFY(t.tickUntil([&] { return t.readings() == 1; }, 2));
        QCOMPARE(t.w.LCD[0]->text(), QStringLiteral("1413"));
        QCOMPARE(t.w.um[0]->text(), QStringLiteral("µS/cm"));
        QCOMPARE(t.w.LCD[1]->text(), regional("25.0"));
        QCOMPARE(t.w.um[1]->text(), QStringLiteral("°C"));
        QCOMPARE(t.w.status->text(), D(31));

        Globals::AutologPeriod = 10000;
        t.w.b_autolog->click();
        QVERIFY(Globals::AutologOn);
        QVERIFY(t.tickUntil([] { return Globals::SheetRow >= 2; }));
        t.w.b_autolog->click();
        QVERIFY(!Globals::AutologOn);
        t.w.b_logsample->click();
        QCOMPARE(Globals::SheetRow, 3);
        auto& book = *t.w.F1Book1;
        for (int r = 1; r <= 3; ++r) {
            QCOMPARE(book.NumberRC(r, 3), 1413.0);
            QCOMPARE(book.NumberRC(r, 4), 25.0);
        }
        QCOMPARE(book.ColText(3), QStringLiteral("µS/cm"));

        t.w.b_connect->click();
        QVERIFY(!t.w.MSComm1->PortOpen());
        QVERIFY(!t.w.fraInstInfo->isVisible());
        QVERIFY(t.w.cmb_model->isEnabled());
        QCOMPARE(t.w.status->text(), D(32));
        // Connected again, the panel has the size of the first connect.
        t.w.b_connect->click();
        QVERIFY(t.w.MSComm1->PortOpen());
        QCOMPARE(bench::tw::width(t.w.fraInstInfo), width);
        QVERIFY2(t.script.finished(), qPrintable(t.script.report()));
    }

    // A reading of another measure selects the measure again; a refused
    // reading waits 4 s; both then succeed.
    void retries_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QStringList>("commands");
        QTest::addColumn<int>("waited");   // at least, ms
        QTest::newRow("wrong measure") << "wrong" << QStringList{"RDG", "MS0", "RDG"} << 6000;
        QTest::newRow("lone CAN") << "can" << QStringList{"RDG", "RDG"} << 4000;
    }
    void retries()
    {
        QFETCH(QString, fault);
        QFETCH(QStringList, commands);
        QFETCH(int, waited);
        Road t;
        QVERIFY(t.connect().isEmpty());
        t.meter.commands.clear();
        (fault == u"wrong" ? t.meter.wrongMeasure : t.meter.canReadings).times = 1;
        const qint64 start = t.clock->now();
        QVERIFY(t.tickUntil([&] { return t.w.LCD[0]->text() == QLatin1String("1413"); }, 2));
        QCOMPARE(t.meter.commands, commands);
        QVERIFY(t.clock->now() - start >= waited);
        QVERIFY(t.w.MSComm1->PortOpen());
        QVERIFY2(t.script.finished(), qPrintable(t.script.report()));
    }

    // A reading answered late (on one try, a try and its retry, or every
    // try), by a meter slow to start, or paused past the silence that ends a
    // reply: the reading shown and logged is the meter's answer to its own
    // request, and the next reading is the next answer, never the end of the
    // late one.
    void lateReading_data()
    {
        QTest::addColumn<int>("latency");
        QTest::addColumn<sim::Faults>("faults");
        // Each reading reply in turn late by this much (0: on time), past
        // the faults.
        QTest::addColumn<QList<int>>("delays");
        sim::Faults f;
        f.onCommand = "RDG";
        QTest::newRow("answers after 150 ms") << 150 << f << QList<int>{};
        QTest::newRow("answers after 250 ms") << 250 << f << QList<int>{};
        sim::Faults late = f;
        late.delay.times = 1;
        for (int ms : {700, 2000}) {
            late.delayMs = ms;
            QTest::addRow("%d ms late", ms) << 20 << late << QList<int>{};
        }
        late.delay.times = 2;
        late.delayMs = 1200;
        QTest::newRow("a try and its retry 1.2 s late") << 20 << late << QList<int>{};
        late.delay.times = -1;
        QTest::newRow("every try 1.2 s late") << 20 << late << QList<int>{};
        QTest::newRow("a try 2 s late, its retry 1.2 s late") << 20 << f << QList<int>{2000, 1200};
        sim::Faults paused = f;
        paused.pause.times = 1;
        paused.pauseAfterBytes = 5;
        for (int ms : {700, 2000}) {
            paused.pauseMs = ms;
            QTest::addRow("paused %d ms", ms) << 20 << paused << QList<int>{};
        }
        paused.pauseMs = 1500;
        for (int at : {1, 9, 17}) {
            paused.pauseAfterBytes = at;
            QTest::addRow("paused 1.5 s after %d bytes, answers after 200 ms", at) << 200 << paused << QList<int>{};
        }
        sim::Faults cut = f;
        cut.cutShort.times = 1;
        for (int bytes : {1, 10, 17}) {
            cut.cutBytes = bytes;
            QTest::addRow("cut short by %d bytes, the retry answered", bytes) << 20 << cut << QList<int>{};
        }
    }
    void lateReading()
    {
        QFETCH(int, latency);
        QFETCH(sim::Faults, faults);
        QFETCH(QList<int>, delays);
        Road t;
        QVERIFY(t.connect().isEmpty());
        t.meter.latencyMs = latency;
        t.meter.faults = faults;
        t.meter.beforeEachReply = [&delays](sim::Meter& m, const QByteArray& command, const QByteArray&) {
            if (command.contains("RDG") && !delays.isEmpty()) {
                m.faults.delay.times = 1;
                m.faults.delayMs = delays.takeFirst();
            }
        };
        t.meter.valueDigits = 1500;
        t.meter.temperatureDigits = 213;
        QVERIFY(t.tickUntil([&] { return t.w.LCD[0]->text() == QLatin1String("1500"); }));
        QCOMPARE(t.w.LCD[1]->text(), regional("21.3"));
        t.w.b_logsample->click();
        // The next reading asked at once, while a try of the last one may
        // still be answered.
        t.meter.valueDigits = 1600;
        t.meter.temperatureDigits = 224;
        const bench::MeterPanel p = bench::MeterPanelOf(t.w);
        QCOMPARE(RQ556XX::RequestReading(p), 0);
        RQ556XX::PaintLcd(p);
        QCOMPARE(t.w.LCD[0]->text(), QStringLiteral("1600"));
        QCOMPARE(t.w.LCD[1]->text(), regional("22.4"));
        t.w.b_logsample->click();
        auto& book = *t.w.F1Book1;
        QCOMPARE(Globals::SheetRow, 2);
        QCOMPARE(book.NumberRC(1, 3), 1500.0);
        QCOMPARE(book.NumberRC(2, 3), 1600.0);
        QCOMPARE(book.NumberRC(2, 4), 22.4);
        QVERIFY(t.w.MSComm1->PortOpen());
        QVERIFY2(t.script.finished(), qPrintable(t.script.report()));
        t.meter.beforeEachReply = {};
    }

    // One reading reply lost: the retry's answer is shown, and the next
    // reading, asked at once, goes out about one window after it, never
    // after the span of the six tries.
    void oneLostReplyCostsAWindow()
    {
        Road t;
        QVERIFY(t.connect().isEmpty());
        t.w.tmr_lcd->stop();
        const bench::MeterPanel p = bench::MeterPanelOf(t.w);
        qint64 t0 = t.clock->now();
        QCOMPARE(RQ556XX::RequestReading(p), 0);
        const qint64 healthy = t.clock->now() - t0;
        t.meter.faults.onCommand = "RDG";
        t.meter.faults.silence.times = 1;
        t0 = t.clock->now();
        for (int value : {1600, 1700}) {
            t.meter.valueDigits = value;
            QCOMPARE(RQ556XX::RequestReading(p), 0);
            RQ556XX::PaintLcd(p);
            QCOMPARE(t.w.LCD[0]->text(), QString::number(value));
        }
        const auto& row = Globals::BenchCommands;
        const qint64 window = qint64(row.dlyprefix) + 2 * qint64(row.dlyset2cmd) + row.TimeOut;
        const qint64 more = t.clock->now() - t0 - 2 * healthy;
        QVERIFY2(more <= 3 * window, qPrintable(QString::number(more)));
        QVERIFY(t.w.MSComm1->PortOpen());
        QVERIFY2(t.script.finished(), qPrintable(t.script.report()));
    }

    // A meter that stops answering readings, or never stops talking: told
    // within the six tries' windows and one more.
    void unansweredReadingBounded_data()
    {
        QTest::addColumn<QString>("meter");
        QTest::newRow("silent") << "silent";
        QTest::newRow("never stops") << "endless";
        // Its reading over and over, each frame's last byte (the check byte)
        // left out: every frame reads as a reading whose check byte is the
        // next frame's STX.
        QTest::newRow("repeats its reading without end") << "repeats";
    }
    void unansweredReadingBounded()
    {
        QFETCH(QString, meter);
        Road t;
        QVERIFY(t.connect().isEmpty());
        t.meter.endlessLimit = 1 << 20;
        if (meter == QLatin1String("endless"))
            t.meter.script(QStringLiteral("RDG"), QStringLiteral("\x02 0"), 1, sim::Meter::Scripted::Endless);
        else if (meter == QLatin1String("repeats"))
            t.meter.faults.endless.times = -1;
        else
            t.meter.faults.silence.times = -1;
        t.script.answer(Mb::OK, D(25));
        t.w.tmr_lcd->stop();
        const qint64 begun = t.clock->now();
        QCOMPARE(RQ556XX::RequestReading(bench::MeterPanelOf(t.w)), 2);
        const qint64 took = t.clock->now() - begun;
        const auto& row = Globals::BenchCommands;
        const qint64 window = row.dlyprefix + 2 * row.dlyset2cmd + row.TimeOut;
        QVERIFY2(took <= 6 * window + window, qPrintable(QString::number(took)));
        qInfo("told after %lld ms (window %lld ms)", took, window);
        QVERIFY2(t.script.finished(), qPrintable(t.script.report()));
    }

    // Six failed tries with autolog on: the message, autolog off, no row,
    // disconnected.
    void sixFailures()
    {
        Road t;
        QVERIFY(t.connect().isEmpty());
        t.w.b_autolog->click();
        t.meter.faults.silence.times = -1;
        t.meter.commands.clear();
        t.script.answer(Mb::OK, D(25));
        t.tickUntil([&] { return !t.w.MSComm1->PortOpen(); }, 2);
        QVERIFY2(t.script.finished(), qPrintable(t.script.report()));
        QCOMPARE(t.meter.commands.count(QStringLiteral("RDG")), 6);
        QVERIFY(!Globals::AutologOn);
        QVERIFY(!t.w.MSComm1->PortOpen());
        QCOMPARE(Globals::SheetRow, 0);
        QCOMPARE(RQ556XX::RQ556XXReading[2], QStringLiteral("Err"));
        // The status says what the link is: down.
        QCOMPARE(t.w.status->text(), D(32));
        QCOMPARE(t.w.b_connect->text(), D(3));
        QVERIFY(!Globals::SampleBusy);
    }

    // A connect that fails closes the port without a message, unless the
    // meter is another model; an identification that sums to 0 connects.
    void connectFailures_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("message");   // 0 none
        QTest::addColumn<bool>("connected");
        QTest::newRow("no identification") << "silence" << 141 << false;
        QTest::newRow("garbage") << "garbage" << 139 << false;
        QTest::newRow("a reply without end") << "endless" << 139 << false;
        QTest::newRow("bad check byte") << "check" << 139 << false;
        QTest::newRow("another model") << "model" << 126 << false;
        QTest::newRow("selection refused") << "nak" << 25 << false;
        QTest::newRow("selection refused with CAN") << "can" << 25 << false;
        QTest::newRow("no setup reply") << "setup" << 141 << false;
        QTest::newRow("identification sums to 0") << "zero" << 0 << true;
        QTest::newRow("resistivity on a three-measure model") << "measure3" << 0 << true;
    }
    void connectFailures()
    {
        QFETCH(QString, fault);
        QFETCH(int, message);
        QFETCH(bool, connected);
        Road t(fault == u"measure3" ? QStringLiteral("RQ 5569") : QStringLiteral("RQ 5363"), fault == u"measure3" ? 3 : 0);
        if (fault == u"silence")
            t.meter.faults.silence.times = -1;
        if (fault == u"garbage")
            t.meter.faults.garbage.times = -1;
        if (fault == u"endless")
            t.meter.faults.endless.times = 1;
        if (fault == u"check")
            t.meter.badCheck.times = 1;
        if (fault == u"model")
            t.meter.reportedNumber = QStringLiteral("5362");
        if (fault == u"nak" || fault == u"can") {
            t.meter.refuseSelect.times = 1;
            t.meter.refuseWithCan = fault == u"can";
        }
        if (fault == u"setup")
            t.meter.script(QStringLiteral("SET"), QString(), 1, sim::Meter::Scripted::Silent);
        t.meter.zeroSumIdent = fault == u"zero";
        if (message)
            t.script.answer(Mb::OK, D(message));
        t.w.Form_Load();
        t.w.show();
        t.w.b_connect->click();
        QVERIFY2(t.script.finished(), qPrintable(t.script.report()));
        QCOMPARE(t.w.MSComm1->PortOpen(), connected);
        QCOMPARE(t.w.status->text(), D(connected ? 31 : 32));
        if (fault == u"zero")
            QCOMPARE(uint8_t(sim::RQ556XXMeter::Frame(t.meter.identPayload()).back()), uint8_t(0));
        if (fault == u"measure3")
            QCOMPARE(t.meter.commands.at(1), QStringLiteral("MS0"));
        if (fault == u"setup") {
            // The panel shown before the failure stays; the next connect
            // does not grow it.
            QVERIFY(t.w.fraInstInfo->isVisible());
            const double width = bench::tw::width(t.w.fraInstInfo);
            t.w.b_connect->click();
            QVERIFY(t.w.MSComm1->PortOpen());
            QCOMPARE(bench::tw::width(t.w.fraInstInfo), width);
        }
    }

    // Over a pseudo-terminal in real time: TDS on an RQ 9644, readings in
    // g/l logged as ppm, saved as Excel 5; the reopened workbook brings the
    // measure back; xlrd reads the rows.
    void overPty()
    {
        SimBench b(QStringLiteral("rq556xx"), QStringLiteral("RQ 9644"),
                   {QStringLiteral("--value"), QStringLiteral("12345"), QStringLiteral("--decimals"), QStringLiteral("0")});
        b.road.writeIni("Bench", "SelectedInput", QStringLiteral("1"));
        Globals::SampleBusy = false;
        MeterSimPrompts& prompts = b.prompts;
        bench::Fbench& w = b.w;
        const QString failure = b.connect();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QVERIFY2(w.lblInstInfo->text().contains(D(180)), qPrintable(w.lblInstInfo->text()));
        QVERIFY(WaitUntil([&] { return w.um[0]->text() == QLatin1String("g/l"); }, 20000));
        QCOMPARE(w.LCD[0]->text(), regional("12.34"));

        Globals::AutologPeriod = 1;
        w.b_autolog->click();
        for (int n = 1; n <= 2; ++n) {
            w.enable_timer(true);
            QVERIFY(WaitUntil([&] { return Globals::SheetRow >= n; }, 20000));
        }
        w.b_autolog->click();
        QCOMPARE(w.F1Book1->NumberRC(1, 3), 12340.0);
        QCOMPARE(w.F1Book1->ColText(3), QStringLiteral("ppm"));
        w.b_connect->click();
        QVERIFY(!w.MSComm1->PortOpen());

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("tds.xls"));
        prompts.script.save(path);
        w.b_save_Click();
        // Another measure chosen meanwhile; the file brings TDS back.
        Globals::InputChannel = 0;
        RQ556XX::ApplyMeasureSelection(bench::MeterPanelOf(w));
        QCOMPARE(w.um[0]->text(), QStringLiteral("µS/cm"));
        prompts.script.answer(Mb::Yes, D(64)).open(path);
        w.b_open_Click();
        QVERIFY2(prompts.script.finished(), qPrintable(prompts.script.report()));
        QCOMPARE(int(Globals::ChecksumState), 1);
        QCOMPARE(int(Globals::InputChannel), 1);
        QCOMPARE(w.um[0]->text(), QStringLiteral("ppm"));

        QCOMPARE(ReadBackWithXlrd(path, QStringLiteral("s=b.sheet_by_index(0)\n"
                                                       "print(b.biff_version, s.cell_value(12,2), "
                                                       "[s.cell_value(r,2) for r in range(s.nrows-2,s.nrows)])"))
                     .trimmed(),
                 QStringLiteral("50 ppm [12340.0, 12340.0]"));
        w.hide();
        QVERIFY(b.sim.stop(10000));
    }
};

QTEST_MAIN(TestRQ556XXE2E)
#include "tst_rq556xxe2e.moc"
