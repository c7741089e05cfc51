// The bench window's earlier row writers, its fixed-mask LCD painter, the
// single-sheet reset of its workbook and its in-memory trace list.
// Dictionary entry n reads "D<n>".
#include "core/Globals.h"
#include "bench/legacy/NewRowWriters.h"
#include "bench/legacy/RemainingProcedures.h"
#include "platform/basic/Basic.h"
#include "platform/book/Workbook.h"
#include "platform/clock/Clock.h"
#include "workbook/WorkbookGlobals.h"

#include <QTest>

using namespace benchlegacy;
using platform::book::Workbook;

namespace {

// A reading made of this character alone counts as failed and shows "----". With more text behind
// it, it is converted like a number.
const QString Nak = QString(QChar(21));

// Entry 0 is left alone, since numbering starts at 1. The texts let a test read the entry number
// straight from a cell, as in "D219".
void fillDictionary()
{
    for (int n = 1; n < Globals::DictTexts.size(); ++n)
        Globals::DictTexts[n] = QStringLiteral("D%1").arg(n);
}

// Slots 0 and 1 hold date and time, so reading i goes to slot i + 2 and the sixth to slot 7.
// Nothing checks the bound, so the list must fit the array.
benchlink::ReadingTexts sample(const QStringList& readings)
{
    benchlink::ReadingTexts t;
    t[0] = QStringLiteral("12/14/2026");
    t[1] = QStringLiteral("10:30:05");
    for (int i = 0; i < readings.size(); ++i)
        t[size_t(i + 2)] = readings[i];
    return t;
}

// nmisure takes the full length of the list, but only the first four units are stored, in slots 1
// to 4.
Globals::BenchCommandSet units(const QStringList& u)
{
    Globals::BenchCommandSet c;
    c.nmisure = int16_t(u.size());
    for (int i = 0; i < u.size() && i < 4; ++i)
        c.um[size_t(i + 1)] = u[i];
    return c;
}

// These unit names go into the range remarks: a reading in "Rel mV" is reported with "relmV".
// Text3 and Text4 stay empty, which makes the writers use their defaults.
WriterContext context()
{
    WriterContext x;
    x.um = {QStringLiteral("pH"), QStringLiteral("mV"), QStringLiteral("relmV")};
    x.model = QStringLiteral("RQ 987");
    return x;
}

QStringList rowOf(const Workbook& book, int r, int last = 9)
{
    QStringList cells;
    for (int c = 1; c <= last; ++c)
        cells << book.TextRC(r, c);
    return cells;
}

} // namespace

// The dictionary is filled once for the run, while init() restores the separators and clears
// DataModified before each data row, because the tests change both.
class TestLegacyRows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { fillDictionary(); }
    void init()
    {
        basic::regional() = basic::RegionalSettings{};
        Globals::DataModified = false;
    }

    // ---- row writers -------------------------------------------------------------

    // One reading in column 3 and what the remarks column holds after it
    // (it held "earlier" before).
    void reading_data()
    {
        QTest::addColumn<int>("member");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("remarks");
        QTest::addColumn<QString>("decimal");
        const int w986 = int(WriterMember::RQ986), w987 = int(WriterMember::RQ987), w981 = int(WriterMember::RQ981);
        // These eleven rows hold for all three writers. The tag keeps the row names distinct.
        for (int m : {w986, w987, w981}) {
            const QByteArray tag = "member " + QByteArray::number(m) + ": ";
            // The decimals depend on where the point stands in the raw text, leading blanks
            // included. At character 4 there are up to three decimals, at 5 two, and at 7 none.
            QTest::newRow(tag + "pH point at 4") << m << "pH" << "  7.123" << "7.123" << "earlier" << ".";
            QTest::newRow(tag + "pH point at 5") << m << "pH" << "   7.12" << "7.12" << "earlier" << ".";
            QTest::newRow(tag + "pH point at 2") << m << "pH" << "7.1234" << "7.123" << "earlier" << ".";
            // The limits belong to the range: -2 and 2000 are written as numbers, -2.5 and -2000.1
            // are not.
            QTest::newRow(tag + "pH -2 in range") << m << "pH" << "-2" << "-2.0" << "earlier" << ".";
            // A pH range remark replaces what the remarks column held, whereas the mV, Rel mV and
            // ppm remarks are appended after "; ".
            QTest::newRow(tag + "pH -2.5 replaces") << m << "pH" << "-2.5" << "----" << "D219 -2.0 pH" << ".";
            QTest::newRow(tag + "pH above, point at 5") << m << "pH" << "  16.50" << "----" << "D228 16.00 pH" << ".";
            QTest::newRow(tag + "mV 2000 in range") << m << "mV" << "2000" << "2000.0" << "earlier" << ".";
            // The point is character 7, so 1234.5 is rounded to the whole number 1235.
            QTest::newRow(tag + "mV point at 7") << m << "mV" << "001234.5" << "1235" << "earlier" << ".";
            QTest::newRow(tag + "mV below appends") << m << "mV" << "-2000.1" << "----" << "earlier; D219 -2000 mV" << ".";
            // A unit the writer has no branch for is taken as tenths, so 253 becomes 25.3. The
            // same happens to Rel mV in the 986 writer and to ppm in the 987 writer.
            QTest::newRow(tag + "no branch: tenths") << m << "%" << "253" << "25.3" << "earlier" << ".";
            // The raw text has a point whatever the region. Only the written cell follows the
            // regional separator.
            QTest::newRow(tag + "decimal comma") << m << "pH" << "  7.123" << "7,123" << "earlier" << ",";
        }
        QTest::newRow("987 Rel mV above") << w987 << "Rel mV" << "2500" << "----" << "earlier; D228 2000 relmV" << ".";
        QTest::newRow("986 Rel mV has no branch") << w986 << "Rel mV" << "2500" << "250.0" << "earlier" << ".";
        // For ppm two values act as markers rather than readings: -19999 means above the range and
        // -0.001 below it. The remark then quotes the limit, 19999 or 0.
        QTest::newRow("986 ppm above marker") << w986 << "ppm" << "-19999" << "----" << "earlier; D228 19999 ppm" << ".";
        QTest::newRow("986 ppm below marker") << w986 << "ppm" << "-0.001" << "----" << "earlier; D219 0 ppm" << ".";
        QTest::newRow("986 ppm below marker, comma") << w986 << "ppm" << "-0.001" << "----" << "earlier; D219 0 ppm" << ",";
        QTest::newRow("986 ppm point at 7") << w986 << "ppm" << "123456.7" << "123457" << "earlier" << ".";
        QTest::newRow("986 ppm point at 4") << w986 << "ppm" << "  1.234" << "1.234" << "earlier" << ".";
        QTest::newRow("987 ppm has no branch") << w987 << "ppm" << "-19999" << "-1999.9" << "earlier" << ".";
        QTest::newRow("NAK with more is a number") << w987 << "pH" << Nak + "7.00" << "0.0" << "earlier" << ".";
    }
    void reading()
    {
        QFETCH(int, member);
        QFETCH(QString, unit);
        QFETCH(QString, text);
        QFETCH(QString, cell);
        QFETCH(QString, remarks);
        QFETCH(QString, decimal);
        basic::regional().sDecimal = decimal;
        // The thousands separator is switched along with the decimal one, so that the two never
        // coincide.
        basic::regional().sThousand = decimal == u"," ? QStringLiteral(".") : QStringLiteral(",");
        Workbook book;
        // The 981 writer keeps its remarks in column 8, the other two in column 9.
        const int R = member == int(WriterMember::RQ981) ? 8 : 9;
        // Text already in the cell is what tells a replacing remark from an appending one.
        book.SetTextRC(4, R, QStringLiteral("earlier"));
        WriteNewRow(WriterMember(member), book, 4, sample({text}), units({unit}), context());
        QCOMPARE(book.TextRC(4, 3), cell);
        QCOMPARE(book.TextRC(4, R), remarks);
        QVERIFY(Globals::DataModified);
    }

    void rowLayout_data()
    {
        QTest::addColumn<int>("member");
        QTest::addColumn<QStringList>("readings");
        QTest::addColumn<QString>("model");
        QTest::addColumn<QStringList>("cells");
        // Columns 3 to 6 are for readings, 7 and 8 for the settings and 9 for remarks. The first
        // remark in an empty cell gets no "; " in front.
        QTest::newRow("986: settings and remarks")
            << int(WriterMember::RQ986) << QStringList{"7.00", "-2500.0"} << "RQ 986"
            << QStringList{"12/14/2026", "10:30:05", "7.0", "----", "", "", "-12.3", "98.5", "D219 -2000 mV"};
        // This writer has room for three readings, so settings and remarks sit one column further
        // left. 3000 and 2500 both exceed 2000, and each adds its own remark.
        QTest::newRow("981: settings in 6 and 7")
            << int(WriterMember::RQ981) << QStringList{"7.00", "3000", "2500"} << "RQ 981"
            << QStringList{"12/14/2026", "10:30:05", "7.0", "----", "----", "-12.3", "98.5",
                           "D228 2000 mV; D228 2000 mV", ""};
        // The blank after the model name does not matter. The settings are passed in here too, but
        // this writer leaves them out, so columns 7 and 8 are free for the Err1 text.
        QTest::newRow("987: Err1 in 8 for RQ 987 with a blank")
            << int(WriterMember::RQ987) << QStringList{"Err1"} << "RQ 987 "
            << QStringList{"12/14/2026", "10:30:05", "----", "", "", "", "", "D328", ""};
        // Two checks with different rules: a reading fails if it begins with "err" in any case,
        // but entry 328 is added only if "Err1" occurs in exactly this spelling.
        QTest::newRow("987: Err1 in 7 for RQ 981")
            << int(WriterMember::RQ987) << QStringList{"err1 Err1"} << "RQ 981"
            << QStringList{"12/14/2026", "10:30:05", "----", "", "", "", "D328", "", ""};
        QTest::newRow("987: ERR1 in capitals is only failed")
            << int(WriterMember::RQ987) << QStringList{"ERR1", Nak} << "RQ 987"
            << QStringList{"12/14/2026", "10:30:05", "----", "----", "", "", "", "", ""};
        QTest::newRow("987: Err1 of another model")
            << int(WriterMember::RQ987) << QStringList{"Err1"} << "RQ 779"
            << QStringList{"12/14/2026", "10:30:05", "----", "", "", "", "", "", ""};
    }
    void rowLayout()
    {
        QFETCH(int, member);
        QFETCH(QStringList, readings);
        QFETCH(QString, model);
        QFETCH(QStringList, cells);
        Workbook book;
        WriterContext x = context();
        x.model = model;
        x.Text3 = QStringLiteral("-12.3");
        x.Text4 = QStringLiteral("98.5");
        QStringList u;
        for (int i = 0; i < readings.size(); ++i)
            u << QStringList{"pH", "mV", "mV"}[i];
        WriteNewRow(WriterMember(member), book, 2, sample(readings), units(u), x);
        QCOMPARE(rowOf(book, 2), cells);
    }

    void settingsWhenEmptyAndCounts()
    {
        Workbook book;
        WriteNewRow(WriterMember::RQ986, book, 1, sample({"7.00"}), units({"pH"}), context());
        // With Text3 and Text4 empty, the writer puts in 0.0 and 100.0.
        QCOMPARE(book.TextRC(1, 7), QStringLiteral("0.0"));
        QCOMPARE(book.TextRC(1, 8), QStringLiteral("100.0"));

        // No reading: date and time alone, the workbook not marked.
        Globals::DataModified = false;
        Workbook empty;
        WriteNewRow(WriterMember::RQ987, empty, 1, sample({}), units({}), context());
        QCOMPARE(rowOf(empty, 1), (QStringList{"12/14/2026", "10:30:05", "", "", "", "", "", "", ""}));
        QVERIFY(!Globals::DataModified);

        // A count beyond the four readings of a command row: four are written.
        Workbook many;
        Globals::BenchCommandSet c = units({"%", "%", "%", "%"});
        // The count is raised by hand, as units() would not go beyond its list. If the fifth
        // reading were written, column 7 would show 5.0 instead of the setting 0.0.
        c.nmisure = 6;
        WriteNewRow(WriterMember::RQ986, many, 1, sample({"10", "20", "30", "40", "50", "60"}), c, context());
        QCOMPARE(rowOf(many, 1, 9),
                 (QStringList{"12/14/2026", "10:30:05", "1.0", "2.0", "3.0", "4.0", "0.0", "100.0", ""}));
    }

    // ---- fixed-mask painter ------------------------------------------------------

    void fixedMasks_data()
    {
        QTest::addColumn<QStringList>("readings");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("decimal");
        QTest::addColumn<QStringList>("lcd");
        // The mask depends on the unit alone: two decimals for pH and one for the others, so the
        // same 7.5 reads 7.50 in the first place.
        QTest::newRow("masks") << QStringList{"7.5", "7.5", "7.5", "7.5"} << 4 << "." << QStringList{"7.50", "7.5", "7.5", "7.5"};
        QTest::newRow("decimal comma") << QStringList{"7.5", "25.04"} << 2 << "," << QStringList{"7,50", "25,0", "-", "-"};
        // Blanks before "err" and its case are ignored. Text without a number is painted as zero.
        QTest::newRow("err after blanks, no number")
            << QStringList{"  eRr 3", "abc"} << 2 << "." << QStringList{"----", "0.0", "-", "-"};
        QTest::newRow("none") << QStringList{"7.5"} << 0 << "." << QStringList{"-", "-", "-", "-"};
        QTest::newRow("six asked, four shown")
            << QStringList{"1", "2", "3", "4", "5", "6"} << 6 << "." << QStringList{"1.00", "2.0", "3.0", "4.0"};
    }
    void fixedMasks()
    {
        QFETCH(QStringList, readings);
        QFETCH(int, count);
        QFETCH(QString, decimal);
        QFETCH(QStringList, lcd);
        basic::regional().sDecimal = decimal;
        basic::regional().sThousand = decimal == u"," ? QStringLiteral(".") : QStringLiteral(",");
        Globals::BenchCommandSet c = units({"pH", "mV", "°C", "%"});
        c.nmisure = int16_t(count);
        const benchlink::LcdPaint p = PaintFixedMasks(sample(readings), c);
        for (int i = 0; i < 4; ++i) {
            // A single dash stands for a place the painter left unset, which differs from the
            // "----" of a failed reading.
            QCOMPARE(p.lcd[size_t(i)].value_or(QStringLiteral("-")), lcd[i]);
            // The unit is set exactly where a reading is, including a failed one.
            QCOMPARE(p.um[size_t(i)].has_value(), lcd[i] != u"-");
            if (p.um[size_t(i)])
                QCOMPARE(*p.um[size_t(i)], c.um[size_t(i + 1)]);
        }
    }

    // ---- single sheet ------------------------------------------------------------

    void singleSheet()
    {
        Workbook book;
        book.SetNumSheets(3);
        // Both settings start from values other than those expected afterwards, so the test can
        // see that the reset writes them: 109 goes from 1 to 0 and 6 from 1 to 2.
        book.SetBookSetting(109, 1);
        book.SetBookSetting(6, 1);
        book.SetTextRC(5, 2, QStringLiteral("unsaved"));
        Globals::SheetRow = 5;
        Globals::DataModified = true;
        SetBook2SingleSheet(book);
        QCOMPARE(book.NumSheets(), 1);
        QCOMPARE(book.BookSetting(109).toInt(), 0);
        QCOMPARE(book.BookSetting(6).toInt(), 2);
        QCOMPARE(book.TextRC(5, 2), QString());
        QCOMPARE(int(Globals::SheetRow), 0);
        QVERIFY(!Globals::DataModified);
    }

    // ---- trace list --------------------------------------------------------------

    void debugLine()
    {
        // Three blanks follow the number whatever its length. They are not padding, as the longer
        // numbers in debugRing() show.
        QCOMPARE(DebugLine(QTime(9, 5, 7), -12, QStringLiteral("TX"), QStringLiteral("PAR")),
                 QStringLiteral("09:05:07 -12   - TX - PAR"));
    }

    void debugRing()
    {
        // The tick count is printed as a signed 32-bit number: 2147483653 minus 4294967296 gives
        // -2147483643.
        platform::ScopedVirtualClock clock(0x80000000LL + 5);
        basic::SetWallClock([] { return QDateTime(QDate(2026, 12, 14), QTime(11, 22, 33)); });
        Globals::DebugStrings = {};
        // 15999 is the last slot that gets filled.
        Globals::DebugStringCount = 15999;
        StoreDebugString(QStringLiteral("a"), QStringLiteral("b"));
        QCOMPARE(Globals::DebugStrings[15999], QStringLiteral("11:22:33 -2147483643   - a - b"));
        QCOMPARE(int(Globals::DebugStringCount), 16000);
        // With the count at 16000 the call only sets it back to 0. Its text lands neither in slot
        // 16000 nor in slot 0, and the next call starts again at slot 0.
        StoreDebugString(QStringLiteral("lost"), QString());
        QCOMPARE(int(Globals::DebugStringCount), 0);
        QCOMPARE(Globals::DebugStrings[16000], QString());
        QVERIFY(Globals::DebugStrings[0].isEmpty());
        clock->advance(10);
        StoreDebugString(QStringLiteral("c"), QStringLiteral("d"));
        QCOMPARE(Globals::DebugStrings[0], QStringLiteral("11:22:33 -2147483633   - c - d"));
        QCOMPARE(int(Globals::DebugStringCount), 1);
        // The fixed wall clock is run-wide, so it is removed for whatever runs afterwards.
        basic::SetWallClock({});
    }
};

QTEST_MAIN(TestLegacyRows)
#include "tst_legacyrows.moc"
