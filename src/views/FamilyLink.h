#pragma once
// What the meter families ask of the bench link: the bench window's view and
// sample texts, the command transaction, the live sample, the LCD refresh, the
// disconnect and the bench port. The bench link (bench/link/BenchLink.h) implements it and
// attaches itself to the families that work through the link made last.
#include "core/link/BenchFrame.h"
#include "views/BenchView.h"

#include <QString>
#include <array>
#include <cstdint>

namespace benchlink {

class Link {
public:
    explicit Link(BenchView& view) : Readings(view.readings()), m_view(view) {}
    virtual ~Link() = default;
    Link(const Link&) = delete;
    Link& operator=(const Link&) = delete;

    BenchView& view() { return m_view; }

    // The bench window's sample texts: 0 date, 1 time, k + 1 reading k; slot 2
    // also takes the answer of GetCalStatus.
    std::array<QString, 11>& Readings;

    // A command transaction; true when the meter answered.
    virtual bool GetCalStatus(const QString& command) = 0;
    // The live sample: 0 taken, 1 not taken, 2 failed and disconnected.
    virtual int16_t get_sample() = 0;
    virtual void lcd_refresh() = 0;
    // The one disconnect of the bench window.
    virtual void bench_unconnect() = 0;

    // The bench port: reads what waits in it, traces it as received and
    // returns it; writes the prefix character of BenchCommands, or a text,
    // and waits for the output to drain (at most TimeOut ms). The replies
    // are read by a request on the port (views/BenchRequest.h).
    virtual QString takeInput() = 0;
    virtual void sendPrefix() = 0;
    virtual void sendText(const QString& text) = 0;

protected:
    BenchView& m_view;
};

// The message of a failed bench operation (connect, live sample) by
// CommErrorState: the meter's error 6, or 7 and 8, each with its advice;
// anything else as a failed connection.
void ShowStateMessage();

} // namespace benchlink
