// End to end on the virtual clock: the bench link connects a simulated
// RQ 99X (identification, setup and GLP listing), refuses a meter of another
// model, and takes, paints and logs samples of an old-protocol RQ 98X.
#include "core/Globals.h"
#include "core/ModelText.h"
#include "core/InstrumentDatabase.h"
#include "core/link/BenchCommands.h"
#include "bench/link/BenchLink.h"
#include "core/link/RQ99X.h"
#include "families/rq99x/RQ99XProcedures.h"
#include "glp/GlpRecord.h"
#include "platform/basic/Basic.h"
#include "platform/book/Workbook.h"
#include "platform/clock/Clock.h"
#include "platform/comm/LoopLink.h"
#include "platform/comm/MSComm.h"
#include "platform/comm/PortMap.h"
#include "platform/ui/Prompts.h"
#include "platform/ui/ScriptedPrompts.h"
#include "sim/RQ99XMeter.h"
#include "workbook/WorkbookGlobals.h"

#include <QtTest>
#include <map>
#include <set>

using namespace benchlink;

namespace {

const QString Device = QStringLiteral("loop:rq99x");

// The engine's window without a window: setters keep what the engine shows in public fields, where
// the tests compare it, and getters hand the same fields back. Calls about fonts, panel widths and
// frame rows are dropped.
class PlainView : public BenchView {
public:
    platform::comm::MSComm port;
    platform::book::Workbook book;
    QString model;
    std::array<QString, 4> lcdCaptions, umCaptions;
    std::array<QString, 20> texts;
    QString status, caption, connectCaption;
    // Both sets start empty, so a control the engine never touched counts as enabled but not as
    // visible.
    std::set<Control> visible, disabled;
    bool timer = false;
    int placedFrame = 0;

    std::array<QString, 11> readingSlots;

    platform::comm::MSComm& MSComm1() override { return port; }
    std::array<QString, 11>& readings() override { return readingSlots; }
    platform::book::Workbook& F1Book1() override { return book; }
    QString modelListText() const override { return model; }
    int phMvOption() const override { return -1; }
    void setPhMvOption(int) override {}
    QString lcd(int i) const override { return lcdCaptions[i]; }
    void setLcd(int i, const QString& c) override { lcdCaptions[i] = c; }
    QString um(int i) const override { return umCaptions[i]; }
    void setUm(int i, const QString& c) override { umCaptions[i] = c; }
    void setLcdFontSize(int, int) override {}
    void refreshLcd(int) override {}
    void setLcdPanelWidthTwips(int) override {}
    // std::exchange hands back the text being replaced, as enable_timer() does with the former
    // timer state, so a caller can put it back later.
    QString putmsg(const QString& text) override { return std::exchange(status, text); }
    void setEnabled(Control c, bool on) override { on ? (void)disabled.erase(c) : (void)disabled.insert(c); }
    void setVisible(Control c, bool on) override { on ? (void)visible.insert(c) : (void)visible.erase(c); }
    void setConnectCaption(const QString& c) override { connectCaption = c; }
    void clearInstInfoLabel() override { caption.clear(); }
    void placeInstInfo(bool textBox) override { placedFrame += textBox ? 0 : 1; }
    void clearInstInfoText() override {}
    QString frameCaption() const override { return {}; }
    void setFrameCaption(const QString&) override {}
    void setFrameRow(int, const QString&, bool) override {}
    QString text(int n) const override { return texts[n]; }
    void setText(int n, const QString& t) override { texts[n] = t; }
    bool enable_timer(bool on) override { return std::exchange(timer, on); }
    void stopTimer() override { timer = false; }
    void autolog_stop() override { Globals::AutologOn = false; }
    int16_t ClearSheet(bool) override { return -1; }
    int16_t ClearSheetBeforeSampleLog(bool) override { return -1; }
    int16_t ClearSheetBeforeConnect(bool) override { return -1; }
    void intesta_foglio() override {}
    void unloadForm(const QString&) override {}

    QString instInfoCaption() const override { return caption; }
    void setInstInfoCaption(const QString& c) override { caption = c; }
};

Globals::BenchCommandSet commandsOf(const sim::BenchRow& r)
{
    Globals::BenchCommandSet c;
    c.Model = r.Model;
    c.cmdprefix = int16_t(r.cmdprefix);
    c.nmisure = int16_t(r.nmisure);
    for (int k = 0; k < 4; ++k) {
        // The row counts its four entries from 0 and the command set from 1: r.cmd[0] goes to
        // c.cmd[1] and r.cmd[3] to c.cmd[4], while slot 0 keeps its default.
        c.set[k + 1] = r.set[k];
        c.cmd[k + 1] = r.cmd[k];
        c.um[k + 1] = r.um[k];
    }
    c.dlyprefix = int16_t(r.dlyprefix);
    c.dlyset2cmd = int16_t(r.dlyset2cmd);
    c.dlycmd2set = int16_t(r.dlycmd2set);
    c.TimeOut = int16_t(r.TimeOut);
    return c;
}

} // namespace

// Each test calls start() for a fresh meter, view and engine, runs the engine against the
// simulator, and then compares what reached the view, the workbook, the globals and the meter's
// list of commands. Qt Test runs init() before and cleanup() after each test row, so the order is
// clock, meter, view, engine and back again.
class TestRQ99XConnect : public QObject {
    Q_OBJECT
    std::unique_ptr<platform::ScopedVirtualClock> m_clock;
    std::unique_ptr<sim::RQ99XMeter> m_meter;
    std::unique_ptr<PlainView> m_view;
    std::unique_ptr<LinkEngine> m_link;

    // Builds the bench for one test. The model goes into the view's list and into CurrentModel
    // alike, and the command set comes from the simulator's own row. A test that wants other
    // commands has to replace BenchCommands after this call.
    void start(const QString& model, const QString& code)
    {
        m_meter = std::make_unique<sim::RQ99XMeter>(model, code);
        platform::comm::registerLoopDevice(Device, m_meter.get());
        m_view = std::make_unique<PlainView>();
        m_view->model = model;
        m_link = std::make_unique<LinkEngine>(*m_view);
        Globals::CurrentModel = model;
        Globals::BenchCommands = commandsOf(m_meter->row());
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The texts become their own numbers, padded to three digits: entry 31 reads "D031".
        // Expected strings below therefore name dictionary entries and do not depend on a
        // language.
        for (int n = 1; n <= 600; ++n)
            Globals::DictTexts[n] = QStringLiteral("D%1").arg(n, 3, 10, QLatin1Char('0'));
        // The port name is ignored: any port looked up here leads to the simulated meter.
        platform::comm::setPortLookup([](const QString&) { return Device; });
    }
    void init()
    {
        m_clock = std::make_unique<platform::ScopedVirtualClock>();
        // These globals outlive a test, so what an earlier one left, such as WrongModel, would
        // otherwise show up in the next one's checks.
        Globals::CommErrorState = 0;
        Globals::FirmwareVersion.clear();
        Globals::RQ99XFirmwareCode.clear();
    }
    void cleanup()
    {
        // Taken down against the order of building: the engine goes before the view it works on,
        // and the meter leaves the registry before it is destroyed, because the registry was given
        // the bare pointer.
        m_link.reset();
        m_view.reset();
        platform::comm::unregisterLoopDevice(Device);
        m_meter.reset();
        m_clock.reset();
    }
    void cleanupTestCase() { platform::comm::setPortLookup({}); }

    void connectNewFirmware()
    {
        start("RQ 997", "04");
        // Calibrated today.
        const QDate today = basic::SerialToDate(basic::Today());
        // The meter keeps two digits of the year, so 2003 is stored as 3. The date has to be the
        // clock's today, as the remark checked below is logged for a calibration of that day.
        m_meter->calibration.year = today.year() % 100;
        m_meter->calibration.month = today.month();
        m_meter->calibration.day = today.day();
        m_meter->calibration.buffers = 1;
        // The code counts tens of percent: "+05" is listed as "50 %".
        m_meter->calibration.percent1 = "+05";
        m_meter->update();
        m_link->bench_connect();
        QVERIFY(m_view->port.PortOpen());
        QCOMPARE(m_view->status, QString("D031"));
        QVERIFY(m_view->disabled.count(Control::b_open));
        QCOMPARE(m_meter->commands, QStringList({"MDR", "PAR", "GLP"}));
        QCOMPARE(Globals::RQ99XFirmwareCode, QString("04"));
        QCOMPARE(m_view->texts[8], QString("1234"));
        QCOMPARE(m_view->texts[4], QString("-12.5"));
        QVERIFY(m_view->visible.count(Control::fraInstInfo) && m_view->visible.count(Control::b_LOG_Download));
        const QStringList lines = m_view->caption.split("\r\n");
        QCOMPARE(lines.first(), QString("D110:  RQ 997"));
        QVERIFY(lines.contains("D085:  4.00"));
        QVERIFY(lines.contains("D225  50 %"));
        QCOMPARE(Globals::RQ99XGlpData.Percent1Text, QString("D225  50 %"));
        QCOMPARE(basic::SerialToDate(Globals::RQ99XGlpData.CalDate), today);
        // A logged pH reading carries the remark of today's calibration, and
        // the row writer follows the GLP record when a later reading of it
        // changes the remark.
        Globals::SheetRow = 0;
        Globals::MaxSamples = 100;
        // One sample serves both rows below; each sheet_refresh() writes it to the next row, so
        // any difference between their remarks comes from the GLP record alone.
        QCOMPARE(m_link->get_sample(), int16_t(0));
        m_link->sheet_refresh();
        QCOMPARE(m_view->book.TextRC(1, 10), QString("  D225  50 %"));
        // The record is edited directly, with no new connect or sample. Row 2 then shows the
        // second percent text by itself, which proves the writer reads the record at each call and
        // keeps no remark from row 1.
        Globals::RQ99XGlpData.Percent1Text.clear();
        Globals::RQ99XGlpData.Percent2Text = "D226  < 10 %";
        m_link->sheet_refresh();
        QCOMPARE(m_view->book.TextRC(2, 10), QString("D226  < 10 %"));
    }

    void connectOldFirmware()
    {
        start("RQ 996", "03");
        m_meter->calibration.offsetTenths = -30;
        m_meter->update();
        m_link->bench_connect();
        QVERIFY(m_view->port.PortOpen());
        QCOMPARE(m_meter->commands, QStringList({"MDR", "MDR", "PAR", "GLP"}));
        // -30 tenths are -3.0, and the old reading drops the empty decimal, while the new one
        // keeps it, as in "0.0".
        QCOMPARE(m_view->texts[4], QString("-3"));
        QCOMPARE(m_view->texts[1], QString("03 15, 2003"));
        QVERIFY(m_view->caption.endsWith("D087:  7\r\n"));
    }

    void connectRefusesAnotherModel()
    {
        start("RQ 997", "04");
        // The bench is built for an RQ 997 and only the reported name is changed, so the refusal
        // can come from nothing but the name in the "MDR" reply.
        m_meter->reportedModel = "RQ 999";
        m_meter->update();
        platform::ui::ScriptedPrompts script;
        // The expected box is queued before the connect, because the prompt is answered from the
        // script while bench_connect() is still running. finished() afterwards proves that the box
        // did appear.
        script.answer(platform::ui::Mb::OK, "D126");
        m_link->bench_connect();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QCOMPARE(Globals::CommErrorState, LinkErrorCodes::WrongModel);
        QCOMPARE(Globals::RQ99XMeterModel, QString("RQ 999"));
        QVERIFY(!m_view->port.PortOpen());
        QVERIFY(m_view->caption.isEmpty());
    }

    // The meter answers its model request with its error reply: the connect
    // fails with the message of that state and closes the link.
    void connectMeterErrorReply_data()
    {
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("message");
        QTest::newRow("Err7") << "Err7" << 7 << "D210";
        QTest::newRow("Err8") << "Err8" << 8 << "D210";
        // An empty error stands for a meter that does not answer. The state then stays 0, so the
        // message box and the closed port, not the state, show the failure.
        QTest::newRow("silent") << "" << 0 << "D025";
    }
    void connectMeterErrorReply()
    {
        QFETCH(QString, error);
        QFETCH(int, state);
        QFETCH(QString, message);
        start("RQ 999", "04");
        if (error.isEmpty()) {
            m_meter->faults.silence.times = -1;
        } else {
            m_meter->errorText = error;
            m_meter->faults.errorReply.times = -1;
        }
        platform::ui::ScriptedPrompts script;
        script.answer(platform::ui::Mb::OK, message);
        m_link->bench_connect();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QCOMPARE(Globals::CommErrorState, int16_t(state));
        QVERIFY(!m_view->port.PortOpen());
        QVERIFY(m_view->caption.isEmpty());
        // The number of tries is left open. All commands sent being "MDR" shows that neither "PAR"
        // nor "GLP" followed a failed identification.
        QVERIFY(m_meter->commands.size() >= 1);
        QCOMPARE(m_meter->commands.count("MDR"), m_meter->commands.size());
    }

    // Old-protocol RQ 987 (old firmware): a sample is taken by the table
    // protocol, painted by its painter and logged by its writer.
    void oldRQ98XSampleToRow()
    {
        // No bench_connect() here: the command set comes from start(), the port is opened by hand
        // below, and the calibration values come from GlpData instead of a GLP reply.
        start("RQ 987", "");
        // The replies are whole numbers with the decimal point left out: "7012" is painted as
        // 7.012, "-1234" as -123.4 and "253" as 25.3.
        m_meter->readings[0] = "7012";
        m_meter->readings[1] = "-1234";
        m_meter->readings[2] = "253";
        Globals::GlpData = GlpRecord{};
        Globals::GlpData.PhSlope = "98.5";
        Globals::SheetMode = 1;
        Globals::LayoutMode = 1;
        Globals::SheetRow = 0;
        Globals::SheetTable[1] = {2, 0};
        Globals::MaxSamples = 2;
        m_view->port.setPortOpen(true);
        QCOMPARE(m_link->get_sample(), int16_t(0));
        m_link->lcd_refresh();
        QCOMPARE(m_view->lcdCaptions[0], QString("7.012"));
        QCOMPARE(m_view->lcdCaptions[1], QString("-123.4"));
        QCOMPARE(m_view->lcdCaptions[2], QString("25.3"));
        QCOMPARE(m_view->umCaptions[1], QString("mV"));
        m_link->sheet_refresh();
        m_link->sheet_refresh();
        QCOMPARE(Globals::SheetRow, 2);
        QCOMPARE(m_view->book.TextRC(1, 3), QString("7.01"));
        QCOMPARE(m_view->book.TextRC(2, 4), QString("-123.4"));
        QCOMPARE(m_view->book.TextRC(2, 5), QString("25.3"));
        QCOMPARE(m_view->book.TextRC(1, 6), QString("0.0"));
        QCOMPARE(m_view->book.TextRC(1, 7), QString("98.5"));
        // The sheet is full: autolog stops, the user is told, and nothing
        // more is written.
        Globals::AutologOn = true;
        platform::ui::ScriptedPrompts full;
        full.answer(platform::ui::Mb::OK, app::D(589).left(12));
        m_link->sheet_refresh();
        QVERIFY2(full.finished(), qPrintable(full.report()));
        QVERIFY(!Globals::AutologOn);
        QCOMPARE(Globals::SheetRow, 2);
        QCOMPARE(m_view->book.TextRC(3, 3), QString());
    }

    // The shipped rows of the RQ 99X and the old-protocol RQ 98X ask what the
    // simulated meter answers, in the column order of the live layouts, so a
    // logged sample lands in the writer's columns and the calibration
    // columns that follow keep their own values.
    void shippedRowsMatchTheLayouts_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QStringList>("cells");
        // Each cell is "column=text". This model logs no mV value, so 25.3 moves up to column 4
        // and the calibration begins at 5; the rows below with mV begin it at 6 or later.
        QTest::newRow("RQ 984") << "RQ 984" << QStringList{"3=7.01", "4=25.3", "5=0.0", "6=100.0"};
        QTest::newRow("RQ 987") << "RQ 987" << QStringList{"3=7.01", "4=-123.4", "5=25.3", "6=0.0"};
        QTest::newRow("RQ 981") << "RQ 981" << QStringList{"3=7.01", "4=-123.4", "5=25.3", "6=0.0"};
        QTest::newRow("RQ 986") << "RQ 986"
                                << QStringList{"3=7.012", "4=-123.4", "5=25.3", "6=12.5", "7=0.0", "8=100.0"};
        // RQ 99X: readings, then offset, slope and the two buffers of the
        // meter's calibration; RQ 996 reads a concentration in thousandths.
        const QStringList cal3{"6=-12.5", "7=59.16", "8=4.00", "9=7.00"};
        QTest::newRow("RQ 997") << "RQ 997" << QStringList{"3=7.012", "4=-123.4", "5=25.3"} + cal3;
        QTest::newRow("RQ 999") << "RQ 999" << QStringList{"3=7.012", "4=-123.4", "5=25.3"} + cal3;
        // A fourth reading pushes the calibration one column right, from 6 to 9 over to 7 to 10.
        // "11=" expects an empty cell after it.
        QTest::newRow("RQ 996") << "RQ 996"
                                << QStringList{"3=7.012", "4=-123.4", "5=12.5", "6=25.3",
                                               "7=-12.5", "8=59.16", "9=4.00", "10=7.00", "11="};
    }
    void shippedRowsMatchTheLayouts()
    {
        QFETCH(QString, model);
        QFETCH(QStringList, cells);
        Globals::OpenInstrumentTable(QStringLiteral(APP_BIN_DIR "/"), Globals::BenchTable, Globals::BenchRecordset);
        const auto shipped = ReadBenchRow(*Globals::BenchRecordset, model);
        Globals::CloseInstrWorkspace();
        // Checked only after the workspace is closed, because a failing QVERIFY returns at once
        // and would leave the table open for the next row.
        QVERIFY(shipped);
        const bool rq99x = model.startsWith(QLatin1String("RQ 99"));
        start(model, rq99x ? "04" : "");
        const Globals::BenchCommandSet simulated = commandsOf(m_meter->row());
        QCOMPARE(shipped->nmisure, simulated.nmisure);
        QCOMPARE(shipped->cmd, simulated.cmd);
        QCOMPARE(shipped->um, simulated.um);
        // Has to follow start(), which has just installed the simulator's row; from here on the
        // engine works with the shipped commands.
        Globals::BenchCommands = *shipped;
        if (rq99x) {
            // The setup and GLP reading of the connect fills the calibration
            // boxes the writer logs.
            m_link->bench_connect();
            QVERIFY(m_view->port.PortOpen());
        }
        Globals::GlpData = GlpRecord{};
        Globals::SheetMode = 1;
        Globals::LayoutMode = 1;
        Globals::SheetRow = 0;
        Globals::SheetTable[1] = {2, 0};
        Globals::MaxSamples = 100;
        // The RQ 99X port is already open from the connect; only the old protocol, which skipped
        // it, needs it opened by hand.
        if (!m_view->port.PortOpen())
            m_view->port.setPortOpen(true);
        QCOMPARE(m_link->get_sample(), int16_t(0));
        m_link->lcd_refresh();
        m_link->sheet_refresh();
        QCOMPARE(Globals::SheetRow, 1);
        for (const QString& cell : cells) {
            const int col = cell.section('=', 0, 0).toInt();
            QCOMPARE(m_view->book.TextRC(1, col), cell.section('=', 1));
        }
    }

    // A strict "mV" reply that is no number ends the clock step's painting
    // with the conversion error.
    void oldRQ98XPainterFailureReachesTheClock()
    {
        start("RQ 987", "");
        m_meter->readings[1] = "";
        m_view->port.setPortOpen(true);
        QCOMPARE(m_link->get_sample(), int16_t(0));
        // A marker that a successful repaint would overwrite. Display 0 already has its new value
        // when the conversion for display 1 throws, and the marker survives.
        m_view->lcdCaptions[1] = "before";
        QVERIFY_THROWS_EXCEPTION(basic::RuntimeError, m_link->lcd_refresh());
        QCOMPARE(m_view->lcdCaptions[0], QString("7.012"));
        QCOMPARE(m_view->lcdCaptions[1], QString("before"));
    }
};

QTEST_MAIN(TestRQ99XConnect)
#include "tst_rq99xconnect.moc"
