/*
 * Builds the generic lot window by handing FlotDesign to the LotWindow engine.
 */
#include "workbook/Flot.h"

Flot::Flot(QWidget* parent) : LotWindow(workbook::FlotDesign, parent) {}
