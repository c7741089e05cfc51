// The dispatchers' reach into the other families, the sheet-to-mode sync,
// and the disconnect's resets.
#include "BenchFixture.h"
#include "core/Globals.h"
#include "views/TwipsBox.h"
#include "families/rq197x/RQ197XLcd.h"
#include "core/link/KTXYZLinkGlobals.h"
#include "platform/comm/MSComm.h"
#include "workbook/WorkbookGlobals.h"
#include "workbook/RQ988Globals.h"
#include "families/rq56xyz/RQ56XYZGlobals.h"
#include "families/rq197x/RQ197XGlobals.h"

#include <QFrame>
#include <QLabel>
#include <QTest>

using namespace benchlink;

class TestDispatch : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        Globals::KtxyzConnected = Globals::RQ988Connected = Globals::RQ197XConnected = false;
    }

    void modeFromSheet()
    {
        LoopBench b(QStringLiteral("PH 647"));
        b.view.book.SetNumSheets(8);
        Globals::CurrentModel = QStringLiteral("KT 754");
        Globals::SheetMode = 1;
        Globals::PrevReadingMode = 0;
        b.view.book.SetSheet(2);
        b.link.SetModeFromSelectedSheet();
        QCOMPARE(int(Globals::ReadingMode), 9);
        QCOMPARE(int(Globals::ModeSubtype), 0);
        // The KT 7X4 clear for the new mode, once.
        QCOMPARE(b.view.ums[0], QStringLiteral("%"));
        QCOMPARE(b.view.lcds[0], QStringLiteral("----"));
        b.view.ums[0] = QStringLiteral("x");
        b.link.SetModeFromSelectedSheet();
        QCOMPARE(b.view.ums[0], QStringLiteral("x"));
        // Connected: the meter's mode stands.
        Globals::KtxyzConnected = true;
        b.view.book.SetSheet(1);
        b.link.SetModeFromSelectedSheet();
        QCOMPARE(int(Globals::ReadingMode), 9);

        Globals::CurrentModel = QStringLiteral("RQ 988");
        Globals::RQ988SheetMode = 1;
        b.view.book.SetSheet(4);
        b.link.SetModeFromSelectedSheet();
        QCOMPARE(int(Globals::RQ988Mode), 3);
        QCOMPARE(int(Globals::RQ988Range), 1);
        Globals::RQ988SheetMode = 2;
        b.view.book.SetSheet(2);
        b.link.SetModeFromSelectedSheet();
        QCOMPARE(int(Globals::RQ988Mode), 2);
        QCOMPARE(int(Globals::RQ988Range), 0);

        // The RQ 1979: sheet 7 is channel 2's Rel mV sheet; live readings
        // clear the channel for the mode and place its unit label, an opened
        // file of another kind only places the label.
        QFrame panel;
        RQ197X::BuildLcdPanel(&panel);
        const RQ197X::LcdPanel& p = RQ197X::Panel();
        Globals::CurrentModel = QStringLiteral("RQ 1979");
        b.view.book.SetSheet(7);
        b.link.SetModeFromSelectedSheet();
        QCOMPARE(int(RQ197X::ChannelMode.Current[2]), 2);
        QCOMPARE(p.MU1[2]->text(), QStringLiteral("Rel mV"));
        QCOMPARE(bench::tw::top(p.MU1[2]), 120.0);
        p.MU1[2]->clear();
        Globals::SheetMode = 2;
        RQ197X::PlaceUnitLabel(2, 0);
        b.link.SetModeFromSelectedSheet();
        QVERIFY(p.MU1[2]->text().isEmpty());
        QCOMPARE(bench::tw::top(p.MU1[2]), 120.0);
        Globals::CurrentModel = QStringLiteral("RQ 1977");
        RQ197X::ChannelMode.Current[2] = 0;
        b.link.SetModeFromSelectedSheet();   // sheet 7 is no RQ 1977 sheet
        QCOMPARE(int(RQ197X::ChannelMode.Current[2]), 0);
    }

    void refreshByFirmware()
    {
        LoopBench b(QStringLiteral("PH 647"));
        Globals::CurrentModel = QStringLiteral("RQ 984");
        Globals::FirmwareVersion = QStringLiteral("1103");
        Globals::ReadingValid = true;
        // New firmware: the family's decoder reads the reply.
        Globals::SkipReading = false;
        Globals::LastReadingReply.clear();
        Globals::LastSample.Reply = QStringLiteral("10RR   7.0100250");
        b.link.lcd_refresh();
        QCOMPARE(Globals::LastReadingReply, Globals::LastSample.Reply);
        Globals::LastReadingReply.clear();
        Globals::FirmwareVersion = QStringLiteral("1102");
        b.link.lcd_refresh();
        Globals::CurrentModel = QStringLiteral("RQ 1979");
        b.link.lcd_refresh();
        QVERIFY(Globals::LastReadingReply.isEmpty());
        Globals::FirmwareVersion.clear();
    }

    void disconnectResets()
    {
        LoopBench b(QStringLiteral("QSB 647"));
        b.open();
        b.view.enabled[Control::GLPCmd] = true;
        b.view.frame = QStringLiteral("D82: D47!");
        b.view.texts[5] = QStringLiteral("x");
        b.view.texts[18] = QStringLiteral("kept");
        b.view.timer = true;
        Globals::AutologOn = true;
        Globals::GlpFormOpen = true;
        b.link.bench_unconnect();
        QVERIFY(!b.view.port.PortOpen());
        QVERIFY(b.view.enabled.value(Control::GLPCmd));
        QVERIFY(b.view.enabled.value(Control::b_open));
        QVERIFY(!b.view.calls.contains(QStringLiteral("unload RQ988GLPFrm")));
        QCOMPARE(b.view.frame, QStringLiteral("D82"));
        QVERIFY(b.view.texts[5].isEmpty());
        QCOMPARE(b.view.texts[18], QStringLiteral("kept"));
        QVERIFY(!b.view.timer && !Globals::AutologOn);
        // Again, with the port already closed: no error, the same resets.
        b.link.bench_unconnect();
        QCOMPARE(b.view.status, QStringLiteral("D32"));

        Globals::CurrentModel = QStringLiteral("RQ 988");
        Globals::RQ988Connected = true;
        Globals::OperationsFormOpen = true;
        b.link.bench_unconnect();
        QVERIFY(!Globals::RQ988Connected);
        QVERIFY(!b.view.enabled.value(Control::GLPCmd));
        QVERIFY(b.view.calls.contains(QStringLiteral("unload RQ988GLPFrm")));
        QVERIFY(b.view.calls.contains(QStringLiteral("unload RQ988Operations")));
        Globals::GlpFormOpen = Globals::OperationsFormOpen = false;
    }

    // The bench port's receive event: the thermometers' text is gathered; a
    // TZ 9444-77 answer is taken only while a log request waits for it.
    void receiveEvent()
    {
        LoopBench b(QStringLiteral("PH 647"));
        b.open();
        QObject::connect(&b.view.port, &platform::comm::MSComm::OnComm, [&b] { b.link.MSComm1_OnComm(); });
        b.view.port.setRThreshold(1);
        auto answer = [&b] {
            b.view.port.Output(QByteArray("\x1bPH?\r"));
            b.clock->advance(200);
            QCoreApplication::processEvents();
        };
        Globals::CurrentModel = QStringLiteral("RQ 56867R");
        Globals::RQ56XYZRxBuffer = QStringLiteral(">");
        answer();
        QCOMPARE(Globals::RQ56XYZRxBuffer, QStringLiteral(">7.00\r"));
        QCOMPARE(b.view.port.InBufferCount(), 0);

        // The turbidity meter's data stays in the port while no log-sample
        // answer is awaited (the answer itself: the family's window tests).
        Globals::CurrentModel = QStringLiteral("TZ 9444-77");
        Globals::SbtRequestPending = false;
        answer();
        QVERIFY(b.view.port.InBufferCount() > 0);
        b.view.port.setInBufferCount(0);
    }

    void phMvOption()
    {
        LoopBench b(QStringLiteral("RQ 50984"));
        b.view.option = 1;
        b.link.get_benchcmd();
        QCOMPARE(Globals::BenchCommands.cmd[1], QStringLiteral("MV?"));
        QCOMPARE(Globals::BenchCommands.um[1], QStringLiteral("mV"));
        b.link.SelectPhOption();
        QCOMPARE(Globals::BenchCommands.set[1], QStringLiteral("PHR"));
        QCOMPARE(b.view.ums[0], QStringLiteral("pH"));
        QVERIFY(b.view.calls.contains(QStringLiteral("intesta_foglio")));
        // Another model: the option changes nothing.
        Globals::CurrentModel = QStringLiteral("RQ 50914");
        b.link.Option1_Click(1);
        QCOMPARE(Globals::BenchCommands.set[1], QStringLiteral("PHR"));
        // No row for the list's text: the previous row stays.
        b.view.modelText = QStringLiteral("rq 50984");
        b.link.get_benchcmd();
        QCOMPARE(Globals::BenchCommands.Model, QStringLiteral("RQ 50984"));
    }
};

QTEST_MAIN(TestDispatch)
#include "tst_dispatch.moc"
