// The bench window's log buttons: Get Log routes the download by model (and
// for the RQ 98X by firmware), Get Lot the TZ 9444-77; and the photometer
// download sequence with its save-first prompt.
#include "bench/BenchLogButtons.h"
#include "families/rq988/RQ988Code.h"
#include "bench/FbenchPhotometer.h"
#include "families/photometer/PhotometerLog.h"
#include "families/photometer/PhotometerOptionsWindow.h"
#include "logs/LogDownload.h"
#include "logs/LogSamples.h"

#include "core/Firmware.h"
#include "core/Globals.h"
#include "core/ModelText.h"
#include "core/link/BenchGlobals.h"
#include "bench/Fbench.h"
#include "core/link/RQ99X.h"
#include "workbook/KTXYZLayouts.h"
#include "platform/book/F1Book.h"
#include "platform/comm/MSComm.h"
#include "platform/ui/Prompts.h"
#include "workbook/BenchWindow.h"
#include "workbook/Workbook.h"
#include "workbook/WorkbookGlobals.h"
#include "views/MeterPanel.h"
#include "families/tz944477/TZ944477.h"
#include "workbook/RQ988Globals.h"
#include "core/PhotometerGlobals.h"

#include <QPushButton>

namespace logs {

namespace {

using app::D;

using Download = void (*)();

// A null oldFirmware also means that the firmware version is not consulted for that model.
struct KtxyzRoute {
    const char* model;
    Download download;     // new protocol (or the only one)
    Download oldFirmware;  // RQ 98X with old firmware; nullptr: none
};

// LogCmd_Click takes the first row whose name equals the trimmed CurrentModel exactly, capitals
// and inner space included.
const KtxyzRoute kKtxyzRoutes[] = {
    {"RQ 794", &KTXYZCode::GetLogRQ794, nullptr},
    {"RQ 799", &KTXYZCode::GetLogRQ794, nullptr},
    {"RQ 797", &KTXYZCode::GetLogRQ797, nullptr},
    {"KT 704", &KTXYZCode::GetLogRQ797, nullptr},
    {"KT 724", &KTXYZCode::GetLogKT724, nullptr},
    {"KT 734", &KTXYZCode::GetLogKT734, nullptr},
    {"KT 754", &KTXYZCode::GetLogKT754, nullptr},
    {"RQ 984", &KTXYZCode::GetLogRQ98X, &GetLogRQ984Old},
    {"RQ 987", &KTXYZCode::GetLogRQ98X, &GetLogRQ987Old},
    {"RQ 986", &KTXYZCode::GetLogRQ98X, &GetLogRQ986Old},
    {"RQ 981", &KTXYZCode::GetLogRQ98X, &GetLogRQ981Old},
};

void ktxyzRoute(const KtxyzRoute& route)
{
    // In layout mode 2 the && stops before ClearLogSheetsForNewLog, so that call is not made; in
    // other modes a true result ends the route before SheetMode is set or a download starts.
    if (Globals::LayoutMode != 2 && KTXYZCode::ClearLogSheetsForNewLog(1))
        return;
    Globals::SheetMode = 2;
    KTXYZCode::UpdateSheetLayoutForLogType();
    InitLogSamplesArray();
    // RQ 794 has no oldFirmware, so its download runs without a version check; RQ 984 gets
    // GetLogRQ98X when IsNewFirmware accepts FirmwareVersion and GetLogRQ984Old otherwise.
    if (!route.oldFirmware || KTXYZCode::IsNewFirmware(Globals::FirmwareVersion))
        route.download();
    else
        route.oldFirmware();
}

void setEnabled(std::initializer_list<QPushButton*> buttons, bool on)
{
    for (QPushButton* b : buttons)
        if (b)
            b->setEnabled(on);
}

// Disables the buttons for the length of the download, then gives them back in two groups, because
// some of them make sense only while the meter is still connected.
void rq988Route(bench::Fbench& w)
{
    setEnabled({w.LogCmd, w.b_connect, w.b_autolog, w.b_logsample, w.b_print, w.b_save, w.b_export, w.b_clear,
                w.b_plot, w.FunctionCmd},
               false);
    // True means the log is not to be fetched: the same ten buttons come back and RQ988SheetMode
    // is not set here.
    if (RQ988Code::ClearLogSheetsForNewLog(0)) {
        setEnabled({w.LogCmd, w.FunctionCmd, w.b_connect, w.b_autolog, w.b_logsample, w.b_print, w.b_save,
                    w.b_export, w.b_clear, w.b_plot},
                   true);
        return;
    }
    Globals::RQ988SheetMode = 2;
    RQ988Code::SetSheetsForSource();
    RQ988Code::GetLog();
    RQ988Code::LoadRQ988LogDataIntoF1Book();
    setEnabled({w.b_connect, w.b_print, w.b_save, w.b_export, w.b_clear, w.b_plot}, true);
    // Read after GetLog, so a connection lost during the download leaves these four buttons
    // disabled while the sheet can still be saved, printed or cleared.
    if (Globals::RQ988Connected)
        setEnabled({w.FunctionCmd, w.LogCmd, w.b_autolog, w.b_logsample}, true);
}

} // namespace

// Routes by model: the table first, then the models with their own sequence. A model found in
// neither does nothing.
void LogCmd_Click(bench::Fbench& w)
{
    const QString model = Globals::CurrentModel.trimmed();
    for (const KtxyzRoute& route : kKtxyzRoutes) {
        if (model == QLatin1String(route.model)) {
            ktxyzRoute(route);
            return;
        }
    }
    if (model == QLatin1String("Y644")) {
        // Tested before the button is disabled, so a family that does not match returns with Get
        // Log unchanged.
        if (Globals::PhotometerFamily != 644)
            return;
        w.LogCmd->setEnabled(false);
        // No re-enabling is needed on this return: SavePreviousLogRecs has already switched Get
        // Log back on.
        if (SavePreviousLogRecs(w))
            return;
        Modulo1::DownloadLogIntoSheet(*w.MSComm1, bench::PhotometerView(w));
        // A download that lost the link (or that the user ended) leaves Get
        // Log as the disconnect left it.
        w.LogCmd->setEnabled(w.MSComm1->PortOpen());
    } else if (model == QLatin1String("RQ 988")) {
        rq988Route(w);
    } else if (model == QLatin1String("RQ 50277")) {
        if (Globals::PhotometerFamily != 502)
            return;
        w.LogCmd->setEnabled(false);
        if (SavePreviousLogRecs(w))
            return;
        Modulo1::DownloadLogRQ50277(*w.MSComm1, bench::PhotometerView(w));
        w.LogCmd->setEnabled(w.MSComm1->PortOpen());
    }
}

void LogCmdGuarded(bench::Fbench& w)
{
    // A failure can leave a route halfway with its buttons disabled; they are enabled here and the
    // exception goes on to the caller, which still has to report it.
    try {
        LogCmd_Click(w);
    } catch (...) {
        setEnabled({w.LogCmd, w.b_connect, w.b_autolog, w.b_logsample, w.b_print, w.b_save, w.b_export, w.b_clear,
                    w.b_plot},
                   true);
        throw;
    }
}

void btnGetLot_Click(bench::Fbench& w)
{
    // A zero type in cell (1, 1) counts as an empty sheet and goes straight to the download.
    if (w.F1Book1->TypeRC(1, 1) != 0) {
        Globals::DataModified = true;
        const int16_t r = w.ClearSheet(true);
        w.lcd_clear();
        // Only result 7 goes on to the download: 0 returns silently, any other value shows message
        // 185 first. The LCD has been cleared by then in every case.
        if (r == 0)
            return;
        if (r != 7) {
            platform::ui::MsgBox(D(185), platform::ui::Mb::OKOnly);
            return;
        }
    }
    const bench::MeterPanel panel = bench::MeterPanelOf(w);
    TZ944477::DisableTurbidityButtons(panel);
    // A download that failed on a link still open leaves the meter
    // connected; one that closed the link leaves it disconnected.
    if (TZ944477::GetTurbidityLot(panel) || w.MSComm1->PortOpen()) {
        TZ944477::EnableTurbidityButtons(panel);
    } else {
        w.b_connect->setText(D(3));
        setEnabled({w.b_connect, w.b_settings, w.b_exit}, true);
    }
}

// True tells the caller to stop, after either of the two cancel results; Get Log is enabled here
// because the callers disable it first. Any other result returns false with the button still
// disabled, so the caller must set it after its download.
bool SavePreviousLogRecs(bench::Fbench& w)
{
    const int16_t r = w.ClearSheetBeforeLogDownload(true);
    if (r == workbook::ClearResult::Cancelled || r == workbook::ClearResult::SaveCancelled) {
        w.LogCmd->setEnabled(true);
        return true;
    }
    return false;
}

// Downloads without the save-first prompt and without touching Get Log, so a caller that needs
// either must see to it. The records are marked only after the download has returned, and the
// erase options are set last.
void Y644_LogRecsDownload(bench::Fbench& w)
{
    Modulo1::PhotometerWindow& view = bench::PhotometerView(w);
    Modulo1::DownloadLogIntoSheet(*w.MSComm1, view);
    Modulo1::MarkSelectedRecords(view);
    Modulo1::YxxSpecialFunction::SetEraseLogRecOptionsIfLoaded();
}

} // namespace logs
