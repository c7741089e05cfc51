#pragma once
// The RQ 997 / RQ 999 / RQ 996 bench meters: table-driven meters with
// STX..ETX replies. The RQ 99X also answers "MDR", "PAR" and "GLP" in the
// layout of its firmware generation (code "04" the new one), can report
// another model, and answers "NSL" / "LOD nnn" from a small log. (The
// old-protocol RQ 98X is a KTXYZ meter that reads by its Bench row.)
#include "sim/BenchTableMeter.h"

namespace sim {

// The Bench row of an RQ 99X or RQ 98X model, its readings in the order of the model's live
// layout (RQ 984: pH, temperature; RQ 987 / 981 / 997 / 999: pH, mV,
// temperature; RQ 986: pH, mV, temperature, ppm; RQ 996: pH, mV, ppm,
// temperature).
BenchRow RQ99XBenchRow(const QString& model);

// A calibration as the meter keeps it.
struct RQ99XCalibration {
    char flag = '1';            // '0' not calibrated, '1' calibrated
    int year = 3, month = 3, day = 15, hour = 10, minute = 30;   // two-digit year
    int buffers = 2;
    int offsetTenths = -125;    // -12.5 mV
    int slopeHundredths = 5916; // 59.16
    int buffer1Hundredths = 400;
    int buffer2Hundredths = 700;
    int message1 = 0, message2 = 0;           // new firmware only
    QString percent1 = QStringLiteral("+00"); // new firmware only
    QString percent2 = QStringLiteral("+00");
};

class RQ99XMeter : public BenchTableMeter {
public:
    // firmwareCode "04": the new firmware's replies; any other: the old one's.
    explicit RQ99XMeter(const QString& model = QStringLiteral("RQ 997"),
                        const QString& firmwareCode = QStringLiteral("04"));
    // The meter of a given Bench row (the shipped database's, for example).
    RQ99XMeter(BenchRow row, const QString& firmwareCode);

    // What the meter reports; change them, then call update().
    QString reportedModel;      // "RQ 997"
    QString firmwareCode;
    int instrumentId = 1234;
    int validityDays = 30;
    RQ99XCalibration calibration;
    QStringList logRecords;     // "LOD n" answers record n (from 1)

    // Rebuilds the replies from the fields above.
    void update();

    // The reply texts (without the frame).
    static QString MdrReply(const QString& model, const QString& firmwareCode);
    static QString ParReply(int id, int validityDays);
    static QString GlpReplyNew(const RQ99XCalibration& c);
    static QString GlpReplyOld(const RQ99XCalibration& c);
};

} // namespace sim
