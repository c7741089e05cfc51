#pragma once
// Dates and times as the original run time held them: a double counting days
// from 30 December 1899, the fraction being the time of day. A negative
// serial counts days backwards; its time of day is the fraction's magnitude
// (-1.25 is 29 December 1899, 06:00).
#include <QDate>
#include <QDateTime>
#include <QTime>
#include <functional>

namespace basic {

using DateSerialValue = double;

// Years 0..29 are taken as 2000..2029, 30..99 as 1930..1999.
int WindowYear(int year);

// The day of year/month/day; month and day roll over (month 13 is January of
// the next year, day 0 the last day of the month before). Error 5 outside
// the years 100..9999.
double DateSerial(int year, int month, int day);
// The time of hour/minute/second as a fraction of a day; values roll over
// (minute 60 is the next hour).
double TimeSerial(int hour, int minute, int second);

double ToSerial(const QDate& date);
double ToSerial(const QDateTime& dateTime);
QDate SerialToDate(double serial);
// Time of day, to the nearest second.
QTime SerialToTime(double serial);
QDateTime SerialToDateTime(double serial);

int Year(double serial);
int Month(double serial);
int Day(double serial);
int Hour(double serial);
int Minute(double serial);
int Second(double serial);
// 1 Sunday ... 7 Saturday.
int Weekday(double serial);

// A date and/or time text read by the regional settings: the date as three
// numbers (or two, in the current year, not joined by a "." that is not the
// date separator, so "7.01" is no date) separated by the regional date
// separator, "/", "-", "." or blanks, ordered by iDate unless the first has
// three or four digits (year first) or the order gives no valid date; an
// English month name may stand for the month ("Mar 15, 2002"). The time as
// h:m[:s] with ":" or the regional time separator and an optional AM/PM
// designator (regional s1159/s2359 or "AM"/"PM"/"A"/"P"). Two-digit years
// follow WindowYear. A text that is no date or time raises error 13.
double CDate(const QString& text);
bool IsDate(const QString& text);

// The wall time of the run (local time). Tests may replace its source.
double Now();
double Today();
void SetWallClock(std::function<QDateTime()> source);   // empty restores the system's

} // namespace basic
