#pragma once
// Logger database files as a whole (the current model's file is the
// LastMDBFile of its LoggerQuery): the device test, adopting a file, the
// open test, the instrument-id list, choosing another file and saving a copy,
// and the model's selection kept in 8944.ini with the statement it selects.
//
// Every procedure opens the file through platform/db and closes it again.
// SQL is one fixed statement per model; every value that comes from outside
// (tag, instrument id, record type, date-times) is bound, never written into
// the text. Date is stored as "yyyy-MM-dd", Time as "yyyy-MM-dd HH:mm:ss".
#include "core/PortSettings.h"
#include "database/LoggerModels.h"

#include <QList>

#include <QString>
#include <QVariantList>
#include <cstdint>

namespace platform::book { class F1Book; }
namespace platform::db { class Database; }
namespace platform::ui { class CommonDialog; }

namespace Globals {

// 0 when the file is a database whose table Device names the current model
// (first field of the first row, trimmed, exact case), else 1.
int16_t CheckDeviceModel(const QString& file);
// 0 when the file was made the current model's database, else 1. LastMDBFile
// names the file as soon as its Device row names the model, before its
// readings table is opened.
int16_t SetLoggerDB(const QString& file);
// 0 when the current model's readings table and table Device of the file
// both open, else 1.
int16_t CheckLoggerDB(const QString& file);
// RQ 53377: appends the id to table InstrID of the current database. 0, or 1
// after an error.
int16_t AddInstrId(const QString& instrId);
// RQ 53377: fills LoggerInstrIds from 1 with the distinct non-empty ids of the
// current database (the list is emptied first). 0, or 1 after an error.
int16_t LoadInstrIdList();
void ClearInstrIdList();
// The trimmed texts of column `column`, rows 2..MaxRow, differ from row 1's.
bool ColumnHasOtherValues(platform::book::F1Book& sheet, int16_t column);

// 1 when the path names one of the program's own database files
// (RQ50277.mdb, RQ53377.mdb, instr.mdb, y7xx.mdb, any letter case, anywhere
// in the path), else 0.
int16_t IsReservedDbName(const QString& path);
// The target of a Save As: a name without ".MDB" (any case) takes the
// extension .mdb in place of its file name's own (C:\a.b\x.txt becomes
// C:\a.b\x.mdb; a name without an extension gets ".mdb" added).
QString SaveAsTarget(const QString& chosen);
// Open dialog of the current model, until a file of the model is chosen:
// 0 adopted (and for any other model), 32755 cancelled, 1 after another
// error. The file chosen is the one adopted.
int16_t LoadLoggerDB();
// Save dialog of the current model, then a copy of MeasDbFile (or, when that
// is blank, of LastMDBFile) written to the chosen file. True when the copy
// was written; False after Cancel, a refused check or an error.
bool SaveLoggerDBAs();

} // namespace Globals

namespace database {

// The file the model's procedures work on: LastMDBFile, or the model's file
// in the program's folder while none is set.
QString LoggerFile(const LoggerModel& m);
// Raises NotADatabase naming the file (`shown`) when the model's readings
// table lacks the columns of a logger database of the model, in their order
// (names compared without regard to case): another program's table of that
// name is neither shown nor emptied.
void CheckReadingsColumns(const platform::db::Database& db, const LoggerModel& m, const QString& shown);
// The common dialog of the model's window: the main window's for the
// RQ 53377, the bench window's for the RQ 50277; a dialog of its own while
// that window is not there. LoadLoggerDB and SaveLoggerDBAs give it back with
// the settings it had.
platform::ui::CommonDialog& LoggerDialog(const LoggerModel& m);

// The longest text a cell of a view shows; a longer text of the database is
// cut to it and "..." follows (a sheet saved as an Excel file holds a little
// more in a cell).
constexpr int ViewTextLength = 2000;

// A selection statement and the values bound to its '?' in order.
struct LoggerStatement {
    QString sql;
    QVariantList values;
};
// All records of the model's table, or those the query selects, each
// distinct record once, in order of Date and Time, the long texts cut
// (ViewTextLength); after the table's columns, field ViewRecordsField holds
// how many records alike the row stands for. allInstruments is the
// all-instruments text (dictionary 201): an InstrID equal to it, or to "All"
// (the first-start value), selects every instrument.
LoggerStatement AllRecordsStatement(const LoggerModel& m);
int ViewRecordsField(const LoggerModel& m);
LoggerStatement SelectionStatement(const LoggerModel& m, const Globals::LoggerQuery& q,
                                   const QString& allInstruments);

// Stored forms of Date and Time.
QString StoredDate(double serial);
QString StoredMoment(double serial);
// A stored Date or Time back as a date serial; nothing for an empty field
// or a text that is neither form.
bool ReadStoredMoment(const QVariant& value, double& serial);

// [53377] / [50277] of IniPath into the model's query and MeasDbFile; a key
// that is missing or does not read takes its first-start value, and the other
// keys still load. The keys whose value does not read are given back with the
// value used (as SaveLoggerIni writes it), for the window to tell once its
// dictionary is loaded; a value already given back by an earlier load of the
// query is not given again.
QList<Globals::RefusedSetting> LoadLoggerIni(const LoggerModel& m);
void SaveLoggerIni(const LoggerModel& m);

} // namespace database

namespace RQ53377 {
QList<Globals::RefusedSetting> LoadIni();
void SaveIni();
database::LoggerStatement BuildQuery();
} // namespace RQ53377

namespace RQ50277 {
QList<Globals::RefusedSetting> LoadIni();
void SaveIni();
database::LoggerStatement BuildQuery();
} // namespace RQ50277
