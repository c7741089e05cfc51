#pragma once
// The logger databases of the two tag-logging models, the RQ 53377 Portable
// and the RQ 50277 Bench-Top photometer: the selection each model keeps in
// 8944.ini (LoggerQuery) and one row per model of everything in which the two
// differ (table, INI section, dictionary numbers, view columns). The engine
// in LoggerDb.h, LoggerViews.h and the windows DBMenuFrm and SelectFrm work
// on a row; the namespaces RQ53377 and RQ50277 hold the model's procedures.
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

namespace Globals {

// The logger database in use, and one chosen in a settings dialog that
// becomes the one in use only when the dialog is confirmed.
inline QString MeasDbFile;
inline QString NewMeasDbFile;

// The selection of one model and its database file.
struct LoggerQuery {
    int16_t TimeSelect = 0;   // 0 all times, 1 between start and end
    double StartDate = 0;     // date parts (serials)
    double StartTime = 0;     // time of day parts
    double EndDate = 0;
    double EndTime = 0;
    // RQ 53377 LogRecType: 0 log-on-demand, 1 auto-logging, 2 all records.
    // RQ 50277 Parameter: 0 all, 1 and 2 the meter's two method parameters.
    int16_t LogRecType = 0;
    QString TagID;
    QString LastTempDegree;   // RQ 53377 only: the unit the status header last showed
    QString LastMDBFile;      // the database file in use
    QString InstrID;          // RQ 53377 only: an instrument id, or the all-instruments text
    // The values of the section that did not read and were told ("key=value"):
    // a later load of the same value tells it no more.
    QStringList ToldUnreadable;
};
inline LoggerQuery RQ53377Query;
inline LoggerQuery RQ50277Query;

// Instrument ids of the current RQ 53377 database, entries 1..1000 (0 unused).
inline std::array<QString, 1001> LoggerInstrIds{};

} // namespace Globals

namespace database {

// What a cell of a view shows.
enum class ViewCell { Field, TimeOfDay, LotName, RecTypeText, Date };
struct ViewColumn {
    ViewCell cell;
    int field;        // field position in the readings table (the tag for LotName)
    int title;        // dictionary number of the column title (0: reading heading 1)
    int width;        // 0: the sheet's default width
};

struct LoggerModel {
    const char* model;        // "RQ 53377": CurrentModel and the Device row
    const char* table;        // readings table and INI section
    const char* fileName;     // default database in the program's folder
    Globals::LoggerQuery* query;
    const char* recTypeKey;   // INI key of LogRecType
    bool instrIds;            // table InstrID and the instrument choice
    // Rank of the conditions in the selection statement, joined by AND.
    std::array<char, 4> conditions;   // 'I' instrument, 'T' time, 'R' record type, 'G' tag
    // LogRecType value giving RecType 1 and 2 (others: no condition).
    int16_t recTypeFor1, recTypeFor2;
    // Choosing and saving: Open title, wrong-file message, Save title,
    // reserved-name refusal (two lines, title), overwrite question (two
    // lines, title).
    int openTitle, wrongFile, saveTitle;
    int reserved1, reserved2, reservedTitle;
    int overwrite1, overwrite2, overwriteTitle;
    // Emptying: confirmation text and title.
    int emptyText, emptyTitle;
    // Views: the two titles, the caption entry and where the caption puts it.
    int viewSelectedTitle, viewAllTitle, viewCaption;
    bool captionTitleFirst;   // RQ 50277: "title - caption"; RQ 53377: "caption - title"
    int viewWidthLess;        // twips the view window is narrower than the screen
    std::array<ViewColumn, 8> columns;
    // DBMenuFrm: window caption and buttons 0..6.
    int menuCaption;
    std::array<int, 7> menu;
    // SelectFrm captions: window, time frame, time options 0/1, start/end
    // date labels, date format, start/end time labels, time format, tag
    // frame, instrument frame, OK, Cancel, date message, time message.
    int selCaption, selTimeFrame, selTime0, selTime1, selStartDate, selEndDate, selDateFormat;
    int selStartTime, selEndTime, selTimeFormat, selTagFrame, selInstrFrame, selOK, selCancel;
    int selDateMessage, selTimeMessage;
};

const LoggerModel& RQ53377Model();
const LoggerModel& RQ50277Model();
// The row of the trimmed CurrentModel; nullptr for any other model.
const LoggerModel* CurrentLoggerModel();
// The row of a model name (trimmed); nullptr for any other model.
const LoggerModel* LoggerModelOf(const QString& model);

} // namespace database
