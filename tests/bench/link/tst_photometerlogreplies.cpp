// Photometer log replies short of their records, through the bench window's
// Get Log on the virtual clock, for both log families: a reply holding every
// record its count announced is the log whatever its lead and end characters;
// a shorter one (a refusal, a reply cut short) is asked again, five tries in
// all; when the tries run out only the whole records of the best try fill
// rows, the user is told how many were kept and left out, and the link is
// closed. The status panel shows its caption afterwards, never the bar.
#include "SimBench.h"

#include "bench/Fbench.h"
#include "core/PhotometerGlobals.h"
#include "core/PhotometerModels.h"
#include "families/photometer/PhotometerLink.h"
#include "logs/LogDownload.h"
#include "logs/StatusProgress.h"
#include "platform/book/F1Book.h"
#include "platform/clock/Clock.h"
#include "platform/comm/MSComm.h"
#include "platform/ui/ScriptedPrompts.h"
#include "sim/PhotometerMeter.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTest>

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
        for (const auto& [model, size] : {std::pair{QStringLiteral("Y644"), 16}, std::pair{QStringLiteral("RQ 50277"), 22}}) {
            auto row = [&](const char* name) -> QTestData& { return QTest::addRow("%s, %s", qPrintable(model), name) << model; };
            row("NAK CR once") << 1 << false << QList<int>{} << -1 << 2 << 5 << false;
            row("NAK CR always") << -1 << false << QList<int>{} << -1 << 5 << 0 << true;
            row("whole but for the end character") << 0 << true << QList<int>{} << -1 << 1 << 5 << false;
            row("cut once") << 0 << false << QList<int>{2 * size + 3} << -1 << 2 << 5 << false;
            // The second try gives the most: three records.
            row("cut always") << 0 << false
                              << QList<int>{2 * size + 3, 3 * size + 5, size + 1, 3 * size - 1, 2 * size} << -1 << 5
                              << 3 << true;
            row("frozen") << 0 << false << QList<int>{} << 3 * size + 7 << 1 << 3 << true;
            row("frozen in the first record") << 0 << false << QList<int>{} << 7 << 1 << 0 << true;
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

        // The count and the log replies both open with the lead (ACK on the Y644).
        const int lead = model == u"Y644" ? 1 : 0;
        meter.log.nakLogs = naks;
        meter.log.logWithoutCr = noCr;
        for (int k : cuts)
            meter.log.cutLogs << lead + k;
        if (freezeAt >= 0)
            meter.faults.freezeAfterBytes = meter.bytesSent() + lead + 5 + lead + freezeAt;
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
            QCOMPARE(book.TextRC(row, 5), QString::number(meter.log.records[row - 1].number));
            for (int col : {1, 2, 3})
                QVERIFY2(!book.TextRC(row, col).isEmpty(), qPrintable(QStringLiteral("row %1 col %2").arg(row).arg(col)));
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
