// Downloaded log records written as rows of the log sheets: the frame
// (sheets, row counters, closing sheet, records past the store's capacity),
// the value text -> cell type and number format of each model, the units of
// the EC and TDS sheets, and the seconds spread of the RQ 98X records. The
// sheets are laid out by the models' own log layouts.
#include "StubBench.h"
#include "core/Firmware.h"
#include "core/Globals.h"
#include "core/ShellGlobals.h"
#include "workbook/KTXYZLayouts.h"
#include "families/ktxyz/KTXYZLogRows.h"
#include "logs/LogRecords.h"
#include "platform/basic/Regional.h"
#include "platform/book/Workbook.h"
#include "workbook/BenchWindow.h"
#include "workbook/WorkbookGlobals.h"

#include <QTest>
#include <memory>

using platform::book::Workbook;

namespace {

// A record from "key=value;..." with the keys v (Value), mv (MilliVolts, or
// the temperature of conductivity records), t (Temperature, or their EC
// value), mode, off, slope, x1..x3, rem, unit (2 = mS / g/L), date, time.
Globals::LogRecord record(const QString& fields)
{
    // The defaults form a plausible in-range record, so a specification names just the fields a
    // test cares about. An empty string gives 7.00 at 10:15:30 on 03/04/2026, with the remark and
    // auxiliary texts left as the struct constructs them.
    Globals::LogRecord r;
    r.Kind = 0;
    r.LogDate = QStringLiteral("03/04/2026");
    r.LogTime = QStringLiteral("10:15:30");
    r.Value = QStringLiteral("7.00");
    // Empty parts are skipped, so a trailing ';' does no harm. The value is all that follows the
    // first '=', so it may hold further '=' signs but no ';'.
    for (const QString& part : fields.split(u';', Qt::SkipEmptyParts)) {
        const QString key = part.section(u'=', 0, 0);
        const QString value = part.section(u'=', 1);
        // A key outside this chain ends the run through qFatal. A mistyped key would otherwise
        // leave the default in place and let a test pass for the wrong reason.
        if (key == u"v") r.Value = value;
        else if (key == u"mv") r.Value2 = value;
        else if (key == u"t") r.Value3 = value;
        else if (key == u"mode") r.ModeText = value;
        else if (key == u"off") r.Aux1 = value;
        else if (key == u"slope") r.Aux2 = value;
        else if (key == u"x1") r.Aux3 = value;
        else if (key == u"x2") r.Aux4 = value;
        else if (key == u"x3") r.Aux5 = value;
        else if (key == u"rem") r.Remark = value;
        else if (key == u"unit") r.UnitScale = int16_t(value.toInt());
        else if (key == u"date") r.LogDate = value;
        else if (key == u"time") r.LogTime = value;
        else qFatal("unknown record key %s", qPrintable(key));
    }
    return r;
}

// Writes the same record several times. AppendLogRecord gives null once the array is full, and the
// null check makes those calls count without storing: 250 calls leave a count of 250 but 200 kept
// records.
void append(int array, const QString& fields, int times = 1)
{
    for (int i = 0; i < times; ++i)
        if (Globals::LogRecord* r = KTXYZCode::AppendLogRecord(array))
            *r = record(fields);
}

// What a cell holds: "" empty, "n:<entry>" a number, "t:<text>" a text.
QString cellOf(const Workbook& book, int row, int col)
{
    // The prefix makes the cell type part of the comparison, so "n:12" and "t:12" differ although
    // they look alike on the sheet. No expectation uses "?:", so an unforeseen type fails with its
    // entry shown in the message.
    switch (book.TypeRC(row, col)) {
    case 0:
        return QString();
    case 1:
        return QStringLiteral("n:") + book.EntryRC(row, col);
    case 2:
        return QStringLiteral("t:") + book.TextRC(row, col);
    default:
        return QStringLiteral("?:") + book.EntryRC(row, col);
    }
}

QString formatOf(const Workbook& book, int row, int col)
{
    // Reads the mask whatever the cell holds. The bad date case relies on this, since its cell is
    // empty yet still has a format.
    return book.CellStyleRC(row, col).format;
}

void setSeparators(const QString& decimal)
{
    // Starts from default settings and overrides them for the comma case alone. The "." case
    // therefore relies on the defaults of RegionalSettings.
    basic::RegionalSettings r;
    if (decimal == u",") {
        // A day-month-year locale with a comma decimal separator.
        r.sDecimal = QStringLiteral(",");
        r.sThousand = QStringLiteral(".");
        r.sDate = QStringLiteral(".");
        r.sShortDate = QStringLiteral("dd.MM.yyyy");
        r.iDate = 1;
        r.iTime = 1;
    }
    // The whole structure is replaced, so nothing of the comma locale survives a later call with
    // ".". The separator is held in two places, and both must change together or parsing and
    // writing could disagree.
    basic::regional() = r;
    Globals::DecimalSep = r.sDecimal;
}

} // namespace

// Most slots are table driven: a *_data slot fills the rows and the slot of the same name runs
// once per row. Qt Test calls init() before and cleanup() after each run. The model comes from the
// row, so each slot calls start() itself before it appends records or touches the book.
class TestKtxyzLogRows : public QObject {
    Q_OBJECT
    std::unique_ptr<StubBenchWindow> m_bench;

    // Valid only after start(), which creates the bench. The reference goes stale when start() or
    // cleanup() replaces or resets m_bench.
    Workbook& book() { return m_bench->book1; }

    // A fresh workbook with the model's log layout, an empty record store and
    // the given reading mode.
    void start(const QString& model, int readingMode = 0)
    {
        // m_bench owns the window, while the workbook globals are handed a raw pointer to it. The
        // registration below has to follow each replacement of the bench.
        m_bench = std::make_unique<StubBenchWindow>();
        m_bench->measures = 1;
        workbook::setBenchWindow(m_bench.get());
        // The model has to be set before SetLogSheetLayout() below, because the sheets are laid
        // out by model.
        Globals::CurrentModel = model;
        Globals::FirmwareVersion = QStringLiteral("1103");
        Globals::SheetMode = 2;
        // The layout is built under mode 0 and the requested mode is set afterwards. The mode
        // under test thus bears on the loading of the records and not on how the sheets were laid
        // out.
        Globals::ReadingMode = 0;
        KTXYZCode::ResetLogRecords();
        KTXYZCode::SetLogSheetLayout();
        Globals::ReadingMode = int16_t(readingMode);
        // Cleared last, so that a flag found set later comes from the load and not from the layout
        // step.
        Globals::DataModified = false;
    }

private Q_SLOTS:
    void init()
    {
        // The stub dictionary turns a text number into "d" plus that number. This is why the
        // expected titles contain "d304" where a translated unit would stand.
        StubDictionary(QStringLiteral("d%1"));
        setSeparators(QStringLiteral("."));
        Globals::AppFont = QFont(QStringLiteral("MS Sans Serif"), 8);
        // Both units start at the larger scale. A case that expects "uS" or "ppm" afterwards
        // therefore shows that the load changed the global.
        Globals::EcUnit = QStringLiteral("mS");
        Globals::TdsUnit = QStringLiteral("g/L");
    }
    void cleanup()
    {
        // Unregister before destroying, or the workbook globals would hold a pointer to a deleted
        // window for a moment.
        workbook::setBenchWindow(nullptr);
        m_bench.reset();
        // The regional settings are shared by the whole process, so the comma cases must not leak
        // into the next test.
        setSeparators(QStringLiteral("."));
    }

    // ---- seconds spread ----------------------------------------------------

    // Minute texts of array 1 -> the times with seconds; "=" marks an entry
    // whose time was left as it was.
    void spread_data()
    {
        QTest::addColumn<QStringList>("times");
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("expected");
        const auto run = [](const QString& minute, int n) { return QStringList(n, minute); };
        // Builds the expected times as multiples of the step from second 0, padded to two digits.
        // For example, three entries with step 12 give :00, :12 and :24.
        const auto seconds = [](const QString& minute, int n, int step) {
            QStringList s;
            for (int t = 0; t < n; ++t)
                s << QStringLiteral("%1:%2").arg(minute).arg(t * step, 2, 10, QLatin1Char('0'));
            return s;
        };
        QTest::newRow("alone") << QStringList{"14:07"} << 1 << QStringList{"14:07:00"};
        // Indexed by run length, so the loop uses the entries from 15 onwards. The values are the
        // whole part of 60 / (n + 2): a run of 2 gives 60 / 4 = 15, and a run of 5 gives 60 / 7 =
        // 8, hence seconds 00, 08, 16, 24, 32.
        const int steps[] = {0, 20, 15, 12, 10, 8, 7};
        for (int n = 2; n <= 6; ++n)
            QTest::addRow("run of %d", n) << run("10:15", n) << n << seconds("10:15", n, steps[n]);
        // The longest run with distinct seconds: 60 / (58 + 2) = 1, so the last entry gets second
        // 57. One entry more gives 60 / 61 = 0, and all 59 share second 0.
        QTest::newRow("run of 58") << run("10:15", 58) << 58 << seconds("10:15", 58, 1);
        QTest::newRow("run of 59") << run("10:15", 59) << 59 << seconds("10:15", 59, 0);
        // Equal minutes form a run only when they are adjacent. The two 10:15 entries are
        // separated, so each counts as alone and gets second 0.
        QTest::newRow("neighbours only") << QStringList{"10:15", "10:16", "10:15"} << 3
                                         << QStringList{"10:15:00", "10:16:00", "10:15:00"};
        // The step is worked out per run and the seconds restart at 0 with the new minute: 60 / 4
        // = 15 for the first two, 60 / 5 = 12 for the next three.
        QTest::newRow("two runs") << QStringList{"09:41", "09:41", "09:42", "09:42", "09:42"} << 5
                                  << QStringList{"09:41:00", "09:41:15", "09:42:00", "09:42:12", "09:42:24"};
        // The run ends at the count, so its length is 2 and the step 15, not the 12 that three
        // entries would give. The third entry is left alone.
        QTest::newRow("run cut at the count") << run("10:15", 3) << 2 << QStringList{"10:15:00", "10:15:15", "="};
        QTest::newRow("count 0") << run("10:15", 2) << 0 << QStringList{"=", "="};
        QTest::newRow("negative count") << run("10:15", 2) << -3 << QStringList{"=", "="};
        // An unreadable text keeps its old seconds, even when two of them are adjacent, and it
        // still separates the readable entries around it.
        QTest::newRow("unreadable minute") << QStringList{"10:15", "ab:cd", "ab:cd", "10:15"} << 4
                                           << QStringList{"10:15:00", "=", "=", "10:15:00"};
    }
    void spread()
    {
        QFETCH(QStringList, times);
        QFETCH(int, count);
        QFETCH(QStringList, expected);
        start(QStringLiteral("RQ 987"));
        for (const QString& t : times) {
            // Used without a null check, which holds because the longest row here has 59 entries,
            // well below the capacity.
            Globals::LogRecord* r = KTXYZCode::AppendLogRecord(1);
            r->LogTime = t;
            // A marker no spread could produce, so an entry that was skipped can be told from one
            // that was given second 0.
            r->LogTimeSeconds = QStringLiteral("kept");
        }
        KTXYZCode::SetSecondsTimeStampRQ98X(int16_t(count));
        // The record arrays count from 1 and the expected list from 0, hence the e - 1 below.
        for (int e = 1; e <= int(expected.size()); ++e) {
            const QString want = expected[e - 1] == u"=" ? QStringLiteral("kept") : expected[e - 1];
            QCOMPARE(Globals::LogRecords[1][size_t(e)].LogTimeSeconds, want);
        }
    }

    // Which arrays each model spreads, and the store's capacity as the bound.
    void spreadArrays_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QList<bool>>("spread");
        QTest::newRow("RQ 984") << "RQ 984" << QList<bool>{true, false, false, false};
        QTest::newRow("RQ 987") << "RQ 987" << QList<bool>{true, true, true, false};
        // The blanks around the name are intended: they check that the spread recognises the model
        // despite them.
        QTest::newRow("RQ 981") << " RQ 981 " << QList<bool>{true, true, true, false};
        QTest::newRow("RQ 986") << "RQ 986" << QList<bool>{true, true, true, true};
        QTest::newRow("KT 734") << "KT 734" << QList<bool>{false, false, false, false};
    }
    void spreadArrays()
    {
        QFETCH(QString, model);
        QFETCH(QList<bool>, spread);
        start(model.trimmed());
        // start() got the trimmed name so that the layout step sees a plain model. The name with
        // its blanks is put back here, just for the spread call.
        Globals::CurrentModel = model;
        for (int k = 1; k <= 4; ++k)
            for (int e = 1; e <= Globals::LogRecordCapacity; ++e) {
                // Filling stops exactly at the capacity, so each append has a free slot and the
                // pointer can be used directly.
                Globals::LogRecord* r = KTXYZCode::AppendLogRecord(k);
                r->LogTime = QStringLiteral("08:30");
                r->LogTimeSeconds = QStringLiteral("kept");
            }
        // More than the arrays hold: the entries 1 to 200 form one run, so the
        // step is 60 / 202 = 0 and every entry gets second 0.
        KTXYZCode::SetSecondsTimeStampRQ98X(int16_t(250));
        // The first and the last kept entry are both checked, so a spread that stopped short of
        // the capacity would show up.
        for (int k = 1; k <= 4; ++k) {
            const QString want = spread[k - 1] ? QStringLiteral("08:30:00") : QStringLiteral("kept");
            QCOMPARE(Globals::LogRecords[size_t(k)][1].LogTimeSeconds, want);
            QCOMPARE(Globals::LogRecords[size_t(k)][200].LogTimeSeconds, want);
        }
    }

    // ---- the frame -----------------------------------------------------------

    // Records per array -> rows per sheet, the closing sheet and DataModified.
    void frame_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("readingMode");
        // Counts are listed per array and rows per sheet, because the models map arrays to sheets
        // differently. On the RQ 794, {5, 0, 2} becomes {5, 2}: array 1 fills sheet 1 and array 3
        // fills sheet 2.
        QTest::addColumn<QList<int>>("counts");      // records of arrays 1..9
        QTest::addColumn<QList<int>>("rows");        // rows of sheets 1..n
        QTest::addColumn<int>("closing");
        QTest::newRow("RQ 794 mode 0") << "RQ 794" << 0 << QList<int>{5, 0, 2} << QList<int>{5, 2} << 1;
        QTest::newRow("RQ 799 mode 2") << "RQ 799" << 2 << QList<int>{5, 0, 2} << QList<int>{5, 2} << 2;
        QTest::newRow("RQ 794 missing sheet keeps the last written")
            << "RQ 794" << 4 << QList<int>{5, 0, 2} << QList<int>{5, 2} << 2;
        // Mode 4 has no sheet here, as in the row above, but now only sheet 1 received rows, so
        // the book stays on sheet 1 instead of 2.
        QTest::newRow("RQ 794 pH only, missing sheet") << "RQ 794" << 4 << QList<int>{3} << QList<int>{3, 0} << 1;
        // Having no records is not an early exit: the closing sheet is still selected and the book
        // is still marked as modified.
        QTest::newRow("nothing to write") << "RQ 797" << 2 << QList<int>{} << QList<int>{0, 0, 0} << 2;
        QTest::newRow("RQ 797 ISE arrays 1 3 4") << "KT 704" << 1 << QList<int>{2, 0, 1, 3} << QList<int>{2, 1, 3} << 1;
        // Arrays 1 to 6 hold records too, which shows that this model leaves them out and writes
        // 7, 8 and 9 to sheets 1, 2 and 3.
        QTest::newRow("KT 724 arrays 7 8 9") << "KT 724" << 3 << QList<int>{1, 1, 1, 1, 1, 1, 2, 3, 4}
                                             << QList<int>{2, 3, 4} << 3;
        // Five sheets take arrays 1, 3, 7, 8 and 9. Mode 3 closes on sheet 3 directly.
        QTest::newRow("KT 734 mode used unchanged") << "KT 734" << 3 << QList<int>{1, 1, 1, 0, 0, 0, 2, 3, 4}
                                                    << QList<int>{1, 1, 2, 3, 4} << 3;
        QTest::newRow("KT 754 arrays 8 9") << "KT 754" << 10 << QList<int>{1, 1, 1, 1, 1, 1, 1, 2, 3}
                                           << QList<int>{2, 3} << 2;
        // Arrays 2 to 4 are filled but get no sheet, and mode 3 still closes on the one sheet
        // there is.
        QTest::newRow("RQ 984 array 1 only") << "RQ 984" << 3 << QList<int>{2, 2, 2, 2} << QList<int>{2} << 1;
        QTest::newRow("RQ 987 6 3 1") << "RQ 987" << 1 << QList<int>{6, 3, 1} << QList<int>{6, 3, 1} << 1;
        QTest::newRow("RQ 981 mode 3") << "RQ 981" << 3 << QList<int>{1, 1, 1} << QList<int>{1, 1, 1} << 3;
        // The fourth sheet exists without rows, and mode 4 closes on it all the same. What counts
        // is that the sheet exists, unlike the RQ 794 rows with mode 4.
        QTest::newRow("RQ 986 no ISE, mode 4") << "RQ 986" << 4 << QList<int>{1, 1, 1} << QList<int>{1, 1, 1, 0} << 4;
    }
    void frame()
    {
        QFETCH(QString, model);
        QFETCH(int, readingMode);
        QFETCH(QList<int>, counts);
        QFETCH(QList<int>, rows);
        QFETCH(int, closing);
        start(model, readingMode);
        for (int k = 1; k <= int(counts.size()); ++k)
            append(k, QStringLiteral("v=1.5;rem=r%1").arg(k), counts[k - 1]);
        QFont font(QStringLiteral("Courier New"));
        font.setPointSizeF(11.6);   // rounded to a whole size
        font.setBold(true);
        font.setItalic(true);
        // Set after start(), so the layout was made with the font from init(). Finding Courier New
        // in a written row shows that the load applied it.
        Globals::AppFont = font;

        // The KT 754 has a load function of its own; otherModelsDoNothing() checks that the
        // general one leaves this model alone.
        if (model == u"KT 754")
            KTXYZCode::LoadKT754LogDataIntoF1Book();
        else
            KTXYZCode::LoadLogDataIntoF1Book();

        QVERIFY(Globals::DataModified);
        // Has to be read before the loop below, which selects the sheets one after another and so
        // loses the closing sheet.
        QCOMPARE(book().Sheet(), closing);
        QCOMPARE(book().NumSheets(), int(rows.size()));
        for (int s = 1; s <= int(rows.size()); ++s) {
            book().SetSheet(s);
            // The row counter and the book's own last row must agree, since later records are
            // appended from the counter.
            QCOMPARE(Globals::SheetTable[size_t(s)].CurRow, rows[s - 1]);
            QCOMPARE(book().LastRow(), rows[s - 1]);
            // A sheet without records has no written row whose remark, font and selection could be
            // checked.
            if (rows[s - 1] == 0)
                continue;
            const int r = rows[s - 1];
            // The remark of the sheet's own array is in the last column.
            QVERIFY(book().TextRC(r, book().MaxCol()).startsWith(u'r'));
            // The written row is in the application font; the selection is the
            // first cell of the last row.
            const platform::book::CellFont f = book().FontRC(r, book().MaxCol());
            QCOMPARE(f.name, QStringLiteral("Courier New"));
            // The 11.6 points set above arrive as 12, the nearest whole size.
            QCOMPARE(f.size, 12.0);
            QVERIFY(f.bold && f.italic);
            QCOMPARE(book().SelStartRow(), r);
            QCOMPARE(book().SelEndRow(), r);
            QCOMPARE(book().SelStartCol(), 1);
            QCOMPARE(book().SelEndCol(), 1);
        }
    }

    void otherModelsDoNothing()
    {
        start(QStringLiteral("KT 754"));
        // The record goes into array 8, which this model's own load does write. The sheet thus
        // stays empty because of the function called, not for lack of data.
        append(8, QStringLiteral("v=8.3"));
        KTXYZCode::LoadLogDataIntoF1Book();
        QVERIFY(!Globals::DataModified);
        QCOMPARE(book().LastRow(), 0);
    }

    // More records counted than the store keeps: one row per kept record, no
    // empty rows after them; a second run appends below the first.
    void countsAboveCapacity()
    {
        start(QStringLiteral("RQ 987"));
        append(1, QStringLiteral("v=7.01"), 250);
        // The count runs on past the capacity, so a loop over the count alone would ask for 50
        // records that were not kept.
        QCOMPARE(int(Globals::LogRecordCounts[1]), 250);
        KTXYZCode::LoadLogDataIntoF1Book();
        book().SetSheet(1);
        QCOMPARE(Globals::SheetTable[1].CurRow, 200);
        QCOMPARE(book().LastRow(), 200);
        QCOMPARE(book().TextRC(200, 3), QStringLiteral("7.01"));

        // The records were not reset, so the same 200 are written again, to rows 201 to 400.
        KTXYZCode::LoadLogDataIntoF1Book();
        book().SetSheet(1);
        QCOMPARE(Globals::SheetTable[1].CurRow, 400);
        QCOMPARE(book().TextRC(400, 3), QStringLiteral("7.01"));
    }

    // ---- cells by model --------------------------------------------------------

    // One record -> one cell of its row: what the cell holds and its format.
    void cells_data()
    {
        QTest::addColumn<QString>("sep");
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("array");
        QTest::addColumn<QString>("rec");
        QTest::addColumn<int>("sheet");
        QTest::addColumn<int>("col");
        // Written in the notation of cellOf(), so a case fixes the type of the cell as well as its
        // content.
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("format");
        const QString p = QStringLiteral(".");
        // Texts as the meter's records hold them.
        QTest::newRow("RQ 794 all text") << p << "RQ 794" << 1 << "v=7.01;mv=12.5;t=25.0" << 1 << 3 << "t:7.01" << "";
        QTest::newRow("RQ 794 mV sheet remarks") << p << "RQ 799" << 3 << "v=-12.5;rem=Over" << 2 << 8 << "t:Over" << "";
        QTest::newRow("RQ 984 temperature in col 4") << p << "RQ 984" << 1 << "mv=25.3;off=1.2;slope=98.5" << 1 << 4
                                                     << "t:25.3" << "";
        // The slope sits in column 6 on the RQ 984 but in column 7 on the pH sheet of the RQ 987,
        // so a column number cannot be carried from one model to another.
        QTest::newRow("RQ 984 slope col 6") << p << "RQ 984" << 1 << "off=1.2;slope=98.5" << 1 << 6 << "t:98.5" << "";
        QTest::newRow("RQ 987 pH slope col 7") << p << "RQ 987" << 1 << "off=1.2;slope=98.5" << 1 << 7 << "t:98.5" << "";
        QTest::newRow("RQ 987 mV offset col 6") << p << "RQ 987" << 2 << "off=1.2;rem=R" << 2 << 6 << "t:1.2" << "";
        QTest::newRow("RQ 986 ISE slope col 6") << p << "RQ 986" << 4 << "off=1.2;slope=55.1" << 4 << 6 << "t:55.1" << "";
        QTest::newRow("RQ 986 out of range stays") << p << "RQ 986" << 4 << "v=----;rem=Over" << 4 << 3 << "t:----" << "";
        // Entered values with the masks of the RQ 797 / KT 704.
        QTest::newRow("RQ 797 date") << p << "RQ 797" << 1 << "date=03/04/2026" << 1 << 1 << "n:2026/03/04" << "yyyy/mm/dd";
        QTest::newRow("RQ 797 time") << p << "RQ 797" << 1 << "time=10:15:30" << 1 << 2 << "n:10:15:30" << "hh:mm:ss";
        // Month 13 cannot be read as a date, so the cell stays empty, while the mask is applied
        // regardless.
        QTest::newRow("RQ 797 bad date keeps format") << p << "RQ 797" << 1 << "date=13/45/2026" << 1 << 1 << ""
                                                      << "yyyy/mm/dd";
        // The mask limits what is displayed, not what is stored: the entry keeps 7.012 although
        // the format has two decimals.
        QTest::newRow("RQ 797 pH two decimals") << p << "RQ 797" << 1 << "v=7.012" << 1 << 3 << "n:7.012" << "###0.00";
        QTest::newRow("RQ 797 pH out of range") << p << "KT 704" << 1 << "v=----" << 1 << 3 << "t:----" << "###0.00";
        // The mask follows the size of the value: -850.3 is shown without decimals and 120.5 in
        // the next row with one. Both entries keep their full value.
        QTest::newRow("RQ 797 mV wide") << p << "RQ 797" << 3 << "mv=-850.3" << 2 << 4 << "n:-850.3" << "#####0";
        QTest::newRow("RQ 797 mV narrow") << p << "RQ 797" << 3 << "mv=120.5" << 2 << 4 << "n:120.5" << "####0.0";
        QTest::newRow("RQ 797 ISE small") << p << "RQ 797" << 4 << "v=5.25" << 3 << 3 << "n:5.25" << "###0.000";
        QTest::newRow("RQ 797 ISE 125.5") << p << "RQ 797" << 4 << "v=125.5" << 3 << 3 << "n:125.5" << "####0.0";
        QTest::newRow("RQ 797 ISE no point") << p << "RQ 797" << 4 << "v=4000" << 3 << 3 << "n:4000" << "#####0";
        QTest::newRow("RQ 797 ISE slope col 7") << p << "RQ 797" << 4 << "slope=57.9" << 3 << 7 << "n:57.9" << "###0.0";
        QTest::newRow("RQ 797 mode text") << p << "RQ 797" << 1 << "mode=ATC" << 1 << 6 << "t:ATC" << "";
        // KT 734.
        QTest::newRow("KT 734 pH three decimals") << p << "KT 734" << 1 << "v=7.001" << 1 << 3 << "n:7.001" << "####0.000";
        QTest::newRow("KT 734 pH two decimals") << p << "KT 734" << 1 << "v=7.01" << 1 << 3 << "n:7.01" << "####0.00";
        QTest::newRow("KT 734 pH out of range is no 0") << p << "KT 734" << 1 << "v=----;rem=Over" << 1 << 3 << "t:----"
                                                        << "####0.00";
        QTest::newRow("KT 734 pH remark kept") << p << "KT 734" << 1 << "v=----;rem=Over" << 1 << 9 << "t:Over" << "";
        QTest::newRow("KT 734 Rel mV out of range") << p << "KT 734" << 3 << "v=----" << 2 << 3 << "t:----" << "#####0";
        // The mode text looks like a number on purpose. It must be stored as text, where an
        // ordinary entry of "12" could become a number.
        QTest::newRow("KT 734 Rel mV mode as text") << p << "KT 734" << 3 << "mode=12" << 2 << 6 << "t:12" << "";
        // The mask stays at one decimal although the text has two. The same value on the KT 724
        // NaCl sheet gets "###0.00".
        QTest::newRow("KT 734 NaCl EC fixed mask") << p << "KT 734" << 9 << "t=12.34" << 5 << 5 << "n:12.34" << "###0.0";
        QTest::newRow("KT 734 NaCl value") << p << "KT 734" << 9 << "v=3.5" << 5 << 3 << "n:3.5" << "####0.0";
        // KT 724 NaCl: time, value and temperature as text.
        QTest::newRow("KT 724 NaCl time text") << p << "KT 724" << 9 << "time=10:15:30" << 3 << 2 << "t:10:15:30" << "hh:mm:ss";
        QTest::newRow("KT 724 NaCl value text") << p << "KT 724" << 9 << "v=3.5" << 3 << 3 << "t:3.5" << "####0.0";
        QTest::newRow("KT 724 NaCl EC entered") << p << "KT 724" << 9 << "t=12.34" << 3 << 5 << "n:12.34" << "###0.00";
        QTest::newRow("KT 724 NaCl EC out of range") << p << "KT 724" << 9 << "t=----" << 3 << 5 << "t:----" << "####0.0";
        // KT 754.
        QTest::newRow("KT 754 ppm") << p << "KT 754" << 8 << "v=8.3" << 1 << 3 << "n:8.3" << "###0.00";
        QTest::newRow("KT 754 percent") << p << "KT 754" << 9 << "v=101" << 2 << 3 << "n:101" << "###0.0";
        QTest::newRow("KT 754 temperature") << p << "KT 754" << 9 << "mv=21.4" << 2 << 4 << "n:21.4" << "###0.0";
        QTest::newRow("KT 754 col 6") << p << "KT 754" << 8 << "slope=1013" << 1 << 6 << "n:1013" << "###0";
        // The empty specification yields the default record, and column 7 is expected to have
        // neither content nor mask.
        QTest::newRow("KT 754 no remarks") << p << "KT 754" << 8 << "" << 1 << 7 << "" << "";
        // A comma as decimal separator and a day-month-year short date.
        const QString c = QStringLiteral(",");
        // The meter's date is month first whatever the locale. Read by the day-month-year setting,
        // 03/04 would turn into 3 April.
        QTest::newRow(", RQ 797 date stays March") << c << "RQ 797" << 1 << "date=03/04/2026" << 1 << 1 << "n:2026/03/04"
                                                  << "yyyy/mm/dd";
        // The record's text has the comma of the locale, while the entry read back has a point.
        // Text that was not parsed as a number would show up as "t:7,012".
        QTest::newRow(", RQ 797 pH") << c << "RQ 797" << 1 << "v=7,012" << 1 << 3 << "n:7.012" << "###0.00";
        QTest::newRow(", KT 734 pH") << c << "KT 734" << 1 << "v=7,01" << 1 << 3 << "n:7.01" << "####0.00";
        QTest::newRow(", KT 754 ppm") << c << "KT 754" << 8 << "v=8,3" << 1 << 3 << "n:8.3" << "###0.00";
    }
    void cells()
    {
        QFETCH(QString, sep);
        QFETCH(QString, model);
        QFETCH(int, array);
        QFETCH(QString, rec);
        QFETCH(int, sheet);
        QFETCH(int, col);
        QFETCH(QString, cell);
        QFETCH(QString, format);
        // Comes before start(), so that both the layout and the load run under the separators of
        // the case.
        setSeparators(sep);
        start(model);
        append(array, rec);
        if (model == u"KT 754")
            KTXYZCode::LoadKT754LogDataIntoF1Book();
        else
            KTXYZCode::LoadLogDataIntoF1Book();
        // The load leaves its closing sheet selected, which need not be the sheet of this case.
        book().SetSheet(sheet);
        QCOMPARE(cellOf(book(), 1, col), cell);
        QCOMPARE(formatOf(book(), 1, col), format);
    }

    // ---- units of the EC and TDS sheets ----------------------------------------

    // Records in turn on one sheet -> the entered values and masks of a
    // column, its title and the sheet's unit afterwards. Records are
    // "<unit flag>:<value>[:<EC value>]".
    void units_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("array");
        QTest::addColumn<QStringList>("records");
        QTest::addColumn<int>("col");
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<QStringList>("masks");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("unit");
        // The first record settles the unit of the sheet and later ones are converted to it. The
        // flag 1 makes this a uS sheet, so 12.88 mS is entered as 12.88 x 1000 = 12880, with a
        // mask chosen for the converted value.
        QTest::newRow("KT 734 uS sheet takes mS x1000")
            << "KT 734" << 7 << QStringList{"1:84.0", "2:12.88"} << 3 << QStringList{"n:84", "n:12880"}
            << QStringList{"####0.0", "#####0"} << "EC ( d304 )" << "uS";
        // The opposite order: the sheet is in mS, so 1413.0 uS is entered as 1413 / 1000 = 1.413
        // and needs three decimals.
        QTest::newRow("KT 734 mS sheet takes uS /1000")
            << "KT 734" << 7 << QStringList{"2:12.88", "1:1413.0"} << 3 << QStringList{"n:12.88", "n:1.413"}
            << QStringList{"###0.00", "###0.000"} << "EC ( mS )" << "mS";
        QTest::newRow("KT 734 uS above 300") << "KT 734" << 7 << QStringList{"1:1413.0"} << 3 << QStringList{"n:1413"}
                                             << QStringList{"#####0"} << "EC ( d304 )" << "uS";
        QTest::newRow("KT 724 mS then uS") << "KT 724" << 7 << QStringList{"2:1.413", "1:850.0"} << 3
                                           << QStringList{"n:1.413", "n:0.85"} << QStringList{"###0.000", "###0.00"}
                                           << "EC ( mS )" << "mS";
        QTest::newRow("KT 724 uS then mS") << "KT 724" << 7 << QStringList{"1:850.0", "2:1.413"} << 3
                                           << QStringList{"n:850", "n:1413"} << QStringList{"#####0", "#####0"}
                                           << "EC ( d304 )" << "uS";
        QTest::newRow("KT 724 TDS g/L first") << "KT 724" << 8 << QStringList{"2:1.25:2.5", "1:640.0:1280.0"} << 3
                                              << QStringList{"n:1.25", "n:0.64"} << QStringList{"###0.00", "###0.00"}
                                              << "TDS ( g/L )" << "g/L";
        // The EC column of a TDS sheet follows the unit of the TDS values: g/L goes with mS, so
        // 1280.0 becomes 1.28. The last field is the TDS unit, since that is the global this sheet
        // sets.
        QTest::newRow("KT 724 TDS EC follows g/L") << "KT 724" << 8 << QStringList{"2:1.25:2.5", "1:640.0:1280.0"} << 5
                                                   << QStringList{"n:2.5", "n:1.28"} << QStringList{"####0.0", "###0.00"}
                                                   << "EC ( mS )" << "g/L";
        QTest::newRow("KT 734 TDS ppm first") << "KT 734" << 8 << QStringList{"1:64.0:128.0", "2:1.25:2.5"} << 3
                                              << QStringList{"n:64", "n:1250"} << QStringList{"####0.0", "#####0"}
                                              << "TDS ( ppm )" << "ppm";
        // The ppm counterpart: EC is kept in uS, so 2.5 is entered as 2500.
        QTest::newRow("KT 734 TDS EC follows ppm") << "KT 734" << 8 << QStringList{"1:64.0:128.0", "2:1.25:2.5"} << 5
                                                   << QStringList{"n:128", "n:2500"} << QStringList{"####0.0", "#####0"}
                                                   << "EC ( d304 )" << "ppm";
        // Out of range: the meter's text, never 0; the first row still fixes
        // the unit of the sheet.
        QTest::newRow("KT 734 EC out of range first") << "KT 734" << 7 << QStringList{"1:----", "2:1.5"} << 3
                                                      << QStringList{"t:----", "n:1500"}
                                                      << QStringList{"####0.0", "#####0"} << "EC ( d304 )" << "uS";
        // The text is neither converted nor sized, and its mask is "####0.0" rather than the
        // "###0.00" of the row before.
        QTest::newRow("KT 724 TDS out of range") << "KT 724" << 8 << QStringList{"2:1.25:2.5", "2:----:----"} << 3
                                                 << QStringList{"n:1.25", "t:----"}
                                                 << QStringList{"###0.00", "####0.0"} << "TDS ( g/L )" << "g/L";
    }
    void units()
    {
        QFETCH(QString, model);
        QFETCH(int, array);
        QFETCH(QStringList, records);
        QFETCH(int, col);
        QFETCH(QStringList, cells);
        QFETCH(QStringList, masks);
        QFETCH(QString, title);
        QFETCH(QString, unit);
        start(model);
        for (const QString& r : records) {
            const QStringList p = r.split(u':');
            // The EC value is optional, and value(2) gives an empty text when it is absent. The
            // first two parts are indexed directly and must be present in the row.
            append(array, QStringLiteral("unit=%1;v=%2;t=%3;rem=R").arg(p[0], p[1], p.value(2)));
        }
        // Arrays 7 and 8 are sheets 1 and 2 on the KT 724. The KT 734 has two sheets ahead of
        // them, so array 7 is 7 - 6 + 2 = sheet 3.
        const int sheet = array - 6 + (model == u"KT 734" ? 2 : 0);
        KTXYZCode::LoadLogDataIntoF1Book();
        book().SetSheet(sheet);
        for (int r = 1; r <= int(cells.size()); ++r) {
            QCOMPARE(cellOf(book(), r, col), cells[r - 1]);
            QCOMPARE(formatOf(book(), r, col), masks[r - 1]);
        }
        QCOMPARE(book().ColText(col), title);
        // Array 7 is the EC sheet and sets EcUnit; the other array used in the rows, 8, sets
        // TdsUnit.
        QCOMPARE(array == 7 ? Globals::EcUnit : Globals::TdsUnit, unit);
    }

    // A second download appended to the sheets keeps their units and titles.
    void appendedDownloadKeepsUnits()
    {
        start(QStringLiteral("KT 724"));
        append(7, QStringLiteral("unit=2;v=1.413"));
        KTXYZCode::LoadLogDataIntoF1Book();
        book().SetSheet(1);
        // Overwrites the title with a marker, so that a second load that titled the column again
        // would be noticed.
        book().SetColText(3, QStringLiteral("kept"));
        // Without the reset the first record would be written a second time, ahead of the new one.
        KTXYZCode::ResetLogRecords();
        // Row 1 counts as taken, so the new record goes to row 2 and is not the first row, which
        // would fix the unit anew.
        Globals::SheetTable[1].CurRow = 1;
        append(7, QStringLiteral("unit=1;v=850.0"));
        KTXYZCode::LoadLogDataIntoF1Book();
        book().SetSheet(1);
        // The record is flagged uS but the sheet stays in mS: 850.0 / 1000 = 0.85.
        QCOMPARE(cellOf(book(), 2, 3), QStringLiteral("n:0.85"));
        QCOMPARE(book().ColText(3), QStringLiteral("kept"));
        QCOMPARE(Globals::EcUnit, QStringLiteral("mS"));
    }

    // The NaCl sheet of the KT 724 titles its EC column for every record.
    void naclTitle()
    {
        start(QStringLiteral("KT 724"));
        // Two records, so the title is set once more after the first row and must still read the
        // same.
        append(9, QStringLiteral("t=12.34"), 2);
        KTXYZCode::LoadLogDataIntoF1Book();
        book().SetSheet(3);
        QCOMPARE(book().ColText(5), QStringLiteral("EC ( mS )"));
    }
};

// The generated main creates the application object before the tests run, which the QFont values
// need. The .moc include below is required because the Q_OBJECT class is defined in a source file
// and not in a header.
QTEST_MAIN(TestKtxyzLogRows)
#include "tst_ktxyzlogrows.moc"
