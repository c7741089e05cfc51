// Hex, BCD and text conversions, meter floats and number formats,
// temperature texts and the firmware rules.
#include "core/Conversions.h"
#include "core/Firmware.h"
#include "core/Globals.h"
#include "core/MeterFloat.h"
#include "core/Temperature.h"
#include "platform/basic/Basic.h"

#include "core/IniFiles.h"

#include <QLineEdit>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>
#include <cmath>

using namespace basic;

namespace {
// Builds a meter reply with one character per code, so that zero bytes and codes above 0x7F can be
// written as plain numbers.
QString bytes(std::initializer_list<int> codes)
{
    QString s;
    for (int c : codes)
        s += QChar(static_cast<char16_t>(c));
    return s;
}
} // namespace

// Most conversions are driven by tables: a _data function fills the rows and the function of the
// same name runs once for each. Where a conversion changes its argument, an extra column "after"
// holds the text expected in it afterwards.
class TestConversions : public QObject {
    Q_OBJECT

    RegionalSettings m_saved;
    QString m_savedDecimalSep;

private Q_SLOTS:
    // Runs before every test function and every table row. Clearing LastError here is what lets a
    // test claim that a conversion recorded nothing.
    void init()
    {
        m_saved = regional();
        m_savedDecimalSep = Globals::DecimalSep;
        Globals::LastError = {};
    }
    // Runs even when a check has failed and left its function early, so a test may set a regional
    // comma without putting the point back itself.
    void cleanup()
    {
        regional() = m_saved;
        Globals::DecimalSep = m_savedDecimalSep;
    }

    void hexPairToByte_data();
    void hexPairToByte();
    void hex4ToNumber_data();
    void hex4ToNumber();
    void hex4ToInteger_data();
    void hex4ToInteger();
    void byteCodes();
    void shortByteTextsRecordTheFailure();
    void bcdAndHexText();
    void roundToMultipleOf5_data();
    void roundToMultipleOf5();
    void hexPairsToDecimal();
    void commandChecksum_data();
    void commandChecksum();
    void formatMessage();
    void selectAllText();

    void meterFloat_data();
    void meterFloat();
    void meterFloatFailures();
    void meterFloatTextIsPointed();
    void formatByDecimals_data();
    void formatByDecimals();
    void makeDecimalsFormat();
    void roundReadingText_data();
    void roundReadingText();

    void temperatures_data();
    void temperatures();
    void temperatureWithRegionalComma();
    void tempDegreeSetting();
    void tempDegreeInIniFile();

    void newFirmware_data();
    void newFirmware();
    void functionCommand();
    void benchSheetNames();
    void lcdPeriod();
};

// ---- hex, BCD and text ----------------------------------------------------------

void TestConversions::hexPairToByte_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("after");
    QTest::newRow("lower ff") << "ff" << 255 << "ff";
    // A bad digit counts as -1 in its place: "G0" is -1 * 16 + 0 = -16, "0G" is 0 - 1 = -1 and
    // "ZZ" is -16 - 1 = -17. The result therefore has to be able to go below zero.
    QTest::newRow("bad first") << "G0" << -16 << "G0";
    QTest::newRow("bad second") << "0G" << -1 << "0G";
    QTest::newRow("both bad") << "ZZ" << -17 << "ZZ";
    QTest::newRow("empty") << "" << 0 << "";
    // A single character is taken as the low digit, and the leading zero is written back into the
    // caller's text. An empty text is not padded and gives 0.
    QTest::newRow("one char padded") << "7" << 7 << "07";
    QTest::newRow("one letter padded") << "A" << 10 << "0A";
    // Characters after the second are neither used nor cut off.
    QTest::newRow("only two count") << "1234" << 0x12 << "1234";
}

void TestConversions::hexPairToByte()
{
    QFETCH(QString, text);
    QFETCH(int, value);
    QFETCH(QString, after);
    QCOMPARE(int(Util::HexPairToByte(text)), value);
    QCOMPARE(text, after);
}

void TestConversions::hex4ToNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    // Any length other than four gives 999999, a value that four digits cannot produce.
    QTest::newRow("too long") << "12345" << 999999;
    QTest::newRow("too short") << "123" << 999999;
    QTest::newRow("7FFF") << "7FFF" << 32767;
    // The sign change starts only above 32768: 8000 stays 32768, while 8001 is 32769 - 65536 =
    // -32767. This differs from plain 16-bit two's complement, where 8000 would be -32768.
    QTest::newRow("8000 stays positive") << "8000" << 32768;
    QTest::newRow("8001") << "8001" << -32767;
    QTest::newRow("FFFF") << "FFFF" << -1;
    // The bad digit is -1 in the highest place, so -1 * 4096.
    QTest::newRow("bad digit") << "G000" << -4096;
    QTest::newRow("lower case") << "00ff" << 255;
}

void TestConversions::hex4ToNumber()
{
    QFETCH(QString, text);
    QFETCH(int, value);
    QCOMPARE(Util::Hex4ToNumber(text), value);
}

void TestConversions::hex4ToInteger_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::newRow("7FFF") << "7FFF" << 32767;
    // Unlike Hex4ToNumber, which makes -1 of FFFF, this conversion gives 0 for whatever exceeds
    // 32767, and the test below also wants no error recorded for it.
    QTest::newRow("8000 overflows") << "8000" << 0;
    QTest::newRow("80FF overflows") << "80FF" << 0;
    QTest::newRow("FFFF overflows") << "FFFF" << 0;
    // The text is read as two pairs, high * 256 + low. A missing second pair counts as 0: 0x12 *
    // 256 = 4608.
    QTest::newRow("missing second pair") << "12" << 4608;
    // The lone third character is a pair of its own, padded to 03: 4608 + 3 = 4611.
    QTest::newRow("single third char") << "123" << 4611;
    // Each pair "G0" is -16, so -16 * 256 - 16.
    QTest::newRow("bad digits") << "G0G0" << -4096 - 16;
    QTest::newRow("empty") << "" << 0;
}

void TestConversions::hex4ToInteger()
{
    QFETCH(QString, text);
    QFETCH(int, value);
    QCOMPARE(int(Util::Hex4ToInteger(text)), value);
    QCOMPARE(Globals::LastError.Number, 0);   // nothing recorded
}

void TestConversions::byteCodes()
{
    // The low byte comes first: 0x34 + 0x12 * 256 = 0x1234. The next line shows that a third
    // character is ignored and that the word is unsigned.
    QCOMPARE(Util::CharsToWord(bytes({0x34, 0x12})), 0x1234);
    QCOMPARE(Util::CharsToWord(bytes({0xFF, 0xFF, 0x01})), 65535);
    // The first byte is the lowest: 1 + 0x80 * 2^24 = 2147483649. That is more than a signed
    // 32-bit integer holds, hence the double. A fifth character is ignored below.
    QCOMPARE(Globals::BytesToNumber(bytes({0x01, 0x00, 0x00, 0x80})), 2147483649.0);
    QCOMPARE(Globals::BytesToNumber(bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x07})), 4294967295.0);
    QCOMPARE(int(Globals::CharToCode(QStringLiteral("M"))), 77);
    QCOMPARE(int(Globals::CharToCode(bytes({0xB5}))), 0xB5);
    // PassOver gives false for a call that raised an error. An empty text has no code to return,
    // and the failure is raised without being left in LastError.
    QVERIFY(!PassOver([] { Globals::CharToCode(QString()); }));
    QCOMPARE(Globals::LastError.Number, 0);
}

void TestConversions::shortByteTextsRecordTheFailure()
{
    // Two characters are needed. A shorter text does not raise an error to the caller: the result
    // is 0 and LastError holds the number and the place, so a caller that needs to tell this 0
    // from a real one has to look there.
    QCOMPARE(Util::CharsToWord(bytes({0x34})), 0);
    QCOMPARE(Globals::LastError.Number, 5);
    QCOMPARE(Globals::LastError.Source, QStringLiteral("Util.CharsToWord"));
    // Without this reset the check after BytesToNumber could pass on the error left by
    // CharsToWord.
    Globals::LastError = {};
    QCOMPARE(Globals::BytesToNumber(bytes({1, 2, 3})), 0.0);
    QCOMPARE(Globals::LastError.Number, 5);
    QVERIFY(!Globals::LastError.Description.isEmpty());
}

void TestConversions::bcdAndHexText()
{
    uint8_t b = 0x25;
    QCOMPARE(int(Util::BcdToNumber(b)), 25);
    // Digits above 9 are not refused: 0x1F is 1 * 10 + 15 = 25, the same as 0x25, and 0xFF is 15 *
    // 10 + 15 = 165.
    b = 0x1F;
    QCOMPARE(int(Util::BcdToNumber(b)), 25);
    b = 0xFF;
    QCOMPARE(int(Util::BcdToNumber(b)), 165);
    QCOMPARE(Util::TextToHex(QString()), QString());
    QCOMPARE(Util::TextToHex(QStringLiteral("MDR\r")), QStringLiteral("4D44520D"));
    QCOMPARE(Util::TextToHex(QString(QChar(0x20AC))), QStringLiteral("AC"));  // low byte of the code
    QString value = QStringLiteral("7,5,1");
    // Only the first comma becomes a point, and the caller's own text is changed along with the
    // result.
    QCOMPARE(Globals::CommaToPoint(value), QStringLiteral("7.5,1"));
    QCOMPARE(value, QStringLiteral("7.5,1"));
}

void TestConversions::roundToMultipleOf5_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // The nearest multiple of 5 is taken, so 12 goes down to 10 and 13 up to 15.
    QTest::newRow("12 down") << "12" << "10";
    QTest::newRow("13 up") << "13" << "15";
    QTest::newRow("11 down") << "11" << "10";
    QTest::newRow("14 up") << "14" << "15";
    QTest::newRow("15 stays") << "15" << "15";
    // A negative number comes back as it was, with no rounding.
    QTest::newRow("negative unchanged") << "-7" << "-7";
    // The number is first made whole, halves going to the even neighbour: 12.5 becomes 12 and then
    // 10, while 13.5 becomes 14 and then 15.
    QTest::newRow("half to even first") << "12.5" << "10";
    QTest::newRow("13.5 to 14") << "13.5" << "15";
    QTest::newRow("top") << "32767" << "32765";
}

void TestConversions::roundToMultipleOf5()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(Util::RoundToMultipleOf5(text), expected);
}

void TestConversions::hexPairsToDecimal()
{
    QCOMPARE(Globals::HexPairsToDecimal(QStringLiteral("0C1E")), 1230.0);
    QCOMPARE(Globals::HexPairsToDecimal(QStringLiteral("FF01")), 25501.0);
    // An odd length gives 0 quietly, whereas the empty text below raises a type mismatch.
    QCOMPARE(Globals::HexPairsToDecimal(QStringLiteral("0C1")), 0.0);
    try {
        Globals::HexPairsToDecimal(QString());
        QFAIL("no error");
    } catch (const RuntimeError& e) {
        QCOMPARE(e.number(), Err::TypeMismatch);
    }
    // A bad digit makes a negative piece: the text is no number.
    QVERIFY(!PassOver([] { Globals::HexPairsToDecimal(QStringLiteral("0C0G")); }));
}

void TestConversions::commandChecksum_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("checksum");
    // The characters are XORed and the result is subtracted from 0x100: 0x61 ^ 0x62 ^ 0x63 = 0x60,
    // and 0x100 - 0x60 = A0. An XOR of zero gives "0", not "100".
    QTest::newRow("abc") << "abc" << "A0";
    QTest::newRow("XOR zero") << "AA" << "0";
    QTest::newRow("empty") << "" << "0";
    // 0x100 - 0xF1 = 0x0F is written as the single digit F, so the checksum can be one or two
    // characters long.
    QTest::newRow("no padding") << QString(QChar(0xF1)) << "F";
    QTest::newRow("one") << QString(QChar(0xFF)) << "1";
}

void TestConversions::commandChecksum()
{
    QFETCH(QString, text);
    QFETCH(QString, checksum);
    QCOMPARE(RQ197X::GetCommandChecksum(text), checksum);
}

void TestConversions::formatMessage()
{
    const QString text = QStringLiteral("Port %v\\nbaud %v");
    QCOMPARE(Util::FormatMessage(text, {QStringLiteral("2"), QStringLiteral("9600")}),
             QStringLiteral("Port 2\rbaud 9600"));
    try {
        // One argument for two marks raises an error rather than leaving a %v in the message. The
        // QFAIL after it is reached only if nothing was thrown.
        Util::FormatMessage(text, {QStringLiteral("2")});
        QFAIL("no error");
    } catch (const RuntimeError& e) {
        QCOMPARE(e.number(), Err::SubscriptOutOfRange);
    }
    // An argument that brings its own %v takes the next argument.
    QCOMPARE(Util::FormatMessage(QStringLiteral("%v!"), {QStringLiteral("a%vc"), QStringLiteral("b")}),
             QStringLiteral("abc!"));
    QCOMPARE(Util::FormatMessage(QStringLiteral("plain")), QStringLiteral("plain"));
    QCOMPARE(Util::FormatMessage(QStringLiteral("a\\n\\nb")), QStringLiteral("a\r\rb"));
}

void TestConversions::selectAllText()
{
    Util::SelectAllText();   // no active window: nothing happens
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* edit = new QLineEdit(QStringLiteral("9600"));
    layout->addWidget(edit);
    window.show();
    QApplication::setActiveWindow(&window);
    edit->setFocus();
    // Clears any selection that came with the focus, so that a selection found later must be the
    // work of SelectAllText.
    edit->deselect();
    Util::SelectAllText();
    // The function works on the active window; where the platform never activates one, the check
    // below would fail for no fault of the function.
    if (QApplication::activeWindow() != &window)
        QSKIP("the platform gives no active window");
    QCOMPARE(edit->selectedText(), QStringLiteral("9600"));
}

// ---- meter floats and number formats ------------------------------------------

void TestConversions::meterFloat_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<double>("value");
    // The bytes arrive lowest first: 00 00 80 3F is 0x3F800000, sign 0, exponent 127 and fraction
    // 0, so 1.0.
    QTest::newRow("one") << bytes({0x00, 0x00, 0x80, 0x3F}) << 1.0;
    QTest::newRow("-1.5") << bytes({0x00, 0x00, 0xC0, 0xBF}) << -1.5;
    QTest::newRow("zero") << bytes({0, 0, 0, 0}) << 0.0;
    QTest::newRow("7.01") << bytes({0xEC, 0x51, 0xE0, 0x40}) << double(7.01f);
    // Only four zero bytes mean 0. With exponent 0 and the sign bit set the leading 1 is still
    // added, which gives -1 * 2^-127, where IEEE 754 would read a negative zero.
    QTest::newRow("sign only") << bytes({0, 0, 0, 0x80}) << -std::ldexp(1.0, -127);
    QTest::newRow("largest") << bytes({0xFF, 0xFF, 0x7F, 0x7F}) << double(3.40282347e38f);
    // The fraction bits give 0.5, and with the leading 1 this is 1.5 * 2^-127. Copying the bits
    // into a float would give 2^-127 instead, so the decoder cannot be replaced by such a copy.
    QTest::newRow("exponent 0 with fraction") << bytes({0, 0, 0x40, 0x00}) << std::ldexp(1.5, -127);
    QTest::newRow("extra chars ignored") << bytes({0x00, 0x00, 0x80, 0x3F, 0x41}) << 1.0;
}

void TestConversions::meterFloat()
{
    QFETCH(QString, reply);
    QFETCH(double, value);
    QCOMPARE(double(EEPFloat::DecodeMeterFloatValue(reply)), value);
}

void TestConversions::meterFloatFailures()
{
    try {
        // Exponent 255, which IEEE 754 keeps for infinity and NaN, is an overflow error here. A
        // reply of three bytes, tried further down, is an error as well.
        EEPFloat::DecodeMeterFloatValue(bytes({0, 0, 0x80, 0x7F}));   // exponent 255
        QFAIL("no overflow");
    } catch (const RuntimeError& e) {
        QCOMPARE(e.number(), Err::Overflow);
    }
    QVERIFY(!PassOver([] { EEPFloat::DecodeMeterFloatValue(bytes({0, 0, 0x80})); }));
    // The bit texts have the highest bit first. In a fraction the first bit is worth 1/2 and the
    // second 1/4, so "11" is 0.75.
    QCOMPARE(EEPFloat::ByteToBits(5), QStringLiteral("00000101"));
    QCOMPARE(EEPFloat::BitsToByte(QStringLiteral("10000001")), 129);
    QCOMPARE(EEPFloat::BitsToFraction(QStringLiteral("11")), 0.75f);
}

void TestConversions::meterFloatTextIsPointed()
{
    const QString reply = bytes({0x00, 0x00, 0xC0, 0x3F});
    QCOMPARE(EEPFloat::DecodeMeterFloat(reply), QStringLiteral("1.5"));
    // Even with a decimal comma and a point for thousands the decoded text must keep its point.
    regional().sDecimal = QStringLiteral(",");
    regional().sThousand = QStringLiteral(".");
    QCOMPARE(EEPFloat::DecodeMeterFloat(reply), QStringLiteral("1.5"));
    QCOMPARE(EEPFloat::DecodeMeterFloat(bytes({0xEC, 0x51, 0xE0, 0x40})), QStringLiteral("7.01"));
    QCOMPARE(EEPFloat::DecodeMeterFloat(bytes({0, 0, 0, 0x80})), QStringLiteral("-5.877472E-39"));
}

void TestConversions::formatByDecimals_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // The position of the point, counted from 1, sets the number of decimals: position 4 gives
    // three, 5 two, 6 one and 7 none. Leading blanks count, so a text must not be trimmed before
    // it is passed in.
    QTest::newRow("3 decimals") << "  7.010" << "7.010";
    QTest::newRow("2 decimals") << "  12.35" << "12.35";
    // The point stands at position 5, so two decimals are written although the text has only one.
    QTest::newRow("point at 5") << "1234.5" << "1234.50";
    QTest::newRow("1 decimal") << " -123.45" << "-123.5";
    QTest::newRow("point at 7") << "123456." << "123456";
    // No format belongs to position 2, and the result is empty rather than the unchanged text.
    QTest::newRow("point at 2") << "7.01" << "";
    QTest::newRow("no point") << "  7010" << "";
}

void TestConversions::formatByDecimals()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(KTXYZCode::FormatByDecimals(text), expected);
    // The input keeps its point; only the result follows the regional separator.
    regional().sDecimal = QStringLiteral(",");
    QCOMPARE(KTXYZCode::FormatByDecimals(text), QString(expected).replace(u'.', u','));
}

void TestConversions::makeDecimalsFormat()
{
    Globals::DecimalSep = QStringLiteral(",");
    QCOMPARE(KTXYZCode::MakeDecimalsFormat(QStringLiteral("  7,010")), QStringLiteral("###0,000"));
    QCOMPARE(KTXYZCode::MakeDecimalsFormat(QStringLiteral("12.35")), QString());   // point at 3
    // A point is accepted although DecimalSep is a comma, and the format comes out with the comma.
    QCOMPARE(KTXYZCode::MakeDecimalsFormat(QStringLiteral("  12.35")), QStringLiteral("###0,00"));
    // The comma at position 6 decides and the point at 8 does not count, so one decimal results.
    QCOMPARE(KTXYZCode::MakeDecimalsFormat(QStringLiteral("12345,6.")), QStringLiteral("####0,0"));
    QCOMPARE(KTXYZCode::MakeDecimalsFormat(QStringLiteral("123456.")), QStringLiteral("#####0"));
    QCOMPARE(KTXYZCode::MakeDecimalsFormat(QStringLiteral("123")), QString());
}

void TestConversions::roundReadingText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("after");
    // The size is judged before rounding: 999.96 is below 1000 and so gets one decimal, even
    // though it then reads 1000.0. From 1000 upwards the result is whole.
    QTest::newRow("rounds up to 1000.0") << "999.96" << "1000.0" << "999.96";
    QTest::newRow("1000 whole") << "1000" << "1000" << "1000";
    // A closing 5 is raised to 6 in the caller's text, which pushes the half away from zero:
    // 1234.6 gives 1235, where rounding 1234.5 to even would give 1234.
    QTest::newRow("half goes away from zero") << "1234.5" << "1235" << "1234.6";
    // The limits are not symmetric: 1000 is already written whole, while -1000 still has a decimal
    // and only values below it lose theirs.
    QTest::newRow("-1000 one decimal") << "-1000" << "-1000.0" << "-1000";
    QTest::newRow("negative half") << "-1234.5" << "-1235" << "-1234.6";
    QTest::newRow("-1000.5") << "-1000.5" << "-1001" << "-1000.6";
    QTest::newRow("1000.5") << "1000.5" << "1001" << "1000.6";
    QTest::newRow("even half") << "1236.5" << "1237" << "1236.6";
    QTest::newRow("small") << "7.04" << "7.0" << "7.04";
}

void TestConversions::roundReadingText()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QFETCH(QString, after);
    QCOMPARE(Globals::RoundReadingText(text), expected);
    QCOMPARE(text, after);
}

// ---- temperatures --------------------------------------------------------------

void TestConversions::temperatures_data()
{
    QTest::addColumn<QString>("celsius");
    QTest::addColumn<QString>("fahrenheit");
    QTest::addColumn<QString>("fahrenheitPos");
    QTest::addColumn<QString>("oneDecimal");
    QTest::newRow("25.25") << "25.25" << "77.5" << "77.5" << "25.3";
    QTest::newRow("25") << "25" << "77.0" << "77.0" << "25.0";
    // -25.25 * 1.8 + 32 = -13.45, a half at the second decimal. The two Fahrenheit functions part
    // here: one goes away from zero to -13.5, the other upwards to -13.4. The one-decimal Celsius
    // text also goes upwards, to -25.2.
    QTest::newRow("-25.25") << "-25.25" << "-13.5" << "-13.4" << "-25.2";
    QTest::newRow("37") << "37" << "98.6" << "98.6" << "37.0";
    QTest::newRow("-40") << "-40" << "-40.0" << "-40.0" << "-40.0";
    QTest::newRow("25.35") << "25.35" << "77.6" << "77.6" << "25.4";
    QTest::newRow("leading blank") << " 25.35" << "77.6" << "77.6" << "25.4";
    QTest::newRow("25.34") << "25.34" << "77.6" << "77.6" << "25.3";
    QTest::newRow("-25.35") << "-25.35" << "-13.6" << "-13.6" << "-25.3";
    // A text that is no number counts as 0 degrees, so it cannot be told from a real 0 in the
    // result.
    QTest::newRow("no number") << "ERR" << "32.0" << "32.0" << "0.0";
    QTest::newRow("empty") << "" << "32.0" << "32.0" << "0.0";
}

void TestConversions::temperatures()
{
    QFETCH(QString, celsius);
    QFETCH(QString, fahrenheit);
    QFETCH(QString, fahrenheitPos);
    QFETCH(QString, oneDecimal);
    QCOMPARE(Globals::CelsiusTextToFahrenheit(celsius), fahrenheit);
    QCOMPARE(Globals::CelsiusTextToFahrenheitPos(celsius), fahrenheitPos);
    QCOMPARE(Globals::RoundToOneDecimalText(celsius), oneDecimal);
}

void TestConversions::temperatureWithRegionalComma()
{
    regional().sDecimal = QStringLiteral(",");
    regional().sThousand = QStringLiteral(".");
    QCOMPARE(Globals::RoundToOneDecimalText(QStringLiteral("25,35")), QStringLiteral("25,4"));
    // The point is read as a decimal point although it is the thousands separator here; otherwise
    // 25.35 would become 2535.
    QCOMPARE(Globals::RoundToOneDecimalText(QStringLiteral("25.35")), QStringLiteral("25,4"));
    QCOMPARE(Globals::CelsiusTextToFahrenheit(QStringLiteral("25,25")), QStringLiteral("77,5"));
    QCOMPARE(Globals::CelsiusTextToFahrenheit(QStringLiteral("-25,25")), QStringLiteral("-13,5"));
}

void TestConversions::tempDegreeSetting()
{
    const int saved = Globals::TemperatureUnit;
    Globals::SetTempDegreeFromText(QStringLiteral(" 2 "));
    QCOMPARE(Globals::TemperatureUnit, 2);
    QCOMPARE(Globals::TempDegreeText(), QStringLiteral("2"));
    Globals::SetTempDegreeFromText(QStringLiteral("0.5"));   // halves to even
    QCOMPARE(Globals::TemperatureUnit, 0);
    Globals::TemperatureUnit = 1;
    // The text is refused before the setting is touched, so the unit in use survives a bad entry.
    QVERIFY(!PassOver([] { Globals::SetTempDegreeFromText(QStringLiteral("Boh!")); }));
    QCOMPARE(Globals::TemperatureUnit, 1);
    Globals::TemperatureUnit = saved;
}

void TestConversions::tempDegreeInIniFile()
{
    const int saved = Globals::TemperatureUnit;
    const QString savedPath = Globals::IniPath;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Points the settings at a file in a temporary folder, so that the saves below leave the real
    // one alone.
    Globals::IniPath = dir.filePath(QStringLiteral("8944.ini"));

    Globals::TemperatureUnit = 0;
    QVERIFY(PassOver([] { Globals::LoadTempDegree(); }));   // no file: nothing to take
    QCOMPARE(Globals::TemperatureUnit, 0);

    Globals::TemperatureUnit = 2;
    Globals::SaveTempDegree();
    QCOMPARE(ArkiFunz::ReadIni(QStringLiteral("General"), QStringLiteral("UserTempDegree"), Globals::IniPath),
             QStringLiteral("2"));
    // Set to a value other than the saved one, so that the 2 found afterwards can only have come
    // from the file.
    Globals::TemperatureUnit = 1;
    Globals::LoadTempDegree();
    QCOMPARE(Globals::TemperatureUnit, 2);

    ArkiFunz::WriteIni(QStringLiteral("General"), QStringLiteral("UserTempDegree"), QStringLiteral(" 1 "),
                       Globals::IniPath);
    Globals::LoadTempDegree();
    QCOMPARE(Globals::TemperatureUnit, 1);

    // A value that is no whole number is an error and changes nothing.
    ArkiFunz::WriteIni(QStringLiteral("General"), QStringLiteral("UserTempDegree"), QStringLiteral("x"),
                       Globals::IniPath);
    QVERIFY(!PassOver([] { Globals::LoadTempDegree(); }));
    QCOMPARE(Globals::TemperatureUnit, 1);

    Globals::IniPath = savedPath;
    Globals::TemperatureUnit = saved;
}

// ---- firmware and model rules -----------------------------------------------------

void TestConversions::newFirmware_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<bool>("isNew");
    QTest::newRow("1103") << "1103" << true;
    QTest::newRow("1199") << "1199" << true;
    QTest::newRow("2003") << "2003" << true;
    QTest::newRow("1102") << "1102" << false;
    QTest::newRow("1003") << "1003" << false;
    QTest::newRow("0999") << "0999" << false;
    // The two halves are tested separately: the first has to be at least 11 and the second at
    // least 03. 1202 fails on its 02 although it is a larger number than 1103, so the version must
    // not be compared as one number.
    QTest::newRow("1202 is old") << "1202" << false;
    QTest::newRow("2001") << "2001" << false;
    QTest::newRow("11") << "11" << false;
    QTest::newRow("empty") << "" << false;
    // A point inside the text does not stand in for a digit, so this is not taken as 1103.
    QTest::newRow("11.3") << "11.3" << false;
}

void TestConversions::newFirmware()
{
    QFETCH(QString, version);
    QFETCH(bool, isNew);
    QCOMPARE(KTXYZCode::IsNewFirmware(version), isNew);
}

void TestConversions::functionCommand()
{
    // Only the RQ 986 is held back by old firmware here; the RQ 779 is allowed with the same 1002.
    // Blanks around the model name do not matter.
    QVERIFY(!KTXYZCode::FunctionCommandAllowed(QStringLiteral("RQ 986"), QStringLiteral("1002")));
    QVERIFY(KTXYZCode::FunctionCommandAllowed(QStringLiteral(" RQ 986 "), QStringLiteral("1103")));
    QVERIFY(KTXYZCode::FunctionCommandAllowed(QStringLiteral("RQ 779"), QStringLiteral("1002")));
}

void TestConversions::benchSheetNames()
{
    const QString fresh = QStringLiteral("1103");
    // The blanks are part of the sheet names and are compared exactly: mode 1 has two after the
    // model, mode 4 only one.
    QCOMPARE(KTXYZCode::BenchSheetNames(QStringLiteral("RQ 779"), 1, fresh),
             QStringList{QStringLiteral("  RQ 779  ")});
    QCOMPARE(KTXYZCode::BenchSheetNames(QStringLiteral("RQ 779"), 4, fresh),
             QStringList{QStringLiteral("  RQ 779 ")});
    // The KT group's layouts name each sheet after its quantity.
    QVERIFY(KTXYZCode::BenchSheetNames(QStringLiteral("KT 734 "), 2, fresh).isEmpty());
    QVERIFY(KTXYZCode::BenchSheetNames(QStringLiteral("KT 724"), 1, fresh).isEmpty());
    // The parentheses around the list keep the macro from taking its commas as argument
    // separators.
    QCOMPARE(KTXYZCode::BenchSheetNames(QStringLiteral("RQ 986"), 2, fresh),
             (QStringList{QStringLiteral("  pH  "), QStringLiteral("  mV  "), QStringLiteral(" ppm  ")}));
    QCOMPARE(KTXYZCode::BenchSheetNames(QStringLiteral("RQ 986"), 3, fresh).size(), 4);
    QVERIFY(KTXYZCode::BenchSheetNames(QStringLiteral("RQ 779"), 5, fresh).isEmpty());
    // An empty list is the answer for old firmware, as it is for an unhandled mode or model, so a
    // caller cannot tell from it which of them applied.
    QVERIFY(KTXYZCode::BenchSheetNames(QStringLiteral("RQ 779"), 1, QStringLiteral("1002")).isEmpty());
    QVERIFY(KTXYZCode::BenchSheetNames(QStringLiteral("RQ 988"), 1, fresh).isEmpty());
}

void TestConversions::lcdPeriod()
{
    QCOMPARE(Globals::GetLcdPeriod(0), 10000);
    QCOMPARE(Globals::GetLcdPeriod(4), 30000);
    // 5 and -1 lie outside the table and give 30, not the period of the nearest entry.
    QCOMPARE(Globals::GetLcdPeriod(5), 30);
    QCOMPARE(Globals::GetLcdPeriod(-1), 30);
}

QTEST_MAIN(TestConversions)
#include "tst_conversions.moc"
