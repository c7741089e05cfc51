#pragma once
// A portable logger on the portable port, on the same Printer row as the
// program: it takes request frames ([prefix character] [request prefix]
// command CR) and set frames ([prefix character] set prefix command
// [parameter] CR), acknowledges a baud change and then runs at the new rate,
// answers "MOD" per family (or with another model when told to), "PAR" with
// its temperature unit, and the status request with the reply of its family:
// a text packet of 10-character lot records, a binary lot directory between
// STX and ETX, or a sample count in an STX/ETX frame (with a check byte for
// the models that send one). Scripted replies, silences, trailing noise and
// breaks make the faults the program must survive.
#include "core/link/PrinterCommands.h"
#include "sim/Meter.h"
#include "sim/LoggerLots.h"

#include <QList>
#include <QMap>
#include <QStringList>

namespace sim {

class PortableMeter : public Meter {
public:
    // model: the name as the program lists it ("RQ 56246-77").
    PortableMeter(QString model, PrinterCommandSet row);

    const QString& model() const { return m_model; }
    const PrinterCommandSet& row() const { return m_row; }

    // The MOD payload (empty: the model's own answer).
    QString modReply;
    // The PAR reply says the meter shows degrees Fahrenheit.
    bool fahrenheit = false;
    // The meter's own line rate; 0 follows whatever the host uses. Bytes the
    // host sends at another rate are lost on the line.
    int meterBaud = 0;
    // Answer to the baud command: ACK and the switch to the new rate, or NAK.
    bool acceptBaud = true;
    // Lots of the status reply: number, sample count, channel flags.
    struct Lot {
        Lot(int n = 1, int s = 10, QString flags = QStringLiteral("1"), QByteArray t = {})
            : number(n), samples(s), channels(std::move(flags)), tag(std::move(t))
        {
        }
        int number = 1;
        int samples = 10;
        QString channels = QStringLiteral("1");
        // The 7-byte tag of the RQ 53377 (empty: 0A 20 00 00 00 00 and the
        // lot number, a blank byte inside).
        QByteArray tag;
    };
    QList<Lot> lots{{1, 25, QStringLiteral("1")}, {2, 8, QStringLiteral("1")}};
    // Sample count of the single-lot meters.
    int sampleCount = 120;
    // Samples of the lot-0 entry of the binary lot directories.
    int lot0Samples = 0;
    // RQ 53377: every lot-0 record carries one tag.
    bool lot0SameTag = false;
    // The stored readings of the turbidity meters, oldest first, as the
    // 5-character reading fields (empty: sampleCount readings made up).
    QList<QByteArray> readings;
    // The GLP payload (empty: an uncalibrated meter's report of its family,
    // a calibrated one for the RQ 53704 and RQ 53714 groups).
    QByteArray glpPayload;
    QByteArray glpReply() const;
    // Bytes sent after every STX/ETX reply, in the same burst.
    QByteArray trailingNoise;
    // Scripted raw replies to a command, used once each before its usual
    // reply; an empty one is a silence.
    void script(const QString& command, const QByteArray& reply);
    // A break reaches the host at this moment (ms of the installed clock or
    // of the pty host's clock).
    void scheduleBreak(qint64 atMs);

    // Commands received (without prefix characters, prefixes and CR), set
    // commands with their parameter, in order.
    QStringList commands;
    // The same with the time each came (ms), and those that came while a
    // reply to an earlier one was still on its way.
    QList<QPair<qint64, QString>> timedCommands;
    QStringList heardWhileReplying;
    // Every byte received with its arrival time (ms).
    QList<QPair<qint64, char>> timedBytes;
    // The end command came.
    bool ended = false;
    // Faults of the lot replies (PortableLots.cpp).
    LotOptions lotOptions;
    // The RQ 53377's answer to "TAG" (LoggerLots.cpp).
    TagOptions tagOptions;

    // The lot chosen by the last set-lot command.
    int selectedLot = 0;
    // The channel of the KTXYZ lot request ("MLP" 1, "MLI" 2; 0: none).
    int selectedChannel = 0;
    // The reply to the lot request (PortableLots.cpp).
    QByteArray lotReply() const;

    // The frames of the replies.
    QByteArray stxEtx(const QByteArray& payload, bool checkByte) const;
    QByteArray statusReply() const;

    // LoopPeer
    void hostOpened(const platform::comm::LineSettings& settings, qint64 now) override;
    void hostSettings(const platform::comm::LineSettings& settings) override;
    qint64 nextEvent() const override;
    QList<int> lineEvents(qint64 now) override;

protected:
    void onByte(char byte, qint64 at) override;
    QByteArray errorReply() const override;

private:
    void answer(const QByteArray& frame, qint64 at);
    bool sendsCheckByte() const;

    QString m_model;
    PrinterCommandSet m_row;
    int m_hostBaud = 0;
    int m_rate = 0;   // the meter's rate now (0: the host's)
    QByteArray m_line;
    QMap<QString, QList<QByteArray>> m_scripted;
    QList<qint64> m_breaks;
};

} // namespace sim
