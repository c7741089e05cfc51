// The RQ197X title block in both operations, saving the workbook (every
// sheet with its block and checksum, read back verified; the blocks always
// leave the workbook on screen, also after a failure and in sheet mode 4)
// and printing a sheet with its block below the data.
#include "RowsBench.h"

#include "core/Globals.h"
#include "families/rq197x/RQ197XRecords.h"
#include "families/rq197x/RQ197XRows.h"
#include "families/rq197x/RQ197XTitle.h"
#include "platform/book/F1Book.h"
#include "platform/ui/ScriptedPrompts.h"
#include "workbook/Workbook.h"
#include "workbook/WorkbookGlobals.h"

#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWidget>
#include <QtTest>

using namespace RQ197X;
using platform::book::Workbook;
using platform::ui::ScriptedPrompts;

namespace {

// First line of the title block; with the values from init() it reads "8944 - 1.0".
QString productLine()
{
    return Globals::AppProductName + QStringLiteral(" - ") + Globals::AppVersionText;
}

// Rows on several sheets of an RQ 1979: pH channel 1 (3 rows), mV
// channel 2 (2 rows), Ion channel 1 (1 row).
void fillRQ1979(RowsBench& bench)
{
    // Each mode is switched only after the rows of the earlier one are in. The function ends with
    // channel 1 in Ion mode, channel 2 in mV mode and sheet 4 on show, so a test that logs pH
    // afterwards has to set channel 1 back to mode 0.
    for (int i = 0; i < 3; ++i)
        bench.log(1);
    ChannelMode.Current[2] = 1;
    bench.log(2);
    bench.log(2);
    ChannelMode.Current[1] = 3;
    bench.log(1);
}

// Every cell of every sheet as text, for comparisons of whole workbooks.
QStringList contents(Workbook& book)
{
    // An entry reads sheet:row,column=text, such as 1:10,3=7.10. Empty cells are skipped, so two
    // equal lists do not prove an equal LastRow().
    QStringList out;
    // The walk changes the sheet on show, so it is remembered and put back; several tests check
    // that sheet afterwards.
    const int current = book.Sheet();
    for (int s = 1; s <= book.NumSheets(); ++s) {
        book.SetSheet(s);
        for (int r = 1; r <= book.LastRow(); ++r)
            for (int c = 1; c <= std::max(book.LastCol(), 1); ++c)
                if (!book.TextRC(r, c).isEmpty())
                    out << QStringLiteral("%1:%2,%3=%4").arg(s).arg(r).arg(c).arg(book.TextRC(r, c));
    }
    book.SetSheet(current);
    return out;
}

// A Prompts that looks at the sheet when the print dialog is asked and
// prints to a PDF file.
class PrintWatch final : public platform::ui::Prompts {
public:
    // Takes the place of the installed Prompts for its lifetime. The old one must be remembered in
    // the initialiser list, before the body installs this one, so that the destructor can hand it
    // back. The book is held by reference and has to outlive the watch.
    PrintWatch(Workbook& book, QString pdf)
        : m_book(book), m_pdf(std::move(pdf)), m_previous(&platform::ui::prompts())
    {
        platform::ui::installPrompts(this);
    }
    ~PrintWatch() override { platform::ui::installPrompts(m_previous); }
    int messageBox(const platform::ui::MessageBoxRequest&) override
    {
        // Counted so that a test can demand that printing raised no message.
        ++messages;
        return platform::ui::Mb::OK;
    }
    std::optional<platform::ui::FileDialogAnswer> fileDialog(const platform::ui::FileDialogRequest&) override
    {
        return std::nullopt;
    }
    std::optional<platform::ui::PrintDialogAnswer> printDialog(const platform::ui::PrintDialogRequest&) override
    {
        // The block stands in the sheet only while printing runs, so its cells and last row have
        // to be captured here; once PrintSheetWithTitle() has returned they are gone.
        ++dialogs;
        seen = contents(m_book);
        lastRowSeen = m_book.LastRow();
        // The snapshot above is already taken, so it exists for a cancelled dialog too.
        if (cancel)
            return std::nullopt;
        platform::ui::PrintDialogAnswer a;
        a.outputFileName = m_pdf;
        return a;
    }
    int showModal(QWidget*) override { return 0; }

    QStringList seen;
    int lastRowSeen = 0;
    int dialogs = 0;
    int messages = 0;
    bool cancel = false;

private:
    Workbook& m_book;
    QString m_pdf;
    platform::ui::Prompts* m_previous;
};

} // namespace

// The tests of saving and printing take contents() of a filled workbook, run SaveWorkbook() or
// PrintSheetWithTitle() and compare: the block may stand in the file or on the page, but book1
// must come back cell for cell, with SheetTable agreeing with its rows. Two tests look at
// BuildTitleBlock() alone, which writes the block to a second workbook. In a saved sheet the block
// takes 14 rows, the last one blank, so data row 1 is found in row 15.
class TestRQ197XTitle : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void benchTopBlock_data();
    void benchTopBlock();
    void portableBlockFromItsWindow();
    void saveAndOpen_data();
    void saveAndOpen();
    void saveInSheetMode4TakesEveryBlockOut();
    void failedSaveGivesRowsBack();
    void cancelledSaveChangesNothing();
    void printWithBlockBelow();
    void cancelledPrintRestoresSheet();
};

// Qt Test calls init() before each test function and each data row, so the SaveAsExcel4 set by
// saveAndOpen() does not carry over.
void TestRQ197XTitle::init()
{
    Globals::AppProductName = QStringLiteral("8944");
    Globals::AppVersionText = QStringLiteral("1.0");
    Globals::SaveAsExcel4 = false;
}

// The row counts are those left by fillRQ1979(): 3 on sheet 1, 2 on sheet 6, 1 on sheet 4 and none
// on sheet 7. The number of titles equals the column of the remark on that kind of sheet: 14 for
// pH, 6 for mV, 8 for Rel mV and 15 for Ion.
void TestRQ197XTitle::benchTopBlock_data()
{
    QTest::addColumn<int>("sheet");
    QTest::addColumn<int>("sheetMode");
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("titles");
    QTest::addColumn<QString>("marker");
    QTest::addColumn<QString>("stateText");
    // The marker in cell (3, 3) is empty in sheet mode 1 and filled in modes 5 and 6. Checksum
    // states 0 to 3 give an empty text, <115>, <116> and <117>; such a text is the DictTexts entry
    // of that number as the bench leaves it.
    QTest::newRow("pH sheet, live, state 0: empty (9,3)") << 1 << 1 << 0 << 3 << 14 << "" << "";
    QTest::newRow("mV sheet: 6 titles, state 1") << 6 << 1 << 1 << 2 << 6 << "" << "<115>";
    QTest::newRow("Ion sheet: 15 titles, lot, state 2") << 4 << 5 << 2 << 1 << 15 << "<286>" << "<116>";
    QTest::newRow("empty sheet, state 3") << 7 << 6 << 3 << 0 << 8 << "<286>" << "<117>";
}

void TestRQ197XTitle::benchTopBlock()
{
    QFETCH(int, sheet);
    QFETCH(int, sheetMode);
    QFETCH(int, state);
    QFETCH(int, rows);
    QFETCH(int, titles);
    QFETCH(QString, marker);
    QFETCH(QString, stateText);
    RowsBench bench(QStringLiteral("RQ 1979"));
    fillRQ1979(bench);
    Globals::SheetMode = int16_t(sheetMode);
    Globals::ChecksumState = int16_t(state);
    Workbook& s = bench.book2;
    // fillRQ1979() leaves sheet 4 on show, so for the other sheets the check below proves that the
    // call turns the source workbook to the sheet asked for.
    BuildTitleBlock(bench.book1, s, int16_t(sheet));
    QCOMPARE(bench.book1.Sheet(), sheet);
    QCOMPARE(s.TextRC(1, 1), productLine());
    QCOMPARE(s.TextRC(3, 1), QStringLiteral("<110>"));
    QCOMPARE(s.TextRC(3, 2), QStringLiteral("RQ 1979"));
    QCOMPARE(s.TextRC(3, 3), marker);
    // Rows 4 and 5 stay empty in bench operation; the portable block puts its lot fields there.
    for (int c = 1; c <= 4; ++c) {
        QCOMPARE(s.TextRC(4, c), QString());
        QCOMPARE(s.TextRC(5, c), QString());
    }
    // Row 6 holds the number of entries, rows 7 and 8 the date and time of the first one, with
    // 12/13/2026 turned round to 2026/12/13. An empty sheet counts 0 and leaves date and time
    // blank.
    QCOMPARE(s.TextRC(6, 1), QStringLiteral("<112>"));
    QCOMPARE(s.TextRC(6, 2), QString::number(rows));
    // Entries: the date of the first row read as a date.
    QCOMPARE(s.TextRC(7, 2), rows ? QStringLiteral("2026/12/13") : QString());
    QCOMPARE(s.TextRC(8, 2), rows ? QStringLiteral("10:11:12") : QString());
    QCOMPARE(s.TextRC(9, 1), QStringLiteral("<118>"));
    QCOMPARE(s.TextRC(9, 2), QString());
    QCOMPARE(s.TextRC(9, 3), stateText);
    QCOMPARE(s.TextRC(13, 1), QStringLiteral("<22>"));
    // A title in the last expected column and none in the next pins the count from both sides.
    QVERIFY(!s.TextRC(13, titles).isEmpty());
    QCOMPARE(s.TextRC(13, titles + 1), QString());
    QCOMPARE(s.LastRow(), 13);
    QVERIFY(s.EnableProtection());
}

// In Portable operation the lot fields come from the window that holds the
// workbook, whatever lot was downloaded last.
void TestRQ197XTitle::portableBlockFromItsWindow()
{
    RowsBench bench(QStringLiteral("RQ 1979"));
    QWidget window;
    window.setProperty("LotName", QStringLiteral("LOT A"));
    window.setProperty("LotMode", 3);
    window.setProperty("GlpHeaderText", QStringLiteral(" GLP-A "));
    // The book is a child of the window that carries the lot as dynamic properties, and only the
    // book is passed to BuildTitleBlock(). The window also owns it, so it is not deleted here.
    auto* sheet = new platform::book::F1Book(&window);
    sheet->SetMaxCol(8);
    sheet->SetTextRC(1, 1, QStringLiteral("12/01/2026"));
    // A decoy: this lot must not show up, as row 5 has to name LOT A from the window.
    RQ197XLotInfo.Channel = 2;
    ChannelGlp[2].Header.Text2 = QStringLiteral("OTHER LOT");
    Globals::PortableMode = 1;
    Globals::SheetMode = 5;
    Globals::ChecksumState = 1;
    Workbook scratch;
    BuildTitleBlock(*sheet, scratch, 1);
    // Put back before the first QCOMPARE, because a failing one returns at once and would leave
    // the global set for later tests.
    Globals::PortableMode = 0;
    QCOMPARE(scratch.TextRC(3, 1), QStringLiteral("<135>"));
    // Sheet mode 5 fills this cell in bench operation, but not here.
    QCOMPARE(scratch.TextRC(3, 3), QString());
    QCOMPARE(scratch.TextRC(4, 1), QStringLiteral("<144>"));
    // The blanks around the property's text are trimmed.
    QCOMPARE(scratch.TextRC(4, 2), QStringLiteral("GLP-A"));
    QCOMPARE(scratch.TextRC(5, 1), QStringLiteral("<13>"));
    QCOMPARE(scratch.TextRC(5, 2), QStringLiteral("LOT A"));
    QCOMPARE(scratch.TextRC(5, 3), QStringLiteral("<299>"));
    QCOMPARE(scratch.TextRC(5, 4), QStringLiteral("3"));
    QCOMPARE(scratch.TextRC(6, 1), QStringLiteral("<136>"));
    QCOMPARE(scratch.TextRC(6, 2), QStringLiteral("1"));
    QCOMPARE(scratch.TextRC(9, 1), QStringLiteral("<139>"));
    QCOMPARE(scratch.TextRC(9, 3), QStringLiteral("<131>"));
}

void TestRQ197XTitle::saveAndOpen_data()
{
    QTest::addColumn<bool>("excel4");
    QTest::addColumn<QString>("sep");
    QTest::newRow("Excel 5") << false << ".";
    QTest::newRow("Excel 4, comma") << true << ",";
}

// Every sheet is saved with its block and checksum; the workbook on screen
// keeps its data from row 1 and the next live row goes below the data; the
// file reads back verified and a second save writes the same file content.
void TestRQ197XTitle::saveAndOpen()
{
    QFETCH(bool, excel4);
    QFETCH(QString, sep);
    QTemporaryDir dir;
    RowsBench bench(QStringLiteral("RQ 1979"), sep);
    // With entry 118 set, the label in cell (9, 1) of each block reads Checksum instead of <118>.
    Globals::DictTexts[118] = QStringLiteral("Checksum");
    Globals::SaveAsExcel4 = excel4;
    fillRQ1979(bench);
    // The last reading went to sheet 4, so choosing another sheet shows whether the save restores
    // the one on show.
    bench.book1.SetSheet(6);
    const QStringList before = contents(bench.book1);
    const QString path = dir.filePath(QStringLiteral("live.xls"));
    {
        ScriptedPrompts script;
        script.save(path);
        // The tests show three results: -1 for a saved file, 0 for a cancelled dialog and 99 for a
        // failed write.
        QCOMPARE(SaveWorkbook(bench.dialog, bench.book1, bench.book2), int16_t(-1));
        QVERIFY2(script.finished(), qPrintable(script.report()));
    }
    QCOMPARE(contents(bench.book1), before);
    QCOMPARE(bench.book1.Sheet(), 6);
    QCOMPARE(Globals::ChecksumState, int16_t(1));
    QCOMPARE(Globals::SheetTable[1].CurRow, 3);
    QCOMPARE(Globals::SheetTable[6].CurRow, 2);
    QCOMPARE(Globals::SheetTable[4].CurRow, 1);

    Workbook file;
    // The result of Read() tells the formats apart: 2 for the Excel 4 file, 4 for the Excel 5
    // file.
    QCOMPARE(file.Read(path), excel4 ? 2 : 4);
    QCOMPARE(file.NumSheets(), 8);
    // Both books are moved to the same sheet and compared with an offset of 14 rows: the three pH
    // rows end sheet 1 of the file at row 3 + 14 = 17.
    for (int s = 1; s <= 8; ++s) {
        file.SetSheet(s);
        QCOMPARE(file.TextRC(1, 1), productLine());
        QCOMPARE(file.TextRC(9, 1), QStringLiteral("Checksum"));
        QCOMPARE(file.TextRC(9, 3), QStringLiteral("<115>"));
        bench.book1.SetSheet(s);
        // Row 14 of the block is empty: an empty sheet ends at row 13.
        QCOMPARE(file.LastRow(), bench.book1.LastRow() ? bench.book1.LastRow() + 14 : 13);
        if (bench.book1.LastRow() > 0)
            QCOMPARE(file.TextRC(15, 3), bench.book1.TextRC(1, 3));
        // Starting from state 0 keeps the result of the sheet before out of this one; after the
        // check the cell must still show <115>, the text of state 1.
        Globals::ChecksumState = 0;
        Workbook buffer;
        KTXYZCode::VerifySheetChecksum(file, buffer, int16_t(s));
        QCOMPARE(file.TextRC(9, 3), QStringLiteral("<115>"));
    }

    // The next row goes below the data.
    ChannelMode.Current[1] = 0;
    // The 14 block rows must not have raised the counter of 3, so this reading lands in row 4.
    bench.log(1);
    QCOMPARE(Globals::SheetTable[1].CurRow, 4);
    bench.book1.SetSheet(1);
    QCOMPARE(bench.book1.TextRC(4, 3), QStringLiteral("7") + sep + QStringLiteral("10"));

    // A second save writes the same data (no block stacked on another).
    const QString second = dir.filePath(QStringLiteral("again.xls"));
    ScriptedPrompts script;
    script.save(second);
    QCOMPARE(SaveWorkbook(bench.dialog, bench.book1, bench.book2), int16_t(-1));
    Workbook again;
    again.Read(second);
    again.SetSheet(1);
    // Four data rows and the block make 4 + 14 = 18. A second block stacked on the first would
    // push the data down to start at row 29, which is why that row must be empty.
    QCOMPARE(again.LastRow(), 18);
    QCOMPARE(again.TextRC(18, 3), QStringLiteral("7") + sep + QStringLiteral("10"));
    QCOMPARE(again.TextRC(29, 1), QString());
}

// An RQ 1979 file opened as a log file (sheet mode 4): saving takes the
// blocks of all eight sheets out again, so none is counted as data or
// stacked by the next save.
void TestRQ197XTitle::saveInSheetMode4TakesEveryBlockOut()
{
    QTemporaryDir dir;
    RowsBench bench(QStringLiteral("RQ 1979"));
    fillRQ1979(bench);
    // Adds a Rel mV and an Ion row on channel 2, so that sheets 7 and 8 hold data as well as 1, 4
    // and 6.
    ChannelMode.Current[2] = 2;
    bench.log(2);
    ChannelMode.Current[2] = 3;
    bench.log(2);
    Globals::SheetMode = 4;
    Globals::LayoutMode = 4;
    const QStringList before = contents(bench.book1);
    // The second round starts from the workbook the first one left, so a block that stayed behind
    // would be saved as data.
    for (int round = 0; round < 2; ++round) {
        ScriptedPrompts script;
        script.save(dir.filePath(QStringLiteral("f%1.xls").arg(round)));
        QCOMPARE(SaveWorkbook(bench.dialog, bench.book1, bench.book2), int16_t(-1));
        QCOMPARE(contents(bench.book1), before);
        QCOMPARE(Globals::SheetTable[7].CurRow, 1);
        QCOMPARE(Globals::SheetTable[8].CurRow, 1);
    }
    Workbook file;
    file.Read(dir.filePath(QStringLiteral("f1.xls")));
    file.SetSheet(8);
    // One data row below the 14 rows of the block, so the file of the second round holds a single
    // block. Column 4 of an Ion row is the unit.
    QCOMPARE(file.LastRow(), 15);
    QCOMPARE(file.TextRC(15, 4), QStringLiteral("ppm"));
}

void TestRQ197XTitle::failedSaveGivesRowsBack()
{
    QTemporaryDir dir;
    RowsBench bench(QStringLiteral("RQ 1979"));
    fillRQ1979(bench);
    bench.book1.SetSheet(2);
    const QStringList before = contents(bench.book1);
    Globals::SheetTable[1].CurRow = 0;   // a counter out of step is set right
    Globals::DataModified = true;
    {
        ScriptedPrompts script;
        // The folder does not exist, so the write fails after the name is chosen, and the one
        // queued answer is for the message about it.
        script.save(dir.filePath(QStringLiteral("missing/folder/f.xls")));
        script.answer(platform::ui::Mb::OK);
        QCOMPARE(SaveWorkbook(bench.dialog, bench.book1, bench.book2), int16_t(99));
        QVERIFY2(script.finished(), qPrintable(script.report()));
    }
    QCOMPARE(contents(bench.book1), before);
    QCOMPARE(bench.book1.Sheet(), 2);
    // The counter comes from the rows in the sheet, not from the 0 set above; with 0 kept, the
    // next reading would go over row 1.
    QCOMPARE(Globals::SheetTable[1].CurRow, 3);
    ChannelMode.Current[1] = 0;
    bench.log(1);
    QCOMPARE(Globals::SheetTable[1].CurRow, 4);
    QVERIFY(!Workbook::ClipboardHasData());
}

void TestRQ197XTitle::cancelledSaveChangesNothing()
{
    RowsBench bench(QStringLiteral("RQ 1977"));
    bench.log(1);
    // State 2 tells a cancelled save from a finished one, which sets state 1.
    Globals::ChecksumState = 2;
    bench.dialog.FileName = QStringLiteral("/tmp/opened-before.xls");
    ScriptedPrompts script;
    script.save(QString());
    QCOMPARE(SaveWorkbook(bench.dialog, bench.book1, bench.book2), int16_t(0));
    QVERIFY2(script.finished(), qPrintable(script.report()));
    // The dialog has to open with the file name already held by bench.dialog.
    QCOMPARE(script.asked().first().file.fileName, QStringLiteral("/tmp/opened-before.xls"));
    QCOMPARE(Globals::ChecksumState, int16_t(2));
    QCOMPARE(bench.book1.LastRow(), 1);
}

// Ten readings: the block stands from row 12 without its column titles
// (row 24 deleted) while printing, and leaves the sheet afterwards.
void TestRQ197XTitle::printWithBlockBelow()
{
    QTemporaryDir dir;
    RowsBench bench(QStringLiteral("RQ 1979"));
    Globals::DictTexts[118] = QStringLiteral("Checksum");
    // Ten data rows and a blank row 11 put block row n in sheet row 11 + n: the product line in
    // row 12, the checksum (block row 9) in row 20 and the column titles (block row 13) in row 24.
    for (int i = 0; i < 10; ++i)
        bench.log(1);
    const QStringList before = contents(bench.book1);
    // Wrong on purpose: the counter must come back as 10, the rows really in the sheet, so that
    // the next reading goes to row 11.
    Globals::SheetTable[1].CurRow = 7;
    Globals::DataModified = true;
    const QString pdf = dir.filePath(QStringLiteral("sheet.pdf"));
    {
        PrintWatch watch(bench.book1, pdf);
        PrintSheetWithTitle(bench.dialog, bench.book1, bench.book2, 1, true);
        QCOMPARE(watch.dialogs, 1);
        QCOMPARE(watch.messages, 0);
        // Block rows 10 to 12 are empty and its last row is gone with row 24.
        QCOMPARE(watch.lastRowSeen, 20);
        QVERIFY(watch.seen.contains(QStringLiteral("1:10,3=7.10")));
        QVERIFY(watch.seen.contains(QStringLiteral("1:12,1=") + productLine()));
        QVERIFY(watch.seen.contains(QStringLiteral("1:20,1=Checksum")));
        QVERIFY(watch.seen.contains(QStringLiteral("1:20,3=<115>")));
        // Row 11 has to stay free as the gap between data and block, and <22>, the first column
        // title, must not appear in the sheet.
        for (const QString& cell : watch.seen) {
            QVERIFY2(!cell.startsWith(QStringLiteral("1:11,")), qPrintable(cell));
            QVERIFY2(!cell.contains(QStringLiteral("=<22>")), qPrintable(cell));   // no column titles
        }
    }
    QVERIFY(QFileInfo(pdf).size() > 0);
    QCOMPARE(contents(bench.book1), before);
    QCOMPARE(Globals::SheetTable[1].CurRow, 10);
    // Printing does not count as saving, so the flag set before must still be set.
    QVERIFY(Globals::DataModified);
    QVERIFY(!Workbook::ClipboardHasData());
    bench.log(1);
    QCOMPARE(Globals::SheetTable[1].CurRow, 11);
}

void TestRQ197XTitle::cancelledPrintRestoresSheet()
{
    QTemporaryDir dir;
    RowsBench bench(QStringLiteral("RQ 1977"));
    for (int i = 0; i < 4; ++i)
        bench.log(1);
    const QStringList before = contents(bench.book1);
    PrintWatch watch(bench.book1, dir.filePath(QStringLiteral("x.pdf")));
    watch.cancel = true;
    // Cleared first, because the flag must be set even when the dialog is cancelled: it says that
    // the call is over, not that a page was printed.
    Globals::PrintDone = false;
    PrintSheetWithTitle(bench.dialog, bench.book1, bench.book2, 1, false);
    QVERIFY(Globals::PrintDone);
    QCOMPARE(watch.dialogs, 1);
    // The block goes in before the print dialog is asked, so the cancelled path has to take it out
    // again as well.
    QCOMPARE(contents(bench.book1), before);
    QCOMPARE(Globals::SheetTable[1].CurRow, 4);
}

QTEST_MAIN(TestRQ197XTitle)
#include "tst_rq197xtitle.moc"
