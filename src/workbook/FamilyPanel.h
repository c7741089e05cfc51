#pragma once
// The turbidimeter's lot download and its buttons on the bench window's meter
// panel, which the Get Log commands call. Each forwards straight to its family
// (app/FamilyCalls.cpp), as the calls of workbook/Family.h do.
#include "views/MeterPanel.h"

namespace workbook::family {

void DisableTurbidityButtons(const bench::MeterPanel& panel);
void EnableTurbidityButtons(const bench::MeterPanel& panel);
bool GetTurbidityLot(const bench::MeterPanel& panel);

} // namespace workbook::family
