// The KTXYZ log download engine with its member table: one command set per
// group of models, run over the log downloads' shared steps.
#include "logs/LogDownload.h"
#include "logs/StatusProgress.h"

#include "core/Globals.h"
#include "core/ModelText.h"
#include "core/Trace.h"
#include "core/link/BenchGlobals.h"
#include "views/FamilyLink.h"
#include "families/ktxyz/KTXYZLink.h"
#include "core/link/KTXYZLinkGlobals.h"
#include "families/ktxyz/KTXYZLogRows.h"
#include "logs/LogParsers.h"
#include "logs/LogRecords.h"
#include "platform/basic/Basic.h"
#include "platform/clock/Waits.h"
#include "platform/comm/MSComm.h"
#include "platform/cursor/Hourglass.h"
#include "platform/ui/Prompts.h"
#include "workbook/BenchWindow.h"
#include "workbook/Workbook.h"

#include <QLabel>
#include <algorithm>
#include <cmath>

namespace KTXYZCode {

namespace {

using logs::Failure;

// One group of models sharing a command set.
struct Member {
    // Also selects how the reply is read: "SAM" yields one count per prefix, while the other
    // commands yield a single count.
    QString countCommand;         // "NSL", "NSLP" or "SAM"
    // Indexed together with the counts, so the reply must never give more counts than there are
    // prefixes here.
    std::vector<QString> prefixes; // record prefix of each count, in request order
    bool (*parse)(const QString&);
    // Runs once after the last record, also when the user ended the download, but not after a
    // failure.
    void (*finish)(int16_t count);
    bool roundedProgress;         // i x 100 / count rounded; else done x 100 / sum truncated
};

// The seconds must be spread before the rows are written, because the RQ 98X rows take
// LogTimeSeconds for their time column.
void finishRQ98X(int16_t count)
{
    SetSecondsTimeStampRQ98X(count);
    LoadLogDataIntoF1Book();
}
void finishAll(int16_t)
{
    LoadLogDataIntoF1Book();
}
void finishRQ797(int16_t)
{
    LoadRQ797LogDataIntoF1Book();
}
void finishKT724(int16_t)
{
    LoadKT724LogDataIntoF1Book();
}
void finishKT734(int16_t)
{
    LoadKT734LogDataIntoF1Book();
}
// Calls its writer directly, since LoadLogDataIntoF1Book has no branch for the KT 754 and would
// write nothing.
void finishKT754(int16_t)
{
    LoadKT754LogDataIntoF1Book();
}

QString S(const char* s)
{
    return QString::fromLatin1(s);
}

const Member kRQ98X{S("NSL"), {S("LOD ")}, &ParseRQ98XLogRecord, &finishRQ98X, true};
const Member kRQ794{S("NSLP"), {S("LODP")}, &ParsePhLogRecord, &finishAll, true};
const Member kRQ797{S("SAM"), {S("LDPH"), S("LDMV"), S("LDIS")}, &ParsePhLogRecord, &finishRQ797, false};
const Member kKT724{S("SAM"), {S("LDEC"), S("LDTD"), S("LDNC")}, &ParseEcLogRecord, &finishKT724, false};
const Member kKT734{S("SAM"), {S("LDPH"), S("LDMV"), S("LDEC"), S("LDTD"), S("LDNC")}, &ParseEcLogRecord,
                    &finishKT734, false};
const Member kKT754{S("SAM"), {S("LDDO")}, &ParseDoLogRecord, &finishKT754, false};

// The bench clock, kept on entry and put back on every way out.
class ClockHold {
public:
    ClockHold()
    {
        if ((m_window = workbook::benchWindow())) {
            m_was = m_window->timerEnabled();
            m_window->enable_timer(false);
        }
    }
    // A meter lost during the download stays without its clock.
    ~ClockHold()
    {
        // The window is looked up again because it may have gone or been replaced during the
        // download; the kept pointer is used only if it is still the current one.
        if (!m_window || workbook::benchWindow() != m_window)
            return;
        benchlink::Link* link = AttachedLink();
        const bool connected = link && link->view().MSComm1().PortOpen();
        // With the port closed, a clock that was running stays off; one that was already off is
        // simply set to off again.
        if (connected || !m_was)
            m_window->enable_timer(m_was);
    }

private:
    workbook::BenchWindow* m_window = nullptr;
    bool m_was = false;
};

// The progress bar, back to the normal panel on every way out.
class ProgressHold {
public:
    ProgressHold() : m_panel(logs::CurrentProgressPanel())
    {
        if (m_panel)
            m_panel->begin();
    }
    ~ProgressHold()
    {
        if (m_panel)
            m_panel->end();
    }
    void set(int percent)
    {
        if (m_panel)
            m_panel->setPercent(std::clamp(percent, 0, 100));
    }

private:
    logs::ProgressPanel* m_panel;
};

void traceMarker()
{
    const QString marker = QStringLiteral("--- Log Download ---");
    Util::TraceSent(marker);
    Util::TraceReceived(marker);
}

// Asks the meter for its counts, then requests and parses the records one by one, and finally has
// the member's finish step write the stored records to the sheets. Failures are only noted on the
// way and shown at the end.
void download(const Member& m)
{
    platform::ui::HourglassGuard hourglass;
    ResetLogRecords();
    const int16_t asked = ClearLogSheets(true, 0);
    if (asked == workbook::ClearResult::Cancelled || asked == workbook::ClearResult::SaveCancelled)
        return;
    std::optional<Failure> failure;
    {
        // Both holds end with this block, in reverse order, so the clock and the panel are
        // restored before a failure message appears.
        ProgressHold progress;
        ClockHold clock;
        traceMarker();
        // Cleared so that the state handed to the failure message comes from this download and not
        // from an earlier exchange.
        Globals::CommErrorState = 0;
        try {
            std::vector<int16_t> counts;
            // BenchCommand returns -1 for success; the answer is then in LastSample.Reply.
            if (BenchCommand(m.countCommand) != -1) {
                failure = Failure::Link;
            } else if (m.countCommand == QLatin1String("SAM")) {
                const auto c = logs::RecordCounts(Globals::LastSample.Reply, int(m.prefixes.size()));
                if (c)
                    counts = *c;
                else
                    failure = Failure::Unreadable;
            } else if (const auto c = logs::RecordCount(Globals::LastSample.Reply)) {
                counts = {*c};
            } else {
                failure = Failure::Unreadable;
            }
            int total = 0;
            // A negative count adds nothing to the total, just as the record loop makes no pass
            // for it.
            for (const int16_t c : counts)
                total += std::max<int>(0, c);
            int done = 0;
            int16_t count = counts.empty() ? 0 : counts.front();
            bool ended = false;
            for (std::size_t t = 0; !failure && !ended && t < counts.size(); ++t) {
                for (int n = 1; n <= counts[t]; ++n) {
                    if (BenchCommand(logs::RecordCommand(m.prefixes[t], n)) != -1) {
                        // A cancelled wait also makes BenchCommand fail, so it is told apart here
                        // before the failure is put down to the link.
                        if (platform::WaitCancelled()) {
                            // Ended by the user: the records read so far are the log.
                            if (t == 0)
                                count = int16_t(n - 1);
                            ended = true;
                        } else {
                            failure = Failure::Link;
                        }
                        break;
                    }
                    const QString reply = Globals::LastSample.Reply;
                    m.parse(reply);
                    ++done;
                    // With counts 10, 20 and 30, the 5th record of the second group makes done 15
                    // of 60, which is 25 percent.
                    progress.set(m.roundedProgress ? logs::RoundedPercent(n, counts[t])
                                                   : logs::TruncatedPercent(done, total));
                }
            }
            if (!failure) {
                m.finish(count);
                // Not asked for after a cancel, where the log is incomplete by the user's choice.
                const int leftOut = ended ? 0 : LogRecordsLeftOut();
                if (leftOut > 0) {
                    int kept = 0;
                    // The record arrays are numbered from 1.
                    for (int k = 1; k <= Globals::LogRecordArrays; ++k)
                        kept += StoredLogRecords(k);
                    logs::ShowRecordsLeftOut(leftOut, kept);
                }
            }
        } catch (const basic::RuntimeError&) {
            // Reached by an error raised in parsing or in the finish step as well as in the
            // exchange; catching it here lets the message below still be shown.
            failure = Failure::Unreadable;
        }
    }
    if (failure)
        logs::ShowDownloadFailure(Globals::CommErrorState, *failure,
                                  *failure == Failure::Link && ExchangeFailureShown());
}

} // namespace

void GetLogRQ98X()
{
    download(kRQ98X);
}

void GetLogRQ794()
{
    download(kRQ794);
}

void GetLogRQ797()
{
    download(kRQ797);
}

void GetLogKT724()
{
    download(kKT724);
}

void GetLogKT734()
{
    download(kKT734);
}

void GetLogKT754()
{
    download(kKT754);
}

} // namespace KTXYZCode
