// The portable link of the main window against the portable-logger simulator
// on an in-process line, on the virtual clock: frames with their pauses,
// identification, baud change, connect and disconnect per family, the break
// event, the settings dialog and the serial trace.
#include "core/ArkiFunzFiles.h"
#include "core/Globals.h"
#include "core/IniFiles.h"
#include "core/InstanceMutex.h"
#include "core/InstrumentDatabase.h"
#include "app/MainWindow.h"
#include "core/ShellGlobals.h"
#include "app/StartUpWindow.h"
#include "core/Subsystems.h"
#include "platform/clock/Clock.h"
#include "platform/comm/LoopLink.h"
#include "platform/comm/MSComm.h"
#include "platform/db/Database.h"
#include "platform/ui/ScriptedPrompts.h"
#include "portable/DebugWindow.h"
#include "portable/Fpsettings.h"
#include "core/link/PortableFrame.h"
#include "core/link/PrinterCommands.h"
#include "sim/PortableMeter.h"
#include "PortableFixture.h"

#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QRadioButton>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>
#include <memory>

using platform::ui::MessageIcon;
using platform::ui::ScriptedPrompts;

class PortableLinkTest : public QObject {
    Q_OBJECT

private:
    PortableFixture fx;
    qint64 now() const { return platform::GetTickCount(); }

private Q_SLOTS:
    void initTestCase() { PortableFixture::InitRun("8944-portable"); }
    void init() { QVERIFY(fx.setUp()); }
    void cleanup() { fx.tearDown(); }

    // The request frame: request prefix part, a pause of prefixdelay, then
    // command and CR; the KTXYZ portables write everything at once.
    void requestFrameTiming_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("pause");   // from the call to the first command byte's start
        QTest::newRow("identified logger") << "RQ 53377" << QByteArray("MOD\r") << 50;
        QTest::newRow("prefix-character model") << "RQ 9144" << QByteArray("\x1bMOD\r") << 0;
        QTest::newRow("KTXYZ portable") << "KT 704" << QByteArray("\x1bMOD\r") << 0;
    }
    void requestFrameTiming()
    {
        QFETCH(QString, model);
        QFETCH(QByteArray, bytes);
        QFETCH(int, pause);
        ScriptedPrompts script;
        Fprinter* f = fx.portable(model);
        QVERIFY(f && f->MSComm1->PortOpen());
        f->get_printercmd();
        fx.meter->timedBytes.clear();
        const qint64 start = now();
        f->req_cmd(QStringLiteral("MOD"));
        f->MSComm1->WaitForOutput(1000);
        QByteArray got;
        for (const auto& [at, b] : fx.meter->timedBytes)
            got += b;
        QCOMPARE(got, bytes);
        // One byte takes 10 bits at 9600 baud (1.04 ms, whole ms on arrival).
        const qint64 cmdAt = fx.meter->timedBytes.at(bytes.size() - 4).first;
        const qint64 prefixAt = fx.meter->timedBytes.first().first;
        if (bytes.startsWith('\x1b') && model == QLatin1String("RQ 9144")) {
            // The prefix character, prefixdelay, then the command.
            QVERIFY2(cmdAt - prefixAt >= 50 && cmdAt - prefixAt <= 52, qPrintable(QString::number(cmdAt - prefixAt)));
        } else {
            QVERIFY2(cmdAt - start >= pause + 1 && cmdAt - start <= pause + 2 + 1 * (pause == 0 ? 1 : 0),
                     qPrintable(QString::number(cmdAt - start)));
        }
        QVERIFY2(script.finished(), qPrintable(script.report()));
    }

    // Set frames and the answer check: cmd, datadelay, parameter, the fixed
    // TimeOut wait, then cmd2cmddelay; the end command without the wait.
    void setFrameTiming()
    {
        ScriptedPrompts script;
        Fprinter* f = fx.portable(QStringLiteral("RQ 566644"));
        f->get_printercmd();
        const PrinterCommandSet& row = Globals::PrinterCommands;
        fx.meter->timedBytes.clear();
        qint64 start = now();
        QVERIFY(f->set_cmd(QStringLiteral("BDR"), QStringLiteral("5"), true));
        QCOMPARE(now() - start, qint64(row.prefixdelay + row.datadelay + row.TimeOut + row.cmd2cmddelay));
        QByteArray got;
        for (const auto& [at, b] : fx.meter->timedBytes)
            got += b;
        QCOMPARE(got, QByteArray("#BDR5\r"));
        const auto& t = fx.meter->timedBytes;
        QVERIFY(t.at(1).first - start > row.prefixdelay);                  // 'B' after the prefix pause
        QVERIFY(t.at(4).first - start > row.prefixdelay + row.datadelay);  // '5' after the data pause

        // No answer: False after the same fixed wait.
        fx.meter->faults.silence.times = 1;
        start = now();
        QVERIFY(!f->set_cmd(QStringLiteral("BDR"), QStringLiteral("5"), true));
        QCOMPARE(now() - start, qint64(row.prefixdelay + row.datadelay + row.TimeOut + row.cmd2cmddelay));

        // The end command: no answer awaited.
        start = now();
        QVERIFY(f->set_cmd(row.endcmd, QString(), false));
        QCOMPARE(now() - start, qint64(row.prefixdelay + row.cmd2cmddelay));
        f->MSComm1->WaitForOutput(1000);
        QVERIFY(fx.meter->ended);
        QVERIFY2(script.finished(), qPrintable(script.report()));
    }

    // The baud change: nothing for index 0; otherwise the code, the
    // acknowledgement, and the port at the new rate.
    void baudChange_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<bool>("accept");
        QTest::addColumn<QStringList>("commands");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("settings");
        QTest::newRow("1200: nothing sent") << 0 << "1200" << true << QStringList{} << true << "1200,n,8,1";
        QTest::newRow("9600") << 3 << "9600" << true << QStringList{"BDR5"} << true << "9600,n,8,1";
        QTest::newRow("19200") << 4 << "19200" << true << QStringList{"BDR2"} << true << "19200,n,8,1";
        QTest::newRow("refused: rate kept") << 1 << "2400" << false << QStringList{"BDR3"} << false << "1200,n,8,1";
    }
    void baudChange()
    {
        QFETCH(int, index);
        QFETCH(QString, rate);
        QFETCH(bool, accept);
        QFETCH(QStringList, commands);
        QFETCH(bool, result);
        QFETCH(QString, settings);
        ScriptedPrompts script;
        Fprinter* f = fx.portable(QStringLiteral("RQ 566644"), QStringLiteral("1200"), 0);
        f->get_printercmd();
        fx.meter->acceptBaud = accept;
        fx.meter->commands.clear();
        Globals::BaudListIndex = index;
        Globals::BaudRateText = rate;
        QCOMPARE(f->set_baud(), result);
        QCOMPARE(fx.meter->commands, commands);
        QCOMPARE(f->MSComm1->Settings(), settings);
        QVERIFY2(script.finished(), qPrintable(script.report()));
    }

    // One model of each connect group reaches the connected state with its
    // port settings and exchanges.
    void connectGroups_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("meterBaud");      // the meter's own rate (0: any)
        QTest::addColumn<QString>("settings");   // the port after connecting
        QTest::addColumn<QStringList>("commands");
        QTest::newRow("other model: forced 1200, then the baud change")
            << "RQ 566644" << 1200 << "9600,n,8,1" << QStringList{"BDR5", "STS"};
        QTest::newRow("RQ 501144 family: the port as it is") << "RQ 9144" << 9600 << "9600,n,8,1"
                                                             << QStringList{"STS"};
        QTest::newRow("identified logger, group 1") << "RQ 53314" << 9600 << "9600,n,8,1"
                                                    << QStringList{"MOD", "PAR", "STS", "GLP"};
        QTest::newRow("identified logger, group 2") << "RQ 53377" << 9600 << "9600,n,8,1"
                                                    << QStringList{"MOD", "PAR", "STS", "GLP"};
        QTest::newRow("identified logger, group 3: 2400") << "RQ 53604" << 2400 << "2400,n,8,1"
                                                          << QStringList{"MOD", "STS", "RPA"};
        QTest::newRow("KT 640") << "KT 640" << 2400 << "2400,n,8,1" << QStringList{"MOD", "STS", "RPA"};
        QTest::newRow("PH 614") << "PH 614" << 9600 << "9600,n,8,1" << QStringList{"MOD", "STS", "GLP"};
        QTest::newRow("turbidity meter: 2400") << "RQ 56246-77" << 2400 << "2400,n,8,1" << QStringList{"MOD", "MOD", "STS", "RMC"};
        QTest::newRow("Y 791") << "Y 791" << 2400 << "2400,n,8,1" << QStringList{"MOD", "MOD", "STS", "RMC"};
    }
    void connectGroups()
    {
        QFETCH(QString, model);
        QFETCH(int, meterBaud);
        QFETCH(QString, settings);
        QFETCH(QStringList, commands);
        ScriptedPrompts script;
        Fprinter* f = fx.portable(model);
        QVERIFY(f);
        fx.meter->meterBaud = meterBaud;
        fx.meter->fahrenheit = true;
        f->MSComm1->setPortOpen(false);
        f->MSComm1->setPortOpen(true);   // the meter starts at its own rate
        f->b_connect->click();
        PortableFixture::checkConnected(f);
        QCOMPARE(f->MSComm1->Settings(), settings);
        QCOMPARE(fx.meter->commands, commands);
        QCOMPARE(Globals::CurrentModel, model);
        if (commands.contains(QStringLiteral("PAR")))
            QVERIFY(!Globals::PortableCelsius);
        if (model == QLatin1String("PH 614"))
            QVERIFY(Globals::PortableCelsius);
        if (meterBaud == 2400 && model != QLatin1String("RQ 566644")) {
            QCOMPARE(Globals::BaudRateText, QStringLiteral("2400"));
            QCOMPARE(Globals::BaudListIndex, 1);
        }
        QVERIFY(!f->b_open->isEnabled() || !portable::IsIdentifiedLogger(model));
        QVERIFY2(script.finished(), qPrintable(script.report()));

        // Disconnect: the end command where the family gets one, the port
        // closed, the window idle.
        f->b_connect->click();
        PortableFixture::checkIdle(f);
        QVERIFY(!f->MSComm1->PortOpen());
        const portable::Family family = portable::FamilyOf(model);
        const bool endSent = family != portable::Family::RQ501144 && family != portable::Family::Group1 &&
                             family != portable::Family::Group2;
        QCOMPARE(fx.meter->ended, endSent);
        QVERIFY2(script.finished(), qPrintable(script.report()));
    }

    // A model mismatch, a silent meter and a refused baud change end idle
    // with their messages; the port stays open.
    void connectFailures_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("wrongModel");   // dictionary entry 122 first
        QTest::addColumn<int>("icon122");
        QTest::newRow("RQ 53314 answers as RQ 53374") << "RQ 53314" << "M53374" << true
                                                      << int(MessageIcon::Exclamation);
        QTest::newRow("Y 791 answers at character 2") << "Y 791" << "M791" << true << int(MessageIcon::None);
        QTest::newRow("KT 640 answers as another") << "KT 640" << "MKT641" << true << int(MessageIcon::Exclamation);
        QTest::newRow("reply too short: no model message") << "RQ 53377" << "M533" << false << 0;
        QTest::newRow("no reply to MOD") << "RQ 53377" << "<silence>" << false << 0;
        QTest::newRow("no reply to PAR") << "RQ 53377" << "<no PAR>" << false << 0;
        QTest::newRow("baud change refused") << "RQ 566644" << "<NAK>" << false << 0;
        QTest::newRow("status not answered") << "RQ 53394" << "<no status>" << false << 0;
        // The turbidity status read reports for itself: no message here.
        QTest::newRow("turbidity status not answered") << "Y 791" << "<no status>" << false << -1;
    }
    void connectFailures()
    {
        QFETCH(QString, model);
        QFETCH(QString, fault);
        QFETCH(bool, wrongModel);
        QFETCH(int, icon122);
        ScriptedPrompts script;
        Fprinter* f = fx.portable(model);
        if (fault == QLatin1String("<silence>"))
            fx.meter->script(QStringLiteral("MOD"), QByteArray());
        else if (fault == QLatin1String("<no PAR>"))
            fx.meter->script(QStringLiteral("PAR"), QByteArray());
        else if (fault == QLatin1String("<NAK>"))
            fx.meter->acceptBaud = false;
        else if (fault == QLatin1String("<no status>"))
            fx.meter->script(QStringLiteral("STS"), QByteArray(1, portable::NAK));
        else
            fx.meter->modReply = fault;
        if (wrongModel)
            script.answer(platform::ui::Mb::OK, D(122));
        if (icon122 >= 0)
            script.answer(platform::ui::Mb::OK, D(25));
        f->b_connect->click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        if (wrongModel)
            QCOMPARE(int(script.asked().first().message.icon), icon122);
        if (icon122 >= 0)
            QCOMPARE(script.asked().last().message.icon, MessageIcon::Critical);
        QVERIFY(!Globals::PortableConnected && !f->b_getlot->isEnabled());
        if (icon122 >= 0)
            PortableFixture::checkIdle(f);
        QVERIFY(f->MSComm1->PortOpen());
        QVERIFY(!fx.meter->commands.contains(QStringLiteral("STS")) || fault == QLatin1String("<no status>"));
    }

    // A second connect after a disconnect opens the closed port again.
    void reconnect()
    {
        ScriptedPrompts script;
        Fprinter* f = fx.portable(QStringLiteral("RQ 9144"));
        f->b_connect->click();
        PortableFixture::checkConnected(f);
        f->b_connect->click();
        QVERIFY(!f->MSComm1->PortOpen());
        f->b_connect->click();
        PortableFixture::checkConnected(f);
        QVERIFY(f->MSComm1->PortOpen());
        QCOMPARE(fx.meter->commands, (QStringList{"STS", "STS"}));
        QVERIFY2(script.finished(), qPrintable(script.report()));
    }

    // A port that cannot be opened: the failure message names the device.
    void connectPortMissing()
    {
        ScriptedPrompts script;
        Fprinter* f = fx.portable(QStringLiteral("RQ 53377"));
        f->MSComm1->setPortOpen(false);
        fx.writeIni(QStringLiteral("Ports"), QStringLiteral("COM1"), fx.folder() + QStringLiteral("no-such-tty"));
        script.answer(platform::ui::Mb::OK, QStringLiteral("no-such-tty"));
        f->b_connect->click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QVERIFY(script.asked().first().message.text.startsWith(D(25)));
        PortableFixture::checkIdle(f);
    }

    // The generic status packet with no lots: the message, the end command,
    // the window idle.
    void noLots()
    {
        ScriptedPrompts script;
        Fprinter* f = fx.portable(QStringLiteral("RQ 566644"));
        fx.meter->lots.clear();
        script.answer(platform::ui::Mb::OK, D(41));
        f->b_connect->click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QVERIFY(fx.meter->ended);
        PortableFixture::checkIdle(f);
    }

    // A break from the meter sets CommuBreak from the event loop only; the
    // packet readers then give up at once, and the next Connect forgets it.
    void breakEvent()
    {
        ScriptedPrompts script;
        Fprinter* f = fx.portable(QStringLiteral("RQ 566644"));
        f->get_printercmd();
        fx.meter->scheduleBreak(now() + 5);
        ArkiFunz::Delay(10);
        QVERIFY(!f->CommuBreak);   // no event while the program waits
        QCoreApplication::processEvents();
        QVERIFY(f->CommuBreak);
        QString buffer = QStringLiteral("x");
        const qint64 start = now();
        QVERIFY(!f->get_packet(buffer));
        QVERIFY(buffer.isEmpty());
        QCOMPARE(f->get_packet_2(buffer), int16_t(0));
        QCOMPARE(now(), start);
        // Input that arrives meanwhile is drained by the port's events.
        f->req_cmd(f->cmb_model->currentText().isEmpty() ? QString() : QStringLiteral("MOD"));
        ArkiFunz::Delay(200);
        QCoreApplication::processEvents();
        QCOMPARE(f->MSComm1->InBufferCount(), 0);
        QVERIFY(!f->BreakDiscard.isEmpty());
        f->b_connect->click();
        QVERIFY(!f->CommuBreak);
        PortableFixture::checkConnected(f);
        QVERIFY2(script.finished(), qPrintable(script.report()));
    }

    // The binary reader: a reply in pieces with short gaps is one reply; a
    // payload of two characters is no CAN.
    void binaryReader()
    {
        ScriptedPrompts script;
        Fprinter* f = fx.portable(QStringLiteral("RQ 53604"));
        f->get_printercmd();
        fx.meter->script(QStringLiteral("XX"), QByteArray("\x02" "12\x03") + char(StxEtxCheckFrame::CheckByte("12")));
        f->req_cmd(QStringLiteral("XX"));
        QString buffer;
        portable::Packet3 seen;
        const qint64 start = now();
        QCOMPARE(f->GetPacket3(buffer, &seen), int16_t(2));
        QCOMPARE(seen.kind, portable::Packet3::Kind::Payload);
        QVERIFY(!seen.isRefusal());
        QCOMPARE(buffer, QStringLiteral("12"));
        QVERIFY(now() - start >= 2000);
        fx.meter->script(QStringLiteral("XX"), QByteArray(1, portable::CAN));
        f->req_cmd(QStringLiteral("XX"));
        QCOMPARE(f->GetPacket3(buffer, &seen), int16_t(2));
        QVERIFY(seen.isRefusal());
        QVERIFY2(script.finished(), qPrintable(script.report()));
    }

    // The settings dialog changes port and rate; the next connect uses them.
    void settingsDialog()
    {
        ScriptedPrompts script;
        Fprinter* f = fx.portable(QStringLiteral("RQ 53377"), QStringLiteral("1200"), 0);
        fx.meter2 = std::make_unique<sim::PortableMeter>(QStringLiteral("RQ 53377"),
                                                        fx.shippedRow(QStringLiteral("RQ 53377")));
        fx.meter2->meterBaud = 9600;
        platform::comm::registerLoopDevice(PortableFixture::kDevice2, fx.meter2.get());
        script.modal(
            [](QWidget* w) {
                auto* d = qobject_cast<Fpsettings*>(w);
                QVERIFY(d);
                QVERIFY(d->cmb_baud->isVisible() && d->cmb_baud->isEnabled());
                d->cmb_port->setCurrentIndex(1);
                d->cmb_baud->setCurrentIndex(3);
                d->tb_name->setText(QStringLiteral("  Ada Lee  "));
                d->b_ok->click();
            },
            QStringLiteral("Fpsettings"));
        f->b_settings->click();
        QCOMPARE(f->MSComm1->CommPort(), 2);
        QCOMPARE(f->MSComm1->Settings(), QStringLiteral("9600,N,8,1"));
        QVERIFY(f->MSComm1->PortOpen());
        QCOMPARE(Globals::BaudRateText, QStringLiteral("9600"));
        QCOMPARE(Globals::BaudListIndex, 3);
        QCOMPARE(fx.ini(QStringLiteral("General"), QStringLiteral("Name")), QStringLiteral("Ada Lee"));
        f->b_connect->click();
        PortableFixture::checkConnected(f);
        QCOMPARE(f->MSComm1->Settings(), QStringLiteral("9600,n,8,1"));
        QCOMPARE(fx.meter2->commands, (QStringList{"MOD", "PAR", "STS", "GLP"}));
        QVERIFY(fx.meter->commands.isEmpty());
        QVERIFY2(script.finished(), qPrintable(script.report()));
    }

    // Models fixed at 2400 baud: the dialog shows the rate as fixed, and its
    // load sets the port to 2400 even when cancelled.
    void settingsFixedRate_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<bool>("listVisible");
        QTest::newRow("RQ 53604: no baud list") << "RQ 53604" << false;
        QTest::newRow("Y 791: 2400 shown, fixed") << "Y 791" << true;
    }
    void settingsFixedRate()
    {
        QFETCH(QString, model);
        QFETCH(bool, listVisible);
        ScriptedPrompts script;
        Fprinter* f = fx.portable(model);
        script.modal(
            [&](QWidget* w) {
                auto* d = qobject_cast<Fpsettings*>(w);
                QCOMPARE(d->cmb_baud->isVisible(), listVisible);
                QVERIFY(!d->cmb_baud->isEnabled());
                QCOMPARE(d->cmb_baud->currentText(), QStringLiteral("2400"));
                d->b_cancel->click();
            },
            QStringLiteral("Fpsettings"));
        f->b_settings->click();
        QCOMPARE(f->MSComm1->Settings(), QStringLiteral("2400,n,8,1"));
        QCOMPARE(Globals::BaudListIndex, 1);
        QVERIFY2(script.finished(), qPrintable(script.report()));
    }

    // RQ 1977 / 1979: the USB port box takes 1 to 99 and shows two digits;
    // names from 8944.ini are cut to 20 characters and written back so.
    void settingsRq197x_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("7") << "7" << "07" << true;
        QTest::newRow("99") << "99" << "99" << true;
        QTest::newRow("0") << "0" << "00" << false;
        QTest::newRow("123") << "123" << "123" << false;
    }
    void settingsRq197x()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(bool, accepted);
        fx.writeIni(QStringLiteral("General"), QStringLiteral("Name"), QStringLiteral("Abcdefghij Klmnopqrst Uvwxy"));
        ScriptedPrompts script;
        Fprinter* f = fx.portable(QStringLiteral("RQ 1977"));
        QVERIFY(!f->MSComm1->PortOpen());
        script.modal(
            [&](QWidget* w) {
                auto* d = qobject_cast<Fpsettings*>(w);
                QVERIFY(!d->Frame1->isVisibleTo(d) && d->RQ197XFrame->isVisibleTo(d));
                QCOMPARE(d->tb_name->text(), QStringLiteral("Abcdefghij Klmnopqrs"));
                d->RQ197XCommOption[1]->click();
                QVERIFY(d->RQ197XCOMMEdBox->isEnabled() && !d->RQ197Xcmb_port->isEnabled());
                d->RQ197XCOMMEdBox->setText(typed);
                QCOMPARE(d->RQ197XCOMMEdBox_LostFocus(), accepted);
                QCOMPARE(d->RQ197XCOMMEdBox->text(), shown);
                d->RQ197XCommOption[0]->click();
                d->RQ197Xcmb_port->setCurrentIndex(0);
                d->b_ok->click();
            },
            QStringLiteral("Fpsettings"));
        if (!accepted)
            script.answer(platform::ui::Mb::OK, D(518));
        f->b_settings->click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QVERIFY(f->MSComm1->PortOpen());
        QCOMPARE(Globals::CommKind, 0);
        QCOMPARE(fx.ini(QStringLiteral("General"), QStringLiteral("Name")), QStringLiteral("Abcdefghij Klmnopqrs"));
    }

    // A port that cannot be opened: Ok shows dictionary entry 26 and keeps
    // the dialog open; the port stays closed.
    void settingsBadPort()
    {
        ScriptedPrompts script;
        Fprinter* f = fx.portable(QStringLiteral("RQ 53377"));
        script.modal(
            [](QWidget* w) {
                auto* d = qobject_cast<Fpsettings*>(w);
                d->cmb_port->setCurrentIndex(9);   // COM10: no such device
                d->b_ok->click();
                QVERIFY(d->isVisible());
                d->b_cancel->click();
            },
            QStringLiteral("Fpsettings"));
        script.answer(platform::ui::Mb::OK, D(26));
        f->b_settings->click();
        QVERIFY(!f->MSComm1->PortOpen());
        QVERIFY2(script.finished(), qPrintable(script.report()));
    }

    // The trace window and debug.log show the bytes of a connect; the window
    // clears the switch when it goes.
    void serialTrace()
    {
        ScriptedPrompts script;
        Fprinter* f = fx.portable(QStringLiteral("RQ 53377"));
        QFile::remove(fx.folder() + QStringLiteral("debug.log"));
        f->ShowSerialTrace();
        DebugWindow* w = DebugWindow::instance();
        QVERIFY(w && Globals::DebugTraceOn);
        f->b_connect->click();
        PortableFixture::checkConnected(f);
        QStringList sent, received;
        for (int i = 0; i < w->SendList->count(); ++i)
            sent << w->SendList->item(i)->text();
        for (int i = 0; i < w->ReceiveList->count(); ++i)
            received << w->ReceiveList->item(i)->text();
        QVERIFY2(sent.filter(QStringLiteral(": MOD\r")).size() == 1, qPrintable(sent.join(QLatin1Char('|'))));
        QVERIFY(sent.filter(QStringLiteral("--- Connect ---  COM:1")).size() == 1);
        // The reader traces each read: the identification reply comes in
        // pieces, in order.
        QString replies;
        for (const QString& line : received)
            if (line.startsWith(QLatin1String(" R ")))
                replies += line.mid(line.indexOf(QLatin1String(" : ")) + 3);
        QVERIFY2(replies.contains(QLatin1String("M53377")), qPrintable(replies));
        // Clicking the MOD line shows its codes.
        w->SendList->setCurrentRow(int(sent.indexOf(sent.filter(QStringLiteral(": MOD\r")).first())));
        w->SendList_Click();
        QCOMPARE(w->SendLabel->text(), QStringLiteral(" 77 79 68 13"));
        QFile log(fx.folder() + QStringLiteral("debug.log"));
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QByteArray text = log.readAll();
        QVERIFY(text.contains("MOD"));
        QVERIFY(text.contains("--- Connect ---"));
        w->ClearCmd_Click();
        QCOMPARE(w->SendList->count(), 0);
        QVERIFY(w->SendLabel->text().isEmpty());
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!DebugWindow::instance());
        QVERIFY(!Globals::DebugTraceOn);
        QVERIFY2(script.finished(), qPrintable(script.report()));
    }
};

QTEST_MAIN(PortableLinkTest)
#include "tst_portablelink.moc"
