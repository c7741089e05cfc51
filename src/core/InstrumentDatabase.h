#pragma once
// The instrument database instr.mdb in the program's folder: which meter
// models the program offers and how it talks to them (tables Bench and
// Printer), plus two small tables of the program's own state (Security and
// LotTagsID). The program never creates it; it is shipped beside the program.
#include "platform/db/Database.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace Globals {

inline const QString InstrumentDatabaseFile = QStringLiteral("instr.mdb");
inline const QString BenchTable = QStringLiteral("Bench");
inline const QString PrinterTable = QStringLiteral("Printer");
inline const QString SecurityTable = QStringLiteral("Security");
inline const QString LotTagsTable = QStringLiteral("LotTagsID");

// The portable row stored as "RQ 5624677" is listed and chosen under this name.
inline const QString PortableAliasRowModel = QStringLiteral("RQ 5624677");
inline const QString PortableAliasListModel = QStringLiteral("RQ 56246-77");

// The open instrument database and the recordsets kept open on it: the bench
// window lists from BenchRecordset and then closes the workspace; the main
// window keeps PrinterRecordset open until the program ends.
inline std::optional<platform::db::Database> InstrDatabase;
inline std::optional<platform::db::Recordset> BenchRecordset;
inline std::optional<platform::db::Recordset> PrinterRecordset;

// folder (with its trailing separator) followed by "instr.mdb".
QString InstrumentDatabasePath(const QString& folder);

// Opens folder + "instr.mdb" into InstrDatabase and the named table of it
// into the given recordset slot (BenchRecordset or PrinterRecordset). Raises
// the database error when the file is missing or not a database or the table
// cannot be opened; the slots are then left empty.
void OpenInstrumentTable(const QString& folder, const QString& table,
                         std::optional<platform::db::Recordset>& slot);

// Closes InstrDatabase and every recordset opened on it.
void CloseInstrWorkspace();

// The model list of a Bench or Printer recordset: field Model of every row,
// from the first row to the last in table order, as stored. With portable
// set, the row whose trimmed Model is "RQ 5624677" is listed as
// "RQ 56246-77". An empty table gives an empty list. A row without a Model
// value raises "Invalid use of Null" (94).
QStringList ReadModelList(platform::db::Recordset& rs, bool portable);

// The name under which a Printer row's Model is listed.
QString PortableListName(const QString& rowModel);

} // namespace Globals
