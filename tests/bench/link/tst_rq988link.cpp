// The RQ 988 on the bench link, over the loop link and the virtual clock with
// the simulated meter: the command transaction, the connect handshake and
// its "PAR" reply, the live reading on the LCD panel with its calibration
// re-read and skip rules, the range change, and the save prompts of its
// workbook. Dictionary entry n reads "Dn".
#include "BenchFixture.h"

#include "core/Globals.h"
#include "families/rq988/RQ988Code.h"
#include "glp/RQ988GLPFrm.h"
#include "logs/LogDownload.h"
#include "platform/basic/Basic.h"
#include "platform/comm/LoopLink.h"
#include "platform/comm/PortMap.h"
#include "platform/ui/TextBox.h"
#include "sim/RQ988Meter.h"
#include "workbook/Workbook.h"
#include "workbook/WorkbookGlobals.h"
#include "workbook/RQ988Globals.h"

#include <QTemporaryDir>
#include <QTest>

using benchlink::Control;
using Kind = sim::Meter::Scripted::Kind;
namespace Mb = platform::ui::Mb;

namespace {

const QString Device = QStringLiteral("loop:rq988");
const QString NAK(QChar(21)), CAN(QChar(24)), STX(QChar(2)), ETX(QChar(3));  // as texts

QString D(int n)
{
    return QStringLiteral("D%1").arg(n);
}

// The simulated RQ 988 behind COM1 and a bench link on a plain test window,
// with the RQ 988 row of the shipped instrument database.
struct RQ988Bench {
    RQ988Bench() : start(clock->now())
    {
        platform::comm::registerLoopDevice(Device, &meter);
        platform::comm::setPortLookup([](const QString& key) { return key == QLatin1String("COM1") ? Device : QString(); });
        view.port.setCommPort(1);
        view.port.setSettings(QStringLiteral("9600,n,8,1"));
        view.modelText = QStringLiteral("RQ 988");
        Globals::BenchCommands = shippedRow(QStringLiteral("RQ 988"));
        Globals::CurrentModel = QStringLiteral("RQ 988");
        Globals::CommErrorState = 0;
        Globals::AutologOn = false;
        Globals::SampleBusy = false;
        Globals::RQ988SkipReadings = false;
        Globals::RQ988SkipCount = 0;
        Globals::RQ988SkippedSample = 0;
        Globals::RQ988TickFlag = false;
        Globals::RQ988Mode = 0;
        Globals::RQ988PrevMode = 255;
        Globals::RQ988Range = 0;
        Globals::RQ988SheetMode = 1;
        Globals::RQ988Connected = false;
        Globals::RQ988Reading = {};
        Globals::FirmwareVersion.clear();
        Globals::MaxSamples = 100;
        Globals::DataModified = false;
        Globals::AppPath = QStringLiteral(APP_BIN_DIR "/");
        RQ988Code::ResetGlpData();
    }
    ~RQ988Bench()
    {
        RQ988GLPFrm::Unload();
        TearDownLoopBench(view, Device);
    }
    void open() { view.port.setPortOpen(true); }
    QString commands() const { return meter.commands.join(QLatin1Char(' ')); }
    // The text of the GLP window's report box; empty when none was written.
    QString report() const
    {
        RQ988GLPFrm* w = RQ988GLPFrm::instance();
        return w ? w->GLPText->text() : QString();
    }
    // One reading through the bench link's sampler and LCD dispatcher.
    int sample()
    {
        const int r = link.get_sample();
        if (r == 0)
            link.lcd_refresh();
        return r;
    }

    platform::ScopedVirtualClock clock;
    sim::RQ988Meter meter;
    qint64 start;
    platform::ui::ScriptedPrompts prompts;
    TestView view;
    benchlink::LinkEngine link{view};
    WorkbookSide side{view};
};

// The status panel as a progress bar: what it was shown.
struct RecordingPanel final : logs::ProgressPanel {
    RecordingPanel() { logs::SetProgressPanel(this); }
    ~RecordingPanel() override { logs::SetProgressPanel(nullptr); }
    void begin() override { shown << QStringLiteral("begin"); }
    void setPercent(int p) override { shown << QString::number(p); }
    void end() override { shown << QStringLiteral("end"); }
    QStringList shown;
};

// The Get Log route of the bench window for the RQ 988: the log layout,
// the download, the rows.
void getLog()
{
    Globals::RQ988PrevSheetMode = 1;   // the live layout of the connect
    Globals::RQ988SheetMode = 2;
    RQ988Code::SetSheetsForSource();
    RQ988Code::GetLog();
    RQ988Code::LoadRQ988LogDataIntoF1Book();
}

} // namespace

class TestRQ988Link : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TestView::fillDictionary(); }

    // ---- the verdict on one gathered reply --------------------------------------

    void judge_data()
    {
        QTest::addColumn<QString>("gathered");
        QTest::addColumn<int>("verdict");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("text");
        using J = RQ988Code::CommandJudgement;
        QTest::newRow("answer") << STX + "PAR" + ETX << int(J::Accept) << -1 << "PAR";
        QTest::newRow("empty frame") << STX + ETX << int(J::Accept) << -1 << "";
        QTest::newRow("NAK first") << STX + NAK + ETX << int(J::Retry) << -1 << NAK;
        QTest::newRow("CAN first") << STX + CAN + "x" + ETX << int(J::Retry) << -1 << CAN + "x";
        QTest::newRow("NAK later is an answer") << STX + "x" + NAK + ETX << int(J::Accept) << -1 << "x" + NAK;
        QTest::newRow("Err7 anywhere") << STX + "abErr7" + ETX << int(J::Fail) << 7 << "abErr7";
        QTest::newRow("Err8") << STX + "Err8" + ETX << int(J::Fail) << 8 << "Err8";
        QTest::newRow("ERR7 is an answer") << STX + "ERR7" + ETX << int(J::Accept) << -1 << "ERR7";
        QTest::newRow("Err6 is an answer") << STX + "Err6" + ETX << int(J::Accept) << -1 << "Err6";
        QTest::newRow("data before STX") << "x" + STX + "PAR" + ETX << int(J::Retry) << -1 << STX + "PAR";
        QTest::newRow("second frame started") << STX + "a" + ETX + STX + "b" << int(J::Retry) << -1 << "a" + ETX + STX;
        QTest::newRow("one stray character") << "x" << int(J::Retry) << -1 << "x";
        QTest::newRow("nothing") << "" << int(J::Retry) << -1 << "";
    }
    void judge()
    {
        QFETCH(QString, gathered);
        QFETCH(int, verdict);
        QFETCH(int, state);
        QFETCH(QString, text);
        const RQ988Code::CommandJudgement j = RQ988Code::JudgeCommandReply(gathered);
        QCOMPARE(int(j.verdict), verdict);
        QCOMPARE(int(j.errorState), state);
        QCOMPARE(j.text, text);
    }

    // ---- the transaction -------------------------------------------------------

    void transaction_data()
    {
        QTest::addColumn<QStringList>("script");   // replies before the usual one; "-" silence, "~x" raw bytes
        QTest::addColumn<bool>("answered");
        QTest::addColumn<int>("tries");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("message");
        QTest::newRow("answered") << QStringList{} << true << 1 << 0 << "";
        QTest::newRow("NAK, CAN, then answered") << QStringList{NAK, CAN} << true << 3 << 0 << "";
        QTest::newRow("empty frame") << QStringList{""} << true << 1 << 0 << "";
        QTest::newRow("ERR7 other case") << QStringList{"ERR7"} << true << 1 << 0 << "";
        QTest::newRow("Err6 answered") << QStringList{"Err6"} << true << 1 << 0 << "";
        QTest::newRow("stray byte, then answered") << QStringList{"~x"} << true << 2 << 0 << "";
        QTest::newRow("silent: six tries") << QStringList(6, "-") << false << 6 << 0 << D(25);
        QTest::newRow("NAK six times") << QStringList(6, NAK) << false << 6 << 0 << D(25);
        QTest::newRow("data before STX six times") << QStringList(6, "~y\x02PAR\x03") << false << 6 << 0 << D(25);
        QTest::newRow("stray byte six times") << QStringList(6, "~x") << false << 6 << 0 << D(25);
        QTest::newRow("Err7: no message") << QStringList{"xErr7"} << false << 1 << 7 << "";
        QTest::newRow("Err8: no message") << QStringList{"Err8"} << false << 1 << 8 << "";
        QTest::newRow("last text with Err: no message") << (QStringList(5, "-") << NAK + "Err") << false << 6 << 0 << "";
    }
    void transaction()
    {
        QFETCH(QStringList, script);
        QFETCH(bool, answered);
        QFETCH(int, tries);
        QFETCH(int, state);
        QFETCH(QString, message);
        RQ988Bench b;
        b.open();
        for (const QString& s : script) {
            if (s == u"-")
                b.meter.script(QStringLiteral("PAR"), {}, 1, Kind::Silent);
            else if (s.startsWith(QLatin1Char('~')))
                b.meter.script(QStringLiteral("PAR"), s.mid(1), 1, Kind::Raw);
            else
                b.meter.script(QStringLiteral("PAR"), s);
        }
        if (!message.isEmpty())
            b.prompts.answer(Mb::OK, message);
        Globals::RQ988LastSample.Reply = QStringLiteral("earlier");
        QCOMPARE(RQ988Code::BenchCommand(QStringLiteral("PAR")), answered);
        QVERIFY2(b.prompts.finished(), qPrintable(b.prompts.report()));
        QCOMPARE(int(b.meter.commands.count(QStringLiteral("PAR"))), tries);
        QCOMPARE(int(Globals::CommErrorState), state);
        QCOMPARE(b.view.port.PortOpen(), answered);
        if (!message.isEmpty())
            QCOMPARE(b.prompts.asked().last().message.buttons, Mb::OKOnly);
        if (answered) {
            const QString last = script.isEmpty() || script.last().startsWith(QLatin1Char('~'))
                                     || script.last() == NAK || script.last() == CAN
                                     ? sim::RQ988Meter::ParReply()
                                     : script.last();
            QCOMPARE(Globals::RQ988LastSample.Reply, last);
        } else {
            QVERIFY(Globals::RQ988LastSample.Reply.isEmpty());
        }
        // The prefix goes alone, the command and CR after the pause.
        QCOMPARE(b.meter.writes.at(b.meter.writes.size() - 2).bytes, QByteArray("\x1b"));
        QCOMPARE(b.meter.writes.last().bytes, QByteArray("PAR\r"));
    }

    // A reply that stops part-way and resumes past the window, or comes
    // whole but late: the answer taken is the meter's answer to that command,
    // and the next command's answer is its own.
    void lateAnswer_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("ms");
        QTest::addColumn<int>("times");   // replies taken by the fault, -1 every one
        QTest::newRow("paused") << "pause" << 3400 << 1;
        QTest::newRow("paused past the quiet") << "pause" << 5000 << 1;
        QTest::newRow("late") << "late" << 3500 << 1;
        QTest::newRow("late past two windows") << "late" << 6500 << 1;
        QTest::newRow("late on every try") << "late" << 3500 << -1;
        QTest::newRow("the first two tries late past two windows") << "late" << 6500 << 2;
        QTest::newRow("paused on every try") << "pause" << 3400 << -1;
    }
    void lateAnswer()
    {
        QFETCH(QString, fault);
        QFETCH(int, ms);
        QFETCH(int, times);
        RQ988Bench b;
        b.meter.faults.onCommand = "PAR";
        if (fault == QLatin1String("pause")) {
            b.meter.faults.pause.times = times;
            b.meter.faults.pauseAfterBytes = 4;
            b.meter.faults.pauseMs = ms;
        } else {
            b.meter.faults.delay.times = times;
            b.meter.faults.delayMs = ms;
        }
        b.open();
        QVERIFY(RQ988Code::BenchCommand(QStringLiteral("PAR")));
        QCOMPARE(Globals::RQ988LastSample.Reply, sim::RQ988Meter::ParReply());
        QVERIFY(RQ988Code::BenchCommand(QStringLiteral("GLP")));
        QCOMPARE(Globals::RQ988LastSample.Reply, sim::RQ988Meter::GlpReply());
        QVERIFY2(b.prompts.finished(), qPrintable(b.prompts.report()));
    }

    // A stray byte on the line that runs into a reading frame on its way
    // (an ACK, garbage) makes no reading: the try fails, and the meter's
    // answer to the next try is the reading taken and shown.
    void strayInAReading_data()
    {
        QTest::addColumn<int>("at");   // frame text before the stray
        QTest::addColumn<QByteArray>("stray");
        QTest::addRow("an ACK after the STX") << 0 << QByteArray("\x06");
        QTest::addRow("an ACK in the text") << 12 << QByteArray("\x06");
        QTest::addRow("garbage in the text") << 8 << sim::GarbageBytes;
    }
    void strayInAReading()
    {
        QFETCH(int, at);
        QFETCH(QByteArray, stray);
        RQ988Bench b;
        b.open();
        const QString reading = b.meter.readingReply();
        b.meter.script(QStringLiteral("RAS"),
                       QString(QChar(2)) + reading.left(at) + QString::fromLatin1(stray) + reading.mid(at) + QChar(3), 1,
                       sim::Meter::Scripted::Raw);
        b.view.lcds.fill(QString());
        QCOMPARE(b.sample(), 0);
        QCOMPARE(b.link.Readings[2], reading);
        QCOMPARE(b.meter.commands, QStringList({QStringLiteral("RAS"), QStringLiteral("RAS")}));
        QCOMPARE(b.view.lcds[0], QString::number(b.meter.ph, 'f', 3));
        QVERIFY2(b.prompts.finished(), qPrintable(b.prompts.report()));
    }

    // A meter that never answers or never stops talking is told within the
    // command's tries and one window more.
    void failingMeterToldInTime_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("silent") << "silent";
        QTest::newRow("endless") << "endless";
    }
    void failingMeterToldInTime()
    {
        QFETCH(QString, fault);
        RQ988Bench b;
        if (fault == u"silent")
            b.meter.faults.silence.times = -1;
        else
            b.meter.faults.endless.times = -1;
        b.open();
        b.prompts.answer(Mb::OK, D(25));
        QVERIFY(!RQ988Code::BenchCommand(QStringLiteral("PAR")));
        QVERIFY2(b.prompts.finished(), qPrintable(b.prompts.report()));
        QVERIFY(!b.view.port.PortOpen());
        const auto& c = Globals::BenchCommands;
        const qint64 took = b.clock->now() - b.start;
        qInfo("%s: told after %lld ms", qPrintable(fault), took);
        QVERIFY2(took <= 7 * c.TimeOut + 6 * (c.dlyprefix + c.dlycmd2set + 50), qPrintable(QString::number(took)));
    }

    // ---- connect -----------------------------------------------------------------

    void connect_data()
    {
        QTest::addColumn<QString>("reported");
        QTest::addColumn<QString>("script");     // "GLP=" a reply, "PAR=-" silence
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("commands");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("reported_");     // the GLP report was written
        QTest::newRow("connected") << "RQ 988" << "" << 0 << "MDR PAR GLP" << "" << 0 << true;
        QTest::newRow("wrong model") << "RQ 981" << "" << -1 << "MDR" << D(126) << 255 << false;
        QTest::newRow("PAR unanswered") << "RQ 988" << "PAR=-" << -1 << "MDR PAR PAR PAR PAR PAR PAR" << D(25) << 0
                                        << false;
        QTest::newRow("GLP Err7") << "RQ 988" << "GLP=Err7" << -1 << "MDR PAR GLP" << "" << 7 << false;
        QTest::newRow("GLP broken: connected, no report")
            << "RQ 988" << "GLP=GLP01000030" << 0 << "MDR PAR GLP" << "" << 0 << false;
    }
    void connect()
    {
        QFETCH(QString, reported);
        QFETCH(QString, script);
        QFETCH(int, result);
        QFETCH(QString, commands);
        QFETCH(QString, message);
        QFETCH(int, state);
        QFETCH(bool, reported_);
        RQ988Bench b;
        b.open();
        b.meter.reportedModel = reported;
        if (!script.isEmpty()) {
            const QString command = script.section(QLatin1Char('='), 0, 0);
            const QString reply = script.section(QLatin1Char('='), 1);
            if (reply == u"-")
                b.meter.script(command, {}, 6, Kind::Silent);
            else
                b.meter.script(command, reply);
        }
        if (!message.isEmpty())
            b.prompts.answer(Mb::OK, message);
        Globals::FirmwareVersion = QStringLiteral("kept");
        Globals::RQ988Mode = 3;
        Globals::RQ988SkipReadings = true;
        QCOMPARE(int(RQ988Code::BenchConnect()), result);
        QVERIFY2(b.prompts.finished(), qPrintable(b.prompts.report()));
        QCOMPARE(b.commands(), commands);
        QCOMPARE(int(Globals::CommErrorState), state);
        QCOMPARE(!b.report().isEmpty(), reported_);
        QCOMPARE(Globals::RQ988Mode, int16_t(0));
        QCOMPARE(Globals::RQ988PrevMode, int16_t(255));
        QCOMPARE(Globals::RQ988SkipCount, int16_t(2));
        QVERIFY(Globals::RQ988TickFlag);
        QCOMPARE(Globals::RQ988SheetTable[6].MaxRows, 100);
        // pH with resolution 0.001 is ticked.
        QCOMPARE(b.view.menu[0], 1);
        QCOMPARE(b.view.menu[1], 0);
        if (reported == u"RQ 981") {
            QCOMPARE(Globals::FirmwareVersion, QStringLiteral("kept"));
            QVERIFY(Globals::RQ988Connected);
        }
        if (result == 0) {
            QCOMPARE(Globals::FirmwareVersion, QStringLiteral("04"));
            QCOMPARE(Globals::InstrumentInfo.InstrumentId, QStringLiteral("0042"));
            QVERIFY(!Globals::RQ988SkipReadings);
            for (Control c : {Control::GLPCmd, Control::LogCmd, Control::FunctionCmd, Control::b_logsample,
                              Control::b_autolog})
                QVERIFY(b.view.enabled.value(c));
            QVERIFY(!b.view.enabled.value(Control::b_open, true));
        }
        if (reported_)
            QVERIFY(b.report().startsWith(D(110) + QStringLiteral(":  RQ 988\r\n")));
    }

    // MaxSamples 0 gives every sheet a row limit of 1.
    void noRowLimitIsOne()
    {
        RQ988Bench b;
        b.open();
        Globals::MaxSamples = 0;
        QCOMPARE(int(RQ988Code::BenchConnect()), 0);
        for (int s = 1; s <= 6; ++s)
            QCOMPARE(Globals::RQ988SheetTable[s].MaxRows, 1);
    }

    void parReply_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("tds");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("setting2");
        QTest::newRow("meter's reply") << sim::RQ988Meter::ParReply() << "0.50" << "0042" << "7";
        QTest::newRow("letter first: nothing stored") << "X" + sim::RQ988Meter::ParReply().mid(1) << "old" << "old"
                                                      << "old";
        QTest::newRow("letter at 38: the rest kept")
            << sim::RQ988Meter::ParReply().left(37) + "X007" << "0.50" << "0042" << "old";
    }
    void parReply()
    {
        QFETCH(QString, reply);
        QFETCH(QString, tds);
        QFETCH(QString, id);
        QFETCH(QString, setting2);
        InstrumentInfoRecord info;
        info.TdsSetting = info.InstrumentId = info.InfoText10 = QStringLiteral("old");
        RQ988Code::ParseParReply(reply, info);
        QCOMPARE(info.TdsSetting, tds);
        QCOMPARE(info.InstrumentId, id);
        QCOMPARE(info.InfoText10, setting2);
    }

    // ---- live reading ---------------------------------------------------------------

    void lcd_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QStringList>("lcd");   // LCD(0), LCD(1), LCD(2), um(0)
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("resolution");
        QTest::newRow("pH 0.01") << "01" "1RR   7.01 -123.4  25.0" << QStringList{"7.01", "-123.4", "25.0", "pH"} << 0 << 1;
        QTest::newRow("pH 0.001") << "01" "1RR  7.012 -123.4  25.0" << QStringList{"7.012", "-123.4", "25.0", "pH"} << 0 << 2;
        QTest::newRow("pH one decimal") << "01" "1RR    7.0 -123.4  25.0" << QStringList{"7.00", "-123.4", "25.0", "pH"} << 0 << 2;
        QTest::newRow("pH under range") << "01" "1UR   7.01 -123.4  25.0" << QStringList{"----", "-123.4", "25.0", "pH"} << 0 << 1;
        QTest::newRow("pH other status keeps") << "01" "1XR   7.01 -123.4  25.0" << QStringList{"old0", "-123.4", "25.0", "pH"} << 0 << 1;
        QTest::newRow("mV -700") << "11" "1RR -700.0  25.0" << QStringList{"-700", "25.0", "", "mV"} << 1 << 2;
        QTest::newRow("Rel mV") << "21" "1RR  -12.3 -699.9  25.0" << QStringList{"-12.3", "-699.9", "25.0", "Rel mV"} << 2 << 2;
        QTest::newRow("EC µS") << "31" "1RR 1413.0  25.0" << QStringList{"1413.0", "25.0", "", "µS"} << 3 << 2;
        QTest::newRow("EC mS") << "32" "1RR   1.41  25.0" << QStringList{"1.41", "25.0", "", "mS"} << 3 << 2;
        QTest::newRow("EC -12.0 code 1") << "31" "1RR 1413.0 -12.0" << QStringList{"1413.0", "----", "", "µS"} << 3 << 2;
        QTest::newRow("EC -12.0 code 2") << "31" "2RR 1413.0 -12.0" << QStringList{"1413.0", "-12.0", "", "µS"} << 3 << 2;
        QTest::newRow("TDS g/L") << "42" "1RR   0.64  25.0" << QStringList{"0.64", "25.0", "", "g/L"} << 4 << 2;
        QTest::newRow("NaCl") << "51" "1RR   12.5  25.0" << QStringList{"12.5", "25.0", "", "%"} << 5 << 2;
        QTest::newRow("ERR") << "ERR" << QStringList{"----", "----", "----", "old um"} << 7 << 2;
        QTest::newRow("err lower case") << "err" << QStringList{"----", "----", "----", "old um"} << 7 << 2;
        QTest::newRow("CAN") << CAN << QStringList{"----", "----", "----", "old um"} << 7 << 2;
    }
    void lcd()
    {
        QFETCH(QString, reply);
        QFETCH(QStringList, lcd);
        QFETCH(int, mode);
        QFETCH(int, resolution);
        RQ988Bench b;
        Globals::RQ988Mode = 7;
        Globals::RQ988Resolution = 2;
        Globals::RQ988Reading.ShownValue1 = QStringLiteral("old0");
        b.view.ums[0] = QStringLiteral("old um");
        RQ988Code::LcdRefresh(reply);
        QCOMPARE(Globals::RQ988ReplyText, reply);
        QCOMPARE((QStringList{b.view.lcds[0], b.view.lcds[1], b.view.lcds[2], b.view.ums[0]}), lcd);
        QCOMPARE(b.view.lcds[3], QString());
        QCOMPARE(int(Globals::RQ988Mode), mode);
        QCOMPARE(int(Globals::RQ988Resolution), resolution);
        if (mode <= 5) {
            // The mode's sheet is selected and its menu item ticked.
            QCOMPARE(b.view.book.Sheet(), 1);
            const int item = mode == 0 ? (resolution == 2 ? 0 : 1) : mode + 1;
            for (int i = 0; i < 7; ++i)
                QCOMPARE(b.view.menu[size_t(i)], i == item ? 1 : 0);
        }
    }

    // The mode's sheet becomes the current one when the mode changes; in
    // the log layout pH and mV share sheet 1.
    void modeSelectsSheet()
    {
        RQ988Bench b;
        RQ988Code::SetConnectedSheets(b.view.book);
        RQ988Code::LcdRefresh(QStringLiteral("41" "1RR  640.0  25.0"));
        QCOMPARE(b.view.book.Sheet(), 5);
        // A range change within the mode: the unit, not the sheet.
        b.view.book.SetSheet(2);
        RQ988Code::LcdRefresh(QStringLiteral("42" "1RR   0.64  25.0"));
        QCOMPARE(b.view.book.Sheet(), 2);
        QCOMPARE(b.view.ums[0], QStringLiteral("g/L"));
        Globals::RQ988SheetMode = 2;
        RQ988Code::LcdRefresh(QStringLiteral("21" "1RR  -12.3 -123.4  25.0"));
        QCOMPARE(b.view.book.Sheet(), 2);
    }

    // A reading that flags new calibration data makes the clock's decoding
    // read "GLP" once; a reading taken outside the clock does not.
    void calibrationReread_data()
    {
        QTest::addColumn<bool>("tick");
        QTest::addColumn<QString>("commands");
        QTest::newRow("clock") << true << "GLP";
        QTest::newRow("range change") << false << "";
    }
    void calibrationReread()
    {
        QFETCH(bool, tick);
        QFETCH(QString, commands);
        RQ988Bench b;
        b.open();
        Globals::RQ988TickFlag = tick;
        RQ988Code::LcdRefresh(QStringLiteral("81" "1RR   7.01 -123.4  25.0"));
        QCOMPARE(b.commands(), commands);
        QCOMPARE(Globals::RQ988Mode, int16_t(0));
        QCOMPARE(b.view.lcds[0], QStringLiteral("7.01"));
        QCOMPARE(b.report().isEmpty(), !tick);
        if (tick)
            QCOMPARE(Globals::GlpData.EcCalStandard, QStringLiteral("1413"));
    }

    // ---- range change ------------------------------------------------------------------

    // Every sample of the RQ 988 is decoded twice (by the sampler and by
    // the LCD dispatcher after it); the skip after a range change counts
    // samples. After a connect a crossing change hides three samples (the
    // change's own and the next two; the connect set the count to 2); a
    // later crossing hides the change's own sample only.
    void rangeChangeSkips()
    {
        RQ988Bench b;
        b.open();
        QCOMPARE(int(RQ988Code::BenchConnect()), 0);
        Globals::RQ988TickFlag = false;
        QCOMPARE(b.sample(), 0);
        QCOMPARE(b.view.lcds[0], QStringLiteral("7.012"));

        b.view.lcds[0].clear();
        const QString before = b.view.status;
        RQ988Code::ChangeRange(4);   // pH -> EC: its own sample is not shown
        QCOMPARE(b.commands().section(QLatin1Char(' '), 3), QStringLiteral("RAS CHR 4 RAS"));
        QVERIFY(Globals::RQ988SkipReadings);
        QCOMPARE(b.view.lcds[0], QString());
        QCOMPARE(b.view.status, before);
        QVERIFY(b.view.statusHistory.contains(D(305) + " ! " + D(306)));
        for (int hidden = 2; hidden <= 3; ++hidden) {
            QCOMPARE(b.sample(), 0);
            QVERIFY2(b.view.lcds[0].isEmpty(), qPrintable(QStringLiteral("sample %1 shown").arg(hidden)));
            QVERIFY(Globals::RQ988ReadingSkipped);
        }
        QVERIFY(!Globals::RQ988SkipReadings);
        QCOMPARE(b.sample(), 0);
        QVERIFY(!Globals::RQ988ReadingSkipped);
        QCOMPARE(b.view.lcds[0], QStringLiteral("1413.0"));
        QCOMPARE(b.view.ums[0], QStringLiteral("µS"));
        QCOMPARE(b.view.menu[4], 1);

        RQ988Code::ChangeRange(0);   // EC -> pH: no skip
        QVERIFY(!Globals::RQ988SkipReadings);
        QCOMPARE(b.view.lcds[0], QStringLiteral("7.012"));
        QCOMPARE(b.view.menu[0], 1);
        b.view.lcds[0].clear();
        RQ988Code::ChangeRange(5);   // pH -> TDS: the change's own sample hidden
        QVERIFY(!Globals::RQ988SkipReadings);
        QCOMPARE(b.view.lcds[0], QString());
        QCOMPARE(b.sample(), 0);
        QCOMPARE(b.view.lcds[0], QStringLiteral("640.0"));
        QCOMPARE(b.view.ums[0], QStringLiteral("ppm"));
        QVERIFY2(b.prompts.finished(), qPrintable(b.prompts.report()));
    }

    // A failed change: one message for each failure, a disconnected window.
    void rangeChangeFails_data()
    {
        QTest::addColumn<QString>("reply");    // "-" silence
        QTest::addColumn<int>("stale");
        QTest::addColumn<QString>("message");
        QTest::newRow("Err7") << "Err7" << 0 << D(210) + QChar(13) + D(211);
        QTest::newRow("Err8") << "Err8" << 0 << D(217) + QChar(13) + D(211);
        QTest::newRow("silent") << "-" << 0 << D(25);
        QTest::newRow("silent, older state 255: once") << "-" << 255 << D(25);
    }
    void rangeChangeFails()
    {
        QFETCH(QString, reply);
        QFETCH(int, stale);
        QFETCH(QString, message);
        RQ988Bench b;
        b.open();
        if (reply == u"-")
            b.meter.script(QStringLiteral("CHR 2"), {}, 6, Kind::Silent);
        else
            b.meter.script(QStringLiteral("CHR 2"), reply);
        b.prompts.answer(Mb::OK, message);
        Globals::CommErrorState = int16_t(stale);
        RQ988Code::ChangeRange(2);
        QVERIFY2(b.prompts.finished(), qPrintable(b.prompts.report()));
        QCOMPARE(b.prompts.asked().size(), 1);
        QCOMPARE(b.prompts.asked().first().message.text, message);
        QVERIFY(!b.view.port.PortOpen());
        QCOMPARE(b.view.connectCaption, D(3));
    }

    // ---- save prompts --------------------------------------------------------------------

    // Nothing unsaved: no question, every sheet emptied with its counter.
    // Cancel: nothing cleared. Yes: the workbook saver runs and, until it
    // saves, the readings stay.
    void clears_data()
    {
        QTest::addColumn<bool>("modified");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("cleared");
        QTest::newRow("nothing unsaved") << false << -1 << 1 << true;
        QTest::newRow("No") << true << int(Mb::No) << 1 << true;
        QTest::newRow("Cancel") << true << int(Mb::Cancel) << 2 << false;
        // Yes and a cancelled Save dialog keeps the readings; a file the
        // saver cannot write too (the user is told why).
        QTest::newRow("Yes, Save dialog cancelled") << true << int(Mb::Yes) << -2 << false;
        QTest::newRow("Yes, save failed") << true << int(Mb::Yes) << 0 << false;
        QTest::newRow("Yes, saved") << true << int(Mb::Yes) << 98 << true;
    }
    void clears()
    {
        QFETCH(bool, modified);
        QFETCH(int, answer);
        QFETCH(int, result);
        QFETCH(bool, cleared);
        RQ988Bench b;
        RQ988Code::SetConnectedSheets(b.view.book);
        for (int s = 1; s <= 6; ++s) {
            b.view.book.SetSheet(s);
            b.view.book.SetTextRC(1, 3, QStringLiteral("x"));
            Globals::RQ988SheetTable[s].CurRow = 1;
        }
        b.view.book.SetSheet(4);
        Globals::DataModified = modified;
        if (answer >= 0)
            b.prompts.answer(answer, D(314));
        QTemporaryDir dir;
        if (answer == Mb::Yes)
            b.prompts.save(result == -2 ? QString()
                           : result == 0 ? QStringLiteral("/nonexistent-folder-8944/x.xls")
                                         : dir.filePath(QStringLiteral("saved.xls")));
        if (answer == Mb::Yes && result == 0)
            b.prompts.answer(Mb::OK);
        b.view.timer = true;
        // Either way the save did not complete.
        QCOMPARE(int(RQ988Code::ClearLogSheets(true, 1)), std::max(result, 0));
        QVERIFY2(b.prompts.finished(), qPrintable(b.prompts.report()));
        QVERIFY(b.view.timer);
        QCOMPARE(Globals::DataModified, modified && !cleared);
        QCOMPARE(b.view.book.Sheet(), 4);
        for (int s = 1; s <= 6; ++s) {
            b.view.book.SetSheet(s);
            QCOMPARE(b.view.book.TextRC(1, 3).isEmpty(), cleared);
            QCOMPARE(Globals::RQ988SheetTable[s].CurRow, cleared ? 0 : 1);
        }
        // The layout stays.
        QCOMPARE(b.view.book.SheetName(4), QStringLiteral("  EC  "));
    }

    // One sheet from the clear dialog: the others keep their rows.
    void clearOneSheet()
    {
        RQ988Bench b;
        RQ988Code::SetConnectedSheets(b.view.book);
        for (int s = 1; s <= 6; ++s) {
            b.view.book.SetSheet(s);
            b.view.book.SetTextRC(1, 3, QStringLiteral("x"));
            Globals::RQ988SheetTable[s].CurRow = 1;
        }
        Globals::DataModified = true;
        b.prompts.answer(Mb::No, D(28));
        QVERIFY(RQ988Code::ClearSelectedLogSheet(true, 3));
        QVERIFY(b.prompts.finished());
        QCOMPARE(b.prompts.asked().first().message.text, QString(26, QLatin1Char(' ')) + D(28));
        for (int s = 1; s <= 6; ++s) {
            b.view.book.SetSheet(s);
            QCOMPARE(b.view.book.TextRC(1, 3).isEmpty(), s == 3);
            QCOMPARE(Globals::RQ988SheetTable[s].CurRow, s == 3 ? 0 : 1);
        }
    }

    // The log download: "NSL", every record by its number in three digits,
    // the progress after each record; a count that is no number, the
    // meter's Err8 at a record and silence each end it with one message
    // (none after a count of 0 or a lost meter the transaction reported),
    // records before the failure written; replies that are no record and
    // records beyond 200 of a kind are named in the closing message.
    void download_data()
    {
        QTest::addColumn<int>("records");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("countReply");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("commands");
        QTest::addColumn<QString>("progress");
        QTest::addColumn<QList<int>>("rows");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("connected");
        QTest::newRow("8 records") << 8 << -1 << "" << ""
                                   << "NSL LOD 001 LOD 002 LOD 003 LOD 004 LOD 005 LOD 006 LOD 007 LOD 008"
                                   << "begin 12 25 38 50 62 75 88 100 end" << QList<int>{2, 2, 2, 1, 1} << "" << true;
        QTest::newRow("none") << 0 << -1 << "" << "" << "NSL" << "begin end" << QList<int>{0, 0, 0, 0, 0} << ""
                              << true;
        QTest::newRow("count no number") << 5 << -1 << "12A" << "" << "NSL" << "begin end"
                                         << QList<int>{0, 0, 0, 0, 0} << D(591) << true;
        QTest::newRow("Err8 at 5") << 8 << -1 << "" << "LOD 005=Err8"
                                   << "NSL LOD 001 LOD 002 LOD 003 LOD 004 LOD 005"
                                   << "begin 12 25 38 50 end" << QList<int>{1, 1, 1, 1, 0}
                                   << D(217) + "\r" + D(211) << false;
        QTest::newRow("Err6 at 3") << 4 << -1 << "" << "LOD 003=Err6"
                                   << "NSL LOD 001 LOD 002 LOD 003 LOD 004" << "begin 25 50 75 100 end"
                                   << QList<int>{1, 1, 0, 1, 0} << D(600) << true;
    }
    void download()
    {
        QFETCH(int, records);
        QFETCH(int, type);
        QFETCH(QString, countReply);
        QFETCH(QString, script);
        QFETCH(QString, commands);
        QFETCH(QString, progress);
        QFETCH(QList<int>, rows);
        QFETCH(QString, message);
        QFETCH(bool, connected);
        RQ988Bench b;
        RecordingPanel panel;
        b.meter.logRecords = sim::RQ988Meter::LogRecords(records, type);
        b.meter.countReply = countReply;
        if (!script.isEmpty())
            b.meter.script(script.section(QLatin1Char('='), 0, 0), script.section(QLatin1Char('='), 1));
        b.open();
        Globals::RQ988Mode = 3;
        b.view.timer = true;
        if (!message.isEmpty())
            b.prompts.answer(Mb::OK, message);
        getLog();
        QVERIFY2(b.prompts.finished(), qPrintable(b.prompts.report()));
        QCOMPARE(b.commands(), commands);
        QCOMPARE(panel.shown.join(QLatin1Char(' ')), progress);
        QCOMPARE(b.view.port.PortOpen(), connected);
        // The clock runs again unless the meter was lost.
        QCOMPARE(b.view.timer, connected);
        QCOMPARE(b.view.book.NumSheets(), 5);
        QCOMPARE(b.view.book.Sheet(), 3);
        for (int s = 1; s <= 5; ++s) {
            b.view.book.SetSheet(s);
            QCOMPARE(b.view.book.LastRow(), rows[s - 1]);
            QCOMPARE(Globals::RQ988SheetTable[s].CurRow, rows[s - 1]);
        }
        if (rows[0] > 0) {
            b.view.book.SetSheet(1);
            const Globals::RQ988LogEntry e = RQ988Code::DecodeLogRecord(sim::RQ988Meter::LogRecord(0, 1));
            QCOMPARE(b.view.book.TextRC(1, 3), e.MainValue);
            QCOMPARE(b.view.book.TextRC(1, 8), e.Param2);
        }
        QVERIFY(Globals::DataModified);
    }

    // A full memory: 120 records run LOD 001 to LOD 120; 250 records of one
    // kind keep 200 and say how many were left out.
    void downloadLong()
    {
        RQ988Bench b;
        b.meter.logRecords = sim::RQ988Meter::LogRecords(120);
        b.open();
        getLog();
        QCOMPARE(b.meter.commands.size(), 121);
        QCOMPARE(b.meter.commands.at(99), QStringLiteral("LOD 099"));
        QCOMPARE(b.meter.commands.at(100), QStringLiteral("LOD 100"));
        QCOMPARE(b.meter.commands.last(), QStringLiteral("LOD 120"));
        QCOMPARE(Globals::RQ988LogCounts[1], int16_t(24));

        RQ988Bench c;
        c.meter.logRecords = sim::RQ988Meter::LogRecords(250, 2);
        c.open();
        c.prompts.answer(Mb::OK, D(595) + QStringLiteral(" 50"));
        getLog();
        QVERIFY2(c.prompts.finished(), qPrintable(c.prompts.report()));
        c.view.book.SetSheet(3);
        QCOMPARE(c.view.book.LastRow(), 200);
        QCOMPARE(c.view.book.TextRC(200, 3), RQ988Code::DecodeLogRecord(c.meter.logRecords[199]).MainValue);
    }

    // A meter that falls silent part-way through its log: the records read
    // whole are written, and the one message says how many were kept and
    // how many left out.
    void downloadFrozen()
    {
        RQ988Bench b;
        b.meter.logRecords = sim::RQ988Meter::LogRecords(300);
        b.meter.faults.freezeAfterMs = 20000;
        b.open();
        b.prompts.answer(Mb::OK, D(25));
        getLog();
        QVERIFY2(b.prompts.finished(), qPrintable(b.prompts.report()));
        QVERIFY(!b.view.port.PortOpen());
        int kept = 0;
        for (int s = 1; s <= 5; ++s) {
            b.view.book.SetSheet(s);
            kept += b.view.book.LastRow();
        }
        QVERIFY2(kept > 0 && kept < 300, qPrintable(QString::number(kept)));
        QCOMPARE(b.prompts.asked().size(), 1);
        QCOMPARE(b.prompts.asked().last().message.text,
                 D(25) + QStringLiteral("\r%1 %2\r%3 %4").arg(D(594)).arg(kept).arg(D(595)).arg(300 - kept));
    }

    // A live sample goes to the sheet of its mode: a full sheet on show does
    // not stop it, its own full sheet does, and says so.
    void sheetFullLooksAtTheTarget()
    {
        RQ988Bench b;
        b.open();
        QCOMPARE(int(RQ988Code::BenchConnect()), 0);
        Globals::RQ988PrevSheetMode = 0;
        Globals::RQ988SheetMode = 1;
        RQ988Code::SetSheetsForSource();
        for (auto& s : Globals::RQ988SheetTable)
            s = {10, 0};
        QCOMPARE(b.sample(), 0);   // a pH reading
        b.view.book.SetSheet(4);
        Globals::RQ988SheetTable[4].CurRow = 10;
        b.link.sheet_refresh();
        QCOMPARE(Globals::RQ988SheetTable[1].CurRow, 1);
        QCOMPARE(b.view.autologStops, 0);
        Globals::RQ988SheetTable[1].CurRow = 10;
        b.prompts.answer(platform::ui::Mb::OK, D(589));
        b.link.sheet_refresh();
        QVERIFY2(b.prompts.finished(), qPrintable(b.prompts.report()));
        QCOMPARE(Globals::RQ988SheetTable[1].CurRow, 10);
        QCOMPARE(b.view.autologStops, 1);
    }

    // A change of data source lays the workbook out from an empty one; the
    // same source again changes nothing.
    void sheetsForSource()
    {
        RQ988Bench b;
        Globals::RQ988PrevSheetMode = 0;
        Globals::RQ988SheetMode = 1;
        RQ988Code::SetSheetsForSource();
        QCOMPARE(b.view.book.NumSheets(), 6);
        b.view.book.SetSheet(2);
        b.view.book.SetTextRC(1, 3, QStringLiteral("x"));
        RQ988Code::SetSheetsForSource();
        b.view.book.SetSheet(2);
        QCOMPARE(b.view.book.TextRC(1, 3), QStringLiteral("x"));
        Globals::RQ988SheetMode = 2;
        Globals::RQ988Mode = 3;
        RQ988Code::SetSheetsForSource();
        QCOMPARE(b.view.book.NumSheets(), 5);
        QCOMPARE(b.view.book.SheetName(1), QStringLiteral("pH && mV"));
        QCOMPARE(b.view.book.Sheet(), 3);
        b.view.book.SetSheet(2);
        QCOMPARE(b.view.book.TextRC(1, 3), QString());
        QCOMPARE(Globals::RQ988PrevSheetMode, int16_t(2));
    }
};

QTEST_MAIN(TestRQ988Link)
#include "tst_rq988link.moc"
