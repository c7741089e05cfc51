#pragma once
// Text functions of the original run time where Qt's behave differently:
// positions count from 1, lengths beyond the text are tolerated, Trim
// removes blanks only (not tabs or line ends), UCase/LCase keep the length.
// A start position below 1 or a negative length raises error 5, as it did.
#include <QString>
#include <QStringList>

namespace basic {

QString Left(const QString& s, qsizetype length);
QString Right(const QString& s, qsizetype length);
QString Mid(const QString& s, qsizetype start);
QString Mid(const QString& s, qsizetype start, qsizetype length);
// Position (from 1) of `what` in `s` from `start`, 0 when absent; an empty
// `what` gives `start` (0 past the end). Case-sensitive.
qsizetype InStr(const QString& s, const QString& what);
qsizetype InStr(qsizetype start, const QString& s, const QString& what);
QString LTrim(const QString& s);
QString RTrim(const QString& s);
QString Trim(const QString& s);
QString UCase(const QString& s);
QString LCase(const QString& s);
QString Space(qsizetype count);
// The character of a code 0..255, one byte per character as texts of the
// serial lines hold them (Latin-1); error 5 outside.
QString Chr(int code);
// The character code of the first character: its byte for a character
// 0..255 (so a serial text gives the bytes received), otherwise its cp1252
// byte ("€" 128); "?" (63) outside the code page; error 5 for an empty text.
int Asc(const QString& s);
// The lines of a text as Line Input reads them: a line ends at CR or CR LF
// (a lone LF stays in its line); a final line without an end counts.
QStringList SplitLines(const QString& text);
// The text enclosed in double quotes, as the quoted-record writer (Write #)
// writes a text; inner quotes are not doubled.
QString WriteQuoted(const QString& s);

} // namespace basic
