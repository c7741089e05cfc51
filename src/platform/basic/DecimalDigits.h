#pragma once
// Decimal digits of a double, shared by the number texts and the format
// masks. Rounding to a number of decimals works on the value's 15-digit
// decimal form and rounds halves away from zero, so 77.45 gives 77.5 and
// 2.675 gives 2.68 whatever their binary representation.
#include <string>

namespace basic::detail {

// value = d0.d1d2... x 10^exp; digits hold no leading zero; 0 is "0", exp 0.
struct DecimalDigits {
    std::string digits;
    int exp = 0;
};

// The non-negative value with `significant` digits (correctly rounded).
DecimalDigits toDigits(double absValue, int significant);
// Keeps the first `keep` digits (keep may be 0 or negative), rounding the
// rest half away from zero; a carry can add a digit in front. Zero when
// everything was dropped.
void roundHalfUp(DecimalDigits& d, int keep);
void stripTrailingZeros(DecimalDigits& d);
bool isZero(const DecimalDigits& d);

// The non-negative value rounded to `decimals` decimals: its integer digits
// (empty when below 1) and exactly `decimals` fraction digits.
void fixedParts(double absValue, int decimals, std::string& intPart, std::string& fracPart);

} // namespace basic::detail
