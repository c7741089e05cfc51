#include "platform/basic/DateTime.h"

#include "platform/basic/Number.h"

#include <cmath>

namespace basic {

namespace {

const QDate kEpoch(1899, 12, 30);

std::function<QDateTime()>& wallClock()
{
    static std::function<QDateTime()> source;
    return source;
}

// Seconds of the day of a serial, carried into the day when they reach 24 h.
void split(double serial, qint64& days, int& seconds)
{
    double whole = std::trunc(serial);
    double frac = std::fabs(serial - whole);
    long long secs = std::llround(frac * 86400.0);
    if (secs >= 86400) {
        secs -= 86400;
        whole += serial < 0 ? -1 : 1;
    }
    days = static_cast<qint64>(whole);
    seconds = static_cast<int>(secs);
}

} // namespace

int WindowYear(int year)
{
    if (year >= 0 && year <= 29)
        return year + 2000;
    if (year >= 30 && year <= 99)
        return year + 1900;
    return year;
}

double DateSerial(int year, int month, int day)
{
    const long long months = static_cast<long long>(WindowYear(year)) * 12 + (month - 1);
    const long long y = months >= 0 ? months / 12 : -((-months + 11) / 12);
    const int m = static_cast<int>(months - y * 12) + 1;
    if (y < 100 || y > 9999)
        raise(Err::InvalidCall);
    const QDate date = QDate(static_cast<int>(y), m, 1).addDays(static_cast<qint64>(day) - 1);
    if (date.year() < 100 || date.year() > 9999)
        raise(Err::InvalidCall);
    return static_cast<double>(kEpoch.daysTo(date));
}

double TimeSerial(int hour, int minute, int second)
{
    const long long secs = static_cast<long long>(hour) * 3600 + static_cast<long long>(minute) * 60 + second;
    return static_cast<double>(secs) / 86400.0;
}

double ToSerial(const QDate& date)
{
    return static_cast<double>(kEpoch.daysTo(date));
}

double ToSerial(const QDateTime& dateTime)
{
    const double days = ToSerial(dateTime.date());
    const QTime t = dateTime.time();
    const double frac = (t.hour() * 3600 + t.minute() * 60 + t.second()) / 86400.0;
    return days >= 0 ? days + frac : days - frac;
}

QDate SerialToDate(double serial)
{
    qint64 days;
    int seconds;
    split(serial, days, seconds);
    return kEpoch.addDays(days);
}

QTime SerialToTime(double serial)
{
    qint64 days;
    int seconds;
    split(serial, days, seconds);
    return QTime(0, 0).addSecs(seconds);
}

QDateTime SerialToDateTime(double serial)
{
    return QDateTime(SerialToDate(serial), SerialToTime(serial));
}

int Year(double serial) { return SerialToDate(serial).year(); }
int Month(double serial) { return SerialToDate(serial).month(); }
int Day(double serial) { return SerialToDate(serial).day(); }
int Hour(double serial) { return SerialToTime(serial).hour(); }
int Minute(double serial) { return SerialToTime(serial).minute(); }
int Second(double serial) { return SerialToTime(serial).second(); }
int Weekday(double serial) { return SerialToDate(serial).dayOfWeek() % 7 + 1; }

double Now()
{
    const auto& source = wallClock();
    return ToSerial(source ? source() : QDateTime::currentDateTime());
}

double Today() { return std::trunc(Now()); }

void SetWallClock(std::function<QDateTime()> source)
{
    wallClock() = std::move(source);
}

} // namespace basic
