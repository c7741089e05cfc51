// The log downloads through the bench window: a simulated meter with a log
// memory behind a loop link on the virtual clock, Connect, then Get Log or
// LOG Download. What the meter was asked, in which order, the progress, what
// the store or the workbook holds, the closing messages and the clock.
#include "BenchFixture.h"
#include "MeterSimFixture.h"

#include "core/Globals.h"
#include "core/link/BenchGlobals.h"
#include "bench/Fbench.h"
#include "core/link/RQ99X.h"
#include "bench/BenchLogButtons.h"
#include "logs/GetLogCommands.h"
#include "logs/LogDownload.h"
#include "logs/LogRecords.h"
#include "logs/LogSamples.h"
#include "platform/book/F1Book.h"
#include "platform/clock/Clock.h"
#include "platform/comm/MSComm.h"
#include "platform/ui/ScriptedPrompts.h"
#include "sim/KTXYZMeter.h"
#include "sim/LogMemory.h"
#include "sim/RQ99XMeter.h"
#include "workbook/WorkbookGlobals.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

namespace Mb = platform::ui::Mb;
using Kind = sim::KTXYZMeter::Scripted::Kind;

QString D(int n)
{
    return Globals::DictTexts.value(n);
}

using Prompts = MeterSimPrompts;

// The percentages the status panel showed.
class ProgressRecorder final : public logs::ProgressPanel {
public:
    void begin() override
    {
        ++begun;
        running = true;
    }
    void setPercent(int p) override { percents << p; }
    void end() override { running = false; }
    int begun = 0;
    bool running = false;
    QList<int> percents;
};

// The commands of the log, without the connect's.
QStringList logCommands(const QStringList& all)
{
    QStringList log;
    bool started = false;
    for (const QString& c : all) {
        started = started || c == u"NSL" || c == u"NSLP" || c == u"SAM";
        if (started)
            log << c;
    }
    return log;
}

// The sheet writers wrote rows (each counts its sheet's rows).
bool rowsWritten()
{
    int rows = 0;
    for (int k = 1; k <= 8; ++k)
        rows += Globals::SheetTable[size_t(k)].CurRow;
    return rows > 0;
}

// A connected bench window with a KTXYZ (or old-protocol RQ 98X) meter.
struct KtWindow {
    KtWindow(const QString& model, int records, const QString& firmware = {})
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
    }
    ~KtWindow() { logs::SetProgressPanel(nullptr); }
    void getLog() { w.LogCmd->click(); }

    platform::ScopedVirtualClock clock;
    sim::KTXYZMeter meter;
    sim::LogMemory log;
    WindowRoad road;
    Prompts prompts;
    ProgressRecorder progress;
    bench::Fbench w;
};

} // namespace

class TestLogDownload : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        Globals::CommErrorState = 0;
        Globals::DataModified = false;
        KTXYZCode::ResetLogRecords();
        logs::InitLogSamplesArray();
    }

    // ---- KTXYZ engine -------------------------------------------------------------

    // Every type in the order of the count fields, progress over all types.
    void kt734OrderAndProgress()
    {
        KtWindow k(QStringLiteral("KT 734"), 3);
        k.meter.replies.insert(QStringLiteral("SAM"), QStringLiteral("00020001000000030000"));
        k.getLog();
        QCOMPARE(logCommands(k.meter.commands),
                 QStringList({"SAM", "LDPH001", "LDPH002", "LDMV001", "LDTD001", "LDTD002", "LDTD003"}));
        QCOMPARE(k.progress.percents, QList<int>({16, 33, 50, 66, 83, 100}));
        QVERIFY(!k.progress.running);
        QCOMPARE(Globals::LogRecordCounts[1], int16_t(2));
        QCOMPARE(Globals::LogRecordCounts[3], int16_t(1));
        QCOMPARE(Globals::LogRecordCounts[8], int16_t(3));
        QCOMPARE(Globals::LogRecords[8][2].RawText, k.log.records[3][1]);
        QCOMPARE(Globals::SheetMode, int16_t(2));
        QVERIFY2(k.prompts.script.finished(), qPrintable(k.prompts.script.report()));
        QVERIFY(k.w.tmr_lcd->isActive());
    }

    void roundedProgress_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("records");
        QTest::addColumn<QList<int>>("percents");
        QTest::addColumn<QStringList>("first");
        QTest::newRow("RQ 987, 3") << "RQ 987" << 3 << QList<int>{33, 67, 100}
                                   << QStringList{"NSL", "LOD 001", "LOD 002", "LOD 003"};
        QTest::newRow("RQ 986, 8") << "RQ 986" << 8 << QList<int>{12, 25, 38, 50, 62, 75, 88, 100}
                                   << QStringList{"NSL", "LOD 001", "LOD 002"};
        QTest::newRow("RQ 794, 1") << "RQ 794" << 1 << QList<int>{100} << QStringList{"NSLP", "LODP001"};
        QTest::newRow("KT 754, 0") << "KT 754" << 0 << QList<int>{} << QStringList{"SAM"};
    }
    void roundedProgress()
    {
        QFETCH(QString, model);
        QFETCH(int, records);
        QFETCH(QList<int>, percents);
        QFETCH(QStringList, first);
        KtWindow k(model, records);
        k.getLog();
        QCOMPARE(k.progress.percents, percents);
        QCOMPARE(k.progress.begun, 1);
        QVERIFY(!k.progress.running);
        QCOMPARE(logCommands(k.meter.commands).mid(0, first.size()), first);
        QCOMPARE(logCommands(k.meter.commands).size(), 1 + records);
        QVERIFY2(k.prompts.script.finished(), qPrintable(k.prompts.script.report()));
        // The records became rows of the log sheets.
        QCOMPARE(rowsWritten(), records > 0);
    }

    // A silent meter at record 5 of 10: records 1 to 4 stay in the store,
    // nothing is written, one message (the exchange's) and the link closed.
    void timeoutAtRecord()
    {
        KtWindow k(QStringLiteral("RQ 987"), 10);
        k.meter.script(QStringLiteral("LOD 005"), QString(), 6, Kind::Silent);
        k.prompts.script.answer(Mb::OK, D(25));
        k.getLog();
        QVERIFY2(k.prompts.script.finished(), qPrintable(k.prompts.script.report()));
        QCOMPARE(k.prompts.script.asked().size(), 1);
        QCOMPARE(Globals::LogRecordCounts[1] + Globals::LogRecordCounts[2] + Globals::LogRecordCounts[3], 4);
        QVERIFY(!rowsWritten());
        QVERIFY(!k.w.MSComm1->PortOpen());
        QVERIFY(!k.w.tmr_lcd->isActive());
        QVERIFY(!k.progress.running);
        QVERIFY(!logCommands(k.meter.commands).contains(QStringLiteral("LOD 006")));
    }

    void meterErrors_data()
    {
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("connected");
        QTest::newRow("Err6") << "Err6" << D(215) + QChar(13) + D(211) << true;
        QTest::newRow("Err7") << "Err7" << D(210) + QChar(13) + D(211) << true;
        QTest::newRow("Err8") << "Err8" << D(217) + QChar(13) + D(211) << false;
    }
    void meterErrors()
    {
        QFETCH(QString, error);
        QFETCH(QString, message);
        QFETCH(bool, connected);
        KtWindow k(QStringLiteral("KT 724"), 3);
        k.meter.script(QStringLiteral("LDTD002"), error);
        k.prompts.script.answer(Mb::OK, message);
        k.getLog();
        QVERIFY2(k.prompts.script.finished(), qPrintable(k.prompts.script.report()));
        QCOMPARE(k.prompts.script.asked().size(), 1);
        QCOMPARE(k.prompts.script.asked().first().message.text, message);
        QCOMPARE(k.w.MSComm1->PortOpen(), connected);
        QCOMPARE(k.w.tmr_lcd->isActive(), connected);
        QVERIFY(!logCommands(k.meter.commands).contains(QStringLiteral("LDTD003")));
        QVERIFY(!rowsWritten());
    }

    // A count that is no number ends the download with a message of its own,
    // whatever error state an earlier exchange left.
    void unreadableCount()
    {
        KtWindow k(QStringLiteral("RQ 794"), 3);
        k.meter.replies.insert(QStringLiteral("NSLP"), QStringLiteral("A12"));
        Globals::CommErrorState = 7;
        k.prompts.script.answer(Mb::OK, D(591));
        k.getLog();
        QVERIFY2(k.prompts.script.finished(), qPrintable(k.prompts.script.report()));
        QCOMPARE(logCommands(k.meter.commands), QStringList{"NSLP"});
        QVERIFY(k.w.MSComm1->PortOpen());
        QVERIFY(k.w.tmr_lcd->isActive());
    }

    // Cancelling the save question: nothing asked of the meter, the clock and
    // the panel as they were.
    void cancelledSavePrompt()
    {
        KtWindow k(QStringLiteral("RQ 797"), 3);
        Globals::DataModified = true;
        k.prompts.script.answer(Mb::Cancel, D(314).left(20));
        k.getLog();
        QVERIFY2(k.prompts.script.finished(), qPrintable(k.prompts.script.report()));
        QVERIFY(logCommands(k.meter.commands).isEmpty());
        QCOMPARE(k.progress.begun, 0);
        QVERIFY(k.w.tmr_lcd->isActive());
        QVERIFY(k.w.LogCmd->isEnabled());
    }

    // More records of a type than the store keeps: all are asked for, the
    // first 200 kept, and the user told how many were left out.
    void moreThanTheStoreHolds()
    {
        KtWindow k(QStringLiteral("RQ 984"), 230);
        k.prompts.script.answer(Mb::OK, D(593));
        k.getLog();
        QVERIFY2(k.prompts.script.finished(), qPrintable(k.prompts.script.report()));
        const QString text = k.prompts.script.asked().first().message.text;
        QVERIFY2(text.contains(D(594) + QStringLiteral(" 200")), qPrintable(text));
        QVERIFY2(text.contains(D(595) + QStringLiteral(" 30")), qPrintable(text));
        QCOMPARE(logCommands(k.meter.commands).size(), 231);
        QCOMPARE(Globals::LogRecordCounts[1], int16_t(230));
        QCOMPARE(Globals::LogRecords[1][200].RawText, k.log.records[0][199]);
    }

    // ---- routing -----------------------------------------------------------------

    void getLogRoutes_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("firmware");
        QTest::addColumn<QString>("countCommand");
        QTest::addColumn<bool>("samples");   // the bench window's own download (into LogSamples)
        QTest::newRow("RQ 799") << "RQ 799" << "" << "NSLP" << false;
        QTest::newRow("KT 704") << "KT 704" << "" << "SAM" << false;
        QTest::newRow("RQ 981 new") << "RQ 981" << "1103" << "NSL" << false;
        QTest::newRow("RQ 984 11.02 old") << "RQ 984" << "1102" << "NSL" << true;
        QTest::newRow("RQ 987 10.03 old") << "RQ 987" << "1003" << "NSL" << true;
    }
    void getLogRoutes()
    {
        QFETCH(QString, model);
        QFETCH(QString, firmware);
        QFETCH(QString, countCommand);
        QFETCH(bool, samples);
        KtWindow k(model, 2, firmware);
        k.getLog();
        QCOMPARE(logCommands(k.meter.commands).value(0), countCommand);
        QCOMPARE(logCommands(k.meter.commands).size(), 1 + k.log.total());
        QCOMPARE(!Globals::LogSamples[2].LogDate.isEmpty(), samples);
        QCOMPARE(Globals::LogRecordCounts[1] + Globals::LogRecordCounts[2] + Globals::LogRecordCounts[3] +
                     Globals::LogRecordCounts[4] + Globals::LogRecordCounts[8] + Globals::LogRecordCounts[9],
                 samples ? 0 : k.log.total());
        QVERIFY2(k.prompts.script.finished(), qPrintable(k.prompts.script.report()));
    }

    // A model outside the routing table: nothing happens; LOG Download on a
    // model that is no RQ 99X only empties the sample buffer.
    void nothingToRoute()
    {
        KtWindow k(QStringLiteral("RQ 779"), 0);
        k.getLog();
        QVERIFY(k.meter.commands.isEmpty());
        QVERIFY(k.w.LogCmd->isEnabled());
        Globals::LogSamples[1].LogDate = QStringLiteral("x");
        logs::b_LOG_Download_Click();
        QCOMPARE(Globals::LogSamples[1].LogDate, QString());
        QVERIFY(k.meter.commands.isEmpty());
        QVERIFY2(k.prompts.script.finished(), qPrintable(k.prompts.script.report()));
    }

    // Get Lot: an empty workbook goes straight to the lot download (a meter
    // that is no turbidity meter does not answer its identification: the
    // link closes, nothing is downloaded and Connect, Settings and Exit come
    // back); one with data asks first, and with another model than the
    // TZ 9444-77 stops with a message.
    void getLot()
    {
        KtWindow k(QStringLiteral("RQ 987"), 0);
        Globals::MeterLogCount = 0;
        // No count: the user is told the meter does not answer, and the
        // download stops there.
        k.prompts.script.answer(Mb::OK, D(141));
        logs::btnGetLot_Click(k.w);
        QVERIFY2(k.prompts.script.finished(), qPrintable(k.prompts.script.report()));
        QCOMPARE(k.w.b_connect->text(), D(3));
        QVERIFY(k.w.b_exit->isEnabled());
        QVERIFY(!k.w.MSComm1->PortOpen());

        k.w.F1Book1->SetTextRC(1, 1, QStringLiteral("7.00"));
        k.prompts.script.answer(Mb::No).answer(Mb::OK, D(185));
        const qsizetype sent = k.meter.received().size();
        logs::btnGetLot_Click(k.w);
        QVERIFY2(k.prompts.script.finished(), qPrintable(k.prompts.script.report()));
        QCOMPARE(k.meter.received().size(), sent);
        QCOMPARE(k.w.F1Book1->TextRC(1, 1), QString());
    }

    // ---- old-firmware RQ 98X -----------------------------------------------------

    void oldRQ987Rows()
    {
        KtWindow k(QStringLiteral("RQ 987"), 4, QStringLiteral("1002"));
        k.getLog();
        QVERIFY2(k.prompts.script.finished(), qPrintable(k.prompts.script.report()));
        platform::book::F1Book& book = *k.w.F1Book1;
        QCOMPARE(Globals::SheetRow, 4);
        QCOMPARE(book.TextRC(1, 1), QStringLiteral("03/15/2024"));
        QCOMPARE(book.TextRC(1, 2), QStringLiteral("08:00:00"));
        QCOMPARE(book.TextRC(2, 2), QStringLiteral("08:00:12"));
        QCOMPARE(book.TextRC(4, 2), QStringLiteral("08:01:00"));
        QCOMPARE(book.TextRC(1, 3), QStringLiteral("4.050"));
        QCOMPARE(book.TextRC(2, 3), QStringLiteral("4.10"));
        QCOMPARE(book.TextRC(1, 5), QStringLiteral("20.5"));
        QCOMPARE(book.TextRC(1, 7), QStringLiteral("59.2"));
        QCOMPARE(k.progress.percents, QList<int>({25, 50, 75, 100}));
        QVERIFY(k.w.tmr_lcd->isActive());
        QVERIFY(Globals::DataModified);
    }

    // A year that stays unreadable is asked for a bounded number of times;
    // then the download says so and the clock goes on.
    void oldRQ987YearNeverReadable()
    {
        KtWindow k(QStringLiteral("RQ 987"), 4, QStringLiteral("1002"));
        QString bad = k.log.records[0][1];
        bad.replace(2, 2, QStringLiteral("  "));
        k.meter.script(QStringLiteral("LOD 002"), bad, 100);
        k.prompts.script.answer(Mb::OK, D(591));
        k.getLog();
        QVERIFY2(k.prompts.script.finished(), qPrintable(k.prompts.script.report()));
        QCOMPARE(logCommands(k.meter.commands).count(QStringLiteral("LOD 002")), 1 + logs::YearRetries);
        QCOMPARE(Globals::SheetRow, 0);
        QVERIFY(k.w.tmr_lcd->isActive());
        QVERIFY(k.w.MSComm1->PortOpen());
    }

    // A year unreadable once: the record is asked for again and kept.
    void oldRQ987YearOnce()
    {
        KtWindow k(QStringLiteral("RQ 987"), 3, QStringLiteral("1002"));
        QString bad = k.log.records[0][1];
        bad.replace(2, 2, QStringLiteral("xx"));
        k.meter.script(QStringLiteral("LOD 002"), bad, 1);
        k.getLog();
        QVERIFY2(k.prompts.script.finished(), qPrintable(k.prompts.script.report()));
        QCOMPARE(Globals::SheetRow, 3);
        QCOMPARE(logCommands(k.meter.commands).count(QStringLiteral("LOD 002")), 2);
    }

    // ---- RQ 997, RQ 999, RQ 996 -------------------------------------------------------

    void rq99xDownload_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("records");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("message");  // empty: none
        QTest::newRow("RQ 997 new") << "RQ 997" << "04" << 5 << 5 << "";
        QTest::newRow("RQ 996 old") << "RQ 996" << "03" << 3 << 3 << "";
        QTest::newRow("RQ 999 old: unsupported") << "RQ 999" << "03" << 3 << 0 << D(592);
        QTest::newRow("none") << "RQ 997" << "04" << 0 << 0 << "";
        QTest::newRow("past the buffer") << "RQ 997" << "04" << 503 << 500 << D(593);
    }
    void rq99xDownload()
    {
        QFETCH(QString, model);
        QFETCH(QString, code);
        QFETCH(int, records);
        QFETCH(int, rows);
        QFETCH(QString, message);
        platform::ScopedVirtualClock clock;
        sim::RQ99XMeter meter(model, code);
        sim::InstallLog(meter, sim::LogMemory::Generate(model, records, code));
        WindowRoad road(model, &meter);
        Prompts prompts;
        ProgressRecorder progress;
        bench::Fbench w;
        w.Form_Load();
        logs::SetProgressPanel(&progress);
        w.b_connect->click();
        QVERIFY2(prompts.script.finished(), qPrintable(prompts.script.report()));
        QCOMPARE(Globals::RQ99XFirmwareCode, code);
        Globals::SheetRow = 0;
        meter.commands.clear();
        if (!message.isEmpty())
            prompts.script.answer(Mb::OK, message);
        w.b_LOG_Download->click();
        logs::SetProgressPanel(nullptr);
        QVERIFY2(prompts.script.finished(), qPrintable(prompts.script.report()));
        QCOMPARE(Globals::SheetRow, rows);
        QVERIFY(w.b_LOG_Download->isEnabled());
        QVERIFY(w.tmr_lcd->isActive());
        QVERIFY(!progress.running);
        if (rows > 0) {
            QVERIFY(!w.F1Book1->TextRC(1, 1).isEmpty());
            QVERIFY(!w.F1Book1->TextRC(rows, 3).isEmpty());
        }
        if (model == QLatin1String("RQ 999"))
            QVERIFY(meter.commands.isEmpty());
    }

    // The new RQ 99X record, field by field.
    void rq99xRecord()
    {
        platform::ScopedVirtualClock clock;
        sim::RQ99XMeter meter(QStringLiteral("RQ 997"), QStringLiteral("04"));
        meter.logRecords = {QStringLiteral("2403151430-02010+06999+0250-0125+05916+0400+0000+05-01100"),
                            QStringLiteral("2403151430+31999+07000+0250+0000+29999+0000+0000+00+00000"),
                            QStringLiteral("2403151431+07012-20000-0050+0010+05900+0100+0200+10+00000")};
        meter.update();
        WindowRoad road(QStringLiteral("RQ 997"), &meter);
        Prompts prompts;
        bench::Fbench w;
        w.Form_Load();
        w.b_connect->click();
        Globals::SheetRow = 0;
        w.b_LOG_Download->click();
        QVERIFY2(prompts.script.finished(), qPrintable(prompts.script.report()));
        const Globals::BenchLogSample& a = Globals::LogSamples[1];
        QCOMPARE(a.Reading, QStringLiteral("----"));
        QCOMPARE(a.MilliVolts, QStringLiteral("699.9"));
        QCOMPARE(a.Temperature, QStringLiteral("25.0"));
        QCOMPARE(a.Offset, QStringLiteral("-12.5"));
        QCOMPARE(a.Slope, QStringLiteral("59.16"));
        QCOMPARE(a.CalValue1, QStringLiteral("4.00"));
        QCOMPARE(a.CalValue2, QStringLiteral(" "));
        QCOMPARE(a.LogTimeSec, QStringLiteral("14:30:00"));
        // The remarks went into the row and were emptied.
        QCOMPARE(w.F1Book1->TextRC(1, 10), D(219) + QStringLiteral("  ") + D(225) + QStringLiteral("  50 %  ") +
                                               D(226) + QStringLiteral("  < 10 %"));
        QCOMPARE(a.Remarks, QString());
        const Globals::BenchLogSample& b = Globals::LogSamples[2];
        QCOMPARE(b.Reading, QStringLiteral("32.00"));
        QCOMPARE(b.MilliVolts, QStringLiteral("700"));
        QCOMPARE(b.LogTimeSec, QStringLiteral("14:30:15"));
        QCOMPARE(b.Offset, QStringLiteral("0.0"));
        const Globals::BenchLogSample& c = Globals::LogSamples[3];
        QCOMPARE(c.Reading, QStringLiteral("7.01"));
        QCOMPARE(c.MilliVolts, QStringLiteral("----"));
        QCOMPARE(w.F1Book1->TextRC(3, 10), D(225) + QStringLiteral("  100 %  "));
    }
};

QTEST_MAIN(TestLogDownload)
#include "tst_logdownload.moc"
