#pragma once
// A simulated meter: it takes the bytes the program sends and schedules its
// reply bytes with their timing (a response latency, then one byte after the
// other at the line's rate). Fault switches turn replies into the failures a
// real line shows. A meter is hosted behind a LoopLink (tests, on the
// installed clock) or on a pseudo-terminal by PtyHost (real time).
#include "platform/comm/LoopLink.h"

#include <QByteArray>
#include <QString>
#include <QList>
#include <QMap>
#include <QStringList>
#include <deque>
#include <functional>

namespace sim {

// The framing characters of the meters' lines, and the longest command a
// simulated meter collects before it forgets what came.
inline constexpr char CR = '\r';
inline constexpr char STX = '\x02';
inline constexpr char ETX = '\x03';
inline constexpr qsizetype MaxCommand = 256;
// Bytes a disturbed line delivers instead of an answer.
extern const QByteArray GarbageBytes;

// A fault that applies to the next `times` replies; -1 to every reply, 0 off.
struct FaultSwitch {
    int times = 0;
    bool active() const { return times != 0; }
    void use()
    {
        if (times > 0)
            --times;
    }
};

struct Faults {
    FaultSwitch silence;      // no reply at all
    FaultSwitch delay;        // the reply comes delayMs later than usual
    int delayMs = 3000;
    // The reply stops after pauseAfterBytes bytes, the line falls quiet for
    // pauseMs, then the rest follows (a meter busy mid-reply). A reply no
    // longer than pauseAfterBytes goes out whole and keeps the switch.
    FaultSwitch pause;
    int pauseAfterBytes = 1;
    int pauseMs = 3000;
    FaultSwitch garbage;      // the reply is replaced by garbage bytes
    FaultSwitch cutShort;     // the reply loses its last cutBytes bytes
    int cutBytes = 1;
    FaultSwitch errorReply;   // the meter's error reply instead of the answer
    FaultSwitch lineCut;      // the line is cut after lineCutAfter bytes of the reply
    int lineCutAfter = 2;
    FaultSwitch endless;      // the reply never ends: its text repeats without end
    // The reply carries "°C" (0xB0 'C', Latin-1) before its end CR, as a
    // temperature reply of some meters does.
    FaultSwitch degreeSign;
    // A set command gets no reply (the query the program sends after it is
    // answered as usual); replies to other commands leave the switch as it is.
    FaultSwitch silentSet;
    // A stray goes before the whole reply: a lone ACK, or garbage without CR
    // (strayGarbage), then after strayGapMs of quiet the reply itself.
    FaultSwitch stray;
    bool strayGarbage = false;
    int strayGapMs = 0;
    // Only the first lateCutAfterBytes bytes of the reply go out, delayMs
    // late; the rest never comes.
    FaultSwitch lateCut;
    int lateCutAfterBytes = 1;
    int after = 0;            // the switches wait for this many replies first
    // When set, the switches (and `after`) count and take only the replies to
    // commands that contain this text; other replies go out as usual.
    QByteArray onCommand;
    // The meter freezes (switched off, its battery flat) once it has sent
    // this many bytes, or this many milliseconds after the line first
    // opened (a pty host opens it when it starts serving) (-1: never): it sends and hears nothing more, and the line
    // stays open, so the program sees silence rather than a device gone.
    qint64 freezeAfterBytes = -1;
    qint64 freezeAfterMs = -1;
};

class Meter : public platform::comm::LoopPeer {
public:
    Faults faults;
    int latencyMs = 20;       // from the end of a command to the first reply byte
    // Called before each reply with the command it answers and the reply's
    // bytes (framed): it may set `faults` and `latencyMs` for this reply
    // alone (a switch set to 1 is used up by it), as a disturbed line
    // varies from one reply to the next. Unset, the switches stand as set.
    std::function<void(Meter& meter, const QByteArray& command, const QByteArray& reply)> beforeEachReply;

    // Line rate used to pace the reply bytes (the host sets it).
    void setBaud(int baud) { m_baud = baud > 0 ? baud : 9600; }
    int baud() const { return m_baud; }

    // Every byte the meter received, in order.
    const QByteArray& received() const { return m_received; }
    // Replies given since the line was opened (faults.after counts them).
    int replies() const { return m_replies; }
    // Bytes sent since the meter was made; true once it has frozen.
    qint64 bytesSent() const { return m_sent; }
    bool frozen() const { return m_frozen; }
    // Whether a reply is still on its way at atMs: a byte of it due later,
    // or an endless one running.
    bool replyingAt(qint64 atMs) const;
    // When the line is free of the replies already queued (ms).
    qint64 lineFreeMs() const { return (m_lineFreeUs + 999) / 1000; }

    // Replies given once each, in order, to a command before its usual
    // reply: a fault script per command. Framed payloads get the meter's
    // frame, raw ones go out as they are, a silent one gets no reply, an
    // endless one sends its payload over and over without end.
    struct Scripted {
        QString payload;
        enum Kind { Framed, Raw, Silent, Endless } kind = Framed;
    };
    // An endless reply stops after this many bytes (0: never), so that a
    // test of a reader without a bound fails instead of running for ever.
    qint64 endlessLimit = 0;
    QMap<QString, QList<Scripted>> scripted;
    void script(const QString& command, const QString& payload, int times = 1,
                Scripted::Kind kind = Scripted::Framed);

    // LoopPeer
    void hostOpened(const platform::comm::LineSettings& settings, qint64 now) override;
    void hostSettings(const platform::comm::LineSettings& settings) override;
    void receive(char byte, qint64 at) override;
    QByteArray transmit(qint64 now) override;
    qint64 nextEvent() const override;
    bool lineCut(qint64 now) const override;

protected:
    // One byte from the host at time `at` (ms).
    virtual void onByte(char byte, qint64 at) = 0;
    // The meter's own error reply, complete with its framing.
    virtual QByteArray errorReply() const = 0;
    // Schedules a reply to a command that ended at `at`, with the faults;
    // false when no byte of it goes out.
    bool reply(const QByteArray& bytes, qint64 at);
    // The same for the reply to a set command (silentSet takes it).
    bool replyToSet(const QByteArray& bytes, qint64 at);
    // Bytes that follow the reply scheduled last after a gap of gapMs (a line
    // feed a meter sends a moment after the CR that ends its reply).
    void follow(const QByteArray& bytes, qint64 gapMs);
    // The meter's frame around a payload (none unless the meter has one).
    virtual QByteArray framed(const QString& payload) const { return payload.toLatin1(); }
    // Answers `command` from its script when one is queued: true when it did.
    bool replyScripted(const QString& command, qint64 at);
    // Whether a byte due at `atUs` goes out: false once the meter has frozen,
    // the freeze taking it when its moment has come. A byte that goes out is
    // counted. For a meter that schedules its bytes itself.
    bool sendsByteAt(qint64 atUs);

private:
    qint64 byteMicros() const { return 10000000 / m_baud; }
    void queue(const QByteArray& bytes, qint64 startUs);

    int m_baud = 9600;
    QByteArray m_received;
    std::deque<std::pair<qint64, char>> m_out;   // (arrival in us, byte)
    qint64 m_lineFreeUs = 0;
    qint64 m_cutAtMs = -1;
    QByteArray m_endless;         // repeated without end from m_endlessNextUs
    qint64 m_endlessNextUs = -1;
    qsizetype m_endlessPos = 0;
    qint64 m_endlessSent = 0;
    int m_replies = 0;            // replies since the line was opened
    int m_faultable = 0;          // of them, replies the fault switches may take
    QByteArray m_heard;           // bytes heard since the last reply began
    QByteArray m_command;         // what the reply being scheduled answers
    bool m_toSet = false;         // the reply being scheduled answers a set command
    qint64 m_sent = 0;            // bytes sent since the meter was made
    qint64 m_firstOpenedMs = -1;
    bool m_frozen = false;
    bool freezesAt(qint64 atUs) const;
    void freeze();
    void startEndless(const QByteArray& body, qint64 startUs);
};

} // namespace sim
