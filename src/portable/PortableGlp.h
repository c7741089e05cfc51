#pragma once
// The parameter ("PAR") and calibration ("GLP") replies of the single-lot
// portable meters that answer them, as pure functions: the instrument ID,
// the meter's date and the calibration expiry from "PAR", and the
// calibration report with the probe condition and the expiry judgement from
// "GLP". The port and the GLP window stay outside (SingleLotStatus.cpp).
#include <QString>
#include <functional>
#include <optional>

namespace portable {

// What the "PAR" reply gives the report. `shown` is the text that opens the
// GLP window ("Id.: " and the ID, two line breaks), written as soon as the
// ID is read. `complete` is false when a token is missing, `numeric` false
// when a day, month, year or expiry is no number: either ends the read.
struct ParValues {
    QString shown;
    QString instrumentId;   // the ID with the mask "0000"
    int expiryDays = 0;     // 0: no expiry set
    double meterDate = 0;
    bool haveId = false;
    bool complete = false;
    bool numeric = true;
};
// RQ 53704: ten fields of 7 characters after the leading blanks.
ParValues ParReply53704(const QString& payload);
// RQ 53714, PH 984, RQ 53784, RQ 55711: blank-separated tokens.
ParValues ParReply53714(const QString& payload);

// The calibration report from the "GLP" reply. fullForm: the RQ 53704
// dialect (a percentage after the first token, the offset as a plain
// number with the mask "#0.0", the slope with "#0.0#"); otherwise the other
// four models' (no percentage, offset and slope in tenths, shortest form).
// `complete` is true when the report reached its end; `failed` is true when
// a value of the short dialect was no number, which fails the whole read.
struct PortableGlpReport {
    QString text;
    bool complete = false;
    bool failed = false;
};
PortableGlpReport GlpReportPortable(const QString& payload, int expiryDays, double meterDate, bool fullForm,
                                    const std::function<QString(int)>& dict);

// The probe condition from the absolute offset (mV) and slope (mV/pH):
// 2 dead, 1 old, 0 good. Bounds strict, computed in double precision.
int ProbeCondition(double offset, double slope);

// A number as a meter writes it (a point as decimal separator, whatever the
// regional settings); nothing when the text is no number.
std::optional<double> MeterNumber(const QString& text);

} // namespace portable

namespace RQ56246 {

// The calibration report of the portable turbidity meters from the "RMC"
// reply (three record frames, taken from the end: points 1, 2, 3). result 0
// when the parse failed (a field no number, too few bytes for a needed
// point); 1 otherwise, also for an empty reply or a faulty frame, where the
// report ends. captionSet: the reply was not empty (the window takes the
// calibration caption).
struct TurbidityCalibration {
    QString text;
    int result = 1;
    bool captionSet = false;
};
TurbidityCalibration TurbidityCalibrationReport(const QByteArray& reply, bool y791,
                                                const std::function<QString(int)>& dict);

} // namespace RQ56246

namespace RQ56246 {

// The reading cell of one stored turbidity reading (the record's 5-character
// reading field): the entry, its number format and whether it is the
// over-range mark (the remark beside it). Y 791 readings become EBC (a
// quarter of the NTU value, by ranges). Empty when the field is no number.
struct TurbidityCell {
    QString entry;
    QString format;
    bool overRange = false;
};
std::optional<TurbidityCell> TurbidityReadingCell(const QString& reading, bool y791);

} // namespace RQ56246
