#pragma once
// A temporary application folder for tests: a copy of the built data files of
// build/bin (dictionaries, databases, texts; no 8944.ini) in the given folder, a private
// win.ini folder beside them, and the environment pointing the program there.
#include <QString>

// Returns the folder with a trailing '/'; false in *ok when a file could not
// be copied.
QString SetUpTestAppFolder(const QString& dirPath, bool* ok = nullptr);
