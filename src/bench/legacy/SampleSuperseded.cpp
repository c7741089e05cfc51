/*
 * Takes one sample by sending up to four set and query pairs over the serial port and judging what
 * comes back. SampleKindOf sorts the model into a kind, and that kind fixes the framing, the
 * pauses and the judgement row that reading() uses. Accepted texts go to link.Readings from index
 * 2 on, behind the date and time. The first reading that fails ends the sample, and the closing
 * command is still sent where the model has one.
 */
#include "bench/legacy/SampleSuperseded.h"

#include "core/Globals.h"
#include "core/ModelText.h"
#include "core/Trace.h"
#include "core/link/BenchGlobals.h"
#include "bench/link/BenchLink.h"
#include "families/rq988/RQ988Code.h"
#include "platform/basic/Basic.h"
#include "platform/clock/Clock.h"
#include "platform/comm/MSComm.h"
#include "platform/cursor/Hourglass.h"
#include "views/BenchRequest.h"

#include <algorithm>
#include <optional>

namespace benchlegacy {

namespace {

using namespace benchlink;
using app::D;
using app::IsOneOf;

// The models that make no pause after the prefix of a set command (the
// framed ones and four pH meters); the query adds the RQ 9144.
bool pausesAfterSetPrefix(const QString& m, SampleKind kind)
{
    return kind != SampleKind::Framed && !IsNoPrefixPauseModel(m);
}
bool pausesAfterQueryPrefix(const QString& m, SampleKind kind)
{
    return kind == SampleKind::Table && !IsNoPrefixPauseModel(m);
}

// One reading; false when it failed (tries used up, Err7 / Err8, the port
// gone). `resend` lives for the whole sample.
bool reading(Link& link, int i, SampleKind kind, bool& resend)
{
    const auto& c = Globals::BenchCommands;
    const QString m = app::model();
    const SampleGroup row = JudgementRow(kind);
    const bool framed = kind == SampleKind::Framed;
    const Framing framing = framed ? Framing::StxEtx : Framing::CrEnded;
    const int all = SampleTries(row);
    // Counted down once per query that brings no accepted reply; the starting number comes from
    // the judgement row, so every framed model gets the RQ 988's.
    int tries = all;
    auto& port = link.view().MSComm1();
    // One request for the reading: its set commands (which owe no answer)
    // and its query's tries.
    BenchRequest query(port, framing, all, c.TimeOut);
    for (;;) {
        QString answer;
        // The set command goes out again on each try, except for a framed meter with the resend
        // mark standing: there only the query is repeated.
        if (!c.set[size_t(i)].isEmpty() && !(framed && resend)) {
            link.sendPrefix();
            if (pausesAfterSetPrefix(m, kind))
                ArkiFunz::Delay(c.dlyprefix);
            link.sendText(c.set[size_t(i)] + QString(CR));
            ArkiFunz::Delay(c.dlyset2cmd);
            answer = query.setAnswer();
        } else {
            ArkiFunz::Delay(c.dlyset2cmd);
        }
        // Only this kind has its set answer judged; for the others the text taken above is not
        // looked at.
        if (kind == SampleKind::RQ9144) {
            const Judgement s = JudgeRQ9144SetAnswer(answer);
            if (s.verdict == Verdict::Fail) {
                Globals::CommErrorState = s.errorState;
                return false;
            }
            if (s.verdict == Verdict::Retry) {
                if (tries == 0)
                    return false;
                --tries;
                resend = true;
                continue;
            }
        }
        link.sendPrefix();
        if (pausesAfterQueryPrefix(m, kind))
            ArkiFunz::Delay(c.dlyprefix);
        link.sendText(c.cmd[size_t(i)] + QString(CR));
        query.sent();
        QStringList replies = query.read();
        ArkiFunz::Delay(c.dlycmd2set);
        // With no whole reply, whatever was heard is judged instead, so silence and fragments also
        // get a verdict and an error state.
        if (replies.isEmpty())
            replies << query.heard();
        QString& slot = link.Readings[size_t(i + 1)];
        for (const QString& reply : replies) {
            // The raw reply is stored before it is judged, so after a failure the slot holds the
            // last reply as it came; acceptance replaces it with the cleaned text.
            slot = reply;
            const Judgement j = JudgeSample(slot, row);
            if (j.errorState >= 0)
                Globals::CommErrorState = j.errorState;
            if (j.mark == Mark::Set)
                resend = true;
            else if (j.mark == Mark::Clear)
                resend = false;
            if (j.verdict == Verdict::Accept) {
                slot = j.text;
                return true;
            }
            if (j.verdict == Verdict::Fail)
                return false;
        }
        if (--tries <= 0)
            return false;
    }
}

} // namespace

SampleKind SampleKindOf(const QString& model)
{
    // The comparison is by exact model text; a model in neither list is treated as a table model.
    if (IsOneOf(model, {"RQ 997", "RQ 999", "RQ 996", "RQ 984", "RQ 987", "RQ 986", "RQ 981", "RQ 988"}))
        return SampleKind::Framed;
    if (IsOneOf(model, {"RQ 9144"}))
        return SampleKind::RQ9144;
    return SampleKind::Table;
}

SampleGroup JudgementRow(SampleKind kind)
{
    switch (kind) {
    case SampleKind::Framed: return SampleGroup::RQ988;
    case SampleKind::RQ9144: return SampleGroup::RQ9144;
    case SampleKind::Table: return SampleGroup::Plain;
    }
    return SampleGroup::Plain;
}

int16_t GetSampleSuperseded(Link& link)
{
    if (Globals::SampleBusy)
        return 1;
    const QString m = app::model();
    BenchView& view = link.view();
    const QString kept = view.putmsg(D(33));
    // Cleared on every way out, an error of the LCD refresh included.
    struct Busy {
        Busy() { Globals::SampleBusy = true; }
        ~Busy() { Globals::SampleBusy = false; }
    } busy;
    // Held in an optional so that the hourglass can be dropped before the message is put back or
    // the failure is shown, not only at the end of the function.
    std::optional<platform::ui::HourglassGuard> pointer(std::in_place);

    // Date and time come from one clock reading, so they cannot fall on different sides of
    // midnight.
    const double now = basic::Now();
    const QString date = basic::FormatDate(now, QStringLiteral("Short Date"));
    const QString time = basic::FormatDate(now, QStringLiteral("hh:mm:ss"));
    if (m == QLatin1String("RQ 988")) {
        RQ988Code::SetSampleDate(date);
        RQ988Code::SetSampleTime(time);
    } else {
        link.Readings[0] = date;
        link.Readings[1] = time;
    }

    const SampleKind kind = SampleKindOf(m);
    const int count = std::clamp<int>(Globals::BenchCommands.nmisure, 0, 4);
    bool resend = false;
    bool ok = true;
    try {
        for (int i = 1; i <= count && ok; ++i)
            ok = reading(link, i, kind, resend);
    } catch (const basic::RuntimeError&) {
        // The port failed under the exchange: no further try reaches the meter.
        ok = false;
    }
    // Sent after a failed sample too; an error here is passed over and does not change the result.
    if (SendsClosingCommand(m))
        basic::PassOver([&] { link.sendText(ClosingCommand()); });
    if (ok) {
        if (m == QLatin1String("RQ 988"))
            link.lcd_refresh();
        pointer.reset();
        view.putmsg(kept);
        return 0;
    }
    pointer.reset();
    ShowStateMessage();
    // Asked before the disconnect.
    if (Globals::AutologOn)
        view.autolog_stop();
    link.bench_unconnect();
    return 2;
}

} // namespace benchlegacy
