/*
 * Converts the text a meter sends about its stored lots into directory entries, a lot header and
 * display-ready samples, and builds the requests that ask for them. For one download
 * SelectLotRQ79X fixes the lot, its count and the length limit, the reader collects the reply and
 * strips its frame, and ParseLotHeaderRQ79X then fills the same header record.
 * DecodeLotSamplesRQ79X takes mode, count, start time and interval from that record, so the header
 * has to be parsed first. The mode table ties the steps together, since captions, masks, limits
 * and column group come from its rows. Only the directory table outlives a call.
 */
#include "families/ktxyz/KTXYZLotDecode.h"

#include "core/Conversions.h"
#include "core/Globals.h"
#include "core/MeterFloat.h"
#include "core/ModelText.h"
#include "core/Temperature.h"
#include "platform/basic/DateTime.h"
#include "platform/basic/Format.h"
#include "platform/basic/Number.h"
#include "core/link/PortableFrame.h"

#include <algorithm>
#include <cmath>

namespace KTXYZCode {

namespace {

using app::D;

// Masks are indexed by ResolutionIndex, so each must show as many decimals as its divisor has
// zeros: index 2 pairs "###0.00" with divisor 100.
constexpr std::array<const char*, 4> kPhMasks{"###0", "###0.0", "###0.00", "###0.000"};
constexpr std::array<const char*, 4> kMvMasks{"####0", "###0.0", "##0.00", "##0.000"};
// These null masks are not read while decoding, because DecodeLotSampleRQ79X checks the group
// before it indexes them.
constexpr std::array<const char*, 4> kNoMasks{nullptr, nullptr, nullptr, nullptr};

constexpr const char* kCh1 = "Ch.1 - pH ";
constexpr const char* kCh2 = "Ch.2 - ISE ";
// The directory captions travel through the status sheet and come back to LotChannelRQ79X, which
// compares them trimmed. Changing the wording here without changing it there makes the channel 0
// and the lot request empty.
constexpr const char* kDirPh = " 1 - pH  ";
constexpr const char* kDirIse = " 2 - ISE ";

// The measuring modes: captions of the directory, decoding and window.
const std::array<LotMode79X, 8> kModes{{
    {0, kDirPh, " pH 0.001 ", LotGroup79X::PH, kPhMasks, -2, 16, " pH", kCh1},
    {1, kDirPh, " pH 0.01  ", LotGroup79X::PH, kPhMasks, -2, 16, " pH", kCh1},
    {2, nullptr, nullptr, LotGroup79X::None, kNoMasks, 0, 0, "", kCh1},
    {3, kDirPh, " mV  ", LotGroup79X::MV, kMvMasks, -2000, 2000, " Rel mV", kCh1},
    {4, kDirPh, " Rel mV  ", LotGroup79X::MV, kMvMasks, -2000, 2000, " Rel mV", kCh1},
    {13, kDirIse, " mV  ", LotGroup79X::MV, kMvMasks, -2000, 2000, " Rel mV", kCh2},
    {14, kDirIse, " Rel mV  ", LotGroup79X::MV, kMvMasks, -2000, 2000, " Rel mV", kCh2},
    {15, kDirIse, " ppm  ", LotGroup79X::PPM, kMvMasks, 0.001, 19999, " ppm", kCh2},
}};

// Title sentinel of the temperature column.
constexpr int kTemperatureTitle = 0;

// A dictionary number of -1 goes with a literal title. The three lists differ in the header values
// they show: pH has both, mV only the first and ppm only the second.
const QList<LotColumn79X> kPhColumns{
    {" pH ", -1, 2000, LotField79X::Value},
    {" mV ", -1, 2000, LotField79X::Mv},
    {nullptr, kTemperatureTitle, 2000, LotField79X::Temperature},
    {nullptr, 267, 3000, LotField79X::Status},
    {nullptr, 86, 2000, LotField79X::HeaderValue1},
    {nullptr, 266, 2000, LotField79X::HeaderValue2},
    {nullptr, 33, 10240, LotField79X::Remark},
};
const QList<LotColumn79X> kMvColumns{
    {" Rel mV ", -1, 2000, LotField79X::Value},
    {" mV ", -1, 2000, LotField79X::Mv},
    {nullptr, kTemperatureTitle, 2000, LotField79X::Temperature},
    {nullptr, 267, 3000, LotField79X::Status},
    {nullptr, 86, 2000, LotField79X::HeaderValue1},
    {nullptr, 33, 10240, LotField79X::Remark},
};
const QList<LotColumn79X> kPpmColumns{
    {" ppm ", -1, 2000, LotField79X::Value},
    {" mV ", -1, 2000, LotField79X::Mv},
    {nullptr, kTemperatureTitle, 2000, LotField79X::Temperature},
    {nullptr, 267, 3000, LotField79X::Status},
    {nullptr, 266, 2000, LotField79X::HeaderValue2},
    {nullptr, 33, 10240, LotField79X::Remark},
};

// A whole header field as a 16-bit number, or nothing.
std::optional<int16_t> field16(const QString& payload, int position, int length)
{
    // Positions count from 1 as in the header layout, while mid counts from 0: position 5 with
    // length 4 reads the characters at indexes 4 to 7.
    const std::optional<double> v = MeterNumber(QStringView(payload).mid(position - 1, length));
    if (!v || *v < -32768.5 || *v > 32767.5)
        return std::nullopt;
    return int16_t(basic::RoundHalfEven(*v));
}

// Four hexadecimal digits at a 1-based position (999999 when cut short).
int32_t hex4(const QString& payload, int position)
{
    return Util::Hex4ToNumber(payload.mid(position - 1, 4));
}

} // namespace

// ---------------------------------------------------------------------------

LotDirectory79XTable& LotDirectory79X()
{
    // Built on the first call and shared by every caller, which is what lets an entry keep its
    // earlier captions between two directory reads.
    static LotDirectory79XTable table;
    return table;
}

// The scan checks the form and Val does the conversion. Val alone would accept "12a" as 12,
// whereas here the scan has to reach the end of the field. " 12.5", "5." and ".5" pass; "", "."
// and "12a" give nothing.
std::optional<double> MeterNumber(QStringView field)
{
    const QStringView t = field.trimmed();
    int i = 0;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-'))
        ++i;
    int digits = 0;
    // QChar::isDigit also accepts the decimal digits of other scripts, so the bound of 128 keeps
    // the scan to 0 to 9.
    while (i < t.size() && t[i].isDigit() && t[i].unicode() < 128) {
        ++i;
        ++digits;
    }
    if (i < t.size() && t[i] == u'.') {
        ++i;
        while (i < t.size() && t[i].isDigit() && t[i].unicode() < 128) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0 || i != t.size())
        return std::nullopt;
    return basic::Val(t.toString());
}

int16_t DecimalField16(QStringView field)
{
    // Clamping comes before rounding so that the conversion to 16 bits cannot overflow: "99999"
    // becomes 32767. Unlike field16, this reader cannot report a bad field.
    const double v = std::clamp(basic::Val(field.toString()), -32768.0, 32767.0);
    return int16_t(basic::RoundHalfEven(v));
}

LotDirectoryRead ParseLotDirectoryRQ79X(const QString& payload, LotDirectory79XTable& table)
{
    // A payload of 20 characters holds 2 entries and its last 4 are dropped. With 104 entries, 100
    // are decoded and leftOut is 4. Table entries above count still hold what an earlier read left
    // there, so go by count when listing them.
    const int entries = int(payload.size() / 8);
    LotDirectoryRead read;
    read.count = std::min(entries, LotDirectoryCapacity79X);
    read.leftOut = entries - read.count;
    const QStringView text(payload);
    for (int k = 1; k <= read.count; ++k) {
        const int p = 8 * (k - 1);
        LotDirectoryEntry79X& e = table[size_t(k)];
        e.LotNumber = DecimalField16(text.mid(p, 2));
        e.SampleCount = DecimalField16(text.mid(p + 2, 4));
        const LotMode79X* mode = LotModeRQ79X(DecimalField16(text.mid(p + 6, 2)));
        // Mode 2 has a row but no directory captions, so it is treated like an unknown code:
        // number and count are updated and the old captions stay.
        if (mode && mode->directoryChannel) {
            e.ChannelText = QString::fromLatin1(mode->directoryChannel);
            e.ModeText = QString::fromLatin1(mode->directoryMode);
        }
    }
    return read;
}

// The codes have gaps (nothing from 5 to 12), hence a search instead of indexing. The pointer
// leads into the constant table and stays valid for the whole run.
const LotMode79X* LotModeRQ79X(int mode)
{
    for (const LotMode79X& m : kModes)
        if (m.mode == mode)
            return &m;
    return nullptr;
}

int ResolutionIndex(int statusByte)
{
    // Bits 2 and 3 give a result of 0 to 3 for any input, so it can index the masks and divisors
    // unchecked. Status 0x0A has 8 left after the mask, which gives index 2 and divisor 100.
    return (statusByte & 12) >> 2;
}

int ResolutionDivisor(int statusByte)
{
    static constexpr std::array<int, 4> divisors{1, 10, 100, 1000};
    return divisors[size_t(ResolutionIndex(statusByte))];
}

// ---------------------------------------------------------------------------

void SelectLotRQ79X(double lotCell, double countCell, LotHeader79X& header)
{
    // The cells are doubles of any size. They are brought into the 16-bit range before the
    // conversion to int, and then into the narrower range of each field.
    auto clip16 = [](double v) { return int(basic::RoundHalfEven(std::clamp(v, -32768.0, 32767.0))); };
    header.LotNumber = int16_t(std::clamp(clip16(lotCell), 1, 99));
    header.SampleCount = std::clamp(clip16(countCell), 1, 19999);
    // The added 2 stands for the start and end characters that payload() removes. 100 samples
    // allow 1400 + 39 + 2 = 1441 characters. From 4679 samples on, the sum exceeds LongestReply
    // and the reader's own limit is the tighter one.
    header.ExpectedLength = header.SampleCount * LotRecordLength79X + LotHeaderLength79X + 2;
}

int LotChannelRQ79X(const QString& column1)
{
    const QString t = column1.trimmed();
    if (t == QLatin1String("1 - pH"))
        return 1;
    if (t == QLatin1String("2 - ISE"))
        return 2;
    return 0;
}

QByteArray LotRequestRQ79X(const PrinterCommandSet& row, int channel, const QString& lotText)
{
    // An unrecognised caption arrives here as channel 0, so the caller has to expect an empty
    // request.
    if (channel != 1 && channel != 2)
        return {};
    QByteArray out(1, char(row.prefix & 0xFF));
    out += row.setprefix.toLatin1();
    out += channel == 1 ? "MLP" : "MLI";
    out += lotText.toLatin1();
    out += portable::CR;
    return out;
}

std::array<QByteArray, 2> GetLotCommandRQ79X(const PrinterCommandSet& row, const QString& command)
{
    return {QByteArray(1, char(row.prefix & 0xFF)), row.requestprefix.toLatin1() + command.toLatin1() + portable::CR};
}

// ---------------------------------------------------------------------------

LotReplyReader79X::LotReplyReader79X(int endChar, int largest, int silenceMs, qint64 now)
    : m_end(char(endChar)), m_largest(largest), m_silence(silenceMs), m_last(now)
{
}

LotReplyReader79X::State LotReplyReader79X::feed(const QByteArray& chunk, qint64 now)
{
    // An empty chunk must not renew m_last, or polling a silent port would keep the timeouts from
    // ever running out.
    if (chunk.isEmpty())
        return idle(now);
    m_last = now;
    // Only the new characters and the three before them can complete an
    // error answer; the rest was looked at before.
    const qsizetype from = std::max<qsizetype>(0, m_reply.size() - 3);
    // The start of the search has to be taken before the chunk is appended. If the reply ended in
    // "ER" and "R7" arrives, the three older characters let the split "ERR7" be found.
    m_reply += chunk;
    // Upper case is applied to a copy, so the reply itself keeps the characters as received.
    const QByteArray upper = m_reply.mid(from).toUpper();
    if (upper.contains("ERR7"))
        return State::Err7;
    if (upper.contains("ERR8"))
        return State::Err8;
    const bool complete = m_reply.endsWith(m_end);
    // Error answers are reported first, then excess length, and completion last: a reply over the
    // limit is TooLong even when it ends with the end character. A reply of exactly the permitted
    // length still passes.
    if (m_largest > 0 && (m_reply.size() > LongestReply || m_reply.size() > m_largest))
        return State::TooLong;
    return complete ? State::Complete : State::Reading;
}

LotReplyReader79X::State LotReplyReader79X::idle(qint64 now)
{
    // This test comes first and also covers a partly received reply, so a gap of 50 seconds or
    // more is NoReply rather than Silence. The time runs from the last characters, or from
    // construction when nothing has come yet.
    if (now - m_last >= NoReplyMs)
        return State::NoReply;
    if (!m_reply.isEmpty() && now - m_last > m_silence)
        return State::Silence;
    return State::Reading;
}

QByteArray LotReplyReader79X::payload() const
{
    if (m_reply.size() > 2 && m_reply.endsWith(m_end))
        return m_reply.mid(1, m_reply.size() - 2);
    return m_reply;
}

int LotReplyReader79X::percent() const
{
    // Without a limit there is nothing to measure against, and the division below would be by
    // zero. Otherwise 720 of 1441 characters give 49, and the cap holds an overlong reply at 100.
    if (m_largest <= 0)
        return 0;
    return int(std::min<qint64>(100, qint64(m_reply.size()) * 100 / m_largest));
}

// ---------------------------------------------------------------------------

void ParseLotHeaderRQ79X(const QString& payload, LotHeader79X& h)
{
    // Each field is stored as soon as it is read. When decoding stops early, the fields before the
    // stop are new and the later ones keep what the record held, for example the count set by
    // SelectLotRQ79X.
    const std::optional<int16_t> lot = field16(payload, 1, 2);
    if (!lot)
        return;
    h.LotNumber = *lot;
    const std::optional<int16_t> mode = field16(payload, 3, 2);
    if (!mode)
        return;
    h.LotMode = *mode;
    const std::optional<int16_t> count = field16(payload, 5, 4);
    if (!count)
        return;
    h.SampleCount = *count;
    // Year, month, day, hour, minute and second, two characters each from position 9. They are
    // collected first so that a bad part leaves StartTime untouched.
    std::array<int, 6> parts{};
    for (int i = 0; i < 6; ++i) {
        const std::optional<int16_t> part = field16(payload, 9 + 2 * i, 2);
        if (!part)
            return;
        parts[size_t(i)] = *part;
    }
    try {
        h.StartTime =
            basic::DateSerial(Util::MeterYear(parts[0]), parts[1], parts[2]) + basic::TimeSerial(parts[3], parts[4], parts[5]);
    } catch (const basic::RuntimeError&) {
        return;   // a date the calendar cannot hold ends the header like a bad field
    }
    // These offsets count from 0: the interval takes positions 21 to 26, the first header value 27
    // to 33 and the second 34 to 39, which ends the 39-character header.
    const std::optional<double> interval = MeterNumber(QStringView(payload).mid(20, 6));
    if (!interval)
        return;
    h.Interval = int32_t(basic::RoundHalfEven(*interval));
    if (const std::optional<double> v1 = MeterNumber(QStringView(payload).mid(26, 7))) {
        // The reading rounder takes the value as the regional settings write it.
        QString text = basic::CStr(*v1);
        h.HeaderValue1 = Globals::RoundReadingText(text);
        if (const std::optional<double> v2 = MeterNumber(QStringView(payload).mid(33, 6)))
            h.HeaderValue2 = basic::Format(*v2, QStringLiteral("#####0.0"));
    }
}

LotSample79X DecodeLotSampleRQ79X(const QString& record, int mode, int temperatureUnit)
{
    LotSample79X s;
    QString pair = record.left(2);
    const int status = Util::HexPairToByte(pair);
    // Bit 1 selects the status text; it is independent of the resolution bits 2 and 3.
    s.StatusText = D((status & 2) == 0 ? 268 : 269);

    const LotMode79X* row = LotModeRQ79X(mode);
    // For an unknown mode or mode 2 the value text stays empty unless the reading is a range
    // marker; temperature and mV are decoded all the same.
    const bool decoded = row && row->group != LotGroup79X::None;
    const double divisor = decoded ? ResolutionDivisor(status) : 1;
    const QString mask = decoded ? QString::fromLatin1(row->masks[size_t(ResolutionIndex(status))]) : QString();

    // The temperature is sent in hundredths of a degree Celsius: 09C4 is 2500, or 25 degrees.
    // Fahrenheit is derived from this text.
    const QString celsius = basic::Format(hex4(record, 3) / 100.0, QStringLiteral("###0.000"));
    s.TemperatureText =
        temperatureUnit == 0 ? Globals::CelsiusTextToFahrenheit(celsius) : Globals::RoundToOneDecimalText(celsius);

    const int32_t v = hex4(record, 11);
    const QString unit = row ? QString::fromLatin1(row->limitUnit) : QString();
    // Range markers are tested before any scaling, since they are not measurements. Both signs are
    // listed, so the test holds whether 8000 hex is read as signed or unsigned. The remark then
    // names the mode's limit in the sample's own resolution.
    if (v == 32768 || v == -32768) {
        s.ValueText = QStringLiteral("----");
        s.RemarkText += D(264) + QLatin1Char(' ') + basic::Format(row ? row->lower : 0, mask) + unit;
    } else if (v == 32767 || v == -32767) {
        s.ValueText = QStringLiteral("----");
        s.RemarkText += D(265) + QLatin1Char(' ') + basic::Format(row ? row->upper : 0, mask) + unit;
    } else if (decoded) {
        // With divisor 100 the digits 02BC, which are 700, are shown as 7 with two decimals.
        s.ValueText = basic::Format(v / divisor, mask);
    }

    // Has to be taken after the reading is handled and before the mV remark is added: it is empty
    // unless the reading has already left a remark to set apart.
    const QString separator = s.RemarkText.isEmpty() ? QString() : QStringLiteral(";  ");
    const int32_t m = hex4(record, 7);
    if (m == -32768 || m == 32768) {
        s.MvText = QStringLiteral("----");
        s.RemarkText += separator + D(264) + QStringLiteral(" -2000") + QStringLiteral(" mV");
    } else if (m == 32767) {
        s.MvText = QStringLiteral("----");
        s.RemarkText += separator + D(265) + QStringLiteral(" 2000") + QStringLiteral(" mV");
    } else {
        // The mV value is sent in tenths. Up to 10000 it keeps one decimal (1000.0); beyond that
        // the decimal is dropped, so 10010 shows as 1001.
        s.MvText = basic::Format(m / 10.0, std::abs(m) > 10000 ? QStringLiteral("#####0") : QStringLiteral("####0.0"));
    }
    return s;
}

std::vector<LotSample79X> DecodeLotSamplesRQ79X(const QString& payload, const LotHeader79X& header, int32_t& missing)
{
    const int32_t announced = std::max<int32_t>(header.SampleCount, 0);
    const qsizetype room = std::max<qsizetype>(payload.size() - LotHeaderLength79X, 0);
    // Only whole records count. A header count of 5 with 30 characters after the header gives 2
    // samples and 3 missing, so DecodeLotSampleRQ79X gets full 14-character records from here.
    const int32_t present = int32_t(std::min<qsizetype>(announced, room / LotRecordLength79X));
    missing = announced - present;
    std::vector<LotSample79X> samples;
    samples.reserve(size_t(present));
    const QDateTime start = basic::SerialToDateTime(header.StartTime);
    for (int32_t k = 1; k <= present; ++k) {
        const int p = LotHeaderLength79X + LotRecordLength79X * (k - 1);
        LotSample79X s = DecodeLotSampleRQ79X(payload.mid(p, LotRecordLength79X), header.LotMode,
                                              Globals::TemperatureUnit);
        // Each time is computed from the start and not from the sample before, so rounding of the
        // date serial does not add up. The first sample has the start time itself; at an interval
        // of 60 the third lies 120 seconds later. The product is 64-bit because a long interval
        // times a large count exceeds 32 bits.
        s.Time = basic::ToSerial(start.addSecs(qint64(k - 1) * header.Interval));
        samples.push_back(std::move(s));
    }
    return samples;
}

// ---------------------------------------------------------------------------

QList<LotColumn79X> LotColumnsRQ79X(LotGroup79X group)
{
    switch (group) {
    case LotGroup79X::PH:
        return kPhColumns;
    case LotGroup79X::MV:
        return kMvColumns;
    case LotGroup79X::PPM:
        return kPpmColumns;
    case LotGroup79X::None:
        break;
    }
    return {};
}

// The two header values belong to the lot, so they come out the same for each of its samples.
QString LotFieldText(const LotSample79X& s, const LotHeader79X& h, LotField79X field)
{
    switch (field) {
    case LotField79X::Value:
        return s.ValueText;
    case LotField79X::Mv:
        return s.MvText;
    case LotField79X::Temperature:
        return s.TemperatureText;
    case LotField79X::Status:
        return s.StatusText;
    case LotField79X::HeaderValue1:
        return h.HeaderValue1;
    case LotField79X::HeaderValue2:
        return h.HeaderValue2;
    case LotField79X::Remark:
        return s.RemarkText;
    }
    return {};
}

} // namespace KTXYZCode
