#pragma once
// Cell values as the workbook shows and parses them: date serials, number
// format masks ("#0.0##", "0.00E-0", "yyyy/mm/dd", "hh:mm:ss", ...) and the
// parsing of a typed entry.
//
// Dates and times are numbers: whole days since 1899-12-30 plus the fraction
// of the day. A cell shows a date when its number format is a date/time mask.
#include <QDateTime>
#include <QString>

namespace basic {
struct RegionalSettings;
}

namespace platform::book {

// Serial <-> date/time (1899-12-30 is day 0).
double dateToSerial(const QDate& date);
double dateTimeToSerial(const QDateTime& dateTime);
QDateTime serialToDateTime(double serial); // rounded to the second

// True when the mask shows a date or a time (it holds y, m, d, h, n or s
// outside quotes, or is one of the named date/time formats).
bool isDateFormat(const QString& mask);

// The value rendered through the mask (sections "pos;neg;zero", digit
// placeholders 0 and #, thousands ',', '%', exponent E+0/E-0, quoted
// literals, date/time tokens, the named formats "General", "Short Date",
// "Short Time", "Long Time", "General Date", "Fixed", "Standard",
// "Percent"). The mask is in invariant form (point decimal, comma
// thousands); the output uses the regional separators.
QString formatNumber(double value, const QString& mask, const basic::RegionalSettings& regional);

// A mask typed with the regional separators, turned into invariant form, and
// back. ("#0,0##" with a comma decimal separator is "#0.0##" invariant.)
QString maskFromRegional(const QString& mask, const basic::RegionalSettings& regional);
QString maskToRegional(const QString& mask, const basic::RegionalSettings& regional);

// What a typed entry stands for.
struct ParsedEntry {
    enum Kind { Empty, Number, Date, Time, DateTime, Logical, Error, Text };
    Kind kind = Empty;
    double value = 0; // number, serial, 0/1 for a logical, error code
    QString text;     // for Text
};

// Parses an entry as typed: a number (regional or point decimal, optional
// exponent and %), a date (yyyy/mm/dd or yyyy-mm-dd, or the short-date order
// of the regional settings with '/', '-' or the regional separator), a
// time (h:mm or h:mm:ss, optionally AM/PM), a date followed by a time, TRUE or
// FALSE, an error value (#N/A, #DIV/0!, ...); anything else is text.
ParsedEntry parseEntry(const QString& entry, const basic::RegionalSettings& regional);

// The entry text of a value, independent of the locale, so that the same
// value always gives the same entry: numbers in shortest round-trip form with
// a point decimal; dates as "yyyy/mm/dd", times as "hh:mm:ss", both as
// "yyyy/mm/dd hh:mm:ss".
QString numberEntry(double value);
QString serialEntry(double serial);

// Error codes of error cells and their texts.
QString errorText(int code);
int errorCode(const QString& text); // -1 when the text names no error

} // namespace platform::book
