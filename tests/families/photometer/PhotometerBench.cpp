/*
 * Puts a simulated photometer behind COM1 and brings the process-wide state to a known start for
 * one model. The constructor fills a fresh application folder, loads the dictionary, model list
 * and bench row from it, resets the globals, and then routes the port to the meter. The port stays
 * closed until open() is called, and the destructor undoes the routing. Since the state is global,
 * two benches alive at once would overwrite each other's.
 */
#include "PhotometerBench.h"

#include "TestAppFolder.h"

#include "core/Globals.h"
#include "core/IniFiles.h"
#include "core/InstrumentDatabase.h"
#include "core/link/BenchGlobals.h"
#include "core/link/BenchCommands.h"
#include "core/link/LinkGlobals.h"
#include "families/photometer/PhotometerConnect.h"
#include "families/photometer/PhotometerLink.h"
#include "core/PhotometerModels.h"
#include "families/photometer/PhotometerSample.h"
#include "platform/comm/LoopLink.h"
#include "platform/comm/PortMap.h"
#include "workbook/WorkbookGlobals.h"
#include "core/PhotometerGlobals.h"

#include <QtTest>

namespace {
const QString Device = QStringLiteral("loop:photometer");
}

// The first match wins and case counts: a text holding both "Y6" and "502" gives 644. Without a
// match the family is 0.
int16_t FamilyOfModelText(const QString& text)
{
    if (text.contains(QLatin1String("Y6")))
        return 644;
    if (text.contains(QLatin1String("Y9")))
        return 944;
    if (text.contains(QLatin1String("502")))
        return 502;
    return 0;
}

QString PhotometerBench::D(int n)
{
    return Globals::DictTexts.value(n);
}

PhotometerBench::PhotometerBench(const QString& model) : meter(model)
{
    m_start = clock->now();
    folder = SetUpTestAppFolder(dir.path());
    Globals::AppFolder = folder;
    Globals::AppPath = folder;
    Globals::PortableMode = 0;
    const QString voc = folder + QStringLiteral("8944en.voc");
    ArkiFunz::LoadDictionarySection(QStringLiteral("Bench"), voc, Globals::DictTexts);
    Globals::LanguageName = ArkiFunz::ReadIni(QStringLiteral("Index"), QStringLiteral("000"), voc);

    Modulo1::PhotometerModelCodes = {};
    Modulo1::LoadPhotometerModelList();
    Globals::OpenInstrumentTable(folder, Globals::BenchTable, Globals::BenchRecordset);
    // The row is read while the table is open and tested after the workspace is closed; a model
    // without a row aborts the run through qFatal.
    const auto row = benchlink::ReadBenchRow(*Globals::BenchRecordset, model);
    Globals::CloseInstrWorkspace();
    if (!row)
        qFatal("no Bench row for %s", qPrintable(model));
    Globals::BenchCommands = *row;
    Globals::CurrentModel = model;
    Globals::PhotometerFamily = FamilyOfModelText(model);
    Globals::YxxWarnNoAnswer = true;
    Globals::YxxManualSample = false;
    Globals::YxxPortOpened = false;
    Globals::AutologOn = false;
    Globals::SheetRow = 0;
    Globals::MaxSamples = 100;
    Globals::YxxLayoutKind = 0;
    Globals::YxxRetryCount = 0;
    Modulo1::YxxBusy = false;
    Modulo1::YxxProgramNumber = 0;
    Modulo1::YxxReply.clear();
    Modulo1::YxxConnected = false;
    Modulo1::YxxConnectedModel.clear();
    Modulo1::YxxSampleMethod.clear();
    Modulo1::YxxSampleUnit.clear();
    Modulo1::LoadMethodTable();

    window.modelText = model;
    // Needs the bench row assigned above, so that the meter and the commands share one prefix.
    meter.cmdprefix = Globals::BenchCommands.cmdprefix;
    platform::comm::registerLoopDevice(Device, &meter);
    // Any key other than COM1 gets an empty device name.
    platform::comm::setPortLookup([](const QString& key) { return key == QLatin1String("COM1") ? Device : QString(); });
    port.setCommPort(1);
}

PhotometerBench::~PhotometerBench()
{
    basic::PassOver([&] {
        if (port.PortOpen())
            port.setPortOpen(false);
    });
    // Follows the closing of the port. The registration holds a pointer to meter, so it must go
    // before the members are destroyed.
    platform::comm::setPortLookup({});
    platform::comm::unregisterLoopDevice(Device);
}

void PhotometerBench::open()
{
    // A requiredBaud of 0 falls back to 2400, giving "2400,n,8,1".
    port.setSettings(QStringLiteral("%1,n,8,1").arg(meter.requiredBaud ? meter.requiredBaud : 2400));
    port.setPortOpen(true);
    meter.asleep = false;
}
