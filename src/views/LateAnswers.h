#pragma once
// The tries of one exchange on the bench link, kept apart from each other: a
// meter that answers late, or stops part-way and resumes, must never have the
// rest of one answer read as the answer to the next command.
//
// A try that failed after hearing part of a reply (cut, paused, garbled) has
// the line fall quiet before the command goes again. A try that heard nothing
// is asked again at once: its answer may still come, and is then the answer
// to the same command; but the meter then owes the later try an answer too,
// so once an answer is taken the line falls quiet before anything else is
// asked. A whole reply that was refused (NAK, CAN, an error) leaves nothing
// to come.
#include "core/Trace.h"
#include "core/link/BenchGlobals.h"
#include "platform/comm/ReadUntilSilence.h"
#include "views/BenchView.h"
#include "views/FamilyLink.h"

#include <algorithm>

namespace benchlink {

// Reads and drops what waits on the bench port until the line has been quiet
// for half of TimeOut (at most TimeOut in all), traced as received.
inline void DropLateAnswer(Link& link)
{
    const qint64 window = std::max<qint64>(Globals::BenchCommands.TimeOut, 2);
    const QByteArray dropped = platform::comm::DropUntilQuiet(link.view().MSComm1(), int(window / 2), window);
    if (!dropped.isEmpty())
        Util::TraceReceived(QString::fromLatin1(dropped));
}

class LateAnswers {
public:
    explicit LateAnswers(Link& link) : m_link(link) {}

    // Before each try: drops what waits, or lets the line fall quiet after a
    // try that heard part of a reply.
    void beforeTry()
    {
        if (m_heard) {
            DropLateAnswer(m_link);
            m_heard = m_unheard = false;
        } else {
            m_link.takeInput();
        }
    }
    // A try that was no answer; `gathered` is what it read, `whole` when
    // that was one whole reply.
    void failed(const QString& gathered, bool whole)
    {
        if (gathered.isEmpty())
            m_unheard = true;
        else if (!whole)
            m_heard = true;
    }
    // An answer was taken.
    void taken()
    {
        if (m_unheard)
            DropLateAnswer(m_link);
        m_heard = m_unheard = false;
    }

private:
    Link& m_link;
    bool m_heard = false;
    bool m_unheard = false;
};

} // namespace benchlink
