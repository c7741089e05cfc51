// Excel 4 and Excel 5 workbook files: round trips, an independent reader,
// failed writes and bad input.
#include "platform/basic/RuntimeError.h"
#include "platform/book/BookRender.h"
#include "platform/book/Workbook.h"
#include "platform/book/xls/CompoundWrite.h"
#include "platform/book/xls/Xls.h"

#include "NonRegularFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace platform::book;

namespace {

// Turns a throwing call into a number that QCOMPARE can check. 0 means that f returned normally,
// so comparing with an error number also fails when the expected error never came. Any other
// exception type passes through to the caller.
int errorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const basic::RuntimeError& e) {
        return e.number();
    }
    return 0;
}

// A workbook like the program's: several sheets with blanks and '&' in their
// names, one without a name, header texts, numbers, dates and times as
// entries, logical and error values, widths, a hidden column, protection.
void fill(Workbook& b)
{
    // Sheets are counted from 1 here, while bookData().sheets is counted from 0. The calls ending
    // in RC take no sheet number: they work on the sheet that SetSheet chose last.
    b.SetNumSheets(3);
    b.SetSheetName(1, " Ch1 - pH ");
    b.SetSheetName(2, "pH && mV");
    b.SetSheetName(3, "");
    b.SetSheet(1);
    b.SetTextRC(1, 1, "8944 - 1.0");
    b.SetTextRC(3, 1, "Modell:");
    b.SetTextRC(3, 2, "RQ 988 °C µS/cm é €");
    b.SetTextRC(9, 1, "Checksum");
    b.SetTextRC(9, 2, " 1234567");
    // SetNumberFormat takes no cell, so the active cell has to be moved before each format is set.
    // The text given to SetEntryRC is then turned into a value: the independent reader later finds
    // a date in row 15, column 1, not a string.
    b.SetActiveCell(15, 1);
    b.SetNumberFormat("yyyy/mm/dd");
    b.SetEntryRC(15, 1, "2024/05/01");
    b.SetActiveCell(15, 2);
    b.SetNumberFormat("hh:mm:ss");
    b.SetEntryRC(15, 2, "13:45:10");
    b.SetActiveCell(15, 3);
    b.SetNumberFormat("#0.0##");
    b.SetEntryRC(15, 3, "7.0125");
    b.SetNumberRC(15, 4, -0.1);
    b.SetEntryRC(16, 1, "2024/12/31 23:59:59");
    b.SetLogicalRC(16, 2, true);
    b.SetEntryRC(16, 3, "#DIV/0!");
    b.SetTextRC(16, 4, QString(300, QLatin1Char('x'))); // longer than 255
    // SetFont has no cell arguments either and works on the selection. roundTrip looks for this
    // bold font in row 15, column 1.
    b.SetSelection(15, 1, 16, 4);
    b.SetFont("MS Sans Serif", 8, true, false, false, false, 0, false, false);
    b.SetColWidth(1, 3000);
    b.SetColWidth(2, 4, 10240, false);
    // Width 0 is the hidden column. Column 5 keeps its default width between the changed ones, so
    // a width read back into the wrong column shows up in sheetSummary.
    b.SetColWidth(6, 0);
    // Only rows 15 to 40 of column 5 are unlocked. roundTrip checks row 20 in column 5 (unlocked)
    // against row 20 in column 4 (still locked).
    b.SetSelection(15, 5, 40, 5);
    b.SetProtection(false, false);
    b.SetEnableProtection(true);
    b.SetPrintHeader("&LRQ 988&C&A&RPage &P");
    b.SetColText(3, "pH\tmV");
    b.SetSheet(2);
    // Row r holds 1.5 times r, so row 50 holds 75.0, the value the independent reader is asked
    // for.
    for (int r = 1; r <= 50; ++r)
        b.SetNumberRC(r, 1, r * 1.5);
    b.SetSheet(3);
    b.SetTextRC(2, 2, "last");
    // Sheet 1 is made current again, since filling the others moved the book away from it.
    b.SetSheet(1);
}

// Flattens one sheet into text, so that a single QCOMPARE covers name, extent, protection, cells,
// formats and widths, and a failure prints the difference. It leaves the book on the given sheet,
// so callers must call SetSheet again before they read cells of another one.
QString sheetSummary(Workbook& b, int sheet)
{
    b.SetSheet(sheet);
    QStringList out;
    out << QStringLiteral("name=%1 last=%2,%3 prot=%4").arg(b.SheetName(sheet)).arg(b.LastRow()).arg(b.LastCol()).arg(b.EnableProtection());
    // Cells that carry only a style are left out. The three texts and the format go into one arg()
    // call, which replaces all its places in a single pass; chained calls could take a percent
    // sign and digit inside a cell text for a place to fill.
    for (const auto [row, cells] : b.bookData().sheets[size_t(sheet - 1)].cells)
        for (const auto& cell : cells)
            if (cell.hasContent())
                out << QStringLiteral("%1:%2:%3:%4:%5").arg(Workbook::CellRef(row, cell.col())).arg(b.TypeRC(row, cell.col()))
                           .arg(b.EntryRC(row, cell.col()), b.TextRC(row, cell.col()), b.bookData().style(cell.style).format);
    // Columns 1 to 8 take in every width that fill() sets, plus the untouched columns 5, 7 and 8,
    // which must come back with their defaults.
    for (int c = 1; c <= 8; ++c)
        out << QStringLiteral("w%1=%2").arg(c).arg(b.ColWidth(c));
    return out.join('\n');
}

} // namespace

// Qt Test runs each private slot as a test, once for each row that the slot of the same name with
// _data adds. The tests share only m_dir, so each one uses its own file names, mostly with the
// file type in them, and none depends on another having run first.
class TestXlsFiles : public QObject {
    Q_OBJECT
private:
    // Lives as long as the test object and is deleted with everything in it at the end.
    QTemporaryDir m_dir;

private Q_SLOTS:
    // The other tests that run once per file type call this function for their rows, so the column
    // name "type" has to match their QFETCH. The casts are needed because a row value must have
    // exactly the type declared for its column.
    void roundTrip_data()
    {
        QTest::addColumn<int>("type");
        QTest::newRow("Excel 4") << int(FileExcel4);
        QTest::newRow("Excel 5") << int(FileExcel5);
    }

    // Writes the book from fill(), reads it into a fresh one and compares both, then writes the
    // copy again. Sheet 3 is not compared by summary, because its name changes on the way through
    // the file.
    void roundTrip()
    {
        QFETCH(int, type);
        Workbook out;
        fill(out);
        const QString path = m_dir.filePath(QStringLiteral("round%1.XLS").arg(type));
        out.Write(path, type);
        Workbook in;
        // Starts at 0, so the comparison below shows that Read really reported the type it found.
        int readType = 0;
        in.Read(path, readType);
        QCOMPARE(readType, type);
        QCOMPARE(in.NumSheets(), 3);
        QCOMPARE(sheetSummary(in, 1), sheetSummary(out, 1));
        QCOMPARE(sheetSummary(in, 2), sheetSummary(out, 2));
        // a sheet without a name gets one in the file
        QCOMPARE(in.SheetName(3), QString("Sheet3"));
        in.SetSheet(3);
        QCOMPARE(in.TextRC(2, 2), QString("last"));
        // The summaries and the check of sheet 3 moved the current sheet; the locks, fonts, header
        // and headings below belong to sheet 1.
        in.SetSheet(1);
        QVERIFY(!in.CellLocked(20, 5));
        QVERIFY(in.CellLocked(20, 4));
        QCOMPARE(in.FontRC(15, 1).name, QString("MS Sans Serif"));
        QVERIFY(in.FontRC(15, 1).bold);
        QCOMPARE(in.PrintHeader(), QString("&LRQ 988&C&A&RPage &P"));
        // column headings are kept by Excel 5 files only
        QCOMPARE(in.ColText(3), type == FileExcel5 ? QString("pH\tmV") : QString("C"));
        // Column 4 was never given a heading, so it shows its letter in both file types.
        QCOMPARE(in.ColText(4), QString("D"));
        // written again, the file is the same
        const QString again = m_dir.filePath(QStringLiteral("again%1.XLS").arg(type));
        // The name "Sheet3" came from the file. It is taken away again so that the second write
        // starts from the same nameless sheet as the first.
        in.SetSheetName(3, "");
        in.Write(again, type);
        QFile a(path), b(again);
        QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        // Byte equality is asked of Excel 4 files only; for Excel 5 the second write just has to
        // succeed.
        if (type == FileExcel4)
            QCOMPARE(a.readAll(), b.readAll());
    }

    // A file many times larger than what the reader holds at once: records
    // straddle its read window, and the sheets of an Excel 4 workbook lie
    // apart in the file; every cell comes back.
    void largeWorkbookReadsBackEveryCell()
    {
        QFETCH(int, type);
        Workbook out;
        out.SetNumSheets(2);
        // Writes 2 sheets of 5000 rows and 12 columns, 120,000 cells. Besides the sheet names only
        // the number columns depend on s, so they are what reveals records taken from the wrong
        // sheet.
        for (int s = 1; s <= 2; ++s) {
            out.SetSheet(s);
            out.SetSheetName(s, QStringLiteral("Log %1").arg(s));
            for (int r = 1; r <= 5000; ++r)
                for (int c = 1; c <= 12; ++c) {
                    // The columns repeat in fours: 1, 5 and 9 are dates, 2, 6 and 10 times, 3, 7
                    // and 11 numbers, the rest texts.
                    switch (c % 4) {
                    // 1 + r % 28 stays between 01 and 28, so each entry is a real day of March:
                    // row 27 gives 28, row 28 gives 01.
                    case 1: out.SetEntryRC(r, c, QStringLiteral("2026/03/%1").arg(1 + r % 28, 2, 10, QLatin1Char('0'))); break;
                    // The row gives the minutes and the column the seconds: row 65, column 2
                    // becomes 12:05:02.
                    case 2: out.SetEntryRC(r, c, QStringLiteral("12:%1:%2").arg(r % 60, 2, 10, QLatin1Char('0')).arg(c, 2, 10, QLatin1Char('0'))); break;
                    case 3: out.SetNumberRC(r, c, r * 0.001 + c + s); break;
                    // Column 8 ends in 0 to 39 letters, so record lengths vary and records fall at
                    // shifting places relative to the reader's window. The other text columns
                    // repeat one short string.
                    default: out.SetTextRC(r, c, c == 8 ? QStringLiteral("Sample %1 %2").arg(r).arg(QString(r % 40, QLatin1Char('x'))) : QStringLiteral("----")); break;
                    }
                }
        }
        const QString path = m_dir.filePath(QStringLiteral("large%1.xls").arg(type));
        out.Write(path, type);
        // Guards the purpose of the test: a smaller file might fit into the reader's window whole
        // and prove nothing.
        QVERIFY(QFileInfo(path).size() > 1024 * 1024);
        Workbook in;
        // This form of Read returns the file type instead of filling in an argument.
        QCOMPARE(in.Read(path), type);
        QCOMPARE(in.NumSheets(), 2);
        for (int s = 1; s <= 2; ++s) {
            QCOMPARE(in.SheetName(s), QStringLiteral("Log %1").arg(s));
            QCOMPARE(sheetSummary(in, s), sheetSummary(out, s));
        }
    }
    void largeWorkbookReadsBackEveryCell_data() { roundTrip_data(); }

    void greekTextsKeepTheirCodePage_data()
    {
        roundTrip_data();
    }

    void greekTextsKeepTheirCodePage()
    {
        QFETCH(int, type);
        Workbook out;
        // The code page is set on the writing book only. The reading book is fresh, so it can know
        // 1253 only from the file, and the Greek sheet name and text come out right only if it
        // decodes them with that page.
        out.SetCodePage(1253);
        out.SetSheetName(1, "Μετρήσεις");
        out.SetTextRC(1, 1, "Θερμοκρασία °C");
        const QString path = m_dir.filePath(QStringLiteral("greek%1.xls").arg(type));
        out.Write(path, type);
        Workbook in;
        in.Read(path);
        QCOMPARE(in.CodePage(), 1253);
        QCOMPARE(in.SheetName(1), QString("Μετρήσεις"));
        QCOMPARE(in.TextRC(1, 1), QString("Θερμοκρασία °C"));
    }

    void picturesSurviveAnExcel5File()
    {
        Workbook out;
        out.SetTextRC(2, 5, "title");
        QByteArray wmf;
        // The bytes follow a pattern that repeats only after 256 steps, so a lost or misplaced
        // piece of the split picture normally breaks the comparison with wmf.
        for (int i = 0; i < 5000; ++i) // longer than one record
            wmf.append(char(i * 7));
        int id1 = 0, id2 = 0;
        out.ObjNewPicture(1.0f, 6.0f, 21.5f, 31.25f, id1, wmf, 8, 1.02f, 1.05f, QImage(4, 4, QImage::Format_RGB32));
        // The second picture is tiny and has no preview image, so one long and one short picture
        // follow each other in the same file.
        out.ObjNewPicture(2.25f, 1.0f, 3.0f, 2.0f, id2, QByteArray("small"), 8, 1, 1);
        const QString path = m_dir.filePath("gr1.xls");
        out.Write(path, FileExcel5);
        Workbook::SetPictureRenderer([](const QByteArray& m) {
            QImage img(2, 2, QImage::Format_RGB32);
            img.fill(m.size() > 100 ? Qt::blue : Qt::green);
            return img;
        });
        Workbook in;
        in.Read(path);
        // Taken out before the first check, because a failing QCOMPARE leaves the function at once
        // and would leave the renderer set for the tests that follow.
        Workbook::SetPictureRenderer({});
        QCOMPARE(in.ObjCount(), 2);
        // The walk goes from ObjFirstID through ObjNextID, where id 0 means the end, and it must
        // give the pictures in the order in which they were added.
        const Picture* p1 = in.ObjPicture(in.ObjFirstID());
        QVERIFY(p1);
        QCOMPARE(p1->metafile, wmf);
        QCOMPARE(p1->x1, 1.0f);
        QCOMPARE(p1->y1, 6.0f);
        QCOMPARE(p1->x2, 21.5f);
        QCOMPARE(p1->y2, 31.25f);
        QVERIFY(PictureShown(*p1));
        const Picture* p2 = in.ObjPicture(in.ObjNextID(p1->id));
        QVERIFY(p2);
        QCOMPARE(p2->metafile, QByteArray("small"));
        QCOMPARE(p2->x1, 2.25f);
        QCOMPARE(in.ObjNextID(p2->id), 0);
        // deleting every object, first to last
        for (int id = in.ObjFirstID(); id != 0; id = in.ObjFirstID())
            in.ObjDelete(id);
        QCOMPARE(in.ObjCount(), 0);
        QCOMPARE(in.TextRC(2, 5), QString("title"));
        // the independent reader still reads the file
        if (QFile::exists("/usr/bin/python3")) {
            // xlrd counts rows and columns from 0, so cell_value(1, 4) is row 2, column 5. Its log
            // goes to the null device because xlrd logs to standard output by default, and a
            // warning there would spoil the compared text.
            QProcess py;
            py.start("/usr/bin/python3", {"-c", "import sys, os, xlrd; b = xlrd.open_workbook(sys.argv[1], logfile=open(os.devnull, 'w')); print(b.sheet_by_index(0).cell_value(1, 4))", path});
            QVERIFY(py.waitForFinished(60000));
            QCOMPARE(py.readAllStandardOutput().trimmed(), QByteArray("title"));
        }
    }

    void independentReaderSeesTheSameWorkbook_data()
    {
        roundTrip_data();
    }

    // Lets the Python library xlrd read the file, so that a mistake made the same way in this
    // program's writer and reader cannot cancel itself out.
    void independentReaderSeesTheSameWorkbook()
    {
        QFETCH(int, type);
        if (!QFile::exists("/usr/bin/python3"))
            QSKIP("/usr/bin/python3 is missing");
        Workbook out;
        fill(out);
        const QString path = m_dir.filePath(QStringLiteral("xlrd%1.xls").arg(type));
        out.Write(path, type);
        // Prints the workbook as JSON. Each cell that is not empty is stored under "row,column",
        // counted from 1 as in Workbook, as a pair of xlrd's cell type and the value. Dates are
        // spread into year, month, day, hour, minute and second, so no serial numbers need
        // comparing here.
        const char* script = R"(
import json, os, sys, xlrd
b = xlrd.open_workbook(sys.argv[1], logfile=open(os.devnull, "w"))
out = {"biff": b.biff_version, "sheets": []}
for s in b.sheets():
    cells = {}
    for r in range(s.nrows):
        for c in range(s.ncols):
            t = s.cell_type(r, c)
            v = s.cell_value(r, c)
            if t == xlrd.XL_CELL_EMPTY:
                continue
            if t == xlrd.XL_CELL_DATE:
                v = list(xlrd.xldate_as_tuple(v, b.datemode))
            cells["%d,%d" % (r + 1, c + 1)] = [t, v]
    out["sheets"].append({"name": s.name, "cells": cells})
print(json.dumps(out))
)";
        QProcess py;
        py.start("/usr/bin/python3", {"-c", script, path});
        QVERIFY(py.waitForFinished(60000));
        // A script error, such as a missing xlrd module, is reported with Python's own message
        // rather than as a puzzling JSON mismatch.
        QVERIFY2(py.exitCode() == 0, py.readAllStandardError().constData());
        const QJsonObject doc = QJsonDocument::fromJson(py.readAllStandardOutput()).object();
        if (type == FileExcel5)
            QCOMPARE(doc["biff"].toInt(), 50);
        const QJsonArray sheets = doc["sheets"].toArray();
        QCOMPARE(sheets.size(), 3);
        QCOMPARE(sheets[0]["name"].toString(), QString(" Ch1 - pH "));
        QCOMPARE(sheets[1]["name"].toString(), QString("pH && mV"));
        QCOMPARE(sheets[2]["name"].toString(), QString("Sheet3"));
        const QJsonObject cells = sheets[0]["cells"].toObject();
        // Gives the pair for one cell: [0] is the type, [1] the value. An unknown key gives an
        // empty array, so a missing cell fails the comparison that follows.
        auto cell = [&](const char* ref) { return cells[ref].toArray(); };
        QCOMPARE(cell("3,2")[1].toString(), QString("RQ 988 °C µS/cm é €"));
        QCOMPARE(cell("9,1")[1].toString(), QString("Checksum"));
        QCOMPARE(cell("15,1")[0].toInt(), 3); // a date
        QCOMPARE(cell("15,1")[1].toArray(), QJsonArray({2024, 5, 1, 0, 0, 0}));
        // A time without a date has zeros for year, month and day.
        QCOMPARE(cell("15,2")[1].toArray(), QJsonArray({0, 0, 0, 13, 45, 10}));
        QCOMPARE(cell("16,1")[1].toArray(), QJsonArray({2024, 12, 31, 23, 59, 59}));
        QCOMPARE(cell("15,3")[1].toDouble(), 7.0125);
        QCOMPARE(cell("15,4")[1].toDouble(), -0.1);
        QCOMPARE(cell("16,2")[0].toInt(), 4); // logical
        QCOMPARE(cell("16,3")[0].toInt(), 5); // error
        // All 300 characters must arrive, though the text is longer than 255.
        QCOMPARE(cell("16,4")[1].toString().size(), 300);
        int count = 0;
        // Inside this loop the name cells means the sheet's own rows and hides the JSON object;
        // after it the name means the JSON object again.
        for (const auto [row, cells] : out.bookData().sheets[0].cells)
            for (const auto& c : cells)
                count += c.hasContent();
        // Equal counts show that the file has neither lost cells nor gained ones that the book
        // does not have.
        QCOMPARE(cells.size(), count);
        QCOMPARE(sheets[1]["cells"].toObject().size(), 50);
        QCOMPARE(sheets[1]["cells"].toObject()["50,1"].toArray()[1].toDouble(), 75.0);
    }

    void rowLimit_data()
    {
        roundTrip_data();
    }

    void rowLimit()
    {
        QFETCH(int, type);
        // 16,384 rows fit; one more row makes the write fail without
        // touching the existing file
        Workbook b;
        b.SetTextRC(1, 1, "first");
        // A single number in the last allowed row is enough to reach the limit; the rows between
        // stay empty.
        b.SetNumberRC(xls::kFileMaxRows, 2, 1);
        const QString path = m_dir.filePath(QStringLiteral("limit%1.xls").arg(type));
        b.Write(path, type);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The bytes are kept so that the file can be compared after the refused write, which goes
        // to the same path.
        const QByteArray before = f.readAll();
        f.close();
        b.SetNumberRC(xls::kFileMaxRows + 1, 2, 2);
        QCOMPARE(errorOf([&] { b.Write(path, type); }), BookErr::TooLarge);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
        QCOMPARE(b.LastRow(), xls::kFileMaxRows + 1); // nothing is cut in memory
        // a text longer than a record holds is refused, not cut
        Workbook t;
        t.SetTextRC(1, 1, QString(3000, QLatin1Char('y')));
        QCOMPARE(errorOf([&] { t.Write(path, type); }), BookErr::TooLarge);
    }

    // Tries several ways for a write to fail and checks at the end that keep.xls still has its
    // first bytes.
    void failedWriteLeavesTheOldFile()
    {
        Workbook b;
        fill(b);
        const QString path = m_dir.filePath("keep.xls");
        b.Write(path, FileExcel5);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray before = f.readAll();
        f.close();
        QCOMPARE(errorOf([&] { b.Write(m_dir.filePath("no/such/folder/x.xls"), FileExcel5); }), BookErr::FileAccess);
        // File type 3 is neither of the two that can be written. The path is that of the good
        // file, so the refusal must come before the file is touched.
        QCOMPARE(errorOf([&] { b.Write(path, 3); }), BookErr::InvalidArgument);
        // the target is a folder: the temporary file cannot replace it
        QDir(m_dir.path()).mkpath("folder.xls");
        QCOMPARE(errorOf([&] { b.Write(m_dir.filePath("folder.xls"), FileExcel4); }), BookErr::FileAccess);
        QVERIFY(QFileInfo(m_dir.filePath("folder.xls")).isDir());
        // a read-only folder (unless the tests run with rights that ignore it)
        QTemporaryDir ro;
        const QString roPath = ro.filePath("old.xls");
        // The old file has to be written while the folder still allows it; the rights are taken
        // away only afterwards.
        b.Write(roPath, FileExcel4);
        QFile::setPermissions(ro.path(), QFile::ReadOwner | QFile::ExeOwner);
        Workbook other;
        other.SetTextRC(1, 1, "new");
        const int err = errorOf([&] { other.Write(roPath, FileExcel4); });
        // The rights are given back before any check, since a failing check returns early and the
        // temporary folder could then not be emptied.
        QFile::setPermissions(ro.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // 0 is accepted because a user such as root can write in spite of the folder's rights.
        // Only after a real failure must the old book, with the text that fill() put in its first
        // cell, still be there.
        QVERIFY(err == 0 || err == BookErr::FileAccess || err == basic::Err::PermissionDenied);
        if (err != 0) {
            Workbook back;
            back.Read(roPath);
            QCOMPARE(back.TextRC(1, 1), QString("8944 - 1.0"));
        }
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
    }

    // Each row gives the bytes of a file, the error number expected and a piece of text that the
    // message must contain. Most rows are damaged copies of one good workbook, so the damage is
    // the only thing that can cause the error.
    void badFilesGiveClearErrors_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("says");
        Workbook b;
        fill(b);
        const QByteArray x5 = xls::encodeExcel5File(b.bookData());
        const QByteArray x4 = xls::encodeBiff4W(b.bookData());
        QTest::newRow("empty") << QByteArray() << BookErr::BadFileFormat << "empty";
        QTest::newRow("text renamed") << QByteArray("Date;Time;pH\r\n2024/05/01;12:00;7.01\r\n")
                                      << BookErr::BadFileFormat << "not an Excel";
        // The length 8 is given because the literal contains zero bytes; without it the array
        // would end after five bytes. The bytes begin like a ZIP archive, which is what an xlsx
        // file is.
        QTest::newRow("xlsx") << QByteArray("PK\x03\x04\x14\x00\x06\x00", 8) << BookErr::BadFileFormat << "Excel 2007";
        QByteArray biff8 = xls::encodeBiff5Stream(b.bookData());
        // A record starts with two bytes of id and two of length. The BOF version follows low byte
        // first, so byte 5 is its high byte.
        biff8[5] = 0x06; // BOF version 0x0600
        QTest::newRow("excel 97 stream") << biff8 << BookErr::BadFileFormat << "Excel 97";
        QTest::newRow("excel 4 cut in a sheet") << x4.left(x4.size() / 2) << BookErr::BadFileFormat << "truncated";
        // Three bytes are not even a whole record header, which takes four.
        QTest::newRow("excel 4 header only") << x4.left(3) << BookErr::BadFileFormat << "not an Excel";
        // 600 bytes are more than one 512-byte sector of the compound file, so the loss cannot be
        // mere padding within the last sector.
        QTest::newRow("excel 5 cut") << x5.left(x5.size() - 600) << BookErr::BadFileFormat << "";
        QTest::newRow("excel 5 first sector") << x5.left(512) << BookErr::BadFileFormat << "";
        QByteArray badOffset = x4;
        // Finds the first bytes 8F 00, the id of a sheet header record in low-high order. The
        // sheet length starts four bytes further on, after the record's id and size. Setting its
        // three low bytes to FF makes it at least 16,777,215, far more than this small file holds.
        const int hdr = badOffset.indexOf(QByteArray("\x8f\x00", 2));
        badOffset[hdr + 4] = char(0xFF); // sheet length far past the end
        badOffset[hdr + 5] = char(0xFF);
        badOffset[hdr + 6] = char(0xFF);
        QTest::newRow("excel 4 sheet length") << badOffset << BookErr::BadFileFormat << "truncated";
    }

    void badFilesGiveClearErrors()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, error);
        QFETCH(QString, says);
        const QString path = m_dir.filePath("bad.XLS");
        QFile f(path);
        // Every row uses the same path; opening for writing only empties what the row before left
        // there.
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        Workbook b;
        b.SetTextRC(1, 1, "kept");
        try {
            b.Read(path);
            // Reached only if Read did not throw. QFAIL records the failure and returns; it is not
            // an exception that the catch below could take.
            QFAIL("the bad file was read");
        } catch (const basic::RuntimeError& e) {
            QCOMPARE(e.number(), error);
            QVERIFY2(e.description().contains(says), qPrintable(e.description()));
            // The message has to name the file too, so that a user can tell which one is bad.
            QVERIFY(e.description().contains("bad.XLS"));
        }
        QCOMPARE(b.TextRC(1, 1), QString("kept")); // the workbook is left as it was
        QCOMPARE(errorOf([&] { b.Read(m_dir.filePath("missing.xls")); }), BookErr::FileNotFound);
    }

    // Another program cuts the file again and again while it is read: each
    // read gives the workbook or error 321, never a fault, and a failed read
    // leaves the workbook in memory as it was.
    void fileCutWhileItIsReadGivesAnError_data() { roundTrip_data(); }
    void fileCutWhileItIsReadGivesAnError()
    {
        QFETCH(int, type);
        Workbook out;
        for (int r = 1; r <= 3000; ++r)
            for (int c = 1; c <= 12; ++c)
                out.SetNumberRC(r, c, r * 0.25 + c);
        const QString path = m_dir.filePath(QStringLiteral("cut%1.xls").arg(type));
        out.Write(path, type);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Read before the fork, so the child has its own copy in memory and can restore the file
        // without reading it.
        const QByteArray whole = f.readAll();
        f.close();
        const QByteArray name = QFile::encodeName(path);
        const pid_t cutter = ::fork();
        QVERIFY(cutter >= 0);
        // The child must never run on into the test code. It leaves through _exit, which skips
        // exit handlers and does not flush output buffers copied from the parent.
        if (cutter == 0) {
            // The other program: puts the whole file back, then cuts it at
            // one of 40 points, for ever.
            const int fd = ::open(name.constData(), O_WRONLY);
            // The pauses change with i, from 200 to 1699 microseconds with the whole file and from
            // 100 to 999 with the cut one, so that cuts meet the reader at different moments.
            for (unsigned i = 0; fd >= 0; ++i) {
                // Writes from offset 0 and so brings the file back to full length after the last
                // cut.
                if (::pwrite(fd, whole.constData(), size_t(whole.size()), 0) != whole.size())
                    break;
                ::usleep(200 + (i * 7919) % 1500);
                // The length runs through fortieths of the file: i = 0 leaves nothing, i = 20
                // about half, i = 39 nearly all, and i = 40 starts again at nothing.
                if (::ftruncate(fd, off_t(whole.size() / 40 * (i % 40))) != 0)
                    break;
                ::usleep(100 + (i * 104729) % 900);
            }
            ::_exit(0);
        }
        int read = 0, refused = 0;
        for (int i = 0; i < 50; ++i) {
            // A new book for each attempt, marked with a text, so that a failed read which had
            // already changed something would be noticed.
            Workbook in;
            in.SetTextRC(1, 1, QStringLiteral("kept"));
            try {
                in.Read(path);
                ++read;
            } catch (const basic::RuntimeError& e) {
                ++refused;
                QCOMPARE(e.number(), BookErr::BadFileFormat);
                QCOMPARE(in.TextRC(1, 1), QStringLiteral("kept"));
            }
        }
        ::kill(cutter, SIGKILL);
        int status = 0;
        ::waitpid(cutter, &status, 0);
        // Only the sum is fixed. How many reads succeed depends on timing, so neither count is
        // checked alone.
        QCOMPARE(read + refused, 50);
    }

    // Several sheet entries that point at the same records (or at the book's
    // own) would each make a copy of one sheet: the file is refused.
    void sheetEntriesSharingRecordsAreRefused_data()
    {
        QTest::addColumn<bool>("container");
        QTest::addColumn<int>("entries");
        QTest::addColumn<bool>("atBook");
        QTest::newRow("16 entries, one sheet, workbook stream") << false << 16 << false;
        QTest::newRow("16 entries, one sheet, Excel 5 file") << true << 16 << false;
        QTest::newRow("2 entries, one sheet") << true << 2 << false;
        QTest::newRow("entry at the book's records") << false << 2 << true;
    }
    void sheetEntriesSharingRecordsAreRefused()
    {
        QFETCH(bool, container);
        QFETCH(int, entries);
        QFETCH(bool, atBook);
        Workbook b;
        // Each sheet gets 200 numbers that depend on s, so the book is valid until its entries are
        // changed below.
        b.SetNumSheets(entries);
        for (int s = 1; s <= entries; ++s) {
            b.SetSheet(s);
            for (int r = 1; r <= 200; ++r)
                b.SetNumberRC(r, 1, r + s);
        }
        QByteArray stream = xls::encodeBiff5Stream(b.bookData());
        // every entry after the first points where the first one does (or at
        // the start of the stream)
        qsizetype pos = 0;
        quint32 first = 0;
        int seen = 0;
        // Walks the stream record by record: two bytes of id, two of data length, low byte first,
        // then the data. The loop needs four bytes left for a header.
        while (pos + 4 <= stream.size()) {
            // The uchar conversions matter because char may be signed: a byte such as 0x85 would
            // otherwise fill the upper bits with ones.
            const int id = uchar(stream[pos]) | (uchar(stream[pos + 1]) << 8);
            const int len = uchar(stream[pos + 2]) | (uchar(stream[pos + 3]) << 8);
            // 0x000A ends the book's own records. The sheet entries all lie before it, so the
            // sheets' records are never searched.
            if (id == 0x000A)
                break;
            // A sheet entry. Its data starts with a four-byte offset to the sheet's first record,
            // hence pos + 4.
            if (id == 0x0085) {
                if (seen++ == 0) {
                    first = quint32(uchar(stream[pos + 4])) | (quint32(uchar(stream[pos + 5])) << 8)
                            | (quint32(uchar(stream[pos + 6])) << 16) | (quint32(uchar(stream[pos + 7])) << 24);
                } else {
                    // Offset 0 is where the book's own records start, so such an entry names the
                    // book itself as a sheet.
                    const quint32 to = atBook ? 0 : first;
                    // Stores the offset low byte first: 0x1234 becomes 34 12 00 00. The record
                    // keeps its length, so the walk stays in step.
                    for (int k = 0; k < 4; ++k)
                        stream[pos + 4 + k] = char((to >> (8 * k)) & 0xFF);
                }
            }
            pos += 4 + len;
        }
        // Makes sure that every entry was found; otherwise the file might be refused, or read, for
        // a reason that has nothing to do with this test.
        QCOMPARE(seen, entries);
        // decodeFile takes both forms, the bare record stream and the same stream under the name
        // "Book" in a compound file, and must refuse both.
        const QByteArray file = container ? xls::buildCompoundFile({{QStringLiteral("Book"), stream}}) : stream;
        int type = 0;
        try {
            const BookData got = xls::decodeFile(file, type);
            QFAIL(qPrintable(QStringLiteral("read with %1 sheets").arg(got.sheets.size())));
        } catch (const basic::RuntimeError& e) {
            QCOMPARE(e.number(), BookErr::BadFileFormat);
            QVERIFY2(e.description().contains(QLatin1String("corrupt")), qPrintable(e.description()));
        }
    }

    // What is not a regular file is refused at once with a clear message:
    // a FIFO (no writer ever comes), a device without end, a folder.
    void specialFilesAreRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("FIFO") << "fifo";
        QTest::newRow("/dev/zero") << "zero";
        QTest::newRow("folder") << "folder";
    }
    void specialFilesAreRefused()
    {
        QFETCH(QString, kind);
        // The helper returns the path to use, which is why the message is later searched for this
        // value and not for the name passed in. An empty path means that there is nothing to test
        // with.
        const QString path = MakeNonRegularFile(kind, m_dir.filePath(QStringLiteral("special-%1.xls").arg(kind)));
        QVERIFY(!path.isEmpty());
        Workbook in;
        in.SetTextRC(1, 1, QStringLiteral("kept"));
        // Stays 0 if Read does not throw, and the comparison with FileAccess then fails.
        int number = 0;
        QString message;
        {
            // The inner block ends the writer's life before the checks, so an early return from
            // one of them cannot cut across it.
            const FifoWriterLater writer(path, QByteArray());
            try {
                in.Read(path);
            } catch (const basic::RuntimeError& e) {
                number = e.number();
                message = e.description();
            }
        }
        QCOMPARE(number, BookErr::FileAccess);
        QVERIFY2(message.contains(path) && (message.contains(QLatin1String("not a regular file"))
                                            || message.contains(QLatin1String("folder"))),
                 qPrintable(message));
        QCOMPARE(in.TextRC(1, 1), QStringLiteral("kept"));
    }

    void everyPrefixAndFlippedByteIsHandled()
    {
        // short fuzz: no crash, either a workbook or a clear error
        Workbook b;
        fill(b);
        for (const QByteArray& file : {xls::encodeBiff4W(b.bookData()), xls::encodeExcel5File(b.bookData())}) {
            // Cuts at 0, 97, 194 and so on. A prefix that still decodes is accepted; a
            // RuntimeError must carry the bad-format number, and any other exception fails the
            // test.
            for (int len = 0; len < file.size(); len += 97) {
                int type = 0;
                try {
                    xls::decodeFile(file.left(len), type);
                } catch (const basic::RuntimeError& e) {
                    QCOMPARE(e.number(), BookErr::BadFileFormat);
                }
            }
            // the same cut files read from disk, where the reader takes the
            // file piece by piece
            const QString path = m_dir.filePath("cut.xls");
            for (int len = 0; len < file.size(); len += 389) {
                QFile f(path);
                QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
                f.write(file.left(len));
                f.close();
                Workbook in;
                in.SetTextRC(1, 1, "kept");
                try {
                    in.Read(path);
                } catch (const basic::RuntimeError& e) {
                    QCOMPARE(e.number(), BookErr::BadFileFormat);
                    QCOMPARE(in.TextRC(1, 1), QString("kept"));
                }
            }
            // A fixed seed makes the same damage on every run, so a failure can be repeated.
            quint32 seed = 12345;
            for (int i = 0; i < 400; ++i) {
                QByteArray bad = file;
                for (int k = 0; k < 4; ++k) {
                    // The product wraps at 32 bits, which is well defined for unsigned numbers.
                    seed = seed * 1664525u + 1013904223u;
                    // The remainder picks the position and the top eight bits give the new value.
                    // Up to four bytes change per round, fewer if a position repeats or a byte
                    // gets its old value.
                    bad[int(seed % quint32(bad.size()))] = char(seed >> 24);
                }
                int type = 0;
                try {
                    xls::decodeFile(bad, type);
                } catch (const basic::RuntimeError& e) {
                    QCOMPARE(e.number(), BookErr::BadFileFormat);
                }
            }
        }
    }
};

// Supplies main(), which runs the slots of the class. The moc file is included below because a
// class with Q_OBJECT that is defined in a .cpp file needs its generated code in the same unit.
QTEST_MAIN(TestXlsFiles)
#include "tst_xlsfiles.moc"
