// Live rows of the RQ 1977 / RQ 1979: the cells of every (mode, resolution)
// with the remarks' literal quirks, the Ion masks, buffers and standards,
// the temperature limit texts, and the frame around a row (sheet choice,
// invalid readings, full sheets, refused rows).
#include "RowsBench.h"

#include "core/Globals.h"
#include "families/rq197x/RQ197XRecords.h"
#include "families/rq197x/RQ197XRows.h"
#include "platform/ui/ScriptedPrompts.h"
#include "workbook/WorkbookGlobals.h"

#include <QtTest>

using namespace RQ197X;
using platform::ui::ScriptedPrompts;

// Each test builds a RowsBench, sets the channel globals (ChannelMode, PhSetups or IseSetups,
// ChannelReading), calls bench.log(channel) and reads back book1, SheetTable and the count of
// autolog stops. The expected results give the sheet number as (channel - 1) * 4 + mode + 1:
// channel 2 in mode 1 lands on sheet 6, in mode 3 on sheet 8. A slot ending in _data fills the
// table for the slot of the same name, which Qt Test then runs once per table row.
class TestRQ197XRows : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rowCells_data();
    void rowCells();
    void ionMask_data();
    void ionMask();
    void buffersAndStandards();
    void temperatureLimit_data();
    void temperatureLimit();
    void temperatureUnits_data();
    void temperatureUnits();
    void channelsChooseSheets();
    void invalidReadingOrUnknownResolution();
    void fullSheetStopsAutolog();
    void missingSheetRefusedAndToldOnce();
    void lastRowNeverOverwritten();
};

// The expected text lists column=text pairs from column 3 on; an empty cell has no pair, so a
// missing number is itself a check. f1, f2 and f3 are the states of the main value, the mV value
// and the temperature: 1 is above the range and 2 below it, and both put ---- in the cell and the
// limit in the remark. The remark's column depends on the mode: 14 for pH, 6 for mV, 8 for Rel mV
// and 15 for Ion.
void TestRQ197XRows::rowCells_data()
{
    // Table rows are streamed by position, so their values must keep this order and these types,
    // and QFETCH must use the same names.
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("resolution");
    QTest::addColumn<int>("f1");
    QTest::addColumn<int>("f2");
    QTest::addColumn<int>("f3");
    QTest::addColumn<bool>("hold");
    QTest::addColumn<QString>("sep");
    QTest::addColumn<int>("sheet");
    QTest::addColumn<QString>("expected");

    const QString m9 = QStringLiteral("RQ 1979");
    const QString dot = QStringLiteral(".");
    const QString comma = QStringLiteral(",");
    // pH resolution codes 0, 1 and 2 give one, two and three decimals: 7.1 shows as 7.1, 7.10 or
    // 7.100.
    QTest::newRow("pH 0.01: 7.1 is 7.10") << m9 << 1 << 0 << 1 << 0 << 0 << 0 << false << dot << 1
                                          << "3=7.10|4=12.3|5=25.0|6=ATC1|7=0.0|8=98.5";
    QTest::newRow("pH 0.1: 7.1") << m9 << 1 << 0 << 0 << 0 << 0 << 0 << false << dot << 1
                                 << "3=7.1|4=12.3|5=25.0|6=ATC1|7=0.0|8=98.5";
    // The bench's separator goes into each number of the row, not just into the pH.
    QTest::newRow("pH 0.001, comma: 7,100") << m9 << 1 << 0 << 2 << 0 << 0 << 0 << false << comma << 1
                                            << "3=7,100|4=12,3|5=25,0|6=ATC1|7=0,0|8=98,5";
    // The pH limit follows the resolution as well: 16.000 at code 2, 16.00 at code 1. The number
    // of blanks between two limits varies from row to row and is compared literally, so it must
    // not be tidied up.
    QTest::newRow("pH 0.001 above, mV below, hold: one blank")
        << m9 << 1 << 0 << 2 << 1 << 2 << 0 << true << dot << 1
        << "3=----|4=----|5=25.0|6=ATC1|7=0.0|8=98.5|14=<539>; <228> 16.000 pH; <219> -2000.0 mV; ";
    QTest::newRow("pH 0.01 above, mV above: two blanks")
        << m9 << 1 << 0 << 1 << 1 << 1 << 0 << false << dot << 1
        << "3=----|4=----|5=25.0|6=ATC1|7=0.0|8=98.5|14=<228> 16.00 pH;  <228> 2000.0 mV; ";
    QTest::newRow("pH 0.1 in range, mV above, hold: no separator")
        << m9 << 1 << 0 << 0 << 0 << 1 << 0 << true << dot << 1
        << "3=7.1|4=----|5=25.0|6=ATC1|7=0.0|8=98.5|14=<539>; <228> 2000.0 mV; ";
    QTest::newRow("pH 0.1 below, comma") << m9 << 1 << 0 << 0 << 2 << 0 << 0 << false << comma << 1
                                         << "3=----|4=12,3|5=25,0|6=ATC1|7=0,0|8=98,5|14=<219> -2,0 pH; ";
    // State 3 adds no remark and acts differently by cell: the pH cell stays empty while the
    // temperature is dashed. In mV mode the same temperature state still shows 25.0.
    QTest::newRow("pH flags 3: empty pH, dashed temperature") << m9 << 1 << 0 << 1 << 3 << 0 << 3 << false << dot
                                                              << 1 << "4=12.3|5=----|6=ATC1|7=0.0|8=98.5";
    QTest::newRow("pH channel 2, temperature above") << m9 << 2 << 0 << 1 << 0 << 0 << 1 << false << dot << 5
                                                     << "3=7.10|4=12.3|5=----|6=ATC1|7=0.0|8=98.5|14=<228> 120.0 <181>; ";
    QTest::newRow("pH hold alone") << m9 << 1 << 0 << 2 << 0 << 0 << 0 << true << dot << 1
                                   << "3=7.100|4=12.3|5=25.0|6=ATC1|7=0.0|8=98.5|14=<539>; ";
    QTest::newRow("RQ 1977 pH source") << QStringLiteral("RQ 1977") << 1 << 0 << 1 << 0 << 0 << 0 << false << dot
                                       << 1 << "3=7.10|4=12.3|5=25.0|6=ATC|7=0.0|8=98.5";
    // The mV and Rel mV modes have no resolution; -1 is a filler that rowCells() does not store.
    QTest::newRow("mV channel 2 above, hold") << m9 << 2 << 1 << -1 << 0 << 1 << 0 << true << dot << 6
                                              << "3=----|4=25.0|5=TEMP1|6=<539>; <228> 2000.0 mV; ";
    QTest::newRow("mV below, comma") << m9 << 1 << 1 << -1 << 0 << 2 << 0 << false << comma << 2
                                     << "3=----|4=25,0|5=TEMP1|6=<219> -2000,0 mV; ";
    QTest::newRow("mV flags 3: empty mV, temperature shown") << m9 << 1 << 1 << -1 << 0 << 3 << 3 << false << dot
                                                             << 2 << "4=25.0|5=TEMP1";
    QTest::newRow("mV temperature below") << m9 << 1 << 1 << -1 << 0 << 0 << 2 << false << dot << 2
                                          << "3=12.3|4=----|5=TEMP1|6=<219> -20.0 <181>; ";
    QTest::newRow("Rel mV both above: blank separator")
        << m9 << 1 << 2 << -1 << 1 << 1 << 0 << false << dot << 3
        << "3=----|4=----|5=25.0|6=TEMP1|7=1.3|8=<228> 2000.0 Rel mV;  <228> 2000.0 mV; ";
    // In this row and the next the remark ends in "mV ;" with the blank before the semicolon,
    // where the row above ends in "mV; ".
    QTest::newRow("Rel mV in range, mV below: 0 mV ;") << m9 << 1 << 2 << -1 << 0 << 2 << 0 << false << dot << 3
                                                       << "3=-5.0|4=----|5=25.0|6=TEMP1|7=1.3|8=<219> -2000.0 mV ;";
    QTest::newRow("Rel mV flag 3, mV below, comma") << m9 << 1 << 2 << -1 << 3 << 2 << 0 << false << comma << 3
                                                    << "4=----|5=25,0|6=TEMP1|7=1,3|8=<219> -2000,0 mV ;";
    QTest::newRow("Ion 0.00123 at 2 decimals") << m9 << 1 << 3 << 2 << 0 << 0 << 0 << false << dot << 4
                                               << "3=1.23E-3|4=ppm|5=12.3|6=25.0|7=ATC1|8=0.000|9=0.0";
    // The lower Ion limit is one step of the last decimal times 1E-9: 0.001E-9 at three decimals,
    // 0.1E-9 at one. The upper limit is the largest mantissa, 9E9 without decimals and 9.999E9
    // with three. These Ion limits end in a blank without a semicolon.
    QTest::newRow("Ion below at 3 decimals, comma")
        << m9 << 1 << 3 << 3 << 2 << 0 << 0 << false << comma << 4
        << "3=----|4=ppm|5=12,3|6=25,0|7=ATC1|8=0,000|9=0,0|15=<219> 0,001E-9 ";
    QTest::newRow("Ion below, mV above: two blanks") << m9 << 1 << 3 << 1 << 2 << 1 << 0 << false << dot << 4
                                                     << "3=----|4=ppm|5=----|6=25.0|7=ATC1|8=0.000|9=0.0|15=<219> 0.1E-9  <228> 2000.0 mV ";
    QTest::newRow("Ion channel 2 above, temperature above")
        << m9 << 2 << 3 << 0 << 1 << 0 << 1 << false << dot << 8
        << "3=----|4=ppm|5=12.3|6=----|7=ATC1|8=0.000|9=0.0|15=<228> 9E9 <228> 120.0 <181>; ";
    QTest::newRow("Ion above at 3 decimals, hold, mV above")
        << m9 << 1 << 3 << 3 << 1 << 1 << 0 << true << dot << 4
        << "3=----|4=ppm|5=----|6=25.0|7=ATC1|8=0.000|9=0.0|15=<539>; <228> 9.999E9  <228> 2000.0 mV ";
}

// Logs a single reading and checks the sheet chosen, the date and time in columns 1 and 2, and the
// remaining cells. CurRow must be 1 afterwards, so a new bench has to start with its row counters
// at 0.
void TestRQ197XRows::rowCells()
{
    QFETCH(QString, model);
    QFETCH(int, channel);
    QFETCH(int, mode);
    QFETCH(int, resolution);
    QFETCH(int, f1);
    QFETCH(int, f2);
    QFETCH(int, f3);
    QFETCH(bool, hold);
    QFETCH(QString, sep);
    QFETCH(int, sheet);
    QFETCH(QString, expected);

    RowsBench bench(model, sep);
    const auto ch = size_t(channel);
    ChannelMode.Current[ch] = int16_t(mode);
    if (mode == 0)
        PhSetups[ch].Resolution = resolution;
    if (mode == 3)
        IseSetups[ch].Resolution = resolution;
    ChannelReadingRecord& r = ChannelReading[ch];
    r.MainValueState = int16_t(f1);
    r.MvState = int16_t(f2);
    r.TemperatureState = int16_t(f3);
    r.Hold = hold;
    bench.log(channel);
    QCOMPARE(bench.book1.Sheet(), sheet);
    QCOMPARE(Globals::SheetTable[size_t(sheet)].CurRow, 1);
    QCOMPARE(bench.book1.TextRC(1, 1), QStringLiteral("12/13/2026"));
    QCOMPARE(bench.book1.TextRC(1, 2), QStringLiteral("10:11:12"));
    QCOMPARE(bench.cells(sheet, 1), expected);
    QVERIFY(Globals::DataModified);
    QCOMPARE(Globals::LastError.Number, 0);
}

// The mantissa has one digit before the separator and as many after it as the resolution code
// says: 12340 is 1.23E4 at code 2 and 1.234E4 at code 3. At code 0 a positive exponent carries a
// plus sign, so 240 gives 2E+2 there but 2,4E2 at code 1.
void TestRQ197XRows::ionMask_data()
{
    QTest::addColumn<int>("resolution");
    QTest::addColumn<QString>("ion");
    QTest::addColumn<QString>("sep");
    QTest::addColumn<QString>("expected");
    QTest::newRow("0: 240") << 0 << "240" << "." << "2E+2";
    QTest::newRow("0: 0.00123") << 0 << "0.00123" << "." << "1E-3";
    QTest::newRow("1: 240, comma") << 1 << "240" << "," << "2,4E2";
    QTest::newRow("2: 0.0123") << 2 << "0.0123" << "." << "1.23E-2";
    QTest::newRow("2: 12340") << 2 << "12340" << "." << "1.23E4";
    QTest::newRow("3: 0.0123") << 3 << "0.0123" << "." << "1.230E-2";
    QTest::newRow("3: 12340") << 3 << "12340" << "." << "1.234E4";
    // An empty ion text counts as 0 and still goes through the mask; the cell is not left empty.
    QTest::newRow("2: empty reads 0") << 2 << "" << "." << "0.00E0";
}

void TestRQ197XRows::ionMask()
{
    QFETCH(int, resolution);
    QFETCH(QString, ion);
    QFETCH(QString, sep);
    QFETCH(QString, expected);
    RowsBench bench(QStringLiteral("RQ 1979"), sep);
    ChannelMode.Current[1] = 3;
    IseSetups[1].Resolution = resolution;
    ChannelReading[1].IonText = ion;
    bench.log(1);
    bench.book1.SetSheet(4);
    QCOMPARE(bench.book1.TextRC(1, 3), expected);
}

// Covers the cells after the fixed ones: pH buffers start at column 9, Ion standards at column 10.
// The count in the GLP record decides how many are written, not the number of entries that hold
// text.
void TestRQ197XRows::buffersAndStandards()
{
    {
        // Each buffer at its own resolution; code 3 leaves its cell empty.
        RowsBench bench(QStringLiteral("RQ 1979"));
        ChannelGlpRecord& g = ChannelGlp[1];
        g.PhBufferCount = 5;
        // Index 0 is padding, as the buffers are used from 1. These codes differ from those of the
        // pH setup: here 0 gives two decimals and 1 gives three, so 7.01 with code 1 becomes
        // 7.010. Column 13 stays empty although the count is 5, because the fifth code is 3.
        const char* values[] = {"", "4.01", "7.01", "10.01", "1.68", "12.45"};
        const double codes[] = {0, 0, 1, 0, 1, 3};
        for (size_t n = 1; n <= 5; ++n) {
            g.PhBuffers[n].PhValue = QString::fromLatin1(values[n]);
            g.PhBuffers[n].Resolution = codes[n];
        }
        bench.log(1);
        QCOMPARE(bench.cells(1, 1), QStringLiteral("3=7.10|4=12.3|5=25.0|6=ATC1|7=0.0|8=98.5|9=4.01|10=7.010|11=10.01|12=1.680"));
        // With the count down to 2 the row ends at column 10, though buffers 3 and 4 still hold
        // their values.
        g.PhBufferCount = 2;
        bench.log(1);
        QCOMPARE(bench.cells(1, 2), QStringLiteral("3=7.10|4=12.3|5=25.0|6=ATC1|7=0.0|8=98.5|9=4.01|10=7.010"));
    }
    {
        // Standards: "0.0E-0" at one decimal, "0E-0" (no "+") at none.
        RowsBench bench(QStringLiteral("RQ 1979"));
        ChannelMode.Current[1] = 3;
        ChannelGlpRecord& g = ChannelGlp[1];
        // Entry 3 is filled but lies beyond this count, so 100 must not show until the third row,
        // where the count is 3 and column 12 reads 1.000E2.
        g.IseStandardCount = 2;
        g.IseStandards[1].Concentration = QStringLiteral("0.1");
        g.IseStandards[2].Concentration = QStringLiteral("10");
        g.IseStandards[3].Concentration = QStringLiteral("100");
        g.IseMolarWeight = QStringLiteral("35.453");
        g.IseSlope = QStringLiteral("-58.16");
        // The reading and the standards share the Ion resolution: at code 1 the reading 0.00123 is
        // 1.2E-3 and the standard 10 is 1.0E1. The slope keeps one decimal at each resolution
        // tried, so -58.16 shows as -58.2.
        IseSetups[1].Resolution = 1;
        bench.log(1);
        QCOMPARE(bench.cells(4, 1), QStringLiteral("3=1.2E-3|4=ppm|5=12.3|6=25.0|7=ATC1|8=35.453|9=-58.2|10=1.0E-1|11=1.0E1"));
        // Without decimals the two masks part: a reading of 240 is written 2E+2 (see
        // ionMask_data()), but the standard 10 is 1E1.
        IseSetups[1].Resolution = 0;
        bench.log(1);
        QCOMPARE(bench.cells(4, 2), QStringLiteral("3=1E-3|4=ppm|5=12.3|6=25.0|7=ATC1|8=35.453|9=-58.2|10=1E-1|11=1E1"));
        IseSetups[1].Resolution = 3;
        g.IseStandardCount = 3;
        bench.log(1);
        QCOMPARE(bench.cells(4, 3),
                 QStringLiteral("3=1.230E-3|4=ppm|5=12.3|6=25.0|7=ATC1|8=35.453|9=-58.2|10=1.000E-1|11=1.000E1|12=1.000E2"));
    }
}

// The limits are -20 and 120 Celsius in the unit named: 120 * 9 / 5 + 32 = 248.0 Fahrenheit and
// 120 + 273.15 = 393.15 Kelvin, the latter with two decimals. The unit is recognised by its text,
// and bench and portable operation have their own names, so a bench name in portable operation
// gives an empty result, as do flags 0 and 3.
void TestRQ197XRows::temperatureLimit_data()
{
    QTest::addColumn<int>("portable");
    QTest::addColumn<int>("flag");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("expected");
    QTest::newRow("bench F below, trailing blank kept") << 0 << 2 << "<441> " << "-4.0 <441> ";
    QTest::newRow("bench K above") << 0 << 1 << "<499>" << "393.15 <499>";
    QTest::newRow("bench C below") << 0 << 2 << "<181>" << "-20.0 <181>";
    QTest::newRow("portable C above") << 1 << 1 << "<276>" << "120.0 <276>";
    QTest::newRow("portable F above") << 1 << 1 << "<277>" << "248.0 <277>";
    QTest::newRow("portable K below") << 1 << 2 << "<290>" << "253.15 <290>";
    QTest::newRow("bench name in portable") << 1 << 1 << "<181>" << "";
    QTest::newRow("flag 0") << 0 << 0 << "<181>" << "";
    QTest::newRow("flag 3") << 0 << 3 << "<499>" << "";
}

// Calls TemperatureLimitText() directly, without logging a row; PortableMode decides which set of
// unit names it accepts.
void TestRQ197XRows::temperatureLimit()
{
    QFETCH(int, portable);
    QFETCH(int, flag);
    QFETCH(QString, unit);
    QFETCH(QString, expected);
    RowsBench bench(QStringLiteral("RQ 1979"));
    Globals::PortableMode = int16_t(portable);
    QCOMPARE(TemperatureLimitText(int16_t(flag), unit), expected);
    Globals::PortableMode = 0;
}

// TemperatureUnit 0 is Fahrenheit, 1 Celsius and 2 Kelvin. The cell has one decimal, so 25
// Celsius, which is 298.15 Kelvin, shows as 298.2, while the Kelvin limit in the remark keeps two.
void TestRQ197XRows::temperatureUnits_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("remark");
    QTest::newRow("Fahrenheit") << 0 << "77.0" << "<228> 248.0 <441>; ";
    QTest::newRow("Celsius") << 1 << "25.0" << "<228> 120.0 <181>; ";
    QTest::newRow("Kelvin") << 2 << "298.2" << "<228> 393.15 <499>; ";
}

// The temperature in the user's unit, and the limit of the remark in it.
void TestRQ197XRows::temperatureUnits()
{
    QFETCH(int, unit);
    QFETCH(QString, cell);
    QFETCH(QString, remark);
    RowsBench bench(QStringLiteral("RQ 1979"));
    Globals::TemperatureUnit = int16_t(unit);
    ChannelMode.Current[1] = 1;
    // Row 1 is logged in range to show the converted value, row 2 above the range to show the
    // dashes and the remark.
    bench.log(1);
    ChannelReading[1].TemperatureState = 1;
    bench.log(1);
    bench.book1.SetSheet(2);
    QCOMPARE(bench.book1.TextRC(1, 4), cell);
    QCOMPARE(bench.book1.TextRC(2, 4), QStringLiteral("----"));
    QCOMPARE(bench.book1.TextRC(2, 6), remark);
}

// Channel 1 keeps the mode a new bench gives it, which writes to sheet 1. The sheet on show is
// that of the channel logged last, and each sheet counts its own rows.
void TestRQ197XRows::channelsChooseSheets()
{
    RowsBench bench(QStringLiteral("RQ 1979"));
    ChannelMode.Current[2] = 1;
    bench.log(1);
    bench.log(2);
    QCOMPARE(bench.book1.NumSheets(), 8);
    QCOMPARE(bench.book1.Sheet(), 6);
    QCOMPARE(Globals::SheetTable[1].CurRow, 1);
    QCOMPARE(Globals::SheetTable[6].CurRow, 1);
    QCOMPARE(bench.cells(6, 1), QStringLiteral("3=12.3|4=25.0|5=TEMP1"));
}

// A skipped reading still sets DataModified, so the flag is cleared before the first two cases to
// prove it. The cases differ in the sheet on show: an invalid reading moves to its own sheet, an
// unknown resolution or mode leaves the sheet alone.
void TestRQ197XRows::invalidReadingOrUnknownResolution()
{
    RowsBench bench(QStringLiteral("RQ 1979"));
    ChannelMode.Current[1] = 1;
    // Puts sheet 2 on show with one row, so that the move to sheet 1 below can be seen.
    bench.log(1);
    // An invalid reading: its sheet is shown, nothing is written.
    ChannelMode.Current[1] = 0;
    ChannelReading[1].Valid = false;
    Globals::DataModified = false;
    bench.log(1);
    QCOMPARE(bench.book1.Sheet(), 1);
    QCOMPARE(Globals::SheetTable[1].CurRow, 0);
    QCOMPARE(bench.book1.LastRow(), 0);
    QVERIFY(Globals::DataModified);
    // A resolution without a row: no sheet change, no row.
    ChannelReading[1].Valid = true;
    bench.book1.SetSheet(2);
    PhSetups[1].Resolution = 3;
    Globals::DataModified = false;
    bench.log(1);
    QCOMPARE(bench.book1.Sheet(), 2);
    QCOMPARE(Globals::SheetTable[1].CurRow, 0);
    QVERIFY(Globals::DataModified);
    // A mode outside 0 to 3: the same.
    ChannelMode.Current[1] = 5;
    bench.log(1);
    QCOMPARE(bench.book1.Sheet(), 2);
    QCOMPARE(Globals::SheetTable[2].CurRow, 1);
}

// The limit is tested after the row is written: with one row present and MaxRows at 2, the next
// row brings CurRow to 2 and stops autolog. The limit does not block writing; it only asks for the
// stop, again at each later log.
void TestRQ197XRows::fullSheetStopsAutolog()
{
    RowsBench bench(QStringLiteral("RQ 1979"));
    bench.log(1);
    Globals::SheetTable[1].MaxRows = 2;
    bench.log(1);
    QCOMPARE(bench.autologStops, 1);
    // Log Sample goes on past the limit and stops autolog again.
    bench.log(1);
    QCOMPARE(Globals::SheetTable[1].CurRow, 3);
    QCOMPARE(bench.autologStops, 2);
    // An invalid reading on a full sheet stops it once more.
    ChannelReading[1].Valid = false;
    bench.log(1);
    QCOMPARE(bench.autologStops, 3);
    QCOMPARE(Globals::SheetTable[1].CurRow, 3);
}

// An RQ 1977 Ion reading has no sheet: the row is refused and told once,
// the sheet on show keeps its rows.
void TestRQ197XRows::missingSheetRefusedAndToldOnce()
{
    RowsBench bench(QStringLiteral("RQ 1977"));
    bench.log(1);
    QCOMPARE(bench.book1.NumSheets(), 3);
    // Ion on channel 1 belongs on sheet 4, one more than this workbook has.
    ChannelMode.Current[1] = 3;
    {
        ScriptedPrompts script;
        // One answer is queued for three refused rows, as the message may come up just once until
        // a row is written again.
        script.answer(platform::ui::Mb::OK, QStringLiteral("RQ197X"));
        bench.log(1);
        bench.log(1);
        bench.log(1);
        QVERIFY2(script.finished(), qPrintable(script.report()));
    }
    QCOMPARE(bench.book1.Sheet(), 1);
    QCOMPARE(bench.book1.LastRow(), 1);
    QCOMPARE(Globals::SheetTable[1].CurRow, 1);
    QCOMPARE(Globals::SheetTable[4].CurRow, 0);
    QVERIFY(Globals::DataModified);
    QCOMPARE(Globals::LastError.Number, 9);
    // A row written on the channel ends the episode: the next refusal is told.
    ChannelMode.Current[1] = 0;
    bench.log(1);
    ChannelMode.Current[1] = 3;
    ScriptedPrompts script;
    script.answer(platform::ui::Mb::OK);
    bench.log(1);
    QVERIFY2(script.finished(), qPrintable(script.report()));
    QCOMPARE(Globals::SheetTable[1].CurRow, 2);
}

// 32767 is the largest signed 16-bit number. With CurRow already there, a further reading must be
// refused with a message and stop autolog, leaving both the counter and the old row as they are.
void TestRQ197XRows::lastRowNeverOverwritten()
{
    RowsBench bench(QStringLiteral("RQ 1979"));
    bench.log(1);
    Globals::SheetTable[1].CurRow = 32767;
    bench.book1.SetSheet(1);
    // The marker sits in column 1, where a new row would put its date; column 3 is checked below
    // because the pH would go there.
    bench.book1.SetTextRC(32767, 1, QStringLiteral("kept"));
    ScriptedPrompts script;
    script.answer(platform::ui::Mb::OK, QStringLiteral("6   RQ197X"));
    bench.log(1);
    QVERIFY2(script.finished(), qPrintable(script.report()));
    QCOMPARE(bench.book1.TextRC(32767, 1), QStringLiteral("kept"));
    QCOMPARE(bench.book1.TextRC(32767, 3), QString());
    QCOMPARE(Globals::SheetTable[1].CurRow, 32767);
    QCOMPARE(bench.autologStops, 1);
}

// The class with Q_OBJECT is declared in this .cpp, so the moc output has to be included after it.
QTEST_MAIN(TestRQ197XRows)
#include "tst_rq197xrows.moc"
