/*
 * Builds and takes down the surroundings in which a test runs the program's own windows. setUp()
 * makes the folder, the ini file and the reset globals; one of the portable or bench starters then
 * writes the instrument settings and goes through start(), which clicks the start-up window as a
 * user would. The settings have to be in the ini file before start(). tearDown() undoes it all in
 * an order that keeps the simulated meters alive until nothing can reach them.
 */
#include "PortableFixture.h"

#include "MeterSimFixture.h"
#include "TestAppFolder.h"

#include "core/ArkiFunzFiles.h"
#include "core/Globals.h"
#include "core/IniFiles.h"
#include "core/InstanceMutex.h"
#include "core/InstrumentDatabase.h"
#include "app/MainWindow.h"
#include "core/ShellGlobals.h"
#include "app/StartUpWindow.h"
#include "app/SubsystemWiring.h"
#include "bench/Fbench.h"
#include "core/Subsystems.h"
#include "platform/clock/Clock.h"
#include "platform/comm/LoopLink.h"
#include "platform/comm/MSComm.h"
#include "platform/db/Database.h"
#include "portable/DebugWindow.h"
#include "portable/Fpsettings.h"
#include "portable/StatusWindows.h"
#include "workbook/WorkbookGlobals.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QUuid>

const QString PortableFixture::kDevice = QStringLiteral("loop:portable");
const QString PortableFixture::kDevice2 = QStringLiteral("loop:portable2");

QString D(int n)
{
    return Globals::DictTexts.value(n);
}

// The empty handler keeps an end of the program from ending the test process. The UUID in the lock
// name lets two runs with the same prefix go on side by side.
void PortableFixture::InitRun(const char* lockPrefix)
{
    app::SetEndProgramHandler([] {});
    app::RegisterSubsystems();
    qputenv("INSTANCE_LOCK_8944",
            (QString::fromLatin1(lockPrefix) + QLatin1Char('-') + QUuid::createUuid().toString(QUuid::WithoutBraces))
                .toUtf8());
}

PortableFixture::PortableFixture() = default;

PortableFixture::~PortableFixture()
{
    tearDown();
}

// Globals outlive a fixture, so the values an earlier test may have changed are put back by hand
// here; a new portable global that tests alter belongs in this list too.
bool PortableFixture::setUp(bool virtualClock)
{
    m_dir = std::make_unique<QTemporaryDir>();
    bool copied = false;
    m_folder = SetUpTestAppFolder(m_dir->path(), &copied);
    // m_dir stays set after a failed copy, so tearDown() still removes the folder.
    if (!copied)
        return false;
    writeIni(QStringLiteral("General"), QStringLiteral("Dictionary"), QStringLiteral("8944en.voc"));
    writeIni(QStringLiteral("Ports"), QStringLiteral("COM1"), kDevice);
    writeIni(QStringLiteral("Ports"), QStringLiteral("COM2"), kDevice2);
    writeIni(QStringLiteral("Printer"), QStringLiteral("Port"), QStringLiteral("1"));
    Globals::PortableMode = 0;
    Globals::PortableConnected = false;
    Globals::PortableCelsius = false;
    Globals::DebugTraceOn = false;
    Globals::PrinterCommands = PrinterCommandSet{};
    Globals::PortableLotCount = 0;
    Globals::PortableLots = {};
    Globals::PortableInstrumentId.clear();
    app::ResetProgramEnded();
    if (virtualClock)
        m_clock = std::make_unique<platform::ScopedVirtualClock>();
    return true;
}

// Safe to call twice: m_dir is the mark that something is set up, and it is the last thing
// released, so the destructor does nothing after an explicit call.
void PortableFixture::tearDown()
{
    if (!m_dir)
        return;
    delete DebugWindow::instance();
    delete FrmGlp::instance();
    if (Fprinter* f = Fprinter::instance()) {
        // The port is closed while its window and the device behind it both still exist.
        if (f->MSComm1->PortOpen())
            f->MSComm1->setPortOpen(false);
        delete f;
    }
    delete Fstatus::instance();
    m_start.reset();
    Globals::CloseInstrWorkspace();
    Globals::CloseInstanceMutex();
    // The registered line holds a bare pointer to the meter, so it is unregistered before the
    // meters are destroyed below.
    platform::comm::unregisterLoopDevice(kDevice);
    platform::comm::unregisterLoopDevice(kDevice2);
    // The tool goes after the windows that talk to it; the wait is limited to 5 seconds.
    if (m_tool) {
        m_tool->terminate();
        m_tool->waitForFinished(5000);
        m_tool.reset();
    }
    meter.reset();
    meter2.reset();
    m_clock.reset();
    m_dir.reset();
}

QString PortableFixture::ini(const QString& section, const QString& key) const
{
    return ArkiFunz::ReadIni(section, key, m_folder + QStringLiteral("8944.ini"));
}

void PortableFixture::writeIni(const QString& section, const QString& key, const QString& value) const
{
    ArkiFunz::WriteIni(section, key, value, m_folder + QStringLiteral("8944.ini"));
}

// A model without a row gives a default-constructed set, not an error, so a misspelt model shows
// up only later in the test.
PrinterCommandSet PortableFixture::shippedRow(const QString& model) const
{
    platform::db::Database db = platform::db::Database::open(Globals::InstrumentDatabasePath(m_folder));
    platform::db::Recordset rs = db.openTable(QStringLiteral("Printer"));
    const std::optional<PrinterCommandSet> row = portable::LookupPrinterRow(rs, model);
    return row ? *row : PrinterCommandSet{};
}

// Clicks the first button for mode 1 and the second for any other value. The result is null when
// no portable window exists afterwards.
Fprinter* PortableFixture::start(int portableMode)
{
    m_start = std::make_unique<frmStartUp>();
    m_start->Form_Load();
    if (portableMode == 1)
        m_start->Command1_Click();
    else
        m_start->Command2_Click();
    Fprinter* f = Fprinter::instance();
    // Bytes that arrived while the window opened are dropped, so the test starts with an empty
    // input buffer.
    if (f && f->MSComm1->PortOpen())
        f->MSComm1->setInBufferCount(0);
    return f;
}

// The meter is registered on the line before start(), so that it is there to answer as soon as a
// window opens the port.
Fprinter* PortableFixture::portable(const QString& model, const QString& baud, int baudIndex)
{
    writeIni(QStringLiteral("Printer"), QStringLiteral("Instrument"), model);
    writeIni(QStringLiteral("Printer"), QStringLiteral("Baud"), baud);
    writeIni(QStringLiteral("Printer"), QStringLiteral("BaudIndex"), QString::number(baudIndex));
    meter = std::make_unique<sim::PortableMeter>(model, shippedRow(model));
    platform::comm::registerLoopDevice(kDevice, meter.get());
    return start();
}

// The tool is a separate process running in real time, so the fixture should be set up with
// virtualClock false. On nullptr the process may still be running; tearDown() ends it.
Fprinter* PortableFixture::portableOverPty(const QString& model, const QStringList& toolArgs)
{
    m_tool = std::make_unique<QProcess>();
    m_tool->setProcessChannelMode(QProcess::SeparateChannels);
    m_tool->start(QStringLiteral(TOOLS_BIN_DIR "/metersim"),
                  QStringList{"--portable", "--db", m_folder + QStringLiteral("instr.mdb"), "--model", model} +
                      toolArgs);
    // The tool's first line is its device; a loaded machine may take long to
    // start it.
    const QString device = WaitForFirstLine(*m_tool);
    // The pty, or the link --link asked for.
    if (device.isEmpty() || !QFileInfo::exists(device))
        return nullptr;
    return portableOn(model, device);
}

Fprinter* PortableFixture::portableOn(const QString& model, const QString& device)
{
    // Replaces the in-process line that setUp() put on COM1.
    writeIni(QStringLiteral("Ports"), QStringLiteral("COM1"), device);
    writeIni(QStringLiteral("Printer"), QStringLiteral("Instrument"), model);
    writeIni(QStringLiteral("Printer"), QStringLiteral("Baud"), QStringLiteral("9600"));
    writeIni(QStringLiteral("Printer"), QStringLiteral("BaudIndex"), QStringLiteral("3"));
    return start();
}

bench::Fbench* PortableFixture::benchOn(const QString& model, const QString& device, const QString& baud)
{
    writeIni(QStringLiteral("Ports"), QStringLiteral("COM1"), device);
    writeIni(QStringLiteral("Bench"), QStringLiteral("Instrument"), model);
    writeIni(QStringLiteral("Bench"), QStringLiteral("Port"), QStringLiteral("1"));
    writeIni(QStringLiteral("Bench"), QStringLiteral("Baud"), baud);
    // The portable window that start() returns is of no use in this mode; the bench window is
    // fetched separately.
    start(0);
    return bench::Fbench::current();
}

// A failing QVERIFY or QCOMPARE returns from this helper only, so the calling test goes on unless
// it asks QTest whether it has failed.
void PortableFixture::checkIdle(Fprinter* f, int status)
{
    QVERIFY(!Globals::PortableConnected);
    QVERIFY(!f->b_getlot->isEnabled());
    QVERIFY(f->b_settings->isEnabled() && f->b_exit->isEnabled() && f->cmb_model->isEnabled());
    QCOMPARE(f->b_connect->text(), D(3));
    QCOMPARE(f->status->text(), D(status));
}

void PortableFixture::checkConnected(Fprinter* f)
{
    QVERIFY(Globals::PortableConnected);
    QVERIFY(f->b_getlot->isEnabled());
    QVERIFY(!f->b_settings->isEnabled() && !f->b_exit->isEnabled() && !f->cmb_model->isEnabled());
    QCOMPARE(f->b_connect->text(), D(4));
    QCOMPARE(f->status->text(), D(37));
}
