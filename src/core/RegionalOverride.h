#pragma once
// The regional settings of the run. Unless the user's country is one of a
// fixed list, the program switches the [intl] settings of its win.ini
// stand-in to US values at start, after saving the user's 22 values into
// [intl] of 8944.ini; the exit writes them back. Only the program's own files
// change: nothing system-wide.
#include <QString>
#include <array>

namespace Modulo1 {

struct RegionalKey {
    const char* key;
    const char* usValue;   // nullptr: saved and restored, never switched
};
// The 22 keys in the order they are saved, switched and restored.
extern const std::array<RegionalKey, 22> RegionalKeys;
// Country codes for which no override is made.
extern const std::array<int, 46> KeptCountries;

// Saves and switches the regional settings when NeedsRegionalOverride says
// so; then makes the settings in force (basic::regional()) those of win.ini.
void OverrideRegionalSettings();
// True when win.ini [intl] iCountry is missing or not in KeptCountries.
bool NeedsRegionalOverride();
// Writes the backup of 8944.ini [intl] back into win.ini when the backup has
// an iCountry. Keys that were missing at the backup ("Boh!") are left alone.
void RestoreRegionalSettings();
// Loads the regional settings in force from win.ini into basic::regional().
void ApplyRegionalSettings();

} // namespace Modulo1

namespace Util {
// DecimalSep, DateSep and TimeSep from win.ini [intl] sDecimal, sDate, sTime.
void ReadSeparators();
// The key's text (at most 254 characters, trailing blanks removed), "" when
// the key is missing or empty.
QString ReadProfileText(const QString& file, const QString& section, const QString& key);
// The text up to its first NUL character.
QString CutAtNul(const QString& text);
} // namespace Util

namespace ArkiFunz {
// The folder of the win.ini stand-in, with a trailing '/'.
QString GetWindowsFolder();
} // namespace ArkiFunz
