/*
 * Answers which group a meter model belongs to, by comparing its name with fixed lists. The
 * comparison is exact and case-sensitive once the name is trimmed, so a new model belongs to no
 * group until its full name is added here. The photometer test is the exception: it asks Modulo1,
 * whose list comes from a database.
 */
#include "core/ModelGroups.h"

#include "core/PhotometerModels.h"

#include <initializer_list>

namespace bench {

bool IsRQ77X(const QString& m) { return IsOneOf(m, {"RQ 779", "RQ 776"}); }
bool IsRQ79X(const QString& m)
{
    return IsOneOf(m, {"RQ 794", "RQ 797", "RQ 799", "KT 704", "KT 724", "KT 734", "KT 754"});
}
bool IsRQ99X(const QString& m) { return IsOneOf(m, {"RQ 997", "RQ 999", "RQ 996"}); }
bool IsRQ98X(const QString& m) { return IsOneOf(m, {"RQ 984", "RQ 987", "RQ 986", "RQ 981"}); }
bool IsRQ988(const QString& m) { return IsOneOf(m, {"RQ 988"}); }
bool IsRQ197X(const QString& m) { return IsOneOf(m, {"RQ 1977", "RQ 1979"}); }
bool IsThermometer1(const QString& m) { return IsOneOf(m, {"RQ 56867R", "RQ 56887R"}); }
bool IsThermometer2(const QString& m) { return IsOneOf(m, {"RQ 56869R", "RQ 56889R"}); }
bool IsThermometer(const QString& m) { return IsThermometer1(m) || IsThermometer2(m); }
bool IsRQ556XX(const QString& m) { return IsOneOf(m, {"RQ 5363", "RQ 5362", "RQ 5569", "RQ 9644", "RQ 55694"}); }
bool IsTurbidity(const QString& m) { return IsOneOf(m, {"TZ 9444-77"}); }
bool IsTagLogger(const QString& m) { return IsOneOf(m, {"RQ 50277"}); }
bool IsInstrumentSettingsModel(const QString& m)
{
    return IsOneOf(m, {"QSB 644", "QSB 647", "RQ 50914", "RQ 50984", "PH 644", "PH 647", "PH 649"});
}
// RQ99X, RQ988 and RQ197X models are not part of this family, despite their similar names.
bool IsKtxyzFamily(const QString& m) { return IsRQ77X(m) || IsRQ79X(m) || IsRQ98X(m); }
bool IsPhotometer(const QString& m) { return Modulo1::IsListedModel(m); }

} // namespace bench
