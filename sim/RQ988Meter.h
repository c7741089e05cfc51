#pragma once
// The RQ 988 bench meter (pH, mV, Rel mV, EC, TDS, NaCl). Commands are the
// prefix character (usually alone, then a gap), the command text and CR;
// every reply is STX, text, ETX.
//
// It answers "MDR" with its model and firmware ("03", "04" or another
// code), "PAR" with its 41 parameter columns, "GLP" with its calibration
// record (pH buffers with their O/N/D flags, Rel mV, EC and NaCl sections,
// the expiry count), the reading request "RAS" with a reading of its current
// mode and range, and "CHR d" (d 0 to 6) with ACK, switching its mode. Per
// command a script of replies can come first (framed text such as NAK, CAN,
// "Err7", "ERR"; raw bytes; silence), and a timeline changes the mode, the
// range or flags new calibration data at given readings.
//
// Its log memory answers "NSL" with the record count in three digits (or a
// text of its own) and "LOD nnn" with record nnn; the generated records run
// through the five types (pH & mV, Rel mV, EC, TDS, NaCl) or are all of one,
// with values and temperatures beyond their limits now and then, and NaCl
// records whose EC value has two decimals in a range other than 1 and 2.
#include "sim/PrefixedCommandMeter.h"

#include <QList>
#include <QStringList>

namespace sim {

class RQ988Meter : public PrefixedCommandMeter {
public:
    RQ988Meter();

    QString reportedModel = QStringLiteral("RQ 988");   // what "MDR" reports
    QString firmware = QStringLiteral("04");
    QString readingCommand = QStringLiteral("RAS");

    // The current reading: mode 0 pH, 1 mV, 2 Rel mV, 3 EC, 4 TDS, 5 NaCl.
    int mode = 0;
    int range = 1;                 // EC: 1 µS, 2 mS; TDS: 1 ppm, 2 g/L
    int phResolution = 2;          // 1 = 0.01, 2 = 0.001
    QChar tempCode = QLatin1Char('1');
    QChar status1 = QLatin1Char('R'), status2 = QLatin1Char('R');
    double ph = 7.012, mv = -123.4, relMv = -12.3, ec = 1413.0, tds = 640.0, nacl = 12.5, temperature = 25.0;
    // The next reading flags new calibration data (mode digit + 8), once.
    bool glpChanged = false;

    // The calibration reply (without the frame); GlpReply() by default.
    QString glp;

    struct Change {
        int reading = 1;
        int mode = -1;             // -1 unchanged
        int range = -1;
        bool glpChanged = false;
        QString reply;             // not empty: the reading is answered with this text
    };
    QList<Change> timeline;

    // Log memory: record n at index n - 1.
    QStringList logRecords;
    QString countReply;            // not empty: the reply to "NSL"
    // Record i (from 1) of a type (0 pH & mV ... 4 NaCl).
    static QString LogRecord(int type, int i);
    // count records, the types in turn (type -1) or all of one type.
    static QStringList LogRecords(int count, int type = -1);

    int readingsServed = 0;

    QString readingReply() const;
    static QString MdrReply(const QString& model, const QString& firmware);
    static QString ParReply();
    // Every section present, three buffers with dates: 174 characters.
    static QString GlpReply();

protected:
    void answer(const QString& command, qint64 at) override;
};

} // namespace sim
