#pragma once
// Which bench models are photometers: the model codes listed in table
// Y7XX_Params of Y7XX.mdb in the program's folder, read once, when the
// first model is looked up.
#include <QString>
#include <array>

namespace Modulo1 {

inline const QString PhotometerModelDatabaseFile = QStringLiteral("Y7XX.mdb");
inline const QString PhotometerModelTable = QStringLiteral("Y7XX_Params");
constexpr int PhotometerModelCodeCount = 100;

// Entries 1 to 100: the trimmed codicemodello values in table order;
// entry 0 stays empty.
inline std::array<QString, PhotometerModelCodeCount + 1> PhotometerModelCodes;
// Whether the list was read (LoadPhotometerModelList sets it, whatever it
// found); IsListedModel reads the list first when it was not.
inline bool PhotometerModelListLoaded = false;

// Fills PhotometerModelCodes from AppFolder + "Y7XX.mdb". Every failure is
// passed over: without the file or its table no model is a photometer; a
// record whose code cannot be read leaves its entry empty; records after the
// 100th are not stored.
void LoadPhotometerModelList();

// False in Portable operation; otherwise true when the trimmed code equals
// one of the listed codes (exact, case-sensitive), the list read first when
// it was not yet. An empty code is never listed.
bool IsListedModel(const QString& code);

} // namespace Modulo1
