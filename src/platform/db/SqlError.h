#pragma once
// The errors of SQLite failures, for code that runs its own statements
// through Qt SQL: the same numbers and texts that Database gives them.
#include <QString>

class QSqlError;

namespace platform::db {

// Raises the error of a failure that SQLite reported on the file at path:
// locked by another program 3045, damaged 3049, not a database 3343,
// read-only 3027, otherwise 3000 with SQLite's text; the text names the file.
[[noreturn]] void raiseSqlError(const QSqlError& error, const QString& path);

} // namespace platform::db
