#pragma once
// The table-driven bench meters: the meter whose live readings the program
// takes from its row of the instrument database's Bench table. A command is
// the row's prefix character sent alone, then the command text and CR; the
// reply is a text ended by CR (or framed by STX and ETX for the STX models).
// "zzzz" wakes the meter up; commands without the prefix (the closing DLE
// "ENR" CR) get no reply.
#include "sim/Meter.h"

#include <QMap>

namespace sim {

// The fields of a Bench row the meter needs (no database involved).
struct BenchRow {
    QString Model;
    int cmdprefix = 0;
    int nmisure = 0;
    QString set[4];
    QString cmd[4];
    QString um[4];
    int dlyprefix = 0;
    int dlyset2cmd = 0;
    int dlycmd2set = 0;
    int TimeOut = 0;
};

enum class Framing { CrEnded, StxEtx };

class BenchTableMeter : public Meter {
public:
    explicit BenchTableMeter(BenchRow row, Framing framing = Framing::CrEnded);

    const BenchRow& row() const { return m_row; }

    // Reply payloads: to the query of reading k (0 to 3), to a set command,
    // to further commands by name (setup reads), and to an unknown command.
    QString readings[4] = {QStringLiteral("7.00"), QStringLiteral("25.0"),
                           QStringLiteral("100.0"), QStringLiteral("1.00")};
    QString setReply = QStringLiteral("OK");
    QMap<QString, QString> extraReplies;
    QString unknownReply = QStringLiteral("ERR 3");
    // Payload of the error-reply fault.
    QString errorText;

    // A CR-ended meter that ends its lines CR LF: the LF follows the CR
    // this many ms later (-1: no LF).
    int lineFeedAfterMs = -1;
    // An asleep meter ignores everything until it hears "zzzz".
    bool asleep = false;
    int wakeUps = 0;
    // Commands received after the prefix, in order (without prefix and CR).
    QStringList commands;
    // When each of them ended (ms of its CR).
    QList<qint64> commandTimes;
    // Texts received without the prefix, ended by CR (the closing command
    // DLE "ENR").
    QStringList unprefixed;

    QByteArray frame(const QString& payload) const;
    // Sets readings to values of the model's kind (units and scales of its
    // row in the shipped database).
    void useTypicalReadings();

protected:
    void onByte(char byte, qint64 at) override;
    QByteArray errorReply() const override;
    QByteArray framed(const QString& payload) const override { return frame(payload); }

private:
    void answer(const QString& command, qint64 at);
    void send(const QString& payload, qint64 at, bool toSet = false);

    enum class State { Idle, Prefixed, Unprefixed };
    BenchRow m_row;
    Framing m_framing;
    State m_state = State::Idle;
    QByteArray m_text;
    QByteArray m_recent;
};

} // namespace sim
