/*
 * Connects simulated meters to the bench code on virtual time, either under a plain test view or
 * under the real bench window. LoopBench wires a table meter straight to the view's port, while
 * WindowRoad prepares the settings, route and link that the window needs before LoadAndConnect
 * loads it and RunWindowClock drives it. Both fixtures write the same Globals and replace the same
 * port lookup, so only one should be alive at a time.
 */
#include "BenchFixture.h"
#include "TestAppFolder.h"

#include "core/Globals.h"
#include "core/IniFiles.h"
#include "core/InstanceMutex.h"
#include "core/InstrumentDatabase.h"
#include "core/Subsystems.h"
#include "bench/BenchHooks.h"
#include "bench/Fbench.h"
#include "bench/FbenchLink.h"
#include "core/link/BenchCommands.h"
#include "platform/comm/LoopLink.h"
#include "platform/comm/PortMap.h"
#include "sim/KTXYZMeter.h"
#include "sim/PhotometerMeter.h"
#include "sim/RQ197XMeter.h"
#include "sim/RQ556XXMeter.h"
#include "sim/RQ988Meter.h"
#include "sim/RQ99XMeter.h"
#include "sim/ThermometerMeter.h"
#include "sim/TurbidityMeter.h"
#include "workbook/WorkbookGlobals.h"

#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {
const QString Device = QStringLiteral("loop:bench");
const QString WindowDevice = QStringLiteral("loop:benchwindow");
}

Globals::BenchCommandSet shippedRow(const QString& model)
{
    Globals::OpenInstrumentTable(QStringLiteral(APP_BIN_DIR "/"), Globals::BenchTable, Globals::BenchRecordset);
    const auto row = benchlink::ReadBenchRow(*Globals::BenchRecordset, model);
    // Closed before the row is tested, so the database does not stay open on either outcome.
    // qFatal ends the process, so the dereference below is reached only with a row.
    Globals::CloseInstrWorkspace();
    if (!row)
        qFatal("no Bench row for %s", qPrintable(model));
    return *row;
}

// Models with a simulator of their own are matched first; any other name falls through to a table
// meter. An unknown model therefore ends in shippedRow's qFatal, not in a null pointer.
// typicalReadings matters only on that last path.
std::unique_ptr<sim::Meter> SimMeterFor(const QString& model, bool typicalReadings)
{
    if (model == u"RQ 997")
        return std::make_unique<sim::RQ99XMeter>();
    if (model == u"RQ 779" || model == u"RQ 794")
        return std::make_unique<sim::KTXYZMeter>(model);
    if (model == u"RQ 988")
        return std::make_unique<sim::RQ988Meter>();
    if (model == u"RQ 1979")
        return std::make_unique<sim::RQ197XMeter>(model);
    if (model == u"Y644")
        return std::make_unique<sim::PhotometerMeter>(model);
    if (model == u"RQ 56869R")
        return std::make_unique<sim::ThermometerMeter>(model);
    if (model == u"TZ 9444-77")
        return std::make_unique<sim::TurbidityMeter>();
    if (model == u"RQ 9644")
        return std::make_unique<sim::RQ556XXMeter>(model);
    auto m = std::make_unique<sim::BenchTableMeter>(simRow(shippedRow(model)));
    if (typicalReadings)
        m->useTypicalReadings();
    return m;
}

sim::BenchRow simRow(const Globals::BenchCommandSet& c)
{
    sim::BenchRow r;
    r.Model = c.Model;
    r.cmdprefix = c.cmdprefix;
    r.nmisure = c.nmisure;
    // The row's arrays count from 1 and the simulator's from 0: set[1] goes to r.set[0], set[4] to
    // r.set[3]. All four slots are copied, whatever nmisure says.
    for (int k = 1; k <= 4; ++k) {
        r.set[k - 1] = c.set[k];
        r.cmd[k - 1] = c.cmd[k];
        r.um[k - 1] = c.um[k];
    }
    r.dlyprefix = c.dlyprefix;
    r.dlyset2cmd = c.dlyset2cmd;
    r.dlycmd2set = c.dlycmd2set;
    r.TimeOut = c.TimeOut;
    return r;
}

LoopBench::LoopBench(const QString& model) : LoopBench(shippedRow(model)) {}

// start reads the clock in the initializer list, so clock must stay declared before start in the
// struct.
LoopBench::LoopBench(const Globals::BenchCommandSet& row) : start(clock->now())
{
    meter = std::make_unique<sim::BenchTableMeter>(
        simRow(row), benchlink::IsStxModel(row.Model) || row.Model == QLatin1String("RQ 988") ? sim::Framing::StxEtx
                                                                                             : sim::Framing::CrEnded);
    meter->useTypicalReadings();
    // The registry gets a raw pointer while the fixture keeps ownership, so the device must be
    // unregistered before the meter is destroyed.
    platform::comm::registerLoopDevice(Device, meter.get());
    platform::comm::setPortLookup([](const QString& key) {
        return key == QLatin1String("COM1") ? Device : QString();
    });
    prompts = std::make_unique<platform::ui::ScriptedPrompts>();
    view.port.setCommPort(1);
    view.port.setSettings(QStringLiteral("9600,n,8,1"));
    view.modelText = row.Model;
    Globals::BenchCommands = row;
    Globals::CurrentModel = row.Model;
    Globals::CommErrorState = 0;
    Globals::SampleBusy = false;
    Globals::AutologOn = false;
    Globals::SheetRow = 0;
    Globals::MaxSamples = 100;
    Globals::DataModified = false;
    Globals::AppPath = QStringLiteral(APP_BIN_DIR "/");
}

LoopBench::~LoopBench()
{
    // Runs before the members are destroyed, so the meter still exists while the port closes.
    TearDownLoopBench(view, Device);
}

void TearDownLoopBench(TestView& view, const QString& device)
{
    // The port closes first, while its route and device are still registered.
    basic::PassOver([&view] {
        if (view.port.PortOpen())
            view.port.setPortOpen(false);
    });
    platform::comm::setPortLookup({});
    platform::comm::unregisterLoopDevice(device);
    Globals::CloseInstrWorkspace();
}

void LoopBench::open()
{
    view.port.setPortOpen(true);
}

WindowRoad::WindowRoad(const QString& model, platform::comm::LoopPeer* meter)
{
    // The caller keeps ownership of the meter, which must outlive this object.
    setUp(model);
    platform::comm::registerLoopDevice(WindowDevice, meter);
    platform::comm::setPortLookup([](const QString& key) {
        return key == QLatin1String("COM1") ? WindowDevice : QString();
    });
}

WindowRoad::WindowRoad(const QString& model, const QString& device)
{
    setUp(model);
    // The name is captured by value because the lookup is called after this constructor has
    // returned. No loop device is registered on this path.
    platform::comm::setPortLookup([device](const QString& key) {
        return key == QLatin1String("COM1") ? device : QString();
    });
}

void WindowRoad::setUp(const QString& model)
{
    const QString folder = SetUpTestAppFolder(m_dir.path());
    Globals::AppFolder = folder;
    // Must be set before the writeIni calls, which write to this path. The file name is appended
    // directly, so the folder has to end with a separator.
    Globals::IniPath = folder + QStringLiteral("8944.ini");
    app::SetEndProgramHandler([] {});
    writeIni("General", "Dictionary", QStringLiteral("8944en.voc"));
    writeIni("Bench", "Instrument", model);
    writeIni("Bench", "Port", QStringLiteral("1"));
    writeIni("Bench", "Baud", QStringLiteral("9600"));
    Globals::MaxSamples = 100;
    Globals::SheetRow = 0;
    Globals::DataModified = false;
    Globals::AutologOn = false;
    Globals::FirmwareVersion.clear();
    benchlink::InstallBenchLink();
}

// The port is not closed here because it belongs to the window, which should be destroyed first,
// as in WindowFamily. The temporary folder goes only after this body has run.
WindowRoad::~WindowRoad()
{
    bench::link() = bench::BenchLink{};
    platform::comm::setPortLookup({});
    platform::comm::unregisterLoopDevice(WindowDevice);
    Globals::CloseInstrWorkspace();
    Globals::CloseInstanceMutex();
}

void WindowRoad::writeIni(const char* section, const char* key, const QString& value) const
{
    ArkiFunz::WriteIni(QString::fromLatin1(section), QString::fromLatin1(key), value, Globals::IniPath);
}

QString LoadAndConnect(bench::Fbench& w, const platform::ui::ScriptedPrompts& script)
{
    w.Form_Load();
    w.show();
    w.b_connect->click();
    // When the script is unfinished and the port is closed too, the script's report is the one
    // returned.
    if (!script.finished())
        return script.report();
    if (!w.MSComm1->PortOpen())
        return QStringLiteral("the port is closed after Connect");
    return QString();
}

// Calls the tick handler directly instead of waiting for Qt's timer. With an interval of 400 and
// ms of 1000, it ticks at 400 and 800, then advances the last 200 without a tick; a wait ending
// exactly at the end still ticks. The interval is read again each round because a tick may change
// it, and a tick that advances the clock itself can carry it past the end.
void RunWindowClock(bench::Fbench& w, platform::VirtualClock& clock, qint64 ms)
{
    const qint64 end = clock.now() + ms;
    while (clock.now() < end) {
        if (!w.tmr_lcd->isActive()) {
            clock.advance(end - clock.now());
            return;
        }
        const qint64 wait = w.tmr_lcd->interval();
        if (clock.now() + wait > end) {
            clock.advance(end - clock.now());
            return;
        }
        clock.advance(wait);
        w.tmr_lcd_Timer();
    }
}
