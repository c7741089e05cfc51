// The thermometers on the bench link: frames cut and parsed, the listening
// connect and the thermometer LCD panel.
#include "families/rq56xyz/RQ56XYZ.h"

#include "core/FailureText.h"
#include "core/Globals.h"
#include "core/ModelText.h"
#include "core/ShellGlobals.h"
#include "core/Trace.h"
#include "core/link/BenchGlobals.h"
#include "views/FamilyLink.h"
#include "core/link/LinkGlobals.h"
#include "workbook/KTXYZLayouts.h"
#include "families/ktxyz/KTXYZLink.h"
#include "platform/basic/Basic.h"
#include "platform/clock/Clock.h"
#include "platform/comm/MSComm.h"
#include "platform/comm/DeviceGone.h"
#include "platform/ui/Prompts.h"
#include "workbook/WorkbookGlobals.h"
#include "families/rq56xyz/RQ56XYZGlobals.h"

namespace RQ56XYZ {

using app::D;
using benchlink::Control;

namespace {

// The connected bench port raises its receive events at most this often.
constexpr int ReceiveIntervalMs = 1000;

void takeFrame(bool twoProbes)
{
    Cut cut = CutFrame(Globals::RQ56XYZRxBuffer, twoProbes);
    if (!cut.frame.isEmpty())
        Globals::RQ56XYZFrame = cut.frame;
    Globals::RQ56XYZRxBuffer = cut.rest;
}

void paint(benchlink::BenchView& v, const LcdPaint& p)
{
    for (int l = 0; l < LabelCount; ++l)
        if (p.captions[size_t(l)])
            basic::PassOver([&] { v.setThermoLabel(l, *p.captions[size_t(l)]); });
    for (int i = 1; i <= 2; ++i)
        if (p.visible[size_t(i)])
            basic::PassOver([&] { v.setThermoDisplayVisible(i, *p.visible[size_t(i)]); });
}

int16_t connect(benchlink::Link& link, bool twoProbes)
{
    using namespace Globals;
    auto& v = link.view();
    auto& port = v.MSComm1();
    if (!twoProbes && port.PortOpen())
        port.setPortOpen(false);
    PrevReadingMode = 255;
    SheetOperation = 255;
    ConnectStage = 0;
    ReadingMode = 1;
    PhResolution = 2;
    LayoutMode = 1;
    SheetMode = 1;
    AllowReRead = true;
    RQ56XYZReadingReady = false;
    port.setRThreshold(twoProbes ? 64 : 32);
    RQ56XYZEmptyFrames = 0;
    if (!twoProbes)
        port.setPortOpen(true);
    // The meter repeats its display unasked and the clock takes the newest
    // frame at its steps: the program reads the port once a second at most,
    // however close the frames come, and the device holds the rest.
    port.setReceiveInterval(ReceiveIntervalMs);
    KTXYZCode::SetLiveSheetLayout();
    // What came before the listen belongs to no frame of this connection.
    port.Input();
    RQ56XYZRxBuffer.clear();
    RQ56XYZFrame.clear();
    ArkiFunz::Delay(3000);
    v.setEnabled(Control::b_open, false);
    v.EnableBenchCommands();
    const QString heard = port.Input();
    RQ56XYZConnected = !heard.isEmpty();
    return RQ56XYZConnected ? 0 : -1;
}

} // namespace

void TakeFrame()
{
    takeFrame(false);
}

void TakeFrame2()
{
    takeFrame(true);
}

bool ParseReading(benchlink::Link& link)
{
    using namespace Globals;
    if (RQ56XYZFrame.isEmpty()) {
        if (RQ56XYZEmptyFrames < 32767)
            ++RQ56XYZEmptyFrames;
        if (RQ56XYZEmptyFrames <= 9)
            return false;
        EndLostLink(link);
        return false;
    }
    Util::TraceReceived(RQ56XYZFrame);
    const double now = basic::Now();
    RQ56XYZSampleTime[0] = basic::FormatDate(now, QStringLiteral("Short Date"));
    RQ56XYZSampleTime[1] = basic::FormatDate(now, QStringLiteral("hh:mm:ss"));
    // A frame of three numbers clears the range flag: an over-range reading
    // marks only the rows written from it.
    RQ56XYZReading = ParseFrame(RQ56XYZFrame);
    auto& v = link.view();
    basic::PassOver([&] { v.setThermoLabel(ProbeTypeLabel, RQ56XYZReading.probeType.toUpper()); });
    basic::PassOver([&] { v.setThermoLabel(T1MsgLabel, RQ56XYZReading.message1.trimmed()); });
    RQ56XYZFrame.clear();
    RQ56XYZEmptyFrames = 0;
    RQ56XYZReadingReady = true;
    return true;
}

void EndLostLink(benchlink::Link& link, const QString& deviceText)
{
    using namespace Globals;
    RQ56XYZConnected = false;
    platform::ui::MsgBox(app::FailureText(25, deviceText), platform::ui::Mb::OKOnly | platform::ui::Mb::Critical);
    if (AutologOn)
        link.view().autolog_stop();
    link.bench_unconnect();
    SampleBusy = false;
}

void PortEvent(benchlink::Link& link, int event)
{
    auto& port = link.view().MSComm1();
    if (event != platform::comm::comEvCD || !Globals::RQ56XYZConnected || !port.PortOpen())
        return;
    try {
        // What came before the device went is kept; the look after it
        // raises the device's error.
        Globals::RQ56XYZRxBuffer += port.Input();
        port.InBufferCount();
    } catch (const std::exception& e) {
        const QString gone = platform::comm::deviceGoneText(e);
        if (gone.isEmpty())
            throw;
        EndLostLink(link, gone);
    }
}

bool ParseReading()
{
    benchlink::Link* link = KTXYZCode::AttachedLink();
    return link ? ParseReading(*link) : false;
}

int16_t BenchConnectOneProbe(benchlink::Link& link)
{
    return connect(link, false);
}

int16_t BenchConnectTwoProbes(benchlink::Link& link)
{
    return connect(link, true);
}

void LcdRefresh(benchlink::Link& link)
{
    paint(link.view(), LcdOf(Globals::RQ56XYZReading));
}

void LcdRefresh()
{
    if (benchlink::Link* link = KTXYZCode::AttachedLink())
        LcdRefresh(*link);
}

void LcdClear(benchlink::Link& link)
{
    paint(link.view(), LcdBlank());
}

} // namespace RQ56XYZ
