#pragma once
// The RQ556XX conductivity-type meters (RQ 5363, RQ 5362, RQ 5569, RQ 9644,
// RQ 55694). Commands are text and CR: "MOD" answers the framed
// identification (a letter, the model number, "-", the firmware), "MSn"
// selects measure n with ACK (NAK for a measure the model lacks), "CAL" the
// calibration tokens, "SET" the setup tokens (the RQ 9644 with its reference
// temperature), "RDG" a reading whose unit code follows the selected measure.
// Frames are STX, payload, ETX and a check byte that makes the payload add
// up to a multiple of 256.
#include "sim/Meter.h"

#include <QStringList>

namespace sim {

class RQ556XXMeter : public Meter {
public:
    explicit RQ556XXMeter(const QString& model = QStringLiteral("RQ 5363"));

    QString model;
    QString reportedNumber;   // the number the identification carries
    int measure = 0;          // the selected measure (0 conductivity .. 3)
    // The reading: value digits with their decimals (the unit code follows
    // the measure; above 9999 the large unit, mS/cm or g/l), "----" for
    // no value; unitError sends unit code 0.
    int valueDigits = 1413;
    int valueDecimals = 0;
    bool noValue = false;
    bool unitError = false;
    int temperatureDigits = 250;   // 25.0 °C
    QString calibration = QStringLiteral("K1.00 1 1503 2026 0930 1413 N 0.98 1 1503 2026 0935 1410 25.0 0");
    // Faults: the next N readings come as a lone CAN, or for another measure;
    // the identification sums to 0 (check byte 0); the next N frames carry a
    // wrong check byte; the next N selections are refused (NAK, or CAN).
    FaultSwitch canReadings;
    FaultSwitch wrongMeasure;
    bool zeroSumIdent = false;
    FaultSwitch badCheck;
    FaultSwitch refuseSelect;
    bool refuseWithCan = false;

    QStringList commands;

    // The framed reply of a payload, its check byte as the meter makes it.
    static QByteArray Frame(const QByteArray& payload);
    QByteArray identPayload() const;
    QByteArray setupPayload() const;
    QByteArray readingPayload(int forMeasure) const;

protected:
    void onByte(char byte, qint64 at) override;
    QByteArray errorReply() const override;
    QByteArray framed(const QString& payload) const override;

private:
    void command(const QString& text, qint64 at);
    QByteArray frame(const QByteArray& payload);
    QByteArray m_line;
};

} // namespace sim
