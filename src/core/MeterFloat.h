#pragma once
// Meter values sent as four raw bytes holding a single-precision number
// (little-endian: character 4 is the most significant byte), and the number
// masks of fixed-width decimal replies whose point position gives the
// number of decimals.
#include <QString>
#include <cstdint>

namespace EEPFloat {

// The first four characters decoded. An exponent field of 0 with other bits
// set reads as +-(1 + fraction) x 2^-127; an exponent field of 255 raises
// error 6; a reply shorter than four characters raises error 5.
float DecodeMeterFloatValue(const QString& reply);
// The decoded value as its default text (7 significant digits) with the
// first "," replaced by ".".
QString DecodeMeterFloat(const QString& reply);
// Eight "0"/"1" characters, most significant bit first.
QString ByteToBits(int value);
// A 32-character bit text (sign, 8 exponent bits, 23 fraction bits) decoded
// step by step in single precision.
float BitsToSingle(const QString& bits);
// Sum of bit k x 2^-k, k from 1 at the first character.
float BitsToFraction(const QString& bits);
// Eight bit characters, first most significant.
int BitsToByte(const QString& bits);

} // namespace EEPFloat

namespace KTXYZCode {

// The leading number of a fixed-width field formatted by the position of its
// point: 4 "###0.000", 5 "###0.00", 6 "####0.0", 7 "#####0"; otherwise "".
QString FormatByDecimals(const QString& text);
// The number format for a value text by the position of its first "," (or
// else ".") with Globals::DecimalSep as separator; "" for other positions.
QString MakeDecimalsFormat(const QString& text);

} // namespace KTXYZCode

namespace Globals {

// One decimal from -1000 up to 1000 (not included), a whole number outside,
// where a text ending in ".5" is first moved 0.1 away from zero (in the
// caller's variable too) so that the half goes away from zero.
QString RoundReadingText(QString& text);

} // namespace Globals
