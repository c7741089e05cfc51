#pragma once
// The bench window's LCD panel as the KTXYZ family's decoders, clears and
// mode views write it: four value labels, four unit labels, the warning label
// and the workbook's current sheet, reached through the attached bench link.
// Every write is a step of its own: one that fails is passed over and the
// next one runs. Without an attached link nothing is written.
#include "core/Globals.h"
#include "core/ModelText.h"

#include <QString>
#include <cstdint>

namespace KTXYZCode::panel {

inline const QString Dashes = QStringLiteral("----");

using app::D;

void setLcd(int i, const QString& caption);
void setUm(int i, const QString& caption);
void repaintLcd0();
void setValues(const QString& l0, const QString& l1, const QString& l2, const QString& l3);
void setUnits(const QString& u0, const QString& u1, const QString& u2, const QString& u3);
void setWarningLabel(const QString& caption, bool visible);
// Brings sheet n of the bench workbook to the front; a sheet the workbook
// lacks leaves the current one.
void selectSheet(int n);

// A value field as the meter writes it: blanks around an optional sign,
// digits and a point as the decimal separator, whatever the regional
// settings say (read by the regional rules, a comma locale would take every
// reading for "----").
bool isMeterNumber(const QString& field);
// A refusal instead of a reading: exactly one CAN or one NAK, or a text whose
// first three characters read "ERR" in any case.
bool isRefusal(const QString& reply);

} // namespace KTXYZCode::panel
