#pragma once
// Photometer service exchanges of the Special Functions window: erase one
// record or the whole log memory, read the meter's clock and set it.
//
// The meter answers its clock in BCD but is set with plain byte values: a
// payload byte of value v is the character of code v (13 included, so a
// command may carry a CR before its closing CR). Each command gets up to 5
// attempts; after the 5th failure dictionary 25 is shown and the link is
// closed; so is it when the device goes away (its text under the message).
// Results: 0 done, 1 refused (another exchange running), failed, or, for the
// erases and the clock setting, not accepted by the meter.
#include "families/photometer/PhotometerWindow.h"

#include <QString>
#include <cstdint>

namespace platform::comm { class MSComm; }

namespace Modulo1 {

// "/LD" and the record number's byte; done only when the meter acknowledged
// this erase (YxxReplyStatus element 10 is 6 after its own reply).
int16_t EraseLogRecord(platform::comm::MSComm& port, PhotometerWindow& w, int16_t& recordNo);
// "/LAL" (family 644), "/LDA" (RQ 50277); done only when acknowledged.
int16_t EraseAllLogRecords(platform::comm::MSComm& port, PhotometerWindow& w);
int16_t EraseAllLogRecordsRQ50277(platform::comm::MSComm& port, PhotometerWindow& w);
// "?DAT" then "?TIM" (family 644), "?GDT" (RQ 50277) into entry 1 of
// YxxDateTimes.
int16_t RequestDateTime(platform::comm::MSComm& port, PhotometerWindow& w);
int16_t RequestDateTimeRQ50277(platform::comm::MSComm& port, PhotometerWindow& w);
// "/Y" (RQ 50277 "/YR"), "/D", "/T" from entry 2 of YxxDateTimes. An empty
// payload stops at once: `status` gets dictionary 274, nothing more is sent.
// A part the meter refuses ("Invalid Date", "Invalide Time") ends it with 1,
// nothing more sent, the link staying up.
using StatusLine = void (*)(const QString&);
int16_t SetDateTime(platform::comm::MSComm& port, PhotometerWindow& w, StatusLine status = nullptr);
int16_t SetDateTimeRQ50277(platform::comm::MSComm& port, PhotometerWindow& w, StatusLine status = nullptr);

// The payload of a clock part from entry 2: 3 the year, 4 month and day,
// 5 hour and minute. Empty when the part's flag is not set, the part is
// another, or a value is no number or outside 0 to 255 (the flag is then
// cleared).
QString BuildClockPayload(int16_t part);
QString BuildClockPayloadRQ50277(int16_t part);
// Entries 1 and 2 of YxxDateTimes emptied.
void ClearDateTimes();

// The date "yyyy?mm?dd" (any separators) and time "hh?mm" typed in the
// window, checked and stored into entry 2. A day beyond its month's length
// is refused.
bool IsValideDate(const QString& text);
bool IsValideTime(const QString& text);

} // namespace Modulo1
