// The record parsers of the KTXYZ log downloads, case by case: which array
// a record lands in, what every field reads, and what a faulty record leaves.
#include "core/Globals.h"
#include "logs/LogParsers.h"
#include "logs/LogRecords.h"
#include "platform/basic/Regional.h"

#include <QTest>

using Globals::LogRecord;

namespace {

// Every dictionary entry reads "D<n>".
void fillDictionary()
{
    // An expected "D219" thus shows which dictionary index a parser picked, whatever the real
    // wording of that entry.
    for (int n = 0; n < Globals::DictTexts.size(); ++n)
        Globals::DictTexts[n] = QStringLiteral("D%1").arg(n);
}

// Reads one field as text, so that an expectation can be written as "Field=Value": strings go
// through a table of member pointers, the three integer fields are converted one by one.
QString field(const LogRecord& r, const QString& name)
{
    static const QHash<QString, QString LogRecord::*> texts{
        {"RawText", &LogRecord::RawText},   {"ModeText", &LogRecord::ModeText},
        {"Value", &LogRecord::Value},       {"ValueStatus", &LogRecord::ValueStatus},
        {"Value2", &LogRecord::Value2},     {"Value2Status", &LogRecord::Value2Status},
        {"Value3", &LogRecord::Value3},     {"LogDate", &LogRecord::LogDate},
        {"LogTime", &LogRecord::LogTime},   {"Aux1", &LogRecord::Aux1},
        {"Aux2", &LogRecord::Aux2},         {"Aux3", &LogRecord::Aux3},
        {"Aux4", &LogRecord::Aux4},         {"Aux5", &LogRecord::Aux5},
        {"Remark", &LogRecord::Remark},
    };
    if (name == QLatin1String("Kind"))
        return QString::number(r.Kind);
    if (name == QLatin1String("UnitScale"))
        return QString::number(r.UnitScale);
    if (name == QLatin1String("ModeDigit"))
        return QString::number(r.ModeDigit);
    // The name must be a key of the table or one of the three above; value() gives a null member
    // pointer for anything else, and that cannot be dereferenced.
    return r.*texts.value(name);
}

// Fixed-column pH / mV / ISE record (kinds 00, 01, 03, 04, 05).
QString ph(const QString& kind, const QString& status, const QString& value, const QString& temp,
           const QString& status2, const QString& mv, const QString& date, const QString& time, const QString& tail)
{
    // Nothing is padded or checked here, so the widths are up to the caller: in ph00 the parts
    // take 2, 1, 7, 8, 1, 7, 6 and 6 characters before the tail.
    return kind + status + value + temp + status2 + mv + date + time + tail;
}

// Year, month, day: expected back as 03/15/2024. The time below is hours, minutes, seconds and
// reads 14:30:05.
const QString kDate = QStringLiteral("240315");
const QString kTime = QStringLiteral("143005");
const QString kTemp = QStringLiteral("+025.000");

QString ec(const QString& status, const QString& value, const QString& temp, const QString& unit)
{
    // The four numbers after the time are expected in Aux1, Aux3, Aux4 and Aux5; unit decides
    // UnitScale, and the closing 1 is the mode digit.
    return QStringLiteral("06") + status + value + temp + kDate + kTime + QStringLiteral("+01.234+12.5+1234+1.234") +
           unit + QStringLiteral("1");
}

QString tds(const QString& value, const QString& second)
{
    // The closing "01" is a unit character and a mode digit, expected as UnitScale 2 and ModeDigit
    // 1.
    return QStringLiteral("07R") + value + kTemp + second + kDate + kTime +
           QStringLiteral("+12.5+1234+0.12+1.234") + QStringLiteral("01");
}

QString nacl(const QString& status)
{
    // The percentage is expected in Value3 just as it stands here, leading blank included; the
    // closing 2 is the mode digit.
    return QStringLiteral("08") + status + QStringLiteral("+012.50") + kTemp + QStringLiteral(" 0.99 %") + kDate +
           kTime + QStringLiteral("+1.234+12.5+12.34") + QStringLiteral("2");
}

QString dox(const QString& kind, const QString& value, const QString& aux1, const QString& aux2)
{
    return kind + value + kTemp + kDate + kTime + aux1 + aux2;
}

// The leading "20" is not a century but a mode code and a status digit. Date and time follow as 24
// 03 15 14 30, then signed whole numbers without a point: +00712 reads 7.12, -01234 reads -123.4,
// +0250 reads 25.0.
const QString kRQ987 = QStringLiteral("202403151430+00712-01234+0250+00035+00592");

QString withFlags(const QString& flags, const QString& record = kRQ987)
{
    // The first two characters of record are dropped whatever they are, which is why the short
    // records below can start with "xx".
    return flags + record.mid(2);
}

QString withMv(const QString& mv)
{
    // mv must have six characters, like the -01234 it replaces at offsets 18 to 23, or the
    // temperature and all that follows would shift.
    return kRQ987.left(18) + mv + kRQ987.mid(24);
}

} // namespace

class TestLogParsers : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { fillDictionary(); }
    // Qt Test calls this before each test function and each data row, so a row starts with empty
    // arrays and parse() can look for its record at index 1.
    void init()
    {
        Globals::DecimalSep = QStringLiteral(".");
        Globals::DateSep = QStringLiteral("/");
        Globals::TimeSep = QStringLiteral(":");
        // With 1 the 25.000 of kTemp stays 25.0; the Fahrenheit row has parse() set 0 instead.
        Globals::TemperatureUnit = 1;
        KTXYZCode::ResetLogRecords();
    }

    // The reset values follow the regional short date and time formats (the
    // US ones here: 1/1/2004, 12:00:00 AM).
    void parse_data()
    {
        QTest::addColumn<QString>("parser");    // ph, ec, do, or the RQ 98X model
        QTest::addColumn<QString>("record");
        QTest::addColumn<int>("temperatureUnit");
        // True reports a record that is faulty; a kind, mode code or model that is merely passed
        // over gives false.
        QTest::addColumn<bool>("result");
        QTest::addColumn<int>("array");         // 0: nothing counted anywhere
        // Only the fields named are compared. A name with nothing after the "=" demands an empty
        // field, as in "Remark=".
        QTest::addColumn<QString>("expect");    // Field=Value|Field=Value of the new entry

        // The last character of the tail is the mode digit, so "+0003.5+059.21" reads 3.5, 59.2
        // and mode 1, not 59.21.
        const QString ph00 = ph("00", "R", "+07.012", kTemp, "R", "-0123.4", kDate, kTime, "+0003.5+059.21");
        QTest::newRow("pH kind 00") << "ph" << ph00 << 1 << false << 1
                                    << "Kind=0|Value=7.012|ValueStatus=R|Value3=25.0|Value2=-123.4|Value2Status=R|"
                                       "LogDate=03/15/2024|LogTime=14:30:05|Aux1=3.5|Aux2=59.2|ModeDigit=1|"
                                       "ModeText=D294|Remark=";
        QTest::newRow("pH kind 01") << "ph"
                                    << ph("01", "R", "+007.01", kTemp, "R", "+0012.5", kDate, kTime,
                                          "+0003.5+059.202")
                                    << 1 << false << 1 << "Kind=1|Value=7.01|Aux2=59.2|ModeDigit=2|ModeText=D296";
        // replace() works in place, so it is given a copy; ph00 itself serves the rows below.
        QTest::newRow("kind 02 ignored") << "ph" << QString(ph00).replace(0, 2, "02") << 1 << false << 0 << "";
        QTest::newRow("kind 06 ignored by pH") << "ph" << ec("R", "+1.2345", kTemp, "1") << 1 << false << 0 << "";
        // Unlike a kind number that is ignored, a kind that is no number is reported, though it is
        // counted nowhere either.
        QTest::newRow("kind letters") << "ph" << QStringLiteral("A0") + ph00.mid(2) << 1 << true << 0 << "";
        // Kind 03 is stored as Kind 4 in array 3, and so is kind 04 in the next row.
        QTest::newRow("kind 03") << "ph" << ph("03", "R", "+0012.5", kTemp, "R", "+0100.0", kDate, kTime, "+0003.51")
                                 << 1 << false << 3 << "Kind=4|Value=12.5|Value2=100.0|ModeDigit=1|ModeText=D548";
        QTest::newRow("kind 04 mode 2") << "ph"
                                        << ph("04", "R", "+0012.5", kTemp, "R", "+0100.0", kDate, kTime, "+0003.52")
                                        << 1 << false << 3 << "Kind=4|ModeDigit=2|ModeText=";
        // Both readings are out of range, yet the remark holds the mV note alone. ValueStatus
        // keeps the lower-case letter as sent.
        QTest::newRow("pH under, then mV over") << "ph" << ph("00", "u", "+07.012", kTemp, "O", "-0123.4", kDate, kTime,
                                                              "+0003.5+059.21")
                                                << 1 << false << 1 << "Value=----|ValueStatus=u|Value2=----|"
                                                                      "Remark=D228 2000 mV; ";
        QTest::newRow("pH under alone") << "ph" << ph("00", "U", "+07.012", kTemp, "R", "-0123.4", kDate, kTime,
                                                      "+0003.5+059.21")
                                        << 1 << false << 1 << "Value=----|Remark=D219 -2.000 pH; ";
        // From 1000 up, regardless of sign, the decimals go: -1234.4 becomes -1234, while 999.95
        // keeps both of its own.
        QTest::newRow("mV whole from 1000") << "ph" << ph("03", "R", "-1234.4", kTemp, "R", "+999.95", kDate, kTime,
                                                          "+0003.51")
                                            << 1 << false << 3 << "Value=-1234|Value2=999.95";
        // The number after the time goes to Aux2 here, not to Aux1 as for pH; Aux1 reads 0.00, the
        // value a reset gives in array 4.
        QTest::newRow("ISE point at 3") << "ph"
                                        << ph("05", "R", "+12.345", kTemp, "R", "+0100.0", kDate, kTime, "+0003.51")
                                        << 1 << false << 4 << "Kind=5|Value=12.345|Aux2=3.5|Aux1=0.00";
        QTest::newRow("ISE no point") << "ph" << ph("05", "R", "+123456", kTemp, "R", "+0100.0", kDate, kTime, "+0003.51")
                                      << 1 << false << 4 << "Value=123456.0";
        QTest::newRow("ISE under") << "ph" << ph("05", "U", "+123456", kTemp, "R", "+0100.0", kDate, kTime, "+0003.51")
                                   << 1 << false << 4 << "Remark=D219 0.001 ppm; ";
        QTest::newRow("year 99") << "ph"
                                 << ph("00", "R", "+07.012", kTemp, "R", "-0123.4", "990101", kTime, "+0003.5+059.21")
                                 << 1 << false << 1 << "LogDate=01/01/1999";
        // Year 05, month 13, day 01 is not refused: the extra month carries into January 2006.
        QTest::newRow("month 13 carries") << "ph"
                                          << ph("00", "R", "+07.012", kTemp, "R", "-0123.4", "051301", kTime,
                                                "+0003.5+059.21")
                                          << 1 << false << 1 << "LogDate=01/01/2006";
        // The record is counted although its time is unreadable. What was read before the fault
        // stays, the time keeps its reset value, and the fields after it remain empty or 0.
        QTest::newRow("blank hour") << "ph"
                                    << ph("00", "R", "+07.012", kTemp, "R", "-0123.4", kDate, "  3005",
                                          "+0003.5+059.21")
                                    << 1 << true << 1
                                    << "LogDate=03/15/2024|LogTime=12:00:00 AM|Aux1=|ModeDigit=0|ModeText=|"
                                       "Remark=D590; ";
        // 25.0 * 9 / 5 + 32 = 77.0.
        QTest::newRow("Fahrenheit") << "ph" << ph00 << 0 << false << 1 << "Value3=77.0";
        // 18 characters are kind, status, value and temperature (2 + 1 + 7 + 8), so the second
        // reading is already missing and shows dashes.
        QTest::newRow("short before the date") << "ph" << ph00.left(18) << 1 << true << 1
                                               << "Value=7.012|Value2=----|Remark=D590; ";

        // Conductivity family.
        QTest::newRow("EC kind 05 ignored") << "ec" << ph("05", "R", "+12.345", kTemp, "R", "+0100.0", kDate, kTime,
                                                          "+0003.51")
                                            << 1 << false << 0 << "";
        // This parser keeps the pH value with its blank and leading zero, where the pH parser
        // turns +07.012 into 7.012. Mode digit 1 also selects another text, D295 instead of D294.
        QTest::newRow("EC pH 00 as received")
            << "ec" << ph("00", "R", " 07.123", kTemp, "R", "-0123.4", kDate, kTime, "+0003.5+059.201") << 1 << false
            << 1 << "Value= 07.123|Aux2=59.2|ModeDigit=1|ModeText=D295";
        QTest::newRow("EC pH 00 under") << "ec"
                                        << ph("00", "U", " 07.123", kTemp, "R", "-0123.4", kDate, kTime,
                                              "+0003.5+059.201")
                                        << 1 << false << 1 << "Remark=D219 -2 pH; ";
        // The temperature is expected in Value2 here, not in Value3 as for pH.
        QTest::newRow("EC") << "ec" << ec("R", "+1413.0", kTemp, "1") << 1 << false << 7
                            << "Kind=6|Value=1413.0|Value2=25.0|LogDate=03/15/2024|LogTime=14:30:05|Aux1=1.234|"
                               "Aux3=12.5|Aux4=1234.0|Aux5=1.234|UnitScale=1|ModeDigit=1|ModeText=D294";
        // A temperature of -100.001 means that no probe is connected: Value2 shows dashes and the
        // remark is D550 alone, without a note on the over-range value. Unit 0 gives UnitScale 2.
        QTest::newRow("EC no probe over range") << "ec" << ec("O", "+1413.0", "-100.001", "0") << 1 << false << 7
                                                << "Value=----|Value2=----|Remark=D550|UnitScale=2|ModeDigit=1";
        // Only the negative number stands for a missing probe; the same amount with a plus is a
        // temperature, rounded to 100.0.
        QTest::newRow("EC 100.001 positive") << "ec" << ec("R", "+1413.0", "+100.001", "9") << 1 << false << 7
                                             << "Value2=100.0|UnitScale=1|Remark=";
        QTest::newRow("EC under") << "ec" << ec("U", "+1413.0", kTemp, "1") << 1 << false << 7 << "Remark=D219";
        // The place of the point in the field sets the decimals: with it at offset 2, +1.2345 is
        // cut down to 1.2.
        QTest::newRow("TDS point at 2") << "ec" << tds("+1.2345", "+012.00") << 1 << false << 8
                                        << "Kind=7|Value=1.2|Value3=12.00|Aux1=12.5|Aux3=1234.0|Aux4=0.12|"
                                           "UnitScale=2|ModeDigit=1";
        QTest::newRow("NaCl") << "ec" << nacl("R") << 1 << false << 9
                              << "Kind=8|Value=12.50|Value3= 0.99 %|Aux1=1.234|Aux3=12.5|Aux5=12.34|ModeDigit=2|"
                                 "ModeText=D295";
        QTest::newRow("NaCl under") << "ec" << nacl("U") << 1 << false << 9 << "Value=----|Remark=D219 0.0 %; ";

        // Dissolved oxygen.
        QTest::newRow("DO ppm") << "do" << dox("10", "-005.20", "  ", "0042") << 1 << false << 8
                                << "Kind=10|Value=-5.2|Value2=25.0|Aux1=0|Aux2=42|LogTime=14:30:05";
        QTest::newRow("DO saturation") << "do" << dox("09", "+101.50", "  ", "0042") << 1 << false << 9
                                       << "Kind=9|Value=101.5|Aux1=  |Aux2=42";
        QTest::newRow("DO ignores EC") << "do" << ec("R", "+1413.0", kTemp, "1") << 1 << false << 0 << "";

        // Hex records.
        QTest::newRow("RQ 987") << "RQ 987" << kRQ987 << 1 << false << 1
                                << "Kind=0|Value=7.12|Value2=-123.4|Value3=25.0|LogDate=03/15/2024|LogTime=14:30|"
                                   "Aux1=3.5|Aux2=59.2|Remark=";
        // The second character is the status: 1 is under range, 2 over range, and 3 gives dashes
        // without a note.
        QTest::newRow("status 1") << "RQ 987" << withFlags("21") << 1 << false << 1
                                  << "Value=----|Remark=D219 -2.00 pH; ";
        QTest::newRow("status 2") << "RQ 981" << withFlags("22") << 1 << false << 1 << "Remark=D228 16.00 pH; ";
        QTest::newRow("status 3") << "RQ 987" << withFlags("23") << 1 << false << 1 << "Value=----|Remark=";
        // The first character picks the array and the scale: the same +00712 reads 7.12 for code
        // 2, 712 for code 4 and 71.2 for code 9.
        QTest::newRow("mV code") << "RQ 987" << withFlags("40") << 1 << false << 2 << "Value=712";
        QTest::newRow("Rel mV code") << "RQ 986" << withFlags("90") << 1 << false << 3 << "Value=71.2";
        QTest::newRow("mV under") << "RQ 987" << withFlags("51") << 1 << false << 2
                                  << "Remark=D219 -2000.0 Rel mV; ";
        // Notes add up in the order value, then mV, each closed by "; ". The -20000 is in tenths,
        // hence -2000.0 mV.
        QTest::newRow("both notes") << "RQ 987" << withFlags("21", withMv("-20000")) << 1 << false << 1
                                    << "Value2=----|Remark=D219 -2.00 pH; D219 -2000 mV; ";
        // Exactly 2000.0 mV counts as over range already.
        QTest::newRow("mV 2000") << "RQ 987" << withMv("+20000") << 1 << false << 1
                                 << "Value2=----|Remark=D228 2000 mV; ";
        // The decimal is cut off, not rounded: 1234.5 gives 1234. The next two rows place the
        // change at 700, where -700.0 loses its decimal and 699.9 keeps it.
        QTest::newRow("mV 1234.5 cut") << "RQ 987" << withMv("+12345") << 1 << false << 1 << "Value2=1234";
        QTest::newRow("mV -700") << "RQ 987" << withMv("-07000") << 1 << false << 1 << "Value2=-700";
        QTest::newRow("mV 699.9") << "RQ 987" << withMv("+06999") << 1 << false << 1 << "Value2=699.9";
        QTest::newRow("ISE 986") << "RQ 986" << withFlags("C0") << 1 << false << 4 << "Value=712";
        QTest::newRow("ISE over") << "RQ 986" << withFlags("C2") << 1 << false << 4
                                  << "Value=----|Remark=D228 19999 ppm; ";
        // Code C is an ISE record on the RQ 986 only; here it is passed over without an error.
        QTest::newRow("ISE not on 987") << "RQ 987" << withFlags("C0") << 1 << false << 0 << "";
        // This model's record has no mV field, so the temperature follows the value directly and
        // lands in Value2. Code 6 plays no part: the record goes to array 1 as pH.
        QTest::newRow("RQ 984 ignores code") << "RQ 984"
                                             << QStringLiteral("602403151430+00712+0250+00035+00592") << 1 << false
                                             << 1 << "Value=7.12|Value2=25.0|Value3=|Aux1=3.5|Aux2=59.2";
        // Missing measurements read as zero and are no fault here, whereas the pH parser reports a
        // record that is cut short.
        QTest::newRow("flags and date only") << "RQ 987" << kRQ987.left(12) << 1 << false << 1
                                             << "Value=0.00|Value2=0.0|Value3=0.0|Aux1=0.0|Aux2=0.0";
        // Years 29 and 30 both belong to the 2000s, so there is no turn to 19xx between them; the
        // pH parser reads 99 as 1999.
        QTest::newRow("year 29") << "RQ 987" << withFlags("20", "xx2901011200") << 1 << false << 1
                                 << "LogDate=01/01/2029";
        QTest::newRow("year 30") << "RQ 987" << withFlags("20", "xx3001011200") << 1 << false << 1
                                 << "LogDate=01/01/2030";
        // The date is read before the measurements, so a bad month leaves Value empty and LogDate
        // at its reset value, but the record still counts.
        QTest::newRow("month letters") << "RQ 987" << withFlags("20", "xx24AB151430") << 1 << true << 1
                                       << "Kind=0|Value=|LogDate=1/1/2004|Remark=D590; ";
        QTest::newRow("hex digit lower case") << "RQ 987" << withFlags("a0") << 1 << false << 3 << "Value=7.12";
        QTest::newRow("other model") << "RQ 988" << kRQ987 << 1 << false << 0 << "";
    }
    void parse()
    {
        QFETCH(QString, parser);
        QFETCH(QString, record);
        QFETCH(int, temperatureUnit);
        QFETCH(bool, result);
        QFETCH(int, array);
        QFETCH(QString, expect);
        Globals::TemperatureUnit = temperatureUnit;
        // Only the RQ 98X rows carry a real model name; for the others this is just the parser's
        // tag.
        Globals::CurrentModel = parser;
        // Kept to show after the call that the parser left its argument unchanged.
        const QString sent = record;
        bool r;
        if (parser == QLatin1String("ph"))
            r = KTXYZCode::ParsePhLogRecord(record);
        else if (parser == QLatin1String("ec"))
            r = KTXYZCode::ParseEcLogRecord(record);
        else if (parser == QLatin1String("do"))
            r = KTXYZCode::ParseDoLogRecord(record);
        else
            r = KTXYZCode::ParseRQ98XLogRecord(record);
        QCOMPARE(r, result);
        QCOMPARE(record, sent);
        // All nine arrays are checked, so a record counted in a wrong array, or in two, fails as
        // well.
        for (int k = 1; k <= 9; ++k)
            QCOMPARE(Globals::LogRecordCounts[k], int16_t(k == array ? 1 : 0));
        if (array == 0)
            return;
        // Entries are numbered from 1, and init() emptied the arrays, so the new record is the
        // first.
        const LogRecord& e = Globals::LogRecords[array][1];
        QCOMPARE(e.RawText, record);
        for (const QString& pair : expect.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
            const QString name = pair.section(QLatin1Char('='), 0, 0);
            // Everything after the first "=" belongs to the value.
            const QString value = pair.section(QLatin1Char('='), 1);
            QVERIFY2(field(e, name) == value,
                     qPrintable(QStringLiteral("%1: '%2', expected '%3'").arg(name, field(e, name), value)));
        }
    }

    // The 201st record of an array is counted, not stored.
    void fullArray()
    {
        Globals::CurrentModel = QStringLiteral("RQ 987");
        for (int i = 0; i < 200; ++i)
            QVERIFY(!KTXYZCode::ParseRQ98XLogRecord(kRQ987));
        QVERIFY(KTXYZCode::ParseRQ98XLogRecord(kRQ987));
        QCOMPARE(Globals::LogRecordCounts[1], int16_t(201));
        // Another parser that writes to array 1 meets the same limit: 202 are counted, 200 stored,
        // 2 left out.
        QVERIFY(KTXYZCode::ParsePhLogRecord(
            ph("01", "R", "+007.01", kTemp, "R", "+0012.5", kDate, kTime, "+0003.5+059.202")));
        QCOMPARE(Globals::LogRecordCounts[1], int16_t(202));
        QCOMPARE(KTXYZCode::LogRecordsLeftOut(), 2);
    }

    // A comma as the regional decimal separator in every written number.
    void regionalSeparators()
    {
        // These settings outlast the test and init() does not set them, so they are put back at
        // the end; the separators in Globals are set anew by init().
        const basic::RegionalSettings saved = basic::regional();
        basic::regional().sDecimal = Globals::DecimalSep = QStringLiteral(",");
        // The thousands separator must differ from the decimal comma, or numbers could be misread.
        basic::regional().sThousand = QStringLiteral(".");
        basic::regional().sDate = Globals::DateSep = QStringLiteral(".");
        basic::regional().sTime = Globals::TimeSep = QStringLiteral(".");
        Globals::CurrentModel = QStringLiteral("RQ 987");
        QVERIFY(!KTXYZCode::ParseRQ98XLogRecord(kRQ987));
        const LogRecord& e = Globals::LogRecords[1][1];
        QCOMPARE(e.Value, QStringLiteral("7,12"));
        QCOMPARE(e.Value2, QStringLiteral("-123,4"));
        // Only the separator changes; the order stays month, day, year.
        QCOMPARE(e.LogDate, QStringLiteral("03.15.2024"));
        QCOMPARE(e.LogTime, QStringLiteral("14.30"));
        basic::regional() = saved;
    }
};

QTEST_MAIN(TestLogParsers)
#include "tst_logparsers.moc"
