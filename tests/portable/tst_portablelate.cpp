// Late, paused and endless answers of the portable meters' text exchanges,
// through the program's own Connect and Get Lot # against the simulated
// meter on an in-process line: no command goes out while the meter may
// still answer the request before it (what it still sends is dropped
// first), a paused answer is joined to its start, and a meter that answers
// too late, pauses past the window or never stops is told within the
// exchange's tries x window and one window more.
#include "PortableFixture.h"
#include "app/MainWindow.h"
#include "core/Globals.h"
#include "core/ShellGlobals.h"
#include "platform/book/F1Book.h"
#include "platform/clock/Clock.h"
#include "platform/comm/MSComm.h"
#include "platform/comm/ReadUntilSilence.h"
#include "platform/ui/ScriptedPrompts.h"
#include "portable/PortableLink.h"
#include "portable/LotDownload.h"
#include "portable/LotFormats.h"
#include "portable/LotReply.h"
#include "portable/StatusWindows.h"
#include "sim/PortableMeter.h"
#include "workbook/Flot.h"
#include "workbook/Flot53377.h"

#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <algorithm>
#include <functional>

using platform::ui::ScriptedPrompts;
namespace Mb = platform::ui::Mb;

namespace {

// How the meter's answer to one command goes wrong.
enum class Fault { None, Late, Paused, Endless, Silent };

void setFault(sim::PortableMeter& meter, const QString& command, Fault fault, int ms, int pauseAfter = 1)
{
    meter.faults = {};
    meter.faults.onCommand = command.toLatin1();
    switch (fault) {
    case Fault::None:
        break;
    case Fault::Late:
        meter.faults.delay.times = 1;
        meter.faults.delayMs = ms;
        break;
    case Fault::Paused:
        meter.faults.pause.times = 1;
        meter.faults.pauseAfterBytes = pauseAfter;
        meter.faults.pauseMs = ms;
        break;
    case Fault::Endless:
        meter.faults.endless.times = 1;
        break;
    case Fault::Silent:
        meter.faults.silence.times = 1;
        break;
    }
}

// A pause after -1: one byte short of the whole reply; -2: half of it; the
// reply's length known once the meter answers `command`.
void pauseInReply(sim::PortableMeter& meter, const QString& command, int pauseAfter)
{
    if (pauseAfter >= 0)
        return;
    const QByteArray heard = command.toLatin1();
    meter.beforeEachReply = [heard, pauseAfter](sim::Meter& m, const QByteArray& cmd, const QByteArray& reply) {
        if (cmd.contains(heard))
            m.faults.pauseAfterBytes = int(pauseAfter == -1 ? reply.size() - 1 : reply.size() / 2);
    };
}

// When the meter heard the last command that holds `command` (ms), or -1.
qint64 heardAt(const sim::PortableMeter& meter, const QString& command)
{
    for (qsizetype i = meter.timedCommands.size() - 1; i >= 0; --i)
        if (meter.timedCommands.at(i).second.contains(command))
            return meter.timedCommands.at(i).first;
    return -1;
}

} // namespace

Q_DECLARE_METATYPE(Fault)

class PortableLateTest : public QObject {
    Q_OBJECT

    PortableFixture fx;

    // The portable window of model, connected to its meter once ready has
    // set the meter up; null, with the failure recorded, when the window did
    // not open or the connect was not made.
    Fprinter* connected(const QString& model, ScriptedPrompts& script,
                        const std::function<void(sim::PortableMeter&)>& ready)
    {
        Fprinter* f = fx.portable(model);
        if (!f) {
            QTest::qFail("the portable window did not open", __FILE__, __LINE__);
            return nullptr;
        }
        ready(*fx.meter);
        f->b_connect->click();
        if (!script.finished()) {
            QTest::qFail(qPrintable(script.report()), __FILE__, __LINE__);
            return nullptr;
        }
        if (!Globals::PortableConnected) {
            QTest::qFail("the meter is not connected", __FILE__, __LINE__);
            return nullptr;
        }
        return f;
    }

private Q_SLOTS:
    void initTestCase() { PortableFixture::InitRun("8944-portablelate-"); }
    void init() { QVERIFY(fx.setUp()); }
    void cleanup()
    {
        Globals::NoDiscardPrompt = true;
        for (Flot* w : OpenWindows<Flot>())
            delete w;
        for (Flot53377* w : OpenWindows<Flot53377>())
            delete w;
        Globals::NoDiscardPrompt = false;
        fx.tearDown();
    }

    // Get Lot # of a generic meter: the set-lot answer and the lot packet,
    // each one try of the row's TimeOut (1000 ms).
    void genericLot_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<int>("ms");
        QTest::addColumn<int>("pauseAfter");
        QTest::addColumn<bool>("taken");
        QTest::newRow("clean") << "GLT" << Fault::None << 0 << 0 << true;
        QTest::newRow("set-lot answer late") << "SLT" << Fault::Late << 1500 << 0 << false;
        QTest::newRow("lot late") << "GLT" << Fault::Late << 1500 << 0 << false;
        QTest::newRow("lot paused within its window") << "GLT" << Fault::Paused << 700 << 20 << true;
        QTest::newRow("lot paused past its window") << "GLT" << Fault::Paused << 1500 << 20 << false;
        QTest::newRow("lot paused one byte short") << "GLT" << Fault::Paused << 1500 << -1 << false;
        QTest::newRow("lot endless") << "GLT" << Fault::Endless << 0 << 0 << false;
    }
    void genericLot()
    {
        QFETCH(QString, command);
        QFETCH(Fault, fault);
        QFETCH(int, ms);
        QFETCH(int, pauseAfter);
        QFETCH(bool, taken);
        ScriptedPrompts script;
        Fprinter* f = connected(QStringLiteral("RQ 566644"), script, [](sim::PortableMeter& meter) {
            meter.lots = {{3, 12, QStringLiteral("1")}};
        });
        QVERIFY(f);
        PortableFixture::checkConnected(f);
        const qint64 window = Globals::PrinterCommands.TimeOut;

        if (pauseAfter < 0) {
            // The lot packet but its end character.
            fx.meter->selectedLot = 3;
            pauseAfter = int(fx.meter->lotReply().size()) - 1;
        }
        setFault(*fx.meter, command, fault, ms, pauseAfter);
        fx.meter->heardWhileReplying.clear();
        qint64 toldAt = -1;
        if (!taken)
            script.answer(Mb::OK, D(25)).meanwhile([&] { toldAt = platform::GetTickCount(); });
        Fstatus::instance()->FB1Sts->SetActiveCell(1, 1);
        f->b_getlot->click();
        QVERIFY2(script.finished(), qPrintable(script.report()));

        if (taken) {
            QCOMPARE(OpenWindows<Flot>().size(), 1);
            QCOMPARE(OpenWindows<Flot>().first()->Sheet1->LastRow(), 12);
            PortableFixture::checkConnected(f);
        } else {
            QVERIFY(OpenWindows<Flot>().isEmpty());
            PortableFixture::checkIdle(f);
            // Told within the exchange's one try and one window more.
            const qint64 asked = heardAt(*fx.meter, command);
            QVERIFY(asked >= 0);
            qInfo("told after %lld ms", toldAt - asked);
            QVERIFY2(toldAt - asked <= 2 * window, qPrintable(QStringLiteral("told after %1 ms").arg(toldAt - asked)));
        }
        // The end command waited for what the meter still sent; a meter
        // that never stops is left talking once the exchange's time is up.
        if (fault != Fault::Endless)
            QVERIFY2(fx.meter->heardWhileReplying.isEmpty(), qPrintable(fx.meter->heardWhileReplying.join(u' ')));
    }

    // The lot directory at Connect: one try, its window the pause after the
    // request and the row's TimeOut (the text packet of a generic meter) or
    // the silence that ends a binary directory (2000 ms both). A failed
    // connect leaves the port open; the next Connect starts once the answer
    // still owed has come or the line has been quiet, and reads the
    // directory whole.
    void status_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<int>("ms");
        QTest::addColumn<int>("pauseAfter");
        QTest::addColumn<bool>("taken");
        QTest::newRow("generic, late within its window") << "RQ 566644" << Fault::Late << 1500 << 0 << true;
        QTest::newRow("generic, late") << "RQ 566644" << Fault::Late << 2500 << 0 << false;
        QTest::newRow("generic, paused within its window") << "RQ 566644" << Fault::Paused << 700 << 3 << true;
        QTest::newRow("generic, paused past its window") << "RQ 566644" << Fault::Paused << 2500 << 3 << false;
        QTest::newRow("generic, endless") << "RQ 566644" << Fault::Endless << 0 << 0 << false;
        QTest::newRow("binary, late") << "RQ 53347" << Fault::Late << 2500 << 0 << false;
        QTest::newRow("binary, paused past its window") << "RQ 53347" << Fault::Paused << 2500 << 3 << false;
    }
    void status()
    {
        QFETCH(QString, model);
        QFETCH(Fault, fault);
        QFETCH(int, ms);
        QFETCH(int, pauseAfter);
        QFETCH(bool, taken);
        ScriptedPrompts script;
        Fprinter* f = fx.portable(model);
        QVERIFY(f);
        fx.meter->lots = {{3, 12, QStringLiteral("1")}, {5, 7, QStringLiteral("1")}};
        setFault(*fx.meter, QStringLiteral("STS"), fault, ms, pauseAfter);
        qint64 toldAt = -1;
        if (!taken)
            script.answer(Mb::OK, D(25)).meanwhile([&] { toldAt = platform::GetTickCount(); });
        f->b_connect->click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        if (!taken) {
            QVERIFY(!Globals::PortableConnected);
            const qint64 asked = heardAt(*fx.meter, QStringLiteral("STS"));
            QVERIFY(asked >= 0);
            const qint64 window = 1000 + Globals::PrinterCommands.TimeOut;
            qInfo("told after %lld ms", toldAt - asked);
            QVERIFY2(toldAt - asked <= 2 * window, qPrintable(QStringLiteral("told after %1 ms").arg(toldAt - asked)));
            if (fault == Fault::Endless)
                return;
            f->b_connect->click();
            QVERIFY2(script.finished(), qPrintable(script.report()));
        }
        QVERIFY(Globals::PortableConnected);
        QCOMPARE(Globals::PortableLotCount, 2);
        QVERIFY2(fx.meter->heardWhileReplying.isEmpty(), qPrintable(fx.meter->heardWhileReplying.join(u' ')));
    }

    // Get Lot # of the RQ 53377: three tries, each waiting for the reply
    // until the line has been quiet a second. A late or paused reply to an
    // earlier try is the lot's; the next download starts once the replies
    // still owed have come.
    void rq53377Lot_data()
    {
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<int>("times");
        QTest::addColumn<int>("ms");
        QTest::addColumn<int>("requests");
        QTest::addColumn<bool>("taken");
        QTest::newRow("late on every try") << Fault::Late << 2 << 1500 << 2 << true;
        QTest::newRow("late on every try, later") << Fault::Late << 3 << 2500 << 3 << true;
        QTest::newRow("paused past the silence") << Fault::Paused << 1 << 1500 << 2 << true;
        QTest::newRow("endless") << Fault::Endless << 1 << 0 << 3 << false;
    }
    void rq53377Lot()
    {
        QFETCH(Fault, fault);
        QFETCH(int, times);
        QFETCH(int, ms);
        QFETCH(int, requests);
        QFETCH(bool, taken);
        ScriptedPrompts script;
        Fprinter* f = connected(QStringLiteral("RQ 53377"), script, [](sim::PortableMeter& meter) {
            meter.lots = {{1, 6, QStringLiteral("1")}};
        });
        QVERIFY(f);
        PortableFixture::checkConnected(f);

        setFault(*fx.meter, QStringLiteral("LOT01"), fault, ms, 5);
        fx.meter->faults.delay.times = fault == Fault::Late ? times : 0;
        fx.meter->commands.clear();
        fx.meter->heardWhileReplying.clear();
        qint64 toldAt = -1;
        if (!taken)
            script.answer(Mb::OK, D(25)).meanwhile([&] { toldAt = platform::GetTickCount(); });
        const qint64 clicked = platform::GetTickCount();
        Fstatus::instance()->FB1Sts->SetActiveCell(1, 1);
        f->b_getlot->click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QCOMPARE(int(fx.meter->commands.count(QStringLiteral("LOT01"))), requests);
        if (!taken) {
            QVERIFY(OpenWindows<Flot53377>().isEmpty());
            // Three tries of a second, one second more, and the pause before
            // each read.
            const qint64 bound = 3 * 1000 + 1000 + 3 * Globals::PrinterCommands.cmd2cmddelay;
            qInfo("told after %lld ms", toldAt - clicked);
            QVERIFY2(toldAt - clicked <= bound, qPrintable(QStringLiteral("told after %1 ms").arg(toldAt - clicked)));
            return;
        }
        QCOMPARE(OpenWindows<Flot53377>().size(), 1);
        QCOMPARE(OpenWindows<Flot53377>().first()->Sheet1->LastRow(), 6);

        // The next download: asked once what is still owed has come, and
        // taken whole.
        fx.meter->faults = {};
        fx.meter->commands.clear();
        fx.meter->heardWhileReplying.clear();
        f->b_getlot->click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QCOMPARE(int(fx.meter->commands.count(QStringLiteral("LOT01"))), 1);
        QCOMPARE(OpenWindows<Flot53377>().size(), 2);
        QVERIFY2(fx.meter->heardWhileReplying.isEmpty(), qPrintable(fx.meter->heardWhileReplying.join(u' ')));
    }

    // Get Lot of a portable turbidity meter: one try, the lot ending with a
    // silence of 1200 ms after the pause that follows the request. A lot that
    // came late or paused past the silence is told, and the next download
    // starts once it has come.
    void turbidityLot_data()
    {
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<int>("ms");
        QTest::newRow("late") << Fault::Late << 1600;
        QTest::newRow("paused past the silence") << Fault::Paused << 1500;
        QTest::newRow("late past the quiet after it") << Fault::Late << 2500;
        QTest::newRow("paused past the quiet after it") << Fault::Paused << 3000;
    }
    void turbidityLot()
    {
        QFETCH(Fault, fault);
        QFETCH(int, ms);
        ScriptedPrompts script;
        Fprinter* f = connected(QStringLiteral("Y 791"), script, [](sim::PortableMeter& meter) {
            meter.sampleCount = 5;
        });
        QVERIFY(f);

        setFault(*fx.meter, Globals::PrinterCommands.getlot, fault, ms, 25);
        script.answer(Mb::OK, D(156));
        Fstatus::instance()->FB1Sts->SetActiveCell(1, 1);
        f->b_getlot->click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QVERIFY(OpenWindows<Flot>().isEmpty());

        fx.meter->faults = {};
        fx.meter->heardWhileReplying.clear();
        f->b_getlot->click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QCOMPARE(OpenWindows<Flot>().size(), 1);
        QCOMPARE(OpenWindows<Flot>().first()->Sheet1->LastRow(), 5);
        QVERIFY2(fx.meter->heardWhileReplying.isEmpty(), qPrintable(fx.meter->heardWhileReplying.join(u' ')));
    }

    // Disconnect right after a connect whose calibration report ("RMC", read
    // after three pauses) is still on its way, late: the end command goes
    // once the report has come, never into it, and the window is idle.
    void turbidityDisconnectRightAfterConnect_data()
    {
        QTest::addColumn<int>("ms");
        QTest::newRow("report 1.5 s late") << 1500;
        QTest::newRow("report 2 s late") << 2000;
    }
    void turbidityDisconnectRightAfterConnect()
    {
        QFETCH(int, ms);
        ScriptedPrompts script;
        Fprinter* f = connected(QStringLiteral("Y 791"), script, [ms](sim::PortableMeter& meter) {
            meter.sampleCount = 5;
            setFault(meter, QStringLiteral("RMC"), Fault::Late, ms);
        });
        QVERIFY(f);
        const qint64 asked = heardAt(*fx.meter, QStringLiteral("RMC"));
        QVERIFY(asked >= 0);
        QVERIFY(platform::clock().now() - asked < ms);
        f->b_connect->click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QVERIFY(fx.meter->ended);
        QVERIFY2(fx.meter->heardWhileReplying.isEmpty(), qPrintable(fx.meter->heardWhileReplying.join(u' ')));
        PortableFixture::checkIdle(f);
    }

    // The exchanges of a connect, each one try: the identification ("MOD",
    // and "PAR" for the temperature unit; window the row's TimeOut), the
    // binary directory (the pause and its silence), the calibration report
    // ("GLP"), the single-lot meters' count, "RPA", "PAR" and "GLP" (the
    // pause and the 2 s silence of the reply). A reply that comes too late or
    // pauses past its window fails the connect, told within one try and one
    // window more; the next Connect starts once it has come and reads every
    // reply whole, the meter's own temperature unit and lots.
    void connectExchanges_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("command");
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<int>("ms");
        QTest::addColumn<int>("pauseAfter");   // -1 one byte short, -2 half
        QTest::addColumn<int>("window");
        QTest::addColumn<bool>("taken");
        QTest::newRow("MOD late") << "RQ 53347" << "MOD" << Fault::Late << 1500 << 0 << 1000 << false;
        QTest::newRow("MOD endless") << "RQ 53347" << "MOD" << Fault::Endless << 0 << 0 << 1000 << false;
        QTest::newRow("PAR late") << "RQ 53347" << "PAR" << Fault::Late << 1500 << 0 << 1000 << false;
        QTest::newRow("PAR paused within its window") << "RQ 53347" << "PAR" << Fault::Paused << 700 << -2 << 1000
                                                      << true;
        QTest::newRow("PAR paused, 1 byte") << "RQ 53347" << "PAR" << Fault::Paused << 1500 << 1 << 1000 << false;
        QTest::newRow("PAR paused, half") << "RQ 53347" << "PAR" << Fault::Paused << 1500 << -2 << 1000 << false;
        QTest::newRow("PAR paused, one byte short")
            << "RQ 53347" << "PAR" << Fault::Paused << 1500 << -1 << 1000 << false;
        QTest::newRow("directory endless") << "RQ 53347" << "STS" << Fault::Endless << 0 << 0 << 2000 << false;
        QTest::newRow("PH 614 directory endless") << "PH 614" << "STS" << Fault::Endless << 0 << 0 << 3000 << false;
        QTest::newRow("GLP late") << "RQ 53347" << "GLP" << Fault::Late << 2500 << 0 << 2000 << false;
        QTest::newRow("GLP paused, one byte short")
            << "RQ 53347" << "GLP" << Fault::Paused << 2500 << -1 << 2000 << false;
        QTest::newRow("GLP endless") << "RQ 53347" << "GLP" << Fault::Endless << 0 << 0 << 2000 << false;
        QTest::newRow("PH 614 GLP late") << "PH 614" << "GLP" << Fault::Late << 1500 << 0 << 1000 << false;
        QTest::newRow("PH 614 GLP paused, half") << "PH 614" << "GLP" << Fault::Paused << 1500 << -2 << 1000 << false;
        QTest::newRow("count paused within its silence")
            << "RQ 53704" << "STS" << Fault::Paused << 1500 << -1 << 2100 << true;
        QTest::newRow("count late") << "RQ 53704" << "STS" << Fault::Late << 2500 << 0 << 2100 << false;
        QTest::newRow("count paused, 1 byte") << "RQ 53704" << "STS" << Fault::Paused << 2500 << 1 << 2100 << false;
        QTest::newRow("count silent") << "RQ 53704" << "STS" << Fault::Silent << 0 << 0 << 2100 << false;
        QTest::newRow("count endless") << "RQ 53704" << "STS" << Fault::Endless << 0 << 0 << 2100 << false;
        QTest::newRow("PAR fields late") << "RQ 53704" << "PAR" << Fault::Late << 2500 << 0 << 2100 << false;
        QTest::newRow("PAR fields paused, one byte short")
            << "RQ 53704" << "PAR" << Fault::Paused << 2500 << -1 << 2100 << false;
        QTest::newRow("GLP report late") << "RQ 53714" << "GLP" << Fault::Late << 2500 << 0 << 2100 << false;
        QTest::newRow("GLP report endless") << "RQ 53714" << "GLP" << Fault::Endless << 0 << 0 << 2100 << false;
        QTest::newRow("RPA late") << "KT 640" << "RPA" << Fault::Late << 2500 << 0 << 2100 << false;
        QTest::newRow("RPA paused, half") << "KT 640" << "RPA" << Fault::Paused << 2500 << -2 << 2100 << false;
    }
    void connectExchanges()
    {
        QFETCH(QString, model);
        QFETCH(QString, command);
        QFETCH(Fault, fault);
        QFETCH(int, ms);
        QFETCH(int, pauseAfter);
        QFETCH(int, window);
        QFETCH(bool, taken);
        ScriptedPrompts script;
        Fprinter* f = fx.portable(model);
        QVERIFY(f);
        fx.meter->fahrenheit = true;
        fx.meter->sampleCount = 37;
        fx.meter->lots = {{3, 12, QStringLiteral("1")}, {5, 7, QStringLiteral("1")}};
        setFault(*fx.meter, command, fault, ms, std::max(pauseAfter, 1));
        pauseInReply(*fx.meter, command, pauseAfter);
        qint64 toldAt = -1;
        if (!taken)
            script.answer(Mb::OK, D(25)).meanwhile([&] { toldAt = platform::GetTickCount(); });
        f->b_connect->click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        if (!taken) {
            QVERIFY(!Globals::PortableConnected);
            const qint64 asked = heardAt(*fx.meter, command);
            QVERIFY(asked >= 0);
            qInfo("told after %lld ms", toldAt - asked);
            QVERIFY2(toldAt - asked <= 2 * window, qPrintable(QStringLiteral("told after %1 ms").arg(toldAt - asked)));
            if (fault == Fault::Endless)
                return;
            fx.meter->faults = {};
            fx.meter->beforeEachReply = nullptr;
            f->b_connect->click();
            QVERIFY2(script.finished(), qPrintable(script.report()));
        }
        PortableFixture::checkConnected(f);
        const bool singleLot = portable::StatusBranch(model) <= 4;
        QCOMPARE(Globals::PortableLotCount, singleLot ? 1 : 2);
        if (singleLot)
            QCOMPARE(Fstatus::instance()->FB1Sts->TextRC(1, Globals::PrinterCommands.nch + 2), QStringLiteral("37"));
        if (portable::IsParModel(model))
            QVERIFY(!Globals::PortableCelsius);
        QVERIFY2(fx.meter->heardWhileReplying.isEmpty(), qPrintable(fx.meter->heardWhileReplying.join(u' ')));
    }

    // The wake-up of a portable turbidity meter before its count: "MOD", a
    // second time only when the first heard nothing in the pause (200 ms).
    // An answer of the first try that comes in the second's pause ends the
    // tries, a paused one is waited for, and the count is asked once every
    // try has been answered: it is read whole, the meter's own.
    void turbidityWake_data()
    {
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<int>("times");
        QTest::addColumn<int>("ms");
        QTest::addColumn<int>("pauseAfter");   // -1 one byte short, -2 half
        QTest::addColumn<bool>("firstSilent");
        QTest::addColumn<int>("tries");
        QTest::newRow("late on every try") << Fault::Late << 2 << 300 << 0 << false << 2;
        QTest::newRow("late on every try, by the tries' span") << Fault::Late << 2 << 400 << 0 << false << 2;
        QTest::newRow("the retry late") << Fault::Late << 1 << 300 << 0 << true << 2;
        QTest::newRow("paused, 1 byte") << Fault::Paused << 1 << 300 << 1 << false << 1;
        QTest::newRow("paused, half") << Fault::Paused << 1 << 300 << -2 << false << 1;
        QTest::newRow("paused, one byte short") << Fault::Paused << 1 << 300 << -1 << false << 1;
    }
    void turbidityWake()
    {
        QFETCH(Fault, fault);
        QFETCH(int, times);
        QFETCH(int, ms);
        QFETCH(int, pauseAfter);
        QFETCH(bool, firstSilent);
        QFETCH(int, tries);
        ScriptedPrompts script;
        Fprinter* f = connected(QStringLiteral("Y 791"), script, [&](sim::PortableMeter& meter) {
            meter.sampleCount = 37;
            setFault(meter, QStringLiteral("MOD"), fault, ms, std::max(pauseAfter, 1));
            pauseInReply(meter, QStringLiteral("MOD"), pauseAfter);
            // The identification's "MOD" goes through; the wake-up's do not.
            meter.faults.after = 1;
            meter.faults.delay.times = fault == Fault::Late ? times : 0;
            meter.faults.silence.times = firstSilent ? 1 : 0;
        });
        QVERIFY(f);
        PortableFixture::checkConnected(f);
        QCOMPARE(int(fx.meter->commands.count(QStringLiteral("MOD"))), 1 + tries);
        QCOMPARE(Fstatus::instance()->FB1Sts->TextRC(1, Globals::PrinterCommands.nch + 2), QStringLiteral("37"));
        QVERIFY(FrmGlp::instance());
        QVERIFY2(FrmGlp::instance()->txtGLP->toPlainText().contains(D(152)),
                 qPrintable(FrmGlp::instance()->txtGLP->toPlainText()));
        // A retry may go while the try before it is still owed; no other
        // command may.
        const QStringList others = fx.meter->heardWhileReplying.filter(QRegularExpression(QStringLiteral("^(?!MOD$)")));
        QVERIFY2(others.isEmpty(), qPrintable(fx.meter->heardWhileReplying.join(u' ')));
    }

    // Disconnect of a turbidity meter whose calibration points ("RMC") came
    // after their window (600 ms), within the tries' span: the connect has
    // shown no report, and the end command waits until the reply still on
    // its way has come.
    void disconnectAfterLateAnswer()
    {
        ScriptedPrompts script;
        Fprinter* f = connected(QStringLiteral("Y 791"), script, [](sim::PortableMeter& meter) {
            setFault(meter, QStringLiteral("RMC"), Fault::Late, 700);
        });
        QVERIFY(f);
        PortableFixture::checkConnected(f);
        fx.meter->heardWhileReplying.clear();
        f->b_connect->click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        PortableFixture::checkIdle(f);
        QVERIFY(fx.meter->ended);
        QVERIFY2(fx.meter->heardWhileReplying.isEmpty(), qPrintable(fx.meter->heardWhileReplying.join(u' ')));
    }
    // Get Lot # of the binary loggers: three tries of the same request,
    // each ending with a silence (2000 ms for the pH loggers, 1000 ms for
    // the temperature loggers). A late or paused reply to an earlier try is
    // the lot's; the next download, of another lot, starts once the replies
    // still owed have come, and shows that lot. A meter that never stops or
    // never answers is told within the tries and one window more.
    void binaryLoggerLot_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<int>("times");      // replies the fault takes
        QTest::addColumn<int>("after");      // replies it lets through first
        QTest::addColumn<int>("silences");   // the silences a late reply outlasts
        QTest::addColumn<int>("requests");
        QTest::addColumn<bool>("taken");
        for (const char* model : {"RQ 53914", "RQ 53314", "RQ 53341"}) {
            auto row = [&](const char* name) -> QTestData& {
                return QTest::addRow("%s, %s", model, name) << QString::fromLatin1(model);
            };
            row("late on every try") << Fault::Late << 3 << 0 << 1 << 2 << true;
            row("late past two tries") << Fault::Late << 3 << 0 << 2 << 3 << true;
            row("the retries late") << Fault::Late << 2 << 1 << 1 << 3 << true;
            row("paused past the silence") << Fault::Paused << 1 << 0 << 1 << 2 << true;
            row("endless") << Fault::Endless << -1 << 0 << 0 << 1 << false;
            row("silent") << Fault::None << -1 << 0 << 0 << 3 << false;
        }
    }
    void binaryLoggerLot()
    {
        QFETCH(QString, model);
        QFETCH(Fault, fault);
        QFETCH(int, times);
        QFETCH(int, after);
        QFETCH(int, silences);
        QFETCH(int, requests);
        QFETCH(bool, taken);
        ScriptedPrompts script;
        Fprinter* f = connected(model, script, [](sim::PortableMeter& meter) {
            meter.lots = {{1, 12, QStringLiteral("1001")}, {2, 8, QStringLiteral("1001")}};
        });
        QVERIFY(f);
        PortableFixture::checkConnected(f);

        const PrinterCommandSet& row = Globals::PrinterCommands;
        const int silence = model == QLatin1String("RQ 53914") ? 2000 : 1000;
        const qint64 least = portable::lots::LeastLotLength(1, Globals::PortableLots[0], row.nch);
        const qint64 window =
            portable::LotWindowMs(*f->MSComm1, platform::comm::ReplyByteLimit(least), silence, row.cmd2cmddelay);
        // Late past `silences` tries' reads, each the pause and the silence.
        const int late = silences * (row.cmd2cmddelay + silence) + silence / 4;
        setFault(*fx.meter, QStringLiteral("LOT01"), fault, late, 5);
        if (fault == Fault::Late)
            fx.meter->faults.delay.times = times;
        if (fault == Fault::Endless) {
            fx.meter->faults.endless.times = times;
            fx.meter->endlessLimit = 1 << 20;
        }
        if (fault == Fault::None)
            fx.meter->faults.silence.times = times;
        fx.meter->faults.after = after;
        // The reply the fault lets through first is damaged: that try fails.
        fx.meter->lotOptions.wrongSums = after;
        fx.meter->commands.clear();
        qint64 toldAt = -1;
        if (!taken)
            script.answer(Mb::OK, D(25)).meanwhile([&] { toldAt = platform::GetTickCount(); });
        const qint64 clicked = platform::GetTickCount();
        Fstatus::instance()->FB1Sts->SetActiveCell(1, 1);
        f->b_getlot->click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QCOMPARE(int(fx.meter->commands.count(QStringLiteral("LOT01"))), requests);
        if (!taken) {
            QVERIFY(OpenWindows<Flot>().isEmpty());
            qInfo("told after %lld ms, bound %lld ms", toldAt - clicked, 4 * window);
            QVERIFY2(toldAt - clicked <= 4 * window,
                     qPrintable(QStringLiteral("told after %1 ms").arg(toldAt - clicked)));
            return;
        }
        QCOMPARE(OpenWindows<Flot>().size(), 1);
        QCOMPARE(OpenWindows<Flot>().first()->Sheet1->LastRow(), 12);

        // Lot 2 next: asked once what is still owed has come, and shown as
        // lot 2 (8 samples), never as lot 1's late reply.
        fx.meter->faults = {};
        fx.meter->commands.clear();
        fx.meter->heardWhileReplying.clear();
        Fstatus::instance()->FB1Sts->SetActiveCell(2, 1);
        f->b_getlot->click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QCOMPARE(fx.meter->commands, QStringList{QStringLiteral("LOT02")});
        QList<int> rows;
        for (Flot* w : OpenWindows<Flot>())
            rows << w->Sheet1->LastRow();
        std::sort(rows.begin(), rows.end());
        QCOMPARE(rows, (QList<int>{8, 12}));
        QVERIFY2(fx.meter->heardWhileReplying.isEmpty(), qPrintable(fx.meter->heardWhileReplying.join(u' ')));
    }

    // Get Lot # of the single-lot meters: one try, the lot ending with a
    // silence of 1200 ms. A lot that came late, paused past the silence,
    // never came or never ended opens no window and is told within the try
    // and one window more; the next download starts once what the meter
    // still sends has come, and is the meter's lot, whole.
    void singleLot_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<int>("ms");
        for (const char* model : {"RQ 53604", "RQ 55711"}) {
            auto row = [&](const char* name) -> QTestData& {
                return QTest::addRow("%s, %s", model, name) << QString::fromLatin1(model);
            };
            row("late") << Fault::Late << 3000;
            row("paused past the silence") << Fault::Paused << 3000;
            row("paused one byte short") << Fault::Paused << 3000;
            row("endless") << Fault::Endless << 0;
            row("silent") << Fault::None << 0;
        }
    }
    void singleLot()
    {
        QFETCH(QString, model);
        QFETCH(Fault, fault);
        QFETCH(int, ms);
        ScriptedPrompts script;
        Fprinter* f = connected(model, script, [](sim::PortableMeter& meter) {
            meter.sampleCount = 30;
        });
        QVERIFY(f);
        PortableFixture::checkConnected(f);

        const QString getlot = Globals::PrinterCommands.getlot;
        const bool oneShort = QByteArray(QTest::currentDataTag()).contains("one byte short");
        setFault(*fx.meter, getlot, fault, ms, oneShort ? 30 * 17 + 2 : 40);
        if (fault == Fault::Endless)
            fx.meter->endlessLimit = 1 << 20;
        if (fault == Fault::None)
            fx.meter->faults.silence.times = 1;
        qint64 toldAt = -1;
        script.answer(Mb::OK, D(156)).meanwhile([&] { toldAt = platform::GetTickCount(); });
        Fstatus::instance()->FB1Sts->SetActiveCell(1, 1);
        f->b_getlot->click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QVERIFY(OpenWindows<Flot>().isEmpty());
        const qint64 asked = heardAt(*fx.meter, getlot);
        QVERIFY(asked >= 0);
        const PrinterCommandSet& row = Globals::PrinterCommands;
        const qint64 window = portable::LotWindowMs(*f->MSComm1, platform::comm::ReplyByteLimit(30 * 17 + 2), 1200,
                                                    row.cmd2cmddelay);
        qInfo("told after %lld ms, bound %lld ms", toldAt - asked, 2 * window);
        QVERIFY2(toldAt - asked <= 2 * window, qPrintable(QStringLiteral("told after %1 ms").arg(toldAt - asked)));
        if (fault == Fault::Endless)
            return;

        fx.meter->faults = {};
        fx.meter->commands.clear();
        fx.meter->heardWhileReplying.clear();
        f->b_getlot->click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QCOMPARE(int(fx.meter->commands.count(getlot)), 1);
        QCOMPARE(OpenWindows<Flot>().size(), 1);
        QVERIFY(!OpenWindows<Flot>().first()->Sheet1->TextRC(30, 1).isEmpty());
        QVERIFY(OpenWindows<Flot>().first()->Sheet1->TextRC(31, 1).isEmpty());
        QVERIFY2(fx.meter->heardWhileReplying.isEmpty(), qPrintable(fx.meter->heardWhileReplying.join(u' ')));
    }

    // The turbidity lot (one try, a silence of 1200 ms): a meter that never
    // answers or never stops is told within the try and one window more,
    // counted from the lot request.
    void turbidityLotTold_data()
    {
        QTest::addColumn<Fault>("fault");
        QTest::newRow("endless") << Fault::Endless;
        QTest::newRow("silent") << Fault::None;
    }
    void turbidityLotTold()
    {
        QFETCH(Fault, fault);
        ScriptedPrompts script;
        Fprinter* f = connected(QStringLiteral("Y 791"), script, [](sim::PortableMeter& meter) {
            meter.sampleCount = 5;
        });
        QVERIFY(f);

        const QString getlot = Globals::PrinterCommands.getlot;
        setFault(*fx.meter, getlot, fault, 0);
        fx.meter->endlessLimit = 1 << 20;
        if (fault == Fault::None)
            fx.meter->faults.silence.times = 1;
        qint64 toldAt = -1;
        script.answer(Mb::OK, D(156)).meanwhile([&] { toldAt = platform::GetTickCount(); });
        Fstatus::instance()->FB1Sts->SetActiveCell(1, 1);
        f->b_getlot->click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QVERIFY(OpenWindows<Flot>().isEmpty());
        const qint64 asked = heardAt(*fx.meter, getlot);
        QVERIFY(asked >= 0);
        const qint64 window = portable::LotWindowMs(*f->MSComm1, 5 * 20, 1200, Globals::PrinterCommands.cmd2cmddelay);
        qInfo("told after %lld ms, bound %lld ms", toldAt - asked, 2 * window);
        QVERIFY2(toldAt - asked <= 2 * window, qPrintable(QStringLiteral("told after %1 ms").arg(toldAt - asked)));
    }

    // The earlier streamed download of the pH loggers, tried again by its
    // caller while LotTryCount counts the refusals: a reply late past the
    // first try's silence, or paused past it, is the lot of the second try;
    // the next download, begun afresh, starts once the reply still owed has
    // come and is whole.
    void earlierDownloadLate_data()
    {
        QTest::addColumn<Fault>("fault");
        QTest::newRow("late on every try") << Fault::Late;
        QTest::newRow("paused past the silence") << Fault::Paused;
    }
    void earlierDownloadLate()
    {
        QFETCH(Fault, fault);
        ScriptedPrompts script;
        Fprinter* f = connected(QStringLiteral("RQ 53914"), script, [](sim::PortableMeter& meter) {
            meter.lots = {{1, 12, QStringLiteral("101")}};
        });
        QVERIFY(f);
        PortableFixture::checkConnected(f);
        Globals::PortableLots[0].FlagByte = 0x80;
        setFault(*fx.meter, QStringLiteral("LOT01"), fault, 3600, 9);
        fx.meter->faults.delay.times = fault == Fault::Late ? 2 : 0;
        Fstatus::instance()->FB1Sts->SetActiveCell(1, 1);
        auto shownWindows = [] {
            int n = 0;
            for (Flot* w : OpenWindows<Flot>())
                n += w->isVisible() ? 1 : 0;
            return n;
        };
        Globals::LotTryCount = 1;
        QVERIFY(!f->get_lot_2());
        QCOMPARE(int(Globals::LotTryCount), 2);
        QVERIFY(f->get_lot_2());
        QCOMPARE(shownWindows(), 1);

        fx.meter->faults = {};
        fx.meter->commands.clear();
        fx.meter->heardWhileReplying.clear();
        Globals::LotTryCount = 1;
        QVERIFY(f->get_lot_2());
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QCOMPARE(fx.meter->commands, QStringList{QStringLiteral("LOT01")});
        QCOMPARE(shownWindows(), 2);
        QVERIFY2(fx.meter->heardWhileReplying.isEmpty(), qPrintable(fx.meter->heardWhileReplying.join(u' ')));
    }
};

QTEST_MAIN(PortableLateTest)
#include "tst_portablelate.moc"
