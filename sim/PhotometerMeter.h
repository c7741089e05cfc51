#pragma once
// The photometers: asleep until "zzzz"; the bare prefix character is taken
// and passed over; a command is its text and CR. Replies of the Y644 family
// and the RQ 50277 are led by ACK, the others by nothing (each can be made
// to lead by NAK, ACK or nothing), end with CR (or not), may carry an "end" marker after five filler
// characters, and may come in two pieces with a pause between them:
//   "?MOD"        the family code (Y644, Y944, Y502 or the model itself) and
//                 the program number at the positions of the meter's family
//   "?R" NUL 01   the model index byte (first character; after ACK in the
//                 Y644 family)
//   "?FWC"        as "?MOD" with the model's own code
//   "?PR#"        the method number
//   "?ERR"        the next display status of a sequence (the last repeats)
//   "?CNQ"        the reading: "0123 0010 m" (value, mask, unit letter)
//   "?BAT"        the battery charge in percent
//   "?TAG"        the identifier of the tag the meter reads now (no lead)
// A meter whose line rate differs from its own (9600 baud for the RQ 50277,
// 2400 for the others) hears only noise and answers nothing.
#include "sim/Meter.h"
#include "sim/PhotometerLogMemory.h"

#include <QStringList>

namespace sim {

class PhotometerMeter : public Meter {
public:
    explicit PhotometerMeter(const QString& model);

    QString model;
    QString reportedCode;      // "?MOD" code; by default the family's code
    int program = 53;          // program number in the identify reply
    int index = -1;            // "?R" index byte; -1: the model's own index
    int method = 1;            // "?PR#"
    QStringList statuses{QStringLiteral("0")};   // "?ERR" characters in turn
    QString reading;           // "?CNQ" payload
    int battery = 87;          // "?BAT"
    QString tag = QStringLiteral("0123456789ABCD");   // "?TAG" (RQ 50277): the tag and CR, no lead
    int requiredBaud = 2400;   // 0: any rate
    int cmdprefix = 27;

    enum class Lead { Ack, Nak, None };
    Lead lead = Lead::Ack;     // by model: ACK for the Y644 family and the RQ 50277
    bool finalCr = true;
    bool endMarker = false;
    int pieceGapMs = 0;        // > 0: each reply in two pieces this far apart
    int silentAfter = -1;      // >= 0: silent once this many commands were answered

    // The log memory and clock (Y644 family and RQ 50277).
    PhotometerLogMemory log;

    bool asleep = true;
    int wakeUps = 0;
    // Commands received (without CR; "?R" with its two bytes), in order.
    QStringList commands;

    // The family a model's code names: 644, 502 or 944.
    static int familyOf(const QString& model);
    // The identify reply after a lead of leadLength characters: the code
    // from the 3rd character of the reply in family 644, from the 2nd
    // otherwise; the program number in characters 9-10.
    static QString identifyPayload(int family, const QString& code, int program, int leadLength);
    // The index byte the meter answers for its model, -1 when none.
    static int indexOf(const QString& model, int program);

protected:
    void onByte(char byte, qint64 at) override;
    QByteArray errorReply() const override;

private:
    void answer(const QString& command, qint64 at);
    // The reply: the lead, the payload, the "end" marker and the CR as the
    // switches say, without the CR when endCr is false, cut after keepBytes
    // bytes when that is 0 or more.
    void send(const QByteArray& payload, qint64 at, bool lead = true, bool endCr = true, int keepBytes = -1);

    QByteArray m_line;
    QByteArray m_wake;
    int m_statusIndex = 0;
    int m_answered = 0;
};

} // namespace sim
