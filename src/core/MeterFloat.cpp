/*
 * Turns a meter's reply into a number or a number format. The four-byte path spells the bytes out
 * as a 32-character bit text, most significant first, and rebuilds sign, exponent and fraction
 * from it arithmetically. The other functions pick a format from the position of the decimal point
 * or round a reading according to its size. They keep no state of their own, but
 * MakeDecimalsFormat reads Globals::DecimalSep.
 */
#include "core/MeterFloat.h"

#include "core/Conversions.h"
#include "core/Globals.h"
#include "platform/basic/Basic.h"

using namespace basic;

namespace EEPFloat {

float DecodeMeterFloatValue(const QString& reply)
{
    QString bits;
    for (int i = 4; i >= 1; --i)
        bits += ByteToBits(Asc(Mid(reply, i, 1)));
    return BitsToSingle(bits);
}

QString DecodeMeterFloat(const QString& reply)
{
    QString text = CStrSingle(DecodeMeterFloatValue(reply));
    return Globals::CommaToPoint(text);
}

QString ByteToBits(int value)
{
    QString bits;
    for (int i = 0; i < 8; ++i) {
        // The remainders come lowest bit first, so each goes in front: 5 gives "00000101".
        bits.prepend(value % 2 ? u'1' : u'0');
        value /= 2;
    }
    return bits;
}

float BitsToSingle(const QString& bits)
{
    if (bits == QString(32, u'0'))
        return 0.0f;
    // Traced for 12.5: the fraction bits 1001 followed by zeros give 0.5625 and the exponent bits
    // 10000010 give 130, so 1.5625 is doubled three times.
    const float f = BitsToFraction(Mid(bits, 10, 23));
    const int e = BitsToByte(Mid(bits, 2, 8));
    float c = 1.0f + f;
    for (int i = e; i > 127; --i)
        c = CSng(static_cast<double>(c) * 2.0);
    for (int i = e; i < 127; ++i)
        c = c / 2.0f;
    return Left(bits, 1) == u"1" ? -c : c;
}

float BitsToFraction(const QString& bits)
{
    float r = 0.0f;
    // Working from the last bit halves each one as often as its place needs: "101" runs 0.5, 0.25,
    // 0.625.
    for (qsizetype i = bits.size() - 1; i >= 0; --i)
        r = (r + (bits.at(i) == u'1' ? 1.0f : 0.0f)) / 2.0f;
    return r;
}

int BitsToByte(const QString& bits)
{
    int r = 0;
    for (qsizetype i = 0; i < 8 && i < bits.size(); ++i)
        r = 2 * r + (bits.at(i) == u'1' ? 1 : 0);
    return r;
}

} // namespace EEPFloat

namespace KTXYZCode {

QString FormatByDecimals(const QString& text)
{
    static const char* const masks[] = {"###0.000", "###0.00", "####0.0", "#####0"};
    const qsizetype p = InStr(text, QStringLiteral("."));
    if (p < 4 || p > 7)
        return {};
    return Format(Val(text), QString::fromLatin1(masks[p - 4]));
}

QString MakeDecimalsFormat(const QString& text)
{
    qsizetype p = InStr(text, QStringLiteral(","));
    if (p == 0)
        p = InStr(text, QStringLiteral("."));
    const QString& sep = Globals::DecimalSep;
    switch (p) {
    case 4: return QStringLiteral("###0") + sep + QStringLiteral("000");
    case 5: return QStringLiteral("###0") + sep + QStringLiteral("00");
    case 6: return QStringLiteral("####0") + sep + QStringLiteral("0");
    case 7: return QStringLiteral("#####0");
    default: return {};
    }
}

} // namespace KTXYZCode

namespace Globals {

QString RoundReadingText(QString& text)
{
    const double v = Val(text);
    if (v >= -1000 && v < 1000)
        return Format(text, QStringLiteral("####0.0"));
    // 1234.5 becomes 1234.6 and is shown as 1235.
    if (text.endsWith(QStringLiteral(".5"))) {
        if (v >= 1000)
            text = CStr(v + 0.1);
        else if (v < -1000)
            text = CStr(v - 0.1);
    }
    return Format(text, QStringLiteral("####0"));
}

} // namespace Globals
