#pragma once
// The status reads of the single-lot portable meters beyond their sample
// count: the "RPA" request of the KT 640 / RQ 53604, the "PAR" and "GLP"
// requests of the RQ 53704 and the RQ 53714 group with their calibration
// report, and the portable turbidity meters (count, calibration report,
// lot download).
class Fprinter;
class Flot;

namespace portable {
// KT 640, RQ 53604: the count, then "RPA" must be answered.
bool StatusRpa(Fprinter& w);
// RQ 53704 (fullForm) and RQ 53714, PH 984, RQ 53784, RQ 55711: the count,
// then the ID, date and expiry ("PAR") and the calibration report ("GLP")
// into the GLP window.
bool StatusParGlp(Fprinter& w, bool fullForm);
} // namespace portable

namespace RQ56246 {
// "MOD" first, tried twice while nothing answers; the answer is not read.
void WakeTurbidityMeter(Fprinter& w);
// The count of stored readings as lot 1 in the status sheet; false when no
// count came, the count is no number (notANumber set when given), or it is
// not above 0 (message 41).
bool ReadTurbidityStatus(bool* notANumber = nullptr);
// The status branch: the count, then the calibration report ("RMC"). A
// report that cannot be parsed shows message 25, closes the link and the
// GLP window. messageShown: the read told the user itself.
bool TurbidityStatus(bool& messageShown);
// Get Lot of the turbidity meters: every stored reading into a new lot
// window, the last received first; Y 791 readings in EBC.
// The lot window of a download: caption, lot 1, columns, font.
void SetupTurbidityLotWindow(Flot* window);
bool DownloadTurbidityLot();
} // namespace RQ56246
