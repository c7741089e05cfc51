// The road of one bench reading, end to end, for each table-driven group:
// Connect, the model's setup read, live readings on the clock shown on the
// LCD labels, autolog rows in the sheet, the workbook saved as Excel 5 and
// opened again with its checksum verified, Disconnect. Over the loop link on
// the virtual clock, and once over a pseudo-terminal with metersim and the
// real clock.
#include "BenchFixture.h"
#include "MeterSimFixture.h"
#include "core/Globals.h"
#include "core/InstrumentDatabase.h"
#include "core/link/RQ99X.h"
#include "families/rq99x/RQ99XProcedures.h"
#include "platform/basic/Regional.h"
#include "platform/ui/CommonDialog.h"
#include "workbook/BenchWindow.h"
#include "workbook/Workbook.h"
#include "workbook/WorkbookGlobals.h"

#include <QEventLoop>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace benchlink;

namespace {

// One step of the acquisition clock at a reading time that is also an
// autolog time: sample, paint, append.
bool clockStep(LinkEngine& link)
{
    if (link.get_sample() != 0)
        return false;
    link.lcd_refresh();
    if (Globals::AutologOn)
        link.sheet_refresh();
    return true;
}

void resetRunGlobals()
{
    Globals::DictTexts[118] = Globals::DictTexts[139] = QStringLiteral("Checksum");
    Globals::ChecksumState = 0;
    Globals::SaveAsExcel4 = false;
    Globals::SheetMode = 1;
    Globals::LayoutMode = 1;
    Globals::PortableMode = 0;
    Globals::AppProductName = QStringLiteral("8944");
    Globals::AppVersionText = QStringLiteral("1.0.0");
}

// The bench window on COM1 at 9600 baud with the model selected and an
// empty sheet of 100 rows, before Connect over a pseudo-terminal.
void onPort1(TestView& view, const QString& model)
{
    view.port.setCommPort(1);
    view.port.setSettings(QStringLiteral("9600,n,8,1"));
    view.modelText = model;
    Globals::CurrentModel = view.modelText;
    Globals::AppPath = QStringLiteral(APP_BIN_DIR "/");
    Globals::SheetRow = 0;
    Globals::MaxSamples = 100;
    Globals::DataModified = false;
    Globals::CommErrorState = 0;
    Globals::SampleBusy = false;
}

// The bench link over metersim serving a meter of the shipped table on a
// pseudo-terminal routed to COM1, the model selected, before Connect.
struct PtyLink {
    PtyLink(const QString& model, const QStringList& options) : sim(QStringLiteral("table"), model, options)
    {
        resetRunGlobals();
        sim.routePort(1);
        onPort1(view, model);
    }
    MeterSim sim;
    TestView view;
    LinkEngine link{view};
    WorkbookSide side{view};
    platform::ui::ScriptedPrompts prompts;
};

// Saves the bench workbook as Excel 5 and opens it again as the bench
// window does; returns the opened book's entry of the first reading.
void saveAndReopen(LoopBench& b, WorkbookSide& side, const QString& path, int rows)
{
    b.prompts->save(path);
    QCOMPARE(ArkiFunz::SaveSheetAsXls(side.dialog, b.view.book, side.buffer), int16_t(-1));
    QVERIFY2(b.prompts->finished(), qPrintable(b.prompts->report()));
    QCOMPARE(Globals::ChecksumState, int16_t(1));

    platform::book::Workbook opened, buffer;
    int type = 0;
    opened.Read(path, type);
    QCOMPARE(type, int(platform::book::FileExcel5));
    Globals::ChecksumState = 1;
    Modulo1::VerifySheetChecksum(opened, buffer);
    QCOMPARE(Globals::ChecksumState, int16_t(1));
    // The readings follow the header block, unchanged.
    const int first = opened.LastRow() - rows + 1;
    for (int i = 0; i < rows; ++i)
        for (int c = 1; c <= 3; ++c)
            QCOMPARE(opened.EntryRC(first + i, c), b.view.book.EntryRC(1 + i, c));
}

} // namespace

class TestBenchE2E : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { basic::regional() = basic::RegionalSettings{}; }

    void road_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("lcd0");
        QTest::addColumn<QString>("um0");
        QTest::addColumn<QString>("cell3");
        QTest::addColumn<int>("setupRow");
        QTest::addColumn<QString>("setupText");
        QTest::newRow("pH/mV meter, CS? setup") << "RQ 50984" << "7.0" << "pH" << "7" << 2 << "14:30";
        QTest::newRow("process analyser, QSB setup") << "QSB 644" << "12.34" << "ppm" << "12.34" << 1 << "12.5";
        QTest::newRow("pH meter, FA? setup") << "PH 647" << "7.0" << "pH" << "7" << 3 << "7";
        QTest::newRow("conductivity, TF? setup") << "RQ 5469" << "1.4133" << "mS/cm" << "1413.3" << 0 << "";
        QTest::newRow("pH in thousandths") << "RQ 567147" << "7.012" << "pH" << "7.012" << 0 << "";
        QTest::newRow("dissolved oxygen") << "RQ 9144" << "8.456" << "ppm" << "8.456" << 0 << "";
    }
    void road()
    {
        QFETCH(QString, model);
        QFETCH(QString, lcd0);
        QFETCH(QString, um0);
        QFETCH(QString, cell3);
        QFETCH(int, setupRow);
        QFETCH(QString, setupText);
        LoopBench b(model);
        resetRunGlobals();
        WorkbookSide side(b.view);
        Globals::BenchCommands = {};

        // Connect: the row is loaded from instr.mdb, the meter woken, its
        // setup read.
        b.link.b_connect_Click();
        QVERIFY2(b.prompts->asked().isEmpty(), qPrintable(b.prompts->report()));
        QVERIFY(b.view.port.PortOpen());
        QCOMPARE(Globals::BenchCommands.Model, model);
        QCOMPARE(b.meter->wakeUps, 1);
        QCOMPARE(b.view.status, QStringLiteral("D31"));
        QCOMPARE(b.view.connectCaption, QStringLiteral("D4"));
        QVERIFY(b.view.timer);
        QVERIFY(b.view.enabled.value(Control::b_autolog));
        if (setupRow)
            QCOMPARE(b.view.texts[setupRow], setupText);
        if (model == QLatin1String("RQ 5469"))
            QCOMPARE(b.link.TdsFactor, 0.65);
        if (model == QLatin1String("RQ 9144"))
            QVERIFY(b.meter->received().startsWith("zzzz\r"));

        // Three clock readings, each shown and logged.
        Globals::AutologOn = true;
        for (int i = 1; i <= 3; ++i) {
            b.clock->advance(10000);
            b.view.lcds.fill(QString());
            QVERIFY(clockStep(b.link));
            QCOMPARE(b.view.lcds[0], lcd0);
            QCOMPARE(b.view.ums[0], um0);
            QCOMPARE(Globals::SheetRow, i);
        }
        QVERIFY(Globals::DataModified);
        QCOMPARE(b.view.book.EntryRC(3, 3), cell3);
        QVERIFY(!b.view.book.EntryRC(3, 1).isEmpty());
        QCOMPARE(b.view.book.Row(), 3);

        QTemporaryDir dir;
        saveAndReopen(b, side, dir.filePath(QStringLiteral("bench.xls")), 3);

        // Disconnect.
        Globals::AutologOn = false;
        b.link.b_connect_Click();
        QVERIFY(!b.view.port.PortOpen());
        QCOMPARE(b.view.connectCaption, QStringLiteral("D3"));
        QVERIFY(!b.view.timer);
        QCOMPARE(b.view.lcds[0], QStringLiteral("----"));
        QCOMPARE(b.view.status, QStringLiteral("D32"));
        QVERIFY2(b.prompts->finished(), qPrintable(b.prompts->report()));
    }

    // The same road with a slow meter, and one whose "PH?" replies come
    // late on every try, late on the retry, or stop part-way (at the first
    // byte, half way, one byte short) and resume past the window, "TE?"
    // answered at once: what is shown, logged and saved is each command's
    // own answer.
    void disturbedRoad_data()
    {
        QTest::addColumn<int>("latency");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("bytes");
        QTest::addColumn<int>("ms");
        QTest::newRow("200 ms latency") << 200 << "" << 0 << 0;
        QTest::newRow("150 ms, every try 2.5 s late") << 150 << "late" << 0 << 2500;
        QTest::newRow("250 ms, the retry 1.8 s late") << 250 << "retry late" << 0 << 1800;
        QTest::newRow("200 ms, paused at 1 byte") << 200 << "pause" << 1 << 1500;
        QTest::newRow("200 ms, paused half way") << 200 << "pause" << 2 << 1500;
        QTest::newRow("200 ms, paused one byte short") << 200 << "pause" << 4 << 1500;
    }
    void disturbedRoad()
    {
        QFETCH(int, latency);
        QFETCH(QString, fault);
        QFETCH(int, bytes);
        QFETCH(int, ms);
        LoopBench b(QStringLiteral("PH 647"));
        resetRunGlobals();
        WorkbookSide side(b.view);
        Globals::BenchCommands = {};
        b.meter->latencyMs = latency;
        b.meter->readings[0] = QStringLiteral("7.03");
        b.meter->readings[1] = QStringLiteral("21.2");
        sim::Faults& f = b.meter->faults;
        f.onCommand = "PH?";
        if (fault == u"late") {
            f.delay.times = -1;
            f.delayMs = ms;
        } else if (fault == u"retry late") {
            f.silence.times = 1;
            f.delay.times = 1;
            f.delayMs = ms;
        } else if (fault == u"pause") {
            f.pause.times = -1;
            f.pauseAfterBytes = bytes;
            f.pauseMs = ms;
        }
        b.link.b_connect_Click();
        QVERIFY2(b.prompts->asked().isEmpty(), qPrintable(b.prompts->report()));
        QVERIFY(b.view.port.PortOpen());
        Globals::AutologOn = true;
        for (int i = 1; i <= 3; ++i) {
            b.clock->advance(10000);
            b.view.lcds.fill(QString());
            QVERIFY(clockStep(b.link));
            QCOMPARE(b.view.lcds[0], QStringLiteral("7.03"));
            QCOMPARE(b.view.lcds[1], QStringLiteral("21.2"));
            QCOMPARE(b.view.book.EntryRC(i, 3), QStringLiteral("7.03"));
            QCOMPARE(b.view.book.EntryRC(i, 4), QStringLiteral("21.2"));
        }
        QTemporaryDir dir;
        saveAndReopen(b, side, dir.filePath(QStringLiteral("disturbed.xls")), 3);
        Globals::AutologOn = false;
        b.link.b_connect_Click();
        QVERIFY(!b.view.port.PortOpen());
        QVERIFY2(b.prompts->finished(), qPrintable(b.prompts->report()));
    }

    // A table-driven connect leaves unsaved rows where they are; a meter
    // that does not answer its setup read fails the connect with a message.
    void connectEdges()
    {
        LoopBench b(QStringLiteral("RQ 5469"));
        b.view.book.SetEntryRC(1, 1, QStringLiteral("kept"));
        Globals::DataModified = true;
        b.meter->faults.silence.times = -1;
        b.prompts->answer(platform::ui::Mb::OK, QStringLiteral("D25"));
        b.link.b_connect_Click();
        QVERIFY2(b.prompts->finished(), qPrintable(b.prompts->report()));
        QVERIFY(!b.view.port.PortOpen());
        QCOMPARE(b.meter->commands.count(QStringLiteral("TF?")), 4);
        QCOMPARE(b.view.status, QStringLiteral("D32"));
        QCOMPARE(b.view.book.EntryRC(1, 1), QStringLiteral("kept"));
        QVERIFY(b.view.calls.isEmpty());   // no clear prompt

        // The Space key swallows the next click.
        int16_t key = 32;
        b.link.b_connect_KeyDown(key);
        QCOMPARE(int(key), 0);
        b.link.b_connect_Click();
        QVERIFY(!b.view.port.PortOpen());
        QCOMPARE(b.meter->wakeUps, 1);
    }

    void sheetFullStopsAutolog()
    {
        LoopBench b(QStringLiteral("QSB 644"));
        b.open();
        Globals::AutologOn = true;
        Globals::MaxSamples = 100;
        Globals::SheetRow = 99;
        QCOMPARE(b.link.get_sample(), int16_t(0));
        b.link.sheet_refresh();
        QCOMPARE(Globals::SheetRow, 100);
        QCOMPARE(b.view.book.EntryRC(100, 3), QStringLiteral("12.34"));
        // The full sheet refuses the row and says so.
        b.prompts->answer(platform::ui::Mb::OK, Globals::DictTexts.value(589));
        b.link.sheet_refresh();
        QVERIFY2(b.prompts->finished(), qPrintable(b.prompts->report()));
        QCOMPARE(Globals::SheetRow, 100);
        QCOMPARE(b.view.autologStops, 1);
        QCOMPARE(b.view.book.LastRow(), 100);
    }

    void overPtyWithMetersim()
    {
        QTemporaryDir dir;
        PtyLink t(QStringLiteral("PH 647"), {"--asleep", "--script", "PH?=ERR 6", "--script", "TE?=\\x18"});
        QVERIFY2(t.sim.started(), qPrintable(t.sim.failure()));
        TestView& view = t.view;
        LinkEngine& link = t.link;
        WorkbookSide& side = t.side;
        platform::ui::ScriptedPrompts& prompts = t.prompts;

        link.b_connect_Click();
        QVERIFY2(prompts.asked().isEmpty(), qPrintable(prompts.report()));
        QCOMPARE(view.status, QStringLiteral("D31"));
        QCOMPARE(view.texts[1], QStringLiteral("1/25/1999"));

        // The clock, in real time.
        Globals::AutologOn = true;
        int steps = 0;
        QEventLoop loop;
        QTimer clock;
        QObject::connect(&clock, &QTimer::timeout, [&] {
            if (!clockStep(link) || ++steps == 3)
                loop.quit();
        });
        clock.start(100);
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        loop.exec();
        clock.stop();
        QCOMPARE(steps, 3);
        QCOMPARE(view.lcds[0], QStringLiteral("7.0"));
        QCOMPARE(view.lcds[1], QStringLiteral("25.0"));
        QCOMPARE(view.ums[1], QStringLiteral("°C"));
        QCOMPARE(Globals::SheetRow, 3);

        prompts.save(dir.filePath(QStringLiteral("pty.xls")));
        QCOMPARE(ArkiFunz::SaveSheetAsXls(side.dialog, view.book, side.buffer), int16_t(-1));
        platform::book::Workbook opened, buffer;
        opened.Read(dir.filePath(QStringLiteral("pty.xls")));
        Globals::ChecksumState = 1;
        Modulo1::VerifySheetChecksum(opened, buffer);
        QCOMPARE(Globals::ChecksumState, int16_t(1));

        // An independent reader sees an Excel 5 file whose last three rows
        // hold the readings.
        QCOMPARE(ReadBackWithXlrd(dir.filePath(QStringLiteral("pty.xls")),
                                  QStringLiteral("s=b.sheet_by_index(0)\n"
                                                 "print(b.biff_version, [s.cell_value(r,2) for r in range(s.nrows-3,s.nrows)])"))
                     .trimmed(),
                 QStringLiteral("50 [7.0, 7.0, 7.0]"));

        Globals::AutologOn = false;
        link.b_connect_Click();
        QVERIFY(!view.port.PortOpen());
        QVERIFY2(prompts.finished(), qPrintable(prompts.report()));
        Globals::CloseInstrWorkspace();
        QVERIFY(t.sim.stop(10000));
    }

    // The first two "PH?" replies stop after two bytes, fall quiet past the
    // window and resume: the link asks again, and what is shown, logged and
    // saved is the meter's reading, never the end of the reply before. The
    // meter's latency keeps the second paused reply's tail well inside the
    // quiet that its lateness asks for before the next command, whatever a
    // busy machine does to the timing.
    void pausedOnceOverPty()
    {
        QTemporaryDir dir;
        PtyLink t(QStringLiteral("PH 647"), {"--latency", "500", "--pause", "2", "--pause-after-bytes", "2",
                                             "--pause-secs", "1.5", "--faults-on", "PH?"});
        QVERIFY2(t.sim.started(), qPrintable(t.sim.failure()));
        t.link.b_connect_Click();
        QVERIFY2(t.prompts.asked().isEmpty(), qPrintable(t.prompts.report()));
        Globals::AutologOn = true;
        for (int i = 1; i <= 3; ++i) {
            QVERIFY(clockStep(t.link));
            QCOMPARE(t.view.lcds[0], QStringLiteral("7.0"));
            QCOMPARE(t.view.lcds[1], QStringLiteral("25.0"));
        }
        QCOMPARE(Globals::SheetRow, 3);
        const QString path = dir.filePath(QStringLiteral("paused.xls"));
        t.prompts.save(path);
        QCOMPARE(ArkiFunz::SaveSheetAsXls(t.side.dialog, t.view.book, t.side.buffer), int16_t(-1));
        QCOMPARE(ReadBackWithXlrd(path, QStringLiteral("s=b.sheet_by_index(0)\n"
                                                       "print([s.cell_value(r,2) for r in range(s.nrows-3,s.nrows)])"))
                     .trimmed(),
                 QStringLiteral("[7.0, 7.0, 7.0]"));
        Globals::AutologOn = false;
        t.link.b_connect_Click();
        QVERIFY2(t.prompts.finished(), qPrintable(t.prompts.report()));
        Globals::CloseInstrWorkspace();
        QVERIFY(t.sim.stop(10000));
    }

    // An RQ 99X served by metersim from its shipped row: the connect reads
    // its identification, settings and calibration, a reading is shown and
    // logged under the layout's headings.
    void rq99xOverPtyWithMetersim_data()
    {
        QTest::addColumn<QString>("firmware");
        QTest::newRow("new firmware") << "04";
        QTest::newRow("old firmware") << "03";
    }
    void rq99xOverPtyWithMetersim()
    {
        QFETCH(QString, firmware);
        PtyLink t(QStringLiteral("RQ 996"), {"--firmware", firmware});
        QVERIFY2(t.sim.started(), qPrintable(t.sim.failure()));
        TestView& view = t.view;
        LinkEngine& link = t.link;
        WorkbookSide& side = t.side;
        platform::ui::ScriptedPrompts& prompts = t.prompts;

        link.b_connect_Click();
        QVERIFY2(prompts.asked().isEmpty(), qPrintable(prompts.report()));
        QVERIFY(view.port.PortOpen());
        QCOMPARE(Globals::RQ99XMeterModel, QStringLiteral("RQ 996"));
        QCOMPARE(Globals::RQ99XFirmwareCode, firmware);
        QCOMPARE(view.texts[4], QStringLiteral("-12.5"));   // the calibration offset
        workbook::intesta_foglio(side);

        QVERIFY(clockStep(link));
        QCOMPARE(view.lcds[0], QStringLiteral("7.01"));
        QCOMPARE(view.lcds[2], QStringLiteral("12.5"));
        QCOMPARE(view.ums[2], QStringLiteral("ppm"));
        Globals::AutologOn = true;
        link.sheet_refresh();
        auto& book = view.book;
        QCOMPARE(book.TextRC(1, 3), QStringLiteral("7.01"));
        QCOMPARE(book.TextRC(1, 5), QStringLiteral("12.5"));
        QCOMPARE(book.ColText(6), QStringLiteral("°C"));
        QCOMPARE(book.TextRC(1, 6), QStringLiteral("25.3"));
        QCOMPARE(book.ColText(7), QStringLiteral("D86"));
        QCOMPARE(book.TextRC(1, 7), QStringLiteral("-12.5"));

        Globals::AutologOn = false;
        link.b_connect_Click();
        QVERIFY(!view.port.PortOpen());
        QVERIFY2(prompts.finished(), qPrintable(prompts.report()));
        QVERIFY(view.instInfo.contains(QLatin1String("RQ 996")));
        Globals::CloseInstrWorkspace();
        QVERIFY(t.sim.stop(10000));
    }
};

QTEST_MAIN(TestBenchE2E)
#include "tst_benche2e.moc"
