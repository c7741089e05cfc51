#pragma once
// A randomised soak of the bench families' live readings over the loop link
// on the virtual clock. Each family's simulated meter answers every reply
// with a fault drawn for that reply alone (a latency of 0 to 250 ms, a set
// command's answer within the pause before its query; a reply late by up
// to the family's whole span of tries, paused after one byte, half of it or
// all but its last byte for up to that span, cut short, replaced by
// garbage, never sent, or sent without end), but for how late: a slow
// meter is slow on every try of a request, so the first try of a request
// drawn late (delayed or paused) sets how late, its latency included, and
// every later try of it drawn late is late by that same amount. The link
// settles before its next command until the tries owed are answered or the
// line has been quiet as long as this meter has shown itself late (one
// window for a meter never late, at most the span of the tries owed); a
// retry answered later than the meter has ever shown itself late could only
// be read as the next request's answer, and is not drawn. Its readings
// change at every sample, so that a value taken can be traced back to the
// request it answered. Each sample goes through the family's own reading
// calls, as the bench window's clock makes them; after each one every value
// shown or logged must be the meter's answer to that sample's request, or
// nothing is kept and the user is told (a message, or the link closed).
//
// The same seed runs the same soak: a failure names its family, seed and
// sample, and `linksoak --family F --seed S` replays it.
#include "platform/clock/Clock.h"
#include "platform/ui/Prompts.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>
#include <optional>

namespace linksoak {

// Every message box answered with its default button and remembered, with
// the virtual time it was shown: the user told. Questions are answered No.
class Told final : public platform::ui::Prompts {
public:
    Told() : m_previous(&platform::ui::prompts()) { platform::ui::installPrompts(this); }
    ~Told() override { platform::ui::installPrompts(m_previous == this ? nullptr : m_previous); }
    int messageBox(const platform::ui::MessageBoxRequest& request) override
    {
        // A question (save the workbook first?) is answered No: the sample
        // goes on without a file dialog. It tells nothing about the link.
        if (request.answers().contains(platform::ui::Mb::No))
            return platform::ui::Mb::No;
        texts << request.text;
        if (firstAt < 0)
            firstAt = platform::GetTickCount();
        return request.defaultAnswer();
    }
    std::optional<platform::ui::FileDialogAnswer> fileDialog(const platform::ui::FileDialogRequest&) override
    {
        return std::nullopt;
    }
    std::optional<platform::ui::PrintDialogAnswer> printDialog(const platform::ui::PrintDialogRequest&) override
    {
        return std::nullopt;
    }
    int showModal(QWidget*) override { return 0; }

    QStringList texts;
    qint64 firstAt = -1;

private:
    platform::ui::Prompts* m_previous;
};

// The families soaked, by the names the soak and its tools take.
QStringList Families();

// Draws a soak may add to its faults, each chosen by name, so that a fixed
// seed without them draws what it always drew:
//   high   replies holding bytes above 127 (a degree or micro sign after the
//          number, "25.3\xB0C");
//   set    set commands the meter leaves unanswered (the models with a set
//          command before their query);
//   stray  a lone ACK or garbage where a try's answer was due, the whole
//          answer late behind it or never;
//   crlf   a meter that ends its CR-ended replies CR LF;
//   past   a reply late, or paused after its start, past the span of tries
//          (and so every late try of its request). Either the exchange's
//          last window hears it (the meter has then shown itself that late,
//          and the line settles the span before the next request), or the
//          user is told and the link closes, and the meter opened again has
//          nothing in flight. An answer later than the span and later than
//          the meter has ever shown itself late that reached a link left
//          open could be told from the next request's answer by no rule;
//   cross  a reading that crosses a leading digit between tries (6.99 to
//          7.01, 19.9 to 20.1) while its first answer comes late, past its
//          window, and cut for good after its first characters;
//   time   not a fault but a check: every reading within its tries x try
//          plus one try, and a healthy reading no slower than the
//          protocol's own time (its pauses, the meter's latency, the line)
//          plus a small margin.
enum Draw : unsigned {
    HighBytes = 1u << 0,
    UnansweredSet = 1u << 1,
    Stray = 1u << 2,
    CrLf = 1u << 3,
    PastSpan = 1u << 4,
    Crossing = 1u << 5,
    Timing = 1u << 6,
};
QStringList DrawNames();
// The families a draw reaches: bytes above 127 and crossing readings the
// CR-ended table models, unanswered set commands the models with one, line
// feeds the CR-ended families whose replies may end so; the others every
// family.
QStringList FamiliesReached(Draw draw);
// "high,set", "all" or "" (none); nullopt names a draw that does not exist.
std::optional<unsigned> ParseDraws(const QString& names);
QString DrawsText(unsigned draws);

struct Failure {
    QString family;
    quint64 seed = 0;
    int sample = 0;       // from 1
    QString what;         // the value or the rule broken
    QString expected;
    QString got;
    QString faults;       // each reply of the sample (and of the one before): command, fault, latency
    QString text() const;
};

struct Outcome {
    int samples = 0;       // samples taken
    int read = 0;          // of them, samples whose values were all taken
    int told = 0;          // samples that kept nothing and told the user
    int replies = 0;       // replies the meter gave
    int faulted = 0;       // of them, replies with a fault
    qint64 virtualMs = 0;  // virtual time the soak took
    int healthy = 0;       // samples whose time was checked as healthy ones
    qint64 slowestHealthyOverMs = 0;   // the most a healthy sample took over its protocol's time
    QList<Failure> failures;   // the first failure, if any
};

// Soaks one family with one seed for `samples` samples; stops at the first
// failure. `stop` (when given) is asked between samples and ends the soak
// early when it answers true. `clean` draws no fault, only the latency: the
// soak's own check against a meter that never fails.
// `draws` adds the named draws (Draw) to the faults, or with `clean` alone
// to the clean meter (its line feeds, its bytes above 127, its unanswered
// set commands, the time check).
Outcome Soak(const QString& family, quint64 seed, int samples, const std::function<bool()>& stop = {},
             bool clean = false, unsigned draws = 0);

// How long the user waits to be told when the meter never answers
// (`endless` false) or never stops talking (`endless` true): virtual
// milliseconds from the sample's first request to the message or the link
// closed, and the bound the family's tries and window give (tries x window
// plus one window).
struct TellTime {
    qint64 toldMs = -1;    // -1: never told within the limit
    qint64 boundMs = 0;
    int tries = 0;
    qint64 windowMs = 0;
    // One try: the window and the protocol's pauses around it (the bound
    // is tries x try plus one try); the window alone where it has none.
    qint64 tryMs = 0;
    QString how;           // how the user was told
};
TellTime TimeToTell(const QString& family, bool endless);

// How long a user's reading takes, on the virtual clock through the
// family's own reading calls, one reading after the other: healthy, and
// with the first reply to a query (not to a set command) of every fifth
// reading lost (silent) or garbage.
// Beside them the protocol's own time of a healthy reading (its pauses, the
// meter's latency and the bytes on the line) and one try.
struct ReadTimes {
    int readings = 0;          // per run
    qint64 protocolMs = 0;
    qint64 tryMs = 0;
    qint64 healthyMs = -1;     // the slowest healthy reading
    qint64 lostMs = -1;        // the slowest reading with a reply lost
    qint64 garbageMs = -1;     // the slowest reading with a garbage reply
    int notTaken = 0;          // readings of the three runs not taken (the user told)
};
ReadTimes MeasureReadTimes(const QString& family, int readings);

} // namespace linksoak
