/*
 * Puts United States regional values into the intl section of win.ini while the program needs
 * them, and puts the user's own back afterwards. OverrideRegionalSettings first copies the user's
 * values to the program's ini file, and RestoreRegionalSettings depends on that copy. Whether or
 * not values were replaced, the settings are then loaded into basic::regional(). ReadSeparators
 * separately fetches the decimal, date and time separators into Globals.
 */
#include "core/RegionalOverride.h"

#include "platform/basic/Number.h"

#include "core/Globals.h"
#include "core/IniFiles.h"
#include "core/IniWriteBatch.h"
#include "core/IniSchema.h"
#include "platform/basic/Regional.h"
#include "platform/basic/RuntimeError.h"
#include "platform/os/AppFolder.h"
#include "platform/basic/CodePage.h"
#include "platform/profile/WinIni.h"
#include "platform/profile/Profile.h"

#include <algorithm>
#include <cmath>

namespace Modulo1 {

// Each key listed is backed up and restored. One with nullptr, sDecimal, is not overwritten, so
// the user's decimal separator stays in force.
const std::array<RegionalKey, 22> RegionalKeys = {{
    {"sLanguage", "enu"},
    {"sCountry", "United States"},
    {"iCountry", "1"},
    {"s1159", "AM"},
    {"s2359", "PM"},
    {"sTime", ":"},
    {"iTime", "0"},
    {"iTLZero", "0"},
    {"sShortDate", "M/d/yy"},
    {"iDate", "0"},
    {"sLongDate", "dddd, MMMM dd, yyyy"},
    {"sDate", "/"},
    {"sCurrency", "$"},
    {"iCurrency", "0"},
    {"iNegCurr", "0"},
    {"iCurrDigits", "2"},
    {"sDecimal", nullptr},
    {"sList", ","},
    {"sThousand", ","},
    {"iDigits", "2"},
    {"iLzero", "1"},
    {"iMeasure", "1"},
}};

// Values of iCountry under which win.ini is left as it is.
const std::array<int, 46> KeptCountries = {
    1,   2,   27,  30,  31,  32,  33,  34,  39,  41,  43,  44,  45,  46,  47,  49,
    51,  52,  54,  55,  56,  60,  61,  62,  63,  64,  65,  81,  82,  86,  90,  350,
    351, 352, 353, 358, 376, 377, 378, 590, 594, 599, 689, 852, 886, 972};

namespace {

const QString Intl = QStringLiteral("intl");
const QString ICountry = QStringLiteral("iCountry");

QString winIniPath()
{
    return ArkiFunz::GetWindowsFolder() + QStringLiteral("win.ini");
}

// Falls back to the ini file in the program's folder while Globals::IniPath is not set.
QString iniPath()
{
    return Globals::IniPath.isEmpty() ? platform::os::appFolder() + IniSchema::IniFileName
                                      : Globals::IniPath;
}

} // namespace

bool NeedsRegionalOverride()
{
    const QString country = ArkiFunz::ReadIni(Intl, ICountry, winIniPath());
    if (ArkiFunz::IsMissingIniValue(country))
        return true;
    // Rounded to a whole number, halves to the even neighbour.
    const double code = std::nearbyint(basic::Val(country));
    // An iCountry of 39 is in the list and gives false; 7 is not and gives true.
    return std::find(KeptCountries.begin(), KeptCountries.end(), code) == KeptCountries.end();
}

void OverrideRegionalSettings()
{
    const ArkiFunz::IniWriteBatch writes;  // one write per file
    const QString winIni = winIniPath();
    // The override writes iCountry 1, which is among KeptCountries. A second call before a restore
    // therefore skips this block and does not replace the user's backup with the United States
    // values.
    if (NeedsRegionalOverride()) {
        const QString ini = iniPath();
        // The whole backup comes before the first change to win.ini, which is still the source of
        // the values being saved.
        for (const RegionalKey& k : RegionalKeys) {
            const QString key = QLatin1String(k.key);
            ArkiFunz::WriteIni(Intl, key, ArkiFunz::ReadIni(Intl, key, winIni), ini);
        }
        for (const RegionalKey& k : RegionalKeys)
            if (k.usValue)
                ArkiFunz::WriteIni(Intl, QLatin1String(k.key), QLatin1String(k.usValue), winIni);
    }
    // Comes after the block above because it reads win.ini, and outside it because kept countries
    // need their settings loaded too.
    ApplyRegionalSettings();
}

void RestoreRegionalSettings()
{
    const ArkiFunz::IniWriteBatch writes;  // one write per file
    const QString ini = iniPath();
    // Without a saved iCountry there is taken to be no backup, and win.ini is not touched.
    if (ArkiFunz::IsMissingIniValue(ArkiFunz::ReadIni(Intl, ICountry, ini)))
        return;
    const QString winIni = winIniPath();
    for (const RegionalKey& k : RegionalKeys) {
        const QString key = QLatin1String(k.key);
        const QString saved = ArkiFunz::ReadIni(Intl, key, ini);
        // A key that win.ini lacked at the backup was saved as "Boh!", which
        // is no regional value.
        if (!ArkiFunz::IsMissingIniValue(saved))
            ArkiFunz::WriteIni(Intl, key, saved, winIni);
    }
}

void ApplyRegionalSettings()
{
    basic::regional() = platform::os::readRegionalSettings(winIniPath());
}

} // namespace Modulo1

namespace Util {

// Returns the text unchanged when it holds no NUL character.
QString CutAtNul(const QString& text)
{
    const qsizetype nul = text.indexOf(QChar(0));
    return nul < 0 ? text : text.left(nul);
}

QString ReadProfileText(const QString& file, const QString& section, const QString& key)
{
    constexpr int bufferSize = 255;
    const QByteArray value = platform::profile::getString(
        file, platform::os::encodeAnsi(section), platform::os::encodeAnsi(key), QByteArray(),
        bufferSize);
    if (value.isEmpty())
        return {};
    QString text = CutAtNul(platform::os::decodeAnsi(value));
    // Only spaces at the end are dropped; leading ones stay, and a value made of spaces alone ends
    // up empty.
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text;
}

void ReadSeparators()
{
    const QString winIni = ArkiFunz::GetWindowsFolder() + QStringLiteral("win.ini");
    const QString intl = QStringLiteral("intl");
    // Each separator is read under its own PassOver, so a failure leaves that one at its former
    // value and the others are still read.
    basic::PassOver([&] { Globals::DecimalSep = ReadProfileText(winIni, intl, QStringLiteral("sDecimal")); });
    basic::PassOver([&] { Globals::DateSep = ReadProfileText(winIni, intl, QStringLiteral("sDate")); });
    basic::PassOver([&] { Globals::TimeSep = ReadProfileText(winIni, intl, QStringLiteral("sTime")); });
}

} // namespace Util

namespace ArkiFunz {

QString GetWindowsFolder()
{
    return platform::os::windowsFolder();
}

} // namespace ArkiFunz
