#pragma once
// The profile, file and window helpers of the setup program. The setup
// program shares no code with 8944 but the platform layer: these are its own
// small helpers over that layer.
#include <QString>

class QWidget;

namespace quenlow::ArkiFunz {

// What ReadIni gives for a missing file, section or key.
inline const QString MissingIniValue = QStringLiteral("Boh!");

// The application folder with a trailing '/'.
QString ReadAppIdentity();

// Centres the window on its screen.
void CenterForm(QWidget* window);

// True when the path names an existing file that is not hidden (a folder or
// a hidden file is not found); never fails.
bool FileExists(const QString& path);

// The key's value as the setup program reads it: at most 254 characters,
// "Boh!" when the file, the section or the key is missing. ANSI (cp1252).
QString ReadIni(const QString& section, const QString& key, const QString& file);

// Writes key=value into the section, creating the file, the section or the key
// as needed; every other line stays. False when the file could not be written
// (the file is then unchanged).
bool WriteIni(const QString& section, const QString& key, const QString& value, const QString& file);

// Gives the file `from` the name `to` in one step, replacing a file of that
// name: at every moment `to` is either the old or the new file. Leftover
// journal files of the replaced database (`to` followed by "-journal",
// "-wal" or "-shm") are removed, since they belong to the old content. On
// failure returns false with the system's reason in *error and leaves both
// files as they were.
bool ReplaceFileByRename(const QString& from, const QString& to, QString* error);

// True when the file is an instrument database the program can use: a
// database that passes SQLite's quick check and holds the tables the program
// reads, every row of them readable. Otherwise false with what is wrong in
// *reason (the file named).
bool CheckInstrumentDatabase(const QString& path, QString* reason);

} // namespace quenlow::ArkiFunz
