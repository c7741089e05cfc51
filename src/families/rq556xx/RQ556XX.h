#pragma once
// The RQ556XX family on the bench window: loading the model's command row,
// the exchanges (requests, framed replies, acknowledgements, measure
// selection), connect and disconnect, the family's own 10-second clock with
// its readings and autolog rows, the LCD panel and measure choice, the sheet
// columns and rows, and the instrument-information panel.
//
// The family polls the port inside its exchanges and uses no receive event;
// every wait lets no event through. The window is reached through the panel
// it is given (views/MeterPanel.h). Frames, decoders and texts are in
// RQ556XXProtocol.h.
#include "views/MeterPanel.h"
#include "families/rq556xx/RQ556XXProtocol.h"

#include <array>

class QGroupBox;
class QRadioButton;

namespace platform::comm { class MSComm; }
namespace platform::book { class Workbook; }

namespace RQ556XX {

using bench::MeterPanel;

// The last sample: 0 the date, 1 the time, 2 the value, 3 the temperature.
inline std::array<QString, 11> RQ556XXReading{};

void LoadBenchCommands(const MeterPanel& p);

// Writes command and CR, then waits dlyprefix ms.
void SendRequest(platform::comm::MSComm& port, const QString& command);
// One framed reply: payload and check byte into `reply`; its length (0 when
// nothing came). Ends TimeOut ms after the last byte, or once the byte
// after ETX arrived.
int16_t ReadReply(platform::comm::MSComm& port, QByteArray& reply);
// 6 ACK, 21 NAK, 24 CAN (the first byte of a chunk); 21 after TimeOut ms.
int ReadAck(platform::comm::MSComm& port);
// Selects measure n - 1; true when the meter acknowledged.
bool SendSetting(platform::comm::MSComm& port, int n);

void ConnectBenchMeter(const MeterPanel& p);
void Disconnect(const MeterPanel& p);
// One 60 ms tick of the family's clock.
void BenchLcdTick(const MeterPanel& p);
// 0 a reading was decoded, 1 another exchange runs, 2 every try failed (the
// user was told, autolog stopped, the meter disconnected).
int RequestReading(const MeterPanel& p);

// The decoded reading into RQ556XXReading and the unit labels.
void ApplyReading(const MeterPanel& p, const Reading& r);
void PaintLcd(const MeterPanel& p);
void ResetLcdForMeasure(const MeterPanel& p);
void ApplyMeasureSelection(const MeterPanel& p);
// The measure options of the settings dialog: captions, the fourth shown
// for the models that measure resistivity, the selected one checked.
void SetModelOptions(QGroupBox* frame, const std::array<QRadioButton*, 4>& options);

// The sheet's columns for InputChannel.
void SetupColumns(platform::book::Workbook& book);
// The last sample as the next row (Log Sample; autolog).
void LogSample(const MeterPanel& p);
void AutologRow(const MeterPanel& p);
void AutologStop(const MeterPanel& p);
// InputChannel from the value heading (cell 13, 3) of an opened workbook.
void MeasureFromSheet(platform::book::Workbook& book);

void ShowCalibrationInfo(const MeterPanel& p, const QByteArray& reply);
void ShowSetupInfo(const MeterPanel& p, const QByteArray& reply);

} // namespace RQ556XX
