// The bench window's procedures kept from earlier versions, on a connected
// bench window with a simulated old-firmware RQ 986 / RQ 987 behind a loop
// link on the virtual clock: a parameter report into the window's boxes,
// the sample transaction, the painter, the single-sheet reset and the log
// downloads. The downloads run on the log engine of the live ones, so they
// act as those do (the clock given back while connected, a count beyond the
// record array kept to its capacity and reported); the RQ 986 row reads no
// sign at character 36, makes no pause before a record and rounds its
// progress.
#include "BenchFixture.h"
#include "MeterSimFixture.h"

#include "core/Globals.h"
#include "bench/Fbench.h"
#include "bench/FbenchLegacy.h"
#include "logs/LogDownload.h"
#include "logs/LogSamples.h"
#include "views/TwipsBox.h"
#include "platform/book/F1Book.h"
#include "platform/clock/Clock.h"
#include "platform/comm/MSComm.h"
#include "sim/KTXYZMeter.h"
#include "sim/LogMemory.h"
#include "workbook/WorkbookGlobals.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

namespace Mb = platform::ui::Mb;

QString D(int n)
{
    return Globals::DictTexts.value(n);
}

class ProgressRecorder final : public logs::ProgressPanel {
public:
    void begin() override { running = true; }
    void setPercent(int p) override { percents << p; }
    void end() override { running = false; }
    bool running = false;
    QList<int> percents;
};

QStringList logCommands(const QStringList& all)
{
    const qsizetype at = all.indexOf(QStringLiteral("NSL"));
    return at < 0 ? QStringList() : all.mid(at);
}

struct Window {
    Window(const QString& model, int records, const QString& firmware = QStringLiteral("1002"))
        : meter(model, firmware), road(model, &meter)
    {
        log = sim::LogMemory::Generate(model, records, meter.firmware);
        sim::InstallLog(meter, log);
        w.Form_Load();
        logs::SetProgressPanel(&progress);
        w.b_connect->click();
        QVERIFY2(prompts.script.finished(), qPrintable(prompts.script.report()));
        QVERIFY(w.MSComm1->PortOpen());
        meter.commands.clear();
        logs::InitLogSamplesArray();
    }
    ~Window() { logs::SetProgressPanel(nullptr); }

    platform::ScopedVirtualClock clock;
    sim::KTXYZMeter meter;
    sim::LogMemory log;
    WindowRoad road;
    MeterSimPrompts prompts;
    ProgressRecorder progress;
    bench::Fbench w;
};

// Old-firmware RQ 986 records: resolution, status, date and time, the value
// (sign and five digits), mV, temperature and two further values.
const QString PhRecord = QStringLiteral("20261201103") + QStringLiteral("0+07000+10000+0250+00035-00592");
const QString NoStatusRecord = QStringLiteral("9G2612011031+07000-07505+0250+00035+00592");
const QString IseRecord = QStringLiteral("4G2612011032+12345+00100+0250+00035+00592");
const QString CarriedIseRecord = QStringLiteral("982612011033+12345+00100+0250+00035+00592");

} // namespace

class TestLegacyWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        Globals::CommErrorState = 0;
        Globals::DataModified = false;
    }

    // The RQ 986 dispatcher on the window: the old report into the frame's
    // boxes, the hidden holders and the report box beside the LCD panel.
    void reportIntoTheWindow()
    {
        Window k(QStringLiteral("RQ 986"), 0);
        k.meter.replies.insert(QStringLiteral("PAR"), QStringLiteral("004230"));
        const QString block = QStringLiteral("N04012611300915");
        k.meter.replies.insert(QStringLiteral("GLP"), QStringLiteral("32612011030") + QStringLiteral("+00123+09850") + block + block + block + QStringLiteral("2612021145+00250+0591630"));
        k.w.txtInstInfo->setPlainText(QStringLiteral("earlier"));
        QVERIFY(!bench::FbenchLegacy(k.w).FormatRQ986Params_UNUSED());
        QVERIFY2(k.prompts.script.finished(), qPrintable(k.prompts.script.report()));
        QCOMPARE(k.meter.commands, QStringList({"MDR", "MDR", "PAR", "GLP"}));
        QCOMPARE(k.w.Text8->text(), QStringLiteral("0042"));
        QCOMPARE(k.w.Text9->text(), QStringLiteral("3"));
        QCOMPARE(k.w.Text3->text(), QStringLiteral("12.3"));
        auto* t15 = k.w.findChild<QLineEdit*>(QStringLiteral("Text15"));
        QVERIFY(t15);
        QCOMPARE(t15->text(), QStringLiteral("1"));
        QVERIFY(t15->isHidden());
        QVERIFY(!t15->isEnabled());
        const QStringList lines = k.w.txtInstInfo->toPlainText().split(QLatin1Char('\n'));
        QCOMPARE(lines.value(0), D(110) + QStringLiteral(":  RQ 986"));
        QCOMPARE(lines.value(3), D(131) + QStringLiteral(" - pH "));
        QVERIFY(lines.contains(D(131) + QStringLiteral(" - ISE ")));
        QVERIFY(lines.contains(D(87) + QStringLiteral(":  0")));
        QVERIFY(!k.w.txtInstInfo->isHidden());
        QVERIFY(k.w.fraInstInfo->isHidden());
        QVERIFY(!k.w.b_LOG_Download->isHidden());
        namespace tw = bench::tw;
        QCOMPARE(tw::left(k.w.txtInstInfo), tw::left(k.w.SSPanel1) + tw::width(k.w.SSPanel1) + 40);
        QCOMPARE(tw::top(k.w.txtInstInfo), tw::top(k.w.SSPanel1));
    }

    // The sample transaction, the fixed-mask painter and the single-sheet
    // reset on the window.
    void sampleAndPainter()
    {
        Window k(QStringLiteral("RQ 986"), 0);
        bench::FbenchLegacy legacy(k.w);
        // The old protocol's reading commands of the model's row.
        for (int n = 1; n <= Globals::BenchCommands.nmisure; ++n)
            k.meter.replies.insert(Globals::BenchCommands.cmd[size_t(n)], QStringLiteral("7.00"));
        QCOMPARE(legacy.get_sample_UNUSED(), int16_t(0));
        QVERIFY(!k.w.Readings[2].isEmpty());
        k.w.Readings[2] = QStringLiteral("7.5");
        legacy.LcdRefresh_FixedMasks();
        QCOMPARE(k.w.LCD[0]->text(), QStringLiteral("7.50"));
        QCOMPARE(k.w.um[0]->text(), Globals::BenchCommands.um[1]);

        k.w.F1Book1->SetTextRC(3, 1, QStringLiteral("unsaved"));
        Globals::SheetRow = 3;
        Globals::DataModified = true;
        legacy.SetBook2SingleSheet();
        QCOMPARE(k.w.F1Book1->NumSheets(), 1);
        QCOMPARE(k.w.F1Book1->TextRC(3, 1), QString());
        QCOMPARE(int(Globals::SheetRow), 0);
        QVERIFY(!Globals::DataModified);
        QVERIFY2(k.prompts.script.finished(), qPrintable(k.prompts.script.report()));
    }

    // The RQ 986 row: what the records become, the progress, the rows.
    void rq986Records()
    {
        Window k(QStringLiteral("RQ 986"), 8);
        k.meter.script(QStringLiteral("LOD 001"), PhRecord);
        k.meter.script(QStringLiteral("LOD 002"), NoStatusRecord);
        k.meter.script(QStringLiteral("LOD 003"), IseRecord);
        k.meter.script(QStringLiteral("LOD 004"), CarriedIseRecord);
        Globals::LogSamples[3].Reading = QStringLiteral("earlier");
        bench::FbenchLegacy(k.w).RQ986_LogRecsDownloadOld_UNUSED();
        QVERIFY2(k.prompts.script.finished(), qPrintable(k.prompts.script.report()));
        const auto& s = Globals::LogSamples;
        QCOMPARE(s[1].Reading, QStringLiteral("7.00"));
        QCOMPARE(s[1].MilliVolts, QStringLiteral("1000"));
        QCOMPARE(s[1].Slope, QStringLiteral("59.2"));   // the sign at 36 is not read
        QCOMPARE(s[2].Reading, QStringLiteral("----"));
        QCOMPARE(s[2].MilliVolts, QStringLiteral("-750"));
        QCOMPARE(s[2].Slope, QString());                // no further values
        QCOMPARE(s[3].SecondReading, QStringLiteral("12.345"));
        QCOMPARE(s[3].Reading, QStringLiteral("earlier"));
        QCOMPARE(s[4].SecondReading, QStringLiteral("123.45"));
        QCOMPARE(k.progress.percents, QList<int>({12, 25, 38, 50, 62, 75, 88, 100}));
        QCOMPARE(Globals::SheetRow, 8);
        QCOMPARE(k.w.F1Book1->TextRC(1, 3), QStringLiteral("7.00"));
        QVERIFY(k.w.tmr_lcd->isActive());
        QVERIFY(k.w.b_LOG_Download->isEnabled());
    }

    // The chooser: the old-firmware row for an old firmware, the live RQ 986
    // download (sign read, progress cut) for a new one.
    void rq986Chooser_data()
    {
        QTest::addColumn<QString>("firmware");
        QTest::addColumn<QString>("slope");
        QTest::addColumn<int>("third");
        QTest::newRow("old firmware") << "1002" << "59.2" << 38;
        QTest::newRow("new firmware") << "1103" << "-59.2" << 37;
    }
    void rq986Chooser()
    {
        QFETCH(QString, firmware);
        QFETCH(QString, slope);
        QFETCH(int, third);
        Window k(QStringLiteral("RQ 986"), 8);
        k.meter.script(QStringLiteral("LOD 001"), PhRecord);
        Globals::FirmwareVersion = firmware;
        bench::FbenchLegacy(k.w).RQ986_LogRecsDownload_UNUSED();
        QVERIFY2(k.prompts.script.finished(), qPrintable(k.prompts.script.report()));
        QCOMPARE(Globals::LogSamples[1].Slope, slope);
        QCOMPARE(k.progress.percents.value(2), third);
        QCOMPARE(logCommands(k.meter.commands).size(), 9);
    }

    void countAndFailures_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("record");   // scripted for LOD 002 (100 times)
        QTest::addColumn<int>("asked");         // records asked
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("message");
        QTest::newRow("986 count 0") << "RQ 986" << "0" << "" << 0 << 0 << "";
        QTest::newRow("987 count 0") << "RQ 987" << "0" << "" << 0 << 0 << "";
        QTest::newRow("986 resolution no digit") << "RQ 986" << "3" << "x" + PhRecord.mid(1) << 2 << 0 << D(591);
        // A year that stays unreadable: asked again a bounded number of
        // times, then the download fails.
        QTest::newRow("987 year never readable")
            << "RQ 987" << "3" << "20  1201103" + PhRecord.mid(11) << 1 + 1 + logs::YearRetries << 0 << D(591);
        QTest::newRow("986 year not read again")
            << "RQ 986" << "3" << "20  1201103" + PhRecord.mid(11) << 2 << 0 << D(591);
        QTest::newRow("987 count over the array") << "RQ 987" << "503" << "" << 500 << 500 << D(593);
    }
    void countAndFailures()
    {
        QFETCH(QString, model);
        QFETCH(QString, count);
        QFETCH(QString, record);
        QFETCH(int, asked);
        QFETCH(int, rows);
        QFETCH(QString, message);
        Window k(model, count.toInt());
        k.meter.replies.insert(QStringLiteral("NSL"), count);
        if (!record.isEmpty())
            k.meter.script(QStringLiteral("LOD 002"), record, 100);
        if (!message.isEmpty())
            k.prompts.script.answer(Mb::OK, message);
        bench::FbenchLegacy legacy(k.w);
        if (model == u"RQ 987")
            legacy.RQ987_LogRecsDownload_UNUSED();
        else
            legacy.RQ986_LogRecsDownloadOld_UNUSED();
        QVERIFY2(k.prompts.script.finished(), qPrintable(k.prompts.script.report()));
        QCOMPARE(logCommands(k.meter.commands).size(), 1 + asked);
        QCOMPARE(int(Globals::SheetRow), rows);
        QVERIFY(k.w.MSComm1->PortOpen());
        QVERIFY(k.w.tmr_lcd->isActive());
        QVERIFY(!k.progress.running);
        QVERIFY(k.w.b_LOG_Download->isEnabled());
    }
};

QTEST_MAIN(TestLegacyWindow)
#include "tst_legacywindow.moc"
