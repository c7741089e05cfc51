// The thermometer save: every sheet of the book is saved with its own header
// block above 20 inserted rows, and afterwards every sheet is as it was,
// whatever the sheet mode; a cancelled dialog changes nothing.
#include "core/Globals.h"
#include "core/link/BenchGlobals.h"
#include "families/rq56xyz/RQ56XYZ.h"
#include "platform/book/Workbook.h"
#include "platform/ui/CommonDialog.h"
#include "platform/ui/ScriptedPrompts.h"
#include "workbook/WorkbookGlobals.h"

#include <QTemporaryDir>
#include <QTest>

using platform::book::Workbook;

namespace {

// Leaves the book on `sheet`, so a caller that needs another current sheet must select it
// afterwards. `rows` has to stay below 10, because the row number is put behind a fixed 0 in the
// time text.
void fill(Workbook& book, int sheet, int rows, const QString& value)
{
    book.SetSheet(sheet);
    book.SetMaxCol(9);
    for (int c = 1; c <= 9; ++c)
        book.SetColText(c, QStringLiteral("C%1").arg(c));
    for (int r = 1; r <= rows; ++r) {
        book.SetTextRC(r, 1, QStringLiteral("12/14/2026"));
        // Row 3 reads 08:03:00; a row 10 would give 08:010:00.
        book.SetTextRC(r, 2, QStringLiteral("08:0%1:00").arg(r));
        book.SetTextRC(r, 3, value);
    }
}

} // namespace

// Both tests drive the real save through a scripted dialog, then compare cells read back from the
// book and, after a save, from the written file.
class TestRQ56XYZSave : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        for (int n = 1; n < Globals::DictTexts.size(); ++n)
            Globals::DictTexts[n] = QStringLiteral("D%1").arg(n);
        Globals::CurrentModel = QStringLiteral("RQ 56867R");
        Globals::PortableMode = 0;
    }

    void everySheetItsOwnBlock_data()
    {
        QTest::addColumn<int>("sheetMode");
        QTest::newRow("live") << 1;
        QTest::newRow("opened file") << 3;
    }
    void everySheetItsOwnBlock()
    {
        QFETCH(int, sheetMode);
        Globals::SheetMode = int16_t(sheetMode);
        Workbook book, buffer;
        book.SetNumSheets(2);
        fill(book, 1, 3, QStringLiteral("23.4"));
        fill(book, 2, 5, QStringLiteral("-1.5"));
        // The sheet to be kept is not the first one, so a save that merely ended on sheet 1 would
        // be noticed.
        book.SetSheet(2);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("two.xls"));
        platform::ui::ScriptedPrompts prompts;
        prompts.save(path);
        platform::ui::CommonDialog dialog;
        // -1 reports a finished save, 0 a cancelled one.
        QCOMPARE(RQ56XYZ::SaveSheetsAsXls(dialog, book, buffer), int16_t(-1));
        QVERIFY2(prompts.finished(), qPrintable(prompts.report()));
        QCOMPARE(Globals::ChecksumState, int16_t(1));

        // Every sheet as before, the current one kept.
        QCOMPARE(book.Sheet(), 2);
        // This loop selects sheets itself, so the check of the current sheet has to come before
        // it.
        for (int s : {1, 2}) {
            book.SetSheet(s);
            QCOMPARE(book.LastRow(), s == 1 ? 3 : 5);
            QCOMPARE(book.TextRC(1, 3), s == 1 ? QStringLiteral("23.4") : QStringLiteral("-1.5"));
        }

        // In the file, each sheet has the block built from its own data.
        Workbook file;
        file.Read(path);
        QStringList sums;
        for (int s : {1, 2}) {
            file.SetSheet(s);
            QCOMPARE(file.TextRC(9, 1), Globals::DictTexts[118]);
            QCOMPARE(file.TextRC(9, 3), QStringLiteral("D115"));
            QVERIFY(file.TextRC(15, 1).isEmpty() && file.TextRC(20, 1).isEmpty());
            // With 20 rows inserted, data row 1 is found at row 21, and the last rows become 23
            // and 25.
            QCOMPARE(file.TextRC(21, 3), s == 1 ? QStringLiteral("23.4") : QStringLiteral("-1.5"));
            QCOMPARE(file.LastRow(), 20 + (s == 1 ? 3 : 5));
            sums << file.TextRC(9, 2);
        }
        // Cell (9, 2) follows from the sheet's data. Equal texts would mean that one sheet's block
        // had been used for both.
        QVERIFY2(sums[0] != sums[1], qPrintable(sums.join(u' ')));
    }

    void cancelledChangesNothing()
    {
        Workbook book, buffer;
        fill(book, 1, 2, QStringLiteral("1.0"));
        platform::ui::ScriptedPrompts prompts;
        // A null path is the scripted answer that cancels the dialog.
        prompts.save(QString());
        platform::ui::CommonDialog dialog;
        QCOMPARE(RQ56XYZ::SaveSheetsAsXls(dialog, book, buffer), int16_t(0));
        QCOMPARE(book.LastRow(), 2);
        QCOMPARE(book.TextRC(1, 3), QStringLiteral("1.0"));
    }
};

QTEST_MAIN(TestRQ56XYZSave)
#include "tst_rq56xyzsave.moc"
