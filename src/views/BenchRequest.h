#pragma once
// One request on the bench port: a command and its tries. The meter's
// replies name neither the command nor the reading they answer, so a request
// keeps apart from every other by the answers the meter still owes
// (platform/comm/OwedAnswers.h): it begins once what earlier requests are
// owed has come or the line has stayed quiet for as long as this meter has
// been late; every try sent may still be answered, so a late answer of an
// earlier try is this request's answer; a try that heard part of a reply
// waits for the rest and joins it; bytes that cannot be a reply are dropped,
// never read as one. A set command sent before the query belongs to the
// request and owes nothing.
//
// A reply joined across a silence longer than its window may be two replies
// run together; the readings keep what each command's answers looked like
// (AnswerShapes) and take such a reply only when it looks like them.
#include "core/link/BenchFrame.h"
#include "core/link/ReplyShape.h"

#include <QHash>
#include <QStringList>

namespace platform::comm {
class MSComm;
}

namespace benchlink {

class BenchRequest {
public:
    // Begins a request of `tries` tries of `windowMs` each, its replies of
    // this framing. What the line settles on is traced as received.
    // A meter may answer any try as late as the request's whole span of
    // tries: the next request waits until each try owed has had that span.
    // When the line never went quiet while settling, the request's time
    // runs from `since` (when the reading was asked; the call when -1).
    BenchRequest(platform::comm::MSComm& port, Framing framing, int tries, qint64 windowMs, qint64 since = -1);

    // A try of the command has just gone out.
    void sent();
    // The read of the try just sent: up to one window for a whole answer; a
    // part heard waits for the rest until the line has been quiet for one
    // window. Returns the whole answers read, oldest first, each a reply of
    // its own (a CR-ended one without a LF after its CR); empty when the try
    // brought none. A part stays open for the next try; bytes that are no
    // reply are dropped once the line is quiet. Once the request's tries
    // and one window more have passed, it brings none. Traced as received.
    QStringList read();

    // What came after a set command of the request, within the pause before
    // its query: the set command's answer, read, traced and given back to
    // be judged, never taken as a reply. A set command owes no answer: a
    // meter that does not answer it costs nothing. Whole replies in it
    // answer the tries still owed, oldest first; a start heard before it
    // goes with it, and a start it leaves is dropped (its tail may come).
    QString setAnswer();

    // What was heard of an answer not whole yet (empty when nothing): a try
    // that brought no whole answer is judged by it.
    QString heard() const;
    // Whether the answer at `index` of the last read may be joined across a
    // silence longer than its window: it came while an earlier try, whose
    // window passed in silence, was still owed (a start kept open across
    // tries, or a late reply that may be a start cut short for good run
    // into the next try's answer), or it is the first whole one after bytes
    // were dropped as no reply, or after the line settled on a reply begun
    // and not ended (its start may have gone with them).
    bool joined(qsizetype index) const { return m_owedAtRead - index > 1 || afterDrop(index); }
    // Whether the answer at `index` of the last read is the first whole one
    // after bytes were dropped.
    bool afterDrop(qsizetype index) const { return index == 0 && m_afterDrop; }
    // The request's span of tries has passed (a line that never stops
    // talking was read through it): no further try is worth sending, the
    // request fails and is told within its last window.
    bool timeUp() const;

private:
    QStringList answers(QByteArray bytes);
    qint64 dropWithinMs() const;

    platform::comm::MSComm& m_port;
    Framing m_framing;
    qint64 m_windowMs;
    // Tries owed when the last read began.
    qsizetype m_owedAtRead = 0;
    // Bytes were dropped as no reply since the last whole answer (as the
    // last read began, and now).
    bool m_afterDrop = false;
    bool m_dropped = false;
};

// What this meter's answers to each command looked like (ReplyShape): a
// reply joined across a silence longer than its window is taken only when it
// looks like the meter's earlier answer to the same command, the last one
// taken. Before any was taken, the last one refused serves, when it was one
// reading (two answers alike of a meter late on every try are its own).
// Forgotten with the meter.
class AnswerShapes {
public:
    // A reply of `command` was taken.
    void keep(const QString& command, const QString& reply);
    // A reply of `command` was refused as joined.
    void refuse(const QString& command, const QString& reply) { m_refused.insert(command, ShapeOf(reply)); }
    // Whether the reply looks like an earlier answer to `command` (false
    // without one).
    bool fits(const QString& command, const QString& reply) const;
    void forget();

private:
    QHash<QString, ReplyShape> m_taken;
    QHash<QString, ReplyShape> m_refused;
};

} // namespace benchlink
