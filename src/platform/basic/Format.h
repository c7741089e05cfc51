#pragma once
// Format masks of the original run time, with the regional settings of
// regional() (never QLocale).
//
// Number masks: "0" a digit always written, "#" a digit written only when
// significant, the first "." the place of the regional decimal separator;
// integer digits are never cut (digits beyond the mask's places go in front);
// the value is rounded half away from zero to the mask's decimals on its
// 15-digit decimal form; trailing "#" decimals drop their zeros ("#0.0###").
// "E-"/"E+" start the exponent ("0.00E-0": a sign only for a negative
// exponent; "0E+0": always a sign). Any other character is written as it
// stands, "," included (no digit grouping; "\x" and "..." quote
// literally); a mask without digit places
// ("----") writes its literals with "-" in front for a negative value.
// A negative value keeps its sign even when it rounds to zero ("-0.0").
//
// Date masks (a mask without "0"/"#" that holds date or time letters, or a
// named format): d dd ddd dddd ddddd(short date) dddddd(long date), m mm mmm
// mmmm (minutes when next to an hour or second), n nn, yy yyyy, y (day of
// year), h hh, s ss, w, q, c (general date), ttttt (long time), AM/PM am/pm
// A/P a/p, AMPM (the regional designators s1159/s2359; 12-hour clock with any
// of these), ":" the regional time separator, "/" the regional date
// separator. Named: "General Date", "Long Date", "Medium Date", "Short Date",
// "Long Time", "Medium Time", "Short Time" (24-hour "hh:mm"), any case.
#include <QDateTime>
#include <QString>
#include <optional>

namespace basic {

// A number (or, with a date mask, a date serial) by mask; an empty mask gives
// CStr. "General Number" gives CStr as well.
QString Format(double value, const QString& mask);
// A text: formatted as a number when it is numeric by the regional rules,
// otherwise returned unchanged.
QString Format(const QString& value, const QString& mask);
// A date serial by mask; an empty mask gives the General Date form, the
// default text of a date value: the time alone when the date part is zero
// (0 itself too), the date alone at midnight, else the date and the time.
QString FormatDate(double serial, const QString& mask);
QString FormatDate(const QDateTime& dateTime, const QString& mask);
bool IsDateMask(const QString& mask);

// Windows date picture (d dd ddd dddd M MM MMM MMMM y yy yyyy, '...' quoted)
// as used by sShortDate/sLongDate.
QString FormatDatePicture(double serial, const QString& picture);
// The date a text written by FormatDatePicture with the same picture stands
// for (digits, English month and day names as it writes them, letters in
// any case); nothing when the text does not follow the picture or names no
// valid date.
std::optional<double> ParseDatePicture(QStringView text, const QString& picture);
// The regional long time ("h:mm:ss AM" by iTime, iTLZero, sTime, s1159/s2359).
QString LongTime(double serial);

} // namespace basic
