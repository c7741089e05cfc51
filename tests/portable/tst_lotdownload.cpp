// Get Lot #: the lot selection limits, the generic lot packet (headers G and
// S, the sample encodings), the dispatch's tries, and the generic download
// against the portable-logger simulator on an in-process line.
#include "core/ArkiFunzFiles.h"
#include "core/Conversions.h"
#include "platform/basic/Number.h"
#include "core/IniFiles.h"
#include "database/LoggerModels.h"
#include "core/Globals.h"
#include "core/InstanceMutex.h"
#include "core/InstrumentDatabase.h"
#include "app/MainWindow.h"
#include "core/ShellGlobals.h"
#include "app/StartUpWindow.h"
#include "core/Subsystems.h"
#include "platform/basic/DateTime.h"
#include "platform/book/F1Book.h"
#include "platform/book/Workbook.h"
#include "platform/clock/Clock.h"
#include "platform/comm/LoopLink.h"
#include "platform/comm/MSComm.h"
#include "platform/db/Database.h"
#include "platform/ui/ScriptedPrompts.h"
#include "platform/ui/Twips.h"
#include "portable/LotDownload.h"
#include "portable/LotReply.h"
#include "core/link/PrinterCommands.h"
#include "portable/RQ53377Lot.h"
#include "portable/StatusWindows.h"
#include "sim/PortableLots.h"
#include "sim/PortableMeter.h"
#include "workbook/Flot.h"
#include "workbook/Flot53377.h"
#include "workbook/Workbook.h"
#include "workbook/WorkbookGlobals.h"
#include "LoopWatch.h"
#include "PortableFixture.h"

#include <QApplication>
#include <QDir>
#include <algorithm>
#include <QFile>
#include <QComboBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <optional>
#include <QUuid>
#include <memory>

namespace Mb = platform::ui::Mb;
using platform::ui::ScriptedPrompts;
using portable::LotCell;

namespace {

PrinterCommandSet rowWith(double m1, double q1, double m2 = 1, double q2 = 0)
{
    PrinterCommandSet row;
    row.nch = 2;
    row.m = {0, m1, m2, 1, 1};
    row.q = {0, q1, q2, 0, 0};
    row.descr = {QString(), QStringLiteral("pH"), QStringLiteral("°C/°F"), QString(), QString()};
    return row;
}

// A lot of the simulated meter's list.
sim::PortableMeter::Lot lotOf(int number, int samples, const QString& channels)
{
    sim::PortableMeter::Lot lot;
    lot.number = number;
    lot.samples = samples;
    lot.channels = channels;
    return lot;
}

} // namespace

Q_DECLARE_METATYPE(LotCell)

class LotDownloadTest : public QObject {
    Q_OBJECT

    PortableFixture fx;

    // Portable operation with a simulated meter of the model on COM1, the
    // meter prepared, connected; nullptr when the connect failed.
    Fprinter* connectedWith(const QString& model, const std::function<void(sim::PortableMeter&)>& prepare)
    {
        Fprinter* f = fx.portable(model);
        if (!f)
            return nullptr;
        prepare(*fx.meter);
        f->b_connect->click();
        return Globals::PortableConnected ? f : nullptr;
    }
    Fprinter* connected(const QString& model, const QList<sim::PortableMeter::Lot>& lots)
    {
        return connectedWith(model, [&](sim::PortableMeter& m) { m.lots = lots; });
    }

    // Makes status row r current.
    static void chooseRow(int r) { Fstatus::instance()->FB1Sts->SetActiveCell(r, 1); }

private Q_SLOTS:
    void initTestCase() { PortableFixture::InitRun("8944-lotdownload-"); }

    void init()
    {
        QVERIFY(fx.setUp());
        Globals::PortableCelsius = true;
    }

    void cleanup()
    {
        Globals::NoDiscardPrompt = true;
        for (Flot* w : OpenWindows<Flot>())
            delete w;
        for (Flot53377* w : OpenWindows<Flot53377>())
            delete w;
        Globals::NoDiscardPrompt = false;
        fx.tearDown();
        Globals::MeasDbFile.clear();
    }

    // The lot cell and the count cell of a status row, clipped.
    void clipping_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<double>("lotCell");
        QTest::addColumn<int>("lot");
        QTest::newRow("above 99") << "RQ 53377" << 150.0 << 99;
        QTest::newRow("0, meter with a lot 0") << "RQ 53377" << 0.0 << 0;
        QTest::newRow("negative, meter with a lot 0") << "RQ 53377" << -3.0 << 0;
        QTest::newRow("0, generic meter") << "RQ 566644" << 0.0 << 1;
        QTest::newRow("rounded half to even") << "RQ 566644" << 2.5 << 2;
        QTest::newRow("PH 614 has a lot 0") << "PH 614" << 0.0 << 0;
        QTest::newRow("KTXYZ starts at 1") << "RQ 794" << -1.0 << 1;
    }
    void clipping()
    {
        QFETCH(QString, model);
        QFETCH(double, lotCell);
        QFETCH(int, lot);
        QCOMPARE(portable::ClipLotNumber(model, lotCell), int16_t(lot));
    }
    void sampleCountClipping()
    {
        QCOMPARE(portable::ClipSampleCount(0), 1);
        QCOMPARE(portable::ClipSampleCount(-7), 1);
        QCOMPARE(portable::ClipSampleCount(25000), 19999);
        QCOMPARE(portable::ClipSampleCount(120), 120);
    }

    // The largest packet a lot may come in: 4 characters a sample for each
    // channel marked, 35 more; the RQ 566644's 8-character samples fit
    // whatever its status row marks.
    void packetLength_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("samples");
        QTest::addColumn<int>("marked");
        QTest::addColumn<int>("length");
        QTest::newRow("two channels marked") << "RQ 501144" << 100 << 2 << 835;
        QTest::newRow("one channel marked") << "RQ 501144" << 25 << 1 << 135;
        QTest::newRow("none marked") << "PH 647" << 10 << 0 << 35;
        QTest::newRow("RQ 566644, one marked") << "RQ 566644" << 25 << 1 << 235;
        QTest::newRow("RQ 566644, none marked") << "RQ 566644" << 1 << 0 << 43;
        QTest::newRow("RQ 566644, both marked") << "RQ 566644" << 100 << 2 << 835;
        QTest::newRow("RQ 566644, four cells marked") << "RQ 566644" << 10 << 4 << 195;
    }
    void packetLength()
    {
        QFETCH(QString, model);
        QFETCH(int, samples);
        QFETCH(int, marked);
        QFETCH(int, length);
        QCOMPARE(portable::LotPacketLength(model, samples, marked), length);
    }

    // Header G and header S; two-digit years; out-of-range parts roll over.
    void headers_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("payload");
        QTest::addColumn<int>("count");
        QTest::addColumn<QDateTime>("first");
        QTest::addColumn<int>("intervalSeconds");
        QTest::addColumn<QString>("channels");
        const QDateTime march(QDate(2007, 3, 5), QTime(14, 30));
        QTest::newRow("G") << "RQ 566644" << "AB00031000301405030701501238005----" << 3 << march << 900 << "1000";
        QTest::newRow("G, year 94 is 2094") << "RQ 566644" << "AB00011100001201019400"
                                                   "1" << 1 << QDateTime(QDate(2094, 1, 1), QTime(12, 0)) << 60
                                            << "1100";
        QTest::newRow("G, year 95 is 1995") << "RQ 566644" << "AB00010001000001019599912" << 1
                                            << QDateTime(QDate(1995, 1, 1), QTime(0, 0)) << 999 * 60 << "0001";
        QTest::newRow("G, year 98 is 1998") << "RQ 566644" << "AB00010001000001019899912" << 1
                                            << QDateTime(QDate(1998, 1, 1), QTime(0, 0)) << 999 * 60 << "0001";
        QTest::newRow("G, minute 60 rolls over") << "RQ 566644" << "AB0001100060230101070010000" << 1
                                                 << QDateTime(QDate(2007, 1, 2), QTime(0, 0)) << 60 << "1000";
        QTest::newRow("S, PH 647 code 4") << "PH 647" << "AB11003014050307400120123" << 12 << march << 300 << "1100";
        QTest::newRow("S, RQ 9144 code 4") << "RQ 9144" << "AB11003014050307400120123" << 12 << march << 120
                                           << "1100";
        QTest::newRow("S, RQ 501144 code 9") << "RQ 501144" << "AB0100301405030790002" << 2 << march << 7200
                                             << "0100";
        QTest::newRow("G, digits that are not decimal") << "RQ 566644" << "ABxx0310003014050307015" << 0 << march
                                                        << 900 << "1000";
    }
    void headers()
    {
        QFETCH(QString, model);
        QFETCH(QString, payload);
        QFETCH(int, count);
        QFETCH(QDateTime, first);
        QFETCH(int, intervalSeconds);
        QFETCH(QString, channels);
        portable::LotSelection lot;
        portable::DecodeLotHeader(model, payload, lot);
        QCOMPARE(lot.SampleCount, count);
        QCOMPARE(basic::SerialToDateTime(lot.FirstSampleTime), first);
        QCOMPARE(qRound(lot.SampleInterval * 86400), intervalSeconds);
        QString flags;
        for (int k = 1; k <= 4; ++k)
            flags += lot.ChannelOn[size_t(k)] ? QLatin1Char('1') : QLatin1Char('0');
        QCOMPARE(flags, channels);
    }

    // The sample word encodings of the models.
    void encodings_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("channel");
        QTest::addColumn<QString>("field");
        QTest::addColumn<LotCell>("cell");
        using K = LotCell::Kind;
        // m1 = 0.01, q1 = 1; m2 = 0.1, q2 = 0.
        QTest::newRow("signed magnitude") << "RQ 566644" << 1 << "0123" << LotCell{K::Number, {}, 3.91};
        QTest::newRow("signed magnitude, sign bit") << "RQ 566644" << 1 << "8005" << LotCell{K::Number, {}, 0.95};
        QTest::newRow("no value") << "RQ 566644" << 1 << "----" << LotCell{K::Text, "----"};
        QTest::newRow("not hexadecimal: kept as sent") << "RQ 566644" << 1 << "12G4" << LotCell{K::Text, "12G4"};
        QTest::newRow("three decimals kept") << "RQ 566644" << 2 << "0007" << LotCell{K::Number, {}, 0.7};
        QTest::newRow("RQ 9144 channel 1 at its limit") << "RQ 9144" << 1 << "1194" << LotCell{K::Text, "46.00"};
        QTest::newRow("RQ 9144 channel 1 above") << "RQ 9144" << 1 << "1195" << LotCell{K::Text, "----", 0, true};
        QTest::newRow("RQ 9144 sign bit") << "RQ 9144" << 2 << "8001" << LotCell{K::Text, "----", 0, true};
        QTest::newRow("RQ 9144 channel 3 takes only 0") << "RQ 9144" << 3 << "0001"
                                                        << LotCell{K::Text, "----", 0, true};
        QTest::newRow("RQ 9144 channel 3 zero") << "RQ 9144" << 3 << "0000" << LotCell{K::Text, "0.0"};
        QTest::newRow("PH 647 ppm, e = 1") << "PH 647" << 1 << "4123" << LotCell{K::Number, {}, 29.1};
        QTest::newRow("PH 647 ppm, e = 0") << "PH 647" << 1 << "0123" << LotCell{K::Number, {}, 582};
        QTest::newRow("PH 647 ppm, e = 3") << "PH 647" << 1 << "C123" << LotCell{K::Number, {}, 0.291};
        // A channel of another unit gets its own value, not the one before.
        QTest::newRow("PH 647 other channel") << "PH 647" << 2 << "00FA" << LotCell{K::Number, {}, 25};
    }
    void encodings()
    {
        QFETCH(QString, model);
        QFETCH(int, channel);
        QFETCH(QString, field);
        QFETCH(LotCell, cell);
        PrinterCommandSet row = rowWith(0.01, 1, 0.1, 0);
        if (model == QLatin1String("PH 647"))
            row.descr[1] = QStringLiteral("ppm");
        const LotCell got = portable::ChannelCell(model, row, channel, field);
        QCOMPARE(int(got.kind), int(cell.kind));
        QCOMPARE(got.text, cell.text);
        QCOMPARE(got.number, cell.number);
        QCOMPARE(got.outOfRange, cell.outOfRange);
    }

    void rq566644Reading_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<double>("value");
        QTest::newRow("scale 0") << "0123" << 29100.0;
        QTest::newRow("scale 1") << "4123" << 291.0;
        QTest::newRow("scale 2") << "8123" << 2910.0;
        QTest::newRow("scale 3") << "C123" << 29.1;
        QTest::newRow("largest") << "7FFF" << 16383.0;
    }
    void rq566644Reading()
    {
        QFETCH(QString, field);
        QFETCH(double, value);
        const auto cells = portable::RQ566644Cells(rowWith(1, 0, 0.1, 2), field, QStringLiteral("8019"));
        QCOMPARE(cells[0].number, value);
        QCOMPARE(cells[1].number, -0.5);   // -25 x 0.1 + 2, one decimal
    }

    // Samples the payload holds: small lots count, a short one keeps its
    // whole samples.
    void samplesInPayload_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("payload");
        QTest::addColumn<int>("present");
        QTest::newRow("one sample of one channel")
            << "RQ 566644" << "AB0001100030140503070150123" << 1;
        QTest::newRow("three announced, two there")
            << "RQ 566644" << "AB00031000301405030701501238005" << 2;
        QTest::newRow("three announced, two and a half there")
            << "RQ 566644" << "AB0003100030140503070150123800501" << 2;
        QTest::newRow("header S, one sample") << "RQ 9144" << "AB1000301405030710001" "0123" << 1;
    }
    void samplesInPayload()
    {
        QFETCH(QString, model);
        QFETCH(QString, payload);
        QFETCH(int, present);
        PrinterCommandSet row = rowWith(1, 0);
        portable::LotSelection lot;
        portable::DecodeLotHeader(model, payload, lot);
        // The RQ 566644 takes 8 characters a sample; count with one channel.
        const QString m = model == QLatin1String("RQ 566644") ? QStringLiteral("RQ 5000") : model;
        QCOMPARE(portable::SamplesInPayload(m, row, lot, payload), present);
    }

    // A three-try family failing is called exactly three times and brings one
    // message; a single-try family is called once and brings none. The
    // families run for real: the meter spoils the byte sum of its replies.
    void tries_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("request");
        QTest::addColumn<int>("wrongSums");
        QTest::addColumn<int>("calls");
        QTest::addColumn<int>("message");   // the entry told, 0: none
        QTest::newRow("PH 614 fails") << "PH 614" << "LOT01" << 3 << 3 << 25;
        QTest::newRow("PH 614 succeeds") << "PH 614" << "LOT01" << 0 << 1 << 0;
        // A single-lot meter is asked once; the lot not received is told.
        QTest::newRow("RQ 53714 fails once") << "RQ 53714" << "GLT" << 1 << 1 << 156;
    }
    void tries()
    {
        QFETCH(QString, model);
        QFETCH(QString, request);
        QFETCH(int, wrongSums);
        QFETCH(int, calls);
        QFETCH(int, message);
        Fprinter* f = connected(model, {lotOf(1, 5, QStringLiteral("1"))});
        QVERIFY(f);
        Globals::LotTryCount = 0;
        fx.meter->lotOptions.wrongSums = wrongSums;
        fx.meter->commands.clear();
        Fstatus::instance()->FB1Sts->SetActiveCell(1, 1);
        ScriptedPrompts script;
        if (message)
            script.answer(Mb::OK, D(message));
        f->b_getlot->click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QCOMPARE(int(fx.meter->commands.count(request)), calls);
        QVERIFY(f->b_getlot->isEnabled());
        if (model == QLatin1String("PH 614"))
            QCOMPARE(Globals::LotTryCount, int16_t(1));
        // A click while the button is disabled does nothing.
        fx.meter->commands.clear();
        f->b_getlot->setEnabled(false);
        f->b_getlot_Click();
        QCOMPARE(int(fx.meter->commands.count(request)), 0);
    }

    // The RQ 53377 refusing its reply three times: exactly three requests,
    // one message, no lot window.
    void rq53377ThreeTries()
    {
        ScriptedPrompts script;
        Fprinter* f = connected(QStringLiteral("RQ 53377"), {lotOf(1, 6, QStringLiteral("1"))});
        QVERIFY2(f, qPrintable(script.report()));
        QByteArray bad = sim::RQ53377LotPacket(1, 6, 1);
        bad[3] = char(bad[3] + 1);   // the body no longer sums to 0
        for (int i = 0; i < 4; ++i)
            fx.meter->script(QStringLiteral("LOT01"), bad);
        chooseRow(1);
        script.answer(Mb::OK, D(25));
        f->b_getlot->click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QCOMPARE(fx.meter->commands.count(QStringLiteral("LOT01")), 3);
        QVERIFY(OpenWindows<Flot53377>().isEmpty());
        QVERIFY(Globals::NoDiscardPrompt);
    }

    // A meter whose lot reply never ends, a Disconnect while the reply is
    // awaited, a device that goes away in the middle of the reply: each ends
    // the download without a lot. The endless reply is tried three times,
    // told, and leaves the link connected; the vanished device is told and
    // ends the link as Disconnect does; Disconnect ends it without a message,
    // the status panel saying that the user stopped it.
    void rq53377ReplyThatDoesNotEnd_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("requests");
        QTest::addColumn<bool>("linkEnds");
        QTest::newRow("endless reply") << "endless" << 3 << false;
        QTest::newRow("Disconnect during an endless reply") << "disconnect" << 1 << true;
        QTest::newRow("device gone during the reply") << "gone" << 1 << true;
    }
    void rq53377ReplyThatDoesNotEnd()
    {
        QFETCH(QString, fault);
        QFETCH(int, requests);
        QFETCH(bool, linkEnds);
        ScriptedPrompts script;
        Fprinter* f = connected(QStringLiteral("RQ 53377"), {lotOf(1, 6000, QStringLiteral("1"))});
        QVERIFY2(f, qPrintable(script.report()));
        fx.meter->commands.clear();
        if (fault == QLatin1String("gone")) {
            fx.meter->faults.lineCut.times = 1;
            fx.meter->faults.lineCutAfter = 500;
        } else {
            fx.meter->faults.endless.times = -1;
        }
        // Disconnect is clicked once the reply is awaited.
        QTimer disconnect;
        int clicks = 0;
        if (fault == QLatin1String("disconnect")) {
            disconnect.setInterval(0);
            QObject::connect(&disconnect, &QTimer::timeout, [&] {
                if (portable::LotReplyPending() && clicks++ == 0)
                    f->b_connect->click();
            });
            disconnect.start();
        }
        chooseRow(1);
        // one message (with the reason for a vanished device), none for Disconnect
        if (fault != QLatin1String("disconnect"))
            script.answer(Mb::OK, fault == QLatin1String("gone") ? D(25) + QStringLiteral("\rError reading comm device")
                                                                 : D(25));
        f->b_getlot->click();
        disconnect.stop();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QCOMPARE(int(fx.meter->commands.count(QStringLiteral("LOT01"))), requests);
        QVERIFY(OpenWindows<Flot53377>().isEmpty());
        QVERIFY(!portable::LotReplyPending());
        if (linkEnds)
            PortableFixture::checkIdle(f, fault == QLatin1String("disconnect") ? 536 : 36);
        else
            PortableFixture::checkConnected(f);
    }

    // The user's Disconnect while a lot download waits on a reply that never
    // ends: the window runs its events all along with Disconnect the one
    // control left, the download ends at once without a message, the link
    // is closed and the status panel says the user stopped it.
    void disconnectEndsTheWait()
    {
        ScriptedPrompts script;
        Fprinter* f = connected(QStringLiteral("RQ 53377"), {lotOf(1, 6000, QStringLiteral("1"))});
        QVERIFY2(f, qPrintable(script.report()));
        fx.meter->faults.endless.times = -1;
        chooseRow(1);
        LoopWatch watch(dynamic_cast<platform::VirtualClock&>(platform::clock()));
        bool clicked = false;
        bool busyWhenClicked = false;
        watch.at = [&](qint64) {
            if (clicked || !portable::LotReplyPending())
                return;
            clicked = true;
            watch.stop();
            busyWhenClicked = f->b_connect->isEnabled() && !f->b_getlot->isEnabled() && !f->cmb_model->isEnabled();
            QTest::mouseClick(f->b_connect, Qt::LeftButton);
        };
        f->b_getlot->click();
        const qint64 gap = watch.finish();
        QVERIFY2(gap <= 500, qPrintable(QStringLiteral("%1 ms without events").arg(gap)));
        QVERIFY(clicked);
        QVERIFY(busyWhenClicked);
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QVERIFY(OpenWindows<Flot53377>().isEmpty());
        PortableFixture::checkIdle(f, 536);
    }

    // Disconnect clicked while a long lot comes in, whatever the family's
    // download: it ends at once without a message (the meter did not fail),
    // nothing more is sent, the link is closed and the status panel says
    // that the user stopped it.
    void disconnectDuringLot_data()
    {
        QTest::addColumn<QString>("model");
        QTest::newRow("generic") << "RQ 566644";
        QTest::newRow("PH 614 group") << "RQ 53914";
        QTest::newRow("RQ 53314 group") << "RQ 53394";
        QTest::newRow("RQ 53377") << "RQ 53377";
        QTest::newRow("RQ 53341 group") << "RQ 53347";
        QTest::newRow("RQ 55711 group") << "RQ 53714";
        QTest::newRow("RQ 53704") << "RQ 53704";
        QTest::newRow("RQ 53604") << "RQ 53604";
        QTest::newRow("turbidity") << "RQ 56246-77";
    }
    void disconnectDuringLot()
    {
        QFETCH(QString, model);
        ScriptedPrompts script;
        Fprinter* f = connectedWith(model, [](sim::PortableMeter& m) {
            m.lots = {lotOf(1, 3000, QStringLiteral("1"))};
            m.sampleCount = 3000;
        });
        QVERIFY2(f, qPrintable(script.report()));
        chooseRow(1);
        // Clicked once the lot is on its way (a few hundred bytes after Get
        // Lot #; the lot holds thousands), whenever the window runs its
        // events then.
        const qint64 sentBefore = fx.meter->bytesSent();
        qsizetype heardAtClick = -1;
        LoopWatch watch(dynamic_cast<platform::VirtualClock&>(platform::clock()));
        watch.at = [&](qint64) {
            if (heardAtClick >= 0 || fx.meter->bytesSent() - sentBefore < 400)
                return;
            heardAtClick = fx.meter->received().size();
            watch.stop();
            QTest::mouseClick(f->b_connect, Qt::LeftButton);
        };
        f->b_getlot->click();
        watch.finish();
        QVERIFY(heardAtClick >= 0);
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QCOMPARE(fx.meter->received().mid(heardAtClick), QByteArray());
        PortableFixture::checkIdle(f, 536);
    }

    // Return, Enter and Space pressed again and again while a lot comes in
    // end nothing: the focus of Get Lot does not move on to Disconnect, the
    // lot window opens and the meter stays connected.
    void strayKeysEndNothing()
    {
        ScriptedPrompts script;
        Fprinter* f = connected(QStringLiteral("PH 614"), {lotOf(1, 300, QStringLiteral("1"))});
        QVERIFY2(f, qPrintable(script.report()));
        chooseRow(1);
        f->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f));
        f->b_getlot->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), f->b_getlot);
        LoopWatch watch(dynamic_cast<platform::VirtualClock&>(platform::clock()));
        int keys = 0;
        bool focusOnDisconnect = false;
        watch.at = [&](qint64) {
            QWidget* const focus = QApplication::focusWidget();
            focusOnDisconnect = focusOnDisconnect || focus == f->b_connect;
            for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space})
                QTest::keyClick(focus ? focus : static_cast<QWidget*>(f), key);
            ++keys;
        };
        f->b_getlot->click();
        watch.finish();
        QVERIFY(keys > 10);
        QVERIFY(!focusOnDisconnect);
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QCOMPARE(OpenWindows<Flot>().size(), 1);
        PortableFixture::checkConnected(f);
    }

    // A value of the RQ 53377: signed, scaled, -58..302 degrees F, shown in
    // degrees C rounded to the scale step when the meter says so.
    void rq53377Values_data()
    {
        QTest::addColumn<int>("raw");
        QTest::addColumn<double>("m");
        QTest::addColumn<bool>("celsius");
        QTest::addColumn<bool>("inRange");
        QTest::addColumn<double>("value");
        QTest::newRow("77.0 F in C") << 770 << 0.1 << true << true << 25.0;
        QTest::newRow("77.0 F") << 770 << 0.1 << false << true << 77.0;
        QTest::newRow("most negative") << -32768 << 0.1 << false << false << 0.0;
        QTest::newRow("-58 is in range") << -580 << 0.1 << true << true << -50.0;
        QTest::newRow("302 is in range") << 3020 << 0.1 << false << true << 302.0;
        QTest::newRow("302.1 is not") << 3021 << 0.1 << false << false << 0.0;
        QTest::newRow("hundredths") << 7712 << 0.01 << false << true << 77.12;
    }
    void rq53377Values()
    {
        QFETCH(int, raw);
        QFETCH(double, m);
        QFETCH(bool, celsius);
        QFETCH(bool, inRange);
        QFETCH(double, value);
        const auto w = uint16_t(int16_t(raw));
        const RQ53377::ChannelValue v = RQ53377::DecodeValue(uint8_t(w >> 8), uint8_t(w & 0xFF), m, celsius);
        QCOMPARE(v.inRange, inRange);
        if (inRange)
            QVERIFY2(qAbs(v.value - value) < 1e-9, qPrintable(QString::number(v.value)));
    }

    void rq53377Replies()
    {
        const QByteArray good = sim::RQ53377LotPacket(2, 300, 1);
        QCOMPARE(good.size(), 603);
        QVERIFY(RQ53377::AcceptReply(good, 602));
        QVERIFY(!RQ53377::AcceptReply(good.left(601) + good.right(1), 602));
        QByteArray odd = good;
        odd[10] = char(odd[10] + 1);
        QVERIFY(!RQ53377::AcceptReply(odd, 602));
        QVERIFY(!RQ53377::AcceptReply(good.mid(1), 600));
        const RQ53377::LogRecord y99 = RQ53377::ParseLogRecord(QByteArray("3112991200") + QByteArray(15, 'x'));
        QCOMPARE(basic::SerialToDateTime(y99.when), QDateTime(QDate(1999, 12, 31), QTime(12, 0)));
        const RQ53377::LogRecord y00 = RQ53377::ParseLogRecord(QByteArray("0101000000") + QByteArray(15, 'x'));
        QCOMPARE(basic::SerialToDate(y00.when), QDate(2000, 1, 1));
    }

    // Lots 1..16 and lot 0 of the RQ 53377: the window holds the meter's
    // samples and the logger database the user chose receives them, a
    // record dated 1 January 2000 included. Plot of a lot 0 needs the tag
    // of row 1 in every row of the sheet, the empty rows below the records
    // of a short lot included.
    void rq53377Download_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("records");
        QTest::addColumn<bool>("sameTag");
        QTest::addColumn<bool>("plot");
        QTest::newRow("lot 1") << 2 << 3 << false << false;
        QTest::newRow("lot 0, two tags") << 1 << 3 << false << false;
        QTest::newRow("lot 0, one record") << 1 << 1 << false << false;
        QTest::newRow("lot 0, three records of one tag") << 1 << 3 << true << false;
        QTest::newRow("lot 0, ten records of one tag") << 1 << 10 << true << true;
        QTest::newRow("lot 0, eleven records of one tag") << 1 << 11 << true << true;
        QTest::newRow("lot 0, ten records of two tags") << 1 << 10 << false << false;
    }
    void rq53377Download()
    {
        QFETCH(int, row);
        QFETCH(int, records);
        QFETCH(bool, sameTag);
        QFETCH(bool, plot);
        ScriptedPrompts script;
        const QString dbPath = fx.folder() + QStringLiteral("/chosen/logger.mdb");
        QVERIFY(QDir().mkpath(fx.folder() + QStringLiteral("/chosen")));
        Globals::MeasDbFile = dbPath;
        Fprinter* f = connectedWith(QStringLiteral("RQ 53377"), [records, sameTag](sim::PortableMeter& m) {
            m.lot0Samples = records;
            m.lot0SameTag = sameTag;
            m.fahrenheit = true;
            m.lots = {lotOf(1, 7, QStringLiteral("1"))};
        });
        QVERIFY2(f, qPrintable(script.report()));
        // The user's own logger database, a copy of the shipped empty one.
        QVERIFY(QFile::copy(QDir(fx.folder()).filePath(QStringLiteral("RQ53377.mdb")), dbPath));
        Globals::RQ53377Query.LastMDBFile = dbPath;
        QCOMPARE(Globals::PortableLotCount, 2);
        chooseRow(row);
        f->b_getlot->click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        const QList<Flot53377*> windows = OpenWindows<Flot53377>();
        QCOMPARE(windows.size(), 1);
        Flot53377* w = windows.first();
        platform::book::F1Book& sheet = *w->Sheet1;
        const bool lotZero = row == 1;
        const int count = lotZero ? records : 7;
        QCOMPARE(w->LotType, int16_t(lotZero ? 1 : 2));
        QCOMPARE(sheet.LastRow(), count);
        for (int k = 1; k <= count; ++k) {
            const double v = sim::RQ53377Raw(lotZero ? 0 : 1, k) * 0.01;
            QCOMPARE(basic::CDbl(sheet.TextRC(k, 3).trimmed()), std::round(v * 10) / 10);
        }
        if (lotZero) {
            QCOMPARE(basic::SerialToDate(sheet.NumberRC(1, 1)), QDate(2000, 1, 1));
            QCOMPARE(sheet.MaxRow(), std::max(records, 10));
            QCOMPARE(w->b_plot->isEnabled(), plot);
        }
        platform::db::Database db = platform::db::Database::open(dbPath);
        platform::db::Recordset rs =
            db.openQuery(QStringLiteral("SELECT \"Date\", \"Value1\", \"RecType\" FROM \"53377\" ORDER BY rowid"));
        QStringList got;
        for (; !rs.eof(); rs.MoveNext())
            got << rs.value(0).toString() + QLatin1Char('|') + rs.value(1).toString() + QLatin1Char('|') +
                       rs.value(2).toString();
        QCOMPARE(got.size(), count);
        QVERIFY2(got.first().endsWith(lotZero ? QStringLiteral("|1") : QStringLiteral("|2")), qPrintable(got.first()));
        if (lotZero)
            QVERIFY2(got.first().startsWith(QStringLiteral("2000-01-01|")), qPrintable(got.first()));
        platform::db::Database shipped = platform::db::Database::open(QDir(fx.folder()).filePath(QStringLiteral("RQ53377.mdb")));
        QCOMPARE(shipped.openTable(QStringLiteral("53377")).RecordCount(), 0);
        Globals::MeasDbFile.clear();
    }

    // A logger database that cannot take the lot: nothing is written to it,
    // the message names the file and what is wrong, and the lot window keeps
    // its samples unsaved.
    void rq53377UnusableDatabase_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("says");
        QTest::newRow("garbled page") << "garbled" << "damaged";
        QTest::newRow("cut in half") << "truncated" << "damaged";
        QTest::newRow("zero-filled") << "zeros" << "Unrecognized database format";
        QTest::newRow("text file") << "text" << "Unrecognized database format";
        QTest::newRow("another program's table") << "foreign" << "not a logger database";
        QTest::newRow("locked by another program") << "locked" << "in use by another program";
    }
    void rq53377UnusableDatabase()
    {
        QFETCH(QString, kind);
        QFETCH(QString, says);
        const QString dbPath = fx.folder() + QStringLiteral("/logger.mdb");
        const QString name = QStringLiteral("maker-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        {
            QSqlDatabase maker = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            maker.setDatabaseName(dbPath);
            QVERIFY(maker.open());
            QSqlQuery q(maker);
            if (kind == QLatin1String("foreign")) {
                QVERIFY(q.exec(QStringLiteral("CREATE TABLE \"53377\" (\"Sample\" TEXT, \"Reading\" REAL)")));
            } else {
                QVERIFY(q.exec(QStringLiteral("CREATE TABLE \"53377\" (\"Date\" TEXT, \"Time\" TEXT, \"Value1\" TEXT, "
                                              "\"Value2\" TEXT, \"Value3\" TEXT, \"Value4\" TEXT, \"InstrID\" TEXT, "
                                              "\"TAG_ID\" TEXT, \"RecType\" INTEGER, \"Remark\" TEXT)")));
                QVERIFY(q.exec(QStringLiteral("CREATE INDEX byTag ON \"53377\" (\"TAG_ID\", \"Value1\")")));
                maker.transaction();
                for (int i = 0; i < 3000; ++i)
                    QVERIFY(q.exec(QStringLiteral("INSERT INTO \"53377\" VALUES ('2026-01-01', '2026-01-01 10:00:00', "
                                                  "'%1', '', '', '', 'ID', 'T%1', 2, '')").arg(i)));
                maker.commit();
            }
            maker.close();
        }
        QSqlDatabase::removeDatabase(name);
        QFile file(dbPath);
        QVERIFY(file.open(QIODevice::ReadWrite));
        const qint64 size = file.size();
        if (kind == QLatin1String("garbled")) {
            // a page in the middle of the file (SQLite's pages are 4096 bytes)
            file.seek((size / 4096 / 2) * 4096);
            file.write(QByteArray(900, char(0xA5)));
        } else if (kind == QLatin1String("truncated")) {
            file.resize(size / 2);
        } else if (kind == QLatin1String("zeros")) {
            file.write(QByteArray(int(size), '\0'));
        } else if (kind == QLatin1String("text")) {
            file.resize(0);
            file.write("Date;Time;Value\r\n2026-01-01;10:00;21.5\r\n");
        }
        file.close();
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();
        // Another program holds the file locked for writing.
        const QString lockName = QStringLiteral("locker-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        std::optional<QSqlDatabase> locker;
        if (kind == QLatin1String("locked")) {
            locker = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), lockName);
            locker->setDatabaseName(dbPath);
            QVERIFY(locker->open());
            QSqlQuery q(*locker);
            QVERIFY(q.exec(QStringLiteral("BEGIN EXCLUSIVE")));
        }

        ScriptedPrompts script;
        Globals::MeasDbFile = dbPath;
        Fprinter* f = connected(QStringLiteral("RQ 53377"), {lotOf(1, 7, QStringLiteral("1"))});
        QVERIFY2(f, qPrintable(script.report()));
        Globals::RQ53377Query.LastMDBFile = dbPath;
        chooseRow(1);
        script.answer(Mb::OK, says);
        f->b_getlot->click();
        if (locker) {
            QSqlQuery(*locker).exec(QStringLiteral("ROLLBACK"));
            locker->close();
            locker.reset();
            QSqlDatabase::removeDatabase(lockName);
        }
        QVERIFY2(script.finished(), qPrintable(script.report()));
        const QString message = script.asked().last().message.text;
        QVERIFY2(message.contains(QDir::toNativeSeparators(dbPath)), qPrintable(message));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY2(file.readAll() == before, "the damaged database was written to");
        const QList<Flot53377*> windows = OpenWindows<Flot53377>();
        QCOMPARE(windows.size(), 1);
        QCOMPARE(windows.first()->Sheet1->LastRow(), 7);
        QVERIFY(windows.first()->ToBeSaved() != 0);
        Globals::MeasDbFile.clear();
    }

    // What the download gives the lot window before it shows survives the
    // window's loading: "Lot2" (not "Lot - 2"), entry 121 for lot 0, and
    // the RQ 53377's timed lots 7,890 twips wide.
    void lotWindowCaption_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("lot0");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("number");
        QTest::addColumn<int>("width");
        QTest::newRow("RQ 53347 lot 2") << "RQ 53347" << 0 << 2 << 174 << "2" << 0;
        QTest::newRow("PH 614 lot 0") << "PH 614" << 4 << 1 << 121 << "" << 0;
        QTest::newRow("RQ 53377 lot 2") << "RQ 53377" << 0 << 2 << 174 << "2" << 7890;
        QTest::newRow("RQ 53377 lot 0") << "RQ 53377" << 3 << 1 << 121 << "" << 0;
    }
    void lotWindowCaption()
    {
        QFETCH(QString, model);
        QFETCH(int, lot0);
        QFETCH(int, row);
        QFETCH(int, entry);
        QFETCH(QString, number);
        QFETCH(int, width);
        ScriptedPrompts script;
        Globals::MeasDbFile = fx.folder() + QStringLiteral("/caption.mdb");
        Fprinter* f = connectedWith(model, [lot0](sim::PortableMeter& m) {
            m.lot0Samples = lot0;
            m.lots = {lotOf(1, 4, QStringLiteral("1")), lotOf(2, 5, QStringLiteral("1"))};
        });
        QVERIFY2(f, qPrintable(script.report()));
        chooseRow(row);
        f->b_getlot->click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QList<workbook::LotWindow*> windows;
        for (Flot* w : OpenWindows<Flot>())
            windows << w;
        for (Flot53377* w : OpenWindows<Flot53377>())
            windows << w;
        QCOMPARE(windows.size(), 1);
        QCOMPARE(windows.first()->Caption(), D(entry) + number);
        if (width)
            QVERIFY2(std::abs(windows.first()->WidthTwips() - width) <= 15,
                     qPrintable(QString::number(windows.first()->WidthTwips())));
        Globals::MeasDbFile.clear();
    }

    // The windows of Portable operation open at a size that shows what they
    // hold and in a cascade: the status window at the top left, the GLP
    // window beside it, each lot window one title bar below and right of the
    // window opened before it, none on top of another.
    void windowPlaces()
    {
        ScriptedPrompts script;
        Globals::MeasDbFile = fx.folder() + QStringLiteral("/places.mdb");
        Fprinter* f = connectedWith(QStringLiteral("RQ 53377"), [](sim::PortableMeter& m) {
            m.lot0Samples = 0;
            m.lots = {lotOf(1, 4, QStringLiteral("1")), lotOf(2, 5, QStringLiteral("1")), lotOf(3, 6, QStringLiteral("1"))};
        });
        QVERIFY2(f, qPrintable(script.report()));
        f->showNormal();
        f->resize(1280, 960);
        QTRY_VERIFY(f->mdiArea()->viewport()->width() > 1000);
        for (int row = 1; row <= 3; ++row) {
            chooseRow(row);
            f->b_getlot->click();
        }
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QList<Flot53377*> lots = OpenWindows<Flot53377>();
        QCOMPARE(lots.size(), 3);
        // In the order they opened: lots 1 to 3.
        std::sort(lots.begin(), lots.end(), [](Flot53377* a, Flot53377* b) {
            return a->windowTitle() < b->windowTitle();
        });
        struct Window {
            QWidget* content;
            double width, height;   // the least outer size, twips
        };
        QList<Window> windows{{Fstatus::instance(), 6495, 2670}, {FrmGlp::instance(), 3225, 5250}};
        for (Flot53377* lot : lots)
            windows << Window{lot, 7890, 4005};
        QList<QPoint> places;
        for (const Window& w : windows) {
            QVERIFY(w.content);
            auto* frame = qobject_cast<QMdiSubWindow*>(w.content->parentWidget());
            QVERIFY(frame);
            const QString name = w.content->objectName();
            QVERIFY2(frame->width() >= platform::ui::twipsToPixelsX(w.width, frame) - 1,
                     qPrintable(name + QStringLiteral(" %1").arg(frame->width())));
            QVERIFY2(frame->height() >= platform::ui::twipsToPixelsY(w.height, frame) - 1,
                     qPrintable(name + QStringLiteral(" %1").arg(frame->height())));
            // What the window holds is in view (the RQ 53377 status sheet
            // reaches past its window by design).
            for (QWidget* child : w.content->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                if (!child->isHidden() && w.content != Fstatus::instance())
                    QVERIFY2(w.content->rect().contains(child->geometry()), qPrintable(name + '.' + child->objectName()));
            QVERIFY2(!places.contains(frame->pos()), qPrintable(name));
            places << frame->pos();
        }
        QString placed;
        for (const QPoint& p : places)
            placed += QStringLiteral(" %1,%2").arg(p.x()).arg(p.y());
        placed += QStringLiteral(" in an area of %1x%2; lots %3 high")
                      .arg(f->mdiArea()->viewport()->width()).arg(f->mdiArea()->viewport()->height())
                      .arg(lots.first()->subWindow()->height());
        QCOMPARE(places[0], QPoint(0, 0));
        const QPoint step = places[3] - places[2];
        QVERIFY2(step.x() > 0 && step.x() == step.y(), qPrintable(placed));
        QCOMPARE(places[4] - places[3], step);
        QCOMPARE(places[2], places[1] + step);
        Globals::MeasDbFile.clear();
    }

    // A lot 0 longer than the samples list: its samples all arrived and the
    // message says that the limit left the last ones out.
    void rq53377LotZeroOverLimit()
    {
        ScriptedPrompts script;
        Globals::MeasDbFile = fx.folder() + QStringLiteral("/limit.mdb");
        Fprinter* f = connectedWith(QStringLiteral("RQ 53377"), [](sim::PortableMeter& m) {
            m.lot0Samples = Globals::RQ53377SampleCapacity + 2;
            m.lots = {lotOf(1, 7, QStringLiteral("1"))};
        });
        QVERIFY2(f, qPrintable(script.report()));
        chooseRow(1);
        script.answer(Mb::OK, Util::FormatMessage(D(537), {QStringLiteral("2"), QString::number(Globals::RQ53377SampleCapacity)}));
        f->b_getlot->click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        const QList<Flot53377*> windows = OpenWindows<Flot53377>();
        QCOMPARE(windows.size(), 1);
        QCOMPARE(windows.first()->Sheet1->LastRow(), Globals::RQ53377SampleCapacity);
        Globals::MeasDbFile.clear();
    }

    // A meter without a lot 0 lists lot 1 in entry 0: the saved header holds
    // lot 1's tag, and the sample taken at midnight (10:30 + 162 steps of
    // 5 minutes) is dated the new day in the logger database.
    void rq53377LotOneWithoutLotZero()
    {
        ScriptedPrompts script;
        Globals::MeasDbFile = fx.folder() + QStringLiteral("/midnight.mdb");
        Fprinter* f = connectedWith(QStringLiteral("RQ 53377"), [](sim::PortableMeter& m) {
            m.lot0Samples = 0;
            m.lots = {lotOf(1, 170, QStringLiteral("1")), lotOf(2, 8, QStringLiteral("1"))};
        });
        QVERIFY2(f, qPrintable(script.report()));
        QCOMPARE(Globals::PortableLots[0].LotNumber, int16_t(1));
        QVERIFY(Globals::PortableLots[0].TagId != Globals::PortableLots[1].TagId);
        chooseRow(1);
        f->b_getlot->click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        const QList<Flot53377*> windows = OpenWindows<Flot53377>();
        QCOMPARE(windows.size(), 1);
        QCOMPARE(int(windows.first()->CurrentLotNumber()), 1);
        platform::book::Workbook header;
        ArkiFunz::BuildSheetHeader(*windows.first()->Sheet1, header);
        QVERIFY2(header.TextRC(5, 3).trimmed().endsWith(Globals::PortableLots[0].TagId.trimmed()),
                 qPrintable(header.TextRC(5, 3)));

        platform::db::Database db = platform::db::Database::open(Globals::MeasDbFile);
        platform::db::Recordset rs =
            db.openQuery(QStringLiteral("SELECT \"Date\", \"Time\" FROM \"53377\" ORDER BY rowid LIMIT 2 OFFSET 161"));
        QStringList got;
        for (; !rs.eof(); rs.MoveNext())
            got << rs.value(0).toString() + QLatin1Char('|') + rs.value(1).toString();
        QCOMPARE(got, QStringList({QStringLiteral("2026-12-13|2026-12-13 23:55:00"),
                                   QStringLiteral("2026-12-14|2026-12-14 00:00:00")}));
        Globals::MeasDbFile.clear();
    }

    // The RQ 53377 transfer moves the status panel's percentage while the lot
    // arrives: from 0 up, each whole percentage once, 100 at the end, and
    // the panel's caption back afterwards.
    void rq53377Progress()
    {
        // The meter notes the panel's text whenever the line is polled.
        struct Watched : sim::PortableMeter {
            using sim::PortableMeter::PortableMeter;
            QLabel* panel = nullptr;
            QStringList shown;
            QByteArray transmit(qint64 now) override
            {
                if (panel && (shown.isEmpty() || shown.last() != panel->text()))
                    shown << panel->text();
                return sim::PortableMeter::transmit(now);
            }
        };
        ScriptedPrompts script;
        Globals::MeasDbFile = fx.folder() + QStringLiteral("progress.mdb");
        const QString model = QStringLiteral("RQ 53377");
        Fprinter* f = fx.portable(model);
        QVERIFY(f);
        // Put the watching meter on the line in place of the plain one.
        f->MSComm1->setPortOpen(false);
        auto watched = std::make_unique<Watched>(model, fx.shippedRow(model));
        Watched& meter = *watched;
        meter.lots = {lotOf(1, 400, QStringLiteral("1"))};
        platform::comm::registerLoopDevice(PortableFixture::kDevice, &meter);
        fx.meter = std::move(watched);
        f->MSComm1->setPortOpen(true);
        f->b_connect->click();
        QVERIFY2(Globals::PortableConnected, qPrintable(script.report()));
        const QString caption = f->status->text();
        chooseRow(1);
        meter.panel = f->status;
        f->b_getlot->click();
        meter.panel = nullptr;
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QCOMPARE(OpenWindows<Flot53377>().size(), 1);
        QCOMPARE(f->status->text(), caption);
        // What the panel showed while the lot came in: percentages rising
        // from 0 without repeats, at least one between 0 and 100.
        QList<int> percent;
        for (const QString& t : meter.shown)
            if (t.endsWith(QLatin1String(" %")))
                percent << t.chopped(2).toInt();
        QVERIFY2(percent.size() >= 3, qPrintable(meter.shown.join(QLatin1Char('|'))));
        QCOMPARE(percent.first(), 0);
        for (int i = 1; i < percent.size(); ++i)
            QVERIFY2(percent.at(i) > percent.at(i - 1), qPrintable(meter.shown.join(QLatin1Char('|'))));
        QVERIFY(percent.last() <= 100);
        QVERIFY(std::any_of(percent.begin(), percent.end(), [](int p) { return p > 0 && p < 100; }));
        Globals::MeasDbFile.clear();
    }

    // The generic download: the lot window holds the simulator's samples.
    void genericDownload_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("flags");
        QTest::addColumn<int>("samples");
        QTest::newRow("RQ 566644, 25 samples") << "RQ 566644" << "11" << 25;
        QTest::newRow("RQ 566644, one channel flagged") << "RQ 566644" << "1" << 25;
        QTest::newRow("RQ 501144, two channels") << "RQ 501144" << "11" << 12;
        QTest::newRow("RQ 501144, one sample of one channel") << "RQ 501144" << "1" << 1;
        QTest::newRow("PH 647, two samples") << "PH 647" << "01" << 2;
    }
    void genericDownload()
    {
        QFETCH(QString, model);
        QFETCH(QString, flags);
        QFETCH(int, samples);
        ScriptedPrompts script;
        Fprinter* f = connected(model, {lotOf(2, 3, QStringLiteral("1")), lotOf(4, samples, flags)});
        QVERIFY2(f, qPrintable(script.report()));
        chooseRow(2);
        f->b_getlot->click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QCOMPARE(fx.meter->commands.mid(fx.meter->commands.size() - 2),
                 QStringList({Globals::PrinterCommands.setlot + QStringLiteral("04"), Globals::PrinterCommands.getlot}));
        const QList<Flot*> windows = OpenWindows<Flot>();
        QCOMPARE(windows.size(), 1);
        Flot* w = windows.first();
        QCOMPARE(w->CurrentLotNumber(), int16_t(4));
        QCOMPARE(w->ToBeSaved(), int16_t(-1));
        platform::book::F1Book& sheet = *w->Sheet1;
        const PrinterCommandSet& row = Globals::PrinterCommands;
        QCOMPARE(sheet.MaxCol(), row.nch + 3);
        QCOMPARE(sheet.MaxRow(), std::max(samples, 10));
        QCOMPARE(sheet.LastRow(), samples);
        const double start = basic::DateSerial(sim::LotStartYear, sim::LotStartMonth, sim::LotStartDay) +
                             basic::TimeSerial(sim::LotStartHour, sim::LotStartMinute, 0);
        const bool s = model != QLatin1String("RQ 566644");
        for (int k = 1; k <= samples; ++k) {
            const double when = start + (k - 1) * (s ? 15 : 900) / 86400.0;
            QCOMPARE(basic::SerialToDate(sheet.NumberRC(k, 1)), basic::SerialToDate(when));
            for (int i = 1; i <= 2; ++i) {
                const bool on = model == QLatin1String("RQ 566644") || (i <= flags.size() && flags[i - 1] == '1');
                if (!on)
                    continue;
                const uint16_t word = sim::GenericLotWord(4, k, i);
                const double magnitude = word & 0x7FFF;
                double expected = (word & 0x8000 ? -magnitude : magnitude) * row.m[size_t(i)] + row.q[size_t(i)];
                if (model == QLatin1String("RQ 566644") && i == 1) {
                    const double n = word & 0x3FFF;
                    const int scale = word >> 14;
                    expected = scale == 0 ? n * 100 : scale == 1 ? n : scale == 2 ? n * 10 : n / 10;
                }
                QVERIFY2(qAbs(sheet.NumberRC(k, i + 2) - expected) < 1e-9,
                         qPrintable(QStringLiteral("sample %1 channel %2: %3, expected %4")
                                        .arg(k)
                                        .arg(i)
                                        .arg(sheet.NumberRC(k, i + 2))
                                        .arg(expected)));
            }
        }
        QVERIFY(Globals::PortableConnected);
        QVERIFY(f->b_getlot->isEnabled());
    }

    // Lots of the models Open does not handle are refused once, by a
    // message that names the file's model; no window stays for them.
    void refusedLotFiles_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("lot0");
        QTest::newRow("RQ 53377") << "RQ 53377" << 0;
        QTest::newRow("PH 614") << "PH 614" << 0;
        QTest::newRow("RQ 501144") << "RQ 501144" << 0;
    }
    void refusedLotFiles()
    {
        QFETCH(QString, model);
        QFETCH(int, lot0);
        ScriptedPrompts script;
        Globals::MeasDbFile = fx.folder() + QStringLiteral("/refused.mdb");
        Fprinter* f = connectedWith(model, [lot0](sim::PortableMeter& m) {
            m.lot0Samples = lot0;
            m.lots = {lotOf(1, 4, QStringLiteral("1"))};
        });
        QVERIFY2(f, qPrintable(script.report()));
        chooseRow(1);
        f->b_getlot->click();
        QList<workbook::LotWindow*> windows;
        for (Flot* w : OpenWindows<Flot>())
            windows << w;
        for (Flot53377* w : OpenWindows<Flot53377>())
            windows << w;
        QCOMPARE(windows.size(), 1);
        const QString saved = fx.folder() + QStringLiteral("/refused.xls");
        script.save(saved);
        windows.first()->b_save->click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        f->b_connect->click();
        QVERIFY(!Globals::PortableConnected);
        script.open(saved).answer(Mb::OK, Util::FormatMessage(D(596), {model}));
        f->b_open_Click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(OpenWindows<Flot>().size() + OpenWindows<Flot53377>().size(), 1);
        QVERIFY(f->b_open->isEnabled());
        Globals::MeasDbFile.clear();
    }

    // A saved lot opens again only for the models the portable Open
    // handles; an altered RQ 1979 workbook is not reported as valid.
    void reopenAlteredRQ1979()
    {
        ScriptedPrompts script;
        Fprinter* f = connected(QStringLiteral("RQ 566644"), {lotOf(3, 12, QStringLiteral("11"))});
        QVERIFY(f);
        chooseRow(1);
        f->b_getlot->click();
        Flot* w = OpenWindows<Flot>().value(0);
        QVERIFY(w);
        const QString saved = fx.folder() + QStringLiteral("lot.xls");
        script.save(saved);
        w->b_save->click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        f->b_connect->click();

        // The generic workbook is refused once, by a message naming its model.
        script.open(saved).answer(Mb::OK, Util::FormatMessage(D(596), {QStringLiteral("RQ 566644")}));
        f->b_open_Click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(OpenWindows<Flot>().size(), 1);

        platform::book::Workbook book;
        book.Read(saved);
        book.SetTextRC(3, 2, QStringLiteral("RQ 1979"));
        book.SetTextRC(5, 1, D(20));
        book.SetNumberRC(15, 3, book.NumberRC(15, 3) + 1);
        const QString altered = fx.folder() + QStringLiteral("altered.xls");
        book.Write(altered, platform::book::FileExcel5);
        f->cmb_model->setCurrentIndex(f->cmb_model->findText(QStringLiteral("RQ 1979")));
        f->cmb_model_Click();
        Globals::CurrentModel = QStringLiteral("RQ 1979");
        script.open(altered)
            .answer(Mb::No, D(198));
        f->b_open_Click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QCOMPARE(Globals::ChecksumState, int16_t(2));
        QCOMPARE(f->status->text(), QString());
    }

    // Fewer samples than the header announces: every whole sample is kept
    // and the user is told how many are missing; none shows a made-up value.
    void shortLotSaysWhatIsMissing()
    {
        ScriptedPrompts script;
        Fprinter* f = connected(QStringLiteral("RQ 501144"), {lotOf(1, 20, QStringLiteral("11"))});
        QVERIFY(f);
        QByteArray packet = sim::GenericLotPacket(QStringLiteral("RQ 501144"), Globals::PrinterCommands, 1, 20,
                                                  QStringLiteral("11"));
        // Drop the last three samples and a half, keep the end character.
        packet = packet.left(packet.size() - 1 - 3 * 8 - 4) + packet.right(1);
        fx.meter->script(Globals::PrinterCommands.getlot, packet);
        chooseRow(1);
        script.answer(Mb::OK, QStringLiteral("4 samples"));
        f->b_getlot->click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        Flot* w = OpenWindows<Flot>().value(0);
        QVERIFY(w);
        QCOMPARE(w->Sheet1->LastRow(), 16);
        QCOMPARE(w->Sheet1->TextRC(17, 3), QString());
    }

    // The meter refuses the lot number: one message, the end command, the
    // link closed, no lot window.
    void refusedLotClosesTheLink()
    {
        ScriptedPrompts script;
        Fprinter* f = connected(QStringLiteral("RQ 566644"), {lotOf(7, 5, QStringLiteral("11"))});
        QVERIFY(f);
        fx.meter->script(Globals::PrinterCommands.setlot + QStringLiteral("07"), QByteArray(1, portable_nak()));
        chooseRow(1);
        script.answer(Mb::OK, D(25));
        f->b_getlot->click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QVERIFY(OpenWindows<Flot>().isEmpty());
        QVERIFY(!Globals::PortableConnected);
        QVERIFY(!f->b_getlot->isEnabled());
        QVERIFY(fx.meter->ended);
    }

    // No lot row current: nothing is sent and nothing is said.
    void noRowNoRequest()
    {
        ScriptedPrompts script;
        Fprinter* f = connected(QStringLiteral("RQ 566644"), {lotOf(7, 5, QStringLiteral("11"))});
        QVERIFY(f);
        const qsizetype sent = fx.meter->commands.size();
        chooseRow(5);
        f->b_getlot->click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QCOMPARE(fx.meter->commands.size(), sent);
        QVERIFY(OpenWindows<Flot>().isEmpty());
        QVERIFY(Globals::PortableConnected);
    }

private:
    static char portable_nak() { return char(21); }
};

QTEST_MAIN(LotDownloadTest)
#include "tst_lotdownload.moc"
