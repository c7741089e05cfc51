/*
 * Turns the payloads of the meters' PAR, GLP and calibration replies, and single turbidity
 * readings, into report text and values. The PAR readers yield the meter date and expiry days that
 * GlpReportPortable needs to judge the calibration's age, so PAR has to be read before GLP. Token
 * replies are consumed strictly from left to right, and a missing token ends the report with the
 * text built so far. No state is kept between calls; the wording comes from the dict callback.
 */
#include "portable/PortableGlp.h"

#include "core/Conversions.h"
#include "platform/basic/DateTime.h"
#include "platform/basic/Format.h"
#include "platform/basic/Number.h"
#include "core/link/PortableFrame.h"
#include "portable/StatusDecode.h"

#include <cmath>

namespace portable {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

} // namespace

std::optional<double> MeterNumber(const QString& text)
{
    // The meter writes a point whatever the computer's regional settings.
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

namespace {

// A whole number in the text, or nothing.
std::optional<int> whole(const QString& text)
{
    const std::optional<double> number = MeterNumber(text);
    if (!number)
        return std::nullopt;
    const double v = *number;
    // The range is tested before rounding, so 32767.4 is refused, and the cast to int cannot
    // overflow.
    if (std::abs(v) > 32767)
        return std::nullopt;
    return int(basic::RoundHalfEven(v));
}

// The meter date from "DDMM" and a year; nothing when a part is no number
// or the date cannot be made.
std::optional<double> meterDate(const QString& dayMonth, const QString& year)
{
    // "0512" gives day 5 and month 12. Only the year's range is tested here, so a two-digit year
    // is refused; day and month go to DateSerial as read.
    const auto d = whole(dayMonth.mid(0, 2));
    const auto m = whole(dayMonth.mid(2, 2));
    const auto y = whole(year);
    if (!d || !m || !y || *y < 100 || *y > 9999)
        return std::nullopt;
    return basic::DateSerial(*y, *m, *d);
}

// The number the leading digits of a date or time part spell.
int leading(const QString& part)
{
    // Text without a leading digit gives 0. The callers pass at most four characters, so the value
    // cannot overflow.
    int v = 0;
    for (QChar c : part) {
        if (!c.isDigit())
            break;
        v = v * 10 + c.digitValue();
    }
    return v;
}

// The PAR values with the meter's date and the days to the calibration's
// expiry; not numeric when either is missing.
ParValues withDates(ParValues par, std::optional<double> date, std::optional<int> expiry)
{
    // The ID and its text stay filled in `par`; only the date and the expiry keep their defaults
    // of 0.
    if (!date || !expiry) {
        par.numeric = false;
        return par;
    }
    par.meterDate = *date;
    par.expiryDays = *expiry;
    return par;
}

double calibrationDate(const QString& token, int yearChars)
{
    // The token is day, month, year: "050312" with yearChars 2 gives day 5, month 3 and 12 for
    // MeterYear, while yearChars 4 reads "05032012".
    return basic::DateSerial(Util::MeterYear(leading(token.mid(4, yearChars))), leading(token.mid(2, 2)),
                             leading(token.mid(0, 2)));
}

QString shortTime(const QString& token)
{
    // "0930" becomes 9:30; the seconds are set to 0.
    return basic::FormatDate(basic::TimeSerial(leading(token.mid(0, 2)), leading(token.mid(2, 2)), 0),
                             QStringLiteral("Short Time"));
}

// A value sent in tenths with its decimal point: the token without its
// second-to-last character, divided by 10.
std::optional<double> tenths(const QString& token)
{
    if (token.size() < 2)
        return std::nullopt;
    QString digits = token;
    // The separator is removed by position, whatever character it is: "12.5" and "12,5" both
    // become "125" and then 12.5.
    digits.remove(digits.size() - 2, 1);
    const std::optional<double> v = MeterNumber(digits);
    if (!v)
        return std::nullopt;
    return *v / 10;
}

} // namespace

ParValues ParReply53704(const QString& payload)
{
    ParValues par;
    QString text = payload;
    // The fields are found by position, so a leading blank left in place would shift each of them.
    while (text.startsWith(QLatin1Char(' ')))
        text.remove(0, 1);
    // Field n starts at character (n - 1) * 7, so field 8 starts at 49. Once trimmed, its four
    // useful characters follow a prefix of one character in fields 1 to 3 and of two in the later
    // ones.
    auto field = [&text](int n) {
        const QString f = text.mid((n - 1) * 7, 7).trimmed();
        return f.mid(n <= 3 ? 1 : 2, 4);
    };
    const QString id = field(8);
    par.instrumentId = InstrumentId(id);
    par.shown = QStringLiteral("Id.: ") + par.instrumentId + kCrLf + kCrLf;
    par.haveId = true;
    // This is set even for a short reply: fields beyond its end read as empty, and an empty date
    // or expiry field then clears `numeric` in withDates.
    par.complete = true;
    return withDates(par, meterDate(field(6), field(7)), whole(field(3)));
}

ParValues ParReply53714(const QString& payload)
{
    ParValues par;
    QString rest = payload;
    const QString t1 = get_token(rest);
    if (t1.isEmpty())
        return par;
    const QString id = t1.right(4);
    par.instrumentId = InstrumentId(id);
    // The text shows the last four characters as sent, whereas ParReply53704 shows the result of
    // InstrumentId.
    par.shown = QStringLiteral("Id.: ") + id + kCrLf + kCrLf;
    par.haveId = true;
    // The second token carries nothing used here, but it must be taken off for the third to be the
    // next.
    if (get_token(rest).isEmpty())
        return par;
    const QString t3 = get_token(rest);
    if (t3.isEmpty())
        return par;
    const QString t4 = get_token(rest);
    if (t4.isEmpty())
        return par;
    const QString t5 = get_token(rest);
    if (t5.isEmpty())
        return par;
    par.complete = true;
    // Day and month are the last four characters of the third token, the year characters 3 to 6 of
    // the fourth. The expiry has two characters, so it is at most 99 days.
    return withDates(par, meterDate(t3.right(4), t4.mid(2, 4)), whole(t5.right(2)));
}

int ProbeCondition(double offset, double slope)
{
    offset = std::abs(offset);
    slope = std::abs(slope);
    // The slope is good from 52.9 to 62.1 and dead below 40.25 or above 74.75. An offset of 45 mV
    // with a slope of 57.5 gives 1; an offset of exactly 30 is still good.
    if (offset > 60 || slope > 57.5 * 1.3 || slope < 57.5 * 0.7)
        return 2;
    if (offset > 30 || slope > 57.5 * 1.08 || slope < 57.5 * 0.92)
        return 1;
    return 0;
}

PortableGlpReport GlpReportPortable(const QString& payload, int expiryDays, double meterDateValue, bool fullForm,
                                    const std::function<QString(int)>& dict)
{
    PortableGlpReport report;
    // `out` refers to the report's own text, so each early return below hands back what was
    // written so far, with `complete` still false.
    QString& out = report.text;
    QString rest = payload;
    // All reads share `rest`, so the order of the token() calls must stay that of the fields in
    // the reply.
    auto token = [&rest] { return get_token(rest); };
    auto valueLine = [&](int entry, const QString& value, const char* unit) {
        out += dict(entry) + QStringLiteral(" \t") + value + QLatin1String(unit) + kCrLf;
    };

    // Section 1: the pH calibration.
    const QString state = token();
    if (state.isEmpty())
        return report;
    bool toSecond = false;
    // After "N" or "0" no calibration fields follow: the next token already belongs to the mV
    // section. Any other token announces a pH calibration.
    if (state == QLatin1String("N")) {
        out += dict(124) + kCrLf + kCrLf;
        toSecond = true;
    } else if (state == QLatin1String("0")) {
        out += dict(107) + kCrLf + kCrLf + dict(109) + kCrLf + kCrLf;
        toSecond = true;
    }
    if (!toSecond) {
        out += dict(107) + kCrLf + kCrLf;
        // The percentage stands before the date in the reply, so it is read here although it is
        // printed last.
        const QString percentage = fullForm ? token() : QString();
        const QString date = token();
        if (date.isEmpty())
            return report;
        const double calDate = calibrationDate(date, 2);
        // 0 none set, 1 expired, 2 valid.
        int expiry = 0;
        // The day the period ends counts as expired: calibrated on day 100 with 30 days to run,
        // the meter date 130 leaves 0 and gives 1, while 129 gives 2.
        if (expiryDays != 0)
            expiry = (calDate + expiryDays) - meterDateValue <= 0 ? 1 : 2;
        out += basic::FormatDate(calDate, QStringLiteral("Short Date")) + QLatin1Char(' ');
        const QString time = token();
        if (time.isEmpty())
            return report;
        out += shortTime(time) + kCrLf + kCrLf;

        const QString offsetToken = token();
        if (offsetToken.isEmpty())
            return report;
        // With "N" the offset stays 0, which counts as good in ProbeCondition, and no line is
        // printed.
        double offset = 0;
        if (offsetToken != QLatin1String("N")) {
            if (fullForm) {
                // In the full form an offset that is no number only loses its line; in the short
                // form it fails the whole read.
                if (const std::optional<double> v = MeterNumber(offsetToken)) {
                    offset = *v;
                    valueLine(110, basic::Format(offset, QStringLiteral("#0.0")), " mV");
                }
            } else {
                const auto v = tenths(offsetToken);
                if (!v) {
                    report.failed = true;
                    return report;
                }
                offset = *v;
                valueLine(110, basic::CStr(offset), " mV");
            }
        }
        const QString slopeToken = token();
        if (slopeToken.isEmpty())
            return report;
        double slope = 0;
        if (slopeToken != QLatin1String("N")) {
            // Unlike the offset, the slope comes in tenths in both forms. If it is "N", or
            // unreadable in the full form, it stays 0, which ProbeCondition rates 2.
            const auto v = tenths(slopeToken);
            if (v) {
                slope = *v;
                valueLine(111, fullForm ? basic::Format(slope, QStringLiteral("#0.0#")) : basic::CStr(slope),
                          " mV/pH");
            } else if (!fullForm) {
                report.failed = true;
                return report;
            }
        }
        // An "N" must still be read as a token, so that the second buffer is not taken for the
        // first.
        for (int entry : {112, 113}) {
            const QString buffer = token();
            if (buffer.isEmpty())
                return report;
            if (buffer != QLatin1String("N"))
                valueLine(entry, buffer, " pH");
        }
        out += kCrLf;
        // The judgement needs both values, so it follows the buffer lines. A valid expiry (2) adds
        // no text.
        const int condition = ProbeCondition(offset, slope);
        if (condition == 2)
            out += QStringLiteral("Dead pH probe ") + kCrLf;
        else if (condition == 1)
            out += QStringLiteral("Old pH probe ") + kCrLf;
        if (expiry == 1)
            out += dict(127) + QLatin1Char(' ') + kCrLf;
        else if (expiry == 0)
            out += dict(148) + QLatin1Char(' ') + kCrLf;
        if (fullForm) {
            if (percentage.isEmpty())
                return report;
            if (percentage != QLatin1String("255"))
                valueLine(180, percentage, " %");
        }
    }

    // Section 2: the mV calibration.
    out += kCrLf + kCrLf + dict(108) + kCrLf + kCrLf;
    const QString second = token();
    if (second.isEmpty())
        return report;
    if (second == QLatin1String("0")) {
        out += dict(109) + kCrLf + kCrLf;
        report.complete = true;
        return report;
    }
    const QString date = token();
    if (date.isEmpty())
        return report;
    // Here the year has four digits, not two as in the pH section, and no expiry is judged.
    out += basic::FormatDate(calibrationDate(date, 4), QStringLiteral("Short Date")) + QLatin1Char(' ');
    const QString time = token();
    if (time.isEmpty())
        return report;
    out += shortTime(time) + kCrLf + kCrLf;
    // All three values must be present for a complete report; an "N" counts as present but prints
    // no line.
    for (int entry : {112, 113, 114}) {
        const QString value = token();
        if (value.isEmpty())
            return report;
        if (value != QLatin1String("N"))
            valueLine(entry, value, " mV");
    }
    report.complete = true;
    return report;
}

} // namespace portable

namespace RQ56246 {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

} // namespace

TurbidityCalibration TurbidityCalibrationReport(const QByteArray& received, bool y791,
                                                const std::function<QString(int)>& dict)
{
    static const char* labels[2][3] = {{"0 NTU", "10 NTU", "500 NTU"}, {"0 EBC", "2.50 EBC", "125 EBC"}};
    TurbidityCalibration report;
    if (received.isEmpty())
        return report;
    report.captionSet = true;
    QByteArray rest = received;
    CleanTurbidityReply(rest);
    // In a reply of three 20-byte frames, 25 and 45 are offset 5 of the second and third frame,
    // the place the loop tests in each frame. "00" in either replaces the whole report with one
    // message.
    if (rest.mid(25, 2) == "00" || rest.mid(45, 2) == "00") {
        report.text = kCrLf + dict(159) + kCrLf;
        return report;
    }
    for (int point = 1; point <= 3; ++point) {
        // Frames come off the end: of 60 bytes, point 1 is bytes 40 to 59, point 2 is 20 to 39 and
        // point 3 is 0 to 19. The frame must be copied before the chop.
        const QByteArray frame = rest.size() == 20 ? rest : rest.right(20);
        rest.chop(20);
        if (frame.size() < 20) {
            report.result = 0;
            return report;
        }
        // In a 60-byte reply only point 3 can get here with "00", since the test before the loop
        // has dealt with the other two.
        if (frame.mid(5, 2) == "00")
            continue;
        QByteArray payload;
        // A faulty frame ends the report but leaves `result` at 1 and keeps the points already
        // written.
        if (StxEtxCheckFrame::TestRecord(frame, &payload) != StxEtxCheckFrame::Test::Ok)
            return report;
        // The day stands before the month: "20120503093010.02" is 5 March 2012, 9:30, reading
        // 10.02.
        const auto year = DigitsValue(payload.mid(0, 4));
        const auto day = DigitsValue(payload.mid(4, 2));
        const auto month = DigitsValue(payload.mid(6, 2));
        const auto hour = DigitsValue(payload.mid(8, 2));
        const auto minute = DigitsValue(payload.mid(10, 2));
        const QString reading = QString::fromLatin1(payload.mid(12, 5));
        const std::optional<double> number = portable::MeterNumber(reading);
        // All fields are checked before any text is added, so a refused point leaves no partial
        // block behind.
        if (!year || !day || !month || !hour || !minute || *year < 100 || !number) {
            report.result = 0;
            return report;
        }
        const double value = *number;
        QString shown;
        // A reading without a point is divided by 4 as an integer, dropping the remainder: 503
        // gives 125. One with a point keeps its fraction.
        if (reading.contains(QLatin1Char('.')))
            shown = basic::Format(y791 ? value / 4 : value, QStringLiteral("#0.00"));
        else
            shown = basic::Format(y791 ? double(int32_t(basic::RoundHalfEven(value)) / 4) : value,
                                  QStringLiteral("####0"));
        const QString indent(4, QLatin1Char(' '));
        report.text += kCrLf;
        report.text += dict(152) + QString::number(point) + QStringLiteral(": ") +
                       QLatin1String(labels[y791 ? 1 : 0][point - 1]) + kCrLf;
        report.text += indent + dict(31) + QStringLiteral(": ") +
                       basic::FormatDate(basic::DateSerial(*year, *month, *day), QStringLiteral("Short Date")) + kCrLf;
        report.text += indent + dict(32) + QStringLiteral(": ") +
                       basic::FormatDate(basic::TimeSerial(*hour, *minute, 0), QStringLiteral("Short Time")) + kCrLf;
        report.text += indent + dict(149) + QStringLiteral(": ") + shown + kCrLf;
    }
    return report;
}

} // namespace RQ56246

namespace RQ56246 {

std::optional<TurbidityCell> TurbidityReadingCell(const QString& reading, bool y791)
{
    const QString r = reading.trimmed();
    if (!basic::IsNumeric(r))
        return std::nullopt;
    // The meter writes its readings with a point whatever the regional
    // settings say: read them as such, so 1.5 NTU is not taken for 15.
    double v = basic::Val(r);
    bool decimals = r.contains(QLatin1Char('.'));
    // Zero and negative readings are not converted.
    if (y791 && v > 0) {
        if (v <= 40) {
            // The quarter is cut to two decimals, not rounded: 9.99 gives 2.49. A whole reading
            // can gain decimals here: 10 is shown as 2.50, while 8 becomes 02.
            const double quarter = basic::Fix(v * 0.25 * 100) / 100;
            if (quarter != std::floor(quarter))
                decimals = true;
            v = quarter;
        } else if (v <= 50) {
            // Adding 0.5 before the cut rounds to the nearest whole number: 42 gives 11, and 45
            // gives 11.75, cut to 11.
            const double rounded = v * 0.25 + 0.5;
            const double whole = basic::Fix(rounded);
            if (rounded != whole)
                decimals = false;
            v = whole;
        } else if (v < 1000) {
            // Here the quarter is cut without rounding: 999 gives 249.
            v = basic::Fix(v * 0.25);
        } else {
            v = 250;
        }
    }
    TurbidityCell cell;
    // Readings shown with decimals leave here, before the over-range test.
    if (decimals) {
        cell.format = QStringLiteral("0.00");
        cell.entry = basic::Format(v, QStringLiteral("#0.00"));
        return cell;
    }
    cell.format = QStringLiteral("###00");
    // The test uses the text as read, because `v` may already have been converted to 250. The mark
    // 1001 is shown as the end of the range, 1000 or 250.
    if (basic::Val(r) == 1001) {
        cell.overRange = true;
        v = y791 ? 250 : 1000;
    }
    cell.entry = basic::Format(v, QStringLiteral("###00"));
    return cell;
}

} // namespace RQ56246
