/*
 * Turns the raw replies of the portable meters into records, lot lists and report texts, with no
 * port, window or shared state involved. A lot directory goes through two steps:
 * DecodeLotDirectory checks the bytes and splits them into entries, then DirectoryLots numbers
 * those entries and works out sample counts for the model. The calibration reports take their
 * payload apart token by token, so the order of the reads is the format itself. Bad input does not
 * throw here by design of the results: it comes back as an empty optional, a cleared ok or an
 * incomplete report holding the text so far.
 */
#include "portable/StatusDecode.h"

#include "core/Conversions.h"
#include "platform/basic/DateTime.h"
#include "platform/basic/Format.h"
#include "platform/basic/Number.h"
#include "core/link/PortableFrame.h"

#include <cmath>

namespace portable {

namespace {

// Empty when the field as a whole is not numeric, so that callers can tell a bad field from a real
// 0.
std::optional<double> number(const QByteArray& field)
{
    const QString text = QString::fromLatin1(field);
    if (!basic::IsNumeric(text))
        return std::nullopt;
    return basic::CDbl(text);
}

} // namespace

GenericStatus DecodeGenericStatus(const QByteArray& packet, int nch)
{
    GenericStatus status;
    if (packet.size() < 4)
        return status;
    // The bound of size - 1 keeps a single trailing byte from being taken for a record: 21 bytes
    // give records at 0 and 10 and stop before 20.
    for (qsizetype p = 0; p < packet.size() - 1; p += 10) {
        GenericRecord record;
        // "0100251100" with nch 2 gives lot 1, 25 samples and channels 1 and 2 on. A bad lot
        // number ends the read without adding its record, while a bad sample count ends it after
        // the record was added, with samples empty.
        const std::optional<double> lot = number(packet.mid(p, 2));
        if (!lot) {
            status.ok = false;
            return status;
        }
        record.lot = *lot;
        record.samples = number(packet.mid(p + 2, 4));
        // The flags start at p + 6 for channel 1. The limit of 4 keeps j inside the channel array,
        // whose index 0 stays unused, and a flag past the end of a short packet reads as off.
        for (int j = 1; j <= std::min(nch, 4); ++j)
            record.channel[j] = p + 5 + j < packet.size() && packet.at(p + 5 + j) == '1';
        status.records.append(record);
        if (!record.samples) {
            status.ok = false;
            return status;
        }
    }
    return status;
}

std::optional<LotDirectory> DecodeLotDirectory(const QByteArray& reply, bool tagged)
{
    QByteArray bytes = reply;
    if (bytes.startsWith(STX))
        bytes.remove(0, 1);
    // The read position shared by textField and fixedField. Each successful read moves it past the
    // field and its separator, so the calls must stay in the order of the fields in the reply.
    qsizetype pos = 0;
    // A decimal text field closed by a blank.
    auto textField = [&](bool whole) -> std::optional<double> {
        const qsizetype blank = bytes.indexOf(' ', pos);
        if (blank < 0)
            return std::nullopt;
        const QString text = QString::fromLatin1(bytes.mid(pos, blank - pos));
        pos = blank + 1;
        // With whole false the text goes through Val without the IsNumeric test, so only a missing
        // blank can make the field fail. The entry count is read this way; the other text fields
        // must be numeric from end to end.
        if (!whole)
            return basic::Val(text);
        if (!basic::IsNumeric(text))
            return std::nullopt;
        return basic::CDbl(text);
    };
    // A fixed field and the separator byte after it.
    auto fixedField = [&](int width) -> std::optional<QByteArray> {
        // The separator must be there too, but its value is not compared. Taking fields by width
        // lets binary bytes equal to a blank or ETX pass through as data.
        if (pos + width + 1 > bytes.size())
            return std::nullopt;
        const QByteArray field = bytes.mid(pos, width);
        pos += width + 1;
        return field;
    };
    auto digits = [](const QByteArray& field, int from) -> std::optional<int> {
        const QByteArray two = field.mid(from, 2);
        // Both characters are tested because toInt alone would also accept a sign or a leading
        // space, such as "+5".
        if (two.size() != 2 || !std::isdigit(uchar(two[0])) || !std::isdigit(uchar(two[1])))
            return std::nullopt;
        return two.toInt();
    };

    LotDirectory d;
    const auto lot0 = textField(true);
    const auto count = textField(false);
    const auto previous = textField(true);
    // The ranges are checked before the casts below, since converting a double that does not fit
    // the integer type is undefined.
    if (!lot0 || !count || !previous || std::abs(*lot0) > 2147483647.0 || *count < 0 || *count > 32767
        || std::abs(*previous) > 32767)
        return std::nullopt;
    d.lot0Samples = int32_t(basic::RoundHalfEven(*lot0));
    d.entryCount = int(*count);
    d.previousLot = int(basic::RoundHalfEven(*previous));
    for (int i = 0; i < d.entryCount; ++i) {
        DirectoryEntry e;
        // One entry's fixed part takes 20 bytes with separators: 3 + 3 + 7 + 5 + 2. The first
        // field must be present to keep the position right, but its value is not used.
        const auto a = fixedField(2);
        const auto b = fixedField(2);
        const auto c = fixedField(6);
        const auto t = fixedField(4);
        const auto flags = fixedField(1);
        if (!a || !b || !c || !t || !flags)
            return std::nullopt;
        // High byte first: 0x01 0x90 gives 400. The uchar casts stop a byte of 0x80 or more from
        // being sign-extended before the two are joined; the sign comes only from the final
        // int16_t.
        e.byteCount = int16_t(uint16_t((uchar(b->at(0)) << 8) | uchar(b->at(1))));
        // Day, month, year, two digits each: "150324" is day 15, month 3, year 24, which MeterYear
        // then turns into the year kept.
        const auto day = digits(*c, 0), month = digits(*c, 2), year = digits(*c, 4);
        const auto hour = digits(*t, 0), minute = digits(*t, 2);
        if (!day || !month || !year || !hour || !minute)
            return std::nullopt;
        e.day = *day;
        e.month = *month;
        e.year = Util::MeterYear(*year);
        e.hour = *hour;
        e.minute = *minute;
        e.flags = uchar(flags->at(0));
        if (tagged) {
            const auto interval = fixedField(1);
            const auto tag = fixedField(7);
            if (!interval || !tag || !std::isdigit(uchar(interval->at(0))))
                return std::nullopt;
            e.intervalMinutes = interval->at(0) - '0';
            e.tag = *tag;
        } else {
            // The untagged interval has no fixed width: it runs to the next blank and may have
            // decimals, unlike the single digit of the tagged form.
            const auto interval = textField(true);
            if (!interval)
                return std::nullopt;
            e.intervalMinutes = *interval;
        }
        d.entries.append(e);
    }
    // ETX must be the last byte, right after the last announced entry.
    if (bytes.size() != pos + 1 || bytes.at(pos) != ETX)
        return std::nullopt;
    return d;
}

std::optional<std::vector<Globals::PortableLot>> DirectoryLots(const LotDirectory& directory, const QString& model,
                                                               int nch)
{
    const QString m = model.trimmed();
    const bool ph614Group = m == QLatin1String("PH 614") || m == QLatin1String("RQ 53964")
                            || m == QLatin1String("RQ 53914");
    // The channel of each flag bit that the model reports (0: not written).
    std::array<int, 4> channelOfBit{1, 0, 0, 0};
    // Index is the flag bit, value the channel it stands for. On the RQ 53964 bit 2 is channel 2
    // and bit 1 is ignored; a model not named here has only bit 0 looked at, as channel 1.
    if (m == QLatin1String("RQ 53394"))
        channelOfBit = {1, 2, 0, 0};
    else if (m == QLatin1String("RQ 53341") || m == QLatin1String("RQ 53314"))
        channelOfBit = {1, 2, 3, 4};
    else if (m == QLatin1String("RQ 53914") || m == QLatin1String("PH 614"))
        channelOfBit = {1, 2, 3, 0};
    else if (m == QLatin1String("RQ 53964"))
        channelOfBit = {1, 0, 2, 0};

    // Lot 0 takes one of the 17 places, so with lot-0 samples only 16 further entries fit.
    const int total = directory.entries.size() + (directory.lot0Samples != 0 ? 1 : 0);
    if (total > 17)
        return std::nullopt;
    std::vector<Globals::PortableLot> lots;
    if (directory.lot0Samples != 0) {
        Globals::PortableLot lot0;
        lot0.LotNumber = 0;
        lot0.SampleCount = directory.lot0Samples;
        lots.push_back(lot0);
    }
    int previous = directory.previousLot;
    for (const DirectoryEntry& e : directory.entries) {
        Globals::PortableLot lot;
        // A previousLot of 15 numbers the entries 16, 1, 2 and so on. The single subtraction keeps
        // numbers within 1 to 16 for a previousLot of 0 to 16.
        int number = previous + 1;
        if (number > 16)
            number -= 16;
        previous = number;
        lot.LotNumber = int16_t(number);
        lot.ByteCount = e.byteCount;
        lot.StartTime = basic::DateSerial(e.year, e.month, e.day) + basic::TimeSerial(e.hour, e.minute, 0);
        // Minutes become a fraction of a day, the unit of the date serial in StartTime: 15 minutes
        // are 15 * 60 / 86400, about 0.0104.
        lot.Interval = e.intervalMinutes * 60 * (1.0 / 86400);
        lot.FlagByte = e.flags;
        if (!e.tag.isEmpty()) {
            lot.LotTag = TagText(e.tag);
            lot.TagId = lot.LotTag;
        }
        int off = 0;
        for (int bit = 0; bit < 4; ++bit) {
            const int channel = channelOfBit[bit];
            if (channel == 0)
                continue;
            const bool on = (e.flags >> bit) & 1;
            lot.Channel[channel] = on;
            // A channel the model does not have cannot take samples away.
            if (!on && channel <= nch)
                ++off;
        }
        // Outside the PH 614 group each channel not counted as off takes 2 bytes per sample. With
        // two channels, 400 bytes and only bit 0 set on an RQ 53394, off is 1, the divisor 2 and
        // the count 200; with both bits set it is 100. Channels without a flag bit in channelOfBit
        // count as on.
        double divisor = ph614Group ? 4 : 2.0 * (nch - off);
        // A lot whose channels are all off holds no samples.
        lot.SampleCount = divisor > 0 ? int32_t(basic::RoundHalfEven(e.byteCount / divisor)) : 0;
        lots.push_back(lot);
    }
    return lots;
}

QString TagText(const QByteArray& tag)
{
    return QString::fromLatin1(tag.toHex().toUpper());
}

std::optional<int32_t> ParseSampleCount(const QByteArray& payload)
{
    const QByteArray digits = payload.trimmed();
    if (digits.isEmpty())
        return std::nullopt;
    for (char c : digits)
        if (!std::isdigit(uchar(c)))
            return std::nullopt;
    bool ok = false;
    const long long value = digits.toLongLong(&ok);
    // The 64-bit parse lets a value such as 3000000000 be read and then refused, instead of
    // wrapping in the int32_t cast. Longer digit strings that overflow even 64 bits clear ok.
    if (!ok || value > 2147483647LL)
        return std::nullopt;
    return int32_t(value);
}

QString InstrumentId(const QString& token)
{
    return basic::Format(token, QStringLiteral("0000"));
}

// Every token is read in payload order and an empty one means the payload has ended. There are two
// calibration sections, each led by a flag; "0" means no stamp or values follow in that section.
GlpReport GlpReportPH614(const QString& payload, const QString& model, const std::function<QString(int)>& dict)
{
    const QString crlf = QStringLiteral("\r\n");
    const QString m = model.trimmed();
    QString rest = payload;
    GlpReport report;
    // A reference into the report, so each early return below hands back the text built up to that
    // point with complete still false.
    QString& out = report.text;
    auto token = [&rest] { return get_token(rest); };
    auto dateTime = [&](const QString& date, const QString& time) {
        // The date is day, month and four-digit year, the time hours and minutes: "15032024" and
        // "0930" are 15 March 2024, 9:30.
        const double d = basic::DateSerial(int(basic::Val(date.mid(4, 4))), int(basic::Val(date.mid(2, 2))),
                                           int(basic::Val(date.mid(0, 2))));
        const double t = basic::TimeSerial(int(basic::Val(time.mid(0, 2))), int(basic::Val(time.mid(2, 2))), 0);
        return basic::FormatDate(d, QStringLiteral("Short Date")) + QLatin1Char(' ')
               + basic::FormatDate(t, QStringLiteral("Short Time"));
    };
    // The calibration's date (two tokens) and time as a line; false when the
    // payload ends before them.
    auto stampLine = [&] {
        QString date = token();
        date += token();
        if (date.isEmpty())
            return false;
        const QString time = token();
        if (time.isEmpty())
            return false;
        out += dateTime(date, time) + crlf + crlf;
        return true;
    };
    auto line = [&](int entry, const QString& value, const char* unit) {
        out += dict(entry) + QStringLiteral(" \t") + value + QLatin1String(unit) + crlf;
    };

    const QString id = token();
    report.instrumentId = InstrumentId(id);
    out = dict(67) + QLatin1Char(' ') + id + crlf + crlf;
    out += dict(107) + crlf + crlf;
    const QString flag = token();
    if (flag.isEmpty())
        return report;
    if (flag == QLatin1String("0")) {
        out += dict(109) + crlf + crlf;
    } else {
        if (!stampLine())
            return report;
        static const int entries[] = {110, 111, 112, 113};
        static const char* units[] = {" mV", " mV/pH", " pH", " pH"};
        for (int i = 0; i < 4; ++i) {
            const QString value = token();
            if (value.isEmpty())
                return report;
            // "N" leaves the line out, but its token has been consumed, so the next value still
            // meets its own entry and unit.
            if (value != QLatin1String("N"))
                line(entries[i], value, units[i]);
        }
    }
    // This model's report ends after the first section, so it is complete without a second flag.
    if (m == QLatin1String("RQ 53964")) {
        report.complete = true;
        return report;
    }
    out += crlf + crlf + dict(108) + crlf + crlf;
    const QString s1 = token();
    if (s1.isEmpty())
        return report;
    if (s1 == QLatin1String("0")) {
        out += dict(109) + crlf + crlf;
        report.complete = true;
        return report;
    }
    if (!stampLine())
        return report;
    // These two tokens are not shown, yet must be consumed to bring the next read to the value for
    // entry 112.
    if (token().isEmpty() || token().isEmpty())
        return report;
    const QString s7 = token();
    if (s7.isEmpty())
        return report;
    if (s7 != QLatin1String("N"))
        line(112, s7, " mV");
    const QString s8 = token();
    if (s8.isEmpty())
        return report;
    // This line has a fixed value and appears even when s8 is "N"; only a missing s8 token holds
    // it back.
    out += dict(113) + QStringLiteral(" \t") + QStringLiteral("350 mV") + crlf;
    if (s8 != QLatin1String("N"))
        line(114, s8, " mV");
    report.complete = true;
    return report;
}

namespace {

QString glpHeading(const QString& id, const std::function<QString(int)>& dict)
{
    const QString crlf = QStringLiteral("\r\n");
    return dict(67) + QLatin1Char(' ') + id + crlf + crlf + QString(18, QLatin1Char(' ')) + dict(82) + crlf + crlf;
}

QString calibrationDate(const QString& digits, const std::function<QString(int)>& dict)
{
    const double d = basic::DateSerial(int(basic::Val(digits.mid(4, 4))), int(basic::Val(digits.mid(2, 2))),
                                       int(basic::Val(digits.mid(0, 2))));
    return dict(84) + QStringLiteral(": ") + basic::FormatDate(d, QStringLiteral("Short Date")) +
           QStringLiteral("\r\n\r\n");
}

} // namespace

GlpReport GlpReport53314(const QString& payload, int nch, const std::function<QString(int)>& dict)
{
    QString rest = payload;
    GlpReport report;
    const QString id = get_token(rest);
    report.instrumentId = InstrumentId(id);
    report.text = glpHeading(id, dict);
    for (int j = 1; j <= nch; ++j) {
        const QString flag = get_token(rest);
        if (flag.isEmpty())
            return report;
        report.text += dict(13 + j) + QStringLiteral("\r\n");
        const bool calibrated = flag != QLatin1String("0");
        if (!calibrated)
            report.text += dict(109) + QStringLiteral("\r\n\r\n");
        // The date tokens are read after a "0" flag as well, otherwise the next channel would take
        // them for its flag. A missing date therefore leaves the report incomplete even for an
        // uncalibrated channel.
        QString date = get_token(rest);
        date += get_token(rest);
        if (date.isEmpty())
            return report;
        if (calibrated)
            report.text += calibrationDate(date, dict);
    }
    report.complete = true;
    return report;
}

GlpReport GlpReport53341(const QString& payload, const std::function<QString(int)>& dict)
{
    QString rest = payload;
    GlpReport report;
    const QString id = get_token(rest);
    report.instrumentId = InstrumentId(id);
    report.text = glpHeading(id, dict);
    const QString flag = get_token(rest);
    if (flag.isEmpty())
        return report;
    // Here a "0" flag ends the payload's needed part, so the report is complete without a date,
    // whereas GlpReport53314 still requires one.
    if (flag == QLatin1String("0")) {
        report.text += dict(109) + QStringLiteral("\r\n\r\n");
    } else {
        QString date = get_token(rest);
        date += get_token(rest);
        if (date.isEmpty())
            return report;
        report.text += calibrationDate(date, dict);
    }
    report.complete = true;
    return report;
}

} // namespace portable
