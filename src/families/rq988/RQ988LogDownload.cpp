// The RQ 988 log download over the bench-window download loop.
#include "families/rq988/RQ988Code.h"

#include "core/Conversions.h"
#include "core/ModelText.h"
#include "logs/LogDownload.h"
#include "platform/ui/Prompts.h"
#include "workbook/RQ988Globals.h"

#include <memory>

namespace RQ988Code {

// The RQ 988 row: its own save prompt and transaction; every reply filed by
// the record parser. Replies that are no record and records beyond the 200
// one kind keeps are counted and named in the closing message.
void GetLog()
{
    using logs::Plan;
    ResetLogRecords();
    struct Tally {
        int filed = 0, noRecord = 0, full = 0;
    };
    auto tally = std::make_shared<Tally>();
    Plan plan;
    plan.capacity = INT16_MAX;
    plan.clear = [] {
        const int16_t r = ClearLogSheets(true, 0);
        return r == 1 || r == 98;
    };
    // A lost meter is told by the download, with the records it kept.
    plan.exchange = [](const QString& command) -> std::optional<QString> {
        if (!BenchCommand(command, false))
            return std::nullopt;
        return Globals::RQ988LastSample.Reply;
    };
    plan.failureShown = [] { return ExchangeFailureShown(); };
    plan.decode = [tally](int, const QString& reply) {
        switch (ParseLogRecord(reply)) {
        case LogFiling::Filed: ++tally->filed; break;
        case LogFiling::NoRecord: ++tally->noRecord; break;
        case LogFiling::Full: ++tally->full; break;
        }
    };
    logs::run(plan);
    if (tally->noRecord > 0)
        platform::ui::MsgBox(Util::FormatMessage(app::D(600), {QString::number(tally->noRecord)}),
                             platform::ui::Mb::OKOnly + platform::ui::Mb::Exclamation);
    logs::ShowRecordsLeftOut(tally->full, tally->filed);
}

} // namespace RQ988Code
