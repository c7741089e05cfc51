#include "PortableTell.h"

#include "TestAppFolder.h"

#include "app/MainWindow.h"
#include "app/StartUpWindow.h"
#include "app/SubsystemWiring.h"
#include "core/ArkiFunzFiles.h"
#include "core/Globals.h"
#include "core/IniFiles.h"
#include "core/InstanceMutex.h"
#include "core/InstrumentDatabase.h"
#include "core/ShellGlobals.h"
#include "core/Subsystems.h"
#include "core/link/PrinterCommands.h"
#include "platform/book/F1Book.h"
#include "platform/clock/Clock.h"
#include "platform/comm/LoopLink.h"
#include "platform/comm/MSComm.h"
#include "platform/comm/ReadUntilSilence.h"
#include "platform/db/Database.h"
#include "platform/ui/Prompts.h"
#include "portable/DebugWindow.h"
#include "portable/Fprinter.h"
#include "portable/LotDownload.h"
#include "portable/LotFormats.h"
#include "portable/LotReply.h"
#include "portable/PortableAnswers.h"
#include "portable/StatusWindows.h"
#include "sim/PortableMeter.h"
#include "workbook/Flot.h"
#include "workbook/WorkbookGlobals.h"

#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUuid>
#include <memory>
#include <optional>

namespace portabletell {

namespace {

const QString kDevice = QStringLiteral("loop:tellbench-portable");

using linksoak::Told;

// What one exchange is: the model, the command whose answer fails, whether
// it is read at Connect or by Get Lot #, its tries and window.
struct Exchange {
    QString name;
    QString model;
    QString command;      // the command the fault is on (empty: the row's getlot)
    bool atConnect = false;
    int tries = 1;
    // The window from the connected window's port and row.
    std::function<qint64(Fprinter&)> windowMs;
};

const QList<Exchange>& exchanges()
{
    static const QList<Exchange> list = [] {
        using platform::comm::ReplyByteLimit;
        auto row = [] { return Globals::PrinterCommands; };
        QList<Exchange> l;
        // The turbidity lot: 5 records of 20 bytes, a silence of 1200 ms.
        l.push_back({QStringLiteral("turbidity"), QStringLiteral("Y 791"), {}, false, 1, [row](Fprinter& f) {
                         return portable::LotWindowMs(*f.MSComm1, 5 * 20, 1200, row().cmd2cmddelay);
                     }});
        // A binary-logger lot: lot 1 of 12 samples, pH and temperature, a
        // silence of 2000 ms, three tries.
        l.push_back({QStringLiteral("binary"), QStringLiteral("RQ 53914"), QStringLiteral("LOT01"), false, 3,
                     [row](Fprinter& f) {
                         const qint64 least = portable::lots::LeastLotLength(1, Globals::PortableLots[0], row().nch);
                         return portable::LotWindowMs(*f.MSComm1, ReplyByteLimit(least), 2000, row().cmd2cmddelay);
                     }});
        // A single lot: 30 records of 17 bytes, a silence of 1200 ms.
        l.push_back({QStringLiteral("single"), QStringLiteral("RQ 53604"), {}, false, 1, [row](Fprinter& f) {
                         return portable::LotWindowMs(*f.MSComm1, ReplyByteLimit(30 * 17 + 2), 1200,
                                                      row().cmd2cmddelay);
                     }});
        // The generic Get Lot: the lot packet of 12 samples, one try of the
        // row's TimeOut.
        l.push_back({QStringLiteral("getlot"), QStringLiteral("RQ 566644"), {}, false, 1, [row](Fprinter& f) {
                         const qint64 packet = portable::LotPacketLength(QStringLiteral("RQ 566644"), 12, 1);
                         return portable::LotWindowMs(*f.MSComm1, packet, row().TimeOut, 0);
                     }});
        // The lot directories at Connect: the pause of 1000 ms after the
        // request, then a generic text packet (the row's TimeOut, 99
        // records), a binary directory (a silence of 1000 ms, 17 entries of
        // up to 48 bytes) or a KTXYZ text packet (the row's TimeOut, 99 lots
        // of 8 characters).
        l.push_back({QStringLiteral("dir-generic"), QStringLiteral("RQ 566644"), QStringLiteral("STS"), true, 1,
                     [row](Fprinter& f) {
                         return portable::LotWindowMs(*f.MSComm1, portable::GenericStatusLimit, row().TimeOut, 1000);
                     }});
        l.push_back({QStringLiteral("dir-binary"), QStringLiteral("RQ 53347"), QStringLiteral("STS"), true, 1,
                     [](Fprinter& f) { return portable::LotWindowMs(*f.MSComm1, 17 * 48 + 2, 1000, 1000); }});
        l.push_back({QStringLiteral("dir-ktxyz"), QStringLiteral("RQ 794"), QStringLiteral("LDR"), true, 1,
                     [row](Fprinter& f) {
                         return portable::LotWindowMs(*f.MSComm1, 99 * 8 + 2, row().TimeOut, 1000);
                     }});
        return l;
    }();
    return list;
}

// The program in Portable operation in a folder of its own, the model's
// simulated meter on the loop link, on the virtual clock.
class Run {
public:
    explicit Run(const QString& model)
    {
        m_folder = SetUpTestAppFolder(m_dir.path());
        writeIni(QStringLiteral("General"), QStringLiteral("Dictionary"), QStringLiteral("8944en.voc"));
        writeIni(QStringLiteral("Ports"), QStringLiteral("COM1"), kDevice);
        writeIni(QStringLiteral("Printer"), QStringLiteral("Port"), QStringLiteral("1"));
        writeIni(QStringLiteral("Printer"), QStringLiteral("Instrument"), model);
        writeIni(QStringLiteral("Printer"), QStringLiteral("Baud"), QStringLiteral("9600"));
        writeIni(QStringLiteral("Printer"), QStringLiteral("BaudIndex"), QStringLiteral("3"));
        Globals::PortableMode = 0;
        Globals::PortableConnected = false;
        Globals::PortableCelsius = false;
        Globals::DebugTraceOn = false;
        Globals::PrinterCommands = PrinterCommandSet{};
        Globals::PortableLotCount = 0;
        Globals::PortableLots = {};
        app::ResetProgramEnded();
        meter = std::make_unique<sim::PortableMeter>(model, shippedRow(model));
        platform::comm::registerLoopDevice(kDevice, meter.get());
        m_start = std::make_unique<frmStartUp>();
        m_start->Form_Load();
        m_start->Command1_Click();
        window = Fprinter::instance();
    }
    ~Run()
    {
        Globals::NoDiscardPrompt = true;
        for (QWidget* w : QApplication::allWidgets())
            if (auto* lot = qobject_cast<Flot*>(w))
                delete lot;
        Globals::NoDiscardPrompt = false;
        delete DebugWindow::instance();
        delete FrmGlp::instance();
        if (Fprinter* f = Fprinter::instance()) {
            if (f->MSComm1->PortOpen())
                f->MSComm1->setPortOpen(false);
            delete f;
        }
        delete Fstatus::instance();
        m_start.reset();
        Globals::CloseInstrWorkspace();
        Globals::CloseInstanceMutex();
        platform::comm::unregisterLoopDevice(kDevice);
        meter.reset();
    }

    platform::ScopedVirtualClock clock;
    std::unique_ptr<sim::PortableMeter> meter;
    Fprinter* window = nullptr;

private:
    void writeIni(const QString& section, const QString& key, const QString& value) const
    {
        ArkiFunz::WriteIni(section, key, value, m_folder + QStringLiteral("8944.ini"));
    }
    PrinterCommandSet shippedRow(const QString& model) const
    {
        platform::db::Database db = platform::db::Database::open(Globals::InstrumentDatabasePath(m_folder));
        platform::db::Recordset rs = db.openTable(QStringLiteral("Printer"));
        const std::optional<PrinterCommandSet> row = portable::LookupPrinterRow(rs, model);
        return row ? *row : PrinterCommandSet{};
    }

    QTemporaryDir m_dir;
    QString m_folder;
    std::unique_ptr<frmStartUp> m_start;
};

// When the meter first heard a command holding `command` from `since` on.
qint64 heardAt(const sim::PortableMeter& meter, const QString& command, qint64 since)
{
    for (const auto& [at, text] : meter.timedCommands)
        if (at >= since && text.contains(command))
            return at;
    return -1;
}

void prepareOnce()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    app::SetEndProgramHandler([] {});
    app::RegisterSubsystems();
    qputenv("INSTANCE_LOCK_8944",
            (QStringLiteral("tellbench-portable-") + QUuid::createUuid().toString(QUuid::WithoutBraces)).toUtf8());
}

} // namespace

QStringList Exchanges()
{
    QStringList names;
    for (const Exchange& e : exchanges())
        names << e.name;
    return names;
}

linksoak::TellTime TimeToTell(const QString& name, bool endless)
{
    linksoak::TellTime t;
    const Exchange* found = nullptr;
    for (const Exchange& e : exchanges())
        if (e.name == name)
            found = &e;
    if (!found)
        return t;
    const Exchange& e = *found;
    prepareOnce();
    Run run(e.model);
    if (!run.window) {
        t.how = QStringLiteral("no portable window");
        return t;
    }
    Told told;
    sim::PortableMeter& m = *run.meter;
    m.lots = {{1, 12, QStringLiteral("101")}};
    m.sampleCount = e.name == QLatin1String("turbidity") ? 5 : 30;
    auto setFault = [&] {
        m.faults = {};
        m.faults.onCommand = (e.command.isEmpty() ? Globals::PrinterCommands.getlot : e.command).toLatin1();
        if (endless) {
            m.faults.endless.times = -1;
            // Long past any bound: a reader without one ends here instead of
            // running for ever.
            m.endlessLimit = 9600 / 10 * 600;
        } else {
            m.faults.silence.times = -1;
        }
    };
    Fprinter& f = *run.window;
    if (!e.atConnect) {
        f.b_connect->click();
        if (!Globals::PortableConnected) {
            t.how = QStringLiteral("not connected");
            return t;
        }
        told.texts.clear();
        told.firstAt = -1;
    }
    t.tries = e.tries;
    t.windowMs = e.windowMs(f);
    t.boundMs = t.tries * t.windowMs + t.windowMs;
    setFault();
    const qint64 since = platform::GetTickCount();
    if (e.atConnect) {
        f.b_connect->click();
    } else {
        Fstatus::instance()->FB1Sts->SetActiveCell(1, 1);
        f.b_getlot->click();
    }
    const qint64 end = platform::GetTickCount();
    const qint64 asked = heardAt(m, e.command.isEmpty() ? Globals::PrinterCommands.getlot : e.command, since);
    if (asked < 0) {
        t.how = QStringLiteral("the request never went out");
        return t;
    }
    if (told.firstAt >= 0) {
        t.toldMs = told.firstAt - asked;
        t.how = QStringLiteral("message \"%1\"").arg(told.texts.value(0).simplified().left(48));
    } else if (e.atConnect && !Globals::PortableConnected) {
        t.toldMs = end - asked;
        t.how = QStringLiteral("not connected");
    } else {
        t.how = QStringLiteral("not told (%1 ms)").arg(end - asked);
    }
    m.faults = {};
    return t;
}

} // namespace portabletell
