#pragma once
// SQL functions of the program's own, registered on every connection a
// Database opens (see Database.h for what each one gives).
class QSqlDatabase;

namespace platform::db {

// Registers the functions on the open connection; false when its driver
// gives no SQLite handle or SQLite refuses one of them.
bool registerSqlFunctions(const QSqlDatabase& db);

} // namespace platform::db
