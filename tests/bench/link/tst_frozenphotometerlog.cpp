// A photometer that falls silent in the middle of its log, its line left
// open (switched off with the adapter still plugged in), on a pseudo-terminal
// and the real clock: Get Log keeps the records that arrived whole, in their
// order, with no empty or half rows, tells the user how many it kept and
// left out, and leaves the window as the closed link is. The RQ 50277 stores
// the same records in its logger database.
#include "SimBench.h"

#include "core/Globals.h"
#include "core/PhotometerModels.h"
#include "database/LoggerDb.h"
#include "database/LoggerModels.h"
#include "families/photometer/PhotometerLink.h"
#include "logs/LogDownload.h"
#include "platform/book/F1Book.h"
#include "platform/comm/MSComm.h"
#include "platform/db/Database.h"
#include "platform/ui/ScriptedPrompts.h"
#include "sim/PhotometerMeter.h"
#include "sim/PtyHost.h"
#include "core/PhotometerGlobals.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

int loggerRows()
{
    const platform::db::Database db = platform::db::Database::open(database::LoggerFile(database::RQ50277Model()));
    return db.openQuery(QStringLiteral("select count(*) from \"50277\"")).value(0).toInt();
}

} // namespace

class TestFrozenPhotometerLog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void frozenGetLog_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("lead");       // bytes of the log reply before record 1
        QTest::addColumn<int>("size");       // bytes of a record
        QTest::addColumn<int>("partial");    // bytes of the record the freeze cuts
        QTest::addColumn<int>("kept");
        // The half record ends in its time (Y644) or its value (RQ 50277).
        QTest::newRow("Y644") << "Y644" << 1 << 16 << 7 << 10;
        QTest::newRow("RQ 50277") << "RQ 50277" << 0 << 22 << 16 << 10;
        QTest::newRow("Y644, one record") << "Y644" << 1 << 16 << 15 << 1;
        // No whole record: the attempts fail as with no answer at all.
        QTest::newRow("Y644, no whole record") << "Y644" << 1 << 16 << 7 << 0;
    }
    void frozenGetLog()
    {
        QFETCH(QString, model);
        QFETCH(int, lead);
        QFETCH(int, size);
        QFETCH(int, partial);
        QFETCH(int, kept);
        constexpr int Records = 24;
        sim::PhotometerMeter meter(model);
        meter.log.generate(Records);
        sim::PtyHost host(meter);
        QVERIFY2(host.open(), qPrintable(host.errorText()));
        host.start();
        WindowRoad road(model, host.slavePath());
        Modulo1::PhotometerModelCodes = {};
        Modulo1::LoadPhotometerModelList();
        platform::ui::ScriptedPrompts script;
        bench::Fbench w;
        const QString failed = LoadAndConnect(w, script);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        const int storedBefore = model == u"RQ 50277" ? loggerRows() : 0;

        // The meter freezes inside record kept + 1 of its log reply.
        host.stop();
        meter.faults.freezeAfterBytes = meter.bytesSent() + lead + kept * size + partial;
        host.start();
        script.answer(platform::ui::Mb::OK,
                      kept == 0 ? D(25) : D(25) + QLatin1Char('\r') + D(139) + logs::RecordCountLines(kept, Records - kept));
        w.LogCmd->click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QVERIFY(meter.frozen());

        // The whole records, in the meter's (date) order, every row filled.
        auto& book = *w.F1Book1;
        QCOMPARE(book.LastRow(), kept);
        for (int row = 1; row <= kept; ++row) {
            QCOMPARE(book.TextRC(row, 5), QString::number(meter.log.records[row - 1].number));
            for (int col : {1, 2, 3})
                QVERIFY2(!book.TextRC(row, col).isEmpty(), qPrintable(QStringLiteral("row %1 col %2").arg(row).arg(col)));
        }
        if (model == u"RQ 50277")
            QCOMPARE(loggerRows(), storedBefore + kept);

        // The link is closed and the window says so.
        QVERIFY(!w.MSComm1->PortOpen());
        QVERIFY(!Modulo1::YxxBusy);
        QCOMPARE(w.status->text(), D(32));
        QCOMPARE(w.b_connect->text(), D(3));
        QVERIFY(w.b_connect->isEnabled());
        QVERIFY(w.cmb_model->isEnabled());
        QVERIFY(!w.LogCmd->isEnabled());
        QVERIFY(!w.b_logsample->isEnabled());
        QVERIFY(!w.FunctionCmd->isEnabled());
        w.hide();
        host.stop();
    }
};

QTEST_MAIN(TestFrozenPhotometerLog)
#include "tst_frozenphotometerlog.moc"
