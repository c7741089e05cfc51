#include "KtxyzBench.h"

#include "app/Globals.h"
#include "app/InstrumentDatabase.h"
#include "app/ShellGlobals.h"
#include "families/ktxyz/KTXYZLink.h"
#include "platform/basic/Basic.h"
#include "platform/comm/LoopLink.h"
#include "platform/comm/PortMap.h"
#include "workbook/Services.h"
#include "workbook/WorkbookGlobals.h"

namespace {
const QString Device = QStringLiteral("loop:ktxyz");
}

NameRecorder::NameRecorder(std::initializer_list<const char*> names)
{
    auto& s = workbook::services();
    for (const char* name : names) {
        const QString n = QString::fromLatin1(name).section(QLatin1Char('.'), 1);
        s.provide<void()>(QString::fromLatin1(name), std::function<void()>([calls = m_calls, n] { *calls << n; }));
    }
}

KtBench::KtBench(const QString& model, const QString& firmware) : meter(model, firmware), start(clock->now())
{
    platform::comm::registerLoopDevice(Device, &meter);
    platform::comm::setPortLookup([](const QString& key) { return key == QLatin1String("COM1") ? Device : QString(); });
    view.port.setCommPort(1);
    view.port.setSettings(QStringLiteral("9600,n,8,1"));
    view.modelText = model;
    Globals::BenchCommands = shippedRow(model);
    Globals::CurrentModel = model;
    Globals::CommErrorState = 0;
    Globals::ReadingRequestBusy = false;
    Globals::AutologOn = false;
    Globals::SkipReading = false;
    Globals::AllowReRead = false;
    Globals::ReadingMode = meter.mode;
    Globals::PrevReadingMode = 255;
    Globals::TemperatureUnit = 1;
    Globals::FirmwareVersion = meter.firmware;
    Globals::MaxSamples = 100;
    Globals::AppPath = QStringLiteral(APP_BIN_DIR "/");
    KTXYZCode::SetReadingFieldWidths();
}

KtBench::~KtBench()
{
    basic::PassOver([this] {
        if (view.port.PortOpen())
            view.port.setPortOpen(false);
    });
    platform::comm::setPortLookup({});
    platform::comm::unregisterLoopDevice(Device);
    Globals::CloseInstrWorkspace();
}
