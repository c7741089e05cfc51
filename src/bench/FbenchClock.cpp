// The acquisition clock, autolog, Log Sample and the Connect button.
#include "bench/Fbench.h"
#include "families/rq988/RQ988Code.h"
#include "bench/FbenchPhotometer.h"
#include "families/photometer/PhotometerSample.h"
#include "families/photometer/PhotometerSheet.h"

#include "core/Globals.h"
#include "core/ModelText.h"
#include "core/Trace.h"
#include "core/link/BenchGlobals.h"
#include "bench/BenchHooks.h"
#include "core/ModelGroups.h"
#include "views/MeterPanel.h"
#include "families/rq556xx/RQ556XX.h"
#include "families/tz944477/TZ944477.h"
#include "families/ktxyz/KTXYZLink.h"
#include "families/rq56xyz/RQ56XYZ.h"
#include "families/ktxyz/KTXYZReadings.h"
#include "families/rq197x/RQ197XLcd.h"
#include "platform/basic/RuntimeError.h"
#include "platform/book/F1Book.h"
#include "platform/clock/Clock.h"
#include "platform/comm/MSComm.h"
#include "platform/ui/Prompts.h"
#include "workbook/LoggedRows.h"
#include "workbook/Workbook.h"
#include "workbook/WorkbookGlobals.h"
#include "workbook/RQ988Globals.h"
#include "core/PhotometerGlobals.h"
#include "families/rq56xyz/RQ56XYZGlobals.h"
#include "families/rq197x/RQ197XGlobals.h"
#include "core/link/KTXYZLinkGlobals.h"

#include <QPushButton>
#include <QTimer>

namespace bench {

using platform::ui::MsgBox;
namespace Mb = platform::ui::Mb;

namespace {

using app::D;

// Raises the painter flag for the duration of one painter call.
struct FlagRaised {
    // Holds the flag up for the lifetime of the object. The destructor lowers it even when the
    // painter raises an error. It always lowers to false rather than to the former value, so two
    // of these must not be nested on one flag.
    explicit FlagRaised(bool& flag) : m_flag(flag) { m_flag = true; }
    ~FlagRaised() { m_flag = false; }
    bool& m_flag;
};

} // namespace

bool Fbench::enable_timer(bool on)
{
    const bool previous = tmr_lcd->isActive();
    if (on) {
        // ArmClock comes first because armTimer takes its delay from the state of the bench clock
        // through NextStepDelay.
        ArmClock(platform::GetTickCount(), Globals::CurrentModel);
        armTimer();
    } else {
        tmr_lcd->stop();
    }
    return previous;
}

void Fbench::tmr_lcd_Timer()
{
    // A message box shown inside a step lets further ticks through; they wait
    // for the step to end.
    if (m_inTick)
        return;
    // A save or a print has its header blocks in the sheets: the step stays
    // due and is taken once they are out (late steps are caught up).
    if (workbook::RowsHeld()) {
        // This return comes before m_inTick is raised, so a held step leaves nothing to undo and
        // only sets the timer again.
        armTimer();
        return;
    }
    m_inTick = true;
    // Lowers m_inTick on every way out, including an exception that the catch below does not take.
    // A flag left up would make each later tick return at once and the clock would stop reading.
    struct Leave {
        bool& flag;
        ~Leave() { flag = false; }
    } leave{m_inTick};
    try {
        using namespace Globals;
        const QString model = CurrentModel.trimmed();
        // The first matching family takes the step, so the order of the tests matters where a
        // model could satisfy two of them. Families with a connected flag skip their work while it
        // is down, yet the timer is still armed again below.
        if (IsPhotometer(model)) {
            // The photometers read on demand only.
        } else if (IsTurbidity(model)) {
            TZ944477::TurbidityAutologTick(MeterPanelOf(*this));
        } else if (IsRQ556XX(model)) {
            RQ556XX::BenchLcdTick(MeterPanelOf(*this));
        } else if (IsKtxyzFamily(model)) {
            if (KtxyzConnected)
                Bench_TimerUpdate();
        } else if (IsRQ99X(model)) {
            Bench_TimerUpdate();
        } else if (IsRQ988(model)) {
            if (RQ988Connected)
                Bench_TimerUpdate();
        } else if (IsRQ197X(model)) {
            if (RQ197XConnected)
                Bench_TimerUpdate();
        } else if (IsThermometer1(model) || IsThermometer2(model)) {
            if (RQ56XYZConnected) {
                // The frame is taken before the clock update, so the update works on what has just
                // arrived. If taking it raises a RuntimeError, the update is left out for this
                // tick.
                if (IsThermometer1(model))
                    RQ56XYZ::TakeFrame();
                else
                    RQ56XYZ::TakeFrame2();
                Bench_TimerUpdate();
            }
        } else {
            Bench_TimerUpdate();
        }
    } catch (const basic::RuntimeError&) {
        // A failing step ends silently; the counters keep their values.
    }
    // A step that disconnected stopped the clock; otherwise it sleeps until
    // the next step is due.
    if (tmr_lcd->isActive())
        armTimer();
}

void Fbench::armTimer()
{
    // The turbidity and RQ556XX clocks step with the bench clock's lengths.
    static_assert(TZ944477::AutologStepMs == TurbidityStepMs && RQ556XX::StepMs == StepMs);
    const QString model = Globals::CurrentModel.trimmed();
    // The photometers read on demand only: nothing is ever due, their clock
    // wakes once a step.
    const qint64 now = platform::GetTickCount();
    // The delay is worked out afresh from the current tick count on each call, so time spent
    // inside a step counts towards the wait for the next one.
    ArmTimer(*tmr_lcd, IsPhotometer(model) ? qint64(StepMs) : NextStepDelay(now, model));
}

void Fbench::Bench_TimerUpdate()
{
    // The qualifier selects the free function of the same name, which this member would otherwise
    // hide. It gets the present tick count and the model's step length, and acts on the window
    // through m_stepper.
    bench::Bench_TimerUpdate(platform::GetTickCount(), StepLength(Globals::CurrentModel), *m_stepper);
}

void Fbench::readingUnavailable()
{
    MsgBox(D(25), Mb::OKOnly | Mb::Critical);
    // Opening the port tells whether it was closed: an open port (a sample
    // still running) leaves the window as it is.
    try {
        MSComm1->setPortOpen(true);
    } catch (const basic::RuntimeError&) {
        // Any RuntimeError from the opening ends here, whatever its cause, and the window is then
        // not disconnected.
        return;
    }
    // Reached only when the opening above succeeded, so bench_unconnect starts with the port open.
    bench_unconnect();
}

// Paints a reading with the painter of the current model's family. Where a family has a flag, it
// is up only while the painter runs, whereas refreshForRow lowers flags before it paints.
void Fbench::paintReading()
{
    using namespace Globals;
    const QString model = CurrentModel.trimmed();
    // The flag falls again as soon as the decoder returns, before paintReading goes on.
    auto ktxyz = [&](void (*decode)()) {
        FlagRaised raised(AllowReRead);
        decode();
    };
    if (model == QLatin1String("RQ 53869_NOT_USED_NOW")) {
        RQ56XYZ::LcdRefresh();
    } else if (model == QLatin1String("RQ 779")) {
        FlagRaised raised(AllowReRead);
        KTXYZCode::LcdRefreshRQ779();
    } else if (model == QLatin1String("RQ 776")) {
        ktxyz(KTXYZCode::LcdRefreshRQ776);
    } else if (IsRQ79X(model) && model != QLatin1String("KT 754")) {
        // KT 754 is excluded here so that it reaches its own painter in the next branch even if
        // IsRQ79X accepts it.
        ktxyz(KTXYZCode::LcdRefreshKT7X4);
    } else if (model == QLatin1String("KT 754")) {
        ktxyz(KTXYZCode::LcdRefreshKT754);
    } else if (IsRQ98X(model) || IsRQ988(model)) {
        FlagRaised raised(RQ988TickFlag);
        lcd_refresh();
    } else if (IsRQ197X(model)) {
        FlagRaised raised(AllowReRead);
        // For the RQ 1979 both calls, 1 and then 2, run under the same raised flag.
        RQ197X::LcdRefresh(1);
        if (model == QLatin1String("RQ 1979"))
            RQ197X::LcdRefresh(2);
    } else if (IsThermometer(model)) {
        // A frame that does not parse is not painted, so this call leaves the display as it was.
        if (RQ56XYZ::ParseReading())
            RQ56XYZ::LcdRefresh();
    } else {
        lcd_refresh();
    }
}

// Repaints through the family's lcd_refresh slot with the re-read flag explicitly down, the
// opposite of what paintReading does for the flags it raises.
void Fbench::refreshForRow()
{
    using namespace Globals;
    const QString model = CurrentModel.trimmed();
    if (model != QLatin1String("RQ 53869_NOT_USED_NOW")) {
        if (IsRQ77X(model) || IsRQ79X(model) || IsRQ98X(model) || IsRQ197X(model))
            AllowReRead = false;
        else if (IsRQ988(model))
            RQ988TickFlag = false;
    }
    lcd_refresh();
}

int16_t Fbench::get_sample()
{
    const auto& f = link().get_sample;
    // An empty slot is handed to CallSlot just for the error it raises, so the call below runs
    // only with a filled slot. The direct call is what lets the family's result be returned.
    if (!f)
        CallSlot({}, *this, QStringLiteral("Fbench.get_sample"));   // raises
    return f(*this);
}

void Fbench::lcd_refresh()
{
    CallSlot(link().lcd_refresh, *this, QStringLiteral("Fbench.lcd_refresh"));
}

void Fbench::sheet_refresh()
{
    CallSlot(link().sheet_refresh, *this, QStringLiteral("Fbench.sheet_refresh"));
}

void Fbench::b_connect_Click()
{
    CallSlot(link().connect, *this, QStringLiteral("Connect"));
}

void Fbench::autolog_start()
{
    using namespace Globals;
    // Starts from zero so that no remainder of an earlier run is carried over.
    AutologCountdown = 0;
    AutologOn = true;
    b_autolog->setText(D(27));
    // Autolog, Log Sample and Exit are not in this list, so autolog_start leaves them as they are
    // and the run can still be stopped from its own button.
    for (QPushButton* b : {b_open, b_connect, b_settings, b_save, b_export, b_print, b_clear, b_help, b_about, b_plot})
        b->setEnabled(false);
    const QString model = CurrentModel.trimmed();
    if (IsRQ79X(model)) {
        b_LOG_Download->setEnabled(false);
        LogCmd->setEnabled(false);
    } else if (IsRQ988(model)) {
        b_LOG_Download->setEnabled(true);
        // Without a connection LogCmd keeps the state it already had.
        if (RQ988Connected)
            LogCmd->setEnabled(false);
    } else if (IsRQ197X(model) || IsThermometer(model)) {
        b_LOG_Download->setEnabled(false);
        LogCmd->setEnabled(false);
    } else {
        b_LOG_Download->setEnabled(false);
    }
    putmsg(D(35));
}

void Fbench::autolog_stop()
{
    using namespace Globals;
    AutologOn = false;
    b_autolog->setText(D(5));
    // Enables the whole group first; the model branches below then disable what does not apply. In
    // the other order b_open would end up enabled for an RQ79X, for instance.
    for (QPushButton* b : {b_open, b_connect, b_settings, b_save, b_export, b_print, b_clear, b_help, b_about, b_plot})
        b->setEnabled(true);
    const QString model = CurrentModel.trimmed();
    if (IsRQ79X(model)) {
        b_LOG_Download->setEnabled(false);
        b_open->setEnabled(false);
        LogCmd->setEnabled(true);
    } else if (IsRQ99X(model) || IsRQ98X(model)) {
        b_LOG_Download->setEnabled(true);
        b_open->setEnabled(false);
    } else if (IsRQ988(model)) {
        b_LOG_Download->setEnabled(true);
        // An unconnected RQ988 keeps b_open enabled from the loop above.
        if (RQ988Connected) {
            b_open->setEnabled(false);
            LogCmd->setEnabled(true);
        }
    } else if (IsRQ197X(model)) {
        b_LOG_Download->setEnabled(false);
        b_open->setEnabled(false);
        LogCmd->setEnabled(true);
    } else {
        b_LOG_Download->setEnabled(false);
    }
    putmsg(D(31));
}

void Fbench::b_autolog_Click()
{
    using namespace Globals;
    const QString model = CurrentModel.trimmed();
    // Photometers and turbidity meters toggle autolog through their own routines and return, so
    // this handler does not run autolog_start or autolog_stop for them.
    if (IsPhotometer(model)) {
        if (AutologOn)
            Modulo1::SetAutologStopped(PhotometerView(*this));
        else
            Modulo1::SetAutologRunning(PhotometerView(*this));
        return;
    }
    if (IsTurbidity(model)) {
        if (AutologOn)
            TZ944477::SetTurbidityAutologStopped(MeterPanelOf(*this));
        else
            TZ944477::SetTurbidityAutologRunning(MeterPanelOf(*this));
        return;
    }
    if (AutologOn) {
        // autolog_stop does not touch LogCmd for the RQ98X models, nor for an RQ988 that is not
        // connected, so it is enabled here.
        if (IsRQ98X(model) || IsRQ988(model))
            LogCmd->setEnabled(true);
        autolog_stop();
        return;
    }
    if (IsRQ77X(model) || IsRQ79X(model) || IsRQ98X(model) || IsRQ197X(model)) {
        LogCmd->setEnabled(false);
        // With LayoutMode already 1 the clearing is not even called. Otherwise a true result ends
        // the click and autolog does not start.
        if (LayoutMode != 1 && KTXYZCode::ClearLogSheetsForNewLog(1))
            return;
        // The mode is set before the layout call that follows it, and both come before
        // autolog_start.
        SheetMode = 1;
        KTXYZCode::UpdateSheetLayoutForLogType();
    } else if (IsRQ988(model)) {
        LogCmd->setEnabled(false);
        if (RQ988PrevSheetMode != 1 && RQ988Code::ClearLogSheetsForNewLog(1))
            return;
        RQ988SheetMode = 1;
        RQ988Code::SetSheetsForSource();
    }
    autolog_start();
}

void Fbench::tmrSBTWatchdog_Timer()
{
    TZ944477::WatchdogExpired(MeterPanelOf(*this));
}

void Fbench::b_logsample_Click()
{
    using namespace Globals;
    Util::TraceSent(QStringLiteral("--- Get Sample ---"));
    Util::TraceReceived(QStringLiteral("--- Get Sample ---"));
    const QString model = CurrentModel.trimmed();
    if (IsPhotometer(model)) {
        if (YxxLayoutKind == 2) {
            const int16_t r = ClearSheetBeforeSampleLog(true);
            // Either kind of cancel leaves YxxLayoutKind at 2, so the next click asks again. Any
            // other result goes on to the sample.
            if (r == workbook::ClearResult::Cancelled || r == workbook::ClearResult::SaveCancelled)
                return;
            YxxLayoutKind = 1;
        }
        Modulo1::PhotometerWindow& view = PhotometerView(*this);
        Modulo1::SetupFamilySheet(view, 1);
        // Zero means the sample succeeded; only then is the reading shown.
        const int16_t r = IsTagLogger(model) ? Modulo1::LogSampleAlt(*MSComm1, view) : Modulo1::LogSample(*MSComm1, view);
        if (r == 0) {
            Modulo1::ShowReading(view);
            YxxManualSample = true;
        } else {
            YxxManualSample = false;
        }
        // Runs after a failed sample as well; YxxManualSample already holds the outcome by then.
        Modulo1::AppendReadingRow(view);
    } else if (IsTurbidity(model)) {
        TZ944477::RequestTurbidityLog(MeterPanelOf(*this));
    } else if (IsRQ556XX(model)) {
        RQ556XX::LogSample(MeterPanelOf(*this));
    } else if (IsRQ77X(model) || IsRQ79X(model) || IsRQ98X(model) || IsRQ197X(model)) {
        // The same check as in b_autolog_Click: a true result from the clearing gives up the
        // sample before SheetMode changes.
        if (LayoutMode != 1 && KTXYZCode::ClearLogSheetsForNewLog(1))
            return;
        SheetMode = 1;
        sheet_refresh();
    } else if (IsRQ988(model)) {
        if (RQ988PrevSheetMode != 1 && RQ988Code::ClearLogSheetsForNewLog(1))
            return;
        RQ988SheetMode = 1;
        RQ988Code::SetSheetsForSource();
        sheet_refresh();
    } else if (IsThermometer(model)) {
        // The setting is 1 only while sheet_refresh runs. The catch puts it back to 0 and passes
        // the error on, so a failed sample cannot leave it set for later refreshes.
        RQ56XYZSettings[1] = 1;
        try {
            sheet_refresh();
        } catch (...) {
            RQ56XYZSettings[1] = 0;
            throw;
        }
        RQ56XYZSettings[1] = 0;
    } else {
        sheet_refresh();
    }
}

} // namespace bench
