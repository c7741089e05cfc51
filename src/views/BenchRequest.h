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
    BenchRequest(platform::comm::MSComm& port, Framing framing, int tries, qint64 windowMs);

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

private:
    QStringList answers(QByteArray bytes);

    platform::comm::MSComm& m_port;
    Framing m_framing;
};

} // namespace benchlink
