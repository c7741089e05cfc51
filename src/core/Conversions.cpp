/*
 * Converts between the texts and bytes exchanged with meters and the numbers, dates and messages
 * the program works with. The hex functions build on one another, from the single digit through
 * the pair to longer texts. Some conversions catch a run-time error, note it in Globals::LastError
 * and return 0, so a caller that must tell an error from a true zero has to look there. Others let
 * the error through. HexPairToByte and CommaToPoint also change the text passed to them.
 */
#include "core/Conversions.h"

#include "core/Globals.h"
#include "platform/basic/Basic.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTextEdit>

using namespace basic;

namespace {

void recordError(const RuntimeError& e, const char* source)
{
    Globals::LastError.Number = e.number();
    Globals::LastError.Description = e.description();
    Globals::LastError.Source = QString::fromLatin1(source);
}

} // namespace

namespace Util {

int HexDigitValue(QChar c)
{
    // The position in the string is the digit's value; a character not found gives -1.
    return static_cast<int>(QStringLiteral("0123456789ABCDEF").indexOf(c.toUpper()));
}

int16_t HexPairToByte(QString& text)
{
    if (text.isEmpty())
        return 0;
    // Pads the caller's own text, so "7" becomes "07" there as well and counts as 7.
    if (text.size() == 1)
        text = u'0' + text;
    return static_cast<int16_t>(16 * HexDigitValue(text.at(0)) + HexDigitValue(text.at(1)));
}

int32_t Hex4ToNumber(const QString& text)
{
    // A four-digit value cannot reach 999999, so this marks a text of the wrong length.
    if (text.size() != 4)
        return 999999;
    const int32_t v = 4096 * HexDigitValue(text.at(0)) + 256 * HexDigitValue(text.at(1))
                      + 16 * HexDigitValue(text.at(2)) + HexDigitValue(text.at(3));
    return v > 32768 ? v - 65536 : v;
}

int16_t Hex4ToInteger(const QString& text)
{
    int16_t result = 0;
    PassOver([&] {
        QString high = Mid(text, 1, 2);
        QString low = Mid(text, 3, 2);
        // The product is formed in a wider type so that the range check sees its full value.
        // "7FFF" gives 127 * 256 = 32512, then 32512 + 255 = 32767, the largest 16-bit result.
        const int16_t upper = CIntChecked(static_cast<long long>(HexPairToByte(high)) * 256);
        result = CIntChecked(static_cast<long long>(upper) + HexPairToByte(low));
    });
    return result;
}

int32_t CharsToWord(const QString& text)
{
    try {
        // The low byte comes first: the codes 52 and 18 give 18 * 256 + 52 = 4660.
        return Asc(Mid(text, 2, 1)) * 256 + Asc(Mid(text, 1, 1));
    } catch (const RuntimeError& e) {
        recordError(e, "Util.CharsToWord");
        return 0;
    }
}

int16_t BcdToNumber(uint8_t& value)
{
    // Each half of the byte is one decimal digit: hex 47 is 71, and 71 / 16 = 4 with remainder 7
    // gives 47.
    return static_cast<int16_t>((value / 16) * 10 + value % 16);
}

QString TextToHex(const QString& text)
{
    QString out;
    out.reserve(text.size() * 2);
    // Only the low byte of a character is kept, always as two digits, so the result is exactly
    // twice as long as the text.
    for (QChar c : text)
        out += QStringLiteral("%1").arg(c.unicode() & 0xFF, 2, 16, QLatin1Char('0')).toUpper();
    return out;
}

QString RoundToMultipleOf5(const QString& text)
{
    int n = CInt(text);
    // 13 leaves 3 and goes up to 15; 12 leaves 2 and goes down to 10.
    const int r = n % 5;
    if (r == 3 || r == 4)
        n += 5 - r;
    else if (r == 1 || r == 2)
        n -= r;
    return QString::number(n);
}

QString FormatMessage(const QString& text, const QStringList& args)
{
    QString out = text;
    qsizetype k = 0;
    // The search starts again from the front after each replacement, so inserted text is scanned
    // too, and a placeholder inside an argument would use up the next one. Too few arguments raise
    // an error; surplus ones are ignored.
    for (qsizetype at = out.indexOf(QStringLiteral("%v")); at >= 0; at = out.indexOf(QStringLiteral("%v"))) {
        if (k >= args.size())
            raise(Err::SubscriptOutOfRange);
        out.replace(at, 2, args.at(k++));
    }
    for (qsizetype at = out.indexOf(QStringLiteral("\\n")); at >= 0; at = out.indexOf(QStringLiteral("\\n")))
        out.replace(at, 2, QStringLiteral("\r"));
    return out;
}

QString ShownValue(const QString& value, int most)
{
    QString out = value.left(most);
    for (QChar& c : out) {
        // Replacing the percent sign keeps a shown value from being read as a placeholder by
        // FormatMessage.
        if (c.category() == QChar::Other_Control || c == QLatin1Char('%'))
            c = QLatin1Char('?');
    }
    // The dots come on top of the limit, so a shortened value is up to three characters longer
    // than most.
    if (value.size() > most)
        out += QStringLiteral("...");
    return out;
}

void SelectAllText()
{
    QWidget* window = QApplication::activeWindow();
    QWidget* control = window ? window->focusWidget() : nullptr;
    if (!control)
        return;
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->selectAll();
    else if (auto* text = qobject_cast<QTextEdit*>(control))
        text->selectAll();
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(control))
        plain->selectAll();
    else if (auto* spin = qobject_cast<QAbstractSpinBox*>(control))
        spin->selectAll();
    else if (auto* combo = qobject_cast<QComboBox*>(control); combo && combo->lineEdit())
        combo->lineEdit()->selectAll();
}

} // namespace Util

namespace Globals {

double HexPairsToDecimal(const QString& text)
{
    if (text.size() % 2 != 0)
        return 0;
    QString digits;
    for (qsizetype i = 0; i < text.size(); i += 2) {
        QString pair = text.mid(i, 2);
        // Each pair becomes at least two decimal digits, and the digits are joined, not added:
        // "0C22" gives "12" and "34", read as 1234. Without the leading zero, "0105" would read as
        // 15 instead of 105.
        digits += Format(static_cast<double>(Util::HexPairToByte(pair)), QStringLiteral("#00"));
    }
    return CDbl(digits);
}

double BytesToNumber(const QString& text)
{
    try {
        double v = 0;
        // Lowest byte first: the codes 1, 2, 0, 0 give 1 + 2 * 256 = 513. A double also holds the
        // largest four-byte value, 4294967295, which a signed 32-bit integer cannot.
        double weight = 1;
        for (int i = 1; i <= 4; ++i) {
            v += Asc(Mid(text, i, 1)) * weight;
            weight *= 256;
        }
        return v;
    } catch (const RuntimeError& e) {
        recordError(e, "Globals.BytesToNumber");
        return 0;
    }
}

int16_t CharToCode(const QString& value)
{
    return static_cast<int16_t>(Asc(value));
}

QString CommaToPoint(QString& value)
{
    // Only the first comma is replaced, in the caller's text as well as in the returned copy.
    const qsizetype at = value.indexOf(u',');
    if (at >= 0)
        value[at] = u'.';
    return value;
}

} // namespace Globals

namespace RQ197X {

QString GetCommandChecksum(const QString& text)
{
    int x = 0;
    for (qsizetype i = 0; i < text.size(); ++i)
        x ^= Asc(text.mid(i, 1));
    // "AB" gives 65 xor 66 = 3, then 256 - 3 = 253, hex FD. The remainder turns the 256 that a
    // zero xor would give back into 0.
    return Hex((256 - x) % 256);
}

} // namespace RQ197X

namespace Util {

int TwoDigitYear(int twoDigitYear, int first19xx)
{
    // A number outside 0 to 99 is taken as a full year and returned unchanged.
    if (twoDigitYear < 0 || twoDigitYear > 99)
        return twoDigitYear;
    return twoDigitYear >= first19xx ? 1900 + twoDigitYear : 2000 + twoDigitYear;
}

int MeterYear(int twoDigitYear)
{
    // With 98 as the pivot, 98 becomes 1998 and 97 becomes 2097.
    return TwoDigitYear(twoDigitYear, 98);
}

QString DateEntry(double serial)
{
    // Every run of one or two year letters becomes four.
    static const QRegularExpression shortYear(QStringLiteral("(?<![yY])[yY]{1,2}(?![yY])"));
    QString picture = basic::regional().sShortDate;
    // The guards on both sides of the pattern leave a four-letter year alone: "d/M/yy" becomes
    // "d/M/yyyy", and "d/M/yyyy" stays as it is.
    picture.replace(shortYear, QStringLiteral("yyyy"));
    return basic::FormatDatePicture(serial, picture);
}

} // namespace Util
