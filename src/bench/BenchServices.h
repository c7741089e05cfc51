#pragma once
// Procedures of the meter families and windows of other subsystems that the
// bench window calls by name through the workbook layer's registry
// (workbook/Services.h). A family registers each under the name and with the
// signature listed here, e.g.
//     workbook::services().provide<void(bench::Fbench&)>(
//         QStringLiteral("Modulo1.LogSample"), logSample);
// A name nobody registered shows the "not available yet" message when the
// window calls it (CallIfProvided below excepted). Book is workbook::Book.
//
// Painters and ticks of the acquisition clock
//   KTXYZCode.LcdRefreshRQ776, .LcdRefreshKT7X4,
//   .LcdRefreshKT754                                  void()
//   RQ197X.LcdRefresh                                 void(int channel)
// Model choice and Open
//   RQ988Code.SaveSheetLastRows                       void()
//   RQ988Code.VerifySheetChecksum, .MoveSheetHeaderToBuffer,
//   RQ197X.CutSheetTitle                              void(Book&, Book&, int16_t sheet)
// The log buttons (logs/GetLogCommands.h) reach by name what their families
// do not provide yet:
//   RQ988Code.GetLog, .LoadRQ988LogDataIntoF1Book   void()

//
// The TZ 9444-77 (families/tz944477/TZ944477.h) and the RQ556XX family
// (families/rq556xx/RQ556XX.h) are called directly, on the window's
// MeterPanel (bench/MeterPanel.h).
//
// Windows are opened by their names through the main window's catalogue
// (app::RegisterWindow): Fbsettings, RQ988Operations,
// ChangeRngXYZForm, ChangeRng79XForm, ChangeRngKT70XForm, ChangeRngKT72XForm,
// ChangeRngKT73XForm, ChangeRangeForm,
// LotSettingForm, Frmgraph; the logger database
// dialogs, views and settings are called directly (database/);
// the GLP information window is called directly (glp/RQ988GLPFrm.h), and so
// is the photometers' Special Functions window (families/photometer/).
// The settings dialog Fbsettings is filled through its child controls named
// sdelay, smplmax, cmb_delay, cmb_port, cmb_baud, RQ197Xcmb_port,
// RQ197XCOMMEdBox, RQ197Xcmb_baud and optExcel4.
#include "workbook/Services.h"

namespace bench {

class Fbench;

// For the start-up and exit bookkeeping of subsystems that may be absent from
// the program (logger settings, log arrays, unit tables): runs the procedure
// when it is registered, else nothing.
using workbook::CallIfProvided;

} // namespace bench
