#pragma once
// The lot directory and the lot replies of the KTXYZ portables (RQ 794,
// RQ 797, RQ 799, KT 704, KT 724, KT 734, KT 754) as pure functions and data
// tables: the directory records, the measuring modes (captions, masks,
// resolutions, range limits, window columns), the lot selection, the request
// frames, the reply reader, the lot header and the 14-character samples.
// The port, the waits, the status sheet and the lot windows stay outside
// (portable/KTXYZPortable.cpp, portable/KTXYZLotDownload.cpp).
//
// Meter texts are read with a point as the decimal separator, whatever the
// regional settings; the texts made for the sheet follow the regional ones.
#include "core/link/PrinterCommands.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace KTXYZCode {

// ---- lot directory ---------------------------------------------------------

// One lot of the directory as the status sheet lists it.
struct LotDirectoryEntry79X {
    int16_t LotNumber = 0;
    int16_t SampleCount = 0;
    QString ChannelText;   // column 1 of the status sheet
    QString ModeText;      // column 2
};

// Lots the status sheet lists at most.
constexpr int LotDirectoryCapacity79X = 100;
// Entries 1..100 (entry 0 is not used). It lives for the whole run: an entry
// whose mode code is unknown keeps the captions it held before.
using LotDirectory79XTable = std::array<LotDirectoryEntry79X, LotDirectoryCapacity79X + 1>;
LotDirectory79XTable& LotDirectory79X();

// What a directory payload held: the entries decoded into the table (at most
// 100) and the whole entries beyond them that the table cannot hold.
struct LotDirectoryRead {
    int count = 0;
    int leftOut = 0;
};
// 8-character entries back to back: lot number (2), sample count (4), mode
// code (2); an incomplete last entry is ignored.
LotDirectoryRead ParseLotDirectoryRQ79X(const QString& payload, LotDirectory79XTable& table);

// A decimal field of a meter text the way the meter's numbers are read:
// leading blanks skipped, a point as the decimal separator, reading stops at
// the first character that cannot continue the number, no digits read 0;
// rounded (halves to even) to 16 bits.
int16_t DecimalField16(QStringView field);
// The field when it is a whole decimal number written with a point (blanks
// around it allowed), else nothing.
std::optional<double> MeterNumber(QStringView field);

// ---- measuring modes -------------------------------------------------------

enum class LotGroup79X { None, PH, MV, PPM };

struct LotMode79X {
    int16_t mode;
    const char* directoryChannel;   // captions of the status sheet (nullptr: unknown to the directory)
    const char* directoryMode;
    LotGroup79X group;              // decoding and window columns
    std::array<const char*, 4> masks;   // for divisor 1, 10, 100, 1000
    double lower;
    double upper;
    const char* limitUnit;
    const char* channel;            // the lot window's Channel (nullptr: not set)
};
// The row of a mode, or nullptr.
const LotMode79X* LotModeRQ79X(int mode);
// Divisor of the resolution bits (status byte And 12): 1, 10, 100, 1000.
int ResolutionIndex(int statusByte);
int ResolutionDivisor(int statusByte);

// ---- lot selection and requests ---------------------------------------------

// The working record of one download.
struct LotHeader79X {
    int16_t LotNumber = 0;
    int16_t LotMode = 0;
    int32_t SampleCount = 0;
    double StartTime = 0;        // date serial
    int32_t Interval = 0;        // seconds
    QString HeaderValue1;
    QString HeaderValue2;
    int32_t ExpectedLength = 0;  // largest reply accepted
};
// Lot number (1..99) and sample count (1..19999) from the cells of a status
// row, and the largest reply they allow.
void SelectLotRQ79X(double lotCell, double countCell, LotHeader79X& header);
// Channel of a status row's column 1: 1 for "1 - pH", 2 for "2 - ISE",
// else 0 (compared trimmed).
int LotChannelRQ79X(const QString& column1);
// The lot request: Chr(prefix), setprefix, "MLP" (channel 1) or "MLI"
// (channel 2), the lot text, CR; empty for any other channel.
QByteArray LotRequestRQ79X(const PrinterCommandSet& row, int channel, const QString& lotText);
// The get-lot command in its two writes: Chr(prefix), then requestprefix as
// it is stored ("---" included), the command and CR.
std::array<QByteArray, 2> GetLotCommandRQ79X(const PrinterCommandSet& row, const QString& command);

// ---- reply reader -----------------------------------------------------------

// Collects the lot reply: it is complete when its last character is the end
// character. A reply that stops without it is incomplete, whatever came
// before the silence: the meter always closes a lot with the end character,
// so such a reply is a broken transfer and is never decoded.
class LotReplyReader79X {
public:
    enum class State { Reading, Complete, Silence, NoReply, TooLong, Err7, Err8 };
    static constexpr qint64 NoReplyMs = 50000;
    static constexpr int LongestReply = 65534;

    // largest <= 0: no length limit and no progress.
    LotReplyReader79X(int endChar, int largest, int silenceMs, qint64 now);
    // What arrived at `now`.
    State feed(const QByteArray& chunk, qint64 now);
    // Nothing waiting at `now`.
    State idle(qint64 now);
    const QByteArray& reply() const { return m_reply; }
    // The reply without its start and end characters (complete replies of
    // more than 2 characters), else the reply as it is.
    QByteArray payload() const;
    int percent() const;

private:
    char m_end;
    int m_largest;
    int m_silence;
    qint64 m_last;
    QByteArray m_reply;
};

// ---- lot header and samples -----------------------------------------------

// The 39-character header. A field of lot number, mode, count, date, time or
// interval that is no number ends the decoding there; the header values are
// taken only when the first of them is a number.
void ParseLotHeaderRQ79X(const QString& payload, LotHeader79X& header);

struct LotSample79X {
    QString StatusText;
    QString ValueText;
    QString MvText;
    QString TemperatureText;
    double Time = 0;     // date serial of the sample
    QString RemarkText;
};

// One 14-character record (status byte, temperature, mV value, reading, in
// hexadecimal) of a lot of `mode`; temperatureUnit 0 shows Fahrenheit.
LotSample79X DecodeLotSampleRQ79X(const QString& record, int mode, int temperatureUnit);
// Records that start at payload position 40.
constexpr int LotHeaderLength79X = 39;
constexpr int LotRecordLength79X = 14;
// The whole records of the header's count that the payload holds, each with
// its time; `missing` the records of the count that did not arrive.
std::vector<LotSample79X> DecodeLotSamplesRQ79X(const QString& payload, const LotHeader79X& header,
                                                int32_t& missing);

// ---- lot window columns -----------------------------------------------------

enum class LotField79X { Value, Mv, Temperature, Status, HeaderValue1, HeaderValue2, Remark };
struct LotColumn79X {
    const char* literalTitle;   // nullptr: dictionary entry or the temperature title
    int dictionary;             // 0: the temperature title
    int width;
    LotField79X field;
};
// Columns 3 and up of a mode group (empty for LotGroup79X::None).
QList<LotColumn79X> LotColumnsRQ79X(LotGroup79X group);
QString LotFieldText(const LotSample79X& s, const LotHeader79X& h, LotField79X field);

} // namespace KTXYZCode
