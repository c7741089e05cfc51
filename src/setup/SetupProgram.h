#pragma once
// Program-wide values and rules of the setup program: the mode from the
// command line, the language table, and how the program ends.
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

namespace quenlow {

// The caption of both windows and the title of their message boxes.
inline const QString ApplicationTitle = QStringLiteral("KT8944 Setup");

// The mode read from the whole command-line text: the decimal number at its
// start (blanks ignored, reading stops at the first character that cannot
// continue the number, no number reads 0) rounded to a whole number with
// halves to the even one. Nothing when the result is neither 0 nor 1.
std::optional<int16_t> SetupModeFromCommandLine(const QString& commandLine);

// One row of the language list and what setup writes for it.
struct LanguageRow {
    QString entry;       // text in the language list
    QString dictionary;  // [General] Dictionary
    QString helpFile;    // [General] HelpFile
};
// The list in its order; the list index selects the row.
const std::array<LanguageRow, 5>& LanguageTable();
// The display font written for every language.
inline const QString FontNameValue = QStringLiteral("Ms Sans Serif");
inline const QString FontSizeValue = QStringLiteral("8");
inline const QString FontBoldValue = QStringLiteral("0");

// Ends the program at once with the exit code (0 after the settings were
// written, 1 otherwise): no further window event runs. Tests install a
// handler of their own; EndProgram then only records the end.
void EndProgram(int exitCode);
bool ProgramEnded();
int ExitCode();
void SetEndProgramHandler(std::function<void(int)> handler);
void ResetProgramEnded();

} // namespace quenlow
