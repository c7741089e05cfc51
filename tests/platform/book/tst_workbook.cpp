// The workbook model: the callers' contract (inserts, deletes, extents,
// clipboard, protection), typed entries and number formats.
#include "RaisedError.h"
#include "platform/basic/Format.h"
#include "platform/basic/Regional.h"
#include "platform/basic/RuntimeError.h"
#include "platform/book/CellFormat.h"
#include "platform/book/Workbook.h"
#include "platform/profile/WinIni.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

using namespace platform::book;

namespace {
// Restores the regional settings a test changed.
struct RegionalGuard {
    // The copy is taken when the guard is constructed, so a test has to declare its guard before
    // it changes basic::regional().
    basic::RegionalSettings saved = basic::regional();
    // QCOMPARE and QVERIFY leave the test function at a failure. Writing the copy back in the
    // destructor keeps changed settings out of later tests on that path too.
    ~RegionalGuard() { basic::regional() = saved; }
};

} // namespace

// The slots build their own workbooks, so no cell data passes between them. What they share is
// process-wide: the clipboard behind the static Workbook functions and basic::regional(). Tests
// that fill the clipboard clear it on their normal way out, and tests that change the settings
// hold a RegionalGuard. A slot ending in _data fills a table whose rows Qt Test feeds one at a
// time to the slot of the same name.
class TestWorkbook : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void insertOf14WholeRowsMovesAllDataDown()
    {
        // Rows 1, 2 and 3 hold a text, a number and a date, and row 2 has its own height, so a
        // shift by 14 must bring them to rows 15, 16 and 17 with nothing lost.
        Workbook b;
        b.SetTextRC(1, 1, "first");
        b.SetNumberRC(2, 3, 2.5);
        b.SetEntryRC(3, 2, "2024/05/01");
        b.SetColText(2, "Date");
        b.SetRowHeight(2, 400);
        // column arguments of a whole-row shift are ignored
        b.InsertRange(1, 7, 14, 7, ShiftRows);
        QCOMPARE(b.TypeRC(1, 1), int(TypeEmpty));
        QCOMPARE(b.TextRC(15, 1), QString("first"));
        QCOMPARE(b.NumberRC(16, 3), 2.5);
        QCOMPARE(b.EntryRC(17, 2), QString("2024/05/01"));
        // The height belongs to the row and travels with it: 2 + 14 = 16.
        QCOMPARE(b.RowHeight(16), 400);
        QCOMPARE(b.LastRow(), 17);
        QCOMPARE(b.ColText(2), QString("Date")); // headings are not cells
    }

    void extentsGrowWithWritesAndShrinkAfterDeletes()
    {
        Workbook b;
        QCOMPARE(b.LastRow(), 0);
        QCOMPARE(b.LastCol(), 0);
        // The column cycles with the row: row 1 writes column 2, row 2 column 3, row 3 column 1.
        // Row 20 gives 1 + 20 % 3 = 3, which is what LastColForRow must report below.
        for (int r = 1; r <= 20; ++r)
            b.SetNumberRC(r, 1 + r % 3, r);
        QCOMPARE(b.LastRow(), 20);
        QCOMPARE(b.LastCol(), 3);
        QCOMPARE(b.LastColForRow(20), 3);
        QCOMPARE(b.LastColForRow(21), 0);
        // Taking 14 of 20 rows away leaves 6. Old row 15 becomes row 1, and because 15 % 3 is 0
        // its value is found in column 1.
        b.DeleteRange(1, 1, 14, 1, ShiftRows);
        QCOMPARE(b.LastRow(), 6);
        QCOMPARE(b.NumberRC(1, 1 + 15 % 3), 15.0);
        // Here -1 stands for the columns of a whole-row delete. With the last six rows gone the
        // extent must fall back to 0, not stay at the largest row once used.
        b.DeleteRange(1, -1, 6, -1, ShiftRows);
        QCOMPARE(b.LastRow(), 0);
        // clearing shrinks too; a format alone does not make a cell used
        b.SetNumberRC(5, 5, 1);
        // The format is applied to the selection, the empty cell in row 9 and column 9. If a
        // format made a cell used, LastRow would be 9 below and not 5.
        b.SetSelection(9, 9, 9, 9);
        b.SetNumberFormat("0.00");
        QCOMPARE(b.LastRow(), 5);
        // With -1 in all four places the range is the whole sheet.
        b.ClearRange(-1, -1, -1, -1, ClearAll);
        QCOMPARE(b.LastRow(), 0);
        QCOMPARE(b.LastCol(), 0);
    }

    void cellShiftsMoveOnlyTheirBlock()
    {
        Workbook b;
        // A cell's value spells its starting place, row times 10 plus column, so a check shows at
        // once where a value came from: 32 began in row 3, column 2.
        for (int r = 1; r <= 3; ++r)
            for (int c = 1; c <= 3; ++c)
                b.SetNumberRC(r, c, r * 10 + c);
        // Column 2 alone moves down from row 2 on: 22 goes to row 3 and 32 to row 4, while 23 in
        // the next column stays put.
        b.InsertRange(2, 2, 2, 2, ShiftVertical);
        QCOMPARE(b.TypeRC(2, 2), int(TypeEmpty));
        QCOMPARE(b.NumberRC(3, 2), 22.0);
        QCOMPARE(b.NumberRC(4, 2), 32.0);
        QCOMPARE(b.NumberRC(2, 3), 23.0);
        // The delete undoes the insert, and the last row must shrink from 4 back to 3.
        b.DeleteRange(2, 2, 2, 2, ShiftVertical);
        QCOMPARE(b.NumberRC(2, 2), 22.0);
        QCOMPARE(b.LastRow(), 3);
        // Removing column 1 over the three used rows pulls the rest to the left, so 12 arrives in
        // column 1 and two columns remain.
        b.DeleteRange(1, 1, 3, 1, ShiftHorizontal);
        QCOMPARE(b.NumberRC(1, 1), 12.0);
        QCOMPARE(b.LastCol(), 2);
    }

    void pasteAtA1FillsTheCopiedBlockFromItsTopLeft()
    {
        // The block B3:D4 covers rows 3 to 4 and columns 2 to 4. Pasted at A1 it moves up two rows
        // and left one column, so the number from row 4, column 4 ends in row 2, column 3 as
        // "7.00", its format and font with it.
        Workbook src, dst;
        src.SetTextRC(3, 2, "Checksum");
        src.SetEntryRC(3, 3, "12:30:00");
        src.SetNumberRC(4, 4, 7);
        src.SetSelection(4, 4, 4, 4);
        src.SetNumberFormat("0.00");
        src.SetFont("Arial", 12, true, false, false, false, 0xFF0000, false, false);
        src.SetSelection("B3:D4");
        src.EditCopy();
        QVERIFY(Workbook::ClipboardHasData());

        dst.SetTextRC(1, 1, "old");
        // This cell lies inside the target of the paste and must give way to the copied 7.
        dst.SetTextRC(2, 3, "old too");
        dst.SetMaxCol(2); // a narrower sheet does not refuse the block
        // One selected cell is enough as a target; the size of the pasted block comes from the
        // clipboard.
        dst.SetSelection("A1:A1");
        dst.EditPaste();
        QCOMPARE(dst.TextRC(1, 1), QString("Checksum"));
        QCOMPARE(dst.EntryRC(1, 2), QString("12:30:00"));
        QCOMPARE(dst.TextRC(2, 3), QString("7.00"));
        QCOMPARE(dst.FontRC(2, 3).size, 12.0);
        QVERIFY(dst.FontRC(2, 3).bold);
        QCOMPARE(dst.TypeRC(2, 1), int(TypeEmpty)); // the block's empty cells replace old ones
        QCOMPARE(dst.LastRow(), 2);

        // cut empties the source; the clipboard keeps the block
        src.SetSelection("B3:D4");
        src.EditCut();
        QCOMPARE(src.LastRow(), 0);
        // The clipboard does not belong to src or dst, which is how one book could paste what the
        // other copied. Emptying it also makes the next paste raise an error and leaves nothing
        // behind for other tests.
        Workbook::ClearClipboard();
        QCOMPARE(RaisedNumber([&] { dst.EditPaste(); }), BookErr::EmptyClipboard);
    }

    void protectionGuardsLockedCellsUntilUnlocked()
    {
        Workbook b;
        // CellLocked tells the cell's own flag: it is already true here although protection has
        // not been switched on yet.
        QVERIFY(b.CellLocked(2, 2)); // cells start locked
        b.SetSelection(2, 5, 40, 5); // the remarks column
        b.SetProtection(false, false);
        b.SetEnableProtection(true);
        // The three checks probe the unlocked block from inside, from the column beside it and
        // from the row just below its last row, 40.
        QVERIFY(!b.CellLocked(10, 5));
        QVERIFY(b.CellLocked(10, 4));
        QVERIFY(b.CellLocked(41, 5));
        // the program's own writes go through
        b.SetTextRC(10, 4, "written");
        QCOMPARE(b.TextRC(10, 4), QString("written"));
        // an insert keeps the flags with their rows
        b.InsertRange(1, 1, 14, 1, ShiftRows);
        // Row 10 has become row 24. The unlocked flag of column 5 and the locked one of column 4
        // must both have moved along.
        QVERIFY(!b.CellLocked(24, 5));
        QVERIFY(b.CellLocked(24, 4));
        // clearing contents and formats locks the cells again
        b.ClearRange(-1, -1, -1, -1, ClearAll);
        QVERIFY(b.CellLocked(24, 5));
        // Clearing resets the flags of the cells but leaves the sheet's protection switched on.
        QVERIFY(b.EnableProtection());
        // whole-row formats
        b.SetSelection(3, -1, 4, -1);
        b.SetProtection(false, false);
        QVERIFY(!b.CellLocked(3, 200));
        // A cell created later takes over the format of its row; falling back to the locked
        // default would shut the user out of an unlocked row.
        b.SetTextRC(3, 7, "new cell in an unlocked row");
        QVERIFY(!b.CellLocked(3, 7));
        // Clearing the formats of row 3 must reach the new cell in column 7 as well, and must
        // leave row 4 alone.
        b.ClearRange(3, -1, 3, -1, ClearFormats);
        QVERIFY(b.CellLocked(3, 7));
        QVERIFY(!b.CellLocked(4, 7));
    }

    void sheetsAreCountedFromOneAndMissingOnesFail()
    {
        Workbook b;
        b.SetNumSheets(3);
        // The outer blanks are part of the name and must come back untouched. An empty name is
        // accepted too.
        b.SetSheetName(1, " Ch1 - pH ");
        b.SetSheetName(2, "");
        b.SetSheet(3);
        b.SetTextRC(1, 1, "third");
        QCOMPARE(b.Sheet(), 3);
        QCOMPARE(RaisedNumber([&] { b.SetSheet(4); }), BookErr::NoSuchSheet);
        // The refused call must leave the current sheet as it was, so that later writes do not
        // land elsewhere.
        QCOMPARE(b.Sheet(), 3);
        b.SetSheet(1);
        QCOMPARE(b.TypeRC(1, 1), int(TypeEmpty));
        QCOMPARE(b.SheetName(1), QString(" Ch1 - pH "));
        QCOMPARE(b.SheetName(2), QString());
        // Lowering the count takes sheets 2 and 3 away, and a number that was valid before now
        // raises the same error as one that never existed.
        b.SetNumSheets(1);
        QCOMPARE(RaisedNumber([&] { b.SetSheet(2); }), BookErr::NoSuchSheet);
        // Rows count from 1, so 0 is refused, and so is column 257; both raise an error instead of
        // dropping the write silently.
        QCOMPARE(RaisedNumber([&] { b.SetTextRC(0, 1, "row 0"); }), BookErr::InvalidArgument);
        QCOMPARE(RaisedNumber([&] { b.SetTextRC(1, 257, "x"); }), BookErr::InvalidArgument);
    }

    void selectionsByNumbersAndReferences()
    {
        Workbook b;
        b.SetSelection("A1:N14");
        int r1, c1, r2, c2;
        // The first argument is the index of the selected block, counted from 0, unlike rows,
        // columns and sheets. N is the 14th letter, hence column 14.
        b.GetSelection(0, r1, c1, r2, c2);
        QCOMPARE(QList<int>({r1, c1, r2, c2}), QList<int>({1, 1, 14, 14}));
        QCOMPARE(b.Selection(), QString("A1:N14"));
        b.SetSelection("A3:A5,C7");
        QCOMPARE(b.SelectionCount(), 2);
        QCOMPARE(b.Selection(), QString("A3:A5,C7"));
        // With several blocks selected, Row gives the first row of the first block.
        QCOMPARE(b.Row(), 3);
        b.SetSelection(-1, -1, -1, 1); // whole column A
        b.GetSelection(0, r1, c1, r2, c2);
        // The numbers come back as they were passed, -1 included; only the reference text turns
        // them into "A:A".
        QCOMPARE(QList<int>({r1, c1, r2, c2}), QList<int>({-1, -1, -1, 1}));
        QCOMPARE(b.Selection(), QString("A:A"));
        // A start of -1 with a real end means from the first row or column, so -1, -1, 4, 2 reads
        // as A1:B4 and not as whole rows or columns.
        b.SetSelection(-1, -1, 4, 2);
        QCOMPARE(b.Selection(), QString("A1:B4"));
        b.SetSelection(3, -1, 5, -1);
        QCOMPARE(b.Selection(), QString("3:5"));
        b.SetSelStartRow(2);
        b.SetSelEndRow(2);
        QCOMPARE(b.SelStartRow(), 2);
        QCOMPARE(b.SelEndRow(), 2);
        // A malformed reference and an empty one raise an error instead of selecting something
        // near it.
        QCOMPARE(RaisedNumber([&] { b.SetSelection(QString("A0:B")); }), BookErr::InvalidArgument);
        QCOMPARE(RaisedNumber([&] { b.SetSelection(QString("")); }), BookErr::InvalidArgument);
    }

    // Texts are kept in a table of the book; rewriting text cells many times
    // drops the texts left behind and renumbers the others, on every sheet.
    void textsStayWhileCellsAreRewrittenManyTimes()
    {
        // Cells in several places and on two sheets hold texts before the rewriting starts. A
        // renumbering that missed one of them would make it show another text or none.
        Workbook b;
        b.SetNumSheets(2);
        b.SetTextRC(1, 1, "first");
        b.SetEntryRC(2, 1, "second");
        b.SetTextRC(3, 1, "12");
        b.SetNumberRC(1, 2, 4.5);
        b.SetSheet(2);
        b.SetTextRC(5, 5, "other sheet");
        b.SetSheet(1);
        // Even steps write through SetEntryRC and odd ones through SetTextRC, so both ways of
        // storing a text are worked. The last step, 39999, is odd and leaves "v39999".
        for (int i = 0; i < 40000; ++i) {
            if (i % 2)
                b.SetTextRC(1, 3, QStringLiteral("v%1").arg(i));
            else
                b.SetEntryRC(1, 3, QStringLiteral("w%1").arg(i));
            // This happens last at i = 39000, which is why the cell reads "second 39000"
            // afterwards.
            if (i % 1000 == 0) {
                b.SetNumberRC(2, 1, i); // a text cell turned number
                b.SetTextRC(2, 1, QStringLiteral("second %1").arg(i));
            }
        }
        QCOMPARE(b.TextRC(1, 1), QString("first"));
        QCOMPARE(b.TextRC(2, 1), QString("second 39000"));
        // The cell holds the text "12", and NumberRC converts it to a number.
        QCOMPARE(b.NumberRC(3, 1), 12.0);
        QCOMPARE(b.TextRC(1, 3), QString("v39999"));
        QCOMPARE(b.NumberRC(1, 2), 4.5);
        QCOMPARE(b.TypeRC(1, 2), int(TypeNumber));
        b.SetSheet(2);
        QCOMPARE(b.TextRC(5, 5), QString("other sheet"));
        b.SetSheet(1);

        // sorting by text and pasting into another book see the same texts
        b.Sort(1, 1, 3, 1, true, 1);
        QCOMPARE(b.TextRC(1, 1), QString("12"));
        QCOMPARE(b.TextRC(2, 1), QString("first"));
        QCOMPARE(b.TextRC(3, 1), QString("second 39000"));
        b.SetSelection("A1:C3");
        b.EditCopy();
        // The other book has a table of its own, so the texts themselves must cross over. Pasting
        // at B2 shifts the block by one row and one column: row 2, column 1 becomes row 3, column
        // 2.
        Workbook other;
        other.SetSelection("B2:B2");
        other.EditPaste();
        Workbook::ClearClipboard();
        QCOMPARE(other.TextRC(3, 2), QString("first"));
        QCOMPARE(other.TextRC(2, 4), QString("v39999"));

        // and the file written afterwards holds them
        QTemporaryDir dir;
        const QString path = dir.filePath("texts.xls");
        b.Write(path, FileExcel5);
        Workbook in;
        in.Read(path);
        QCOMPARE(in.TextRC(3, 1), QString("second 39000"));
        QCOMPARE(in.TextRC(1, 3), QString("v39999"));
        in.SetSheet(2);
        QCOMPARE(in.TextRC(5, 5), QString("other sheet"));
    }

    void sortKeepsEqualKeysInOrder()
    {
        Workbook b;
        // The key 1 occurs in rows 2 and 4. Column 2 carries the old row number as a label, so the
        // ascending order must be 2, 4, 3, 1, with 2 before 4 because equal keys keep their order.
        const double keys[] = {3, 1, 2, 1};
        for (int r = 1; r <= 4; ++r) {
            b.SetNumberRC(r, 1, keys[r - 1]);
            b.SetTextRC(r, 2, QString::number(r));
        }
        b.Sort(1, 1, 4, 2, true, 1);
        QStringList order;
        for (int r = 1; r <= 4; ++r)
            order << b.TextRC(r, 2);
        QCOMPARE(order, QStringList({"2", "4", "3", "1"}));
        // The last argument gives the key column by its size and the direction by its sign, so -1
        // sorts column 1 descending.
        b.Sort(1, 1, 4, 2, true, -1);
        QCOMPARE(b.NumberRC(1, 1), 3.0);
    }

    void entries_data()
    {
        // Besides the typed text, a row gives the settings it is parsed under, the expected type
        // code, the invariant entry text and the number. The codes are 0 for empty, 1 for number,
        // 2 for text, 3 for logical and 4 for error.
        QTest::addColumn<QString>("decimal");
        QTest::addColumn<int>("dateOrder");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<double>("value");
        QTest::newRow("number") << "." << 0 << "12.5" << 1 << "12.5" << 12.5;
        QTest::newRow("regional decimal") << "," << 1 << "12,5" << 1 << "12.5" << 12.5;
        QTest::newRow("negative exp") << "." << 0 << "-1.5E-3" << 1 << "-0.0015" << -0.0015;
        // Dates are stored as day serials, and 45413 is 2024/05/01. The next two rows must reach
        // the same serial from month-first and day-first input.
        QTest::newRow("iso date") << "." << 0 << "2024/05/01" << 1 << "2024/05/01" << 45413.0;
        QTest::newRow("M/D/Y date") << "." << 0 << "5/1/2024" << 1 << "2024/05/01" << 45413.0;
        QTest::newRow("D.M.Y date") << "," << 1 << "01.05.2024" << 1 << "2024/05/01" << 45413.0;
        // A time is a fraction of a day: 13:45:10 is 49510 seconds of 86400, about 0.573.
        QTest::newRow("time") << "." << 0 << "13:45:10" << 1 << "13:45:10" << (13 * 3600 + 45 * 60 + 10) / 86400.0;
        QTest::newRow("pm time") << "." << 0 << "1:45 PM" << 1 << "13:45:00" << (13 * 3600 + 45 * 60) / 86400.0;
        QTest::newRow("date and time") << "." << 0 << "2024/05/01 06:00:00" << 1 << "2024/05/01 06:00:00" << 45413.25;
        QTest::newRow("text") << "." << 0 << " pH 7 " << 2 << " pH 7 " << 0.0;
        QTest::newRow("bad date is text") << "." << 0 << "2024/13/01" << 2 << "2024/13/01" << 0.0;
        // Digits with a thousands separator stay text, so what was typed is kept as it is.
        QTest::newRow("thousands are text") << "." << 0 << "1,234" << 2 << "1,234" << 0.0;
        QTest::newRow("version is text") << "." << 0 << "12.5.3" << 2 << "12.5.3" << 0.0;
        QTest::newRow("two-digit year") << "," << 1 << "01.05.24" << 1 << "2024/05/01" << 45413.0;
        QTest::newRow("mixed separators") << "." << 0 << "2024-05/01" << 1 << "2024/05/01" << 45413.0;
        QTest::newRow("five digits are text") << "." << 0 << "20245/1/1" << 2 << "20245/1/1" << 0.0;
        QTest::newRow("hour 24 is text") << "." << 0 << "24:00:00" << 2 << "24:00:00" << 0.0;
        QTest::newRow("short time") << "." << 0 << "7:05" << 1 << "07:05:00" << (7 * 3600 + 5 * 60) / 86400.0;
        QTest::newRow("logical") << "." << 0 << "true" << 3 << "TRUE" << 1.0;
        // An error cell also has a number, its code: 42 for #N/A.
        QTest::newRow("error") << "." << 0 << "#N/A" << 4 << "#N/A" << 42.0;
        QTest::newRow("empty") << "." << 0 << "" << 0 << "" << 0.0;
    }

    void entries()
    {
        QFETCH(QString, decimal);
        QFETCH(int, dateOrder);
        QFETCH(QString, typed);
        QFETCH(int, type);
        QFETCH(QString, entry);
        QFETCH(double, value);
        RegionalGuard guard;
        basic::regional().sDecimal = decimal;
        // The two separators are swapped together, since an entry could not be read if both were
        // the same character.
        basic::regional().sThousand = decimal == "," ? "." : ",";
        basic::regional().iDate = dateOrder;
        basic::regional().sDate = decimal == "," ? "." : "/";
        Workbook b;
        b.SetEntryRC(2, 2, typed);
        QCOMPARE(b.TypeRC(2, 2), type);
        QCOMPARE(b.EntryRC(2, 2), entry);
        // For texts the value column is a mere filler. For the rest the tolerance lies far below
        // one second, which is about 1.2e-5 of a day.
        if (type != 2)
            QVERIFY(std::abs(b.NumberRC(2, 2) - value) < 1e-9);
        // the entry reads the same whatever the locale
        basic::regional().sDecimal = decimal == "," ? "." : ",";
        // The cell was written under another decimal sign and date order. Reading the same entry
        // now shows that it is built from the stored value and not from the current settings.
        basic::regional().iDate = 2;
        QCOMPARE(b.EntryRC(2, 2), entry);
    }

    // The dates and times a reading row gets (the regional short date and
    // hh:mm:ss of the clock) are read back as dates and times whatever the
    // regional settings: those a locale seeds the win.ini stand-in with, and a
    // stand-in seeded earlier with the C locale's "d MMM yyyy".
    void loggedDatesAreDatesUnderEverySetting_data()
    {
        // An empty shortDate means that the locale's own pattern is used; otherwise it replaces
        // that pattern in the file.
        QTest::addColumn<QString>("shortDate");
        QTest::addColumn<QLocale>("locale");
        QTest::newRow("C") << QString() << QLocale::c();
        QTest::newRow("en_US") << QString() << QLocale(QLocale::English, QLocale::UnitedStates);
        QTest::newRow("de_DE") << QString() << QLocale(QLocale::German, QLocale::Germany);
        QTest::newRow("it_IT") << QString() << QLocale(QLocale::Italian, QLocale::Italy);
        QTest::newRow("el_GR") << QString() << QLocale(QLocale::Greek, QLocale::Greece);
        QTest::newRow("old C stand-in") << "d MMM yyyy" << QLocale::c();
        QTest::newRow("long month") << "dddd, MMMM d, yyyy" << QLocale::c();
    }

    void loggedDatesAreDatesUnderEverySetting()
    {
        QFETCH(QString, shortDate);
        QFETCH(QLocale, locale);
        RegionalGuard guard;
        QTemporaryDir dir;
        QFile ini(dir.filePath("win.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        QByteArray intl = "[intl]\r\n";
        // The settings go through a real file and the normal reader, so the test covers the values
        // as a program start would find them.
        for (const auto& [key, value] : platform::os::intlValuesFor(locale))
            intl += (key + '=' + (key == "sShortDate" && !shortDate.isEmpty() ? shortDate : value)).toUtf8() + "\r\n";
        ini.write(intl);
        ini.close();
        basic::regional() = platform::os::readRegionalSettings(ini.fileName());
        if (shortDate.isEmpty()) // what a new stand-in holds is digits
            QVERIFY2(!basic::regional().sShortDate.contains("MMM"), qPrintable(basic::regional().sShortDate));
        Workbook b;
        int row = 0;
        // The values are 2024/05/01 06:00:00, 2026/12/13 12:00:10, 2000/12/31 23:45:36 and
        // 2009/07/06 at midnight. Days above 12 expose a swap of day and month, and the last one
        // gives a time of zero.
        for (const double when : {45413.25, 46369.5 + 10.0 / 86400, 36891.99, 40000.0}) {
            ++row;
            const QString date = basic::FormatDate(when, "Short Date");
            const QString time = basic::FormatDate(when, "hh:mm:ss");
            b.SetEntryRC(row, 1, date);
            b.SetEntryRC(row, 2, time);
            QVERIFY2(b.TypeRC(row, 1) == TypeNumber, qPrintable(date));
            // The short date carries no time, so just the whole days can come back; the time cell
            // holds the fraction.
            QCOMPARE(b.NumberRC(row, 1), std::floor(when));
            QCOMPARE(b.EntryRC(row, 1), serialEntry(std::floor(when)));
            QCOMPARE(b.TypeRC(row, 2), int(TypeNumber));
            // The time is compared as entry text, to the second, because the fraction parsed from
            // it need not equal the original in its last bits.
            QCOMPARE(b.EntryRC(row, 2), serialEntry(when - std::floor(when)));
        }
    }

    void dateEntryKeepsTheCellsDateFormat()
    {
        Workbook b;
        b.SetActiveCell(1, 1);
        b.SetNumberFormat("yyyy/mm/dd");
        b.SetEntryRC(1, 1, "5/1/2024");
        QCOMPARE(b.TextRC(1, 1), QString("2024/05/01"));
        // This cell had no format, so typing a date gives it one; otherwise it would show the bare
        // serial.
        b.SetEntryRC(2, 1, "5/1/2024");
        QCOMPARE(b.CellStyleRC(2, 1).format, QString("yyyy/mm/dd"));
        b.SetTextRC(3, 1, "5/1/2024"); // text is never parsed
        QCOMPARE(b.TypeRC(3, 1), int(TypeText));
    }

    void numberFormats_data()
    {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("shown");
        QTest::newRow("#0.0## rounds") << "#0.0##" << 3.14159 << "3.142";
        QTest::newRow("#0.0## keeps one") << "#0.0##" << 7.0 << "7.0";
        // The nearest double to 2.005 lies slightly below it, so rounding the binary value would
        // give 2.00. The expected 2.01 follows the decimal digits.
        QTest::newRow("0.00") << "0.00" << 2.005 << "2.01";
        QTest::newRow("#0.00# neg") << "#0.00#" << -0.5 << "-0.50";
        QTest::newRow("####0") << "####0" << 0.0 << "0";
        QTest::newRow("###00") << "###00" << 7.0 << "07";
        QTest::newRow("thousands") << "#,##0" << 1234567.0 << "1,234,567";
        QTest::newRow("percent") << "0%" << 0.256 << "26%";
        // With E-0 a positive exponent gets no sign; with E+00, in the next row, the sign is shown
        // and the exponent has at least two digits.
        QTest::newRow("exponent") << "0.00E-0" << 12345.0 << "1.23E4";
        QTest::newRow("exponent small") << "0.00E+00" << 0.00012 << "1.20E-04";
        QTest::newRow("literal") << "0.0\" pH\"" << 7.0 << "7.0 pH";
        QTest::newRow("date") << "yyyy/mm/dd" << 45413.0 << "2024/05/01";
        QTest::newRow("time") << "hh:mm:ss" << 0.5 + 1.0 / 86400 << "12:00:01";
        QTest::newRow("am/pm") << "h:mm AM/PM" << 0.75 << "6:00 PM";
        QTest::newRow("builtin date") << "m/d/yy" << 45413.0 << "5/1/24";
        // The sum is 0.30000000000000004 as a double; the general format must hide that tail.
        QTest::newRow("general") << "" << 0.1 + 0.2 << "0.3";
        // The second section is for negative numbers and supplies its own marks, so no minus sign
        // is added to the brackets.
        QTest::newRow("sections") << "0.0;(0.0);\"zero\"" << -2.0 << "(2.0)";
    }

    void numberFormats()
    {
        QFETCH(QString, mask);
        QFETCH(double, value);
        QFETCH(QString, shown);
        // Default settings are passed in directly, so the result does not depend on the machine or
        // on basic::regional().
        QCOMPARE(formatNumber(value, mask, basic::RegionalSettings{}), shown);
    }

    void regionalMasksAreStoredInvariant()
    {
        RegionalGuard guard;
        basic::regional().sDecimal = ",";
        basic::regional().sThousand = ".";
        Workbook b;
        b.SetActiveCell(1, 1);
        b.SetNumberFormat("#0,00");
        b.SetNumberRC(1, 1, 3.14159);
        // The stored mask uses the point as decimal sign whatever the settings, while NumberFormat
        // and the shown text turn it back to the comma.
        QCOMPARE(b.CellStyleRC(1, 1).format, QString("#0.00"));
        QCOMPARE(b.NumberFormat(), QString("#0,00"));
        QCOMPARE(b.TextRC(1, 1), QString("3,14"));
    }
};

// The class with Q_OBJECT is defined in this source file, so the moc output has to be included
// here, after the class.
QTEST_MAIN(TestWorkbook)
#include "tst_workbook.moc"
