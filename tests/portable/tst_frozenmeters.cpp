// Meters that fall silent in the middle of a download with their line left
// open (switched off, the USB adapter still plugged in), every download of
// the bench and portable windows, over a real pseudo-terminal on the real
// clock. A download is run once whole, then again with the meter freezing
// halfway through its bytes: the user is told, the rows kept are whole
// records of the whole download, in order, with no empty or half row among
// them, and the window's status and buttons are those of the link as it is
// left (open: a connected meter's; closed: a disconnected one's).
#include "core/Globals.h"
#include "core/ShellGlobals.h"
#include "bench/Fbench.h"
#include "logs/LogDownload.h"
#include "platform/book/F1Book.h"
#include "platform/comm/MSComm.h"
#include "platform/ui/ScriptedPrompts.h"
#include "portable/Fprinter.h"
#include "portable/StatusWindows.h"
#include "sim/KTXYZMeter.h"
#include "sim/LogMemory.h"
#include "sim/PhotometerMeter.h"
#include "sim/PortableMeter.h"
#include "sim/PtyHost.h"
#include "sim/RQ197XMeter.h"
#include "sim/RQ988Meter.h"
#include "sim/RQ99XMeter.h"
#include "sim/TurbidityMeter.h"
#include "workbook/LotWindow.h"
#include "workbook/WorkbookGlobals.h"
#include "LotPtyFixture.h"
#include "PortableFixture.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <memory>

using platform::ui::ScriptedPrompts;

namespace {

// The meter of a row, its memory holding `records` records (a portable
// meter: one lot of that many samples).
std::unique_ptr<sim::Meter> makeMeter(const PortableFixture& fx, const QString& model, const QString& firmware,
                                      int records)
{
    if (model == u"Y644" || model == u"RQ 50277") {
        auto m = std::make_unique<sim::PhotometerMeter>(model);
        m->log.generate(records);
        return m;
    }
    if (model == u"RQ 997") {
        auto m = std::make_unique<sim::RQ99XMeter>(model, firmware);
        sim::InstallLog(*m, sim::LogMemory::Generate(model, records, firmware));
        return m;
    }
    if (model == u"RQ 988") {
        auto m = std::make_unique<sim::RQ988Meter>();
        m->logRecords = sim::RQ988Meter::LogRecords(records);
        return m;
    }
    if (model == u"RQ 987") {
        auto m = std::make_unique<sim::KTXYZMeter>(model, firmware);
        sim::InstallLog(*m, sim::LogMemory::Generate(model, records, firmware));
        return m;
    }
    if (model == u"TZ 9444-77") {
        auto m = std::make_unique<sim::TurbidityMeter>();
        m->generateLog(records);
        return m;
    }
    if (model == u"RQ 1979") {
        auto m = std::make_unique<sim::RQ197XMeter>(model);
        sim::RQ197XMeter::Lot lot;
        lot.name = "FROZEN";
        lot.readings = records;
        lot.stamp = 1700028800U;
        m->lots = {lot};
        return m;
    }
    auto m = std::make_unique<sim::PortableMeter>(model, fx.shippedRow(model));
    m->lots = {{3, records, QStringLiteral("11")}};
    return m;
}

// Every row of every sheet of a workbook, a line per row ("sheet: cells").
QStringList rowsOf(platform::book::F1Book& book)
{
    QStringList out;
    const int current = book.Sheet();
    for (int s = 1; s <= book.NumSheets(); ++s) {
        book.SetSheet(s);
        for (const QString& row : CellsOf(book, 1, book.LastRow(), std::max(book.LastCol(), 1)))
            out << QStringLiteral("%1: %2").arg(s).arg(row);
    }
    book.SetSheet(current);
    return out;
}

// The lines of rowsOf() that belong to sheet `sheet`, their times without
// the seconds: the records of one minute share its seconds out among them,
// so the last minute of a cut log spreads them over fewer records.
QStringList sheetLines(const QStringList& rows, int sheet)
{
    static const QRegularExpression seconds(QStringLiteral("\\b(\\d{1,2}:\\d{2}):\\d{2}\\b"));
    const QString prefix = QStringLiteral("%1: ").arg(sheet);
    QStringList out;
    for (const QString& row : rows)
        if (row.startsWith(prefix))
            out << QString(row).replace(seconds, QStringLiteral("\\1"));
    return out;
}

// Whether the rows of every sheet in `part` stand in the same sheet of
// `whole` as one unbroken run of its lines, in order (a log spread over
// sheets by record kind keeps a run of each kind).
bool runsIn(const QStringList& part, const QStringList& whole)
{
    int sheets = 0;
    for (const QString& row : part + whole)
        sheets = std::max(sheets, row.section(u':', 0, 0).toInt());
    for (int sheet = 1; sheet <= sheets; ++sheet) {
        const QStringList p = sheetLines(part, sheet);
        const QStringList w = sheetLines(whole, sheet);
        bool found = p.isEmpty();
        for (qsizetype at = 0; !found && at + p.size() <= w.size(); ++at)
            found = w.mid(at, p.size()) == p;
        if (!found)
            return false;
    }
    return true;
}

// The lot windows open now.
QList<workbook::LotWindow*> lotWindows()
{
    return OpenWindows<workbook::LotWindow>();
}

} // namespace

class FrozenMetersTest : public QObject {
    Q_OBJECT

    PortableFixture fx;

private Q_SLOTS:
    void initTestCase() { PortableFixture::InitRun("8944-frozenmeters-"); }
    void init() { QVERIFY(fx.setUp(false)); }
    void cleanup()
    {
        CloseLotWindows<workbook::LotWindow>();
        fx.tearDown();
    }

    void frozenMidTransfer_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("firmware");
        QTest::addColumn<QString>("baud");
        QTest::addColumn<QString>("button");   // "log download", "get log", "get lot", "portable lot"
        QTest::addColumn<int>("records");
        QTest::addColumn<int>("message");      // the dictionary entry the message opens with
        QTest::addColumn<bool>("counts");      // the message ends with the records kept and left out
        QTest::addColumn<bool>("keeps");       // whole records read before the freeze stay as rows

        QTest::newRow("Y644 Get Log") << "Y644" << "" << "2400" << "get log" << 40 << 25 << true << true;
        QTest::newRow("RQ 50277 Get Log") << "RQ 50277" << "" << "2400" << "get log" << 40 << 25 << true << true;
        // The records of the download are written only once all have come.
        QTest::newRow("RQ 997 LOG Download") << "RQ 997" << "04" << "9600" << "log download" << 12 << 25 << false
                                             << false;
        QTest::newRow("RQ 988 Get Log") << "RQ 988" << "" << "9600" << "get log" << 12 << 25 << false << true;
        QTest::newRow("KTXYZ Get Log, new firmware") << "RQ 987" << "1103" << "9600" << "get log" << 12 << 25
                                                     << false << false;
        QTest::newRow("KTXYZ Get Log, old firmware") << "RQ 987" << "1002" << "9600" << "get log" << 12 << 25
                                                     << false << false;
        QTest::newRow("TZ 9444-77 Get Lot") << "TZ 9444-77" << "" << "9600" << "get lot" << 40 << 139 << true
                                            << true;
        QTest::newRow("RQ 1979 Get Lot") << "RQ 1979" << "" << "9600" << "portable lot" << 30 << 25 << false
                                         << false;
        QTest::newRow("portable Get Lot") << "RQ 566644" << "" << "9600" << "portable lot" << 40 << 25 << false
                                          << false;
    }
    void frozenMidTransfer()
    {
        QFETCH(QString, model);
        QFETCH(QString, firmware);
        QFETCH(QString, baud);
        QFETCH(QString, button);
        QFETCH(int, records);
        QFETCH(int, message);
        QFETCH(bool, counts);
        QFETCH(bool, keeps);
        const bool portable = button == u"portable lot";

        std::unique_ptr<sim::Meter> meter = makeMeter(fx, model, firmware, records);
        meter->latencyMs = 0;
        sim::PtyHost host(*meter, baud.toInt());
        QVERIFY2(host.open(), qPrintable(host.errorText()));
        host.start();

        ScriptedPrompts script;
        // The windows go while the meter and the script are still there.
        const auto closeWindowsFirst = qScopeGuard([this] {
            Globals::DataModified = false;
            CloseLotWindows<workbook::LotWindow>();
            fx.tearDown();
        });
        bench::Fbench* w = nullptr;
        Fprinter* f = nullptr;
        QPushButton* download = nullptr;
        if (portable) {
            f = fx.portableOn(model, host.slavePath());
            QVERIFY(f);
            download = f->b_getlot;
            f->b_connect->click();
            QVERIFY2(script.finished(), qPrintable(script.report()));
            QVERIFY(Globals::PortableConnected);
        } else {
            w = fx.benchOn(model, host.slavePath(), baud);
            QVERIFY(w);
            download = button == u"log download" ? w->b_LOG_Download
                       : button == u"get lot"    ? w->btnGetLot
                                                 : w->LogCmd;
            w->b_connect->click();
            QVERIFY2(script.finished(), qPrintable(script.report()));
            QVERIFY(w->MSComm1->PortOpen());
            // No live reading between the downloads: the meter's bytes are
            // the downloads' alone.
            w->tmr_lcd->stop();
        }

        // The rows a download left: the bench workbook, or the lot window it
        // opened (none: no rows).
        auto rowsAfter = [&](const QList<workbook::LotWindow*>& before) -> QStringList {
            if (!portable)
                return rowsOf(*w->F1Book1);
            for (workbook::LotWindow* lot : lotWindows())
                if (!before.contains(lot))
                    return rowsOf(*lot->Sheet1);
            return {};
        };
        auto click = [&] {
            if (portable)
                Fstatus::instance()->FB1Sts->SetActiveCell(1, 1);
            download->click();
        };

        // The whole download, and the meter's bytes it took.
        QList<workbook::LotWindow*> before = lotWindows();
        const qint64 start = host.bytesSent();
        click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        const QStringList whole = rowsAfter(before);
        const qint64 bytes = host.bytesSent() - start;
        QVERIFY2(whole.size() >= records / 2, qPrintable(whole.join(u'\n')));
        QVERIFY(bytes > 0);
        if (w) {
            w->tmr_lcd->stop();
            Globals::DataModified = false;
            w->F1Book1->ClearRange(1, 1, w->F1Book1->LastRow(), std::max(1, w->F1Book1->LastCol()), 1);
        }

        // The same download with the meter freezing halfway through it.
        host.stop();
        meter->faults.freezeAfterBytes = meter->bytesSent() + bytes / 2 + 3;
        host.start();
        before = lotWindows();
        script.answer(platform::ui::Mb::OK, D(message));
        click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QVERIFY(meter->frozen());

        // Told what happened, with the counts where the family gives them.
        const QString told = script.asked().last().message.text;
        QVERIFY2(told.startsWith(D(message)), qPrintable(told));
        const QStringList kept = rowsAfter(before);
        if (counts)
            QVERIFY2(told.endsWith(logs::RecordCountLines(int(kept.size()), int(whole.size() - kept.size()))),
                     qPrintable(told));

        // Whole records of the download, in order, none empty or half.
        QVERIFY2(kept.size() < whole.size(), qPrintable(kept.join(u'\n')));
        QVERIFY2(runsIn(kept, whole), qPrintable(kept.join(u'\n') + QStringLiteral("\n--- of ---\n") +
                                                     whole.join(u'\n')));
        if (keeps)
            QVERIFY2(!kept.isEmpty(), "no record kept");

        // The window as the link is left.
        if (portable) {
            if (Globals::PortableConnected && f->MSComm1->PortOpen())
                PortableFixture::checkConnected(f);
            else
                PortableFixture::checkIdle(f, 36);
        } else if (w->MSComm1->PortOpen()) {
            QCOMPARE(w->b_connect->text(), D(4));
            QVERIFY(w->b_connect->isEnabled());
            QVERIFY(download->isEnabled());
            QVERIFY(!w->cmb_model->isEnabled());
            QVERIFY(w->status->text() != D(32));
        } else {
            QCOMPARE(w->b_connect->text(), D(3));
            QVERIFY(w->b_connect->isEnabled());
            // Out of reach: disabled, or hidden as a disconnect hides LOG Download.
            QVERIFY(!download->isEnabled() || !download->isVisibleTo(w));
            QVERIFY(w->cmb_model->isEnabled());
            QCOMPARE(w->status->text(), D(32));
        }
        host.stop();
    }
};

QTEST_MAIN(FrozenMetersTest)
#include "tst_frozenmeters.moc"
