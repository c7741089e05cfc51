/*
 * Turns the fixed-width text of a meter reply into numbers, dates and texts, and works out when a
 * calibration expires. A decoder moves one Cursor through the reply and hands each piece to a
 * strict conversion, which raises a run-time error, or to a lenient one, which yields 0. Since
 * each take starts where the last one ended, the calls must follow the field order of the reply
 * exactly. The date, time and buffer block readers are built from these pieces and advance the
 * same Cursor.
 */
#include "glp/GlpFields.h"

#include "core/Conversions.h"
#include "core/Globals.h"
#include "core/MeterFloat.h"
#include "core/link/RQ99X.h"
#include "glp/GlpRecord.h"
#include "platform/basic/Basic.h"

#include <cmath>

namespace glpfields {

QString Cursor::take(int width)
{
    const QString field = at(m_pos, width);
    m_pos += width;
    return field;
}

QString Cursor::at(int position, int width) const
{
    return basic::Mid(m_text, position, width);
}

double value(const QString& text)
{
    return basic::Val(text);
}

void check(const QString& text)
{
    if (!basic::IsNumeric(text))
        basic::raise(13);
}

int16_t strictInt(const QString& text)
{
    return basic::CInt(text);
}

int16_t lenientInt(const QString& text)
{
    return basic::IsNumeric(text) ? basic::CInt(text) : int16_t(0);
}

// Val stops at the first character that does not belong to a number, so "7x" gives 7 and an empty
// field 0 where strictInt would raise 13.
int16_t roundedInt(const QString& text)
{
    return basic::CInt(basic::Val(text));
}

int16_t hexMask(const QString& text)
{
    // HexPairToByte may rewrite its argument, so it works on a copy and the caller's text stays as
    // received.
    QString digits = text;
    return Util::HexPairToByte(digits);
}

int16_t digit(const QString& text)
{
    if (text.size() != 1 || text.at(0) < u'0' || text.at(0) > u'9')
        basic::raise(13);
    return static_cast<int16_t>(text.at(0).unicode() - u'0');
}

double calendarDate(int yy, int month, int day)
{
    return basic::DateSerial(Util::MeterYear(yy), month, day);
}

double timeOfDay(int hour, int minute, int second)
{
    return basic::TimeSerial(hour, minute, second);
}

QString dateText(double date)
{
    return basic::FormatDate(date, QStringLiteral("Short Date"));
}

QString masked(double number, const QString& mask)
{
    return basic::Format(number, mask);
}

QString standardConcentration(int code)
{
    static const char* const texts[] = {"0", "0.01", "0.1", "1", "10", "100", "1000"};
    return code >= 0 && code <= 6 ? QString::fromLatin1(texts[code]) : QString();
}

void expiryStep(GlpRecord& glp, const QString& calExpiryDays, int yy, int month, int day, const QDate& today,
                bool sixteenBitDays)
{
    // A period that is no number fails here, before ExpiryState is touched.
    const double period = basic::CDbl(calExpiryDays);
    if (period == 0) {
        glp.ExpiryState = GlpExpiry::NoPeriod;
        return;
    }
    // No date serial reaches this far: the date arithmetic below would fail.
    if (std::fabs(period) > 4000000)
        basic::raise(6);
    // Halves go to the even number, so 2.5 becomes 2. A period of 0.4 passes the zero test above
    // and still counts as 0 days here.
    const long long days = static_cast<long long>(basic::RoundHalfEven(period));
    const long long daySum = day + days;
    // The results are dropped; the calls are made only for their overflow error. Day 31 with a
    // period of 32740 gives 32771, beyond 32767, and raises 6 before the state is decided.
    if (sixteenBitDays) {
        basic::CIntChecked(daySum);
        const double expires = calendarDate(yy, month, static_cast<int>(daySum));
        basic::CIntChecked(static_cast<long long>(std::llround(expires - basic::ToSerial(today))));
    }
    if (RQ99X::ExpiryOf(yy, month, day, static_cast<int>(days), today) == RQ99X::Expiry::Expired)
        glp.ExpiryState = GlpExpiry::Expired;
}

long long minutesToExpiry(const GlpRecord& glp, double days, const QDateTime& now)
{
    // The sum may exceed the length of the month, because DateSerial rolls it over: 20 January
    // plus 30 days is day 50 of January, which is 19 February.
    const int16_t day = basic::CIntChecked(static_cast<long long>(basic::Day(glp.CalDate)) + basic::CInt(days));
    const double expiry = basic::DateSerial(basic::Year(glp.CalDate), basic::Month(glp.CalDate), day)
                          + basic::TimeSerial(basic::Hour(glp.CalTime), basic::Minute(glp.CalTime), 0);
    // A serial counts days, so 1440 turns it into minutes. The small addition keeps a whole minute
    // that is stored as a fraction too little, such as 719.99999999, from being cut to 719.
    const auto minuteOf = [](double serial) { return static_cast<long long>(std::floor(serial * 1440 + 1e-6)); };
    return minuteOf(expiry) - minuteOf(basic::ToSerial(now));
}

double strictDate(Cursor& c)
{
    // Each part gets its own statement because C++ leaves the order of function arguments open;
    // taken inside the call, year, month and day could be swapped.
    const int yy = strictInt(c.take(2));
    const int mm = strictInt(c.take(2));
    const int dd = strictInt(c.take(2));
    return calendarDate(yy, mm, dd);
}

double strictTime(Cursor& c, bool seconds)
{
    const int hh = strictInt(c.take(2));
    const int mi = strictInt(c.take(2));
    const int ss = seconds ? strictInt(c.take(2)) : 0;
    return timeOfDay(hh, mi, ss);
}

double lenientDate(Cursor& c)
{
    const int yy = lenientInt(c.take(2));
    const int mm = lenientInt(c.take(2));
    const int dd = lenientInt(c.take(2));
    return calendarDate(yy, mm, dd);
}

double lenientTime(Cursor& c, bool seconds)
{
    const int hh = lenientInt(c.take(2));
    const int mi = lenientInt(c.take(2));
    const int ss = seconds ? lenientInt(c.take(2)) : 0;
    return timeOfDay(hh, mi, ss);
}

void statusBufferBlocks(Cursor& c, GlpRecord& g, int last)
{
    for (int k = 1; k <= last; ++k) {
        // BufferCount must be set before the call. Block 1 is read even when the count is 0; with
        // a count of 2 the loop stops at k = 3, after two blocks of 23 characters.
        if (k > 1 && g.BufferCount <= k - 1)
            break;
        GlpBuffer& b = g.Buffers[k];
        b.FlagCode = strictInt(c.take(1));
        b.Flag = c.take(1);
        // GlpStatusText may change its argument and so needs a named variable.
        QString status = c.take(2);
        b.FlagText = KTXYZCode::GlpStatusText(status);
        b.Value = KTXYZCode::FormatByDecimals(c.take(7));
        b.Date = dateText(strictDate(c));
        b.Time = basic::FormatDate(strictTime(c), QStringLiteral("hh:mm:ss"));
    }
}

} // namespace glpfields
