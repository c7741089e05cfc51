/*
 * Builds the surroundings a bench window needs and tears them down again. The constructor fills a
 * temporary folder, resets the run-wide values, points the global paths at the folder and names
 * the dictionary in the ini file. load() relies on all of this and must come after it. The
 * destructor closes the instrument workspace and the instance mutex before m_dir removes the
 * folder.
 */
#include "BenchFixture.h"
#include "TestAppFolder.h"

#include "core/Globals.h"
#include "core/IniFiles.h"
#include "core/InstanceMutex.h"
#include "core/InstrumentDatabase.h"
#include "core/ShellGlobals.h"
#include "core/Subsystems.h"
#include "core/link/BenchGlobals.h"
#include "bench/BenchHooks.h"
#include "workbook/WorkbookGlobals.h"
#include "workbook/RQ988Globals.h"
#include "families/rq56xyz/RQ56XYZGlobals.h"
#include "families/rq197x/RQ197XGlobals.h"
#include "core/link/KTXYZLinkGlobals.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

void ResetBenchGlobals()
{
    using namespace Globals;
    CurrentModel.clear();
    PortableMode = 0;
    DictTexts.fill(QString());
    AppFont = QFont(QStringLiteral("MS Sans Serif"), 8);
    SaveAsExcel4 = false;
    BenchCommands = BenchCommandSet{};
    AutologOn = false;
    AutologPeriod = 60000;
    AutologCountdown = 0;
    LcdPeriodIndex = 0;
    LcdPeriod = 0;
    LcdCountdown = 0;
    ClockLastTick = 0;
    SampleBusy = false;
    AllowReRead = false;
    RQ988TickFlag = false;
    KtxyzConnected = false;
    RQ988Connected = false;
    RQ197XConnected = false;
    RQ56XYZConnected = false;
    DataModified = false;
    SheetRow = 0;
    MaxSamples = 100;
    SheetMode = 0;
    LayoutMode = 0;
    ChecksumState = 0;
    InputChannel = 0;
    ModelTextOnFocus.clear();
    bench::link() = bench::BenchLink{};
    app::Services() = app::ShellServices{};
    app::ResetProgramEnded();
}

BenchFixture::BenchFixture()
{
    m_folder = SetUpTestAppFolder(m_dir.path());
    ResetBenchGlobals();
    // m_folder must be set by now, since iniPath() and writeIni() derive their path from it.
    Globals::AppFolder = m_folder;
    Globals::IniPath = iniPath();
    // The empty handler keeps a request to end the program from doing anything in the test
    // process.
    app::SetEndProgramHandler([] {});
    writeIni(QStringLiteral("General"), QStringLiteral("Dictionary"), QStringLiteral("8944en.voc"));
}

BenchFixture::~BenchFixture()
{
    Globals::CloseInstrWorkspace();
    Globals::CloseInstanceMutex();
}

QString BenchFixture::ini(const QString& section, const QString& key) const
{
    return ArkiFunz::ReadIni(section, key, iniPath());
}

void BenchFixture::writeIni(const QString& section, const QString& key, const QString& value) const
{
    ArkiFunz::WriteIni(section, key, value, iniPath());
}

std::unique_ptr<bench::Fbench> BenchFixture::load()
{
    // The caller owns the window and should destroy it before the fixture, whose folder disappears
    // with it.
    auto w = std::make_unique<bench::Fbench>();
    w->Form_Load();
    w->resize(1000, 640);
    w->show();
    return w;
}
