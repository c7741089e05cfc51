// Autolog beside the user's own questions and dialogs: rows due while a
// question or a file dialog is open are logged when due (and a save writes
// them), and the sheet that reaches its sample limit is told once. The real
// bench window with an in-process meter on the virtual clock; the clock is run
// as its timer runs it, also while a scripted question is open.
#include "BenchFixture.h"

#include "core/Conversions.h"
#include "core/Globals.h"
#include "bench/BenchClock.h"
#include "bench/Fbench.h"
#include "dialogs/RQ988Operations.h"
#include "platform/book/F1Book.h"
#include "platform/book/Workbook.h"
#include "platform/clock/Clock.h"
#include "platform/comm/MSComm.h"
#include "platform/ui/ScriptedPrompts.h"
#include "sim/KTXYZMeter.h"
#include "sim/RQ988Meter.h"
#include "sim/RQ99XMeter.h"
#include "sim/BenchTableMeter.h"
#include "workbook/RQ988Globals.h"
#include "workbook/WorkbookGlobals.h"

#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

using platform::ui::ScriptedPrompts;
namespace Mb = platform::ui::Mb;

namespace {

QString D(int n)
{
    return Globals::DictTexts.value(n);
}

// Rows the model logged on every sheet, by the row counters its writers
// keep.
int loggedRows(const QString& model)
{
    if (model == QLatin1String("RQ 988")) {
        int n = 0;
        for (size_t k = 1; k <= 8; ++k)
            n += Globals::RQ988SheetTable[k].CurRow;
        return n;
    }
    if (!model.startsWith(QLatin1String("RQ 7")))
        return Globals::SheetRow;
    int n = 0;
    for (size_t k = 1; k <= 8; ++k)
        n += Globals::SheetTable[k].CurRow;
    return n;
}

// Data rows of every sheet of a saved file (below each sheet's 14-row header
// block).
int savedRows(const QString& path)
{
    platform::book::Workbook book;
    book.Read(path);
    int n = 0;
    for (int s = 1; s <= book.NumSheets(); ++s) {
        book.SetSheet(s);
        n += std::max(0, book.LastRow() - 14);
    }
    return n;
}

std::unique_ptr<platform::comm::LoopPeer> meterFor(const QString& model)
{
    if (model == QLatin1String("RQ 988"))
        return std::make_unique<sim::RQ988Meter>();
    if (model.startsWith(QLatin1String("RQ 7")))
        return std::make_unique<sim::KTXYZMeter>(model);
    if (model == QLatin1String("RQ 997")) {
        auto m = std::make_unique<sim::RQ99XMeter>(model, QStringLiteral("04"));
        m->update();
        return m;
    }
    auto m = std::make_unique<sim::BenchTableMeter>(simRow(shippedRow(model)));
    m->useTypicalReadings();
    return m;
}

} // namespace

class TestAutologBeside : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Autolog on, the Clear window (it stays open beside the bench
    // window) clears the selected sheet: the save-first question stays open
    // 10 s and the Save dialog 30 s. The rows due meanwhile are logged and in
    // the saved file; the clear that follows takes them off with the rest,
    // and autolog goes on.
    void rowsDueWhileAskedAreSaved_data()
    {
        QTest::addColumn<QString>("model");
        QTest::newRow("RQ 988") << QStringLiteral("RQ 988");
        QTest::newRow("RQ 794") << QStringLiteral("RQ 794");
    }
    void rowsDueWhileAskedAreSaved()
    {
        QFETCH(QString, model);
        platform::ScopedVirtualClock clock;
        const auto meter = meterFor(model);
        WindowRoad road(model, meter.get());
        road.writeIni("Bench", "AutoLogDelay", QStringLiteral("10000"));
        ScriptedPrompts script;
        QTemporaryDir dir;
        bench::Fbench w;
        const QString failed = LoadAndConnect(w, script);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));

        w.b_clear->click();
        auto* ops = w.findChild<dialogs::RQ988Operations*>();
        QVERIFY(ops && ops->isVisible());
        w.b_autolog->click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QVERIFY(Globals::AutologOn);
        RunWindowClock(w, *clock, 25000);
        const int before = loggedRows(model);
        QVERIFY(before >= 2);

        int duringQuestion = 0;
        int duringDialog = 0;
        const QString path = dir.filePath(QStringLiteral("asked.xls"));
        script.answer(Mb::Yes, D(28).trimmed())
            .meanwhile([&] {
                const int n = loggedRows(model);
                RunWindowClock(w, *clock, 10000);
                duringQuestion = loggedRows(model) - n;
            })
            .save(path)
            .meanwhile([&] {
                const int n = loggedRows(model);
                RunWindowClock(w, *clock, 30000);
                duringDialog = loggedRows(model) - n;
            });
        const int sheet = w.F1Book1->Sheet();
        ops->SheetOption[0]->click();
        ops->ClearPrintCmd->click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QCOMPARE(duringQuestion, 1);
        QCOMPARE(duringDialog, 3);
        QCOMPARE(savedRows(path), before + 4);

        // The selected sheet was cleared after the save; autolog goes on.
        w.F1Book1->SetSheet(sheet);
        QCOMPARE(w.F1Book1->LastRow(), 0);
        QCOMPARE(loggedRows(model), 0);
        QVERIFY(Globals::AutologOn);
        RunWindowClock(w, *clock, 20000);
        QVERIFY(loggedRows(model) >= 1);
        QVERIFY2(script.finished(), qPrintable(script.report()));
        w.b_autolog->click();
        w.hide();
    }

    // A save that fails tells why while its header blocks are still in the
    // sheets: the rows due while that message is open wait, and come once
    // the blocks are out, each in its own row below the rows before.
    void rowsWaitWhileBlocksAreIn()
    {
        const QString model = QStringLiteral("RQ 988");
        platform::ScopedVirtualClock clock;
        const auto meter = meterFor(model);
        WindowRoad road(model, meter.get());
        road.writeIni("Bench", "AutoLogDelay", QStringLiteral("10000"));
        ScriptedPrompts script;
        bench::Fbench w;
        const QString failed = LoadAndConnect(w, script);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        w.b_clear->click();
        auto* ops = w.findChild<dialogs::RQ988Operations*>();
        QVERIFY(ops);
        w.b_autolog->click();
        RunWindowClock(w, *clock, 25000);
        const int before = loggedRows(model);
        QVERIFY(before >= 2);

        int whileTold = -1;
        script.answer(Mb::Yes, D(28).trimmed())
            .save(QStringLiteral("/nonexistent-folder-8944/x.xls"))
            .answer(Mb::OK, QStringLiteral("nonexistent"))
            .meanwhile([&] {
                const int n = loggedRows(model);
                RunWindowClock(w, *clock, 20000);
                whileTold = loggedRows(model) - n;
            });
        const int sheet = w.F1Book1->Sheet();
        ops->SheetOption[0]->click();
        ops->ClearPrintCmd->click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QCOMPARE(whileTold, 0);
        RunWindowClock(w, *clock, 1000);
        QCOMPARE(loggedRows(model), before + 2);

        // Nothing cleared; every row whole, no header text left among them.
        w.F1Book1->SetSheet(sheet);
        QCOMPARE(w.F1Book1->LastRow(), before + 2);
        for (int r = 1; r <= before + 2; ++r) {
            QVERIFY2(!w.F1Book1->EntryRC(r, 1).isEmpty() && !w.F1Book1->EntryRC(r, 3).isEmpty(),
                     qPrintable(QStringLiteral("row %1").arg(r)));
            QVERIFY(w.F1Book1->TextRC(r, 1) != QLatin1String("Checksum"));
        }
        w.b_autolog->click();
        w.hide();
    }

    // The sample limit: autolog fills the sheet to the limit and ends with
    // one message (not one per step after it); a Log Sample click on the full
    // sheet writes nothing and says so again.
    void sheetFullIsTold_data()
    {
        QTest::addColumn<QString>("model");
        QTest::newRow("RQ 997") << QStringLiteral("RQ 997");
        QTest::newRow("RQ 988") << QStringLiteral("RQ 988");
        QTest::newRow("PH 647") << QStringLiteral("PH 647");
    }
    void sheetFullIsTold()
    {
        QFETCH(QString, model);
        platform::ScopedVirtualClock clock;
        const auto meter = meterFor(model);
        WindowRoad road(model, meter.get());
        road.writeIni("Bench", "AutoLogDelay", QStringLiteral("10000"));
        road.writeIni("Bench", "SmplMax", QStringLiteral("3"));
        ScriptedPrompts script;
        bench::Fbench w;
        const QString failed = LoadAndConnect(w, script);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        QCOMPARE(int(Globals::MaxSamples), 3);

        const QString full = Util::FormatMessage(D(589), {QStringLiteral("3")});
        w.b_autolog->click();
        QVERIFY(Globals::AutologOn);
        script.answer(Mb::OK, full);
        RunWindowClock(w, *clock, 80000);
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QVERIFY(!Globals::AutologOn);
        QCOMPARE(loggedRows(model), 3);

        script.answer(Mb::OK, full);
        w.b_logsample->click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QCOMPARE(loggedRows(model), 3);
        w.hide();
    }
};

QTEST_MAIN(TestAutologBeside)
#include "tst_autologbeside.moc"
