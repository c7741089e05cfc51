#pragma once
// The TZ 9444-77 turbidity meter on the bench window: loading its command
// row, the exchanges (identify, log count, calibration information, log
// sample, log download, END), connect and disconnect, the instrument
// information, the log-sample request and its answer, autolog on the
// 20-second grid, the sheet layout and the log download.
//
// The meter is read on request only; its log-sample answer arrives through
// the bench port's receive event (ReceiveTurbidityData). Every exchange
// waits without letting events through. The window is reached through the
// panel it is given (views/MeterPanel.h). The frames and texts are in
// TZ944477Protocol.h.
#include "views/MeterPanel.h"
#include "families/tz944477/TZ944477Protocol.h"

namespace platform::comm { class MSComm; }
namespace platform::book { class Workbook; }

namespace TZ944477 {

using bench::MeterPanel;

// The row of table Bench named by the model list into BenchCommands (kept
// when no row matches).
void LoadBenchCommands(const MeterPanel& p);
// Waits dlyprefix ms, writes command and CR.
void SendBenchCommand(platform::comm::MSComm& port, const QString& command);
// Completes a reply whose first part is in `reply` (until 2000 ms without
// input) and unframes it (UnframeReply); the payload is left in `reply`, the
// bytes as received in *received. A reply that never ends gives 0 and sets
// *unending; the caller tells.
int ReadTurbidityReply(platform::comm::MSComm& port, QByteArray& reply, bool* unending = nullptr,
                       QByteArray* received = nullptr);
// Up to two tries; dictionary 126 for another meter, 141 for no answer.
bool IdentifyTurbidityMeter(platform::comm::MSComm& port);

void ConnectTurbidityMeter(const MeterPanel& p);

// What ReadMeterInformation got of the log count: the meter was not
// identified (and is disconnected); the count and the calibration were read;
// no answer at all to either request of the count; answers that never came
// whole (late, or paused past the silence that ends them); an answer that
// never ended; a count that no log of the meter can have (`countText` its
// payload; for an answer that never ended, what arrived of it); the count
// read but no whole calibration answer. In every case but the first two the
// count stays as it was (the last: the count is read) and the caller tells
// (CountFailureText).
enum class CountRead { NotIdentified, Read, NoAnswer, Incomplete, Unending, Unusable, CalibrationIncomplete };
// Identification, log count, then the calibration information into the
// instrument-information frame once the count is read. An answer to the
// count or the calibration that does not come whole is asked for once more,
// after the line has been quiet for the silence that ends an answer.
CountRead ReadMeterInformation(const MeterPanel& p, QByteArray* countText = nullptr);
// The message of an outcome: no answer (dictionary 141), an answer that
// never came whole or never ended (139), a count that cannot be used
// (naming it); empty when the meter was read or not identified.
QString CountFailureText(CountRead read, const QByteArray& countText);
void ShowInstrumentInformation(const MeterPanel& p, const QByteArray& reply, int count);
void DisconnectTurbidityMeter(const MeterPanel& p);
void EnableTurbidityButtons(const MeterPanel& p);
void DisableTurbidityButtons(const MeterPanel& p);
// The device went away: the link ends as Disconnect ends it (watchdog,
// request and autolog stopped, the buttons of a disconnected meter) and the
// user is told: dictionary 25, the control's text on the second line, and
// `more` after it.
void EndLostLink(const MeterPanel& p, const QString& deviceText, const QString& more = {});
// A port event outside an exchange: a device that went away ends the link.
void PortEvent(const MeterPanel& p, int event);

// Columns, headings and protection of the bench sheet for this meter.
void SetupTurbidityColumns(platform::book::Workbook& book);
// The same after the window is shown and its panels sized.
void SetupTurbiditySheet(const MeterPanel& p);
// Writes a verified record into row n: date, time, value, the over-range
// remark; returns the LCD text of the value.
QString WriteRecordRow(platform::book::Workbook& book, int n, const QByteArray& payload);
void RequestTurbidityLog(const MeterPanel& p);
void ReceiveTurbidityData(const MeterPanel& p);
void ToggleSipDisplay(const MeterPanel& p);
void SetTurbidityAutologRunning(const MeterPanel& p);
void SetTurbidityAutologStopped(const MeterPanel& p);
void TurbidityAutologTick(const MeterPanel& p);
// The watchdog's expiry: buttons back, autolog off, disconnected, dictionary
// 146.
void WatchdogExpired(const MeterPanel& p);

// The whole log into the sheet, the last record received in row 1; true
// when every record was written, or when a transfer that ended early kept
// the records that arrived (the user is told how many are missing).
bool GetTurbidityLot(const MeterPanel& p);

// The module's own state back at its start (a new bench window).
void ResetState();

} // namespace TZ944477
