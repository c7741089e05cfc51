/*
 * Puts a simulated KTXYZ meter behind COM1 for a plain test view, and reports which GLP text boxes
 * have been filled. KtBench borrows shippedRow and TearDownLoopBench from the common fixture and
 * sets the reading state directly in Globals, so no connect exchange is needed first.
 */
#include "KtxyzBench.h"

#include "core/Globals.h"
#include "core/InstrumentDatabase.h"
#include "core/ShellGlobals.h"
#include "families/ktxyz/KTXYZLink.h"
#include "glp/RQ988GLPFrm.h"
#include "platform/ui/TextBox.h"
#include "platform/basic/Basic.h"
#include "platform/comm/LoopLink.h"
#include "platform/comm/PortMap.h"
#include "workbook/WorkbookGlobals.h"

namespace {
const QString Device = QStringLiteral("loop:ktxyz");
}

QStringList WrittenReports()
{
    QStringList written;
    // Without a window there is nothing to read, and the list comes back empty.
    if (RQ988GLPFrm* w = RQ988GLPFrm::instance()) {
        if (!w->GLPText->text().trimmed().isEmpty())
            written << QStringLiteral("GLP");
        if (!w->GLPText79X->text().trimmed().isEmpty())
            written << QStringLiteral("GLP79X");
        if (!w->PARText79X->text().trimmed().isEmpty())
            written << QStringLiteral("PAR79X");
    }
    // Must follow the checks, since the texts go with the window. A second call therefore does not
    // report the same texts again.
    RQ988GLPFrm::Unload();
    return written;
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
    // A reading decoded on a new bench stands for a sample of its own.
    ++Globals::ReadingSampleNumber;
    Globals::ReadingMode = meter.mode;
    Globals::PrevReadingMode = 255;
    Globals::TemperatureUnit = 1;
    // Taken from the meter, not from the argument, which is empty by default.
    Globals::FirmwareVersion = meter.firmware;
    Globals::MaxSamples = 100;
    Globals::AppPath = QStringLiteral(APP_BIN_DIR "/");
    // Takes no arguments, so keep it after the model's globals are set.
    KTXYZCode::SetReadingFieldWidths();
}

KtBench::~KtBench()
{
    TearDownLoopBench(view, Device);
}
