/*
 * Decides from a firmware version text whether a model may use Function and what its bench sheets
 * are called, and turns a period index into milliseconds. Both model rules go through the same
 * version test and compare the model trimmed but in exact case. No state changes here, so the
 * functions can be called in any order.
 */
#include "core/Firmware.h"

#include "platform/basic/Basic.h"

using namespace basic;

namespace KTXYZCode {

bool IsNewFirmware(const QString& version)
{
    // "1103" reads as 11 and 3 and passes; an empty text reads as 0 twice and counts as old.
    return Val(Mid(version, 1, 2)) >= 11 && Val(Mid(version, 3, 2)) >= 3;
}

bool FunctionCommandAllowed(const QString& model, const QString& version)
{
    static const QStringList gated = {QStringLiteral("RQ 984"), QStringLiteral("RQ 987"),
                                      QStringLiteral("RQ 986"), QStringLiteral("RQ 981")};
    return !gated.contains(Trim(model)) || IsNewFirmware(version);
}

QStringList BenchSheetNames(const QString& model, int sheetMode, const QString& version)
{
    if (!IsNewFirmware(version) || sheetMode < 1 || sheetMode > 4)
        return {};
    const bool live = sheetMode == 1 || sheetMode == 3;
    const QString m = Trim(model);
    // The two names differ only in the last blank, so trimming them would make them equal.
    if (m == u"RQ 779")
        return {live ? QStringLiteral("  RQ 779  ") : QStringLiteral("  RQ 779 ")};
    if (m == u"RQ 776" || m == u"RQ 987" || m == u"RQ 981")
        return {QStringLiteral("  pH  "), QStringLiteral("  mV  "), QStringLiteral("Rel mV")};
    if (m == u"RQ 794" || m == u"RQ 799") {
        if (live)
            return {QStringLiteral(" Ch1 - pH "), QStringLiteral(" Ch1 - mV "), QStringLiteral("Ch1-Rel mV")};
        // Names go by position: without the mV name, Rel mV belongs to sheet 2 here, not sheet 3.
        return {QStringLiteral(" Ch1 - pH "), QStringLiteral("Ch1-Rel mV")};
    }
    // The RQ 797, KT 704, KT 724, KT 734 and KT 754 keep the names of their
    // layouts: each sheet is named after the quantity logged on it (the
    // two-channel pH / mV names would call an EC sheet "pH").
    if (m == u"RQ 984")
        return {QStringLiteral("  RQ 984  ")};
    if (m == u"RQ 986") {
        if (live)
            return {QStringLiteral("  pH  "), QStringLiteral("  mV  "), QStringLiteral("Rel mV"),
                    QStringLiteral(" ppm  ")};
        return {QStringLiteral("  pH  "), QStringLiteral("  mV  "), QStringLiteral(" ppm  ")};
    }
    return {};
}

} // namespace KTXYZCode

namespace Globals {

int32_t GetLcdPeriod(int16_t index)
{
    switch (index) {
    case 0: return 10000;
    case 1: return 15000;
    case 2: return 20000;
    case 3:
    case 4: return 30000;
    default: return 30;
    }
}

} // namespace Globals
