// The RQ 988's log records: one reply decoded into the entry the log sheets
// show (values, limits and their remarks, date and time), filed into the
// array of its type (200 at most, replies that are no record left out), the
// reset; the cells of a log row; the notes column of each sheet and the
// units each sheet plots. Dictionary entry n reads "Dn".
#include "core/Conversions.h"
#include "core/Globals.h"
#include "core/link/BenchGlobals.h"
#include "families/rq988/RQ988Code.h"
#include "graph/GraphData.h"
#include "platform/basic/Basic.h"
#include "platform/basic/Regional.h"
#include "sim/RQ988Meter.h"
#include "workbook/RQ988Globals.h"

#include <QTest>

namespace {

// Used to fill the dictionary, so an expected text such as D181 tells which entry the code looked
// up.
QString D(int n)
{
    return QStringLiteral("D%1").arg(n);
}

// A number text as the masks write it with the regional separator.
QString loc(const QString& text)
{
    // Reads the separator at the moment of the call, so the test must have set it first. Each
    // point in the text is replaced, not just the last.
    return QString(text).replace(QLatin1Char('.'), basic::regional().sDecimal);
}

// A generated record of the type with `text` put in at position `at` (from 1).
QString record(int type, int at = 0, const char* text = "", int i = 1)
{
    // The replacement is as long as `text`, so the later fields keep their places. `at` counts
    // from 1, while the direct replace calls in the tests count from 0: record(0, 4, ...) and
    // r.replace(3, 7, ...) write the same field. With `at` 0 the generated record is returned
    // unchanged.
    QString r = sim::RQ988Meter::LogRecord(type, i);
    if (at > 0)
        r.replace(at - 1, int(strlen(text)), QString::fromLatin1(text));
    return r;
}

} // namespace

class TestRQ988Log : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        for (int n = 1; n < Globals::DictTexts.size(); ++n)
            Globals::DictTexts[n] = D(n);
    }
    // The separator is global and some tests set a comma; without this the next test would start
    // with it.
    void cleanup() { basic::regional().sDecimal = QStringLiteral("."); }

    void records_data()
    {
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("main");
        QTest::addColumn<QString>("temperature");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("remarks");
        // The whole list is built once for each separator. The separator is also part of the row
        // name, which keeps the names distinct.
        for (const char* sep : {".", ","}) {
            // Hands back the row with its first column already filled, so each use has to stream
            // the other five in the order of the columns above.
            auto row = [&](const char* name) -> QTestData& {
                return QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(name), QLatin1String(sep))))
                       << QString::fromLatin1(sep);
            };
            const QString mv = QStringLiteral("-123.4");
            // Counted from 0, the edited fields are the main value at 3 with 7 characters, the
            // temperature at 10 with 6 and the second value at 16 with 7. Replacement texts are
            // padded with blanks to exactly these widths, otherwise the following fields would
            // shift.
            QString r = record(0, 4, "   7.01");
            r.replace(16, 7, QStringLiteral(" -123.4"));
            row("pH 7.01") << r << "7.01" << "20.1" << mv << "";
            // The same record is edited on from row to row, so the -123.4 mV set above still
            // stands here. Moving or removing a row changes the input of those after it.
            r.replace(3, 7, QStringLiteral("  7.015"));
            row("pH 7.015") << r << "7.015" << "20.1" << mv << "";
            r.replace(3, 7, QStringLiteral("      7"));
            row("pH 7") << r << "7.00" << "20.1" << mv << "";
            // The limit itself already counts as out of range: -2.00 gives dashes and a remark.
            r.replace(3, 7, QStringLiteral("  -2.00"));
            row("pH -2") << r << "----" << "20.1" << mv << "D219 -2.00 pH";
            // The remark names the limit and not the reading, so -2100.0 is reported as -2000. Two
            // remarks are joined by a semicolon and a blank, the main value's first.
            r.replace(16, 7, QStringLiteral("-2100.0"));
            row("pH -2 and mV -2100") << r << "----" << "20.1" << "----" << "D219 -2.00 pH; D219 -2000 mV";
            r = record(0, 4, "  17.00");
            // The pH of 17 also turns to dashes, but the temperature's remark is the only one that
            // appears.
            r.replace(10, 6, QStringLiteral(" 130.0"));
            r.replace(16, 7, QStringLiteral(" -123.4"));
            row("pH 17 at 130 degrees") << r << "----" << "----" << mv << "D228 120.0 D181";
            r = record(1, 4, "  -12.3");
            // In a Rel mV record -2000.0 is still shown when it is the second value, while the
            // same number as main value, two edits below, gives dashes and a remark.
            r.replace(16, 7, QStringLiteral("-2000.0"));
            row("Rel mV second -2000") << r << "-12.3" << "20.1" << "-2000.0" << "";
            r.replace(3, 7, QStringLiteral("-2000.0"));
            r.replace(16, 7, QStringLiteral("  150.0"));
            row("Rel mV main -2000") << r << "----" << "20.1" << "150.0" << "D219 -2000 mV";
            // Two digits are written from position 2: the range digit, then the kind digit. Range
            // 2 sends thousands, so 1.413 is shown as 1413 without decimals.
            r = record(2, 2, "21");
            r.replace(3, 7, QStringLiteral("  1.413"));
            row("EC range 2") << r << "1413" << "20.1" << "" << "";
            // Range 1 with kind 0: the value is shown as sent, and the temperature stays blank
            // without a remark although 70 would be over the limit of kind 1.
            r = record(2, 2, "10");
            r.replace(10, 6, QStringLiteral("  70.0"));
            row("EC kind 0 at 70") << r << "1413.0" << "" << "" << "";
            r.replace(2, 1, QStringLiteral("1"));
            row("EC kind 1 at 70") << r << "1413.0" << "70.0" << "" << "D228 60.0 D181";
            // For kind 1 a temperature outside 0 to 60 is still shown and only remarked on. Even
            // 130 keeps its number, where the pH record above gave dashes.
            r.replace(10, 6, QStringLiteral(" 130.0"));
            row("EC kind 1 at 130") << r << "1413.0" << "130.0" << "" << "D228 60.0 D181";
            r.replace(10, 6, QStringLiteral("  -5.0"));
            row("EC kind 1 at -5") << r << "1413.0" << "-5.0" << "" << "D219 0.0 D181";
            // At -12 the number goes too, and the remark is a single dictionary text without a
            // limit.
            r.replace(10, 6, QStringLiteral(" -12.0"));
            row("EC at -12") << r << "1413.0" << "----" << "" << "D329";
            r = record(3);
            row("TDS") << r << "641.0" << "20.1" << "1280.0" << "";
            // NaCl with range digit 0 and an EC value with two decimals: read
            // with the point whatever the separator in force.
            r = record(4, 0, "", 5);
            row("NaCl range 0") << r << "12.5" << "20.5" << "12.34" << "";
            // An unreadable main value becomes dashes without a remark, and the other fields are
            // still decoded.
            r.replace(3, 7, QStringLiteral("    abc"));
            row("NaCl main no number") << r << "----" << "20.5" << "12.34" << "";
        }
    }
    void records()
    {
        QFETCH(QString, separator);
        QFETCH(QString, reply);
        QFETCH(QString, main);
        QFETCH(QString, temperature);
        QFETCH(QString, second);
        QFETCH(QString, remarks);
        // Has to be in force before the decoding and before loc() builds the expected texts.
        basic::regional().sDecimal = separator;
        const Globals::RQ988LogEntry e = RQ988Code::DecodeLogRecord(reply);
        QCOMPARE(int(e.RecordType), RQ988Code::LogRecordType(reply));
        QCOMPARE(e.RawText, reply);
        QCOMPARE(e.MainValue, loc(main));
        QCOMPARE(e.TemperatureText, loc(temperature));
        QCOMPARE(e.SecondValue, loc(second));
        // Compared without loc(): the numbers inside a remark keep the point even when the comma
        // is the separator.
        QCOMPARE(e.Remarks, remarks);
    }

    // Date, time, kind text and the parameters of each type.
    void fields()
    {
        basic::regional().sDecimal = QStringLiteral(",");
        // Record 1 of each type: 14 March 2025, 10:00:20.
        const QString date = Util::DateEntry(basic::DateSerial(2025, 3, 14));
        // One line per type from 0 to 4: the kind text, then Param1 to Param5. A blank means that
        // the type leaves the parameter empty.
        const QStringList expected[5] = {
            {"D294", "-5,2", "98,5", "", "", ""},
            {"", "12,5", "", "", "", ""},
            {"D294", "1,02", "", "25,0", "1,90", "1,000"},
            {"D294", "0,50", "", "25,0", "1,90", "1,000"},
            {"D294", "1,000", "", "25,0", "", "0,980"},
        };
        for (int type = 0; type < 5; ++type) {
            const Globals::RQ988LogEntry e = RQ988Code::DecodeLogRecord(sim::RQ988Meter::LogRecord(type, 1));
            QCOMPARE(e.DateText, date);
            QCOMPARE(e.TimeText, QStringLiteral("10:00:20"));
            // The kind text of type 1 is left out of the comparison by putting a blank in its
            // place.
            const QStringList got = {type == 1 ? QString() : e.KindText, e.Param1, e.Param2, e.Param3, e.Param4, e.Param5};
            QCOMPARE(got, expected[type]);
        }
        // A month beyond 12 carries into the next year; the Rel mV offset
        // is whole when the reply's third character from the end is a point.
        QString r = sim::RQ988Meter::LogRecord(1, 1);
        // Only the month digits change. Month 13 of 2025 with day 14 becomes 14 January 2026.
        r.replace(25, 2, QStringLiteral("13"));
        r.replace(35, 6, QStringLiteral("  12.5"));
        Globals::RQ988LogEntry e = RQ988Code::DecodeLogRecord(r);
        QCOMPARE(e.DateText, Util::DateEntry(basic::DateSerial(2026, 1, 14)));
        QCOMPARE(e.Param1, QStringLiteral("12,5"));
        r.replace(35, 6, QStringLiteral("  12.0"));
        // The appended text puts a point at the third character from the end, which switches the
        // offset to whole numbers: 12.0 is shown as 12, whereas 12.5 above kept its decimal.
        e = RQ988Code::DecodeLogRecord(r + QStringLiteral(".00"));
        QCOMPARE(e.Param1, QStringLiteral("12"));
    }

    // Filing: a reply that is no record (an error answer, a letter or a
    // type beyond 4) is left out, not filed as a pH record; 200 of a kind at
    // most; the reset.
    void filing()
    {
        // The first reset only gives a known start. The row counter is then spoiled on purpose, so
        // that the second one has something to clear.
        RQ988Code::ResetLogRecords();
        Globals::RQ988SheetTable[3].CurRow = 7;
        RQ988Code::ResetLogRecords();
        QCOMPARE(Globals::RQ988SheetTable[3].CurRow, 0);
        // The arrays are indexed by type plus 1, so index 3 holds the records of type 2, and the
        // entries within a type are filed from 1.
        const Globals::RQ988LogEntry& ec = Globals::RQ988LogRecords[3][1];
        QCOMPARE(int(ec.RangeDigit), 1);
        QCOMPARE(ec.Param1, loc(QStringLiteral("0.00")));
        // 255 marks an entry that holds no record; 0 could not serve, being the type of a pH
        // record.
        QCOMPARE(int(ec.RecordType), 255);
        QCOMPARE(Globals::RQ988LogRecords[1][1].Param1, QString());

        using F = RQ988Code::LogFiling;
        for (const char* bad : {"Err6", "A11   7.01", "5112345678", ""})
            QCOMPARE(RQ988Code::ParseLogRecord(QString::fromLatin1(bad)), F::NoRecord);
        // None of the rejected replies may have raised a counter, whatever the type.
        QCOMPARE(Globals::RQ988LogCounts, (std::array<int16_t, 6>{}));
        // One record more than an array takes, so the last one must be turned away.
        const QStringList ph = sim::RQ988Meter::LogRecords(201, 0);
        for (int i = 0; i < 200; ++i)
            QCOMPARE(RQ988Code::ParseLogRecord(ph[i]), F::Filed);
        QCOMPARE(RQ988Code::ParseLogRecord(ph[200]), F::Full);
        // The limit holds for each type by itself: with the pH array full, a NaCl record is still
        // filed.
        QCOMPARE(RQ988Code::ParseLogRecord(sim::RQ988Meter::LogRecord(4, 1)), F::Filed);
        QCOMPARE(Globals::RQ988LogCounts[1], int16_t(200));
        QCOMPARE(Globals::RQ988LogCounts[5], int16_t(1));
        // The list counts from 0 and the array from 1, so the last record accepted, ph[199], is
        // entry 200.
        QCOMPARE(Globals::RQ988LogRecords[1][200].RawText, ph[199]);
        RQ988Code::ResetLogRecords();
        QCOMPARE(Globals::RQ988LogCounts[1], int16_t(0));
        QCOMPARE(Globals::RQ988LogRecords[1][1].RawText, QString());
    }

    // The cells of a log row by sheet, from column 3 to the notes column.
    void logRowCells()
    {
        // Each field gets a letter or digit of its own, so the joined cells spell out their order:
        // mst1r is main value, second value, temperature, Param1, remarks.
        Globals::RQ988LogEntry e;
        e.MainValue = QStringLiteral("m");
        e.SecondValue = QStringLiteral("s");
        e.TemperatureText = QStringLiteral("t");
        e.KindText = QStringLiteral("k");
        e.Param1 = QStringLiteral("1");
        e.Param2 = QStringLiteral("2");
        e.Param3 = QStringLiteral("3");
        e.Param4 = QStringLiteral("4");
        e.Param5 = QStringLiteral("5");
        e.Remarks = QStringLiteral("r");
        const char* const sheets[5] = {"mstk12r", "mst1r", "mtk1345r", "mstk1345r", "mstk135r"};
        for (int a = 1; a <= 5; ++a) {
            const QStringList cells = RQ988Code::LogRowCells(a, e);
            QCOMPARE(cells.join(QString()), QString::fromLatin1(sheets[a - 1]));
            // Columns 1 and 2 come before these cells and the remarks are the last of them. Sheet
            // 1 has 7 cells and its notes in column 9. A cell added to a row therefore also moves
            // the column that NotesColumn must return.
            QCOMPARE(cells.size() + 2, RQ988Code::NotesColumn(2, a));
        }
    }

    // Modes 1 and 3 use the live numbering of the sheets, modes 2 and 4 the log numbering. The
    // same number can mean different sheets: 3 is Rel mV live but EC in the log.
    void notesAndUnits_data()
    {
        QTest::addColumn<int>("sheetMode");
        QTest::addColumn<int>("sheet");
        QTest::addColumn<int>("notes");
        QTest::addColumn<QStringList>("units");
        QTest::newRow("live pH") << 1 << 1 << 12 << QStringList{"pH", "mV", "D181"};
        QTest::newRow("live mV") << 3 << 2 << 5 << QStringList{"mV", "D181"};
        QTest::newRow("live Rel mV") << 1 << 3 << 7 << QStringList{"Rel mV", "mV", "D181"};
        QTest::newRow("live EC") << 1 << 4 << 9 << QStringList{"µS/cm", "D181"};
        QTest::newRow("live TDS") << 1 << 5 << 10 << QStringList{"ppm", "D181"};
        QTest::newRow("live NaCl") << 3 << 6 << 10 << QStringList{"%", "D181"};
        QTest::newRow("log pH") << 2 << 1 << 9 << QStringList{"pH", "mV", "D181"};
        QTest::newRow("log Rel mV") << 4 << 2 << 7 << QStringList{"Rel mV", "mV", "D181"};
        QTest::newRow("log EC") << 2 << 3 << 10 << QStringList{"µS/cm", "D181"};
        // The log's TDS and NaCl sheets have a conductivity column as well, hence one unit more
        // than their live counterparts.
        QTest::newRow("log TDS") << 2 << 4 << 11 << QStringList{"ppm", "µS/cm", "D181"};
        QTest::newRow("log NaCl") << 4 << 5 << 10 << QStringList{"%", "µS/cm", "D181"};
        // The log has five sheets. A sheet or a mode out of range gives column 0 and an empty list
        // of units.
        QTest::newRow("log sheet 6") << 2 << 6 << 0 << QStringList{};
        QTest::newRow("mode 0") << 0 << 1 << 0 << QStringList{};
        QTest::newRow("mode 5") << 5 << 1 << 0 << QStringList{};
    }
    void notesAndUnits()
    {
        QFETCH(int, sheetMode);
        QFETCH(int, sheet);
        QFETCH(int, notes);
        QFETCH(QStringList, units);
        QCOMPARE(RQ988Code::NotesColumn(int16_t(sheetMode), sheet), notes);
        QCOMPARE(RQ988Code::GraphUnits(int16_t(sheetMode), sheet), units);
    }
};

QTEST_MAIN(TestRQ988Log)
#include "tst_rq988log.moc"
