#pragma once
// Number reading, conversion and the number texts of the original run time.
//
// Two ways of reading a number from a text exist and must not be confused:
//  - Val: the lenient reading of replies. The number at the start of the
//    text, "." as the decimal point whatever the regional settings, blanks
//    ignored, reading stops at the first character that cannot belong to the
//    number, 0 when there is none. "&H"/"&O" read hexadecimal/octal (up
//    to four digits' value as a signed 16-bit number: "&HFFFF" is -1). It
//    never fails: a number beyond the range reads as the largest one.
//  - CDbl (and CInt, CLng on texts): the strict reading of the whole text by
//    the regional settings (decimal and thousands separators of regional());
//    anything else raises error 13 (type mismatch).
// Whole-number conversions round halves to the even number and raise error 6
// (overflow) outside their range.
#include "platform/basic/RuntimeError.h"

#include <QString>
#include <cstdint>
#include <optional>

namespace basic {

namespace Err {
constexpr int InvalidCall = 5;
constexpr int SubscriptOutOfRange = 9;
} // namespace Err

[[noreturn]] void raise(int number);

// ---- reading --------------------------------------------------------------
double Val(const QString& text);

// The strict regional reading; nullopt when the text is not a number.
std::optional<double> ParseRegional(const QString& text);
bool IsNumeric(const QString& text);
double CDbl(const QString& text);               // error 13 when not numeric
double CDbl(double value);                      // identity (for symmetry)

// ---- whole numbers (halves to even) ----------------------------------------
double RoundHalfEven(double value);
int16_t CInt(double value);                     // error 6 outside -32768..32767
int16_t CInt(const QString& text);              // CDbl, then CInt
int32_t CLng(double value);                     // error 6 outside 32-bit
int32_t CLng(const QString& text);
// Result of 16-bit / 32-bit integer arithmetic: error 6 when out of range.
int16_t CIntChecked(long long value);
int32_t CLngChecked(long long value);
// Single precision: error 6 when the value is beyond its range.
float CSng(double value);

// Fix / Int of the original: truncation towards zero / towards minus infinity.
double Fix(double value);
double Int(double value);

// ---- texts of numbers ---------------------------------------------------
// CStr of a double: up to 15 significant digits, regional decimal separator,
// "0" before the separator below 1, exponent form ("1.5E+15", "1E-05")
// when |v| < 0.0001 or |v| >= 1E15. No leading blank.
QString CStr(double value);
// CStr of a single: the same with up to 7 significant digits (exponent form
// when |v| < 0.0001 or |v| >= 1E7).
QString CStrSingle(float value);
// Str: "." as decimal separator, a leading blank for a value that is not
// negative, no "0" before the point (" .5", "-.5"), 15 significant digits.
QString Str(double value);
// The form Print # writes a number in: like Str but with the regional decimal
// separator and one trailing blank (" 7.01 ", "-.5 ").
QString PrintNumber(double value);
// Hex: upper-case hexadecimal without leading zeros; a negative value is
// written as its 32-bit two's complement.
QString Hex(long long value);

// How a double looks with at most `significant` significant digits.
// plainBelowExp: plain notation while the decimal exponent is below it.
QString NumberText(double value, int significant, int plainBelowExp,
                   bool leadingZero, const QString& decimalSep);

} // namespace basic
