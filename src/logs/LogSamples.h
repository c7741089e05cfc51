#pragma once
// The sample buffer of the bench window's own log downloads (RQ 997, RQ 999,
// RQ 996 and the RQ 98X meters with old firmware): every record of the meter
// decoded into one entry of display texts, the seconds spread that gives
// records of one minute distinct seconds, and the loaders that write the
// entries as rows of the bench workbook.
//
// These are procedures of the bench window; they work on the bench workbook
// of the window now loaded (workbook::benchWindow()).
#include "platform/basic/FirstUseArray.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

namespace Globals {

// One downloaded record, as the texts the workbook will show.
struct BenchLogSample {
    QString LogDate;        // "mm/dd/yyyy"
    QString LogTime;        // "hh:mm"
    QString LogTimeSec;     // "hh:mm:ss", from the seconds spread
    QString Reading;        // main reading, or "----"
    QString MilliVolts;     // mV, or "----"
    QString SecondReading;  // RQ 986 only ("ppm" column)
    QString Temperature;
    QString Offset;
    QString Slope;
    QString CalValue1;      // RQ 99X only; a single blank when zero
    QString CalValue2;
    QString Spare1;
    QString Spare2;
    QString Spare3;
    QString Spare4;
    QString Spare5;
    QString Remarks;        // emptied by the loader once the row is written
};

constexpr int LogSampleCapacity = 500;
// LogSamples[i]: record i (1 to 500) of the last download; entry 0 unused.
inline basic::FirstUseArray<BenchLogSample, LogSampleCapacity + 1> LogSamples;

} // namespace Globals

namespace platform::book { class Workbook; }

namespace logs {

// Ends row r of a log written into the bench workbook: marks the data
// modified, shows the row's first cell, gives the whole row the program font
// and, once the sheet holds MaxSamples rows, stops the automatic logging.
// Every step that the workbook refuses is passed over.
void FinishLogRow(platform::book::Workbook& book, int r);

// The seconds of records that carry hours and minutes only: a run of n
// consecutive equal time texts gets 0, s, 2s, ... with s = 60 / (n + 2)
// (whole-number division); a lone record gets 0. One second per time.
std::vector<int> SpreadSeconds(const QStringList& times);

// "hh:mm:ss" (TimeSep between the parts) from the hour in characters 1-2 and
// the minute in characters 4-5 of an "hh:mm" text and the given second;
// nullopt when the hour or the minute is not a number.
std::optional<QString> TimeWithSeconds(const QString& hhmm, int second);

// Fbench.InitLogSamplesArray: empties entries 1 to 500.
void InitLogSamplesArray();
// Fbench.SetSecondsTimeStamp: LogTimeSec of entries 1 to count (at most 500)
// from their LogTime; an entry whose time cannot be read keeps its LogTimeSec.
void SetSecondsTimeStamp(int16_t& count);

// The loaders: entries 1 to count as rows of the current sheet of the bench
// workbook, from row SheetRow + 1 on (see the column tables in the source).
void LoadLogDataIntoF1Book(int16_t& count);          // RQ 997, RQ 999, RQ 996
void RQ986_LoadLogDataIntoF1Book(int16_t& count);
void RQ981_LoadLogDataIntoF1Book(int16_t& count);    // RQ 987 and RQ 981
void RQ984_LoadLogDataIntoF1Book(int16_t& count);

} // namespace logs
