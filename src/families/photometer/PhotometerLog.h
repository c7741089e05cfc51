#pragma once
// Photometer log memory: download, record decoding, seconds within a minute,
// ordering, sheet fill and selection marks.
//
// The Y644 (family 644) and the RQ 50277 (family 502) keep their readings as
// fixed-size records. "?LUR" asks the record count, "?LOG" all records in one
// reply. Each record is decoded field by field (a field whose bytes cannot be
// converted stays empty and the rest is still read); the two record formats
// and every other difference of the twins are one LogFamily row each.
//
// The tables hold every record the meter reported: entry i is record i,
// entry 0 is never used.
#include "families/photometer/PhotometerWindow.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace platform::comm { class MSComm; }
namespace RQ50277 { struct LogSample; }

namespace Modulo1 {

struct YxxLogRecord {
    QString RecordNo;          // byte 0, decimal
    QString ParameterId;       // method number, decimal
    QString ParameterName;     // Name of YxxMethods entry ParameterId
    QString SampleId;          // Y644: the sample number; RQ 50277: the tag in 14 hex digits
    double SampleIdValue = 0;  // RQ 50277: the tag's byte values joined as one number
    QString DateText;          // short date
    QString TimeText;          // "hh:mm"
    QString TimeWithSeconds;   // "hh:mm:ss" once the seconds are spread
    QString DateTimeText;      // RQ 50277: general date with the spread seconds
    int32_t Stamp = 0;         // minutes, the order by date
    QString FloatText;         // the single-precision value the record carries
    double RawValue = 0;       // the reading as a whole count
    QString HighByteText;      // RQ 50277, flagged: the high byte without its flag
    int16_t Divisor = 0;       // 1, 10, 100 or 1000
    QString DivisorHex;        // RQ 50277: the divisor bytes in four hex digits
    QString SpareText;
    QString Remark;            // RQ 50277, flagged: dictionary 328
    bool Selected = false;     // the record's sheet row is selected
    int16_t Flagged = 0;       // RQ 50277: 1 when the flag bit is set
    // Date serial of the record's date, time and spread seconds (RQ 50277),
    // what the logger database stores; 0 while the date is unknown.
    double Moment = 0;
    float FloatValue = 0;      // the number FloatText shows
};

// Download order (the decoders write it) and display order (row r of the log
// sheet is entry r).
inline std::vector<YxxLogRecord> YxxDecodedRecords(1);
inline std::vector<YxxLogRecord> YxxRecords(1);

// The ordering choice is Globals::YxxSortKey (1 date, 2 sample ID, 3
// parameter ID) and Globals::YxxSortOrder (5 ascending, 6 descending).

// What differs between the two log families.
struct LogFamily {
    int16_t family;
    int recordSize;          // bytes per record
    int firstRecordAt;       // 1-based character of record 1 in YxxRecordText
    int sampleAt;            // first byte of the sample ID
    bool tagSample;          // the sample ID is the 7-byte tag (else one byte, decimal)
    int methodAt;
    int dateAt;              // year, month, day; hour and minute follow
    int floatAt;
    bool floatHighFirst;     // the float's most significant byte comes first
    int rawAt;
    bool flagBit;            // bit 7 of the count's high byte is a flag
    int divisorAt;
    bool emptyTimeIsMidnight;// a record without a time gets 00:00:00 and joins no run
    bool descendingTagTieHighest; // descending by sample ID: equal keys, highest index first
    bool lotNameColumn;      // column 7 the lot name, later columns one to the right
    QString otherDivisorMask;// mask of a divisor other than 1, 10, 100, 1000 (empty: plain)
};

const LogFamily& LogFamilyY644();
const LogFamily& LogFamilyRQ50277();
// The row of PhotometerFamily (the Y644's for every value but 502).
const LogFamily& LogFamilyOf(int16_t photometerFamily);

// A packed-decimal byte as the decimal number of its two hex digits; nullopt
// when a digit is a hex letter.
std::optional<int> PackedDecimal(uint8_t byte);
// One record (its bytes as characters) decoded field by field.
YxxLogRecord DecodeLogRecord(const LogFamily& f, const QString& record);
// The value cell of a record: RawValue / Divisor by the divisor's mask;
// nullopt for a divisor of 0.
std::optional<QString> ValueCellText(const LogFamily& f, double raw, int16_t divisor);
// TimeWithSeconds (and, with emptyTimeIsMidnight, Moment and DateTimeText)
// of records[1..n] by runs of equal TimeText.
void SpreadSeconds(const LogFamily& f, std::vector<YxxLogRecord>& records, int n);
// The entries 1..n of `from` in the order of key and sense.
std::vector<YxxLogRecord> OrderRecords(const LogFamily& f, const std::vector<YxxLogRecord>& from, int n,
                                       int16_t key, int16_t order);

QString PadToTwoDigits(const QString& text);

// ---- the procedures ----------------------------------------------------------

// "?LUR" then "?LOG" into YxxRecordText and YxxRecordCount. A log reply
// short of the records its count announced is a failed try: "?LOG" is asked
// up to five times. 0 when the exchange ended normally (also when the meter
// holds no record), or when it was cut short (the device gone, or every try
// short of the log) after whole records had arrived: YxxRecordText is then
// the try that brought the most and YxxRecordCount its whole records. 1 when
// another exchange was running or no try brought a whole record (dictionary
// 25, link closed).
int16_t DownloadLog(platform::comm::MSComm& port, PhotometerWindow& w);
int16_t TransferLogRQ50277(platform::comm::MSComm& port, PhotometerWindow& w);

// Records 1..YxxRecordCount of the text into YxxDecodedRecords.
void DecodeLogRecords(const QString& text);
void DecodeLogRecordsRQ50277(const QString& text);
// Count, text and both tables emptied.
void ClearRecordTable();
void ClearRecordTableRQ50277();
// YxxRecords emptied.
void ClearSortedRecords();

void SpreadSecondsInMinute(int16_t n);
void SpreadSecondsInMinuteRQ50277(int16_t n);
void SortLogRecords(int16_t n);
void SortLogRecordsRQ50277(int16_t n);
// Sheet rows 1..n from YxxRecords; SheetRow n, the sheet marked unsaved when
// a record was written.
void FillSheetFromLog(int16_t n, PhotometerWindow& w);
void FillSheetFromLogRQ50277(int16_t n, PhotometerWindow& w);
// Marks the records whose rows are selected now (earlier marks go) and
// returns how many are marked. A range of whole columns marks nothing.
int16_t MarkSelectedRecords(PhotometerWindow& w);
int16_t MarkSelectedRecordsRQ50277(PhotometerWindow& w);
// Entries that hold a record (non-empty TimeWithSeconds) among 1..count.
int DecodedRecordCount();

// The records shown, as the RQ 50277 logger database stores them.
std::vector<RQ50277::LogSample> LoggerSamplesOf(const std::vector<YxxLogRecord>& records);

// The whole download into the bench sheet's log layout (kind 2): clear,
// transfer, and when it worked decode, spread, order and fill. A transfer
// cut short fills the records kept, then closes the link and tells the user
// how many were kept and left out. True when the transfer worked.
bool DownloadLogIntoSheet(platform::comm::MSComm& port, PhotometerWindow& w);
// The RQ 50277 sequence: DownloadLogIntoSheet, the records stored in the
// logger database, the marks, and the erase options of an open Special
// Functions window.
void DownloadLogRQ50277(platform::comm::MSComm& port, PhotometerWindow& w);

} // namespace Modulo1
