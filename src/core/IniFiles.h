#pragma once
// Reading and writing profile files (8944.ini, the language dictionaries,
// win.ini, the method files) and loading a dictionary section into DictTexts.
#include <QString>
#include <QVector>

namespace ArkiFunz {

// What ReadIni gives for a missing file, section or key.
inline const QString MissingIniValue = QStringLiteral("Boh!");
// True when a value read is the missing-key marker, in any letter case.
bool IsMissingIniValue(const QString& value);

// The key's value (at most 274 characters), "Boh!" when the file, the section
// or the key is missing, "" for a key present with an empty value. Texts are
// ANSI (cp1252) in the file.
QString ReadIni(const QString& section, const QString& key, const QString& file);

// Writes the key, creating the file, the section or the key as needed. A
// write that fails (read-only file or folder, full disk) leaves the file as it
// was and is told in a message box naming the file and the reason (once while
// the same failure repeats).
void WriteIni(const QString& section, const QString& key, const QString& value,
              const QString& file);

// Writes [General] Dictionary of the settings file only when the dictionary
// names a file of the application folder: a fallback name of a missing file
// never replaces the user's choice (or its absence).
void WriteDictionaryName(const QString& dictionaryName, const QString& appPath, const QString& iniFile);

// Entry n of texts := key n written with three digits ("001") of the section,
// from n = 1 until the first value that reads "Boh!" in any letter case (a
// missing key); that entry holds "Boh!", later entries keep what they held.
// The load never goes past the table's last entry. The texts are decoded in
// the dictionary's code page (DictionaryCodePage).
void LoadDictionarySection(const QString& section, const QString& file, QVector<QString>& texts);

// True for the Greek language name as [Index] "000" of the Greek dictionary
// reads through the Western code page (its cp1253 bytes C5 EB EB E7 ED E9 EA DC).
bool IsGreekLanguageName(const QString& languageName);

// 1253 for a dictionary whose [Index] "000" is the Greek name, else 1252.
int DictionaryCodePage(const QString& file);

// ReadIni for the texts of a dictionary: the value decoded in the
// dictionary's code page (so Greek texts read as Greek letters).
QString ReadDictionaryIni(const QString& section, const QString& key, const QString& file);

// Gives the message boxes and file dialogs the texts of their buttons and
// labels from the dictionary's [Index] section (Qt's own where the
// dictionary has none).
void LoadDialogTexts(const QString& file);

} // namespace ArkiFunz
