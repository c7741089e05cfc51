/*
 * Maps text positions counted from 1 onto QString's indexes from 0 and rejects bad arguments
 * through raise before touching the text. The functions keep no state and return new values,
 * leaving their arguments unchanged. The short InStr passes on to the full one, and Trim chains
 * RTrim and LTrim.
 */
#include "platform/basic/Strings.h"

#include "platform/basic/Number.h"
#include "platform/basic/CodePage.h"

namespace basic {

QString Left(const QString& s, qsizetype length)
{
    // Checked first because QString::left takes a negative length as the whole text.
    if (length < 0)
        raise(Err::InvalidCall);
    return s.left(length);
}

QString Right(const QString& s, qsizetype length)
{
    if (length < 0)
        raise(Err::InvalidCall);
    return s.right(length);
}

QString Mid(const QString& s, qsizetype start)
{
    if (start < 1)
        raise(Err::InvalidCall);
    // Position 2 is index 1, so Mid("abc", 2) gives "bc"; a start of 4 gives an empty text.
    return start > s.size() ? QString() : s.mid(start - 1);
}

QString Mid(const QString& s, qsizetype start, qsizetype length)
{
    if (start < 1 || length < 0)
        raise(Err::InvalidCall);
    return start > s.size() ? QString() : s.mid(start - 1, length);
}

qsizetype InStr(const QString& s, const QString& what)
{
    return InStr(1, s, what);
}

qsizetype InStr(qsizetype start, const QString& s, const QString& what)
{
    if (start < 1)
        raise(Err::InvalidCall);
    if (start > s.size())
        return 0;
    // Tested after the length check, so an empty `what` in an empty text gives 0, not 1.
    if (what.isEmpty())
        return start;
    // indexOf gives -1 when nothing is found, which the added 1 turns into 0.
    return s.indexOf(what, start - 1, Qt::CaseSensitive) + 1;
}

QString LTrim(const QString& s)
{
    qsizetype i = 0;
    while (i < s.size() && s.at(i) == u' ')
        ++i;
    return s.mid(i);
}

QString RTrim(const QString& s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == u' ')
        --n;
    return s.left(n);
}

QString Trim(const QString& s) { return LTrim(RTrim(s)); }

QString UCase(const QString& s)
{
    QString out = s;
    // Mapping each QChar by itself keeps the length: "ß" stays, where QString::toUpper would give
    // "SS".
    for (QChar& c : out)
        c = c.toUpper();
    return out;
}

QString LCase(const QString& s)
{
    QString out = s;
    for (QChar& c : out)
        c = c.toLower();
    return out;
}

QString Space(qsizetype count)
{
    if (count < 0)
        raise(Err::InvalidCall);
    return QString(count, u' ');
}

QString Chr(int code)
{
    if (code < 0 || code > 255)
        raise(Err::InvalidCall);
    return QString(QChar(static_cast<char16_t>(code)));
}

int Asc(const QString& s)
{
    if (s.isEmpty())
        raise(Err::InvalidCall);
    const QChar c = s.at(0);
    if (c.unicode() <= 0xFF)
        return c.unicode();
    // Bytes from 128 up are negative where char is signed, hence the cast in the result.
    const QByteArray b = platform::os::encodeAnsi(QString(c));
    // The encoder marks an unmappable character with SUB (26).
    return (b.size() == 1 && b.at(0) != 26) ? static_cast<unsigned char>(b.at(0)) : 63;
}

QStringList SplitLines(const QString& text)
{
    QStringList lines;
    QString line;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\r') {
            lines.append(line);
            line.clear();
            if (i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
        } else {
            line.append(c);
        }
    }
    // "a\r" gives one line, while "a\r\rb" gives "a", an empty line and "b".
    if (!line.isEmpty())
        lines.append(line);
    return lines;
}

QString WriteQuoted(const QString& s)
{
    return u'"' + s + u'"';
}

} // namespace basic
