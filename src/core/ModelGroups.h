#pragma once
// The model groups the bench window's procedures compare the selected model
// with. Every test trims the name it is given.
#include "core/ModelText.h"

#include <QString>

namespace bench {

// The trimmed model name is one of the names given.
using app::IsOneOf;

bool IsRQ77X(const QString& model);          // RQ 779, RQ 776
bool IsRQ79X(const QString& model);          // RQ 794/797/799, KT 704/724/734/754
bool IsRQ99X(const QString& model);          // RQ 997, RQ 999, RQ 996
bool IsRQ98X(const QString& model);          // RQ 984, RQ 987, RQ 986, RQ 981
bool IsRQ988(const QString& model);
bool IsRQ197X(const QString& model);         // RQ 1977, RQ 1979
bool IsThermometer1(const QString& model);   // one probe: RQ 56867R, RQ 56887R
bool IsThermometer2(const QString& model);   // two probes: RQ 56869R, RQ 56889R
bool IsThermometer(const QString& model);
bool IsRQ556XX(const QString& model);        // RQ 5363, 5362, 5569, 9644, 55694
bool IsTurbidity(const QString& model);      // TZ 9444-77
bool IsTagLogger(const QString& model);      // RQ 50277
bool IsInstrumentSettingsModel(const QString& model); // QSB 644/647, RQ 50914/50984, PH 644/647/649
// RQ77X, RQ79X and RQ98X together (the KTXYZ family of the model choice).
bool IsKtxyzFamily(const QString& model);
// A photometer code of the photometer model list.
bool IsPhotometer(const QString& model);

} // namespace bench
