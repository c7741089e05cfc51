#pragma once
// The live workbook layouts of the RQ 1977 (three sheets: pH, mV and Rel mV
// of channel 1) and the RQ 1979 (eight sheets: pH, mV, Rel mV and Ion of
// channel 1, then of channel 2). Sheet n of channel c and mode m is
// (c - 1) x 4 + m + 1; the row writers rely on the columns laid out here.
#include "workbook/KTXYZLayouts.h"

namespace RQ197X {

// The layout of a model ("RQ 1977" or "RQ 1979") with the temperature
// titles of the channel-1 and channel-2 sheets; an empty layout for any
// other model.
KTXYZCode::SheetLayout LiveLayout(const QString& model, const QString& t1, const QString& t2);

// The layout of CurrentModel on the bench workbook with the titles of the
// user's temperature unit; another model changes nothing.
void LayoutSheets();
// source 1 or 2: the temperature titles name the user's unit; 3 or 4: they
// are the titles read from the opened workbook; any other: empty.
void LayoutSheets1977(int source);
void LayoutSheets1979(int source);

// The column headed Remarks on sheet `sheet` of a model's live layout, the
// one column of the sheet that the user may write; 0 for a sheet the model
// does not have.
int RemarksColumn(const QString& model, int sheet);

} // namespace RQ197X
