#pragma once
// Number masks, number reading, range-limit texts and column titles of the
// KTXYZ family, shared by the row writers (live and downloaded-log rows) and
// the calibration reports. None of them keeps state or talks to a meter; only
// the two title writers touch the bench workbook.
//
// A mask is a number format of the workbook: "0" a digit always shown, "#" a
// digit shown when significant, Globals::DecimalSep (untrimmed) between the
// integer and the decimal digits.
//
// Two ways of reading a value text are used:
// - the point reading (basic::Val): the leading number written with ".",
//   whatever the regional settings say; 0 when the text begins with none;
//   never fails;
// - the regional reading (basic::CDbl): the whole text under the regional
//   settings; error 13 (basic::RuntimeError) when it is no number.
#include <QString>
#include <cstdint>

namespace KTXYZCode {

// The temperature limit of the selected KT model as "<limit><sep>0": unit 1
// Celsius, 0 Fahrenheit; selector 1 the low limit, any other the high one.
// Empty for another model or unit.
QString GetKTRangeLimit(int16_t unit, int16_t selector);

// 3, 2, 1 or 0 decimals by the size of the signed value (below 10, 100,
// 1000); a text with a comma is read regionally (error 13 when it is no
// number), one with a point by the point reading, any other gives "#####0".
QString GetValueFormatMask(const QString& value);
// 1 decimal below a magnitude of 800, else none; read as above.
QString GetWideValueMask(const QString& value);
// 3 decimals when the fourth character from the end is a point, else 2.
QString GetDecimalsMask(const QString& value);

// The value of a text: 0 unless the trimmed DecimalSep is "," or "."; a text
// holding a comma by the regional reading (error 13 when it is no number),
// any other by the point reading.
double TextToNumberBySeparator(const QString& text);

// The mask of an EC or TDS value (mode 6 or 7; other modes skip the size
// test): `raw` as the meter or the log gave it, `scaled` the same value in
// the sheet's unit, `divisor` what raw is divided by to give it. Zero gives
// "#####0.00" (with a point whatever the separator), a value above 300 (EC)
// or 150 (TDS) no decimals, else the decimals the raw text (or the quotient)
// is written with; "" when its separator lies further back than the last
// seven characters. Any failure gives "####0<sep>0".
QString FormatValueText(const QString& raw, const QString& scaled, double divisor, int16_t mode);

// Makes the bench workbook's sheet (its number as text) current and titles
// the column "EC ( mS )" (unit 0) or "EC ( <dictionary 304> )" (unit 1);
// another unit leaves the titles alone.
void SetECHeading(const QString& sheet, int16_t unit, int16_t column);
// The same for the TDS column 3: "TDS ( g/L )" (unit 0), "TDS ( ppm )" (1).
void SetTDSHeading(int16_t sheet, int16_t unit);

// "( <dictionary 304> )" for the microsiemens calibration standards and the
// zero texts of a record without EC calibration ("0", "0.0", "0.00", "84.0",
// "1413", "1413.0", compared trimmed and exactly); "( mS )" for any other.
QString GetECUnitText(const QString& standard);

} // namespace KTXYZCode
