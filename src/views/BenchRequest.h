#pragma once
// One request on the bench port: a command and its tries. The meter's
// replies name neither the command nor the reading they answer, so a request
// keeps apart from every other by the answers the meter still owes
// (platform/comm/OwedAnswers.h): it begins once what earlier requests are
// owed has come or the line has stayed quiet for as long as this meter has
// been late; every try sent may still be answered, so a late answer of an
// earlier try is this request's answer; a try that heard part of a reply
// waits for the rest and joins it; bytes that cannot be a reply are dropped,
// never read as one.
#include "core/link/BenchFrame.h"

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
    // The whole answers that have come by now, without waiting: for a
    // command whose answer is read after a pause.
    QStringList arrived();
    // The read of the try just sent: up to one window for a whole answer; a
    // part heard waits for the rest until the line has been quiet for one
    // window. Returns the whole answers read, oldest first, each a reply of
    // its own (a CR-ended one without a LF after its CR); empty when the try
    // brought none. A part stays open for the next try; bytes that are no
    // reply are dropped once the line is quiet. Once the request's tries
    // and one window more have passed, it brings none. Traced as received.
    QStringList read();

    // What was heard of an answer not whole yet (empty when nothing): a try
    // that brought no whole answer is judged by it.
    QString heard() const;
    // The start of the first answer the last read brought when it was heard
    // before a try went out (null otherwise; the start as it stood at the
    // first such try): the answer is that start joined to what came after
    // the try, which may be a start cut short glued to a later answer.
    QString joinedStart() const { return m_joinedStart; }
    // An earlier try was still owed when the last read began: its first
    // answer may be that try's late answer, cut short, glued to the next.
    bool readBehindOwed() const { return m_behindOwed; }
    // Whether the answer at `index` of the last read came while an earlier
    // try was still owed (the first: readBehindOwed).
    bool behindOwed(qsizetype index) const { return m_owedAtRead - index > 1; }
    // The same, less a try a reply refused as glued may have answered (see
    // refusedGlued): whether a start cut short may be glued to the answer.
    bool gluedBehindOwed(qsizetype index) const
    {
        return m_owedAtRead - index - (index == 0 && m_forgiving ? 1 : 0) > 1;
    }
    // A reply that may be a start cut short for good glued to a later
    // answer was refused, and the line then stayed quiet for a window:
    // either it was such a pair, which answered two tries where one was
    // counted, or the try after it is late or unanswered, and a late
    // answer comes whole. The next whole answer is judged as if one try
    // less were owed: a cut costs a try, not the request's every try.
    void refusedGlued() { m_forgiveNext = true; }
    // Whether the answer at `index` of the last read is the first whole
    // one after bytes were dropped as no reply, or after the line settled
    // on a reply begun and not ended as the request began: its start may
    // have gone with them, and what came is its tail alone.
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
    QString m_joinedStart;
    bool m_behindOwed = false;
    // Tries owed when the last read began.
    qsizetype m_owedAtRead = 0;
    // The last read's first answer is judged with one try less owed.
    bool m_forgiving = false;
    bool m_forgiveNext = false;
    // Bytes were dropped as no reply since the last whole answer (as the
    // last read began, and now).
    bool m_afterDrop = false;
    bool m_dropped = false;
    // The start of an answer that was open when a later try went out.
    QByteArray m_crossed;
};

} // namespace benchlink
