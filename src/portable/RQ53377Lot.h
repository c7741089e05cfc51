#pragma once
// The RQ 53377 tag logger's lots: the samples of one download, their
// decoding, and the logger database they are appended to.
#include "database/LoggerSamples.h"
#include "core/link/PrinterCommands.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace RQ53377 {

// A sample value: two bytes, high first, signed, times the channel's scale
// factor: degrees Fahrenheit, valid from -58 to 302. Returns the text shown
// (without the two trailing blanks) and the text stored, or nothing when out
// of range. celsius: shown in degrees Celsius, rounded to the scale factor.
struct ChannelValue {
    bool inRange = false;
    double value = 0;
};
ChannelValue DecodeValue(uint8_t high, uint8_t low, double m, bool celsius);

// One lot-0 record (25 bytes): date DDMMYY, time HHMM, 7 tag bytes, four
// values. Years 98 and above are 19xx.
struct LogRecord {
    double when = 0;          // date serial with the time
    QByteArray tag;           // 7 bytes
    std::array<std::pair<uint8_t, uint8_t>, 4> values{};
};
LogRecord ParseLogRecord(const QByteArray& record);

// The date serial of sample n (from 1) of a timed lot that starts at start
// and steps by interval (days), counted in whole seconds.
double SampleTime(double start, double interval, int32_t sample);

// Byte sum of a reply's body (between STX and ETX) is 0 modulo 256, the
// reply is at least `expected` bytes long and framed by STX and ETX.
bool AcceptReply(const QByteArray& reply, int32_t expected);
// Where a lot reply of at least `expected` bytes ends: STX first, then the
// first ETX from the expected length on that closes a body summing to 0;
// bytes that do not start with STX are no lot reply.
qsizetype LotAnswerEnd(const QByteArray& bytes, int32_t expected);

// Resets entries 1..16500 (date 1 January 2004).
void InitSamplesArray();

} // namespace RQ53377
