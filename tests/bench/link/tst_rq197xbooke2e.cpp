// The RQ 1977 / RQ 1979 workbook end to end: the bench window on the real
// clock, metersim serving the meter on a pseudo-terminal. Autolog writes the
// rows of both channels through a mode change and out-of-range states; a
// sheet is printed to PDF; the workbook is saved as Excel 5 and Excel 4,
// opened again (verified checksums, data from row 1), read by xlrd (block
// in rows 1 to 14, data from row 15 equal to the screen) and saved again
// with the same data.
#include "SimBench.h"

#include "core/Globals.h"
#include "bench/BenchClock.h"
#include "bench/Fbench.h"
#include "families/rq197x/RQ197XTitle.h"
#include "platform/book/F1Book.h"
#include "platform/clock/Clock.h"
#include "platform/comm/MSComm.h"
#include "platform/ui/ScriptedPrompts.h"
#include "core/link/BenchGlobals.h"
#include "workbook/WorkbookGlobals.h"

#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

namespace Mb = platform::ui::Mb;

int totalRows()
{
    int n = 0;
    for (int s = 1; s <= 8; ++s)
        n += Globals::SheetTable[size_t(s)].CurRow;
    return n;
}

// Every sheet's rows as "cell|cell|..." lines (columns 1 to 15), as the
// screen shows them.
QStringList screen(platform::book::Workbook& b)
{
    QStringList out;
    const int current = b.Sheet();
    for (int s = 1; s <= b.NumSheets(); ++s) {
        b.SetSheet(s);
        out << QStringLiteral("sheet %1").arg(s);
        for (int r = 1; r <= b.LastRow(); ++r) {
            QStringList cells;
            for (int c = 1; c <= 15; ++c)
                cells << b.TextRC(r, c);
            out << cells.join(u'|');
        }
    }
    b.SetSheet(current);
    return out;
}

// The same lines as xlrd reads them from a file from row 15 on, and the
// block's product line, checksum label and checksum of each sheet.
QStringList xlrdData(const QString& path, QStringList* blocks = nullptr)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"),
             QStringLiteral("import os,sys,xlrd\n"
                            "b=xlrd.open_workbook(sys.argv[1],logfile=open(os.devnull,'w'))\n"
                            "for i in range(b.nsheets):\n"
                            "  s=b.sheet_by_index(i)\n"
                            "  v=lambda r,c: s.cell_value(r,c) if r<s.nrows and c<s.ncols else ''\n"
                            "  print('block %d|%s|%s|%s' % (i+1, v(0,0), v(8,0), str(v(8,1)).strip()))\n"
                            "  print('sheet %d' % (i+1))\n"
                            "  for r in range(14,s.nrows):\n"
                            "    print('|'.join(str(v(r,c)) for c in range(15)))\n"),
             path});
    p.waitForFinished(120000);
    QStringList out;
    const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    for (const QString& l : lines) {
        if (l.startsWith(QLatin1String("block ")))
            (blocks ? *blocks : out) << l;
        else
            out << l;
    }
    return out;
}

} // namespace

class TestRQ197XBookE2E : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void workbook_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QList<int>>("sheets");   // sheets that get rows
        // Channel 1 turns from pH to mV at its third reading; channel 2 (mV)
        // reads its values above and below the range from its second
        // reading, channel 1 a temperature above the range on hold from its
        // fourth.
        QTest::newRow("RQ 1979") << QStringLiteral("RQ 1979")
                                 << QStringList{"--rq-mode-at", "1:3=1", "--rq-bits-at", "2:2=9000", "--rq-bits-at",
                                                "1:4=10200"}
                                 << QList<int>{1, 2, 6};
        QTest::newRow("RQ 1977") << QStringLiteral("RQ 1977")
                                 << QStringList{"--rq-mode-at", "1:3=2", "--rq-bits-at", "1:2=9000"}
                                 << QList<int>{1, 3};
    }

    void workbook()
    {
        QFETCH(QString, model);
        QFETCH(QStringList, options);
        QFETCH(QList<int>, sheets);
        Globals::SheetTable = {};
        SimBench b(QStringLiteral("rq197x"), model, options);
        MeterSimPrompts& prompts = b.prompts;
        bench::Fbench& w = b.w;
        const QString connectFailure = b.connect();
        QVERIFY2(connectFailure.isEmpty(), qPrintable(connectFailure));
        auto& book = *w.F1Book1;

        Globals::AutologPeriod = 1;
        w.b_autolog->click();
        QVERIFY(Globals::AutologOn);
        const int channels = model == QLatin1String("RQ 1979") ? 2 : 1;
        for (int n = 1; n <= 4; ++n) {
            bench::ArmClock(platform::GetTickCount(), Globals::CurrentModel);
            QVERIFY2(WaitUntil([&] { return totalRows() >= n * channels; }, 15000),
                     qPrintable(QStringLiteral("rows %1; %2").arg(totalRows()).arg(prompts.script.report())));
        }
        w.b_autolog->click();
        QVERIFY(!Globals::AutologOn);
        for (int s : sheets)
            QVERIFY2(Globals::SheetTable[size_t(s)].CurRow > 0, qPrintable(QStringLiteral("sheet %1").arg(s)));
        book.SetSheet(sheets.last());
        // The out-of-range readings of the last sheet.
        QVERIFY2(book.TextRC(Globals::SheetTable[size_t(sheets.last())].CurRow, 3) == QLatin1String("----"),
                 qPrintable(screen(book).join(u'\n')));

        // Print the first sheet to PDF; the sheet is given back and the next
        // row follows the data.
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("sheet.pdf"));
        platform::ui::PrintDialogAnswer printed;
        printed.outputFileName = pdf;
        const QStringList beforePrint = screen(book);
        prompts.script.print(printed);
        RQ197X::PrintSheetWithTitle(w.dlg_lot, book, *w.F1Book2, 1, true);
        QVERIFY2(prompts.script.finished(), qPrintable(prompts.script.report()));
        QVERIFY(QFileInfo(pdf).size() > 1000);
        QCOMPARE(screen(book), beforePrint);
        const int rowsBefore = totalRows();
        w.b_logsample->click();
        QCOMPARE(totalRows(), rowsBefore + channels);
        w.b_connect->click();
        QVERIFY(!w.MSComm1->PortOpen());

        const QStringList shown = screen(book);
        QStringList firstSave;
        for (const bool excel4 : {false, true}) {
            Globals::SaveAsExcel4 = excel4;
            const QString path = dir.filePath(excel4 ? QStringLiteral("live4.xls") : QStringLiteral("live5.xls"));
            prompts.script.save(path);
            w.b_save_Click();
            QVERIFY2(prompts.script.finished(), qPrintable(prompts.script.report()));
            QCOMPARE(screen(book), shown);
            QStringList blocks;
            const QStringList held = xlrdData(path, &blocks);
            QCOMPARE(held, shown);
            QCOMPARE(blocks.size(), book.NumSheets());
            for (const QString& b : blocks) {
                const QStringList parts = b.split(u'|');
                QCOMPARE(parts.value(1), Globals::AppProductName + QStringLiteral(" - ") + Globals::AppVersionText);
                QCOMPARE(parts.value(2), QStringLiteral("Checksum"));
                QVERIFY2(!parts.value(3).isEmpty(), qPrintable(b));
            }

            prompts.script.answer(Mb::Yes, Globals::DictTexts[64]).open(path);
            w.b_open_Click();
            QVERIFY2(prompts.script.finished(), qPrintable(prompts.script.report()));
            QCOMPARE(int(Globals::ChecksumState), 1);
            QCOMPARE(screen(book), shown);
            for (int s : sheets) {
                book.SetSheet(s);
                QCOMPARE(Globals::SheetTable[size_t(s)].CurRow, book.LastRow());
            }
            // A second save of the opened workbook writes the same data.
            const QString again = dir.filePath(QStringLiteral("again.xls"));
            prompts.script.save(again);
            w.b_save_Click();
            QVERIFY2(prompts.script.finished(), qPrintable(prompts.script.report()));
            QStringList blocksAgain;
            const QStringList heldAgain = xlrdData(again, &blocksAgain);
            QCOMPARE(blocksAgain.size(), blocks.size());
            QVERIFY2(heldAgain == held, qPrintable(heldAgain.join(u'\n') + QStringLiteral("\n----\n") + held.join(u'\n')));
            QCOMPARE(screen(book), shown);
        }
        Globals::SaveAsExcel4 = false;
        w.hide();
    }
};

QTEST_MAIN(TestRQ197XBookE2E)
#include "tst_rq197xbooke2e.moc"
