// Meters whose device goes away in the middle of an exchange, family by
// family, through the bench window on the virtual clock: the user is told
// once (the family's message, the port's own text only on the second line),
// the link is closed, nothing stays busy, the window shows a disconnected
// meter, and the rows that had arrived are kept.
#include "SimBench.h"

#include "core/Globals.h"
#include "bench/BenchClock.h"
#include "core/link/BenchGlobals.h"
#include "bench/Fbench.h"
#include "families/photometer/PhotometerLink.h"
#include "core/PhotometerModels.h"
#include "families/tz944477/TZ944477.h"
#include "platform/book/F1Book.h"
#include "platform/clock/Clock.h"
#include "platform/comm/MSComm.h"
#include "platform/ui/ScriptedPrompts.h"
#include "sim/PhotometerMeter.h"
#include "sim/RQ556XXMeter.h"
#include "sim/ThermometerMeter.h"
#include "sim/TurbidityMeter.h"
#include "workbook/WorkbookGlobals.h"
#include "core/PhotometerGlobals.h"
#include "families/rq56xyz/RQ56XYZGlobals.h"

#include <QComboBox>
#include <QLabel>
#include <QCoreApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <memory>

namespace {

namespace Mb = platform::ui::Mb;

std::unique_ptr<sim::Meter> meterOf(const QString& model)
{
    if (model == u"Y644") {
        auto m = std::make_unique<sim::PhotometerMeter>(model);
        m->log.generate(9);
        return m;
    }
    if (model == u"TZ 9444-77") {
        auto m = std::make_unique<sim::TurbidityMeter>();
        m->generateLog(6);
        return m;
    }
    if (model == u"RQ 5363")
        return std::make_unique<sim::RQ556XXMeter>(model);
    return std::make_unique<sim::ThermometerMeter>(model);
}

void resetRunWideState()
{
    TZ944477::ResetState();
    Globals::GetLotPending = false;
    Globals::SbtRequestPending = false;
    Globals::MeterLogCount = 0;
    Globals::SampleBusy = false;
    Globals::AutologOn = false;
    Globals::RQ56XYZConnected = false;
    Globals::RQ56XYZRxBuffer.clear();
    Modulo1::YxxBusy = false;
    Modulo1::PhotometerModelCodes = {};
}

// The meter behind a loop link and the bench window, on the virtual clock.
struct Road {
    explicit Road(const QString& model) : meter(meterOf(model)), road(model, meter.get())
    {
        resetRunWideState();
        Modulo1::LoadPhotometerModelList();
    }
    platform::ScopedVirtualClock clock;
    std::unique_ptr<sim::Meter> meter;
    WindowRoad road;
    platform::ui::ScriptedPrompts script;
    bench::Fbench w;

    // The window's clock and the port's events until the message came.
    void runUntilAsked(int asked)
    {
        for (int i = 0; i < 3000 && script.asked().size() < asked; ++i) {
            clock->advance(bench::TickMs);
            if (w.tmr_lcd->isActive())
                w.tmr_lcd_Timer();
            QCoreApplication::processEvents();
        }
    }
};

} // namespace

class TestVanishedMeters : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void vanished_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("skip");      // replies of the action before the one the device goes in
        QTest::addColumn<int>("cutAfter");  // bytes of that reply that still arrive
        QTest::addColumn<int>("rows");      // rows kept in the sheet
        // "?LOG": ACK and four whole records of 16 bytes arrive.
        QTest::newRow("photometer Log Sample") << "Y644" << "sample" << 0 << 0 << 0;
        QTest::newRow("photometer Get Log") << "Y644" << "log" << 1 << 1 + 4 * 16 + 5 << 4;
        QTest::newRow("turbidity Log Sample") << "TZ 9444-77" << "sample" << 0 << 0 << 0;
        // Identify, count, calibration, then three records of 20 bytes.
        QTest::newRow("turbidity Get Lot") << "TZ 9444-77" << "lot" << 3 << 3 * 20 + 7 << 3;
        QTest::newRow("RQ556XX reading") << "RQ 5363" << "clock" << 0 << 0 << 0;
        QTest::newRow("thermometer listening") << "RQ 56867R" << "clock" << 0 << 3 << 0;
    }
    void vanished()
    {
        QFETCH(QString, model);
        QFETCH(QString, action);
        QFETCH(int, skip);
        QFETCH(int, cutAfter);
        QFETCH(int, rows);
        Road t(model);
        const QString failure = LoadAndConnect(t.w, t.script);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        t.meter->faults.after = t.meter->replies() + skip;
        t.meter->faults.lineCut.times = 1;
        t.meter->faults.lineCutAfter = cutAfter;
        t.script.answer(Mb::OK, D(25) + QLatin1Char('\r'));
        const int asked = int(t.script.asked().size()) + 1;
        if (action == u"sample")
            t.w.b_logsample->click();
        else if (action == u"log")
            t.w.LogCmd->click();
        else if (action == u"lot")
            t.w.btnGetLot->click();
        t.runUntilAsked(asked);
        QVERIFY2(t.script.finished(), qPrintable(t.script.report()));

        // Told once: the family's message, then what the port said.
        QCOMPARE(int(t.script.asked().size()), asked);
        const QStringList lines = t.script.asked().last().message.text.split(QLatin1Char('\r'));
        QCOMPARE(lines.value(0), D(25));
        QVERIFY2(lines.value(1).endsWith(QLatin1String("the device is gone)")), qPrintable(lines.join(u'|')));
        if (rows > 0)
            QVERIFY2(lines.value(2).endsWith(QString::number(rows)), qPrintable(lines.join(u'|')));

        // The link closed, nothing busy, a disconnected meter's buttons.
        QVERIFY(!t.w.MSComm1->PortOpen());
        QVERIFY(!Modulo1::YxxBusy && !Globals::SampleBusy && !Globals::SbtRequestPending);
        QCOMPARE(t.w.status->text(), D(32));
        QCOMPARE(t.w.b_connect->text(), D(3));
        QVERIFY(t.w.b_connect->isEnabled());
        QVERIFY(t.w.cmb_model->isEnabled());
        QVERIFY(!t.w.b_logsample->isEnabled());
        QCOMPARE(t.w.F1Book1->LastRow(), rows);

        // Once the device is back, Connect connects again (a sheet with
        // rows would first ask about them).
        if (rows == 0) {
            t.w.b_connect->click();
            QVERIFY2(t.w.MSComm1->PortOpen(), qPrintable(t.script.report()));
        }
    }

    // A meter that is silent, or never ends its reply, at Connect: the user
    // is told, the link is closed and the window shows a disconnected meter.
    void connectTold_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("message");
        QTest::newRow("thermometer, silent line") << "RQ 56867R" << "silence" << 25;
        QTest::newRow("photometer, identification without end") << "Y644" << "endless" << 186;
    }
    void connectTold()
    {
        QFETCH(QString, model);
        QFETCH(QString, fault);
        QFETCH(int, message);
        Road t(model);
        t.meter->endlessLimit = 1 << 20;
        (fault == u"silence" ? t.meter->faults.silence : t.meter->faults.endless).times = -1;
        t.script.answer(Mb::OK, D(message));
        t.w.Form_Load();
        t.w.show();
        t.w.b_connect->click();
        QVERIFY2(t.script.finished(), qPrintable(t.script.report()));
        QVERIFY(!t.w.MSComm1->PortOpen());
        QCOMPARE(t.w.status->text(), D(32));
        QCOMPARE(t.w.b_connect->text(), D(3));
        QVERIFY(t.w.cmb_model->isEnabled());
    }
};

QTEST_MAIN(TestVanishedMeters)
#include "tst_vanishedmeters.moc"
