#pragma once
// The TZ 9444-77 turbidity meter. Commands are text and CR: "MOD" answers
// the identification text (not framed), "CNT" the framed log count, "CAL"
// the three calibration records (500, 10 and 0 NTU, 60 bytes), "LOG" every
// log record back to back (20 bytes each), "END" nothing. The log-sample
// request "SBT", CR and the frame of "02" answers one record (15 March 2026,
// 10:20) of the sample value, "CAP", or the error frame. Records are STX, year, day,
// month, hour, minute, a 5-character NTU value, ETX and the check byte.
#include "sim/Meter.h"

#include <QStringList>

namespace sim {

class TurbidityMeter : public Meter {
public:
    TurbidityMeter();

    QString ident = QStringLiteral("TZ 9444-77 V1.04\r\n");
    // The log: one 5-character value per record, oldest first (record k is
    // stamped 2026-03-01, 08:00 + k minutes).
    QStringList log;
    // The log-sample answer: a value ("00012", "1.250", "01001"), "CAP" or
    // "ERROR" (the error frame).
    QString sampleValue = QStringLiteral("0.520");
    // The calibration points never set ("500", "10", "0").
    QStringList unset;
    // Faults of the log transfer: bytes left off its end, bytes sent before
    // it, and a pause of gapMs after gapAfter records.
    int logCut = 0;
    QByteArray logBefore;
    int gapAfter = 0;
    int gapMs = 0;
    // The next N frames carry a wrong check byte (-1 all).
    FaultSwitch badCheck;

    // The commands received, in order ("SBT" for a log-sample request), and
    // when each of them ended (ms).
    QStringList commands;
    QList<qint64> commandTimes;

    // Generates a log of n records with varied values.
    void generateLog(int n);
    // One record frame.
    static QByteArray Record(int year, int day, int month, int hour, int minute, const QString& value);

protected:
    void onByte(char byte, qint64 at) override;
    QByteArray errorReply() const override;
    QByteArray framed(const QString& payload) const override;

private:
    void command(const QString& text, qint64 at);
    QByteArray frame(const QByteArray& payload);
    QByteArray calibration();
    QByteArray logBytes();
    QByteArray m_line;
    int m_sbtLeft = -1;   // bytes of the request frame still to come
};

} // namespace sim
