// Printing a sheet with its header block appended below the data, to PDF.
#include "BenchFixture.h"
#include "PdfReadBack.h"

#include "core/Globals.h"
#include "core/IniFiles.h"
#include "families/rq988/RQ988Code.h"
#include "platform/ui/Prompts.h"
#include "platform/ui/ScriptedPrompts.h"
#include "workbook/PrintSession.h"
#include "workbook/Workbook.h"
#include "workbook/WorkbookGlobals.h"
#include "workbook/RQ988Globals.h"

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <functional>
#include <memory>

using F1Book = platform::book::Workbook;
using namespace platform::ui;

namespace {

// Answers the print dialog (and nothing else), looking at the sheet first.
class PrintPrompts : public Prompts {
public:
    explicit PrintPrompts(std::function<std::optional<PrintDialogAnswer>(const PrintDialogRequest&)> onPrint)
        : m_onPrint(std::move(onPrint))
    {
        installPrompts(this);
    }
    ~PrintPrompts() override { installPrompts(nullptr); }
    int dialogs = 0;
    int messageBox(const MessageBoxRequest& r) override
    {
        QTest::qFail(qPrintable(QStringLiteral("unexpected message: ") + r.text), __FILE__, __LINE__);
        return Mb::Cancel;
    }
    std::optional<FileDialogAnswer> fileDialog(const FileDialogRequest&) override { return std::nullopt; }
    std::optional<PrintDialogAnswer> printDialog(const PrintDialogRequest& r) override
    {
        ++dialogs;
        return m_onPrint(r);
    }
    int showModal(QWidget*) override { return 0; }

private:
    std::function<std::optional<PrintDialogAnswer>(const PrintDialogRequest&)> m_onPrint;
};

PrintDialogAnswer toPdf(const QString& path, bool selection = false)
{
    PrintDialogAnswer a;
    a.outputFileName = path;
    a.landscape = true;
    a.selection = selection;
    return a;
}

void printedSheetsData()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("dictionary");
    for (const char* model : {"RQ 988", "PH 647", "RQ 997"})
        for (const char* dictionary : {"8944en.voc", "8944gr.voc"})
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(model), QLatin1String(dictionary))))
                << model << dictionary;
}

struct PrintedSheets {
    std::unique_ptr<QTemporaryDir> dir = std::make_unique<QTemporaryDir>();
    QString pdf;
    QStringList pages;                 // pdftotext -layout, page by page
    QMap<QString, QStringList> titles; // sheet tab -> its column headings
    QMap<QString, QSet<QString>> filled; // sheet tab -> headings of the columns holding values
    int remarks = 0;                   // rows holding a remark
    QString remark;
};

// The texts of the sheet tabs the grid shows.
QStringList tabTexts(const platform::book::F1Book& grid)
{
    QStringList out;
    if (const QTabBar* tabs = grid.findChild<QTabBar*>())
        for (int i = 0; i < tabs->count(); ++i)
            out << tabs->tabText(i);
    return out;
}

// Prints the sheets of the test row's model with the test row's dictionary,
// laid out as the bench window lays them out: the RQ 988's six sheets (the
// first running over more than one page down) as its clear/print dialog
// prints them all, or the PH 647's or RQ 997's one sheet as the Print button
// prints it. Readings as the meters' rows hold them: the date and the time as
// entries, the values as texts; every third row an over range remark.
PrintedSheets printSheets()
{
    QFETCH(QString, model);
    QFETCH(QString, dictionary);
    PrintedSheets out;
    resetGlobals(model);
    const bool rq988 = model == QLatin1String("RQ 988");
    Globals::DictTexts.fill(QString());
    ArkiFunz::LoadDictionarySection(QStringLiteral("Bench"), QStringLiteral(APP_BIN_DIR "/") + dictionary,
                                    Globals::DictTexts);
    out.remark = Globals::DictTexts.at(228) + QStringLiteral(" 60.0 °C");
    FakeBench bench;
    bench.units = {QStringLiteral("pH"), QStringLiteral("°C")};
    F1Book& b = *bench.book1;
    auto fill = [&](int rows) {
        for (int r = 1; r <= rows; ++r) {
            b.SetEntryRC(r, 1, QStringLiteral("2026/12/16"));
            b.SetEntryRC(r, 2, QStringLiteral("18:%1:45").arg(r % 60, 2, 10, QLatin1Char('0')));
            for (int c = 3; c < b.MaxCol(); ++c)
                b.SetTextRC(r, c, QString::number(7.012 + c * 3 - r, 'f', 3));
            if (r % 3 == 1) {
                b.SetTextRC(r, b.MaxCol(), out.remark);
                ++out.remarks;
            }
        }
    };
    if (rq988) {
        Globals::RQ988SheetMode = 1;
        RQ988Code::SetConnectedSheets(b);
        for (int n = 1; n <= b.NumSheets(); ++n) {
            b.SetSheet(n);
            const int rows = n == 1 ? 60 : 3;
            fill(rows);
            Globals::RQ988SheetTable[size_t(n)].CurRow = rows;
        }
    } else {
        workbook::intesta_foglio(bench);
        fill(3);
    }
    QCoreApplication::processEvents();   // the grid shows the sheets laid out
    const QStringList tabs = tabTexts(*bench.book1);
    if (tabs.size() != b.NumSheets())
        QTest::qFail("the grid shows no tab for every sheet", __FILE__, __LINE__);
    for (int n = 1; n <= b.NumSheets() && n <= tabs.size(); ++n) {
        b.SetSheet(n);
        QStringList titles;
        QSet<QString> filled;
        for (int c = 1; c <= b.MaxCol(); ++c) {
            titles << b.ColText(c).simplified();
            for (int r = 1; r <= b.LastRow(); ++r)
                if (b.TypeRC(r, c) != 0)
                    filled.insert(titles.last());
        }
        out.titles.insert(tabs[n - 1].simplified(), titles);
        out.filled.insert(tabs[n - 1].simplified(), filled);
    }
    b.SetSheet(1);
    b.SetSelection(1, 1, 1, 1);

    out.pdf = out.dir->filePath(QStringLiteral("sheets.pdf"));
    PrintPrompts prompts([&](const PrintDialogRequest&) { return std::optional<PrintDialogAnswer>(toPdf(out.pdf)); });
    if (rq988) {
        const workbook::PrintSession session(b);
        Globals::RQ988PrintDone = false;
        for (int n = 1; n <= b.NumSheets() && !Globals::RQ988PrintDone; ++n)
            RQ988Code::PrintSheetWithHeader(bench.dialog, b, *bench.book2, int16_t(n), false);
    } else {
        ArkiFunz::PrintSheetWithHeader(bench.dialog, b, *bench.book2);
    }
    if (prompts.dialogs != 1)
        QTest::qFail("the print dialog was not shown once", __FILE__, __LINE__);
    out.pages = PdfLayoutText(out.pdf).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    if (out.pages.size() < (rq988 ? 6 : 1))
        QTest::qFail(qPrintable(QStringLiteral("%1 pages").arg(out.pages.size())), __FILE__, __LINE__);
    return out;
}

// The lines of a page with their runs of blanks made one.
QStringList pageLines(const QString& page)
{
    QStringList lines = page.split(QLatin1Char('\n'));
    for (QString& line : lines)
        line = line.simplified();
    lines.removeAll(QString());
    return lines;
}

// A printed sheet holding a long text in one cell of its first reading row,
// printed as the bench window's Print button prints it; its pages as text.
QString printLongText(int column, const QString& text)
{
    resetGlobals(QStringLiteral("PH 647"));
    FakeBench bench;
    F1Book& b = *bench.book1;
    workbook::intesta_foglio(bench);
    for (int r = 1; r <= 4; ++r) {
        b.SetEntryRC(r, 1, QStringLiteral("2026/12/16"));
        b.SetEntryRC(r, 2, QStringLiteral("18:%1:45").arg(r, 2, 10, QLatin1Char('0')));
        for (int c = 3; c < b.MaxCol(); ++c)
            b.SetTextRC(r, c, QString::number(7.012 + c * 3 - r, 'f', 3));
    }
    b.SetTextRC(1, column > 0 ? column : b.MaxCol(), text);
    b.SetSelection(1, 1, 1, 1);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("long.pdf"));
    PrintPrompts prompts([&](const PrintDialogRequest&) { return std::optional<PrintDialogAnswer>(toPdf(pdf)); });
    ArkiFunz::PrintSheetWithHeader(bench.dialog, b, *bench.book2);
    return PdfLayoutText(pdf);
}

} // namespace

class TestPrint : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { resetGlobals(QStringLiteral("RQ 9144")); }

    void headerAppendedThenRemoved_data()
    {
        QTest::addColumn<bool>("saveDisabled");
        QTest::addColumn<QString>("stateText");
        QTest::newRow("unsaved data") << false << "D115";
        QTest::newRow("save button disabled") << true << "D116";
    }
    void headerAppendedThenRemoved()
    {
        QFETCH(bool, saveDisabled);
        QFETCH(QString, stateText);
        FakeBench bench;
        bench.b_save->setEnabled(!saveDisabled);
        F1Book& b = *bench.book1;
        b.SetMaxCol(5);
        fillReadings(b, 4);
        b.SetSelection(1, 1, 1, 1);
        const QStringList before = sheetEntries(b);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("p.pdf"));
        bool seen = false;
        PrintPrompts prompts([&](const PrintDialogRequest& r) -> std::optional<PrintDialogAnswer> {
            seen = true;
            // Whole-sheet choice preselected for a single cell, no print to file.
            [&] {
                QVERIFY(!r.selection);
                // Print to file only where no printer is installed.
                QCOMPARE(r.allowPrintToFile, QPrinterInfo::availablePrinters().isEmpty());
                QVERIFY(!r.allowPageRange);
                QVERIFY(r.landscape);
                // One empty row below the data, then the block from row 6;
                // its last filled row is the checksum row.
                QCOMPARE(b.LastRow(), 14);
                QCOMPARE(b.TypeRC(5, 1), 0);
                QCOMPARE(b.TextRC(6, 1), QStringLiteral("8944 - 1.0.0"));
                QCOMPARE(b.TextRC(14, 1), QStringLiteral("Checksum"));
                QVERIFY(b.TextRC(14, 2).startsWith(QLatin1Char(' ')));
                QCOMPARE(b.TextRC(14, 3), stateText);
                QCOMPARE(b.TextRC(11, 2), QStringLiteral("4"));
                QVERIFY(b.PrintHeader().startsWith(QLatin1String("8944 1.0.0 - ")));
            }();
            return toPdf(pdf);
        });
        ArkiFunz::PrintSheetWithHeader(bench.dialog, b, *bench.book2);
        QVERIFY(seen);
        // The whole sheet was printed, block included.
        QCOMPARE(b.PrintArea().remove(QLatin1Char('$')), QStringLiteral("A1:E14"));
        QCOMPARE(sheetEntries(b), before);
        QVERIFY(!F1Book::ClipboardHasData());
        QCOMPARE(Globals::ChecksumState, int16_t(1));
        QFile f(pdf);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.read(5) == "%PDF-");
    }

    // The printout read back: the page's header line, then every cell of
    // the data and of the block below them in order, each at the size the
    // grid shows it. Meanwhile the grid keeps showing the sheet as it was.
    void printoutReadsBack()
    {
        FakeBench bench;
        F1Book& b = *bench.book1;
        fillReadings(b, 4);
        // Columns wide enough for a date, as the sheet layouts make them.
        b.SetColWidth(1, 5, 14 * 256, false);
        b.SetSelection(1, 1, 1, 1);
        bench.window.resize(600, 500);
        bench.window.show();
        QCoreApplication::processEvents();
        const QImage shown = bench.book1->grab().toImage();
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("sheet.pdf"));
        struct Cell {
            QString text;
            double size;
        };
        QList<Cell> cells;
        QString header;
        PrintPrompts prompts([&](const PrintDialogRequest&) -> std::optional<PrintDialogAnswer> {
            header = b.PrintHeader();
            for (int r = 1; r <= b.LastRow(); ++r)
                for (int c = 1; c <= b.LastColForRow(r); ++c)
                    if (!b.TextRC(r, c).trimmed().isEmpty())
                        cells << Cell{b.TextRC(r, c).trimmed(), b.FontRC(r, c).size};
            // The grid still shows the data alone.
            [&] {
                QCOMPARE(b.LastRow(), 14);
                QVERIFY(bench.book1->grab().toImage() == shown);
            }();
            return toPdf(pdf);
        });
        ArkiFunz::PrintSheetWithHeader(bench.dialog, b, *bench.book2);
        QCOMPARE(prompts.dialogs, 1);
        // The hold has ended.
        QVERIFY(bench.book1->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly).isEmpty());

        const QList<PdfTextRun> runs = PdfTextRuns(pdf);
        const QString all = PdfRunsText(runs);
        QCOMPARE(PdfPageCount(pdf), 1);
        QVERIFY2(!runs.isEmpty() && runs.first().text == header, qPrintable(header + QStringLiteral("\n") + all));
        QVERIFY(cells.size() > 20);
        qsizetype run = 1, at = 0;
        for (const Cell& cell : cells) {
            // The next run holding the text, from where the last one was found.
            while (run < runs.size() && runs[run].text.indexOf(cell.text, at) < 0) {
                ++run;
                at = 0;
            }
            QVERIFY2(run < runs.size(), qPrintable(QStringLiteral("missing or out of order: ") + cell.text
                                                   + QStringLiteral("\n") + all));
            QVERIFY2(std::abs(runs[run].size - cell.size) <= 1.0,
                     qPrintable(QStringLiteral("%1 printed at %2 pt, shown at %3 pt").arg(cell.text).arg(runs[run].size).arg(cell.size)));
            at = runs[run].text.indexOf(cell.text, at) + cell.text.size();
        }
    }

    void cancelLeavesSheetAsItWas_data()
    {
        QTest::addColumn<QString>("model");
        QTest::newRow("table model") << "RQ 9144";
        QTest::newRow("thermometer") << "RQ 56869R";
    }
    void cancelLeavesSheetAsItWas()
    {
        QFETCH(QString, model);
        resetGlobals(model);
        FakeBench bench;
        fillReadings(*bench.book1, 3);
        const QStringList before = sheetEntries(*bench.book1);
        PrintPrompts prompts([](const PrintDialogRequest&) { return std::optional<PrintDialogAnswer>(); });
        ArkiFunz::PrintSheetWithHeader(bench.dialog, *bench.book1, *bench.book2);
        QCOMPARE(prompts.dialogs, 1);
        QCOMPARE(sheetEntries(*bench.book1), before);
        QVERIFY(!F1Book::ClipboardHasData());
    }

    // An RQ 988 sheet: the dialog opens with the Selection choice preset for
    // a range; the whole sheet prints to the last row of the block below the
    // data, a range only itself; the block's state text says when the data
    // are saved; the sheet and its row counter are as before.
    void rq988Sheet_data()
    {
        QTest::addColumn<bool>("range");
        QTest::addColumn<bool>("saveDisabled");
        QTest::addColumn<QString>("area");
        QTest::newRow("whole sheet") << false << false << "A1:L37";
        QTest::newRow("whole sheet, saved") << false << true << "A1:L37";
        QTest::newRow("selection") << true << false << "A5:L20";
    }
    void rq988Sheet()
    {
        QFETCH(bool, range);
        QFETCH(bool, saveDisabled);
        QFETCH(QString, area);
        resetGlobals(QStringLiteral("RQ 988"));
        Globals::RQ988SheetMode = 1;
        FakeBench bench;
        bench.b_save->setEnabled(!saveDisabled);
        F1Book& b = *bench.book1;
        RQ988Code::SetConnectedSheets(b);
        b.SetSheet(1);
        for (int r = 1; r <= 27; ++r) {
            b.SetEntryRC(r, 1, QStringLiteral("2026/12/14"));
            b.SetEntryRC(r, 2, QStringLiteral("10:%1:00").arg(10 + r));
            for (int c = 3; c <= 12; ++c)
                b.SetTextRC(r, c, QStringLiteral("%1.%2").arg(r).arg(c));
        }
        Globals::RQ988SheetTable[1].CurRow = 27;
        if (range)
            b.SetSelection(5, 1, 20, 12);
        else
            b.SetSelection(1, 1, 1, 1);
        const QStringList before = sheetEntries(b);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("rq988.pdf"));
        PrintPrompts prompts([&](const PrintDialogRequest& r) -> std::optional<PrintDialogAnswer> {
            [&] {
                QCOMPARE(r.selection, range);
                QCOMPARE(b.LastRow(), 37);
                QCOMPARE(b.TextRC(29, 1), QStringLiteral("8944 - 1.0.0"));
                QCOMPARE(b.TextRC(31, 2), QStringLiteral("RQ 988"));
                QCOMPARE(b.TextRC(37, 1), QStringLiteral("Checksum"));
                QCOMPARE(b.TextRC(37, 3), saveDisabled ? QStringLiteral("D116") : QStringLiteral("D115"));
                QCOMPARE(b.TextRC(34, 2), QStringLiteral("27"));
            }();
            return toPdf(pdf, range);
        });
        RQ988Code::PrintSheetWithHeader(bench.dialog, b, *bench.book2, 1, true);
        QCOMPARE(prompts.dialogs, 1);
        QCOMPARE(b.PrintArea().remove(QLatin1Char('$')), area);
        QCOMPARE(sheetEntries(b), before);
        QVERIFY(!F1Book::ClipboardHasData());
        QCOMPARE(Globals::RQ988SheetTable[1].CurRow, 27);
        QVERIFY(!Globals::RQ988PrintDone);
        QFile f(pdf);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.read(5) == "%PDF-");
    }

    // Printed sheets as a reader reads them, the RQ 988's every sheet into
    // one document as its clear/print dialog prints them and a PH 647's
    // sheet, in English and in Greek: every page shows the column
    // headings of its columns once, in their order, on the line below the
    // page header and above the values; every column holding values is
    // printed with its heading, and no page holds headings alone.
    void printedSheetsShowHeadings_data() { printedSheetsData(); }
    void printedSheetsShowHeadings()
    {
        const PrintedSheets printed = printSheets();
        QMap<QString, QSet<QString>> shown;
        for (const QString& page : printed.pages) {
            const QStringList lines = pageLines(page);
            QVERIFY2(lines.size() >= 3, qPrintable(page));
            QString sheet;
            for (auto it = printed.titles.cbegin(); it != printed.titles.cend(); ++it)
                if (lines[0].contains(QStringLiteral(" - %1 - ").arg(it.key())))
                    sheet = it.key();
            QVERIFY2(!sheet.isEmpty(), qPrintable(lines[0]));
            const QStringList& titles = printed.titles[sheet];
            bool headings = false;
            // A run of headings, after the date and time where the page
            // continues the sheet to the right.
            const QString dateAndTime = titles.mid(0, 2).join(QLatin1Char(' ')) + QLatin1Char(' ');
            for (qsizetype i = 0; i < titles.size() && !headings; ++i)
                for (qsizetype j = i; j < titles.size() && !headings; ++j) {
                    const QString run = titles.mid(i, j - i + 1).join(QLatin1Char(' '));
                    if (lines[1] == run || (i > 2 && lines[1] == dateAndTime + run)) {
                        headings = true;
                        for (qsizetype k = i; k <= j; ++k)
                            shown[sheet].insert(titles[k]);
                    }
                }
            QVERIFY2(headings, qPrintable(QStringLiteral("no headings of %1 on the line above the values:\n").arg(sheet) + page));
            QCOMPARE(lines.count(lines[1]), 1);
        }
        QCOMPARE(shown.size(), printed.titles.size());
        for (auto it = printed.filled.cbegin(); it != printed.filled.cend(); ++it)
            QVERIFY2(shown[it.key()].contains(it.value()), qPrintable(it.key()));
    }

    // The same prints: every page's header names the product, its version
    // and the sheet as the grid's tab shows it, a sheet without a name of
    // its own too (the PH 647's and the RQ 997's).
    void pageHeadersNameSheets_data() { printedSheetsData(); }
    void pageHeadersNameSheets()
    {
        const PrintedSheets printed = printSheets();
        QSet<QString> named;
        for (const QString& page : printed.pages) {
            const QStringList lines = pageLines(page);
            QVERIFY(!lines.isEmpty());
            QVERIFY2(lines[0].startsWith(QLatin1String("8944 1.0.0 - ")), qPrintable(lines[0]));
            for (auto it = printed.titles.cbegin(); it != printed.titles.cend(); ++it)
                if (lines[0].contains(QStringLiteral(" - %1 - ").arg(it.key())))
                    named.insert(it.key());
            QVERIFY2(!lines[0].contains(QLatin1String(" -  - ")), qPrintable(lines[0]));
        }
        QCOMPARE(named.size(), printed.titles.size());
    }

    // The same prints: every printed value and remark is on a line that
    // begins with its row's date and time, on whichever page it lands; every
    // remark is printed.
    void printedRowsShowDateAndTime_data() { printedSheetsData(); }
    void printedRowsShowDateAndTime()
    {
        const PrintedSheets printed = printSheets();
        const QRegularExpression value(QStringLiteral("(^|\\s)-?\\d+\\.\\d{3}(\\s|$)"));
        const QRegularExpression dateAndTime(QStringLiteral("^2026/12/16 18:\\d\\d:45 "));
        int remarks = 0;
        for (const QString& page : printed.pages) {
            for (const QString& line : pageLines(page)) {
                const bool remark = line.contains(printed.remark);
                remarks += remark ? 1 : 0;
                if (remark || value.match(line).hasMatch())
                    QVERIFY2(dateAndTime.match(line).hasMatch(),
                             qPrintable(QStringLiteral("a row without its date and time:\n%1\n\n%2").arg(line, page)));
            }
        }
        QCOMPARE(remarks, printed.remarks);
    }

    // A text wider than the page, in the remarks column (the last) or in a
    // column between readings, is printed whole, wrapped within the page:
    // a word wider than the page broken where the line ends, a text of words
    // at its blanks, one longer than a page on the pages after.
    void longTextPrintedWhole_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("words");
        const QString wide = QString(3000, QLatin1Char('W')) + QStringLiteral(" (end)");
        auto numbered = [](int count) {
            QStringList words;
            for (int i = 1; i <= count; ++i)
                words << QStringLiteral("x%1").arg(i, 4, 10, QLatin1Char('0'));
            return words.join(QLatin1Char(' '));
        };
        QTest::newRow("3006 characters, one word, remarks") << 0 << wide << false;
        QTest::newRow("3006 characters, one word, between readings") << 3 << wide << false;
        QTest::newRow("2003 characters of words, remarks") << 0 << numbered(334) << true;
        QTest::newRow("2003 characters of words, between readings") << 3 << numbered(334) << true;
        QTest::newRow("longer than a page, remarks") << 0 << numbered(4000) << true;
        QTest::newRow("one word longer than a page, between readings")
            << 3 << QString(40000, QLatin1Char('W')) + QStringLiteral(" (end)") << false;
    }
    void longTextPrintedWhole()
    {
        QFETCH(int, column);
        QFETCH(QString, text);
        QFETCH(bool, words);
        const QString all = printLongText(column, text);
        QVERIFY(!all.isEmpty());
        const QString lines = all.simplified();
        if (words) {
            // Every word once, in order.
            const QStringList expected = text.split(QLatin1Char(' '));
            QStringList found;
            for (const auto& m : QRegularExpression(QStringLiteral("\\bx\\d{4}\\b")).globalMatch(all))
                found << m.captured();
            QCOMPARE(found.size(), expected.size());
            QCOMPARE(found, expected);
        } else {
            qsizetype ws = 0;
            for (const auto& m : QRegularExpression(QStringLiteral("\\bW+\\b")).globalMatch(all))
                ws += m.capturedLength();
            QCOMPARE(ws, text.count(QLatin1Char('W')));
            QCOMPARE(all.count(QLatin1String("(end)")), 1);
        }
        // The row's date and time, and the values after the text.
        QVERIFY2(lines.contains(QLatin1String("2026/12/16 18:01:45")), qPrintable(all));
        QVERIFY2(lines.contains(QLatin1String("2026/12/16 18:04:45")), qPrintable(all));
    }

    // The same prints: every value whole (no "#" in place of one), the
    // block's labels whole, a time and the value after it and the checksum
    // and its state text at least the grid's padding apart.
    void printedValuesWhole_data() { printedSheetsData(); }
    void printedValuesWhole()
    {
        const PrintedSheets printed = printSheets();
        const QString all = printed.pages.join(QLatin1Char('\n'));
        QVERIFY2(!all.contains(QLatin1Char('#')), qPrintable(all));
        auto dict = [](int n) { return Globals::DictTexts.at(n); };
        for (int label : {110, 112, 113, 114})
            QVERIFY2(all.contains(dict(label)), qPrintable(dict(label) + QStringLiteral("\n") + all));
        const QRegularExpression checksum(QStringLiteral("Checksum\\s+-?\\d+\\s+")
                                          + QRegularExpression::escape(dict(115)));
        QCOMPARE(all.count(checksum), int(printed.titles.size()));
        const QList<PdfWord> words = PdfWords(printed.pdf);
        const QRegularExpression apartFromNext(QStringLiteral("^(\\d\\d:\\d\\d:\\d\\d|-?\\d{6,})$"));
        int apart = 0;
        for (const PdfWord& w : words) {
            // The next word on the line; none runs into another (a text cut
            // at its cell's edge would).
            const PdfWord* next = nullptr;
            for (const PdfWord& v : words)
                if (&v != &w && v.page == w.page && std::abs(v.yMax - w.yMax) < 1 && v.xMin >= w.xMin
                    && (!next || v.xMin < next->xMin))
                    next = &v;
            if (!next)
                continue;
            QVERIFY2(next->xMin >= w.xMax - 0.1, qPrintable(QStringLiteral("%1 runs into %2").arg(w.text, next->text)));
            if (!apartFromNext.match(w.text).hasMatch())
                continue;
            // Twice 3 pixels of 0.75 pt, less a little for the glyphs' sides.
            QVERIFY2(next->xMin - w.xMax >= 4, qPrintable(QStringLiteral("%1 and %2 are %3 pt apart")
                                                              .arg(w.text, next->text)
                                                              .arg(next->xMin - w.xMax)));
            ++apart;
        }
        // Three rows and the checksum at least.
        QVERIFY(apart >= 4);
    }

    // A sheet's name is printed in the page header as its tab shows it: an
    // "&" in it is no header code ("&P" the page, "&D" the date, "&L" a
    // section), and the "&&" of a layout's name shows as one "&".
    void sheetNamePrintedAsItsTabShowsIt_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        QTest::newRow("layout's name") << "pH && mV" << "pH & mV";
        QTest::newRow("page code") << "T&P" << "T&P";
        QTest::newRow("date, section and doubled codes") << "&D &L&&A" << "&D &L&A";
    }
    void sheetNamePrintedAsItsTabShowsIt()
    {
        QFETCH(QString, name);
        QFETCH(QString, shown);
        FakeBench bench;
        F1Book& b = *bench.book1;
        fillReadings(b, 3);
        b.SetSheetName(1, name);
        QCoreApplication::processEvents();
        // What the tab shows: its shortcut marks are not shown, "&&" is one "&".
        QString tab = tabTexts(*bench.book1).value(0);
        tab.replace(QLatin1String("&&"), QStringLiteral("\x01")).remove(QLatin1Char('&')).replace(QLatin1Char('\x01'), QLatin1Char('&'));
        QCOMPARE(tab, shown);
        b.SetSelection(1, 1, 1, 1);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("named.pdf"));
        PrintPrompts prompts([&](const PrintDialogRequest&) { return std::optional<PrintDialogAnswer>(toPdf(pdf)); });
        ArkiFunz::PrintSheetWithHeader(bench.dialog, b, *bench.book2);
        const QStringList lines = pageLines(PdfLayoutText(pdf).section(QLatin1Char('\f'), 0, 0));
        QVERIFY(!lines.isEmpty());
        QVERIFY2(lines[0].startsWith(QStringLiteral("8944 1.0.0 - %1 - ").arg(shown)), qPrintable(lines[0]));
    }

    // A print the printer refuses is reported, and the sheet is given back.
    void failedPrintIsReported()
    {
        FakeBench bench;
        fillReadings(*bench.book1, 3);
        const QStringList before = sheetEntries(*bench.book1);
        ScriptedPrompts script;
        PrintDialogAnswer missing;
        missing.printerName = QStringLiteral("8944 printer that does not exist");
        script.print(missing).answer(Mb::OK, QStringLiteral("D597"));
        ArkiFunz::PrintSheetWithHeader(bench.dialog, *bench.book1, *bench.book2);
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QCOMPARE(sheetEntries(*bench.book1), before);
    }

    // A selection reaching below the data is cut at the last data row, so the
    // printed selection never includes the appended block.
    void selectionCutAtLastRow()
    {
        FakeBench bench;
        F1Book& b = *bench.book1;
        b.SetMaxCol(5);
        fillReadings(b, 4);
        b.SetSelection(2, 1, 40, 3);
        QTemporaryDir dir;
        PrintPrompts prompts([&](const PrintDialogRequest& r) {
            [&] {
                QVERIFY(r.selection);
                int r1, c1, r2, c2;
                b.GetSelection(0, r1, c1, r2, c2);
                QCOMPARE(r2, 4);
            }();
            return std::optional<PrintDialogAnswer>(toPdf(dir.filePath(QStringLiteral("s.pdf")), true));
        });
        ArkiFunz::PrintSheetWithHeader(bench.dialog, b, *bench.book2);
        QCOMPARE(b.PrintArea().remove(QLatin1Char('$')), QStringLiteral("A2:C4"));
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("s.pdf"))));
        QCOMPARE(b.LastRow(), 4);
    }

    // The multi-sheet printer without asking shows no dialog for sheet 2 and
    // prints the whole sheet once.
    void multiSheetWithoutDialog()
    {
        resetGlobals(QStringLiteral("KT 704"));
        FakeBench bench;
        F1Book& b = *bench.book1;
        b.SetNumSheets(2);
        b.SetSheet(2);
        b.SetMaxCol(5);
        fillReadings(b, 3);
        const QStringList before = sheetEntries(b);
        QTemporaryDir dir;
        bench.dialog.PrintFileName = dir.filePath(QStringLiteral("m.pdf"));
        PrintPrompts prompts([](const PrintDialogRequest&) { return std::optional<PrintDialogAnswer>(); });
        Globals::PrintDone = true;
        KTXYZCode::PrintSheetWithHeader(bench.dialog, b, *bench.book2, 2, false);
        QCOMPARE(prompts.dialogs, 0);
        QVERIFY(!Globals::PrintDone);
        QVERIFY(QFile::exists(bench.dialog.PrintFileName));
        b.SetSheet(2);
        QCOMPARE(sheetEntries(b), before);
        QCOMPARE(Globals::SheetTable[2].CurRow, 3);
        // A sheet beyond the sixth gets no block, and keeps its rows.
        b.SetNumSheets(8);
        b.SetSheet(7);
        fillReadings(b, 2);
        const QStringList seventh = sheetEntries(b);
        KTXYZCode::PrintSheetWithHeader(bench.dialog, b, *bench.book2, 7, false);
        b.SetSheet(7);
        QCOMPARE(sheetEntries(b), seventh);
        // Sheet 1 asks; a Cancel there marks the print abandoned.
        KTXYZCode::PrintSheetWithHeader(bench.dialog, b, *bench.book2, 1, false);
        QCOMPARE(prompts.dialogs, 1);
        QVERIFY(Globals::PrintDone);
    }
};

QTEST_MAIN(TestPrint)
#include "tst_print.moc"
