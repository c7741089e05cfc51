#pragma once
// Temperature texts of the meters (degrees Celsius) turned into the shown
// text: rounded to one decimal, or converted to Fahrenheit. A value whose
// second decimal is 5 is first moved by 0.01 so that the half always goes
// the same way whatever its binary representation.
//
// A text holding "," is read by the regional rules (the comma being the
// regional decimal separator), any other text by its leading number with
// "." as the decimal point; a text without a number reads 0.
#include <QString>

namespace Globals {

QString CelsiusTextToFahrenheit(const QString& text);
// As CelsiusTextToFahrenheit, but a second decimal of 5 always moves up.
QString CelsiusTextToFahrenheitPos(const QString& text);
QString RoundToOneDecimalText(const QString& text);

// TemperatureUnit from 8944.ini [General] UserTempDegree (IniPath). A
// missing key leaves TemperatureUnit as it was; a value that is no whole
// number raises the conversion error and leaves it too (the callers pass
// over it).
void LoadTempDegree();
// TemperatureUnit written to 8944.ini [General] UserTempDegree.
void SaveTempDegree();

// The [General] UserTempDegree text taken into TemperatureUnit: trimmed and
// converted by the regional rules (halves to even). A text that is no whole
// number ("Boh!" for a missing key) raises the conversion error and leaves
// TemperatureUnit as it was.
void SetTempDegreeFromText(const QString& text);
// The text [General] UserTempDegree is written with.
QString TempDegreeText();

} // namespace Globals
