/*
 * Turns the bytes of a meter's reply into readings and display texts, without touching the port or
 * the window. Bytes go through ReplyReader or ReplyEnd to find where a reply ends, and CheckReply
 * then tests its check byte. The payload goes on to DecodeReading, ModelNumber, CalibrationText or
 * SetupText, the last two cutting it up blank by blank with NextToken. These share the
 * RQ556XXUnits table, which InitUnits must fill first, because unit digits index it and headings
 * are compared with its texts.
 */
#include "families/rq556xx/RQ556XXProtocol.h"

#include "core/ModelText.h"
#include "platform/basic/Format.h"
#include "platform/basic/Number.h"
#include "platform/basic/RuntimeError.h"
#include "core/link/PortableFrame.h"

#include <cmath>

namespace RQ556XX {

using app::D;

namespace {
constexpr char STX = 0x02;
constexpr char ETX = 0x03;
const QString CrLf = QStringLiteral("\r\n");

const ModelRow Models[] = {
    {"RQ 5363", "5363", true},
    {"RQ 5362", "5362", false},
    {"RQ 5569", "5569", false},
    {"RQ 9644", "9644", false},
    {"RQ 55694", "55694", true},
};

[[noreturn]] void typeMismatch()
{
    throw basic::RuntimeError(basic::Err::TypeMismatch, QStringLiteral("Type mismatch"));
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A 4-character value field: "----", or digits (blanks allowed around them).
enum class Field { Dashes, Number, Bad };
// Blanks may pad the digits but not split them: " 123" is a number, while "1 23" and four blanks
// are Bad. The check lets formatted use toInt without testing for failure.
Field fieldKind(const QByteArray& f)
{
    if (f == "----")
        return Field::Dashes;
    const QByteArray t = f.trimmed();
    if (t.isEmpty())
        return Field::Bad;
    for (const char c : t)
        if (!isDigit(c))
            return Field::Bad;
    return Field::Number;
}

// The sign stands apart from the digits, so it is applied after scaling. The caller must keep
// decimals within 0 to 3, since it also picks the mask.
QString formatted(const QByteArray& digits, int decimals, bool negative, const char* const masks[4])
{
    double v = digits.trimmed().toInt() / std::pow(10.0, decimals);
    if (negative)
        v = -v;
    QString text = basic::Format(v, QString::fromLatin1(masks[decimals]));
    // "####" shows nothing for 0; the meter's 0 is shown and logged as 0.
    if (text.trimmed().isEmpty())
        text = QStringLiteral("0");
    return text;
}

// Takes four digits in a and the rest in b: "0315" and "24" give 03/15/24.
QString dateLine(const QString& a, const QString& b)
{
    return D(192) + QStringLiteral(": ") + a.left(2) + QLatin1Char('/') + a.right(2) + QLatin1Char('/') + b.trimmed()
           + CrLf;
}

QString timeLine(const QString& c)
{
    return D(193) + QStringLiteral(": ") + c.left(2) + QLatin1Char(':') + c.right(2) + CrLf;
}
} // namespace

// The name must match exactly apart from outer blanks. The pointer leads into the static table, so
// the caller must not free it, and it is null for an unknown model.
const ModelRow* FindModel(const QString& model)
{
    const QString m = model.trimmed();
    for (const ModelRow& row : Models)
        if (m == QLatin1String(row.name))
            return &row;
    return nullptr;
}

// An unknown model keeps its channel, even 3; only a model found without resistivity falls back to
// 0.
int16_t CorrectedMeasure(const QString& model, int16_t channel)
{
    const ModelRow* row = FindModel(model);
    if (row && !row->resistivity && channel == 3)
        return 0;
    return channel;
}

// The order is the meter's unit code, so an entry must not move. Ten entries let any single digit
// serve as an index.
void InitUnits()
{
    RQ556XXUnits = {QStringLiteral("Err"), QStringLiteral("µS/cm"), QStringLiteral("mS/cm"), QStringLiteral("ppm"),
                    QStringLiteral("g/l"), QStringLiteral("%"),     QStringLiteral("MOhm"),  QStringLiteral("°F"),
                    QStringLiteral("°C"),  QString()};
}

QByteArray UnitCodesOf(int channel)
{
    switch (channel) {
    case 0: return "12";
    case 1: return "34";
    case 2: return "5";
    case 3: return "6";
    default: return {};
    }
}

int CheckReply(const QByteArray& reply)
{
    // An empty reply counts as a failed check, which also keeps back() from reading an empty
    // array.
    if (reply.isEmpty())
        return 1;
    const uint8_t received = uint8_t(reply.back());
    return StxEtxCheckFrame::CheckByte(reply.left(reply.size() - 1)) == received ? 0 : 1;
}

bool ReplyReader::feed(const QByteArray& chunk)
{
    if (m_complete)
        return true;
    m_reply += chunk;
    if (m_reply.startsWith(STX))
        m_reply.remove(0, 1);
    // Only the next-to-last byte is tested, so feeding must stop at the check byte; a chunk that
    // runs past it would hide the end. The size test keeps the index from going below zero.
    if (m_reply.size() > 1 && m_reply.at(m_reply.size() - 2) == ETX) {
        m_reply.remove(m_reply.size() - 2, 1);
        m_complete = true;
    }
    return m_complete;
}

qsizetype ReplyEnd(const QByteArray& bytes)
{
    // No reply of the family runs to more than a few dozen bytes.
    constexpr qsizetype Longest = 256;
    if (bytes.isEmpty())
        return 0;
    if (bytes.at(0) == 0x18)
        return 1;
    if (bytes.at(0) != STX)
        return -1;
    const qsizetype etx = bytes.indexOf(ETX, 1);
    // The end counts the ETX and the check byte after it. With ETX at index 2 the reply is 4 bytes
    // long, and 0 is returned until the fourth has arrived.
    const qsizetype end = etx < 0 ? 0 : etx + 2;
    if (end > Longest || (end == 0 && bytes.size() >= Longest))
        return -1;
    return end <= bytes.size() ? end : 0;
}

qsizetype CutReplyAhead(const QByteArray& bytes)
{
    if (bytes.isEmpty() || bytes.at(0) != STX)
        return 0;
    const qsizetype next = bytes.indexOf(STX, 1);
    if (next < 0)
        return 0;
    const qsizetype etx = bytes.indexOf(ETX, 1);
    // An STX after the ETX does not count, as it may be the check byte or the start of a following
    // reply. For 02 41 02 42 03 the second STX comes before the ETX, so the result is 2.
    return etx < 0 || next < etx ? next : 0;
}

QString NextToken(QString& text)
{
    // Two blanks in a row give an empty token, so callers that expect padding trim first.
    const qsizetype i = text.indexOf(QLatin1Char(' '));
    if (i < 0) {
        QString token = text;
        text.clear();
        return token;
    }
    const QString token = text.left(i);
    text = text.mid(i + 1);
    return token;
}

QString LastToken(QString& text)
{
    const qsizetype i = text.lastIndexOf(QLatin1Char(' '));
    if (i < 0) {
        QString token = text;
        text.clear();
        return token;
    }
    const QString token = text.mid(i + 1);
    text = i == 0 ? QString() : text.left(i + 1);
    return token;
}

// With 2 decimals, "+015" gives 15 / 100 = 0.15, and "-115" gives 15 * 10000 * -1 / 100 = -1500.
// The largest product, about 328 million, fits in 32 bits.
double SignedField(const QString& token, int decimals)
{
    const int sign = token.startsWith(QLatin1Char('-')) ? -1 : 1;
    if (token.size() < 2 || !isDigit(char(token.at(1).unicode())))
        typeMismatch();
    const int multiplier = token.at(1) == QLatin1Char('0') ? 1 : 10000;
    const QString integerPart = token.mid(2).trimmed();
    if (integerPart.isEmpty())
        typeMismatch();
    const int16_t integer = basic::CInt(integerPart);
    const int32_t product = int32_t(integer) * multiplier * sign;
    return product / std::pow(10.0, decimals);
}

std::optional<QString> ModelNumber(const QByteArray& reply)
{
    const QString text = QString::fromLatin1(reply);
    const qsizetype p = text.indexOf(QLatin1Char('-')) + 1;   // 1-based, 0 when missing
    // The first character is skipped, so p - 2 is the length between it and the dash. A dash at
    // index 5 gives p = 6 and four characters. A missing or leading dash makes the length
    // negative.
    if (p - 2 < 0)
        return std::nullopt;
    if (p - 2 >= 6)
        return text.mid(1, 6);
    return text.mid(1, p - 2);
}

QString ExpectedNumber(const QString& model)
{
    return model.trimmed().mid(3);
}

std::optional<Reading> DecodeReading(const QByteArray& reply, int channel)
{
    if (reply.size() < 15)
        return std::nullopt;
    auto at = [&](int position) { return reply.at(position - 1); };
    Reading r;
    // Unit code 0 reports an error, so the other fields are not checked and both unit labels stay
    // unset.
    if (at(7) == '0') {
        r.value = QStringLiteral("Err");
        r.temperature = QStringLiteral("Err");
        return r;
    }
    // Position 1 is the sign, 2 to 5 the digits, 6 the decimals and 7 the unit; 9 to 15 repeat
    // this for the temperature. A reply starting "-123421" reads as -12.34 in unit 1.
    const QByteArray valueField = reply.mid(1, 4), tempField = reply.mid(9, 4);
    const Field vk = fieldKind(valueField), tk = fieldKind(tempField);
    if (!isDigit(at(6)) || !isDigit(at(7)) || !isDigit(at(14)) || !isDigit(at(15)) || vk == Field::Bad
        || tk == Field::Bad)
        return std::nullopt;

    static const char* const valueMasks[4] = {"####", "##0.0", "#0.00", "0.000"};
    static const char* const tempMasks[4] = {"####", "#0.0", "#0.00", "0.000"};
    const int d = at(6) - '0';
    // Decimals the meter does not use show no value rather than a stale one.
    if (vk == Field::Dashes || d > 3)
        r.value = QStringLiteral("----");
    else
        r.value = formatted(valueField, d, at(1) == '-', valueMasks);
    const int u = at(7) - '0';
    r.valueUnit = RQ556XXUnits[size_t(u)];
    // A unit foreign to the selected measure replaces the value, even "----", but keeps the unit
    // label and the temperature. A channel outside 0 to 3 skips this test.
    if (channel >= 0 && channel <= 3 && !UnitCodesOf(channel).contains(at(7)))
        r.value = QStringLiteral("Wrong Channel");

    const int t = at(14) - '0';
    if (tk == Field::Dashes || t > 3)
        r.temperature = QStringLiteral("----");
    else
        r.temperature = formatted(tempField, t, at(9) == '-', tempMasks);
    r.temperatureUnit = RQ556XXUnits[size_t(at(15) - '0')];
    return r;
}

bool IsNoValue(const QString& value)
{
    const QString x = value.trimmed().toUpper();
    return x.startsWith(QLatin1String("----")) || x.startsWith(QLatin1String("ERR"));
}

QString LcdText(const QString& value)
{
    return IsNoValue(value) ? QStringLiteral("----") : value;
}

QString CalibrationText(const QByteArray& reply)
{
    // The check byte is dropped so that it cannot end up in the last field.
    QString rest = QString::fromLatin1(reply.left(reply.size() - 1)) + QLatin1Char(' ');
    auto next = [&] { return NextToken(rest); };
    const QString& u1 = RQ556XXUnits[1];
    QString t = D(164) + CrLf + CrLf;
    t += D(156) + QLatin1Char(' ') + next().trimmed() + CrLf + CrLf;

    // An empty token means the fields have run out, and the text built so far is returned. The
    // later sections end the same way.
    const QString s1 = next();
    if (s1.isEmpty())
        return t;
    if (s1 == QLatin1String("0")) {
        t += D(157) + QStringLiteral(": ") + D(158) + CrLf;
    } else if (s1 == QLatin1String("1")) {
        t += D(157) + CrLf;
        // Separate declarations fix the order of the reads; as two arguments of one call they
        // could be evaluated in either order.
        const QString a = next(), b = next();
        t += dateLine(a, b) + timeLine(next());
        t += D(159) + QStringLiteral(": ") + next() + CrLf;
        for (const int label : {86, 160}) {
            // The token is taken even when it is "N" and shows no line, which keeps the following
            // fields in step.
            const QString v = next();
            if (v != QLatin1String("N"))
                t += D(label) + QStringLiteral(": ") + v + QLatin1Char(' ') + u1 + CrLf;
        }
    }
    t += CrLf;

    const QString s2 = next();
    if (s2.isEmpty())
        return t;
    if (s2 != QLatin1String("0")) {
        t += D(161) + CrLf;
        const QString a = next(), b = next();
        t += dateLine(a, b) + timeLine(next());
        t += D(151) + QStringLiteral(": ") + next() + QLatin1Char(' ') + u1 + CrLf;
        t += D(162) + QStringLiteral(": ") + next() + QLatin1Char(' ') + RQ556XXUnits[8] + CrLf + CrLf;
    } else {
        t += D(161) + QStringLiteral(": ") + D(158) + CrLf + CrLf;
    }

    const QString s3 = next();
    if (s3.isEmpty())
        return t;
    if (s3 != QLatin1String("0")) {
        t += D(163) + CrLf;
        const QString a = next(), b = next();
        t += dateLine(a, b) + timeLine(next());
        t += D(159) + QStringLiteral(": ") + next() + QLatin1Char(' ') + RQ556XXUnits[5] + CrLf;
    } else {
        t += D(163) + QStringLiteral(": ") + D(158) + CrLf + CrLf;
    }
    t += CrLf;
    return t;
}

QString SetupText(const QByteArray& reply, const QString& model)
{
    QString t = D(165) + CrLf;
    QString rest = QString::fromLatin1(reply);
    auto trim = [&] { rest = rest.trimmed(); };
    auto next = [&] { return NextToken(rest); };
    const bool rq9644 = model.trimmed() == QLatin1String("RQ 9644");
    try {
        // The right side is evaluated before anything is appended, so a field that throws leaves
        // no half-written line.
        t += D(166) + QStringLiteral(": ") + basic::Str(SignedField(next(), 2)) + D(176) + CrLf;

        trim();
        // The range test below protects the array index; a value outside 0 to 2 simply adds no
        // line.
        const double k2 = basic::RoundHalfEven(SignedField(next(), 0));
        static const int threeWay[] = {169, 167, 168};   // k = 0, 1, 2
        if (k2 >= 0 && k2 <= 2)
            t += D(175) + QStringLiteral(": ") + D(threeWay[int(k2)]) + CrLf;

        if (rq9644) {
            // Looks ahead on a copy, so rest still stands at the next unread field. The final
            // character is cut off before the last token is taken.
            QString copy = rest.trimmed();
            copy.chop(1);
            copy = copy.trimmed();
            const QString last = LastToken(copy);
            if (last.size() < 2)
                typeMismatch();
            // This compares text: "21" passes and "20" does not. Only when it passes is the extra
            // field read, and it is consumed even if k is neither 20 nor 25.
            if (last.mid(2) > QLatin1String("20")) {
                trim();
                const double k = basic::RoundHalfEven(SignedField(next(), 0));
                if (k == 20 || k == 25)
                    t += D(180) + QStringLiteral(": ") + basic::Str(k) + D(181) + CrLf;
            }
        }

        trim();
        t += D(170) + QStringLiteral(": ") + basic::Format(SignedField(next(), 2), QStringLiteral("0.00")) + CrLf;

        trim();
        // Reads a field only to step over it; the skips below do the same, and their number must
        // match the reply's layout or the version is taken from the wrong field.
        next();
        trim();
        const double k6 = basic::RoundHalfEven(SignedField(next(), 0));
        t += D(171) + QStringLiteral(": ") + D(k6 == 1 ? 173 : 174) + CrLf;

        if (rq9644) {
            trim();
            next();
        }
        for (int i = 0; i < 4; ++i) {
            trim();
            next();
        }
        trim();
        const QString version = next();
        // Called only for its exception, which keeps a malformed version off the panel. "1012"
        // passes and is shown as 1.2.
        SignedField(version, 0);
        t += D(172) + QStringLiteral(": ") + version.left(1) + QLatin1Char('.') + version.right(1) + CrLf;
    } catch (const basic::RuntimeError&) {
        // The lines so far stay; the connect goes on.
    }
    return t;
}

// The reverse of UnitCodesOf, by text: both units of a measure lead back to it.
int16_t MeasureFromHeading(const QString& h)
{
    const auto& u = RQ556XXUnits;
    if (h == u[1] || h == u[2])
        return 0;
    if (h == u[3] || h == u[4])
        return 1;
    if (h == u[5])
        return 2;
    if (h == u[6])
        return 3;
    return 0;
}

} // namespace RQ556XX
