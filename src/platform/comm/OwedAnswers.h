#pragma once
// The answers a meter still owes on a port. A meter's replies name neither
// the command nor the channel they answer, so only their order and their
// timing keep them apart: every try sent is a request that may still be
// answered, and a meter answers its requests in order. The port keeps the
// tries sent and not answered yet, and how late this meter has shown itself
// (the longest delay seen from a try to its answer), and every exchange
// keeps one rule with them:
//
// - An exchange begins (`begin`) by letting the line settle when tries of an
//   earlier request may still be answered: what arrives is read and dropped
//   (what waits on the port first) until each of them has been answered, or
//   the line has been quiet as long as this meter has shown itself late:
//   one window of the owed command for a meter never late, its whole span
//   of tries only once it has answered that late. A meter that answers
//   every try costs nothing here; a lost or refused reply about one window.
//   An answer counted gives the tries still owed the span again (answers
//   queued behind a slow one come one after the other); a line that never
//   stops talking holds the settle no longer than the span, and the
//   exchange's budget then runs from the moment it was asked.
// - What arrives while tries of this exchange are unanswered answers this
//   exchange, its oldest try first (`answered`): a late whole answer is
//   taken, and no further try is needed.
// - A try that heard nothing waited its window in silence: the retry goes at
//   once (`sent` again).
// - A try that heard part of an answer waits for the rest (`readTry`,
//   `awaitRest`) until the line has been quiet for one window; the start
//   stays open and the next bytes are joined to it (`join`), so a tail is
//   never read as an answer of its own.
// - A reply that cannot be an answer of this command (foreign) is a failed
//   try: it is dropped once the line is quiet (`dropForeign`), never shown.
// - Once the user ended the wait nothing more is sent (MSComm::Output sends
//   nothing then), and every wait here returns at once.
//
// The waits are bounded by the exchange's own budget: its span of tries and
// one window more from `begin`, so a meter that never answers or never stops
// is told within that time.
#include <QByteArray>
#include <QtGlobal>
#include <algorithm>
#include <deque>
#include <functional>

namespace platform::comm {

class MSComm;

// Where a command's answer ends: the length of the first whole answer at the
// start of bytes; 0 while the bytes are only its start; -1 when they cannot
// be (the start of) an answer of this command.
using AnswerEnd = std::function<qsizetype(const QByteArray& bytes)>;

// An answer ending with a carriage return; a line feed right after it (a
// meter that ends its lines CR LF) belongs to it.
qsizetype CrEndedAnswer(const QByteArray& bytes);

// A command's answers as the exchange knows them.
struct AnswerShape {
    AnswerEnd end;
    qint64 windowMs = 1000;   // one try's window
    int tries = 1;            // the exchange's tries
    // An answer that counts as one (when set): a reply cut short by the
    // next, or a piece of a line that never stops talking, answers no try.
    std::function<bool(const QByteArray& answer)> whole = {};
    qint64 spanMs() const { return std::max<qint64>(windowMs, 1) * std::max(tries, 1); }
};

class OwedAnswers {
public:
    // The answers owed on this port (its last arrival dates an answer).
    explicit OwedAnswers(const MSComm* port = nullptr) : m_port(port) {}

    // Begins an exchange of a command with this shape: settles the line
    // while tries of an earlier exchange may still be answered (see above)
    // and takes what waits besides. Returns every byte read and dropped, for
    // the trace.
    // When the line never stopped talking through the settle, the
    // exchange's budget runs from `since` (the moment the request was asked,
    // when given; else the call), so that a meter that never stops is told
    // within it.
    QByteArray begin(MSComm& port, const AnswerShape& shape, qint64 since = -1);
    // A try of the exchange went out now.
    void sent();
    // A whole answer arrived, taken or refused: the oldest try owed is
    // answered, and the meter's lateness learned from it (from when the
    // port last took characters, not from when a reader that waited for
    // silence after it counts it).
    void answered();
    // Joins bytes a try read to the start of an answer heard before and left
    // open; the open start is taken.
    QByteArray join(const QByteArray& bytes);
    // Counts the whole answers at the start of bytes as answered and returns
    // the first of them (empty when none); a part after the whole answers is
    // kept open for the next bytes. Foreign bytes end the count (they are
    // neither counted nor kept).
    QByteArray takeAnswers(const QByteArray& bytes);
    // One try's read, right after the try went out: waits up to one window
    // for a whole answer (joined to an open start); once the try heard part
    // of one, waits for the rest until the line has been quiet for one
    // window since its last byte. Returns what it read, joined; takeAnswers
    // then tells the answer in it.
    QByteArray readTry(MSComm& port);
    // A try heard `part` of an answer and no end: waits for the rest, reading
    // until the answer is whole or the line has been quiet for one window
    // (within the exchange's budget). Returns part joined to what came; when
    // it is still not whole, it stays open for the next try's bytes.
    QByteArray awaitRest(MSComm& port, const QByteArray& part);
    // A try read bytes that are no answer of this command: drops them and
    // what follows until the line has been quiet for one window (within the
    // budget, or within `withinMs` when that is shorter). Returns what was
    // dropped after them, for the trace.
    QByteArray dropForeign(MSComm& port, qint64 withinMs = -1);
    // Keeps a start of an answer open for the next bytes.
    void keepOpen(const QByteArray& part) { m_open = part; }

    // Tries sent and not answered yet.
    int owed() const { return int(m_owed.size()); }
    // The start of an answer heard and not ended yet.
    const QByteArray& open() const { return m_open; }
    // The longest delay seen from a try to its answer (0 before any).
    qint64 latenessMs() const { return m_latenessMs; }
    // Of the exchange's budget (its span and one window from begin), what is
    // left now; never below 0.
    qint64 budgetLeftMs() const;
    // The quiet the line settles for before another exchange: this meter's
    // lateness, at least one window, at most the span of the owed tries.
    qint64 settleQuietMs() const;

    // A new meter (the port opened or closed): nothing is owed, nothing known.
    void forget();

private:
    // Reads until stop() or the line has been quiet for quietMs, within
    // maxMs; what comes goes to onBytes. Ended at once by the user.
    void readQuiet(MSComm& port, qint64 quietMs, qint64 maxMs, const std::function<void(const QByteArray&)>& onBytes,
                   const std::function<bool()>& stop);
    qsizetype wholeLength(const QByteArray& bytes) const;
    // The settle of `begin` for the tries owed; what it read and dropped
    // goes to dropped. Returns when the exchange's budget begins (-1: now).
    qint64 settle(MSComm& port, QByteArray& dropped, qint64 since);

    const MSComm* m_port = nullptr;
    AnswerShape m_shape;
    std::deque<qint64> m_owed;   // when each try owed was sent
    QByteArray m_open;
    qint64 m_latenessMs = 0;
    qint64 m_begun = 0;
};

} // namespace platform::comm
