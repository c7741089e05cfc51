#pragma once
// A randomised soak of the bench families' live readings over the loop link
// on the virtual clock. Each family's simulated meter answers every reply
// with a fault drawn for that reply alone (a latency of 0 to 250 ms; a reply
// late by up to the family's whole span of tries, paused after one byte,
// half of it or all but its last byte for up to that span, cut short,
// replaced by garbage, never sent, or sent without end), and its readings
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
    QList<Failure> failures;   // the first failure, if any
};

// Soaks one family with one seed for `samples` samples; stops at the first
// failure. `stop` (when given) is asked between samples and ends the soak
// early when it answers true. `clean` draws no fault, only the latency: the
// soak's own check against a meter that never fails.
Outcome Soak(const QString& family, quint64 seed, int samples, const std::function<bool()>& stop = {},
             bool clean = false);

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
    QString how;           // how the user was told
};
TellTime TimeToTell(const QString& family, bool endless);

} // namespace linksoak
