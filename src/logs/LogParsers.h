#pragma once
// The record parsers of the KTXYZ log downloads. Each turns one record reply
// (the text between STX and ETX) into one entry of the log record store
// (logs/LogRecords.h), every field written as the text its workbook cell
// will show.
//
// Fixed-column records (RQ 794, RQ 797, RQ 799, KT 704, KT 724, KT 734,
// KT 754): columns 1-2 hold the record kind, which chooses the layout, the
// array and the stored Kind:
//   kind 00/01 pH -> array 1, 03/04 two mV readings -> array 3 (Kind 4),
//   05 ISE -> 4, 06 EC -> 7, 07 TDS -> 8, 08 NaCl -> 9,
//   09 D.O. % -> 9, 10 D.O. ppm -> 8.
// A layout is a list of fields read in column order, each written to its
// entry field as soon as it is read; the layouts are data (LogParsers.cpp).
// Status letters "R" (in range), "U" (under), "O" (over), any case; anything
// else means no reading ("----"). Signs: "-" negative, anything else
// positive; magnitudes are read like Val. Dates "mm/dd/yyyy" and times
// "hh:mm:ss" with the regional separators; two-digit years 00-29 are
// 2000-2029, 30-99 1930-1999; out-of-range parts carry over.
//
// Hex records (RQ 984, RQ 987, RQ 981, RQ 986 with new firmware): a format
// digit (decimals in bits 0-1, quantity in bits 2-3), a status digit,
// YYMMDDhhmm, then sign-and-magnitude fields (see ParseRQ98XLogRecord).
//
// Result of every parser: true when the record was not fully decoded or not
// stored, false when it was stored completely or is of a kind the parser
// ignores. A parser never throws and shows nothing. A record whose date or
// time cannot be read stays counted with what was read before the fault,
// and its remark says that its date or time could not be read, so the row
// never passes for an ordinary reading.
#include <QString>
#include <optional>

namespace KTXYZCode {

// pH, mV and ISE records of the RQ 794, RQ 799, RQ 797 and KT 704.
bool ParsePhLogRecord(const QString& record);
// pH, mV, EC, TDS and NaCl records of the KT 724 and KT 734.
bool ParseEcLogRecord(const QString& record);
// D.O. records of the KT 754.
bool ParseDoLogRecord(const QString& record);

// The hex record of the RQ 98X model in CurrentModel (trimmed): "RQ 984",
// "RQ 987" / "RQ 981", "RQ 986"; other models store nothing (false).
bool ParseRQ98XLogRecord(const QString& record);
bool ParseLogRecordRQ984(const QString& record);
bool ParseLogRecordRQ987(const QString& record);
bool ParseLogRecordRQ986(const QString& record);

} // namespace KTXYZCode

namespace logs {

// Dictionary entry of the remark of a record whose date or time could not
// be read.
constexpr int UnreadableDateRemark = 590;

// The shared readers of the log records.
// Val of the magnitude with the sign column's sign.
double SignedValue(const QString& record, int signColumn, int width);
// "mm/dd/yyyy" of two-digit year, month and day texts; nullopt when one is
// not numeric (or the date is outside the calendar).
std::optional<QString> LogDateText(const QString& yy, const QString& mm, const QString& dd);
// "hh:mm:ss" (or "hh:mm" without seconds) of two-digit parts; nullopt when
// one is not numeric.
std::optional<QString> LogTimeText(const QString& hh, const QString& nn, const QString* ss);
// Appends the unreadable-date note to a remark.
void MarkUnreadableDate(QString& remark);

} // namespace logs
