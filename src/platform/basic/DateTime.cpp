/*
 * Turns calendar parts, Qt dates and typed texts into day serials, and serials back into dates and
 * times. The ways back go through split, which rounds to the second, so the date and the time
 * taken from one serial agree even when the rounding reaches midnight. CDate first lets takeTime
 * cut a time off the end of the text, then gives what is left to takeDate and joins the two.
 * Unreadable input raises a run-time error, which IsDate turns into false. The state kept between
 * calls is the replaceable clock source and one compiled time pattern per thread.
 */
#include "platform/basic/DateTime.h"

#include "platform/basic/Number.h"
#include "platform/basic/Regional.h"

#include <QRegularExpression>
#include <optional>

#include <cmath>

namespace basic {

namespace {

// Day 0 of the serials; 1 January 1900 is therefore day 2.
const QDate kEpoch(1899, 12, 30);

// An empty function stands for the system clock. Returned by reference so that SetWallClock can
// replace it.
std::function<QDateTime()>& wallClock()
{
    static std::function<QDateTime()> source;
    return source;
}

// Seconds of the day of a serial, carried into the day when they reach 24 h.
void split(double serial, qint64& days, int& seconds)
{
    // Truncation, not rounding down, keeps the time of a negative serial as a magnitude: -1.25
    // splits into day -1 and 21600 seconds, 06:00.
    double whole = std::trunc(serial);
    double frac = std::fabs(serial - whole);
    long long secs = std::llround(frac * 86400.0);
    // Rounding can fill the day: 2.999999 gives 86400 seconds and becomes day 3 at 0 seconds. A
    // negative serial carries away from zero.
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
    // Year and month become one count of months, so a month outside 1 to 12 moves the year: month
    // 14 of 2001 is 24025 months, which is 2002 with 1 left over, February.
    const long long months = static_cast<long long>(WindowYear(year)) * 12 + (month - 1);
    // C++ division rounds towards zero; the negative case rounds down by hand, which keeps m
    // between 1 and 12.
    const long long y = months >= 0 ? months / 12 : -((-months + 11) / 12);
    const int m = static_cast<int>(months - y * 12) + 1;
    if (y < 100 || y > 9999)
        raise(Err::InvalidCall);
    // Counting days from the first of the month lets the day roll over: day 0 of March 2002 is 28
    // February.
    const QDate date = QDate(static_cast<int>(y), m, 1).addDays(static_cast<qint64>(day) - 1);
    // Tested again because the days may have carried the date out of the year range.
    if (date.year() < 100 || date.year() > 9999)
        raise(Err::InvalidCall);
    return static_cast<double>(kEpoch.daysTo(date));
}

double TimeSerial(int hour, int minute, int second)
{
    // Widened before multiplying, so large hour counts do not overflow an int. The result is not
    // cut to one day: 25 hours give a little over 1.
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
    // Before day 0 the time is subtracted, to match split. Milliseconds are dropped above.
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
// Qt counts Monday as 1 and Sunday as 7; the remainder turns Sunday into 0 before the 1 is added.
int Weekday(double serial) { return SerialToDate(serial).dayOfWeek() % 7 + 1; }

namespace {

// Only the first three letters count, so "Sept" and "September" both give 9. 0 means no month.
int monthFromName(const QString& word)
{
    static const char* const names[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                        "jul", "aug", "sep", "oct", "nov", "dec"};
    if (word.size() < 3)
        return 0;
    const QString w = word.left(3).toLower();
    for (int m = 0; m < 12; ++m)
        if (w == QLatin1String(names[m]))
            return m + 1;
    return 0;
}

// The pattern of a time under the regional settings r: built and compiled
// once per thread while the settings stay the same (a date is read for every
// row the clock writes).
const QRegularExpression& timePattern(const RegionalSettings& r)
{
    struct Compiled {
        QString sTime, sDate, s1159, s2359;
        QRegularExpression re;
    };
    // The four texts are the key of the cached pattern. The returned reference holds until a call
    // on the same thread finds other settings.
    thread_local std::optional<Compiled> compiled;
    if (compiled && compiled->sTime == r.sTime && compiled->sDate == r.sDate && compiled->s1159 == r.s1159
        && compiled->s2359 == r.s2359)
        return compiled->re;
    // A colon is accepted under any settings. The regional separator is left out when it is also
    // the date separator; otherwise "12.03" would be taken as a time.
    QString sep = QStringLiteral(":");
    if (!r.sTime.isEmpty() && r.sTime != sep && r.sTime != r.sDate)
        sep = QStringLiteral("(?::|%1)").arg(QRegularExpression::escape(r.sTime));
    QStringList designators;
    for (const QString& d : {r.s1159, r.s2359})
        if (!d.isEmpty())
            designators << QRegularExpression::escape(d);
    designators << QStringLiteral("AM") << QStringLiteral("PM") << QStringLiteral("A") << QStringLiteral("P");
    // Anchored at the end of the text and begun at its start or after a blank, so in "3/15/2002
    // 14:30" only "14:30" matches.
    QRegularExpression re(QStringLiteral("(?:^|\\s)(\\d{1,2})%1(\\d{1,2})(?:%1(\\d{1,2}))?\\s*(%2)?\\s*$")
                              .arg(sep, designators.join(u'|')),
                          QRegularExpression::CaseInsensitiveOption);
    re.optimize();
    compiled = Compiled{r.sTime, r.sDate, r.s1159, r.s2359, std::move(re)};
    return compiled->re;
}

// Reads the time part out of `s` (removing it); false when there is none.
bool takeTime(QString& s, double& fraction)
{
    const RegionalSettings& r = regional();
    const QRegularExpressionMatch m = timePattern(r).match(s);
    if (!m.hasMatch())
        return false;
    int h = m.captured(1).toInt();
    const int mi = m.captured(2).toInt();
    const int sec = m.captured(3).isEmpty() ? 0 : m.captured(3).toInt();
    const QString designator = m.captured(4);
    if (!designator.isEmpty()) {
        const bool pm = designator.compare(r.s2359, Qt::CaseInsensitive) == 0
                        || designator.compare(QStringLiteral("PM"), Qt::CaseInsensitive) == 0
                        || designator.compare(QStringLiteral("P"), Qt::CaseInsensitive) == 0;
        if (h < 1 || h > 12)
            raise(Err::TypeMismatch);
        // 12 AM becomes hour 0 and 12 PM hour 12.
        h = (h % 12) + (pm ? 12 : 0);
    }
    // A text shaped like a time but out of range is an error; it is not tried as a date.
    if (h > 23 || mi > 59 || sec > 59)
        raise(Err::TypeMismatch);
    fraction = TimeSerial(h, mi, sec);
    s = s.left(m.capturedStart()).trimmed();
    return true;
}

// Unlike DateSerial nothing rolls over here: 31 April raises an error.
double dateOf(int y, int m, int d)
{
    if (y >= 0 && y < 100)
        y = WindowYear(y);
    const QDate date(y, m, d);
    if (!date.isValid() || y < 100 || y > 9999)
        raise(Err::TypeMismatch);
    return ToSerial(date);
}

// Lets takeDate try an order of day and month without raising an error.
bool validDay(int y, int m, int d)
{
    if (y >= 0 && y < 100)
        y = WindowYear(y);
    return QDate(y, m, d).isValid();
}

double takeDate(const QString& s)
{
    const RegionalSettings& r = regional();
    QStringList numbers;
    int month = 0;
    bool foreignDot = false;   // a "." that is not the date separator
    qsizetype i = 0;
    while (i < s.size()) {
        const QChar c = s.at(i);
        if (c.isDigit()) {
            qsizetype j = i;
            while (j < s.size() && s.at(j).isDigit())
                ++j;
            numbers << s.mid(i, j - i);
            i = j;
        } else if (c.isLetter()) {
            qsizetype j = i;
            while (j < s.size() && s.at(j).isLetter())
                ++j;
            // One month name is allowed and no other word, so a weekday name in the text raises an
            // error.
            if (month != 0 || (month = monthFromName(s.mid(i, j - i))) == 0)
                raise(Err::TypeMismatch);
            i = j;
        } else if (!r.sDate.isEmpty() && QStringView(s).mid(i).startsWith(r.sDate)) {
            i += r.sDate.size();
        } else if (c == u'/' || c == u'-' || c == u'.' || c == u',' || c == u' ') {
            foreignDot = foreignDot || c == u'.';
            ++i;
        } else {
            raise(Err::TypeMismatch);
        }
    }
    for (const QString& n : numbers)
        if (n.size() > 4)
            raise(Err::TypeMismatch);
    const int thisYear = Year(Now());
    if (month != 0) {
        if (numbers.size() == 1)
            return dateOf(thisYear, month, numbers[0].toInt());
        if (numbers.size() != 2)
            raise(Err::TypeMismatch);
        // Beside a month name, a number of three or more digits or above 31 is the year: "2002 Mar
        // 15" has the year first, "15 Mar 02" the day.
        const bool yearFirst = numbers[0].size() > 2 || numbers[0].toInt() > 31;
        return yearFirst ? dateOf(numbers[0].toInt(), month, numbers[1].toInt())
                         : dateOf(numbers[1].toInt(), month, numbers[0].toInt());
    }
    if (numbers.size() == 3) {
        const int a = numbers[0].toInt(), b = numbers[1].toInt(), c = numbers[2].toInt();
        // "2002-15-03" is no valid year-month-day, so it is read as 15 March. A first number of
        // one or two digits gets no second try.
        if (numbers[0].size() > 2 || r.iDate == 2)
            return validDay(a, b, c) || numbers[0].size() <= 2 ? dateOf(a, b, c) : dateOf(a, c, b);
        // Month-day order by the settings; the other order when it gives no date.
        int m = r.iDate == 1 ? b : a;
        int d = r.iDate == 1 ? a : b;
        // With day-first settings "3/15/2002" gives month 15 and is turned round to 15 March. When
        // neither order is valid, dateOf raises the error.
        if (!validDay(c, m, d))
            std::swap(m, d);
        return dateOf(c, m, d);
    }
    if (numbers.size() == 2 && !foreignDot) {
        int m = r.iDate == 1 ? numbers[1].toInt() : numbers[0].toInt();
        int d = r.iDate == 1 ? numbers[0].toInt() : numbers[1].toInt();
        if (!validDay(thisYear, m, d))
            std::swap(m, d);
        return dateOf(thisYear, m, d);
    }
    raise(Err::TypeMismatch);
}

} // namespace

double CDate(const QString& text)
{
    QString s = text.trimmed();
    if (s.isEmpty())
        raise(Err::TypeMismatch);
    double fraction = 0;
    // The time has to go first: takeDate refuses a colon unless it is the date separator.
    const bool hasTime = takeTime(s, fraction);
    if (s.isEmpty()) {
        if (!hasTime)
            raise(Err::TypeMismatch);
        return fraction;
    }
    const double day = takeDate(s);
    // The same sign rule as in ToSerial, so that split finds the time again.
    return day >= 0 ? day + fraction : day - fraction;
}

bool IsDate(const QString& text)
{
    return PassOver([&] { CDate(text); });
}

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
