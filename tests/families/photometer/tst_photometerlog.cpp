// The photometer log: record decoding of both families, seconds within a
// minute, ordering, value masks, the sheet fill, the selection marks, and
// the transfer against the simulated meter on the virtual clock.
#include "PhotometerBench.h"

#include "core/Globals.h"
#include "core/link/BenchGlobals.h"
#include "families/photometer/PhotometerConnect.h"
#include "families/photometer/PhotometerLink.h"
#include "families/photometer/PhotometerLog.h"
#include "families/photometer/PhotometerSheet.h"
#include "database/LoggerSamples.h"
#include "database/LotTags.h"
#include "logs/GetLogCommands.h"
#include "platform/basic/Basic.h"
#include "platform/basic/Regional.h"
#include "workbook/WorkbookGlobals.h"
#include "core/PhotometerGlobals.h"

#include <QtTest>

using namespace Modulo1;

namespace {

// Packs each code into one QChar, so a record is a string with one character per byte. A code of 0
// becomes an ordinary character and does not end the string, which matters because many records
// hold zero bytes.
QString bytes(std::initializer_list<int> codes)
{
    QString s;
    for (int c : codes)
        s += QChar(char16_t(c));
    return s;
}

// A Y644 record: number, sample, method, yy mm dd hh mi (packed), float
// 1.5, count, divisor.
QString y644(int no, int sample, int method, std::initializer_list<int> when, int rawHi, int rawLo, int divHi, int divLo)
{
    // The record comes to 16 characters: three single bytes, five for the moment, four for the
    // float and two pairs. Each pair is written high byte first, so 01 F4 stands for 1 * 256 + 244
    // = 500.
    QString r = bytes({no, sample, method}) + bytes(when);
    r += bytes({0x00, 0x00, 0xC0, 0x3F});   // 1.5, least significant first
    return r + bytes({rawHi, rawLo, divHi, divLo});
}

// Same tail as y644, but the sample is a tag of several bytes and the float runs the other way
// round. The tag length is not checked here; the tests pass seven bytes, which makes 22
// characters. A shorter tag would shift every field after it.
QString rq(int no, std::initializer_list<int> tag, int method, std::initializer_list<int> when, int rawHi, int rawLo,
           int divHi, int divLo)
{
    QString r = bytes({no}) + bytes(tag) + bytes({method}) + bytes(when);
    r += bytes({0x3F, 0xC0, 0x00, 0x00});   // 1.5, most significant first
    return r + bytes({rawHi, rawLo, divHi, divLo});
}

// Builds the expected text with the same formatter the decoder is compared against, so the tests
// do not fix one regional date layout.
QString shortDate(int y, int m, int d)
{
    return basic::FormatDate(basic::DateSerial(y, m, d), QStringLiteral("Short Date"));
}

// Fills just the fields that spreading and ordering need, without decoding bytes. RecordNo starts
// as a copy of the sample; the ordering test overwrites it to tell its records apart.
YxxLogRecord at(const QString& time, int32_t stamp = 0, const QString& sample = {}, double tag = 0)
{
    YxxLogRecord r;
    r.TimeText = time;
    r.Stamp = stamp;
    r.SampleId = sample;
    r.SampleIdValue = tag;
    r.RecordNo = sample;
    return r;
}

// Record tables count from 1: slot 0 is a blank record, so record n sits at index n and the vector
// is one longer than the record count.
std::vector<YxxLogRecord> table(const std::vector<YxxLogRecord>& records)
{
    std::vector<YxxLogRecord> t(1);
    t.insert(t.end(), records.begin(), records.end());
    return t;
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name. The decoding, spreading and ordering tests work on byte strings or tables
// alone; the last three tests open the bench port. Results pass through program globals, so a test
// sets up or clears the ones it depends on.
class TestPhotometerLog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls init before each test and each data row. It puts the point back after
    // valueCells has switched to a comma; fillAndMarks compares with "50.0" and would fail
    // otherwise.
    void init()
    {
        basic::regional().sDecimal = QStringLiteral(".");
        Globals::DecimalSep = QStringLiteral(".");
    }

    void decodeY644()
    {
        // The decoder looks the method name up in this shared table by method number, so entry 5
        // has to be set before a record of method 5 is decoded.
        YxxMethods[5] = {QStringLiteral("Iron"), QStringLiteral("ppm")};
        // The moment is packed decimal: 23 05 17 09 41 in hex digits reads as 17 May 2023, 09:41.
        // The count 01 F4 is 500 and the divisor 00 0A is 10.
        const YxxLogRecord r = DecodeLogRecord(LogFamilyY644(), y644(3, 12, 5, {0x23, 0x05, 0x17, 0x09, 0x41}, 0x01, 0xF4, 0x00, 0x0A));
        QCOMPARE(r.RecordNo, QStringLiteral("3"));
        QCOMPARE(r.SampleId, QStringLiteral("12"));
        QCOMPARE(r.ParameterId, QStringLiteral("5"));
        QCOMPARE(r.ParameterName, QStringLiteral("Iron"));
        QCOMPARE(r.DateText, shortDate(2023, 5, 17));
        QCOMPARE(r.TimeText, basic::FormatDate(basic::TimeSerial(9, 41, 0), QStringLiteral("hh:mm")));
        const double day = basic::DateSerial(2023, 5, 17);
        // The stamp counts whole minutes: the day serial less 4, times 1440, plus the minute of
        // the day, here 9 * 60 + 41 = 581. It must fit 32 bits.
        QCOMPARE(r.Stamp, int32_t((day - 2 - 2) * 1440 + 9 * 60 + 41));
        QCOMPARE(r.RawValue, 500.0);
        QCOMPARE(r.Divisor, int16_t(10));
        QCOMPARE(r.FloatText, basic::CStrSingle(1.5f));
        QCOMPARE(r.Flagged, int16_t(0));
        // These three fields belong to the other family; decodeRQ50277 expects them filled, and a
        // Y644 record must leave them empty.
        QVERIFY(r.Remark.isEmpty() && r.DateTimeText.isEmpty() && r.DivisorHex.isEmpty());
    }

    // Each field is read on its own: a bad field stays empty, the rest is read.
    void fieldsOnTheirOwn_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("date");
        // The time column says just whether a time text is expected, not which one.
        QTest::addColumn<bool>("time");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("raw");
        // The method number survives as text even when no name is found for it, so the record can
        // still be told apart by "71".
        QTest::newRow("method 71: no name") << y644(1, 1, 71, {0x23, 0x05, 0x17, 0x09, 0x41}, 0x01, 0xF4, 0, 1)
                                            << shortDate(2023, 5, 17) << true << "71" << "" << 500.0;
        // 0A is not a packed decimal month, so the date stays empty while time, method and count
        // are still read.
        QTest::newRow("month with a hex letter") << y644(1, 1, 5, {0x23, 0x0A, 0x17, 0x09, 0x41}, 0x01, 0xF4, 0, 1)
                                                 << "" << true << "5" << "Iron" << 500.0;
        QTest::newRow("minute with a hex letter") << y644(1, 1, 5, {0x23, 0x05, 0x17, 0x09, 0x4F}, 0x01, 0xF4, 0, 1)
                                                  << shortDate(2023, 5, 17) << false << "5" << "Iron" << 500.0;
        // Classic Basic date rules put a two-digit year of 30 in 1930. This row and the next pin
        // the decoder's own choice: 30 gives 2030 and 99 gives 1999.
        QTest::newRow("2030 stays 2030") << y644(1, 1, 5, {0x30, 0x01, 0x02, 0x10, 0x00}, 0x01, 0xF4, 0, 1)
                                         << shortDate(2030, 1, 2) << true << "5" << "Iron" << 500.0;
        QTest::newRow("99 is 1999") << y644(1, 1, 5, {0x99, 0x12, 0x31, 0x10, 0x00}, 0x01, 0xF4, 0, 1)
                                    << shortDate(1999, 12, 31) << true << "5" << "Iron" << 500.0;
        // Day 00 is accepted and counts back from the first of the month: day 0 of March 2024 is
        // 29 February, as 2024 is a leap year.
        QTest::newRow("day 0 rolls back") << y644(1, 1, 5, {0x24, 0x03, 0x00, 0x10, 0x00}, 0x01, 0xF4, 0, 1)
                                          << shortDate(2024, 2, 29) << true << "5" << "Iron" << 500.0;
        // 80 01 would be 32769, beyond a signed 16-bit number. Y644 gives 0 for it, whereas the RQ
        // 50277 takes the top bit as a flag.
        QTest::newRow("count of 8000 hex or more reads 0") << y644(1, 1, 5, {0x24, 0x03, 0x01, 0x10, 0x00}, 0x80, 0x01, 0, 1)
                                                           << shortDate(2024, 3, 1) << true << "5" << "Iron" << 0.0;
    }
    void fieldsOnTheirOwn()
    {
        QFETCH(QString, record);
        QFETCH(QString, date);
        QFETCH(bool, time);
        QFETCH(QString, method);
        QFETCH(QString, name);
        QFETCH(double, raw);
        YxxMethods[5] = {QStringLiteral("Iron"), QStringLiteral("ppm")};
        const YxxLogRecord r = DecodeLogRecord(LogFamilyY644(), record);
        QCOMPARE(r.DateText, date);
        QCOMPARE(!r.TimeText.isEmpty(), time);
        QCOMPARE(r.ParameterId, method);
        QCOMPARE(r.ParameterName, name);
        QCOMPARE(r.RawValue, raw);
        QCOMPARE(r.RecordNo, QStringLiteral("1"));
        // A stamp needs both halves of the moment. With the date or the time unreadable it stays
        // 0, so such records sort before dated ones in ascending order.
        QCOMPARE(r.Stamp != 0, !date.isEmpty() && time);
    }

    void decodeRQ50277_data()
    {
        QTest::addColumn<int>("hi");
        QTest::addColumn<int>("lo");
        QTest::addColumn<double>("raw");
        QTest::addColumn<bool>("flagged");
        QTest::addColumn<QString>("high");
        // The top bit is the flag and the other 15 bits are the count: 81 F4 less 8000 hex is
        // 01F4, or 500. The high column is the first byte without its flag, in decimal: 81 gives
        // "1" and 8C gives "12". Without the flag it is empty.
        QTest::newRow("81 F4: flagged 500") << 0x81 << 0xF4 << 500.0 << true << "1";
        QTest::newRow("8C 00: flagged 3072") << 0x8C << 0x00 << 3072.0 << true << "12";
        QTest::newRow("01 F4: 500") << 0x01 << 0xF4 << 500.0 << false << "";
    }
    void decodeRQ50277()
    {
        QFETCH(int, hi);
        QFETCH(int, lo);
        QFETCH(double, raw);
        QFETCH(bool, flagged);
        QFETCH(QString, high);
        const YxxLogRecord r = DecodeLogRecord(LogFamilyRQ50277(),
            rq(7, {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0xFF}, 5, {0x24, 0x05, 0x17, 0x09, 0x41}, hi, lo, 0x00, 0x64));
        QCOMPARE(r.RecordNo, QStringLiteral("7"));
        QCOMPARE(r.SampleId, QStringLiteral("000102030405FF"));
        // The numeric tag is the bytes written side by side in decimal: 00 01 02 03 04 05 give two
        // digits each and FF gives 255, so 1 02 03 04 05 255. This passes the 32-bit range, hence
        // a double.
        QCOMPARE(r.SampleIdValue, 102030405255.0);
        QCOMPARE(r.RawValue, raw);
        QCOMPARE(r.Flagged, int16_t(flagged ? 1 : 0));
        QCOMPARE(r.Remark, flagged ? PhotometerBench::D(328) : QString());
        QCOMPARE(r.HighByteText, high);
        QCOMPARE(r.Divisor, int16_t(100));
        // The divisor is kept twice, as the number 100 and as its four hex digits 0064.
        QCOMPARE(r.DivisorHex, QStringLiteral("0064"));
        QCOMPARE(r.FloatText, basic::CStrSingle(1.5f));
        const double moment = basic::DateSerial(2024, 5, 17) + basic::TimeSerial(9, 41, 0);
        QCOMPARE(r.Moment, moment);
        QCOMPARE(r.DateTimeText, basic::FormatDate(moment, QString()));
    }

    void seconds_data()
    {
        QTest::addColumn<int>("family");
        QTest::addColumn<QStringList>("times");
        QTest::addColumn<QStringList>("spread");
        const QStringList three = {"10:15", "10:15", "10:15", "10:16"};
        // The expected step is 60 divided by the run length plus 2, fraction dropped. Three
        // records give 60 / 5 = 12 seconds and two give 60 / 4 = 15. The first record of a run
        // stays at second 00.
        QTest::newRow("three then one") << 644 << three << QStringList{"10:15:00", "10:15:12", "10:15:24", "10:16:00"};
        // The run ends with the table, so no later record with another time closes it; it must be
        // spread all the same.
        QTest::newRow("last pair") << 644 << QStringList{"09:00", "09:01", "09:01"}
                                   << QStringList{"09:00:00", "09:01:00", "09:01:15"};
        // Empty times do not form a run here: both get midnight rather than 00 and 15. They also
        // split the two 10:15 records, which therefore each stay at second 00.
        QTest::newRow("RQ: empty time alone at midnight") << 502 << QStringList{"10:15", "", "", "10:15"}
                                                          << QStringList{"10:15:00", "00:00:00", "00:00:00", "10:15:00"};
        QTest::newRow("Y644: empty time stays empty") << 644 << QStringList{"", ""} << QStringList{"", ""};
        // Sixty records give 60 / 62, which drops to a step of 0. The spread can thus not run past
        // the minute, at the price of equal times.
        QStringList many(60, QStringLiteral("11:11"));
        QTest::newRow("59 and more: all at 00") << 644 << many << QStringList(60, QStringLiteral("11:11:00"));
    }
    void seconds()
    {
        QFETCH(int, family);
        QFETCH(QStringList, times);
        QFETCH(QStringList, spread);
        std::vector<YxxLogRecord> t(1);
        for (const QString& s : times)
            t.push_back(at(s));
        // The count is passed apart from the table because the table also holds the blank slot 0.
        SpreadSeconds(LogFamilyOf(int16_t(family)), t, int(times.size()));
        QStringList got;
        for (size_t i = 1; i < t.size(); ++i)
            got << t[i].TimeWithSeconds;
        QCOMPARE(got, spread);
    }

    // Records of consecutive days at the same minute form one run; the RQ
    // 50277 moves its date-time text by the spread seconds.
    void secondsAcrossDays()
    {
        const LogFamily& f = LogFamilyRQ50277();
        // Both records read 23:59, one on 17 May and one on 18 May. Runs are formed by the time of
        // day alone, so the second record gets the 15-second step of a pair.
        auto t = table({DecodeLogRecord(f, rq(1, {0, 0, 0, 0, 0, 0, 1}, 1, {0x24, 0x05, 0x17, 0x23, 0x59}, 0, 1, 0, 1)),
                        DecodeLogRecord(f, rq(2, {0, 0, 0, 0, 0, 0, 1}, 1, {0x24, 0x05, 0x18, 0x23, 0x59}, 0, 1, 0, 1))});
        SpreadSeconds(f, t, 2);
        QCOMPARE(t[1].TimeWithSeconds, QStringLiteral("23:59:00"));
        QCOMPARE(t[2].TimeWithSeconds, QStringLiteral("23:59:15"));
        const double second = basic::DateSerial(2024, 5, 18) + basic::TimeSerial(23, 59, 15);
        // The moment is compared as text, because a sum of day fractions need not match to the
        // last bit. In this format nn stands for minutes and mm for the month.
        QCOMPARE(basic::FormatDate(t[2].Moment, QStringLiteral("yyyy-mm-dd hh:nn:ss")), QStringLiteral("2024-05-18 23:59:15"));
        QCOMPARE(t[2].DateTimeText, basic::FormatDate(second, QString()));
    }

    void ordering_data()
    {
        QTest::addColumn<int>("family");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("order");
        // Key 1 sorts by date, 2 by sample and 3 by parameter; order 5 is ascending and 6
        // descending. Records 1 and 2 share stamp 100, and records 1 and 4 share sample 9, so both
        // kinds of tie are covered.
        QTest::addColumn<QString>("expected");   // record numbers in display order
        // Records: no / stamp / sample (tag value).
        QTest::newRow("date ascending, minute ties keep download order") << 644 << 1 << 5 << "3 1 2 4";
        // Descending is not the ascending list reversed: that would give 4 2 1 3, whereas the tied
        // records 1 and 2 keep their order.
        QTest::newRow("date descending, minute ties keep download order") << 644 << 1 << 6 << "4 1 2 3";
        QTest::newRow("Y644 sample descending: ties lowest index, 0 last") << 644 << 2 << 6 << "1 4 2 3";
        QTest::newRow("Y644 sample ascending") << 644 << 2 << 5 << "3 2 1 4";
        // With the same data as the Y644 row, the tie on sample 9 goes to record 4 first. The two
        // families differ here on purpose of the expected rows, so their sort paths cannot be
        // merged blindly.
        QTest::newRow("RQ tag descending: ties highest index") << 502 << 2 << 6 << "4 1 2 3";
        QTest::newRow("RQ tag ascending: ties download order") << 502 << 2 << 5 << "3 2 1 4";
        QTest::newRow("parameter ascending") << 644 << 3 << 5 << "2 1 3 4";
    }
    void ordering()
    {
        QFETCH(int, family);
        QFETCH(int, key);
        QFETCH(int, order);
        QFETCH(QString, expected);
        // Sets the sample both as text and as a number, so the same four records serve either
        // family.
        auto r = [](const char* no, int32_t stamp, const char* sample, const char* method) {
            YxxLogRecord x = at(QStringLiteral("10:00"), stamp, QString::fromLatin1(sample),
                                QString::fromLatin1(sample).toDouble());
            x.RecordNo = QString::fromLatin1(no);
            x.ParameterId = QString::fromLatin1(method);
            return x;
        };
        const auto t = table({r("1", 100, "9", "5"), r("2", 100, "5", "4"), r("3", 50, "0", "7"), r("4", 200, "9", "9")});
        // The result is a new table that again starts at index 1; the input is const and keeps its
        // download order.
        const auto out = OrderRecords(LogFamilyOf(int16_t(family)), t, 4, int16_t(key), int16_t(order));
        QStringList got;
        for (size_t i = 1; i < out.size(); ++i)
            got << out[i].RecordNo;
        QCOMPARE(got.join(QLatin1Char(' ')), expected);
    }

    void valueCells_data()
    {
        QTest::addColumn<QString>("separator");
        QTest::newRow("point") << ".";
        QTest::newRow("comma") << ",";
    }
    void valueCells()
    {
        QFETCH(QString, separator);
        basic::regional().sDecimal = separator;
        Globals::DecimalSep = separator;
        const LogFamily& y = LogFamilyY644();
        const LogFamily& q = LogFamilyRQ50277();
        // The divisor sets the decimals as well as the value: 100 gives two, 1000 gives three with
        // a leading zero, and 1 gives none.
        QCOMPARE(*ValueCellText(y, 1234, 100), QStringLiteral("12") + separator + QStringLiteral("34"));
        QCOMPARE(*ValueCellText(y, 500, 1000), QStringLiteral("0") + separator + QStringLiteral("500"));
        QCOMPARE(*ValueCellText(y, 500, 1), QStringLiteral("500"));
        // For a divisor of 5, 1234 / 5 = 246.8 keeps its decimal on the Y644, while the RQ 50277
        // rounds to the whole number 247.
        QCOMPARE(*ValueCellText(y, 1234, 5), QStringLiteral("246") + separator + QStringLiteral("8"));
        QCOMPARE(*ValueCellText(q, 1234, 5), QStringLiteral("247"));
        // A divisor of 0 gives no text at all instead of a division, so a caller has to test the
        // result before it dereferences it.
        QVERIFY(!ValueCellText(y, 1234, 0));
    }

    // The fill writes the columns of each family; the lot name comes from
    // the lot tags; the marks follow the current selection only.
    void fillAndMarks()
    {
        PhotometerBench b(QStringLiteral("RQ 50277"));
        Globals::LotTags = {};
        Globals::LotTags[3] = {3, QStringLiteral("000102030405FF"), QStringLiteral("Lot A")};
        SetupFamilySheet(b.window, 2);
        std::vector<YxxLogRecord> t(1);
        // Record 2 alone carries the tag ending in FF that is listed as Lot A. The others end in
        // FE, so rows 2 and 3 show a match and a miss.
        for (int i = 1; i <= 120; ++i)
            t.push_back(DecodeLogRecord(LogFamilyRQ50277(), rq(i, {0, 1, 2, 3, 4, 5, i == 2 ? 0xFF : 0xFE}, 1,
                                                                   {0x24, 0x05, 0x17, 0x09, 0x41}, 0x01, 0xF4, 0, 10)));
        // Order matters: seconds are spread first, the table then goes into the global the sort
        // works from, and the fill comes last. The 120 records share one minute, so sorting by
        // date leaves record n in row n.
        SpreadSeconds(LogFamilyRQ50277(), t, 120);
        YxxDecodedRecords = t;
        Globals::YxxSortKey = 1;
        Globals::YxxSortOrder = 5;
        SortLogRecordsRQ50277(120);
        FillSheetFromLogRQ50277(120, b.window);
        auto& book = b.window.book;
        QCOMPARE(Globals::SheetRow, 120);
        QVERIFY(b.window.toBeSaved);
        QCOMPARE(book.TextRC(2, 5), QStringLiteral("2"));
        QCOMPARE(book.TextRC(2, 6), QStringLiteral("000102030405FF"));
        QCOMPARE(book.TextRC(2, 7), QStringLiteral("Lot A"));
        QVERIFY(book.TextRC(3, 7).isEmpty());
        QCOMPARE(book.TextRC(2, 8), YxxMethods[1].Name);
        QCOMPARE(book.TextRC(2, 4), YxxMethods[1].Unit);
        // 500 with divisor 10 shows as 50.0, with one decimal.
        QCOMPARE(book.TextRC(2, 3), QStringLiteral("50.0"));
        QCOMPARE(book.TextRC(120, 5), QStringLiteral("120"));
        // After the fill the selection stands on the first row below the data, so it covers no
        // record.
        QCOMPARE(book.SelStartRow(), 121);

        book.SetSelection(QStringLiteral("A3:B6"));
        QCOMPARE(MarkSelectedRecordsRQ50277(b.window), int16_t(4));
        // A later selection replaces the marks: a deselected row is never erased.
        book.SetSelection(QStringLiteral("A110:A111"));
        QCOMPARE(MarkSelectedRecordsRQ50277(b.window), int16_t(2));
        // YxxRecords is the sorted table, where index n matches sheet row n, so a selection of
        // rows marks the same indexes.
        QVERIFY(!YxxRecords[3].Selected && YxxRecords[110].Selected && YxxRecords[111].Selected);
        // Whole columns mark nothing, and neither does a row below the last record. This keeps a
        // broad selection from turning into an erase of the complete log.
        book.SetSelection(QStringLiteral("A:B"));
        QCOMPARE(MarkSelectedRecordsRQ50277(b.window), int16_t(0));
        book.SetSelection(QStringLiteral("A121:A121"));
        QCOMPARE(MarkSelectedRecordsRQ50277(b.window), int16_t(0));
        // A selection of separate areas is counted area by area: rows 1 and 5 make 2.
        book.SetSelection(QStringLiteral("A1:A1,C5:C5"));
        QCOMPARE(MarkSelectedRecordsRQ50277(b.window), int16_t(2));
    }

    // Four counts of 0: four "?LUR", no "?LOG", result 0, nothing decoded.
    void zeroCounts()
    {
        PhotometerBench b(QStringLiteral("Y644"));
        b.open();
        // The meter does hold three records, so the empty result comes from the reported counts
        // alone.
        b.meter.log.generate(3);
        b.meter.log.zeroCounts = 4;
        b.window.status = QStringLiteral("before");
        ClearRecordTable();
        QCOMPARE(DownloadLog(b.port, b.window), int16_t(0));
        QCOMPARE(b.commands(), QStringLiteral("?LUR ?LUR ?LUR ?LUR"));
        QCOMPARE(Globals::YxxRecordCount, int16_t(0));
        QCOMPARE(b.window.status, QStringLiteral("before"));
        QVERIFY(!YxxBusy);
    }

    // A count asked again while 0, then a long log: every record decoded.
    void longLogWhole()
    {
        PhotometerBench b(QStringLiteral("Y644"));
        b.open();
        b.meter.log.generate(120);
        b.meter.log.zeroCounts = 1;
        ClearRecordTable();
        QCOMPARE(DownloadLog(b.port, b.window), int16_t(0));
        QCOMPARE(b.commands(), QStringLiteral("?LUR ?LUR ?LOG"));
        QCOMPARE(Globals::YxxRecordCount, int16_t(120));
        // The transfer fetches raw record text only; decoding is a separate step that reads it
        // from the global.
        DecodeLogRecords(Globals::YxxRecordText);
        QCOMPARE(int(YxxDecodedRecords.size()), 121);
        QCOMPARE(YxxDecodedRecords[120].RecordNo, QStringLiteral("120"));
        // The meter's own list counts from 0, so its entry 119 is decoded record 120.
        QCOMPARE(YxxDecodedRecords[120].RawValue, double(b.meter.log.records[119].raw));
        QVERIFY(b.prompts.finished());
    }

    // No answer to "?LOG": dictionary 25, the link closed, result 1, the
    // status caption not put back; busy refuses a second transfer.
    void silentLog()
    {
        PhotometerBench b(QStringLiteral("RQ 50277"));
        b.open();
        YxxConnected = true;
        b.meter.log.generate(3);
        b.meter.log.silentLog = true;
        b.window.status = QStringLiteral("before");
        // The expected message is scripted before the transfer, because the prompt comes up inside
        // the call.
        b.prompts.answer(1, PhotometerBench::D(25));
        ClearRecordTableRQ50277();
        QCOMPARE(TransferLogRQ50277(b.port, b.window), int16_t(1));
        QCOMPARE(b.commands(), QStringLiteral("?LUR ?LOG ?LOG ?LOG ?LOG ?LOG"));
        QVERIFY(b.prompts.finished());
        QVERIFY(!YxxConnected && !b.port.PortOpen() && !YxxBusy);
        QVERIFY(b.window.status != QStringLiteral("before"));
        // The count was set by the answer to "?LUR" and stays at 3 after the failure. It does not
        // prove that records arrived; DecodedRecordCount tells that.
        QCOMPARE(Globals::YxxRecordCount, int16_t(3));
        QCOMPARE(DecodedRecordCount(), 0);
        // A size of 1 is the blank slot 0 alone, so no samples are offered.
        QVERIFY(LoggerSamplesOf(YxxRecords).size() == 1);

        YxxBusy = true;
        // A refusal returns the same 1 as a failed transfer. The flag is raised by hand here and
        // must be lowered again, as it is global.
        QCOMPARE(DownloadLog(b.port, b.window), int16_t(1));
        YxxBusy = false;
    }
};

// The moc file is included below because the Q_OBJECT class is defined in this source file and not
// in a header.
QTEST_MAIN(TestPhotometerLog)
#include "tst_photometerlog.moc"
