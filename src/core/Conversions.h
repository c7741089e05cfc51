#pragma once
// Conversions shared by the meter families: hex digits and pairs of replies,
// reply characters taken as bytes, packed BCD, texts to hex, the RQ197X
// command checksum and message texts with placeholders. Their results at the
// edges (bad digits, wrong lengths, overflow) are what the decoders compare
// and store, so they are kept exactly.
#include <QString>
#include <QStringList>
#include <cstdint>

namespace Util {

// Value of one hex digit, either case; -1 for any other character.
int HexDigitValue(QChar c);
// 16 x digit 1 + digit 2 of the first two characters (bad digits count -1,
// so -17..255). Empty text: 0. A one-character text is first made "0" + it,
// in the caller's variable too.
int16_t HexPairToByte(QString& text);
// Four hex digits as a signed value in which 8000 stays 32768; 999999 when
// the text is not exactly four characters long.
int32_t Hex4ToNumber(const QString& text);
// Two hex pairs in 16-bit arithmetic; a first pair of 80 or more overflows
// and gives 0.
int16_t Hex4ToInteger(const QString& text);
// code(character 2) x 256 + code(character 1). A shorter text gives 0 and
// records the failure in Globals::LastError.
int32_t CharsToWord(const QString& text);
// Packed BCD, nibbles not validated (1F gives 25).
int16_t BcdToNumber(uint8_t& value);
// Each character's low byte as two upper-case hex digits.
QString TextToHex(const QString& text);
// The text's whole number (regional rules, halves to even, 16-bit) moved to
// the nearest multiple of 5; negative numbers unchanged. Conversion errors
// pass to the caller.
QString RoundToMultipleOf5(const QString& text);
// Replaces each "%v" by the next argument (always searching from the start,
// so a "%v" an argument brings in takes the next argument), then each "\n"
// (backslash, n) by CR. More "%v" than arguments raises error 9.
QString FormatMessage(const QString& text, const QStringList& args = {});
// A value from outside (a setting, a meter's answer) as a message shows it:
// its first `most` characters, "..." after them when there are more, each
// control character and '%' (which the formatter would read) as '?'.
QString ShownValue(const QString& value, int most = 20);
// Selects the whole text of the active window's focused control; does
// nothing when there is none or it holds no text.
void SelectAllText();

// The year of a two-digit year field in a meter's own window: first19xx to
// 99 are 19xx, 0 to first19xx - 1 are 20xx. A value outside 0..99 (a year
// given in full) is returned as it is.
int TwoDigitYear(int twoDigitYear, int first19xx);
// The year of a meter's two-digit year field where the meter has no window
// of its own: 98 and 99 are 1998 and 1999, 0 to 97 are 2000 to 2097 (no
// meter of these families was made before 1998). The headers of the generic
// lots (95 to 99 are 19xx) and the PH 649's setup read (99 is 1999) keep
// their meters' windows.
int MeterYear(int twoDigitYear);
// A date as a row writer hands it to a sheet cell to parse: the regional
// short date with the year in four digits, so that the sheet does not decide
// the century again.
QString DateEntry(double serial);

} // namespace Util

namespace Globals {

// Each hex pair written "#00", concatenated and read as a number. Odd
// length: 0. Empty text: error 13 (no number to convert).
double HexPairsToDecimal(const QString& text);
// c1 + 256 c2 + 65536 c3 + 16777216 c4 of the first four characters
// (unsigned). A shorter text gives 0 and records the failure in LastError.
double BytesToNumber(const QString& text);
// The code of the first character; error 5 for an empty text.
int16_t CharToCode(const QString& value);
// The first "," becomes "." (in the caller's variable too).
QString CommaToPoint(QString& value);

} // namespace Globals

namespace RQ197X {

// (256 - XOR of all character codes) mod 256 as upper-case hex, no padding.
QString GetCommandChecksum(const QString& text);

} // namespace RQ197X
