// The record decoders of the bench window's own downloads (RQ 99X, old
// firmware RQ 98X), case by case, and the sheet loaders of the sample buffer.
#include "core/Globals.h"
#include "logs/LogDecoders.h"
#include "logs/LogSamples.h"
#include "platform/book/Workbook.h"
#include "sim/HeadlessWorkbookSide.h"
#include "workbook/WorkbookGlobals.h"

#include <QTest>

using Globals::BenchLogSample;
using logs::Decoded;

namespace {

// Each dictionary text becomes D and its own index, so an expected remark such as "D219 -2.00 pH;
// " shows which entry was taken, whatever the real wording is.
void fillDictionary()
{
    for (int n = 0; n < Globals::DictTexts.size(); ++n)
        Globals::DictTexts[n] = QStringLiteral("D%1").arg(n);
}

// The name has to be one of the keys below: for another one value() gives a null member pointer,
// which must not be dereferenced. A field newly used in an expectation needs its entry here first.
QString field(const BenchLogSample& s, const QString& name)
{
    static const QHash<QString, QString BenchLogSample::*> fields{
        {"LogDate", &BenchLogSample::LogDate},         {"LogTime", &BenchLogSample::LogTime},
        {"Reading", &BenchLogSample::Reading},         {"MilliVolts", &BenchLogSample::MilliVolts},
        {"SecondReading", &BenchLogSample::SecondReading}, {"Temperature", &BenchLogSample::Temperature},
        {"Offset", &BenchLogSample::Offset},           {"Slope", &BenchLogSample::Slope},
        {"CalValue1", &BenchLogSample::CalValue1},     {"CalValue2", &BenchLogSample::CalValue2},
        {"Remarks", &BenchLogSample::Remarks},
    };
    return s.*fields.value(name);
}

// Checks the fields named in expect, written as "Name=value|Name=value", and no others. "Remarks="
// demands an empty field, while an empty expect checks nothing. Blanks belong to the value, so the
// one at the end of "D219 -2.00 pH; " counts. The first mismatch ends the helper and names the
// field.
void compareFields(const BenchLogSample& s, const QString& expect)
{
    for (const QString& pair : expect.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
        const QString name = pair.section(QLatin1Char('='), 0, 0);
        const QString value = pair.section(QLatin1Char('='), 1);
        QVERIFY2(field(s, name) == value,
                 qPrintable(QStringLiteral("%1: '%2', expected '%3'").arg(name, field(s, name), value)));
    }
}

// RQ 987 old record: decimals code, status, date and time, then the fields.
QString old987(const QString& flags, const QString& reading = QStringLiteral("+07012"),
               const QString& mv = QStringLiteral("-01234"), const QString& date = QStringLiteral("2403151430"))
{
    // The fixed tail is temperature, offset and slope: the first row of oldRQ98X_data() reads
    // +0250 as 25.0, +00035 as 3.5 and +05920 as 59.2.
    return flags + date + reading + mv + QStringLiteral("+0250+00035+05920");
}

} // namespace

class TestLogDecoders : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this slot once before the first test; the rows that expect a D number in the
    // remarks depend on it.
    void initTestCase() { fillDictionary(); }

    void oldRQ98X_data()
    {
        QTest::addColumn<int>("model");          // OldRQ98XModel
        QTest::addColumn<QStringList>("records"); // decoded in turn; the last one checked
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("expect");
        const int rq987 = int(logs::OldRQ98XModel::RQ987);
        const int rq984 = int(logs::OldRQ98XModel::RQ984);
        const int rq986 = int(logs::OldRQ98XModel::RQ986);
        // Flags 20 are decimals code 2 and status 0. The same digits +07012 read 7.01 here, 7.0
        // under code 1 and 7.012 under code 3; -01234 is in tenths, so -123.4.
        QTest::newRow("987 code 2") << rq987 << QStringList{old987("20")} << int(Decoded::Complete)
                                    << "LogDate=03/15/2024|LogTime=14:30|Reading=7.01|MilliVolts=-123.4|"
                                       "Temperature=25.0|Offset=3.5|Slope=59.2|Remarks=";
        QTest::newRow("987 code 1") << rq987 << QStringList{old987("10")} << int(Decoded::Complete) << "Reading=7.0";
        // Two records: the first sets three decimals, and code 9 in the second goes on with them.
        // This works because oldRQ98X() hands the same state to both.
        QTest::newRow("code 9 keeps 3") << rq987 << QStringList{old987("30"), old987("90")} << int(Decoded::Complete)
                                        << "Reading=7.012";
        // Status 1 replaces the reading by dashes and a remark, though the record still holds
        // +07012. Offset and slope stay.
        QTest::newRow("status 1") << rq987 << QStringList{old987("21")} << int(Decoded::Complete)
                                  << "Reading=----|Remarks=D219 -2.00 pH; |Offset=3.5|Slope=59.2";
        QTest::newRow("status 5 as 1") << rq987 << QStringList{old987("25")} << int(Decoded::Complete)
                                       << "Reading=----|Remarks=D219 -2.00 pH; ";
        // Status B blanks offset and slope too, and leaves no remark; millivolts and temperature
        // are still decoded.
        QTest::newRow("status B") << rq987 << QStringList{old987("2B")} << int(Decoded::Complete)
                                  << "Reading=----|Remarks=|Offset=|Slope=|MilliVolts=-123.4|Temperature=25.0";
        QTest::newRow("status not hex") << rq987 << QStringList{old987("2x")} << int(Decoded::Complete)
                                        << "Reading=----|Offset=";
        // From here three rows on the tenths of the millivolts: 699.9 keeps its tenth, 800 is
        // shown whole, and -12345 becomes -1234, cut and not rounded.
        QTest::newRow("mV 800") << rq987 << QStringList{old987("20", "+07012", "+08000")} << int(Decoded::Complete)
                                << "MilliVolts=800";
        QTest::newRow("mV -1234") << rq987 << QStringList{old987("20", "+07012", "-12345")} << int(Decoded::Complete)
                                  << "MilliVolts=-1234";
        QTest::newRow("mV 699.9") << rq987 << QStringList{old987("20", "+07012", "+06999")} << int(Decoded::Complete)
                                  << "MilliVolts=699.9";
        // Status 2 and +20000 mV each add a remark, pH first, and both end in "; ".
        QTest::newRow("both over") << rq987 << QStringList{old987("22", "+07012", "+20000")} << int(Decoded::Complete)
                                   << "MilliVolts=----|Remarks=D228 16.00 pH; D228 2000 mV; ";
        QTest::newRow("mV under") << rq987 << QStringList{old987("20", "+07012", "-20000")} << int(Decoded::Complete)
                                  << "MilliVolts=----|Remarks=D219 -2000 mV; ";
        // February 2017 has 28 days, so day 30 runs over by two and becomes March 2.
        QTest::newRow("day carries") << rq987 << QStringList{old987("20", "+07012", "-01234", "1702301430")}
                                     << int(Decoded::Complete) << "LogDate=03/02/2017";
        // The same record with a blank year gives AskAgain for the 987 and Unreadable for the 986
        // in the next row, so the outcome depends on the model.
        QTest::newRow("blank year asks again") << rq987 << QStringList{old987("20", "+07012", "-01234", "  02301430")}
                                               << int(Decoded::AskAgain) << "Reading=";
        QTest::newRow("986 blank year fails") << rq986 << QStringList{old987("20", "+07012", "-01234", "  02301430")}
                                              << int(Decoded::Unreadable) << "";
        QTest::newRow("month letters fail") << rq987 << QStringList{old987("20", "+07012", "-01234", "17AB301430")}
                                            << int(Decoded::Unreadable) << "";
        QTest::newRow("empty record fails") << rq987 << QStringList{QString()} << int(Decoded::Unreadable) << "";
        // Rounding 7.019 to two decimals would give 7.02; the expected 7.01 shows that the last
        // digit is dropped.
        QTest::newRow("986 cut not rounded") << rq986 << QStringList{old987("20", "+07019")} << int(Decoded::Complete)
                                             << "Reading=7.01";
        // With flags 48 the value goes to SecondReading, with two decimals, and Reading stays
        // empty.
        QTest::newRow("986 ppm record") << rq986 << QStringList{old987("48", "+12345")} << int(Decoded::Complete)
                                        << "SecondReading=123.45|Reading=|Offset=3.5";
        // The slope is in tenths here: -00592 is -59.2, while the 987 rows read +05920 as 59.2.
        QTest::newRow("986 slope tenths signed") << rq986 << QStringList{QStringLiteral("202403151430+07012-01234+0250+00035-00592")}
                                                 << int(Decoded::Complete) << "Slope=-59.2";
        // This record has no millivolt field, so temperature follows the reading at once and
        // MilliVolts stays empty. The slope is rounded: 98.56 becomes 98.6.
        QTest::newRow("984") << rq984 << QStringList{QStringLiteral("202403151430+07012+0250+00035+09856")}
                             << int(Decoded::Complete)
                             << "Reading=7.01|Temperature=25.0|Offset=3.5|Slope=98.6|MilliVolts=";
    }
    void oldRQ98X()
    {
        QFETCH(int, model);
        QFETCH(QStringList, records);
        QFETCH(int, result);
        QFETCH(QString, expect);
        // One state per row, shared by its records; what an earlier record leaves in it is what
        // the two-record row tests.
        logs::OldRQ98XDecodeState state;
        BenchLogSample s;
        Decoded d = Decoded::Complete;
        for (const QString& r : records) {
            // A fresh sample for each record, so that a field filled by an earlier one cannot pass
            // for a result of the last.
            s = BenchLogSample{};
            d = logs::DecodeOldRQ98XRecord(logs::OldRQ98XModel(model), state, s, r);
        }
        QCOMPARE(int(d), result);
        compareFields(s, expect);
    }

    void rq99x_data()
    {
        QTest::addColumn<QStringList>("records");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("expect");
        const QString head = QStringLiteral("2403151430");
        // Temperature, offset, slope, two calibration values and two signed numbers: -0125 is
        // -12.5, +05916 is 59.16 and +0400 is 4.00. Each row adds three more digits, the first of
        // which is the resolution.
        const QString cal = QStringLiteral("+0250-0125+05916+0400+0000+05-01");
        // The reading -02010 gives dashes and remark D219. The second calibration value +0000
        // becomes a single blank, not an empty string, and +05-01 shows up as 50 % and < 10 %.
        QTest::newRow("under code") << QStringList{head + "-02010+06999" + cal + "100"} << int(Decoded::Complete)
                                    << "Reading=----|MilliVolts=699.9|Offset=-12.5|Slope=59.16|CalValue1=4.00|"
                                       "CalValue2= |Remarks=D219  D225  50 %  D226  < 10 %";
        // The three resolution rows differ in the first digit behind cal: 1 shows 7.012, 0 shows
        // 7.01 from the same digits, and 5 shows +07010 as 7.01.
        QTest::newRow("resolution 1") << QStringList{head + "+07012+00000" + cal + "100"} << int(Decoded::Complete)
                                      << "Reading=7.012";
        QTest::newRow("resolution 0") << QStringList{head + "+07012+00000" + cal + "000"} << int(Decoded::Complete)
                                      << "Reading=7.01";
        QTest::newRow("resolution 5") << QStringList{head + "+07010+00000" + cal + "500"} << int(Decoded::Complete)
                                      << "Reading=7.01";
        // +07000 is shown as 700, without the tenth that 699.9 keeps. rq996Limit() decodes the
        // same digits under a higher limit.
        QTest::newRow("32 and over") << QStringList{head + "+32000+07000" + cal + "000"} << int(Decoded::Complete)
                                     << "Reading=----|MilliVolts=700";
        // The first record, with +29999, brings the dashes for offset, slope and calibration
        // values; they have to hold for the second one as well, through the shared state.
        QTest::newRow("no calibration carries")
            << QStringList{head + "+29999+00000" + cal + "000", head + "+32000+00000" + cal + "000"}
            << int(Decoded::Complete) << "Offset=----|Slope=----|CalValue1=----|CalValue2=----|Remarks=";
        // Letters in the year ask for the record again, while letters in the minute, in the next
        // row, make it unreadable. The empty expectation leaves the fields unchecked.
        QTest::newRow("year letters") << QStringList{"xx03151430+07012+00000" + cal + "000"} << int(Decoded::AskAgain)
                                      << "";
        QTest::newRow("minute letters") << QStringList{"24031514xx+07012+00000" + cal + "000"}
                                        << int(Decoded::Unreadable) << "";
    }
    void rq99x()
    {
        QFETCH(QStringList, records);
        QFETCH(int, result);
        QFETCH(QString, expect);
        // Made once per row and not per record, since the carried calibration dashes live on from
        // record to record.
        logs::RQ99XDecodeState state;
        BenchLogSample s;
        Decoded d = Decoded::Complete;
        for (const QString& r : records) {
            s = BenchLogSample{};
            d = logs::DecodeRQ99XRecord(state, s, r);
        }
        QCOMPARE(int(d), result);
        compareFields(s, expect);
    }

    // The RQ 996 shows whole millivolts from 1000 on.
    void rq996Limit()
    {
        logs::RQ99XDecodeState state;
        // Has to be set before the decoding. With it +07000 keeps its tenth and reads 700.0; under
        // the default state of rq99x() the same field reads 700.
        state.mvLimit = 1000;
        BenchLogSample s;
        QCOMPARE(logs::DecodeRQ99XRecord(state, s, "2403151430+07012+07000+0250-0125+05916+0400+0000+00+00000"),
                 Decoded::Complete);
        QCOMPARE(s.MilliVolts, QStringLiteral("700.0"));
    }

    // ---- loaders ------------------------------------------------------------------

    void loaders_data()
    {
        // The number is an index into the loaders[] table in loaders(), so the rows here and the
        // entries there must keep the same order.
        QTest::addColumn<int>("loader");
        QTest::addColumn<QStringList>("row");
        // Each row lists the cells from column 1 on, with the remark x last. The layouts differ:
        // the 99X has both calibration values, the 986 the second reading "2", and the 984 no
        // millivolts.
        QTest::newRow("RQ 99X") << 0 << QStringList{"d", "s", "r", "m", "t", "o", "p", "c1", "c2", "x"};
        QTest::newRow("RQ 986") << 1 << QStringList{"d", "s", "r", "m", "t", "2", "o", "p", "x"};
        QTest::newRow("RQ 981") << 2 << QStringList{"d", "s", "r", "m", "t", "o", "p", "x"};
        QTest::newRow("RQ 984") << 3 << QStringList{"d", "s", "r", "t", "o", "p", "x"};
    }
    void loaders()
    {
        QFETCH(int, loader);
        QFETCH(QStringList, row);
        platform::book::Workbook book;
        // The widest layout has ten cells and the test also looks at the one behind the last, so
        // column 11 has to exist.
        book.SetMaxCol(12);
        bool timer = false;
        sim::HeadlessWorkbookSide side(book, timer);
        logs::InitLogSamplesArray();
        for (int i = 1; i <= 3; ++i) {
            BenchLogSample& s = Globals::LogSamples[i];
            // Filled by position, so the order of the members of BenchLogSample matters here. The
            // texts differ from one another, so a value in the wrong column is noticed. Samples
            // are used from index 1.
            s = {"d", "hh:mm", "s", "r", "m", "2", "t", "o", "p", "c1", "c2", "", "", "", "", "", "x"};
        }
        // The row before the first one written: three samples go to rows 6 to 8, and SheetRow ends
        // on 8.
        Globals::SheetRow = 5;
        Globals::DataModified = false;
        // A variable, because the loaders take the count by reference; the second call uses it
        // again and has to find 3 in it.
        int16_t count = 3;
        using Loader = void (*)(int16_t&);
        const Loader loaders[] = {&logs::LoadLogDataIntoF1Book, &logs::RQ986_LoadLogDataIntoF1Book,
                                  &logs::RQ981_LoadLogDataIntoF1Book, &logs::RQ984_LoadLogDataIntoF1Book};
        loaders[loader](count);
        QCOMPARE(Globals::SheetRow, 8);
        QVERIFY(Globals::DataModified);
        // Columns count from 1 and the expected list from 0, hence c - 1. Row 6 is the first one
        // loaded.
        for (int c = 1; c <= row.size(); ++c)
            QCOMPARE(book.TextRC(6, c), row[c - 1]);
        // The cell behind the last column stays empty, here in the third loaded row: a loader
        // writes no more cells than its layout has.
        QCOMPARE(book.TextRC(8, row.size() + 1), QString());
        QCOMPARE(Globals::LogSamples[1].Remarks, QString());
        // Again: the remarks are gone.
        loaders[loader](count);
        // Row 9 is the first of the second load. The remark is the last column, and it is empty
        // because the first load cleared it in the sample.
        QCOMPARE(book.TextRC(9, row.size()), QString());

        // Nothing to load: no row, DataModified as it was.
        Globals::DataModified = false;
        int16_t none = 0;
        loaders[loader](none);
        // 5 + 3 + 3 = 11: the two loads before moved the row, and the one with count 0 did not.
        QCOMPARE(Globals::SheetRow, 11);
        QVERIFY(!Globals::DataModified);
    }
};

QTEST_MAIN(TestLogDecoders)
#include "tst_logdecoders.moc"
