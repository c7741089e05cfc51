// Photometer log replies short of their records, through the bench window's
// Get Log on the virtual clock, for both log families: a reply holding every
// record its count announced is the log whatever its lead and end characters;
// a shorter one (a refusal, a reply cut short) is asked again, five tries in
// all; when the tries run out only the whole records of the best try fill
// rows, the user is told how many were kept and left out, and the link is
// closed. A reply that pauses past its window and resumes, or comes whole
// but late, is a failed try whose late end never passes for the next try's
// reply: the rows and the logger database hold the meter's records. The
// status panel shows its caption afterwards, never the bar.
#include "SimBench.h"

#include "bench/Fbench.h"
#include "core/PhotometerGlobals.h"
#include "core/PhotometerModels.h"
#include "database/LoggerDb.h"
#include "database/LoggerModels.h"
#include "families/photometer/PhotometerLink.h"
#include "logs/LogDownload.h"
#include "logs/StatusProgress.h"
#include "platform/book/F1Book.h"
#include "platform/clock/Clock.h"
#include "platform/comm/MSComm.h"
#include "platform/db/Database.h"
#include "platform/ui/ScriptedPrompts.h"
#include "sim/PhotometerMeter.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTest>

namespace {

// The rows of the RQ 50277's logger database, in order: tag, method number
// and reading, joined by "|".
QStringList loggerRows()
{
    const platform::db::Database db = platform::db::Database::open(database::LoggerFile(database::RQ50277Model()));
    platform::db::Recordset rs =
        db.openQuery(QStringLiteral("select TAG_ID, RecType, Reading from \"50277\" order by rowid"));
    QStringList rows;
    for (; !rs.eof(); rs.MoveNext())
        rows << rs.value(0).toString() + QLatin1Char('|') + rs.value(1).toString() + QLatin1Char('|')
                    + rs.value(2).toString();
    return rows;
}

} // namespace

class TestPhotometerLogReplies : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void getLog_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("naks");          // "?LOG" refused with NAK CR (-1: always)
        QTest::addColumn<bool>("noCr");         // the log replies end without their CR
        QTest::addColumn<QList<int>>("cuts");   // the replies in turn end after K bytes of records
        QTest::addColumn<int>("freezeAt");      // the meter freezes after K bytes of records (-1: never)
        QTest::addColumn<int>("asked");         // "?LOG" the meter heard
        QTest::addColumn<int>("kept");          // rows: the meter's first records, whole
        QTest::addColumn<bool>("closed");       // told, and the link closed
        // The first "?LOG" reply pauses lateMs after K bytes of records, then
        // sends the rest (-1: it comes whole, lateMs late); the window is 3 s.
        QTest::addColumn<int>("pauseAfter");
        QTest::addColumn<int>("lateMs");
        for (const auto& [model, size] : {std::pair{QStringLiteral("Y644"), 16}, std::pair{QStringLiteral("RQ 50277"), 22}}) {
            auto row = [&](const char* name) -> QTestData& { return QTest::addRow("%s, %s", qPrintable(model), name) << model; };
            row("NAK CR once") << 1 << false << QList<int>{} << -1 << 2 << 5 << false << -1 << 0;
            row("NAK CR always") << -1 << false << QList<int>{} << -1 << 5 << 0 << true << -1 << 0;
            row("whole but for the end character") << 0 << true << QList<int>{} << -1 << 1 << 5 << false << -1 << 0;
            row("cut once") << 0 << false << QList<int>{2 * size + 3} << -1 << 2 << 5 << false << -1 << 0;
            // The second try gives the most: three records.
            row("cut always") << 0 << false
                              << QList<int>{2 * size + 3, 3 * size + 5, size + 1, 3 * size - 1, 2 * size} << -1 << 5
                              << 3 << true << -1 << 0;
            row("frozen") << 0 << false << QList<int>{} << 3 * size + 7 << 1 << 3 << true << -1 << 0;
            row("frozen in the first record") << 0 << false << QList<int>{} << 7 << 1 << 0 << true << -1 << 0;
            // The rest comes within one window more of quiet: joined to its
            // start, the log of the first try.
            row("paused 4.5 s, resumed") << 0 << false << QList<int>{} << -1 << 1 << 5 << false << 2 * size + 3 << 4500;
            row("whole but 4.5 s late") << 0 << false << QList<int>{} << -1 << 2 << 5 << false << -1 << 4500;
            // The rest comes after the quiet, ahead of the second reply: that
            // reply is longer than whole, and the third is the log.
            row("paused 6.5 s, resumed") << 0 << false << QList<int>{} << -1 << 3 << 5 << false << size + 5 << 6500;
        }
    }
    void getLog()
    {
        QFETCH(QString, model);
        QFETCH(int, naks);
        QFETCH(bool, noCr);
        QFETCH(QList<int>, cuts);
        QFETCH(int, freezeAt);
        QFETCH(int, asked);
        QFETCH(int, kept);
        QFETCH(bool, closed);
        QFETCH(int, pauseAfter);
        QFETCH(int, lateMs);
        constexpr int Records = 5;
        platform::ScopedVirtualClock clock;
        sim::PhotometerMeter meter(model);
        meter.log.generate(Records);
        WindowRoad road(model, &meter);
        Modulo1::YxxBusy = false;
        Modulo1::PhotometerModelCodes = {};
        Modulo1::LoadPhotometerModelList();
        platform::ui::ScriptedPrompts script;
        bench::Fbench w;
        const QString failed = LoadAndConnect(w, script);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        // No live reading: the meter's replies are the download's alone.
        w.tmr_lcd->stop();
        const QString connected = w.status->text();
        const bool rq50277 = model == u"RQ 50277";
        const int storedBefore = rq50277 ? loggerRows().size() : 0;

        // The count and the log replies both open with the lead (ACK on the Y644).
        const int lead = model == u"Y644" ? 1 : 0;
        meter.log.nakLogs = naks;
        meter.log.logWithoutCr = noCr;
        for (int k : cuts)
            meter.log.cutLogs << lead + k;
        if (freezeAt >= 0)
            meter.faults.freezeAfterBytes = meter.bytesSent() + lead + 5 + lead + freezeAt;
        if (lateMs > 0) {
            sim::Faults& f = meter.faults;
            f.onCommand = "?LOG";
            if (pauseAfter >= 0) {
                f.pause.times = 1;
                f.pauseAfterBytes = lead + pauseAfter;
                f.pauseMs = lateMs;
            } else {
                f.delay.times = 1;
                f.delayMs = lateMs;
            }
        }
        if (closed)
            script.answer(platform::ui::Mb::OK, D(25));
        w.LogCmd->click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QCOMPARE(meter.commands.count(QStringLiteral("?LOG")), asked);
        if (closed)
            QCOMPARE(script.asked().last().message.text,
                     kept == 0 ? D(25) : D(25) + QLatin1Char('\r') + D(139) + logs::RecordCountLines(kept, Records - kept));

        auto& book = *w.F1Book1;
        QCOMPARE(book.LastRow(), kept);
        for (int row = 1; row <= kept; ++row) {
            const sim::PhotometerLogRecord& r = meter.log.records[row - 1];
            QCOMPARE(book.TextRC(row, 5), QString::number(r.number));
            QCOMPARE(book.TextRC(row, 6), rq50277 ? QString::fromLatin1(r.tag.toHex().toUpper()) : QString::number(r.sample));
            for (int col : {1, 2, 3})
                QVERIFY2(!book.TextRC(row, col).isEmpty(), qPrintable(QStringLiteral("row %1 col %2").arg(row).arg(col)));
        }
        // The logger database gets the same records, no others.
        if (rq50277) {
            const QStringList stored = loggerRows().mid(storedBefore);
            QCOMPARE(stored.size(), kept);
            for (int i = 0; i < kept; ++i) {
                const sim::PhotometerLogRecord& r = meter.log.records[i];
                const QStringList f = stored[i].split(QLatin1Char('|'));
                QCOMPARE(f[0], QString::fromLatin1(r.tag.toHex().toUpper()));
                QCOMPARE(f[1].toInt(), r.method);
                QVERIFY2(qAbs(f[2].toDouble() - double(r.raw) / r.divisor) <= 0.5, qPrintable(stored[i]));
            }
        }

        // The panel shows its caption: the link's state, not the bar.
        QCOMPARE(w.MSComm1->PortOpen(), !closed);
        QCOMPARE(w.status->text(), closed ? D(32) : connected);
        QVERIFY(!logs::DownloadProgressOn(w.status));
        QVERIFY(w.status->styleSheet().isEmpty());
        QCOMPARE(w.LogCmd->isEnabled(), !closed);
        QVERIFY(!Modulo1::YxxBusy);
        w.hide();
    }
};

QTEST_MAIN(TestPhotometerLogReplies)
#include "tst_photometerlogreplies.moc"
