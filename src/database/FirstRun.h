#pragma once
// First-start defaults: on the first start after an installation the logger
// sections [50277] and [53377] of 8944.ini receive their default selection.
// The flag in field 0 of the first row of table Security of instr.mdb tells
// whether this start is the first; it is cleared before the defaults are
// written, so a start that fails while writing them does not write them again.
#include <QString>
#include <QVector>
#include <cstdint>

namespace Globals {

struct IniDefault {
    QString section;
    QString key;
    QString value;
};

// The 17 defaults in the order they are written; folder is the program's
// folder with its trailing separator.
QVector<IniDefault> LoggerIniDefaults(const QString& folder);

// Writes the 17 defaults for the program's folder (AppFolder) into IniPath,
// one key at a time; existing values of these keys are replaced, other keys
// are left alone, and a write that fails leaves its key as it was.
void WriteLoggerIniDefaults();

// Reads the first-start flag of AppFolder + "instr.mdb"; when it is set,
// clears it and writes the defaults. Result 0 when the flag was read (and
// handled), -1 when the database, the table, its first row or a readable flag
// is missing or the flag cannot be cleared: nothing is written then.
int16_t FirstRunCheck();

// The truth value of a flag as text: "True" / "False" (any letter case) or a
// number, any non-zero number true. Raises the type-mismatch error (13) for
// any other text.
bool FlagTextToBool(const QString& text);

} // namespace Globals
