#pragma once
// How the calibration replies of the KTXYZ bench meters are read: fixed-width
// fields taken one after the other, and the conversions the decoders share.
// A conversion that a decoder must not pass over raises the run-time error of
// the original (13 type mismatch, 6 overflow); the decoders turn it into
// their result 1 and keep what they stored before it.
#include "core/ModelText.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <cstdint>

struct GlpRecord;

namespace glpfields {

// Dictionary entry n (empty when out of range).
using app::D;

// A payload read from position 1 on; fields past its end read as the
// characters that exist (possibly none).
class Cursor {
public:
    explicit Cursor(const QString& text, int position = 1) : m_text(text), m_pos(position) {}
    // The next `width` characters; the cursor moves past them.
    QString take(int width);
    // The characters at a fixed position; the cursor does not move.
    QString at(int position, int width) const;
    int position() const { return m_pos; }
    void moveTo(int position) { m_pos = position; }

private:
    const QString& m_text;
    int m_pos;
};

// The number a text begins with, "." as the decimal point (0 when none).
double value(const QString& text);
// Raises error 13 unless the text is a number by the regional rules.
void check(const QString& text);
// The text as a 16-bit whole number by the regional rules (halves to even);
// raises 13 for a text that is no number, 6 beyond the range.
int16_t strictInt(const QString& text);
// strictInt for a number, 0 for anything else; never fails.
int16_t lenientInt(const QString& text);
// The leading number rounded to a whole number, halves to even.
int16_t roundedInt(const QString& text);
// One or two hexadecimal digits as a bit mask: a character that is no hex
// digit counts as -1 (every bit set), the empty text as 0.
int16_t hexMask(const QString& text);
// The value of one decimal digit; raises 13 for anything else.
int16_t digit(const QString& text);

// A calibration date from its two-digit year, month and day. Months and days
// out of range roll over. Years 98 and 99 are 1998 and 1999, every other
// two-digit year is 20yy: the meters' clocks start in 1998, so a date the
// meters write stays right past 2029 (the same rule as the RQ 99X replies).
double calendarDate(int yy, int month, int day);
// hh:mm:ss as a time of day; out-of-range values roll over.
double timeOfDay(int hour, int minute, int second);
// yymmdd and hhmm[ss] read as strict whole numbers (error 13 for a pair that
// is no number), the value formed once every part is read.
double strictDate(Cursor& c);
double strictTime(Cursor& c, bool seconds = true);
// The same read leniently (0 for a pair that is no number); never fails.
double lenientDate(Cursor& c);
double lenientTime(Cursor& c, bool seconds);
// The status blocks of buffers 1 to `last` (buffer k only while BufferCount
// is at least k): code digit, flag, two-digit status, a seven-character
// value, date and time with seconds.
void statusBufferBlocks(Cursor& c, GlpRecord& g, int last);

// The regional short-date text of a date value.
QString dateText(double date);

// A number written with a format mask (regional decimal separator).
QString masked(double number, const QString& mask);

// Concentration in ppm of an ISE standard code: 0 "0", 1 "0.01", 2 "0.1",
// 3 "1", 4 "10", 5 "100", 6 "1000"; empty for any other code.
QString standardConcentration(int code);

// The calibration expiry test of the pH calibration dated yy/mm/dd: the
// period (calExpiryDays, whole days as text) 0 sets ExpiryState 1; a period
// that has run out by `today` (the expiry day is today or earlier) sets 3; a
// valid calibration leaves the state alone. A period that is no number
// raises 13. With `sixteenBitDays` the day sum and the days left must fit
// 16 bits (error 6), as the meters' own arithmetic holds them.
void expiryStep(GlpRecord& glp, const QString& calExpiryDays, int yy, int month, int day, const QDate& today,
                bool sixteenBitDays);

// Whole minutes from `now` to the moment the pH calibration of `glp`
// expires: its date moved on by `days` days (the day sum a 16-bit whole
// number, halves to even; error 6 beyond that range) at the hour and minute
// of its time, both moments cut to the whole minute. Negative once passed.
long long minutesToExpiry(const GlpRecord& glp, double days, const QDateTime& now);

} // namespace glpfields
