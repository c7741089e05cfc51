#pragma once
// Values and conversions every part of the RQ 1977 / RQ 1979 family uses:
// the channel count, the Ion unit names, temperature source names, meter
// time stamps, and temperatures in the user's unit.
#include <QDate>
#include <QString>
#include <QTime>
#include <cstdint>

namespace RQ197X {

// The name upper-cased and trimmed: "RQ 1977" gives 1 channel, "RQ 1979" 2;
// any other name leaves RQ197XChannelCount as it was.
void SetChannelCount(const QString& modelName);
void InitIonUnitNames();
// The name of a temperature source code for a mode of CurrentModel (modes
// 100 and 102: the source of a pH buffer and of an ISE standard); empty
// outside the table.
QString TemperatureSourceText(int code, int mode);

// A meter time stamp (seconds from 1969-12-31 16:00:00, unsigned 32-bit) as
// date and time of day.
QDate TimeStampDate(double seconds);
QTime TimeStampTime(double seconds);
// The time stamp of a reading record (seconds from 1970-01-01 00:00:00).
QDate ReadingStampDate(double seconds);
QTime ReadingStampTime(double seconds);

// A temperature text in degrees Celsius in the unit of TemperatureUnit
// (0 Fahrenheit, 1 Celsius, 2 kelvin), one decimal, regional separator; empty
// for another unit or a failed conversion.
QString FormatTemperature(const QString& celsiusText);
// The name of the selected unit (Bench-Top: dictionary 441, 181, 499;
// Portable: 277, 276, 290); empty for another unit.
QString TemperatureUnitText();

} // namespace RQ197X
