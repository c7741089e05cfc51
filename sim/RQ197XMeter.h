#pragma once
// The RQ 1977 (one channel) and RQ 1979 (two channels). A command is ":",
// five letters (and an argument), a checksum of one or two upper-case hex
// digits and CR; the wake-up "zzzz" may precede it without CR, so the
// command is taken from the last ":" on. A reply is a leading character, the
// payload as upper-case hex pairs (or a status letter), two checksum digits
// and CR. A command whose checksum is wrong is answered "N".
//
// The meter answers ":INFOR" (model and firmware), ":FACTR" (factory data),
// the setups ":PHSnR", ":MVSnR", ":ISSnR", ":CHSnR", the calibration records
// ":PGLnR", ":IGLnR", ":MGLnR" (74-byte header and block), ":MESnR" (a
// 32-byte reading whose values and status word change over time) and
// ":SERNS" (acknowledged with "O" as the second decoded character). In
// Portable operation it holds lots (channel, mode, readings, time stamp):
// ":LSALR" ("O" when it holds any, "X" when none), ":LISTR" and ":NEXTR"
// give the directory in data blocks of blockSize bytes and then "T",
// ":LOGGR" and the hexadecimal name a lot (338-byte header and 32-byte
// records) in blocks the same way ("O" for a name it does not hold),
// ":LASTR" the last reply again, ":DELTS" and the name and ":DELAS" delete
// ("O"; "X" for an unknown name). A scripted "W" to ":NEXTR" finds the meter
// moved on (":LASTR" brings the block), a scripted "N" does not. A
// timeline changes a channel's mode and status bits at given readings; a
// reading flagging changed calibration data (bit 8) or setup (bit 7) comes
// with new data behind it. Per command a script of replies can come first
// ("W", "N", "Err7" framed; raw bytes such as ACK or "Er6"; silence).
#include "sim/Meter.h"

#include <QList>
#include <array>

namespace sim {

class RQ197XMeter : public Meter {
public:
    explicit RQ197XMeter(const QString& model = QStringLiteral("RQ 1979"));

    QString model;            // "RQ 1977" or "RQ 1979"
    QString reportedModel;    // what ":INFOR" reports (a wrong model when it differs)
    QString firmware = QStringLiteral(" V2.05.1");   // characters 8-15 of the identification
    QChar lead = QLatin1Char('#');

    struct Channel {
        int mode = 0;                 // 0 pH, 1 mV, 2 Rel mV, 3 Ion
        double ph = 7.012, mv = -12.3, relMv = 4.5, ion = 0.00123, temperature = 25.0;
        quint32 bits = 0;             // further status bits (hold, alarm, ranges ...)
        int phResolution = 1;
        int ionResolution = 2;
        int ionUnit = 1;
        int glpVersion = 0;           // new calibration data after a change
        int setupVersion = 0;
        int readings = 0;             // ":MES" answered
    };
    std::array<Channel, 3> channels{};   // 1 and 2

    // Changes that take effect at a channel's reading number (from 1).
    struct Change {
        int channel = 1;
        int reading = 1;
        int mode = -1;                // -1 unchanged
        quint32 setBits = 0;          // status bits from then on
        quint32 clearBits = 0;
        bool glpChanged = false;      // this reading flags bit 8, with new data
        bool setupChanged = false;    // bit 7
    };
    QList<Change> timeline;

    // The lot memory.
    struct Lot {
        QByteArray name;          // 15 characters leave the directory field without NUL
        int channel = 1;
        int mode = 0;             // 0 pH, 1 mV, 2 Rel mV, 3 Ion
        int readings = 0;
        quint32 stamp = 0;        // seconds from 1969-12-31 16:00:00
    };
    QList<Lot> lots;
    int blockSize = 64;           // data bytes per directory or lot reply
    bool endlessNext = false;     // ":NEXTR" never ends with "T"
    int shortRecords = 0;         // every lot sends this many records fewer than its size says
    quint32 lotBits = 0;          // status bits of every second record of a lot
    // A lot as the meter sends it, and the directory.
    QByteArray lotBytes(const Lot& lot) const;
    QByteArray directory() const;

    // Extra faults of this meter.
    FaultSwitch badChecksum;   // the reply's checksum digits are wrong
    FaultSwitch lowerHex;      // the payload in lower-case hex
    FaultSwitch oddDigits;     // the payload loses its last digit
    FaultSwitch noFactory;     // ":FACTR" is not answered at all (-1: never)

    // Log: the commands in order (without checksum and CR), with the time
    // (ms) at which each ended.
    QStringList commands;
    QList<qint64> commandTimes;
    int wakeUps = 0;
    // When set, every command is also appended to this file as a line
    // "<ms> <command>".
    QString commandLogPath;

    // The blocks as the meter sends them (bytes before the hex coding).
    QByteArray factoryBlock() const;
    QByteArray phSetup(int channel) const;
    QByteArray relMvSetup(int channel) const;
    QByteArray iseSetup(int channel) const;
    QByteArray commonSetup(int channel) const;
    QByteArray glpHeader(int channel, int mode) const;
    QByteArray phGlp(int channel) const;
    QByteArray iseGlp(int channel) const;
    QByteArray relMvGlp(int channel) const;
    QByteArray reading(int channel, quint32 extraBits, qint64 at) const;

    // A reply: lead, payload, checksum, CR.
    QByteArray frame(const QString& payload) const;
    static QString hexOf(const QByteArray& bytes);
    static int checksum(const QByteArray& text);

protected:
    void onByte(char byte, qint64 at) override;
    QByteArray errorReply() const override { return frame(QStringLiteral("Err6")); }
    QByteArray framed(const QString& payload) const override { return frame(payload); }

private:
    void answer(const QString& command, qint64 at);
    void data(const QByteArray& bytes, qint64 at);
    // The lot commands; false when the command is not one.
    bool answerLots(const QString& command, qint64 at);
    void status(const QString& letter, qint64 at);
    void nextBlock();
    QByteArray m_text;
    QByteArray m_recent;
    QByteArray m_stream;          // the directory or lot being served
    qsizetype m_streamPos = 0;
    QString m_last;               // payload of the last lot reply, for ":LASTR"
    bool m_prepared = false;      // the next block is already in m_last
};

} // namespace sim
