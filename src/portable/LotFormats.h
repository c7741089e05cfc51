#pragma once
// The binary lot replies of the portable loggers as pure functions: the
// framing and byte-sum checks of the lot packets, and the decoding of the
// records into the cells of a lot sheet (or into sample texts). The port,
// the waits, the progress bar and the windows stay outside
// (LotDownload2.cpp).
//
// Families:
//  - temperature loggers RQ 53314 / 53394 / 53374 and RQ 53341 / 53347:
//    one signed 16-bit word per channel in use (lots 1..99), 18-byte records
//    with their own time stamp (lot 0); the two groups differ only in the
//    valid range of a value;
//  - pH loggers RQ 53914 / PH 614 / RQ 53964: a temperature word and a
//    measured word per sample, 18-byte records with pH, mV and temperature;
//  - single-lot meters RQ 55711 / 53784 / PH 984 / 53714 and RQ 53704:
//    17-byte records with a flag byte, a time stamp and three values;
//  - single-lot meters RQ 53604 / KT 640: 17-byte records with a kind/range
//    flag byte, a 32-bit raw value and a temperature, and a check byte after
//    the closing ETX.
#include "workbook/WorkbookGlobals.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace portable::lots {

using Dict = std::function<QString(int)>;

// ---- packets ---------------------------------------------------------------

enum class PacketCheck {
    Ok,
    Short,      // fewer bytes than the least length
    NoStx,      // the first byte is not STX (nothing received included)
    NoEtx,      // the closing ETX is not where the frame has it
    BadSum,     // the bytes do not sum to a multiple of 256
    EmptyBody,  // STX directly followed by ETX
};
struct CheckedPacket {
    PacketCheck check = PacketCheck::NoStx;
    QByteArray body;   // the bytes between STX and ETX when the frame holds
};

// STX, body, ETX; the body's bytes sum to a multiple of 256 (the balancing
// byte may stand anywhere in it, and the body holds at least that byte).
// minLength counts STX and ETX; 0 tests no length.
CheckedPacket CheckBalancedPacket(const QByteArray& received, qint64 minLength);
// STX, body, ETX, check byte; the body's bytes and the check byte sum to a
// multiple of 256.
CheckedPacket CheckTrailedPacket(const QByteArray& received);

// The least packet length of a lot of the binary loggers: 2 bytes per
// channel in use (1 to nch) per sample for lots 1..99, 18 per record for
// lot 0; STX and ETX included.
qint64 LeastLotLength(int lotNumber, const Globals::PortableLot& entry, int nch);

// ---- shared pieces ------------------------------------------------------------

// Signed 16-bit word, high byte first, from body position pos (0-based).
int16_t Word(const QByteArray& body, qsizetype pos);
// The time stamp of ten ASCII digits (day, month, year, hour, minute) from
// position pos: each pair read as a decimal number (blanks skipped, reading
// stops at the first other character, nothing readable is 0), years above
// 97 in the 1900s, the others in the 2000s, months, days and minutes rolled
// by calendar arithmetic.
double RecordTimeStamp(const QByteArray& body, qsizetype pos);
// A °F value in °C at the channel's resolution m: N × m, N being
// (v − 32) × 5 ÷ 9 ÷ m to the nearest integer, halves to the even one.
double CelsiusAtResolution(double fahrenheit, double m);

// One cell of a lot sheet.
struct LotCell {
    enum class Kind { Entry, Number, Text };
    int row = 0;
    int col = 0;
    Kind kind = Kind::Text;
    QString text;      // the entry or text (for a number: the formatted value)
    double number = 0; // the number written (Kind::Number)
};
struct DecodedLot {
    QList<LotCell> cells;
    int rows = 0;            // rows filled (samples or records decoded)
    int recordsExpected = 0; // the records the directory announced
    // The body ended before the announced records: rows holds those decoded.
    bool truncated = false;
};

// ---- temperature loggers -------------------------------------------------

struct TemperatureRange {
    double low = -58;
    double high = 302;
};
inline constexpr TemperatureRange Range53314{-58, 302};
inline constexpr TemperatureRange Range53341{-300, 2500};

// Lots 1..99 (ChannelInUse of the entry, channels 1..nch) and lot 0 (four
// values per record, those of channels above nch dropped).
DecodedLot DecodeTemperatureLot(const QByteArray& body, int lotNumber, const Globals::PortableLot& entry,
                                int nch, const std::array<double, 5>& m, bool celsius,
                                TemperatureRange range);

// ---- pH loggers ------------------------------------------------------------

// model: "RQ 53914", "PH 614" (pH, mV, temperature) or "RQ 53964" (pH,
// temperature); nch of its row (the remarks column of the RQ 53964 is
// nch + 3). dict gives the remark of a record without temperature.
DecodedLot DecodePhLot(const QByteArray& body, int lotNumber, const Globals::PortableLot& entry,
                       const QString& model, int nch, const std::array<double, 5>& m, bool celsius,
                       const Dict& dict);

// The earlier download of the same models (Fprinter::get_lot_2): the lot
// decoded while it arrives, with fixed divisors instead of the scale factors
// (pH ÷ 100 within 0 to 14, mV ÷ 10, temperature ÷ 10), and the byte sum
// kept as the bytes are decoded. Lots 1..99: after STX one 4-byte sample
// (temperature word, measured word) after the other; the window's remark
// texts go into row 1 with the first sample. Lot 0: 18-byte records with
// their own time stamps and no remark for a missing temperature.
class StreamedPhLot {
public:
    // count: the samples or records the selection announces (at least 1).
    StreamedPhLot(int lotNumber, const Globals::PortableLot& entry, int32_t count, const QString& model, int nch,
                  bool celsius, const Dict& dict);
    // Takes the bytes that arrived and decodes every sample or record they
    // complete; returns the cells of those rows.
    QList<LotCell> take(const QByteArray& bytes);
    int32_t decoded() const { return m_decoded; }
    int32_t count() const { return m_count; }
    bool complete() const { return m_decoded >= m_count; }
    // Whole percent of the announced samples decoded, 0 to 100.
    int percent() const;

    enum class Outcome {
        Accepted,
        Cancelled,     // nothing decoded and the reply begins with CAN
        Refused,       // the byte sum does not balance, or nothing was decoded
        RefusedNoEtx,  // lot 0: the reply does not end with ETX
    };
    // What the reply comes to once the line has fallen silent.
    Outcome finish() const;

private:
    QList<LotCell> takeSample();
    QList<LotCell> takeRecord();

    int m_lotNumber;
    Globals::PortableLot m_entry;
    int32_t m_count;
    bool m_rq53964;
    int m_nch;
    bool m_celsius;
    Dict m_dict;
    QByteArray m_pending;      // received and not yet decoded
    bool m_first = false;      // the packet's first byte has been taken
    uint32_t m_sum = 0;
    int32_t m_decoded = 0;
    double m_time = 0;         // time stamp of the next timed sample
    char m_lastByte = 0;       // the last byte received (lot 0)
    QByteArray m_afterFirst;   // lot 0: the first bytes after STX
};

// The remark texts of a lot directory entry's flag byte, joined with " - ":
// 115 and 116 by bits 0x80 and 0x40, 117 and 118 by bits 0x10 and 0x20 when
// channel 1 is in use, and 124 when noTemperature is set.
QString LotRemarkText(uint8_t flags, bool channel1, bool noTemperature, const Dict& dict);

// ---- 17-byte records with flag texts -------------------------------------------

// The flag text of a record of the RQ 55711 family and the RQ 53704 (empty:
// nothing written).
QString SampleFlagText(uint8_t flags, const Dict& dict);

// RQ 55711, RQ 53784, PH 984 (three values, flag column 6) and RQ 53714
// (two values, flag column 5): `count` records into lot-sheet cells.
DecodedLot DecodeFlaggedRecords(const QByteArray& body, int count, bool twoValue,
                                const std::array<double, 5>& m, const Dict& dict);

// One decoded sample of the single-lot meters RQ 53704, RQ 53604 and KT 640.
struct LogSample {
    QString SampleDate;
    QString SampleTime;
    QString SampleTimeSec;
    QString Value1;
    QString Value2;
    QString Value3;
    QString Temperature;
    QString Remarks;
};

// RQ 53704: `count` records into samples (pH, mV, temperature, remark).
std::vector<LogSample> DecodeRQ53704Records(const QByteArray& body, int count, const std::array<double, 5>& m,
                                            const Dict& dict, bool* truncated = nullptr);

// ---- RQ 53604 / KT 640 ------------------------------------------------------

// The kind and range that the flag bytes set; a record without the bits of
// a group keeps what an earlier record of the same download set.
struct RangeFormat {
    QString kind;          // "", "1", "2", "3"
    int range = 0;         // 0 (none seen yet), 1 to 5
    QString mask;
    int factor = 0;
    void apply(uint8_t flags);
};
// The shown text of raw value r for kind "1" or "2" under the format.
QString ScaledRangeValue(uint32_t raw, const RangeFormat& format, const QString& kind);
// `count` records into samples; the format starts afresh for each download.
std::vector<LogSample> DecodeRQ53604Records(const QByteArray& body, int count, bool* truncated = nullptr);

// The seconds of the time stamps: a run of L entries with the same time
// gets m × (60 \ (L + 2)) seconds for its entry m; "----" stays "----".
void SetSecondsTimeStamp(std::vector<LogSample>& samples);

// The cells of a sample table: one row per sample, columns in the order of
// the fields given (1-based), every cell as text.
enum class SampleField { Date, Time, Value1, Value2, Value3, Temperature, Remarks };
DecodedLot SampleCells(const std::vector<LogSample>& samples, const QList<SampleField>& columns);

} // namespace portable::lots
