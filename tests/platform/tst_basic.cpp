// The run-time layer: number reading and conversion, format masks, number
// texts, date serials and text helpers.
#include "platform/basic/Basic.h"
#include "platform/basic/CodePage.h"

#include <QStringDecoder>
#include <QtTest>
#include <cfloat>
#include <clocale>
#include <cmath>

using namespace basic;

namespace {
// Sets the regional separators for one test; the settings are restored by cleanup().
void useComma()
{
    // The two separators change together: with a decimal comma the point becomes the grouping
    // character, which is why "7.5" reads as 75 in the regional tests.
    regional().sDecimal = QStringLiteral(",");
    regional().sThousand = QStringLiteral(".");
}

double at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    // A serial is whole days plus a fraction of a day, so noon of 1 January 2000 is 36526 + 0.5.
    // The plain sum holds only from 30 December 1899 on; a negative serial counts its days back
    // but its fraction forward.
    return DateSerial(y, mo, d) + TimeSerial(h, mi, s);
}
} // namespace

// Tests of the run-time functions, which read two pieces of shared state: the settings behind
// regional() and the wall clock. Qt Test runs init() and cleanup() around each data row as well as
// each plain test, so a test may change either one without undoing it.
class TestBasic : public QObject {
    Q_OBJECT

    RegionalSettings m_saved;

private Q_SLOTS:
    // Tests that set nothing expect a decimal point, month-first dates and a 12-hour long time, so
    // the settings copied here must already be those.
    void init() { m_saved = regional(); }
    // This also runs after a failed check, which leaves the test function early, so changed
    // settings or a fixed clock can't reach the next row.
    void cleanup() { regional() = m_saved; SetWallClock({}); }

    void val_data();
    void val();
    void cdblRegional_data();
    void cdblRegional();
    void wholeNumbers_data();
    void wholeNumbers();
    void integerArithmeticOverflows();
    void singleRange();
    void numberMasks_data();
    void numberMasks();
    void masksUseRegionalSeparator();
    void formatOfText();
    void numberTexts_data();
    void numberTexts();
    void printFormUsesRegionalSeparator();
    void dateSerials_data();
    void dateSerials();
    void dateSerialOutOfRange();
    void dateSerialRoundTrip();
    void dateTexts_data();
    void dateTexts();
    void dateTextsFollowRegionalOrder();
    void timeTextsFollowRegionalChanges();
    void dateMasks_data();
    void dateMasks();
    void ampmUsesRegionalDesignators();
    void namedDateFormatsFollowRegional();
    void texts();
    void textErrors();
    void characterCodes();
    void codePages_data();
    void codePages();
    void lineInput();
};

// Val reads as far as it can and never raises an error; what it can't use ends the number or gives
// 0.
void TestBasic::val_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");
    QTest::newRow("leading number") << " 12.5abc" << 12.5;
    // Blanks are skipped even between digits, while a carriage return, as in the row "CR stops",
    // ends the number.
    QTest::newRow("blanks inside ignored") << "1 2 3" << 123.0;
    QTest::newRow("no number") << "abc" << 0.0;
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("sign only") << "-" << 0.0;
    QTest::newRow("no leading zero") << "-.5" << -0.5;
    QTest::newRow("plus") << "+4" << 4.0;
    QTest::newRow("second point stops") << "1.2.3" << 1.2;
    QTest::newRow("comma stops") << "7,5" << 7.0;
    QTest::newRow("exponent") << "1E3" << 1000.0;
    QTest::newRow("exponent D") << "2.5d2" << 250.0;
    // An exponent letter without digits after it is dropped and the mantissa stands: "1e" gives 1.
    QTest::newRow("exponent without digits") << "1e" << 1.0;
    QTest::newRow("hex 16-bit") << "&H012C" << 300.0;
    QTest::newRow("hex byte") << "&HFF" << 255.0;
    // A hex value that fits 16 bits is read as a signed 16-bit number: FFFF is 65535 - 65536 = -1
    // and 8000 is -32768. 10000 needs a 17th bit and stays 65536.
    QTest::newRow("hex negative 16-bit") << "&HFFFF" << -1.0;
    QTest::newRow("hex 8000") << "&H8000" << -32768.0;
    QTest::newRow("hex 32-bit") << "&H10000" << 65536.0;
    QTest::newRow("octal") << "&O17" << 15.0;
    QTest::newRow("CR stops") << "7\r8" << 7.0;
    // A value too large for a double is held at the largest finite one, with its sign, instead of
    // becoming infinite.
    QTest::newRow("never fails beyond range") << "-1e999" << -DBL_MAX;
    // Only the first eight hex digits fit 32 bits, so 12345678 is kept and the final 90 is
    // dropped.
    QTest::newRow("hex digits that fit") << "&H1234567890" << double(0x12345678);
}

void TestBasic::val()
{
    QFETCH(QString, text);
    QFETCH(double, expected);
    QCOMPARE(Val(text), expected);
    // Val never depends on the regional separators, nor on the C library's
    // numeric locale of the process (a German one reads "12.5" as 12).
    useComma();
    QCOMPARE(Val(text), expected);
    // The name is copied at once, because a later setlocale call may overwrite the string it
    // returned.
    const QByteArray kept = setlocale(LC_NUMERIC, nullptr);
    // One German or Italian locale that is installed is enough. Where none is, the loop ends
    // without a check and the row still passes.
    for (const char* german : {"de_DE.UTF-8", "de_DE.utf8", "it_IT.UTF-8"}) {
        if (!setlocale(LC_NUMERIC, german))
            continue;
        const double read = Val(text);
        // The old locale goes back before the comparison, since a failing QCOMPARE returns at once
        // and would leave the process in the foreign one.
        setlocale(LC_NUMERIC, kept.constData());
        QCOMPARE(read, expected);
        return;
    }
}

void TestBasic::cdblRegional_data()
{
    QTest::addColumn<bool>("comma");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("numeric");
    // Unused in rows where numeric is false; there the test expects an error.
    QTest::addColumn<double>("expected");
    QTest::newRow("point") << false << " 7.5 " << true << 7.5;
    QTest::newRow("point grouping") << false << "1,234.5" << true << 1234.5;
    QTest::newRow("negative exp") << false << "-1.5E-3" << true << -0.0015;
    QTest::newRow("hex") << false << "&H10" << true << 16.0;
    // Empty and blank texts are no numbers here, whereas Val reads them as 0.
    QTest::newRow("empty") << false << "" << false << 0.0;
    QTest::newRow("blank") << false << "   " << false << 0.0;
    QTest::newRow("trailing garbage") << false << "7.5x" << false << 0.0;
    QTest::newRow("two points") << false << "1.2.3" << false << 0.0;
    QTest::newRow("comma decimal") << true << "25,35" << true << 25.35;
    QTest::newRow("comma with grouping") << true << "1.234,5" << true << 1234.5;
    // The grouping character is dropped wherever it stands, without a check for groups of three,
    // so "7.5" becomes 75.
    QTest::newRow("point is grouping under comma") << true << "7.5" << true << 75.0;
    QTest::newRow("comma negative") << true << "-0,5" << true << -0.5;
    QTest::newRow("only separator") << true << "," << false << 0.0;
}

void TestBasic::cdblRegional()
{
    QFETCH(bool, comma);
    QFETCH(QString, text);
    QFETCH(bool, numeric);
    QFETCH(double, expected);
    if (comma)
        useComma();
    // IsNumeric must foretell CDbl: true means that the conversion succeeds, false that it raises
    // a type mismatch.
    QCOMPARE(IsNumeric(text), numeric);
    if (numeric) {
        QCOMPARE(CDbl(text), expected);
    } else {
        try {
            CDbl(text);
            QFAIL("no error raised");
        } catch (const RuntimeError& e) {
            QCOMPARE(e.number(), Err::TypeMismatch);
        }
    }
}

void TestBasic::wholeNumbers_data()
{
    QTest::addColumn<double>("value");
    // 99999 lies outside the 16-bit range, so it can't be mistaken for a result of CInt.
    QTest::addColumn<int>("cint");        // 99999 = overflow
    QTest::addColumn<qlonglong>("clng");  // 0 with cintOnly
    // Halves go to the even neighbour: 0.5 gives 0, 1.5 gives 2 and 2.5 gives 2. Anything above
    // the half, such as 2.5000001, goes up.
    QTest::newRow("half down to even") << 0.5 << 0 << 0LL;
    QTest::newRow("half up to even") << 1.5 << 2 << 2LL;
    QTest::newRow("2.5") << 2.5 << 2 << 2LL;
    QTest::newRow("-0.5") << -0.5 << 0 << 0LL;
    QTest::newRow("-1.5") << -1.5 << -2 << -2LL;
    QTest::newRow("-2.5") << -2.5 << -2 << -2LL;
    QTest::newRow("2.5000001") << 2.5000001 << 3 << 3LL;
    QTest::newRow("top") << 32767.4 << 32767 << 32767LL;
    // The range is checked after rounding: 32767.4 becomes 32767 and fits, 32767.5 becomes the
    // even 32768 and doesn't. At the bottom -32768.5 still rounds to -32768, but -32768.6 gives
    // -32769.
    QTest::newRow("over top") << 32767.5 << 99999 << 32768LL;
    QTest::newRow("bottom") << -32768.5 << -32768 << -32768LL;
    QTest::newRow("under bottom") << -32768.6 << 99999 << -32769LL;
    QTest::newRow("long") << 2147483646.5 << 99999 << 2147483646LL;
}

void TestBasic::wholeNumbers()
{
    QFETCH(double, value);
    QFETCH(int, cint);
    QFETCH(qlonglong, clng);
    if (cint == 99999) {
        try {
            CInt(value);
            QFAIL("no overflow");
        } catch (const RuntimeError& e) {
            QCOMPARE(e.number(), Err::Overflow);
        }
    } else {
        // The casts give both sides of QCOMPARE the same type, which it needs.
        QCOMPARE(int(CInt(value)), cint);
    }
    QCOMPARE(qlonglong(CLng(value)), clng);
}

void TestBasic::integerArithmeticOverflows()
{
    // The sum is worked out as an int before the check: 127 * 256 + 255 = 32767 is the last value
    // that passes, and 128 * 256 = 32768 must fail.
    QCOMPARE(int(CIntChecked(0x7F * 256 + 0xFF)), 32767);
    // A false result of PassOver means that the lambda raised an error; which error it was isn't
    // checked here.
    QVERIFY(!PassOver([] { CIntChecked(0x80 * 256); }));
    // The half rounds to the even 2147483648, one above the largest 32-bit value.
    QVERIFY(!PassOver([] { CLng(2147483647.5); }));
    // The shift is done in 64 bits, so that the value 2147483648 reaches the check intact.
    QVERIFY(!PassOver([] { CLngChecked(1LL << 31); }));
    QVERIFY(!PassOver([] { CInt(std::nan("")); }));
    // Text conversion is regional and strict.
    useComma();
    // Text goes through the regional reading and then the same rounding to even: "2,5" gives 2 and
    // "3,5" gives 4.
    QCOMPARE(int(CInt(QStringLiteral(" 2,5 "))), 2);
    QCOMPARE(int(CInt(QStringLiteral("3,5"))), 4);
    try {
        CInt(QStringLiteral("Boh!"));
        QFAIL("no error");
    } catch (const RuntimeError& e) {
        QCOMPARE(e.number(), Err::TypeMismatch);
    }
}

void TestBasic::singleRange()
{
    QCOMPARE(CSng(1.5), 1.5f);
    // 1e39 is beyond the largest float, about 3.4e38, and must raise an error instead of turning
    // into infinity.
    QVERIFY(!PassOver([] { CSng(1e39); }));
    QVERIFY(!PassOver([] { CSng(-1e39); }));
}

// In a mask "0" is a place that is always filled and "#" one that shows only a digit that is
// needed.
void TestBasic::numberMasks_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("expected");
    QTest::newRow("optional decimals") << 7.01 << "#0.0###" << "7.01";
    // At most four decimals are shown, after rounding: 12.345678 gives 12.3457. Unneeded "#"
    // decimals vanish, so 7.01 doesn't become 7.0100.
    QTest::newRow("optional decimals rounded") << 12.345678 << "#0.0###" << "12.3457";
    QTest::newRow("optional decimals zero") << 0.0 << "#0.0###" << "0.0";
    QTest::newRow("fixed 2") << 1234.5 << "####0.00" << "1234.50";
    QTest::newRow("fixed 3") << 3.14159 << "###0.000" << "3.142";
    QTest::newRow("integer digits never cut") << 123456.0 << "##0.0" << "123456.0";
    // Masks round halves away from zero, unlike CInt: 2.5 gives "3" here and 2 there.
    QTest::newRow("half away from zero") << 0.5 << "0" << "1";
    QTest::newRow("half of 2.5") << 2.5 << "0" << "3";
    QTest::newRow("decimal half 77.45") << 77.45 << "####0.0" << "77.5";
    // The double nearest to 2.675 lies slightly below it, so rounding the binary value would give
    // 2.67. The expected 2.68 needs rounding on the decimal digits.
    QTest::newRow("decimal half 2.675") << 2.675 << "0.00" << "2.68";
    QTest::newRow("negative half") << -1234.5 << "####0" << "-1235";
    // The sign stays even when all the digits shown are zero.
    QTest::newRow("negative rounding to zero") << -0.04 << "##0.0" << "-0.0";
    QTest::newRow("carry") << 9.96 << "#0.0" << "10.0";
    QTest::newRow("two digits") << 5.0 << "00" << "05";
    QTest::newRow("two digits wider") << 123.0 << "00" << "123";
    QTest::newRow("#00") << 5.0 << "#00" << "05";
    QTest::newRow("#00 large") << 255.0 << "#00" << "255";
    QTest::newRow("0000") << 1.0 << "0000" << "0001";
    QTest::newRow("###00") << 7.0 << "###00" << "07";
    QTest::newRow("#0000.0") << 12.34 << "#0000.0" << "0012.3";
    // Without any "0" in the mask a zero leaves no digit, and the result is an empty text.
    QTest::newRow("hash only zero") << 0.0 << "####" << "";
    QTest::newRow("hash point") << 0.5 << "#.##" << ".5";
    QTest::newRow("0") << 7.6 << "0" << "8";
    QTest::newRow("dashes") << 5.0 << "----" << "----";
    // A mask without digit places is copied as it stands, yet a negative value still puts its sign
    // in front, which makes five dashes out of four.
    QTest::newRow("dashes negative") << -5.0 << "----" << "-----";
    QTest::newRow("literal suffix") << 7.5 << "0.0 \"mV\"" << "7.5 mV";
    QTest::newRow("escaped literal") << 7.0 << "0\\%" << "7%";
    // Digits fill the places from the right and step over the literal, so 1234 gives 12:34. Digits
    // left over go before the first place: 123456 in "#:##" gives 1234:56.
    QTest::newRow("literal between places") << 1234.0 << "##:##" << "12:34";
    QTest::newRow("extra digits in front") << 123456.0 << "#:##" << "1234:56";
    // "E+" writes the sign of every exponent, "E-" only that of a negative one: 240 gives 2E+2
    // with the first and 2.4E2 with the second.
    QTest::newRow("sci E+") << 240.0 << "0E+0" << "2E+2";
    QTest::newRow("sci E- one") << 240.0 << "0.0E-0" << "2.4E2";
    QTest::newRow("sci E- two") << 240.0 << "0.00E-0" << "2.40E2";
    QTest::newRow("sci small E+") << 0.00123 << "0E+0" << "1E-3";
    QTest::newRow("sci small three") << 0.00123 << "0.000E-0" << "1.230E-3";
    QTest::newRow("sci zero") << 0.0 << "0.00E-0" << "0.00E0";
    // Rounding 9.96 to one decimal gives 10.0, so the mantissa must be scaled again and the
    // exponent raised: 1.0E1.
    QTest::newRow("sci carry") << 9.96 << "0.0E-0" << "1.0E1";
    QTest::newRow("sci negative") << -0.05 << "0.0E+0" << "-5.0E-2";
    QTest::newRow("sci limits") << 1e-9 << "0E+0" << "1E-9";
    QTest::newRow("empty mask") << 7.25 << "" << "7.25";
}

void TestBasic::numberMasks()
{
    QFETCH(double, value);
    QFETCH(QString, mask);
    QFETCH(QString, expected);
    QCOMPARE(Format(value, mask), expected);
}

void TestBasic::masksUseRegionalSeparator()
{
    useComma();
    QCOMPARE(Format(7.01, QStringLiteral("#0.00")), QStringLiteral("7,01"));
    QCOMPARE(Format(1234.5, QStringLiteral("####0.0")), QStringLiteral("1234,5"));  // no grouping
    QCOMPARE(Format(240.0, QStringLiteral("0.0E-0")), QStringLiteral("2,4E2"));
    // The mask's point is written even when no decimal places follow it.
    QCOMPARE(Format(7.0, QStringLiteral("0.")), QStringLiteral("7,"));
}

void TestBasic::formatOfText()
{
    // Numeric text is read by the regional rules and then masked: " 12.345 " gives 12.3. Text that
    // is no number, like "ERR", comes back unchanged.
    QCOMPARE(Format(QStringLiteral("7.010"), QStringLiteral("###0.000")), QStringLiteral("7.010"));
    QCOMPARE(Format(QStringLiteral(" 12.345 "), QStringLiteral("#0.0")), QStringLiteral("12.3"));
    QCOMPARE(Format(QStringLiteral("ERR"), QStringLiteral("#0.0")), QStringLiteral("ERR"));
    useComma();
    QCOMPARE(Format(QStringLiteral("25,35"), QStringLiteral("#0.0")), QStringLiteral("25,4"));
}

void TestBasic::numberTexts_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("str");
    QTest::addColumn<QString>("cstr");
    QTest::newRow("plain") << 7.01 << " 7.01" << "7.01";
    // Str drops the zero before the point and CStr keeps it. Str also puts a blank where a
    // positive number has no sign.
    QTest::newRow("negative below 1") << -0.5 << "-.5" << "-0.5";
    QTest::newRow("below 1") << 0.5 << " .5" << "0.5";
    QTest::newRow("zero") << 0.0 << " 0" << "0";
    QTest::newRow("whole") << 1234.0 << " 1234" << "1234";
    QTest::newRow("15 digits") << 123456789012345.0 << " 123456789012345" << "123456789012345";
    // Numbers are written with up to 15 significant digits. 123456789012345 still fits; from 1E+15
    // on the exponent form takes over, with at least two exponent digits.
    QTest::newRow("exponent big") << 1e15 << " 1E+15" << "1E+15";
    QTest::newRow("exponent rounded") << 1234567890123456.0 << " 1.23456789012346E+15" << "1.23456789012346E+15";
    QTest::newRow("small plain") << 0.0001 << " .0001" << "0.0001";
    QTest::newRow("small exponent") << 0.00001 << " 1E-05" << "1E-05";
    // The sum is 0.30000000000000004 as a double; rounding to 15 digits leaves 0.3.
    QTest::newRow("binary noise hidden") << 0.1 + 0.2 << " .3" << "0.3";
}

void TestBasic::numberTexts()
{
    QFETCH(double, value);
    QFETCH(QString, str);
    QFETCH(QString, cstr);
    QCOMPARE(Str(value), str);
    QCOMPARE(CStr(value), cstr);
}

void TestBasic::printFormUsesRegionalSeparator()
{
    // The printed form is that of Str with a blank after it, but with the regional separator.
    QCOMPARE(PrintNumber(7.01), QStringLiteral(" 7.01 "));
    QCOMPARE(PrintNumber(-0.5), QStringLiteral("-.5 "));
    useComma();
    QCOMPARE(PrintNumber(7.01), QStringLiteral(" 7,01 "));
    QCOMPARE(Str(7.01), QStringLiteral(" 7.01"));   // Str ignores the regional settings
    QCOMPARE(CStr(7.01), QStringLiteral("7,01"));
    QCOMPARE(CStrSingle(1.5f), QStringLiteral("1,5"));
    // The settings go back in the middle of the test because the checks that follow expect the
    // point.
    regional() = m_saved;
    QCOMPARE(CStrSingle(0.1f), QStringLiteral("0.1"));
    QCOMPARE(CStrSingle(1234567.0f), QStringLiteral("1234567"));
    // A single has seven significant digits: 1234567 is written in full, while 12345678 is rounded
    // to 1.234568E+07.
    QCOMPARE(CStrSingle(12345678.0f), QStringLiteral("1.234568E+07"));
    QCOMPARE(CStrSingle(-5.877472e-39f), QStringLiteral("-5.877472E-39"));
    QCOMPARE(Hex(0), QStringLiteral("0"));
    QCOMPARE(Hex(0xA0), QStringLiteral("A0"));
    // Negative numbers show their 32-bit pattern, hence eight digits for -1.
    QCOMPARE(Hex(-1), QStringLiteral("FFFFFFFF"));
}

void TestBasic::dateSerials_data()
{
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("m");
    QTest::addColumn<int>("d");
    QTest::addColumn<QDate>("expected");
    QTest::newRow("epoch") << 1899 << 12 << 30 << QDate(1899, 12, 30);
    QTest::newRow("2000") << 2000 << 1 << 1 << QDate(2000, 1, 1);
    QTest::newRow("month 13") << 1999 << 13 << 1 << QDate(2000, 1, 1);
    // Month 0 of 2000 is December 1999, and day 0 is the day before its first: 30 November 1999.
    QTest::newRow("month 0 day 0") << 2000 << 0 << 0 << QDate(1999, 11, 30);
    QTest::newRow("day 0 leap") << 2000 << 3 << 0 << QDate(2000, 2, 29);
    QTest::newRow("day 32") << 2001 << 1 << 32 << QDate(2001, 2, 1);
    QTest::newRow("negative month") << 2001 << -1 << 1 << QDate(2000, 11, 1);
    // Years 0 to 29 mean 2000 to 2029, and 30 to 99 mean 1930 to 1999.
    QTest::newRow("window 29") << 29 << 1 << 1 << QDate(2029, 1, 1);
    QTest::newRow("window 30") << 30 << 1 << 1 << QDate(1930, 1, 1);
    QTest::newRow("window 00") << 0 << 6 << 15 << QDate(2000, 6, 15);
    // The century is chosen before the month carries over: 99 becomes 1999, and its month 13 is
    // January 2000.
    QTest::newRow("window 99 month 13") << 99 << 13 << 1 << QDate(2000, 1, 1);
}

void TestBasic::dateSerials()
{
    QFETCH(int, y);
    QFETCH(int, m);
    QFETCH(int, d);
    QFETCH(QDate, expected);
    const double serial = DateSerial(y, m, d);
    // QDate counts the days independently of DateSerial, with 30 December 1899 as day 0.
    QCOMPARE(serial, double(QDate(1899, 12, 30).daysTo(expected)));
    QCOMPARE(SerialToDate(serial), expected);
}

void TestBasic::dateSerialOutOfRange()
{
    QVERIFY(!PassOver([] { DateSerial(10000, 1, 1); }));
    QVERIFY(!PassOver([] { DateSerial(-5, 1, 1); }));
}

void TestBasic::dateSerialRoundTrip()
{
    QCOMPARE(DateSerial(2000, 1, 1), 36526.0);
    QCOMPARE(TimeSerial(0, 60, 0), TimeSerial(1, 0, 0));
    QCOMPARE(TimeSerial(12, 0, 0), 0.5);
    const double t = at(2002, 3, 15, 14, 30, 5);
    QCOMPARE(SerialToDateTime(t), QDateTime(QDate(2002, 3, 15), QTime(14, 30, 5)));
    QCOMPARE(ToSerial(QDateTime(QDate(2002, 3, 15), QTime(14, 30, 5))), t);
    QCOMPARE(Hour(t), 14);
    QCOMPARE(Minute(t), 30);
    QCOMPARE(Second(t), 5);
    // The week starts with Sunday as 1, so Friday is 6.
    QCOMPARE(Weekday(t), 6);  // Friday
    // Negative serials: the day counts back, the fraction is the time.
    QCOMPARE(SerialToDateTime(-1.25), QDateTime(QDate(1899, 12, 29), QTime(6, 0)));
    // 23:59:59.7 rounds into the next day.
    QCOMPARE(SerialToDateTime(1.0 - 0.3 / 86400), QDateTime(QDate(1899, 12, 31), QTime(0, 0)));
    // With a fixed clock the exact values of Now and Today can be compared; Today must leave out
    // the time.
    SetWallClock([] { return QDateTime(QDate(2026, 5, 4), QTime(10, 15, 30)); });
    QCOMPARE(Now(), at(2026, 5, 4, 10, 15, 30));
    QCOMPARE(Today(), DateSerial(2026, 5, 4));
}

void TestBasic::dateTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");   // -1: not a date
    QTest::newRow("year first") << "2002/03/15" << at(2002, 3, 15);
    QTest::newRow("US order") << "3/15/2002" << at(2002, 3, 15);
    // 15 can't be a month, so day and month change places. When both orders are valid, the
    // regional order decides.
    QTest::newRow("swapped when invalid") << "15/3/2002" << at(2002, 3, 15);
    QTest::newRow("two-digit year") << "3/15/29" << at(2029, 3, 15);
    QTest::newRow("two-digit year 30") << "3/15/30" << at(1930, 3, 15);
    QTest::newRow("month name") << "Mar 15, 2002" << at(2002, 3, 15);
    QTest::newRow("day month name") << "15 March 2002" << at(2002, 3, 15);
    // A time alone is just the fraction of a day, on day 0.
    QTest::newRow("time") << "14:30:05" << TimeSerial(14, 30, 5);
    QTest::newRow("time no seconds") << "9:07" << TimeSerial(9, 7, 0);
    QTest::newRow("time PM") << "01:05:09 PM" << TimeSerial(13, 5, 9);
    QTest::newRow("time 12 AM") << "12:05:00 AM" << TimeSerial(0, 5, 0);
    QTest::newRow("date and time") << "2002/03/15 14:30:05" << at(2002, 3, 15, 14, 30, 5);
    QTest::newRow("empty") << "" << -1.0;
    QTest::newRow("no date") << "Boh!" << -1.0;
    // A day that doesn't exist is refused here, while DateSerial carries it into the next month.
    QTest::newRow("bad day") << "2002/02/30" << -1.0;
    QTest::newRow("bad hour") << "25:00" << -1.0;
    QTest::newRow("number") << "7.01" << -1.0;
}

void TestBasic::dateTexts()
{
    QFETCH(QString, text);
    QFETCH(double, expected);
    // The sentinel -1 works because no row expects a date before 30 December 1899, so every real
    // serial is at least 0.
    QCOMPARE(IsDate(text), expected >= 0);
    if (expected >= 0) {
        QCOMPARE(CDate(text), expected);
    } else {
        try {
            CDate(text);
            QFAIL("no error");
        } catch (const RuntimeError& e) {
            QCOMPARE(e.number(), Err::TypeMismatch);
        }
    }
}

void TestBasic::dateTextsFollowRegionalOrder()
{
    // With this order the day comes first: "05.03.2002" is 5 March. The slash is still accepted
    // beside the regional point.
    regional().iDate = 1;
    regional().sDate = QStringLiteral(".");
    regional().sTime = QStringLiteral(":");
    QCOMPARE(CDate(QStringLiteral("05.03.2002")), at(2002, 3, 5));
    QCOMPARE(CDate(QStringLiteral("05/03/2002 10:00")), at(2002, 3, 5, 10, 0, 0));
    // What a short date wrote reads back as the same day.
    regional().sShortDate = QStringLiteral("dd.MM.yyyy");
    // 1 December would still be a valid date, 12 January, with day and month exchanged, so a wrong
    // order shows up as a wrong result.
    const double day = at(2026, 12, 1);
    QCOMPARE(CDate(Format(day, QStringLiteral("Short Date"))), day);
    SetWallClock([] { return QDateTime(QDate(2026, 5, 4), QTime(10, 0)); });
    // A date without a year takes it from the clock, which is why the clock is fixed first.
    QCOMPARE(CDate(QStringLiteral("5.3")), at(2026, 3, 5));
}

// The time separator and designators in force when a text is read, however
// often they change between reads.
void TestBasic::timeTextsFollowRegionalChanges()
{
    regional().sTime = QStringLiteral(":");
    QCOMPARE(CDate(QStringLiteral("10:15")), TimeSerial(10, 15, 0));
    regional().sTime = QStringLiteral(".");
    regional().s1159 = QStringLiteral("vorm.");
    regional().s2359 = QStringLiteral("nachm.");
    QCOMPARE(CDate(QStringLiteral("10.15 nachm.")), TimeSerial(22, 15, 0));
    // The colon is still understood while the regional separator is a point.
    QCOMPARE(CDate(QStringLiteral("10:15:30")), TimeSerial(10, 15, 30));
    regional().sTime = QStringLiteral(":");
    regional().s2359 = QStringLiteral("PM");
    // The same text was a time a few lines above. It must fail now, so nothing derived from the
    // earlier separator or designator may stay in use.
    QVERIFY(!IsDate(QStringLiteral("10.15 nachm.")));
    QCOMPARE(CDate(QStringLiteral("10:15 pm")), TimeSerial(22, 15, 0));
}

void TestBasic::dateMasks_data()
{
    QTest::addColumn<double>("serial");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("expected");
    const double t = at(2002, 3, 15, 14, 30, 5);
    QTest::newRow("hh:mm:ss") << t << "hh:mm:ss" << "14:30:05";
    QTest::newRow("hh:mm") << t << "hh:mm" << "14:30";
    QTest::newRow("h:n:s") << at(2002, 3, 15, 4, 5, 6) << "h:n:s" << "4:5:6";
    QTest::newRow("dd/mm/yyyy") << t << "dd/mm/yyyy" << "15/03/2002";
    QTest::newRow("mm/dd/yyyy") << t << "mm/dd/yyyy" << "03/15/2002";
    QTest::newRow("yyyy/mm/dd") << t << "yyyy/mm/dd" << "2002/03/15";
    QTest::newRow("mmm dd, yyyy") << t << "mmm dd, yyyy" << "Mar 15, 2002";
    QTest::newRow("mm dd, yyyy") << t << "mm dd, yyyy" << "03 15, 2002";
    // "mm" means minutes after hours or before seconds, and the month elsewhere; here only the
    // seconds that follow decide it.
    QTest::newRow("mm:ss is minutes") << t << "mm:ss" << "30:05";
    QTest::newRow("AMPM morning") << at(2002, 3, 15, 10, 15, 30) << "hh:mm:ss AMPM" << "10:15:30 AM";
    // With a designator the hour runs from 12 through 11, so hour 0 is 12 AM and hour 12 is 12 PM.
    QTest::newRow("AMPM midnight") << at(2002, 3, 15, 0, 5, 0) << "hh:mm:ss AMPM" << "12:05:00 AM";
    QTest::newRow("AMPM noon") << at(2002, 3, 15, 12, 0, 0) << "hh:mm:ss AMPM" << "12:00:00 PM";
    QTest::newRow("AMPM afternoon") << at(2002, 3, 15, 13, 5, 9) << "hh:mm:ss AMPM" << "01:05:09 PM";
    QTest::newRow("am/pm lower") << at(2002, 3, 15, 13, 5, 9) << "h:mm am/pm" << "1:05 pm";
    QTest::newRow("Short Time") << t << "Short Time" << "14:30";
    QTest::newRow("short time any case") << at(2002, 3, 15, 9, 7, 0) << "short time" << "09:07";
    QTest::newRow("Short Date") << t << "Short Date" << "3/15/2002";
    QTest::newRow("General Date") << t << "General Date" << "3/15/2002 2:30:05 PM";
    // General Date leaves out the part that is zero: no time at midnight, no date on day 0. When
    // both are zero the time is shown.
    QTest::newRow("General Date no time") << DateSerial(2002, 3, 15) << "General Date" << "3/15/2002";
    QTest::newRow("General Date no day") << TimeSerial(14, 30, 5) << "General Date" << "2:30:05 PM";
    QTest::newRow("General Date zero") << 0.0 << "General Date" << "12:00:00 AM";
    QTest::newRow("Long Time") << t << "Long Time" << "2:30:05 PM";
}

void TestBasic::dateMasks()
{
    QFETCH(double, serial);
    QFETCH(QString, mask);
    QFETCH(QString, expected);
    // Format takes number masks for the same double argument, so it has to tell a date mask from
    // the mask itself and then agree with FormatDate.
    QCOMPARE(Format(serial, mask), expected);
    QCOMPARE(FormatDate(serial, mask), expected);
}

void TestBasic::ampmUsesRegionalDesignators()
{
    regional().s1159 = QStringLiteral("vorm.");
    regional().s2359 = QStringLiteral("nachm.");
    regional().sTime = QStringLiteral(".");
    regional().sDate = QStringLiteral("-");
    QCOMPARE(Format(at(2002, 3, 15, 10, 15, 30), QStringLiteral("hh:mm:ss AMPM")),
             QStringLiteral("10.15.30 vorm."));
    QCOMPARE(Format(at(2002, 3, 15, 22, 15, 30), QStringLiteral("hh:mm:ss AMPM")),
             QStringLiteral("10.15.30 nachm."));
    // "AM/PM" is literal; "/" and ":" are the regional separators unless escaped.
    QCOMPARE(Format(at(2002, 3, 15, 22, 15, 30), QStringLiteral("hh AM/PM")), QStringLiteral("10 PM"));
    QCOMPARE(Format(at(2002, 3, 15), QStringLiteral("dd/mm/yyyy")), QStringLiteral("15-03-2002"));
    // The C++ literal holds the mask dd\/mm\/yy, whose slashes stay slashes, while the colons
    // without a backslash become the regional point.
    QCOMPARE(Format(at(2002, 3, 15, 14, 30, 5), QStringLiteral("dd\\/mm\\/yy hh:mm:ss")),
             QStringLiteral("15/03/02 14.30.05"));
    QCOMPARE(Format(at(2002, 3, 15), QStringLiteral("mm\\/dd\\/yy")), QStringLiteral("03/15/02"));
}

void TestBasic::namedDateFormatsFollowRegional()
{
    regional().sShortDate = QStringLiteral("dd.MM.yyyy");
    // These two settings ask for a 24-hour clock and a leading zero on the hour, giving 09:07:03.
    regional().iTime = 1;
    regional().iTLZero = 1;
    const double t = at(2002, 3, 5, 9, 7, 3);
    QCOMPARE(Format(t, QStringLiteral("Short Date")), QStringLiteral("05.03.2002"));
    QCOMPARE(Format(t, QStringLiteral("Long Time")), QStringLiteral("09:07:03"));
    QCOMPARE(Format(t, QStringLiteral("General Date")), QStringLiteral("05.03.2002 09:07:03"));
    QCOMPARE(Format(t, QStringLiteral("ddddd")), QStringLiteral("05.03.2002"));
    // Quoted parts of the regional picture are literal, and single letters give numbers without a
    // leading zero: 5 March 2002 becomes 02/3/5.
    regional().sShortDate = QStringLiteral("yy'/'M'/'d");
    QCOMPARE(Format(t, QStringLiteral("Short Date")), QStringLiteral("02/3/5"));
}

void TestBasic::texts()
{
    // Positions count from 1. A start beyond the end gives an empty text and a length beyond the
    // end is cut, neither with an error.
    QCOMPARE(Mid(QStringLiteral("abc"), 5), QString());
    QCOMPARE(Mid(QStringLiteral("abc"), 2, 10), QStringLiteral("bc"));
    QCOMPARE(Mid(QStringLiteral("abc"), 3, 1), QStringLiteral("c"));
    QCOMPARE(Left(QStringLiteral("ab"), 5), QStringLiteral("ab"));
    QCOMPARE(Right(QStringLiteral("abc"), 2), QStringLiteral("bc"));
    QCOMPARE(InStr(QStringLiteral("abc"), QString()), 1);
    // An empty search text is found at the start position, but a start past the last character
    // gives 0.
    QCOMPARE(InStr(4, QStringLiteral("abc"), QString()), 0);
    // The result counts from the beginning of the text, not from the start position.
    QCOMPARE(InStr(2, QStringLiteral("abab"), QStringLiteral("ab")), 3);
    QCOMPARE(InStr(QStringLiteral("abc"), QStringLiteral("B")), 0);
    QCOMPARE(InStr(9, QStringLiteral("abc"), QStringLiteral("a")), 0);
    QCOMPARE(Trim(QStringLiteral("  a b  ")), QStringLiteral("a b"));
    // Only blanks are trimmed; tabs and line ends stay, and here they shield nothing but
    // themselves.
    QCOMPARE(Trim(QStringLiteral("\ta\r\n ")), QStringLiteral("\ta\r\n"));
    // The ß must stay a single character: turning it into SS would make the text 13 long.
    QCOMPARE(UCase(QStringLiteral("µs/cm straße")).size(), qsizetype(12));
    QCOMPARE(UCase(QStringLiteral("err 6")), QStringLiteral("ERR 6"));
    // A quote inside the text is written as it is, not doubled.
    QCOMPARE(WriteQuoted(QStringLiteral("a\"b")), QStringLiteral("\"a\"b\""));
}

void TestBasic::textErrors()
{
    // Unlike a start past the end, a start below 1 or a negative length is an error.
    QVERIFY(!PassOver([] { Mid(QStringLiteral("abc"), 0); }));
    QVERIFY(!PassOver([] { Mid(QStringLiteral("abc"), 1, -1); }));
    QVERIFY(!PassOver([] { Left(QStringLiteral("abc"), -1); }));
    QVERIFY(!PassOver([] { InStr(0, QStringLiteral("abc"), QStringLiteral("a")); }));
    QVERIFY(!PassOver([] { Asc(QString()); }));
    QVERIFY(!PassOver([] { Chr(256); }));
}

void TestBasic::characterCodes()
{
    QCOMPARE(Asc(QStringLiteral("M")), 77);
    QCOMPARE(Asc(Chr(0x80)), 0x80);          // a serial byte stays its byte
    QCOMPARE(Asc(QString(QChar(0x20AC))), 0x80);  // the euro sign of cp1252
    // A character that the code page lacks gives 63, the question mark.
    QCOMPARE(Asc(QString(QChar(0x4E00))), 63);
    QCOMPARE(Chr(13), QStringLiteral("\r"));
}

void TestBasic::codePages_data()
{
    QTest::addColumn<int>("codePage");
    QTest::addColumn<QString>("name");
    QTest::newRow("Western") << 1252 << QStringLiteral("windows-1252");
    QTest::newRow("Greek") << 1253 << QStringLiteral("windows-1253");
}

// Every byte decodes as the system's converter decodes it, and every
// character of the page encodes back to its byte.
void TestBasic::codePages()
{
    QFETCH(int, codePage);
    QFETCH(QString, name);
    QByteArray all(256, Qt::Uninitialized);
    for (int b = 0; b < 256; ++b)
        all[b] = char(b);
    const QString decoded = platform::os::decodeAnsi(all, codePage);
    // One character per byte is what lets the code below use a byte value as an index into
    // decoded.
    QCOMPARE(decoded.size(), qsizetype(256));
    QStringDecoder converter(name.toLatin1().constData());
    // Where Qt has no converter for the page this comparison is skipped, and the way back to the
    // bytes is still checked.
    if (converter.isValid())
        QCOMPARE(decoded, converter.decode(all));
    for (int b = 0; b < 256; ++b) {
        // Bytes to which the page gives no character decode to the replacement character, which
        // can't lead back to one particular byte.
        if (decoded[b] == QChar::ReplacementCharacter)
            continue;
        QCOMPARE(platform::os::encodeAnsi(QString(decoded[b]), codePage), QByteArray(1, char(b)));
    }
    // Byte C4 is a different letter in each page. Taking it from decoded lets the same expected
    // bytes serve both.
    QCOMPARE(platform::os::encodeAnsi(decoded.mid(0x41, 3) + decoded.mid(0xC4, 1), codePage), QByteArray("ABC\xC4"));
}

void TestBasic::lineInput()
{
    // A carriage return ends a line, alone or with a line feed. A line feed alone doesn't, so
    // "a\nb" stays one line.
    QCOMPARE(SplitLines(QStringLiteral("a\r\nb\rc")), (QStringList{"a", "b", "c"}));
    QCOMPARE(SplitLines(QStringLiteral("a\nb\r\n")), (QStringList{"a\nb"}));
    // Empty lines are kept, but a line end at the very end of the text adds none, and an empty
    // text has no lines at all.
    QCOMPARE(SplitLines(QStringLiteral("\r\n\r\nx")), (QStringList{"", "", "x"}));
    QVERIFY(SplitLines(QString()).isEmpty());
}

QTEST_GUILESS_MAIN(TestBasic)
#include "tst_basic.moc"
