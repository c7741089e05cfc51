// Lot downloads of the binary loggers and the single-lot meters, end to end:
// the metersim tool's logger on a pseudo-terminal, connect, Get Lot # on a
// status row, the new lot window's cells, Save, and the saved file read back
// with a verified checksum. On the in-process line: a reply with a wrong
// byte sum costs the three-try families three requests and one message, the
// single-lot meters one request and their own message; a single lot that
// pauses past its silence or comes late opens no window and says so, and
// the next download is whole.
#include "PortableFixture.h"
#include "core/Globals.h"
#include "app/MainWindow.h"
#include "platform/book/F1Book.h"
#include "platform/book/Workbook.h"
#include "platform/clock/Clock.h"
#include "platform/comm/MSComm.h"
#include "platform/comm/ReadUntilSilence.h"
#include "platform/ui/ScriptedPrompts.h"
#include "portable/LotDownload.h"
#include "portable/StatusWindows.h"
#include "sim/LoggerLots.h"
#include "workbook/Flot.h"
#include "workbook/Workbook.h"
#include "workbook/WorkbookGlobals.h"

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using platform::ui::ScriptedPrompts;
namespace Mb = platform::ui::Mb;

namespace {

QList<Flot*> lotWindows(Fprinter* f)
{
    QList<Flot*> windows;
    for (QMdiSubWindow* sub : f->mdiArea()->subWindowList())
        if (auto* w = qobject_cast<Flot*>(sub->widget()))
            windows << w;
    return windows;
}

// Makes status row r current and presses Get Lot #.
void getLot(Fprinter* f, int r)
{
    Fstatus::instance()->FB1Sts->SetActiveCell(r, 1);
    f->b_getlot->click();
}

QString cell(Flot* w, int r, int c)
{
    return w->Sheet1->EntryRC(r, c);
}

// A cell shows the expected text, or holds its number.
bool sameCell(Flot* w, int r, int c, const QString& expected)
{
    const QString text = w->Sheet1->TextRC(r, c).trimmed();
    if (expected.isEmpty() || text == expected)
        return text == expected;
    bool ok = false;
    const double v = expected.toDouble(&ok);
    return ok && qAbs(w->Sheet1->NumberRC(r, c) - v) < 1e-9;
}

} // namespace

class LotDownload2Test : public QObject {
    Q_OBJECT
    PortableFixture fx;
    QTemporaryDir m_dir;

private Q_SLOTS:
    void initTestCase() { PortableFixture::InitRun("lotdownload2"); }
    void cleanup() { fx.tearDown(); }

    void overPty_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QStringList>("first");   // columns 3.. of row 1
        // Temperatures in degrees: 73.0 °F is 22.8 °C.
        QTest::newRow("RQ 53914 timed pH and T") << "RQ 53914" << QStringList{"--lots", "1:30:101"} << 1 << 30
                                                 << QStringList{"7.00", "", "22.8"};
        QTest::newRow("PH 614 timed mV and T") << "PH 614" << QStringList{"--lots", "1:30:011"} << 1 << 30
                                               << QStringList{"", "-120.0", "22.8"};
        QTest::newRow("RQ 53314 all channels") << "RQ 53314" << QStringList{"--lots", "1:40:1111"} << 1 << 40
                                               << QStringList{"21.7", "22.2", "22.8", "23.3"};
        QTest::newRow("RQ 53341 lot 0") << "RQ 53341" << QStringList{"--lod", "5", "--lots", "1:4:1"} << 1 << 5
                                        << QStringList{"21.7", "22.2", "22.8", "23.3"};
        QTest::newRow("RQ 55711") << "RQ 55711" << QStringList{"--count", "40"} << 1 << 40
                                  << QStringList{"7.00", "-120.0", "20.0", ""};
        QTest::newRow("RQ 53704") << "RQ 53704" << QStringList{"--count", "30"} << 1 << 30
                                  << QStringList{"7.00", "-120.0", "20.0", ""};
        QTest::newRow("KT 640") << "KT 640" << QStringList{"--count", "30"} << 1 << 30
                                << QStringList{"10.00", "", "", "20.0", ""};
    }
    void overPty()
    {
        QFETCH(QString, model);
        QFETCH(QStringList, args);
        QFETCH(int, row);
        QFETCH(int, rows);
        QFETCH(QStringList, first);
        QVERIFY(fx.setUp(false));
        ScriptedPrompts script;
        Fprinter* f = fx.portableOverPty(model, args);
        QVERIFY(f);
        f->b_connect->click();
        PortableFixture::checkConnected(f);
        getLot(f, row);
        QVERIFY2(script.finished(), qPrintable(script.report()));
        const QList<Flot*> windows = lotWindows(f);
        QCOMPARE(windows.size(), 1);
        Flot* w = windows.first();
        QCOMPARE(w->ToBeSaved(), int16_t(-1));
        for (int i = 0; i < first.size(); ++i)
            QVERIFY2(sameCell(w, 1, i + 3, first[i]),
                     qPrintable(QStringLiteral("column %1: %2").arg(i + 3).arg(w->Sheet1->TextRC(1, i + 3))));
        QVERIFY(!cell(w, rows, 1).isEmpty());
        QVERIFY(cell(w, rows + 1, 1).isEmpty());

        const QString file = m_dir.filePath(model.simplified().remove(QLatin1Char(' ')) + QStringLiteral(".xls"));
        {
            ScriptedPrompts save;
            save.save(file);
            w->b_save->click();
            QVERIFY2(save.finished(), qPrintable(save.report()));
        }
        QCOMPARE(w->ToBeSaved(), int16_t(0));
        workbook::Book back;
        back.Read(file);
        Globals::ChecksumState = 0;
        Modulo1::VerifySheetChecksum(back, back);
        QCOMPARE(Globals::ChecksumState, int16_t(1));
        QCOMPARE(back.TextRC(3, 2), model);
        QCOMPARE(back.EntryRC(15 + rows - 1, 1).isEmpty(), false);
    }

    // More records than the meter's own sample table holds download whole.
    void largeSingleLot_data()
    {
        QTest::addColumn<QString>("model");
        QTest::newRow("RQ 53704") << "RQ 53704";
        QTest::newRow("RQ 53604") << "RQ 53604";
    }
    void largeSingleLot()
    {
        QFETCH(QString, model);
        QVERIFY(fx.setUp());
        Fprinter* f = fx.portable(model);
        fx.meter->sampleCount = 600;
        f->b_connect->click();
        PortableFixture::checkConnected(f);
        ScriptedPrompts script;
        getLot(f, 1);
        QVERIFY2(script.finished(), qPrintable(script.report()));
        const QList<Flot*> windows = lotWindows(f);
        QCOMPARE(windows.size(), 1);
        QCOMPARE(windows.first()->ToBeSaved(), int16_t(-1));
        QVERIFY(!windows.first()->Sheet1->TextRC(600, 1).isEmpty());
        QVERIFY(windows.first()->Sheet1->TextRC(601, 1).isEmpty());
        QCOMPARE(Globals::SheetRow, 600);
    }

    void wrongSum_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("request");
        QTest::addColumn<int>("requests");
        QTest::addColumn<int>("message");
        QTest::newRow("RQ 53914") << "RQ 53914" << "LOT01" << 3 << 25;
        QTest::newRow("RQ 53314") << "RQ 53314" << "LOT01" << 3 << 25;
        QTest::newRow("RQ 53341") << "RQ 53341" << "LOT01" << 3 << 25;
        QTest::newRow("RQ 55711") << "RQ 55711" << "GLT" << 1 << 156;
        QTest::newRow("RQ 53704") << "RQ 53704" << "GLT" << 1 << 156;
        QTest::newRow("RQ 53604") << "RQ 53604" << "GLT" << 1 << 156;
    }
    void wrongSum()
    {
        QFETCH(QString, model);
        QFETCH(QString, request);
        QFETCH(int, requests);
        QFETCH(int, message);
        QVERIFY(fx.setUp());
        Fprinter* f = fx.portable(model);
        fx.meter->lots = {{1, 12, QStringLiteral("1001")}};
        fx.meter->sampleCount = 12;
        f->b_connect->click();
        PortableFixture::checkConnected(f);
        fx.meter->lotOptions.wrongSums = 3;
        fx.meter->commands.clear();
        ScriptedPrompts script;
        script.answer(Mb::OK, D(message));
        getLot(f, 1);
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QCOMPARE(fx.meter->commands.count(request), requests);
        QVERIFY(lotWindows(f).isEmpty());
        QVERIFY(Globals::NoDiscardPrompt);
        // The next download of the same lot is whole again.
        fx.meter->lotOptions.wrongSums = 0;
        getLot(f, 1);
        QCOMPARE(lotWindows(f).size(), 1);
    }

    // A single lot whose packet pauses part-way past the silence that ends
    // it, or comes whole but late: no window, the user is told; the next
    // download is the meter's lot, whole.
    void lateSingleLot_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<bool>("paused");   // else late
        QTest::newRow("RQ 53604 paused 2.4 s") << "RQ 53604" << true;
        QTest::newRow("RQ 53604 2.4 s late") << "RQ 53604" << false;
        QTest::newRow("RQ 55711 paused 2.4 s") << "RQ 55711" << true;
    }
    void lateSingleLot()
    {
        QFETCH(QString, model);
        QFETCH(bool, paused);
        QVERIFY(fx.setUp());
        Fprinter* f = fx.portable(model);
        fx.meter->sampleCount = 30;
        f->b_connect->click();
        PortableFixture::checkConnected(f);
        sim::Faults& faults = fx.meter->faults;
        faults.onCommand = "GLT";
        (paused ? faults.pause : faults.delay).times = 1;
        faults.pauseAfterBytes = 40;
        faults.pauseMs = 2400;
        faults.delayMs = 2400;
        ScriptedPrompts script;
        script.answer(Mb::OK, D(156));
        getLot(f, 1);
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QVERIFY(lotWindows(f).isEmpty());
        getLot(f, 1);
        QVERIFY2(script.finished(), qPrintable(script.report()));
        const QList<Flot*> windows = lotWindows(f);
        QCOMPARE(windows.size(), 1);
        QVERIFY(!windows.first()->Sheet1->TextRC(30, 1).isEmpty());
        QVERIFY(windows.first()->Sheet1->TextRC(31, 1).isEmpty());
    }

    // A single-lot meter that never stops talking (at its fixed 2400 baud, a
    // lot's bounds run to tens of seconds): the user is
    // told within the reply's own bounds (the drop after the cut packet
    // shares them, never starts them afresh) and no window opens.
    void endlessSingleLotBounded()
    {
        QVERIFY(fx.setUp());
        Fprinter* f = fx.portable(QStringLiteral("RQ 53604"));
        fx.meter->sampleCount = 30;
        f->b_connect->click();
        PortableFixture::checkConnected(f);
        sim::Faults& faults = fx.meter->faults;
        faults.onCommand = "GLT";
        faults.endless.times = 1;
        fx.meter->endlessLimit = 1 << 20;
        ScriptedPrompts script;
        script.answer(Mb::OK, D(156));
        const qint64 t0 = platform::GetTickCount();
        getLot(f, 1);
        const qint64 told = platform::GetTickCount() - t0;
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QVERIFY(lotWindows(f).isEmpty());
        // The status read before the request (its own silence of 2 s), then
        // the reply's bounds.
        const platform::comm::SilenceBounds bounds =
            platform::comm::ReplyBounds(*f->MSComm1, platform::comm::ReplyByteLimit(30 * 17 + 2), 1200);
        QVERIFY2(told <= 2 * 2000 + bounds.maxMs, qPrintable(QString::number(told)));
    }

    // Over a pseudo-terminal: the lot paused past its silence, then asked
    // again at once; the second download is the meter's lot, saved whole.
    void pausedSingleLotOverPty()
    {
        QVERIFY(fx.setUp(false));
        ScriptedPrompts script;
        Fprinter* f = fx.portableOverPty(QStringLiteral("RQ 53604"),
                                         {"--count", "30", "--pause", "1", "--pause-after-bytes", "40",
                                          "--pause-secs", "2.4", "--faults-on", "GLT"});
        QVERIFY(f);
        f->b_connect->click();
        PortableFixture::checkConnected(f);
        script.answer(Mb::OK, D(156));
        getLot(f, 1);
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QVERIFY(lotWindows(f).isEmpty());
        getLot(f, 1);
        QVERIFY2(script.finished(), qPrintable(script.report()));
        const QList<Flot*> windows = lotWindows(f);
        QCOMPARE(windows.size(), 1);
        Flot* w = windows.first();
        QCOMPARE(w->ToBeSaved(), int16_t(-1));
        QVERIFY(!cell(w, 30, 1).isEmpty());
        QVERIFY(cell(w, 31, 1).isEmpty());
        const QString file = m_dir.filePath(QStringLiteral("RQ53604paused.xls"));
        ScriptedPrompts save;
        save.save(file);
        w->b_save->click();
        QVERIFY2(save.finished(), qPrintable(save.report()));
        workbook::Book back;
        back.Read(file);
        Globals::ChecksumState = 0;
        Modulo1::VerifySheetChecksum(back, back);
        QCOMPARE(Globals::ChecksumState, int16_t(1));
        QCOMPARE(back.EntryRC(15 + 30 - 1, 1).isEmpty(), false);
        QCOMPARE(back.EntryRC(15 + 30, 1).isEmpty(), true);
    }

    // The earlier download of the RQ 53914 family, which no control runs:
    // the lot decoded while it comes, pH ÷ 100 and the temperature word
    // ÷ 10, in a new window; a refused packet closes its window and counts
    // in LotTryCount, whose third refusal says so; a CAN says so at once.
    void earlierDownload_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("triesBefore");
        QTest::addColumn<bool>("result");
        QTest::addColumn<int>("triesAfter");
        QTest::addColumn<bool>("message");
        QTest::newRow("whole lot") << "" << 1 << true << 1 << false;
        QTest::newRow("wrong sum") << "sum" << 1 << false << 2 << false;
        QTest::newRow("wrong sum, third try") << "sum" << 3 << false << 3 << true;
        QTest::newRow("CAN") << "can" << 1 << false << 1 << true;
    }
    void earlierDownload()
    {
        QFETCH(QString, fault);
        QFETCH(int, triesBefore);
        QFETCH(bool, result);
        QFETCH(int, triesAfter);
        QFETCH(bool, message);
        QVERIFY(fx.setUp());
        Fprinter* f = fx.portable(QStringLiteral("RQ 53914"));
        fx.meter->lots = {{1, 12, QStringLiteral("101")}};
        f->b_connect->click();
        PortableFixture::checkConnected(f);
        Globals::PortableLots[0].FlagByte = 0x80;
        if (fault == QLatin1String("sum"))
            fx.meter->lotOptions.wrongSums = 1;
        else if (fault == QLatin1String("can"))
            fx.meter->script(QStringLiteral("LOT01"), QByteArray(1, 24));
        fx.meter->commands.clear();
        Globals::LotTryCount = int16_t(triesBefore);
        const QString caption = f->status->text();
        ScriptedPrompts script;
        if (message)
            script.answer(Mb::OK, D(25));
        Fstatus::instance()->FB1Sts->SetActiveCell(1, 1);
        QCOMPARE(f->get_lot_2(), result);
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QCOMPARE(fx.meter->commands, QStringList{QStringLiteral("LOT01")});
        QCOMPARE(int(Globals::LotTryCount), triesAfter);
        QCOMPARE(f->status->text(), caption);
        QList<Flot*> shown;
        for (Flot* w : lotWindows(f))
            if (w->isVisible())
                shown << w;
        QCOMPARE(shown.size(), result ? 1 : 0);
        if (!result)
            return;
        Flot* w = shown.first();
        QCOMPARE(w->ToBeSaved(), int16_t(-1));
        const bool celsius = Globals::PortableCelsius;
        QVERIFY(sameCell(w, 1, 3, QStringLiteral("7.00")));
        QVERIFY(sameCell(w, 1, 5, celsius ? QStringLiteral("22.8") : QStringLiteral("73.0")));
        QVERIFY(sameCell(w, 12, 3, QStringLiteral("7.11")));
        QVERIFY(cell(w, 12, 1).size() > 0);
        QVERIFY(cell(w, 13, 1).isEmpty());
        QCOMPARE(w->Sheet1->TextRC(1, 6), D(115));
    }
};

QTEST_MAIN(LotDownload2Test)
#include "tst_lotdownload2.moc"
