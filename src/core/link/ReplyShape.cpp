/*
 * Splits a reading into sign, number and trailing text in one left-to-right scan, so that replies
 * can be compared by layout instead of value.
 */
#include "core/link/ReplyShape.h"

namespace benchlink {

ReplyShape ShapeOf(const QString& reply)
{
    const QString text = reply.endsWith(QLatin1Char('\r')) ? reply.left(reply.size() - 1) : reply;
    ReplyShape shape;
    qsizetype i = 0;
    auto skipBlanks = [&] {
        while (i < text.size() && text.at(i) == QLatin1Char(' '))
            ++i;
    };
    auto skipDigits = [&] {
        const qsizetype from = i;
        // isDigit also accepts digits of other scripts; the bound keeps to ASCII.
        while (i < text.size() && text.at(i).isDigit() && text.at(i).unicode() < 0x80)
            ++i;
        return i - from;
    };
    skipBlanks();
    if (i < text.size() && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-'))) {
        shape.sign = text.at(i++);
        skipBlanks();
    }
    const qsizetype digits = skipDigits();
    if (digits > 0 && i < text.size() && text.at(i) == QLatin1Char('.')) {
        // The index counts blanks and sign: " -7.25 V" gives before 3, after 2 and end " V".
        shape.before = i++;
        shape.after = skipDigits();
    } else if (digits > 0) {
        shape.before = i;
    } else {
        // No number: the text is its own shape.
        i = 0;
        shape.sign = QChar();
    }
    shape.end = text.mid(i);
    return shape;
}

bool ReplyShape::oneReading() const
{
    // "24.024.0" leaves ".0" as its end and is refused here.
    if (before == 0 || end.contains(QLatin1Char('.')))
        return false;
    for (const QChar c : end)
        if (c.isDigit())
            return false;
    return true;
}

} // namespace benchlink
