// Saving workbooks with their header block and checksum, and verifying them
// when they are opened again; read back by an independent reader too.
#include "BenchFixture.h"

#include "core/Conversions.h"
#include "core/Globals.h"
#include "core/IniFiles.h"
#include "families/rq988/RQ988Code.h"
#include "platform/basic/RuntimeError.h"
#include "platform/basic/CodePage.h"
#include "platform/ui/ScriptedPrompts.h"
#include "workbook/Flot79X.h"
#include "workbook/SaveSteps.h"
#include "workbook/Workbook.h"
#include "workbook/WorkbookGlobals.h"
#include "workbook/RQ988Globals.h"

#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <QTemporaryDir>
#include <QTest>

using F1Book = platform::book::Workbook;
using platform::ui::ScriptedPrompts;

namespace {

// Opens a saved file as the bench window does: read, verify every sheet,
// then the header blocks leave the sheets.
struct Opened {
    // The sheets as read from the file. The tests alter cells here, so the file on disk keeps what
    // the save wrote.
    F1Book book;
    // Takes over the header rows when UpdateSheetHeader or MoveSheetHeaderToBuffer lifts them out
    // of book; the verifiers are handed it as well.
    F1Book buffer;
};

// Runs the verifier that belongs to the save under test: the KTXYZCode one sheet by sheet, counted
// from 1, for SaveSheetsAsXls, or the Modulo1 one once for SaveSheetAsXls. The result is left in
// Globals::ChecksumState: 1 for a match, 2 for altered contents, 3 for a sheet without the
// checksum label.
void verifyAll(Opened& o, bool multi)
{
    // Must come before the loop. A sheet that passes leaves the state as it finds it, so an
    // earlier run's 2 or 3 would otherwise still stand after a file whose sheets all match.
    Globals::ChecksumState = 1;
    if (multi) {
        for (int n = 1; n <= o.book.NumSheets(); ++n)
            KTXYZCode::VerifySheetChecksum(o.book, o.buffer, int16_t(n));
    } else {
        Modulo1::VerifySheetChecksum(o.book, o.buffer);
    }
}

// Reads the file into o.book and verifies it in one step. Tests that alter cells between reading
// and verifying, or that need the RQ 988 verifier, call Read themselves.
void openAndVerify(Opened& o, const QString& path, bool multi)
{
    o.book.Read(path);
    verifyAll(o, multi);
}

// Prints the BIFF version, then one line for each sheet. xlrd counts from 0, so cell_value(8, 0)
// is row 9, column 1 of the grid, where the checksum label stands. The log goes to the null device
// because xlrd writes its warnings to standard output by default, where they would count as result
// lines. repr keeps the quotes, so a number stored as text shows as '5' and not as 5.0.
const char* kXlrdSummary = R"(
import os, sys, xlrd
b = xlrd.open_workbook(sys.argv[1], logfile=open(os.devnull, 'w'))
print(b.biff_version)
for s in b.sheets():
    print(s.nrows, repr(s.cell_value(0, 0)), repr(s.cell_value(8, 0)), repr(s.cell_value(8, 1)), repr(s.cell_value(5, 1)), repr(s.cell_value(14, 2)) if s.nrows > 14 else '-')
)";

// The RQ 988 layout of the sheet mode on the book, each sheet s with s + 1
// rows of readings: date and time entries, two values, the notes column.
void rq988Workbook(F1Book& b, int sheetMode)
{
    // Set before the layout calls below; modes 2 and 4 take the file layout, the other modes the
    // connected one.
    Globals::RQ988SheetMode = int16_t(sheetMode);
    if (sheetMode == 2 || sheetMode == 4)
        RQ988Code::SetFileSheets(b);
    else
        RQ988Code::SetConnectedSheets(b);
    for (int s = 1; s <= b.NumSheets(); ++s) {
        // The layout differs from sheet to sheet, so MaxCol in the loop below has to be asked with
        // this sheet selected.
        b.SetSheet(s);
        for (int r = 1; r <= s + 1; ++r) {
            // The day and the minute both come from 10 + r, which keeps them at two digits: row 1
            // is 2026/12/11 at 10:11:05, and row 7, the last one on a sixth sheet, 2026/12/17 at
            // 10:17:05.
            b.SetEntryRC(r, 1, QStringLiteral("2026/12/%1").arg(10 + r));
            b.SetEntryRC(r, 2, QStringLiteral("10:%1:05").arg(10 + r));
            b.SetTextRC(r, 3, QStringLiteral("7.0%1").arg(r));
            b.SetTextRC(r, 4, QStringLiteral("----"));
            b.SetTextRC(r, b.MaxCol(), QStringLiteral("note %1").arg(r));
        }
        // The cells were written directly, so the row counter is set by hand to the last filled
        // row: 2 on sheet 1, 7 on sheet 6. The tests compare it again after a save, whether that
        // succeeded or failed.
        Globals::RQ988SheetTable[size_t(s)].CurRow = s + 1;
    }
}

// Same course as verifyAll, with the verifier of the RQ 988 sheets. The state again starts at 1,
// since passing sheets do not reset it and the last failing sheet decides.
void rq988VerifyAll(Opened& o)
{
    Globals::ChecksumState = 1;
    for (int n = 1; n <= o.book.NumSheets(); ++n)
        RQ988Code::VerifySheetChecksum(o.book, o.buffer, int16_t(n));
}

// One line for each sheet, cells joined by '|': row count, model, log marker, checksum label,
// verdict, first value, the second row's column 4, then the titles of row 13 that are not empty.
// join accepts strings only, so a cell stored as a number ends the script with an error. Row index
// 15 has to exist, which holds because rq988Workbook gives the smallest sheet two readings: 14 + 2
// = 16 rows.
const char* kXlrdRQ988 = R"(
import os, sys, xlrd
b = xlrd.open_workbook(sys.argv[1], logfile=open(os.devnull, 'w'))
print(b.biff_version)
for s in b.sheets():
    print('|'.join([str(s.nrows), s.cell_value(2, 1), s.cell_value(2, 2), s.cell_value(8, 0), s.cell_value(8, 2), s.cell_value(14, 2), s.cell_value(15, 3)] + [str(v) for v in s.row_values(12) if v != '']))
)";

} // namespace

// Most tests follow one path: fill a book, save it through a scripted file dialog, compare the
// book in memory with its state before, then read the file into a second book and verify it. A
// save returns -1 when the file was written and 0 when the dialog was cancelled. On a failure the
// single-sheet save throws, while the multi-sheet saves tell the user and return 99.
class TestSaveOpen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls init before each test function and again before each of its data rows, so a
    // state left in Globals by one row does not reach the next. Tests for another model call
    // resetGlobals again themselves.
    void init() { resetGlobals(QStringLiteral("RQ 9144")); }

    void singleSheetRoundTrip_data()
    {
        QTest::addColumn<bool>("excel4");
        QTest::addColumn<QString>("model");
        // The row of the file that holds reading 1. The block takes 14 rows for RQ 9144 and 20 for
        // the thermometer, hence 15 and 21.
        QTest::addColumn<int>("firstDataRow");
        QTest::newRow("Excel 5") << false << "RQ 9144" << 15;
        QTest::newRow("Excel 4") << true << "RQ 9144" << 15;
        QTest::newRow("thermometer Excel 5") << false << "RQ 56867R" << 21;
    }
    void singleSheetRoundTrip()
    {
        QFETCH(bool, excel4);
        QFETCH(QString, model);
        QFETCH(int, firstDataRow);
        // Comes before FakeBench and fillReadings so that both work under the row's model and not
        // the one set by init.
        resetGlobals(model);
        Globals::SaveAsExcel4 = excel4;
        FakeBench bench;
        fillReadings(*bench.book1, 5);
        // The reference for two checks: the bench's own sheet after the save, and the reopened
        // sheet once its header block is gone.
        const QStringList before = sheetEntries(*bench.book1);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("one.xls"));
        {
            ScriptedPrompts script;
            script.save(path);
            QCOMPARE(ArkiFunz::SaveSheetAsXls(bench.dialog, *bench.book1, *bench.book2), int16_t(-1));
            QVERIFY2(script.finished(), qPrintable(script.report()));
        }
        // A successful save leaves the state at 1, as a verified file does; a cancelled one leaves
        // it at 0.
        QCOMPARE(Globals::ChecksumState, int16_t(1));
        QCOMPARE(sheetEntries(*bench.book1), before);

        Opened o;
        openAndVerify(o, path, false);
        // Row 6 of the block holds the number of readings, here the 5 passed to fillReadings.
        QCOMPARE(o.book.TextRC(6, 2), QStringLiteral("5"));
        QCOMPARE(o.book.TextRC(9, 1), QStringLiteral("Checksum"));
        QCOMPARE(o.book.EntryRC(firstDataRow, 3), bench.book1->EntryRC(1, 3));
        // Five readings from firstDataRow on: 15 + 4 = 19, or 21 + 4 = 25 for the thermometer. A
        // larger row would mean that something was written below the data.
        QCOMPARE(o.book.LastRow(), firstDataRow + 4);
        QCOMPARE(Globals::ChecksumState, int16_t(1));
        QCOMPARE(o.book.TextRC(9, 3), QStringLiteral("D115"));
        // The block leaves the opened sheet: the data stand from row 1 again.
        ArkiFunz::UpdateSheetHeader(o.book, o.buffer);
        QCOMPARE(sheetEntries(o.book), before);

        // A correct file gives two lines, the version and one sheet, because the book has a single
        // sheet.
        const QStringList lines = runPython(QString::fromLatin1(kXlrdSummary), {path}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY2(lines.size() == 2, qPrintable(lines.join(QLatin1Char('\n'))));
        // Compares two truth values: version 50 is required for Excel 5, and anything but 50 for
        // Excel 4. The RQ 988 test is stricter and asks for 45 there.
        QCOMPARE(lines[0].toInt() == 50, !excel4);
        QVERIFY(lines[1].startsWith(QString::number(firstDataRow + 4) + QLatin1String(" '8944 - 1.0.0' 'Checksum'")));
        QVERIFY2(lines[1].contains(QLatin1String("'5'")), qPrintable(lines[1]));
    }

    // The photometer log layouts are wider than the header block: every
    // column title reaches the saved file, the last one included.
    void wideLayoutKeepsEveryTitle_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("columns");
        QTest::newRow("Y644 log") << "Y644" << 9;
        QTest::newRow("RQ 50277 log") << "RQ 50277" << 10;
        QTest::newRow("other photometer") << "Y970" << 9;
    }
    void wideLayoutKeepsEveryTitle()
    {
        QFETCH(QString, model);
        QFETCH(int, columns);
        resetGlobals(model);
        FakeBench bench;
        // The third argument is three less than the column count: 6 for the nine-column layouts, 7
        // for the ten-column one.
        fillReadings(*bench.book1, 3, columns - 3);
        // Numbered titles make a lost or displaced one visible in the joined string. The script
        // leaves out empty cells, so a missing "title 10" simply shortens the result and the
        // comparison fails.
        for (int c = 1; c <= columns; ++c)
            bench.book1->SetColText(c, QStringLiteral("title %1").arg(c));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("log.xls"));
        {
            ScriptedPrompts script;
            script.save(path);
            QCOMPARE(ArkiFunz::SaveSheetAsXls(bench.dialog, *bench.book1, *bench.book2), int16_t(-1));
            QVERIFY2(script.finished(), qPrintable(script.report()));
        }
        const QString titles =
            runPython(QStringLiteral("import os, sys, xlrd\n"
                                     "s = xlrd.open_workbook(sys.argv[1], logfile=open(os.devnull, 'w')).sheet_by_index(0)\n"
                                     "print('|'.join(str(v) for v in s.row_values(12) if v != ''))\n"),
                      {path})
                .trimmed();
        QStringList expected;
        for (int c = 1; c <= columns; ++c)
            expected << QStringLiteral("title %1").arg(c);
        QCOMPARE(titles, expected.join(QLatin1Char('|')));
        // The data below the block are whole too.
        Opened o;
        openAndVerify(o, path, false);
        QCOMPARE(Globals::ChecksumState, int16_t(1));
    }

    // Which changes to an opened file the verifier reports.
    void tamperedFile_data()
    {
        // Row 0 means that no cell is changed. Other rows count in the file, below the 14-row
        // block: row 16, column 3 is the first value of reading 2.
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("stateText");
        QTest::newRow("untouched") << 0 << 0 << "" << 1 << "D115";
        QTest::newRow("data value") << 16 << 3 << "9.99" << 2 << "D116";
        QTest::newRow("data date") << 15 << 1 << "2027/01/01" << 2 << "D116";
        // The last used column, the remarks, stays outside the checksum, so this change still
        // verifies. A change to a value or a date, as in the two rows above, does not.
        QTest::newRow("last used column") << 16 << 5 << "other remark" << 1 << "D115";
        QTest::newRow("model cell") << 3 << 2 << "RQ 9145" << 2 << "D116";
        // The caption in column 1 is not summed, unlike the model beside it in column 2.
        QTest::newRow("label") << 3 << 1 << "Modell" << 1 << "D115";
        // LEADZERO, DECIMAL and BLANKS are placeholders. The checksum is known only after the
        // save, so the test builds the real text from the stored one.
        QTest::newRow("leading zero") << 9 << 2 << "LEADZERO" << 2 << "D116";
        QTest::newRow("decimal part") << 9 << 2 << "DECIMAL" << 2 << "D116";
        QTest::newRow("not a number") << 9 << 2 << "abc" << 2 << "D116";
        // Blanks around the stored number are ignored, while a leading zero or a decimal part is
        // reported, so the comparison goes by the trimmed text and not by the numeric value.
        QTest::newRow("blanks around") << 9 << 2 << "BLANKS" << 1 << "D115";
        // The label must be exactly "Checksum". With any other spelling the sheet counts as having
        // no checksum, which gives state 3 and leaves the verdict cell alone.
        QTest::newRow("lower-case label") << 9 << 1 << "checksum" << 3 << "UNCHANGED";
        QTest::newRow("no label") << 9 << 1 << "" << 3 << "UNCHANGED";
    }
    void tamperedFile()
    {
        QFETCH(int, row);
        QFETCH(int, col);
        QFETCH(QString, text);
        QFETCH(int, state);
        QFETCH(QString, stateText);
        FakeBench bench;
        fillReadings(*bench.book1, 3);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("t.xls"));
        {
            ScriptedPrompts script;
            script.save(path);
            QCOMPARE(ArkiFunz::SaveSheetAsXls(bench.dialog, *bench.book1, *bench.book2), int16_t(-1));
        }
        Opened o;
        o.book.Read(path);
        const QString stored = o.book.TextRC(9, 2);
        // The stored number begins with a blank, which is why the texts below are built from the
        // trimmed form. A stored " 4711" would become "04711", "4711.0" or "  4711  ".
        QVERIFY(stored.startsWith(QLatin1Char(' ')));
        if (text == QLatin1String("LEADZERO"))
            text = QLatin1String("0") + stored.trimmed();
        else if (text == QLatin1String("DECIMAL"))
            text = stored.trimmed() + QLatin1String(".0");
        else if (text == QLatin1String("BLANKS"))
            text = QLatin1String("  ") + stored.trimmed() + QLatin1String("  ");
        if (row)
            o.book.SetTextRC(row, col, text);
        // The save already put its own verdict in this cell. Overwriting it shows whether the
        // verifier wrote a new one or, in the UNCHANGED rows, left the cell as it was.
        o.book.SetTextRC(9, 3, QStringLiteral("before"));
        Globals::ChecksumState = 1;
        Modulo1::VerifySheetChecksum(o.book, o.buffer);
        QCOMPARE(int(Globals::ChecksumState), state);
        QCOMPARE(o.book.TextRC(9, 3), stateText == QLatin1String("UNCHANGED") ? QStringLiteral("before") : stateText);
    }

    void multiSheetRoundTrip_data()
    {
        QTest::addColumn<bool>("excel4");
        QTest::newRow("Excel 5") << false;
        QTest::newRow("Excel 4") << true;
    }
    void multiSheetRoundTrip()
    {
        QFETCH(bool, excel4);
        resetGlobals(QStringLiteral("KT 704"));
        Globals::SaveAsExcel4 = excel4;
        FakeBench bench;
        F1Book& b = *bench.book1;
        b.SetNumSheets(4);
        QList<QStringList> before;
        // Every sheet gets a different size, 2 rows on sheet 1 up to 5 on sheet 4, so sheets
        // exchanged or written twice cannot pass the comparisons below.
        for (int s = 1; s <= 4; ++s) {
            b.SetSheet(s);
            b.SetSheetName(s, QStringLiteral("Mode %1").arg(s));
            fillReadings(b, s + 1, s);
            before << sheetEntries(b);
        }
        // A sheet other than the first or last is selected, so the check after the save shows that
        // the selection is put back and not merely left where the loop over the sheets ended.
        b.SetSheet(2);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("multi.xls"));
        {
            ScriptedPrompts script;
            script.save(path);
            QCOMPARE(KTXYZCode::SaveSheetsAsXls(bench.dialog, b, *bench.book2), int16_t(-1));
            QVERIFY2(script.finished(), qPrintable(script.report()));
        }
        QCOMPARE(b.Sheet(), 2);
        for (int s = 1; s <= 4; ++s) {
            b.SetSheet(s);
            QCOMPARE(sheetEntries(b), before[s - 1]);
            // The row counter has to return along with the rows. If it still included the block,
            // sheet 1 would show 16 here instead of 2.
            QCOMPARE(Globals::SheetTable[s].CurRow, s + 1);
        }

        Opened o;
        openAndVerify(o, path, true);
        QCOMPARE(Globals::ChecksumState, int16_t(1));
        QCOMPARE(o.book.NumSheets(), 4);
        for (int s = 1; s <= 4; ++s) {
            o.book.SetSheet(s);
            QCOMPARE(o.book.TextRC(6, 2), QString::number(s + 1));
            QCOMPARE(o.book.TextRC(9, 3), QStringLiteral("D115"));
            QCOMPARE(o.book.SheetName(s), QStringLiteral("Mode %1").arg(s));
        }

        // Sheet 2 changed, sheet 4 without checksum: the last one decides.
        o.book.SetSheet(2);
        // Row 15 is the first reading below the 14-row block.
        o.book.SetTextRC(15, 3, QStringLiteral("1.5"));
        o.book.SetSheet(4);
        o.book.SetTextRC(9, 1, QString());
        // Traced through the sheets: the state starts at 1, stays 1 after sheet 1, becomes 2 at
        // sheet 2, stays 2 after the intact sheet 3 and becomes 3 at sheet 4.
        verifyAll(o, true);
        QCOMPARE(Globals::ChecksumState, int16_t(3));
        o.book.SetSheet(2);
        // Each sheet keeps its own verdict even though the global state now speaks for sheet 4.
        QCOMPARE(o.book.TextRC(9, 3), QStringLiteral("D116"));

        // xlrd reads the file on disk, so the changes just made to o.book play no part. Five lines
        // are the version and four sheets; sheet 1 has 14 + 2 = 16 rows.
        const QStringList lines = runPython(QString::fromLatin1(kXlrdSummary), {path}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY2(lines.size() == 5, qPrintable(lines.join(QLatin1Char('\n'))));
        for (int s = 1; s <= 4; ++s)
            QVERIFY2(lines[s].startsWith(QString::number(14 + s + 1) + QLatin1String(" '8944 - 1.0.0' 'Checksum'")), qPrintable(lines[s]));
    }

    // The RQ 988 workbook, live or log layout: every sheet saved with its
    // block and the checksum the check of an opened file computes again, so
    // the file reopens verified; the TDS log sheet keeps its eleventh title;
    // the last sheet that fails the check decides the file's state.
    void rq988RoundTrip_data()
    {
        QTest::addColumn<bool>("excel4");
        QTest::addColumn<int>("sheetMode");
        QTest::newRow("live, Excel 5") << false << 1;
        QTest::newRow("live, Excel 4") << true << 1;
        QTest::newRow("log, Excel 5") << false << 2;
        QTest::newRow("opened log, Excel 4") << true << 4;
    }
    void rq988RoundTrip()
    {
        QFETCH(bool, excel4);
        QFETCH(int, sheetMode);
        resetGlobals(QStringLiteral("RQ 988"));
        Globals::SaveAsExcel4 = excel4;
        FakeBench bench;
        F1Book& b = *bench.book1;
        rq988Workbook(b, sheetMode);
        const int sheets = b.NumSheets();
        // The connected layout has six sheets, the file layout five. The loops below run to this
        // count and not to a fixed number.
        QCOMPARE(sheets, sheetMode == 1 ? 6 : 5);
        QList<QStringList> before, titles;
        for (int s = 1; s <= sheets; ++s) {
            b.SetSheet(s);
            before << sheetEntries(b);
            // The titles are collected before the save as the reference for row 13 of the file.
            // MaxCol is asked for each sheet, so a wider one such as the eleven-column log sheet
            // is compared in full.
            QStringList t;
            for (int c = 1; c <= b.MaxCol(); ++c)
                t << b.ColText(c);
            titles << t;
        }
        b.SetSheet(2);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("rq988.xls"));
        {
            ScriptedPrompts script;
            script.save(path);
            QCOMPARE(RQ988Code::SaveSheetsAsXls(bench.dialog, b, *bench.book2), int16_t(-1));
            QVERIFY2(script.finished(), qPrintable(script.report()));
        }
        QCOMPARE(b.Sheet(), 2);
        for (int s = 1; s <= sheets; ++s) {
            b.SetSheet(s);
            QCOMPARE(sheetEntries(b), before[s - 1]);
            QCOMPARE(Globals::RQ988SheetTable[size_t(s)].CurRow, s + 1);
        }

        Opened o;
        // Read directly and not through openAndVerify, which knows only the verifiers of the two
        // other saves.
        o.book.Read(path);
        rq988VerifyAll(o);
        QCOMPARE(Globals::ChecksumState, int16_t(1));
        // The block of the log layouts carries a marker in row 3, column 3; in the live layout
        // that cell stays empty.
        const QString marker = sheetMode == 1 ? QString() : QStringLiteral("D286");
        for (int s = 1; s <= sheets; ++s) {
            o.book.SetSheet(s);
            QCOMPARE(o.book.TextRC(9, 3), QStringLiteral("D115"));
            QCOMPARE(o.book.TextRC(3, 3), marker);
            QStringList t;
            // Goes by the number of titles the sheet had before the save, so a title missing from
            // the file shows up as an empty text in the comparison.
            for (int c = 1; c <= titles[s - 1].size(); ++c)
                t << o.book.TextRC(13, c);
            QCOMPARE(t, titles[s - 1]);
        }
        const QStringList lines =
            runPython(QString::fromLatin1(kXlrdRQ988), {path}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), sheets + 1);
        QCOMPARE(lines[0], excel4 ? QStringLiteral("45") : QStringLiteral("50"));   // 45: an Excel 4 workbook
        // For sheet 1 of the live layout the line begins "16|RQ 988||Checksum|D115|7.01|----|",
        // the empty marker leaving two bars side by side. The script drops empty titles while the
        // expected text joins them all, so the two agree only when every column has a title.
        for (int s = 1; s <= sheets; ++s)
            QCOMPARE(lines[s], QStringList({QString::number(14 + s + 1), QStringLiteral("RQ 988"), marker,
                                            QStringLiteral("Checksum"), QStringLiteral("D115"), QStringLiteral("7.01"),
                                            QStringLiteral("----")})
                                   .join(QLatin1Char('|'))
                                   + QLatin1Char('|') + titles[s - 1].join(QLatin1Char('|')));

        // Sheet 2 altered, sheet 4 without checksum (its marker in other
        // letter case): the last failing sheet decides, no checksum.
        o.book.SetSheet(2);
        o.book.SetTextRC(15, 3, QStringLiteral("1.5"));
        o.book.SetSheet(4);
        o.book.SetTextRC(9, 1, QStringLiteral("checksum"));
        // Sheet 2 sets the state to 2, sheet 4 to 3, and the intact sheets after it leave the 3
        // standing.
        rq988VerifyAll(o);
        QCOMPARE(Globals::ChecksumState, int16_t(3));
        o.book.SetSheet(2);
        QCOMPARE(o.book.TextRC(9, 3), QStringLiteral("D116"));
        // Sheet 4 without checksum before the altered sheet 5: altered.
        o.book.SetSheet(5);
        o.book.SetTextRC(15, 3, QStringLiteral("1.5"));
        // Sheets 2 and 4 still fail as before, but sheet 5 comes later and sets the state back to
        // 2. In the live layout the intact sheet 6 follows and does not change it.
        rq988VerifyAll(o);
        QCOMPARE(Globals::ChecksumState, int16_t(2));
        o.book.SetSheet(5);
        // Puts back 7.01, the first value rq988Workbook wrote. Sheet 2 gets the same below, so the
        // leading zero is its only remaining difference from the saved contents.
        o.book.SetTextRC(15, 3, QStringLiteral("7.01"));
        o.book.SetSheet(2);
        // A stored checksum with a leading zero is altered.
        o.book.SetTextRC(15, 3, QStringLiteral("7.01"));
        o.book.SetTextRC(9, 2, QStringLiteral("0") + o.book.TextRC(9, 2).trimmed());
        // Sheet 2 is verified alone: sheet 4 still lacks its label, and a run over all sheets
        // would end at 3 and hide the result wanted here.
        Globals::ChecksumState = 1;
        RQ988Code::VerifySheetChecksum(o.book, o.buffer, 2);
        QCOMPARE(Globals::ChecksumState, int16_t(2));

        // The opened file's sheets lose their blocks into the buffer.
        for (int s = 1; s <= sheets; ++s) {
            o.book.SetSheet(s);
            RQ988Code::MoveSheetHeaderToBuffer(o.book, o.buffer, int16_t(s));
            // With the 14 rows gone, the first reading moves from row 15 back to row 1.
            QCOMPARE(o.book.TextRC(1, 3), QStringLiteral("7.01"));
        }
    }

    // A save that cannot write its file says why and gives every sheet of
    // the RQ 988 workbook its rows and row counter back.
    void rq988FailedSave()
    {
        resetGlobals(QStringLiteral("RQ 988"));
        FakeBench bench;
        F1Book& b = *bench.book1;
        rq988Workbook(b, 1);
        QList<QStringList> before;
        for (int s = 1; s <= 6; ++s) {
            b.SetSheet(s);
            before << sheetEntries(b);
        }
        // Neither the first nor the last of the six sheets, so the check after the failure shows
        // that the selection is restored too.
        b.SetSheet(3);
        {
            ScriptedPrompts script;
            script.save(QStringLiteral("/nonexistent-folder-8944/x.xls"));
            // The answer to the message that reports the failure. This save does not throw; it
            // tells the user and returns 99.
            script.answer(platform::ui::Mb::OK);
            QCOMPARE(RQ988Code::SaveSheetsAsXls(bench.dialog, b, *bench.book2), int16_t(99));
            QVERIFY2(script.finished(), qPrintable(script.report()));
        }
        QCOMPARE(b.Sheet(), 3);
        for (int s = 1; s <= 6; ++s) {
            b.SetSheet(s);
            QCOMPARE(sheetEntries(b), before[s - 1]);
            QCOMPARE(Globals::RQ988SheetTable[size_t(s)].CurRow, s + 1);
        }
    }

    // With the Greek dictionary the texts of the file are Greek code-page
    // texts: a Greek remark and heading come back as they were written.
    void greekTextsSurviveTheFile()
    {
        const QString greekName = platform::os::decodeAnsi(QByteArray("\xC5\xEB\xEB\xE7\xED\xE9\xEA\xDC"), 1252);
        Globals::LanguageName = greekName;
        FakeBench bench;
        fillReadings(*bench.book1, 2);
        const QString remark = QStringLiteral("\u0394\u03b5\u03af\u03b3\u03bc\u03b1 1");
        const QString heading = QStringLiteral("\u03a3\u03b7\u03bc\u03b5\u03af\u03c9\u03c3\u03b7");
        // Reading 2 lands in row 16 of the file. Column 5 is the last one and not part of the
        // checksum, so this remark tests only that the text survives; the word in column 4 tests
        // the sum.
        bench.book1->SetTextRC(2, 5, remark);
        bench.book1->SetColText(5, heading);
        // A text in a column the checksum covers.
        const QString word = QStringLiteral("\u0394\u03b5\u03af\u03b3\u03bc\u03b1");
        bench.book1->SetTextRC(2, 4, word);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("greek.xls"));
        {
            ScriptedPrompts script;
            script.save(path);
            QCOMPARE(ArkiFunz::SaveSheetAsXls(bench.dialog, *bench.book1, *bench.book2), int16_t(-1));
        }
        // The file is opened with no language set, so the Greek texts have to come back without
        // help from the dictionary that was loaded during the save.
        Globals::LanguageName.clear();
        Opened o;
        openAndVerify(o, path, false);
        QCOMPARE(o.book.TextRC(16, 5), remark);
        QCOMPARE(o.book.TextRC(13, 5), heading);
        QCOMPARE(Globals::ChecksumState, int16_t(1));
        // The checksum sums the Greek code page's bytes: one Greek letter
        // changed into another is seen, whichever dictionary is loaded.
        QCOMPARE(o.book.TextRC(16, 4), word);
        // Only the last letter differs. If Greek letters were replaced by one substitute character
        // before summing, both words would give the same sum and the change would go unseen.
        o.book.SetTextRC(16, 4, QStringLiteral("\u0394\u03b5\u03af\u03b3\u03bc\u03b2"));
        verifyAll(o, false);
        QCOMPARE(Globals::ChecksumState, int16_t(2));
        o.book.SetTextRC(16, 4, word);
        Globals::LanguageName = greekName;
        verifyAll(o, false);
        // Cleared before the comparison, because a failing QCOMPARE leaves the function at once
        // and would skip it.
        Globals::LanguageName.clear();
        QCOMPARE(Globals::ChecksumState, int16_t(1));
    }

    // A failed save keeps the readings where they were: no header rows stay.
    void failedSaveRestoresSheets()
    {
        FakeBench bench;
        fillReadings(*bench.book1, 4);
        const QStringList before = sheetEntries(*bench.book1);
        const QString bad = QStringLiteral("/nonexistent-folder-8944/x.xls");
        {
            ScriptedPrompts script;
            script.save(bad);
            // The single-sheet save passes the error on to its caller, so no answer to a message
            // is scripted here, unlike in the multi-sheet half below.
            QVERIFY_THROWS_EXCEPTION(basic::RuntimeError,
                                     ArkiFunz::SaveSheetAsXls(bench.dialog, *bench.book1, *bench.book2));
        }
        QCOMPARE(sheetEntries(*bench.book1), before);

        // The second half goes on with the same bench under a multi-sheet model.
        resetGlobals(QStringLiteral("KT 704"));
        bench.book1->SetNumSheets(3);
        QList<QStringList> sheets;
        for (int s = 1; s <= 3; ++s) {
            bench.book1->SetSheet(s);
            fillReadings(*bench.book1, 2 + s);
            // Taken after filling, so whatever the first half left on sheet 1 belongs to the
            // reference as well.
            sheets << sheetEntries(*bench.book1);
        }
        {
            ScriptedPrompts script;
            script.save(bad);
            script.answer(platform::ui::Mb::OK);  // the user is told the file was not written
            QCOMPARE(KTXYZCode::SaveSheetsAsXls(bench.dialog, *bench.book1, *bench.book2), int16_t(99));
            QVERIFY2(script.finished(), qPrintable(script.report()));
        }
        for (int s = 1; s <= 3; ++s) {
            bench.book1->SetSheet(s);
            QCOMPARE(sheetEntries(*bench.book1), sheets[s - 1]);
        }
    }

    // A text too long for a cell of the file: the save says so in the
    // user's language, naming the row as the grid shows it (not as the file
    // holds it below the header block), the column's heading and the sheet
    // as its tab shows it ("pH && mV" shows as "pH & mV"), in both
    // operations; the single-sheet save passes it to its caller, the
    // multi-sheet save tells the user itself.
    void tooLongTextNamedAsShown_data()
    {
        QTest::addColumn<QString>("dictionary");
        QTest::addColumn<bool>("portable");
        QTest::addColumn<bool>("multi");
        // Two dictionaries with three combinations each make six rows; portable operation together
        // with every sheet is left out.
        for (const char* dictionary : {"8944en.voc", "8944gr.voc"})
            for (const bool portable : {false, true})
                for (const bool multi : {false, true})
                    if (!(portable && multi))
                        QTest::newRow(qPrintable(QStringLiteral("%1, %2, %3")
                                                     .arg(QLatin1String(dictionary),
                                                          portable ? QStringLiteral("portable") : QStringLiteral("bench"),
                                                          multi ? QStringLiteral("every sheet") : QStringLiteral("one sheet"))))
                            << dictionary << portable << multi;
    }
    void tooLongTextNamedAsShown()
    {
        QFETCH(QString, dictionary);
        QFETCH(bool, portable);
        QFETCH(bool, multi);
        resetGlobals(multi ? QStringLiteral("KT 704") : QStringLiteral("RQ 9144"));
        Globals::PortableMode = portable ? 1 : 0;
        // Loads real message texts from the section of the chosen operation. It must follow
        // resetGlobals and precede the building of the expected message, which reads the same
        // table.
        ArkiFunz::LoadDictionarySection(portable ? QStringLiteral("Printer") : QStringLiteral("Bench"),
                                        QStringLiteral(APP_BIN_DIR "/") + dictionary, Globals::DictTexts);
        FakeBench bench;
        F1Book& b = *bench.book1;
        // With several sheets the long text goes on the second of three, so the message has to
        // name the sheet that holds it and not the first or the selected one.
        const int sheet = multi ? 2 : 1;
        b.SetNumSheets(multi ? 3 : 1);
        for (int s = 1; s <= b.NumSheets(); ++s) {
            b.SetSheet(s);
            fillReadings(b, 3);
        }
        b.SetSheet(sheet);
        b.SetSheetName(sheet, QStringLiteral("pH && mV"));
        // The blanks around the heading are there on purpose: the message is expected to show
        // "Remarks" without them.
        b.SetColText(5, QStringLiteral(" Remarks "));
        // Row 1 of the grid would be row 15 in the file; the message must say 1.
        b.SetTextRC(1, 5, QString(3000, QLatin1Char('x')));
        b.SetSheet(1);
        // Builds the expected message from the dictionary's own text, so the same check serves
        // both languages.
        const QString expected = Util::FormatMessage(Globals::DictTexts.at(569),
                                                     {QStringLiteral("1"), QStringLiteral("Remarks"),
                                                      QStringLiteral("pH & mV"), QStringLiteral("3000"),
                                                      QStringLiteral("2072")});
        // Makes sure the dictionary text really takes up the heading and the sheet name. A text
        // without those places would make the later comparison pass without proving that they are
        // named.
        QVERIFY2(expected.contains(QLatin1String("pH & mV")) && expected.contains(QLatin1String("Remarks")),
                 qPrintable(expected));
        QTemporaryDir dir;
        ScriptedPrompts script;
        script.save(dir.filePath(QStringLiteral("long.xls")));
        if (multi) {
            // The expected text is given along with the answer, since the multi-sheet save shows
            // the message itself and returns only 99.
            script.answer(platform::ui::Mb::OK, expected);
            QCOMPARE(KTXYZCode::SaveSheetsAsXls(bench.dialog, b, *bench.book2), int16_t(99));
        } else {
            // Stays empty if the save does not throw, so the comparison below fails in that case
            // too.
            QString told;
            try {
                ArkiFunz::SaveSheetAsXls(bench.dialog, b, *bench.book2);
            } catch (const basic::RuntimeError& e) {
                told = e.description();
            }
            QCOMPARE(told, expected);
        }
        QVERIFY2(script.finished(), qPrintable(script.report()));
        b.SetSheet(sheet);
        // The refused text is still whole in the grid: it was neither cut to fit nor lost.
        QCOMPARE(b.TextRC(1, 5).size(), 3000);
    }

    // A file that cannot be written (its folder missing) is told in the
    // dictionary's language, naming the file and the system's reason;
    // nothing is written.
    void unwritableFileToldInTheDictionarysLanguage_data()
    {
        QTest::addColumn<QString>("dictionary");
        QTest::addColumn<bool>("multi");
        for (const char* dictionary : {"8944en.voc", "8944gr.voc"})
            for (const bool multi : {false, true})
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(dictionary),
                                                                        multi ? QStringLiteral("every sheet")
                                                                              : QStringLiteral("one sheet"))))
                    << dictionary << multi;
    }
    void unwritableFileToldInTheDictionarysLanguage()
    {
        QFETCH(QString, dictionary);
        QFETCH(bool, multi);
        resetGlobals(multi ? QStringLiteral("KT 704") : QStringLiteral("RQ 9144"));
        ArkiFunz::LoadDictionarySection(QStringLiteral("Bench"), QStringLiteral(APP_BIN_DIR "/") + dictionary,
                                        Globals::DictTexts);
        FakeBench bench;
        F1Book& b = *bench.book1;
        b.SetNumSheets(multi ? 3 : 1);
        for (int s = 1; s <= b.NumSheets(); ++s) {
            b.SetSheet(s);
            fillReadings(b, 3);
        }
        b.SetSheet(1);
        QTemporaryDir dir;
        // The folder "gone" is never created inside the temporary one, so opening the file fails
        // with ENOENT, the reason the expected message quotes.
        const QString path = dir.filePath(QStringLiteral("gone/run.xls"));
        const QString expected =
            Util::FormatMessage(Globals::DictTexts.at(521), {path, QString::fromLocal8Bit(std::strerror(ENOENT))});
        const bool english = dictionary == u"8944en.voc";
        // The equality binds tighter than the &&: the English words must be present with the
        // English dictionary and absent with the Greek one. A Greek run that fell back to English
        // texts would fail here.
        QVERIFY2(expected.contains(path) && expected.contains(QLatin1String("Cannot write")) == english,
                 qPrintable(expected));
        ScriptedPrompts script;
        script.save(path);
        if (multi) {
            script.answer(platform::ui::Mb::OK, expected);
            QCOMPARE(KTXYZCode::SaveSheetsAsXls(bench.dialog, b, *bench.book2), int16_t(99));
        } else {
            QString told;
            try {
                ArkiFunz::SaveSheetAsXls(bench.dialog, b, *bench.book2);
            } catch (const basic::RuntimeError& e) {
                told = e.description();
            }
            QCOMPARE(told, expected);
        }
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QVERIFY(!QFileInfo::exists(path));

        // Export's text file, told the same way.
        const QString csv = dir.filePath(QStringLiteral("gone/run.csv"));
        QString exportTold;
        try {
            ArkiFunz::ExportSheetAsText(b, csv);
        } catch (const basic::RuntimeError& e) {
            // The export's exception is turned into the user's text by WriteFailureText, whereas
            // the single-sheet save above already throws with the finished text as its
            // description.
            exportTold = workbook::savesteps::WriteFailureText(e);
        }
        QCOMPARE(exportTold,
                 Util::FormatMessage(Globals::DictTexts.at(521), {csv, QString::fromLocal8Bit(std::strerror(ENOENT))}));
    }

    // A lot saved in Portable operation: instrument, lot number and lot mode in
    // the block; the lot number enters the checksum.
    void portableLotRoundTrip()
    {
        resetGlobals(QStringLiteral("KT 724"));
        // Portable operation changes the block: the instrument stands in row 4, the lot number and
        // lot mode in row 5, and the verdicts are D131 and D130 in place of D115 and D116.
        Globals::PortableMode = 1;
        Globals::HeaderLotMode = 4;
        // The blanks are expected to be gone in the file, where the cell reads "ID42".
        Globals::PortableInstrumentId = QStringLiteral(" ID42 ");
        // The lot window of the KTXYZ portables holds the sheet.
        Flot79X lot;
        lot.setCurrentLotNumber(3);
        fillReadings(*lot.Sheet1, 3);
        // The lot window takes the place of FakeBench here, so the dialog the save needs is
        // created separately.
        platform::ui::CommonDialog dialog;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("lot.xls"));
        {
            ScriptedPrompts script;
            script.save(path);
            QCOMPARE(ArkiFunz::SaveSheetAsXls(dialog, *lot.Sheet1, *lot.F1Book2), int16_t(-1));
        }
        Opened o;
        openAndVerify(o, path, false);
        QCOMPARE(o.book.TextRC(3, 1), QStringLiteral("D135"));
        QCOMPARE(o.book.TextRC(4, 2), QStringLiteral("ID42"));
        QCOMPARE(o.book.TextRC(5, 2), QStringLiteral("3"));
        QCOMPARE(o.book.TextRC(5, 3), QStringLiteral("D150"));
        QCOMPARE(o.book.TextRC(5, 4), QStringLiteral("4"));
        QCOMPARE(Globals::ChecksumState, int16_t(1));
        QCOMPARE(o.book.TextRC(9, 3), QStringLiteral("D131"));
        // Changes the lot number from 3 to 4 and leaves the readings alone, so the altered verdict
        // can come only from the block.
        o.book.SetTextRC(5, 2, QStringLiteral("4"));
        verifyAll(o, false);
        QCOMPARE(Globals::ChecksumState, int16_t(2));
        QCOMPARE(o.book.TextRC(9, 3), QStringLiteral("D130"));
        Globals::PortableInstrumentId.clear();
    }

    void cancelledDialogChangesNothing()
    {
        FakeBench bench;
        fillReadings(*bench.book1, 2);
        const QStringList before = sheetEntries(*bench.book1);
        ScriptedPrompts script;
        // An empty path stands for a dialog closed without choosing a file.
        script.save(QString());
        QCOMPARE(ArkiFunz::SaveSheetAsXls(bench.dialog, *bench.book1, *bench.book2), int16_t(0));
        QCOMPARE(sheetEntries(*bench.book1), before);
        // Still 0, while a completed save sets 1: the cancelled call returned before touching the
        // state.
        QCOMPARE(Globals::ChecksumState, int16_t(0));
    }
};

// The class with Q_OBJECT is defined in this .cpp and not in a header, so the moc output has to be
// included below it; without that the class's meta-object code would be missing at link time.
QTEST_MAIN(TestSaveOpen)
#include "tst_saveopen.moc"
