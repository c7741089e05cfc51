// The bench window's acquisition clock sleeps between its steps: a connected
// session with live readings and autolog wakes the window only when a step is
// due, and its readings, rows and displays come at the moments a clock that
// ticks every 60 ms gives them (within one such tick).
#include "BenchFixture.h"
#include "MeterSimFixture.h"

#include "core/Globals.h"
#include "bench/BenchClock.h"
#include "bench/Fbench.h"
#include "platform/clock/Clock.h"
#include "platform/comm/MSComm.h"
#include "sim/BenchTableMeter.h"
#include "sim/KTXYZMeter.h"
#include "workbook/WorkbookGlobals.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <memory>

namespace {

struct Event {
    qint64 at;      // ms since the connect
    QString what;
};

struct Session {
    QList<Event> events;
    int wakes = 0;
};

// A connected bench window reading every 10 s and logging every 20 s on the
// virtual clock, for `ms`: woken every 60 ms (ticked) or whenever its timer
// is armed to fire.
Session run(const QString& model, bool ticked, qint64 ms)
{
    platform::ScopedVirtualClock clock;
    std::unique_ptr<sim::BenchTableMeter> table;
    std::unique_ptr<sim::KTXYZMeter> ktxyz;
    platform::comm::LoopPeer* meter = nullptr;
    if (model.startsWith(QLatin1String("RQ 7"))) {
        ktxyz = std::make_unique<sim::KTXYZMeter>(model);
        meter = ktxyz.get();
    } else {
        table = std::make_unique<sim::BenchTableMeter>(simRow(shippedRow(model)));
        meter = table.get();
    }
    const QStringList& commands = ktxyz ? ktxyz->commands : table->commands;
    WindowRoad road(model, meter);
    road.writeIni("Bench", "AutoLogDelay", QStringLiteral("20000"));
    MeterSimPrompts prompts;
    bench::Fbench w;
    Session s;
    if (const QString failed = LoadAndConnect(w, prompts.script); !failed.isEmpty()) {
        qWarning("%s", qPrintable(failed));
        return s;
    }
    w.b_autolog->click();
    if (!Globals::AutologOn)
        return s;
    auto rows = [] {
        int n = Globals::SheetRow;
        for (int k = 1; k <= 8; ++k)
            n += Globals::SheetTable[size_t(k)].CurRow;
        return n;
    };
    const qint64 start = clock->now();
    qsizetype requests = commands.size();
    int written = rows();
    w.LCD[0]->clear();
    while (w.tmr_lcd->isActive()) {
        const qint64 delay = ticked ? bench::TickMs : w.tmr_lcd->interval();
        if (clock->now() + delay - start > ms)
            break;
        clock->advance(delay);
        ++s.wakes;
        const qint64 at = clock->now() - start;
        w.tmr_lcd_Timer();
        if (commands.size() != requests)
            s.events.append({at, QStringLiteral("reading")});
        if (!w.LCD[0]->text().isEmpty())
            s.events.append({at, QStringLiteral("display ") + w.LCD[0]->text()});
        if (rows() != written)
            s.events.append({at, QStringLiteral("row %1").arg(rows())});
        requests = commands.size();
        written = rows();
        w.LCD[0]->clear();
    }
    w.b_autolog->click();
    w.b_connect->click();
    return s;
}

} // namespace

class TestClockSleeps : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sameStepsFewerWakes_data()
    {
        QTest::addColumn<QString>("model");
        QTest::newRow("table-driven") << "PH 647";
        QTest::newRow("KTXYZ") << "RQ 779";
    }
    void sameStepsFewerWakes()
    {
        QFETCH(QString, model);
        const qint64 length = 65000;
        const Session ticked = run(model, true, length);
        const Session armed = run(model, false, length);
        // Seven steps: a reading at each, a row at every other one.
        QVERIFY(ticked.wakes > 1000);
        QCOMPARE(int(std::count_if(ticked.events.begin(), ticked.events.end(),
                                   [](const Event& e) { return e.what == QLatin1String("reading"); })),
                 7);
        QCOMPARE(int(std::count_if(ticked.events.begin(), ticked.events.end(),
                                   [](const Event& e) { return e.what.startsWith(QLatin1String("row")); })),
                 4);
        // One wake at each step, none between.
        QVERIFY2(armed.wakes <= int(length / bench::StepMs) + 1, qPrintable(QString::number(armed.wakes)));
        auto listed = [](const Session& s) {
            QStringList out;
            for (const Event& e : s.events)
                out << QStringLiteral("%1 %2").arg(e.at).arg(e.what);
            return out.join(QStringLiteral("; "));
        };
        QVERIFY2(armed.events.size() == ticked.events.size(),
                 qPrintable(listed(armed) + QStringLiteral("\nticked: ") + listed(ticked)));
        for (qsizetype i = 0; i < ticked.events.size(); ++i) {
            const Event& a = armed.events.at(i);
            const Event& t = ticked.events.at(i);
            QCOMPARE(a.what, t.what);
            QVERIFY2(t.at >= a.at && t.at - a.at < bench::TickMs,
                     qPrintable(QStringLiteral("%1: %2 ms, ticked %3 ms").arg(a.what).arg(a.at).arg(t.at)));
        }
        // After the first, the readings keep to the 10 s grid of the connect.
        QList<qint64> readings;
        for (const Event& e : armed.events)
            if (e.what == QLatin1String("reading"))
                readings << e.at;
        for (qsizetype i = 2; i < readings.size(); ++i)
            QCOMPARE(readings.at(i) - readings.at(i - 1), qint64(bench::StepMs));
    }
};

QTEST_MAIN(TestClockSleeps)
#include "tst_clocksleeps.moc"
