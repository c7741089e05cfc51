#pragma once
// The KTXYZ bench meters: RQ 779, RQ 776, RQ 794, RQ 797, RQ 799, KT 704,
// KT 724, KT 734, KT 754 and the RQ 984, RQ 987, RQ 986, RQ 981. Commands are
// the prefix character, the command and CR (the prefix may come alone, in a
// write of its own); every reply is STX, text, ETX.
//
// The meter answers "MDR" (RQ models) or "MDL" (KT models) with its model and
// firmware, "PAR" with its parameters, "GLP" / "INF" with calibration data,
// the reading commands ("RAS"; "RPH", "RMV", "RIS", "REC", "RTD", "RNC",
// "RDO") with a reading of its current measuring mode (one-digit header for
// RQ 779, RQ 776 and the RQ 98X, two-digit header for the others), and the
// range commands "CHR n" / "CHU nn" with ACK. Per command a script of
// replies can come first (any text framed, raw bytes, or silence), e.g. "W05"
// (the meter reports mode 5), "\x15" (NAK), "Err7", "Err 8". A timeline
// changes the mode and the flags at given readings.
//
// An RQ 98X whose firmware speaks the old protocol (firmware "1002", "1102",
// anything but the new generation) takes its live readings as a table-driven
// bench meter does: each reading command of its Bench row ("PH?", "MV?",
// "TE?", "IS?") is answered by the reading in the row's unit as a whole
// number (pH and ppm in thousandths, mV and temperature in tenths).
#include "sim/BenchTableMeter.h"
#include "sim/PrefixedCommandMeter.h"

#include <QList>
#include <QMap>

namespace sim {

class KTXYZMeter : public PrefixedCommandMeter {
public:
    // firmware: RQ models four characters ("1103" speaks the new protocol of
    // the RQ 98X, "1002" the old); KT models "01.105". Empty: the model's
    // usual firmware.
    explicit KTXYZMeter(const QString& model = QStringLiteral("RQ 779"), const QString& firmware = {});

    QString model;           // "RQ 779"
    QString reportedModel;   // what MDR / MDL report (a wrong model when it differs)
    QString firmware;
    // The Bench row of an old-protocol RQ 98X (its reading commands and
    // units); empty commands for every other meter.
    BenchRow tableRow;

    // The current reading.
    int16_t mode = 1;        // ReadingMode codes of the family
    QChar flagChar = QLatin1Char('0');  // one-digit header: flag character
    int flags = 0x00;        // two-digit header: flags byte
    QChar range1 = QLatin1Char('R'), range2 = QLatin1Char('R');
    double ph = 7.012, mv = -123.4, relMv = -12.3, ion = 1.234, ec = 1413.0, tds = 640.0, nacl = 12.5,
           oxygen = 8.25, oxygenPercent = 101.5, temperature = 25.0;
    // The next reading reports changed calibration data (one-digit header
    // bit value 8, flags bit 0), changed parameters (flags bit 1) or the pH
    // warning (flags bit 2), once.
    bool glpChanged = false;
    bool paramsChanged = false;
    bool warning = false;

    // Replies to the further commands (without the frame).
    QMap<QString, QString> replies;

    // Every reading command at once (RAS, RPH, ...).
    void scriptReadings(const QString& payload, int times = 1, Scripted::Kind kind = Scripted::Framed);

    // Changes that take effect at the reading with the given number (from 1).
    struct Change {
        int reading = 1;
        int16_t mode = -1;   // -1: unchanged
        bool glpChanged = false;
        bool paramsChanged = false;
        bool warning = false;
        QString reply;       // not empty: the reading is answered with this text
    };
    QList<Change> timeline;

    int readingsServed = 0;

    // The texts of the replies (without the frame).
    QString readingReply() const;
    static QString MdrReply(const QString& model, const QString& firmware);
    static QString MdlReply(const QString& model, const QString& firmware);
    static QString ParReply();
    // The calibration reply in the layout of the model and firmware (RQ 779
    // and RQ 776; the RQ 98X new and old firmware); a fixed text for the
    // others.
    static QString GlpReply(const QString& model, const QString& firmware = QStringLiteral("1103"));
    // The "INF" reply in the layout of a KT model, reporting the measuring
    // mode `mode`: KT 704 the short form without calibration, KT 724 /
    // KT 734 a pH calibration with the settings tail, KT 754 its information
    // reply.
    static QString InfReply(const QString& model, int mode);
    // The old protocol's reply to reading k (0 to 3) of the Bench row.
    QString tableReading(int k) const;
    static bool isReadingCommand(const QString& command);
    bool oneDigitHeader() const;

protected:
    void answer(const QString& command, qint64 at) override;
};

} // namespace sim
