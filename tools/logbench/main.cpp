// logbench: how long a full log download (or a connect that reads a meter's
// setup) takes against what the line allows.
//
// A simulated meter with a full log memory is served on a pseudo-terminal
// at the meter's baud rate; the bench window, shown, connects to it and
// downloads the whole memory through its own button, as a user's click
// does: the wait guard installed, the window's events run at every wait.
// The same download runs again bare (the button's handler called without
// the guard, on a new meter and window). The tool prints both wall times
// beside the least time the protocol allows: the meter's reply bytes at the
// baud rate (the pty paces those; the program's commands leave at once)
// plus the pauses the protocol prescribes around each exchange. A display
// is used when QT_QPA_PLATFORM names one; the offscreen screen otherwise.
//
//   logbench [--case NAME]... [--records N] [--baud 9600] [--list]
//
// A case is one row of the table in cases(): its name, the meter and how to
// start the download; a new kind of download adds a row (and, when it needs
// a meter of another kind, a branch in makeMeter).
#include "ToolKit.h"
#include "core/Globals.h"
#include "core/IniFiles.h"
#include "core/InstrumentDatabase.h"
#include "core/link/BenchGlobals.h"
#include "bench/Fbench.h"
#include "bench/BenchLogButtons.h"
#include "bench/FbenchLink.h"
#include "core/Subsystems.h"
#include "logs/GetLogCommands.h"
#include "platform/comm/MSComm.h"
#include "sim/KTXYZMeter.h"
#include "sim/LogMemory.h"
#include "sim/PhotometerMeter.h"
#include "sim/PtyHost.h"
#include "sim/RQ988Meter.h"
#include "sim/RQ197XMeter.h"
#include "sim/RQ99XMeter.h"
#include "workbook/WorkbookGlobals.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

enum class MeterKind { Ktxyz, RQ99X, RQ988, Photometer, RQ197X };
enum class Click { LogDownload, GetLog, Connect };

// One measured operation.
struct Case {
    QString name;
    QString model;
    QString firmware;   // RQ 98X: "1103" / "1002"; RQ 99X: firmware code
    MeterKind meter;
    Click click;
    int records;        // records in the log memory (all types together), unless --records says
    // The pauses the protocol prescribes for the whole operation (ms), from
    // the model's row and the records of the memory: the KTXYZ exchange
    // waits dlycmd2set after a reply; the bench window's transaction waits
    // dlyprefix after the prefix and dlycmd2set after the reply; some
    // downloads pause before each record as well; a photometer reply ends
    // with a silence.
    std::function<double(const Globals::BenchCommandSet&, int records)> pauses;
    int baud = 0;       // the meter's own line rate; 0: --baud
};

double ktxyzPauses(const Globals::BenchCommandSet& c, int records)
{
    return double(1 + records) * c.dlycmd2set;
}
double benchWindowPauses(const Globals::BenchCommandSet& c, int records)
{
    return double(1 + records) * (c.dlyprefix + c.dlycmd2set);
}

const QList<Case>& cases()
{
    static const QList<Case> list{
        {QStringLiteral("rq987"), QStringLiteral("RQ 987"), QStringLiteral("1103"), MeterKind::Ktxyz, Click::GetLog,
         200, ktxyzPauses},
        {QStringLiteral("kt734"), QStringLiteral("KT 734"), QString(), MeterKind::Ktxyz, Click::GetLog, 200,
         ktxyzPauses},
        {QStringLiteral("rq794"), QStringLiteral("RQ 794"), QString(), MeterKind::Ktxyz, Click::GetLog, 200,
         ktxyzPauses},
        {QStringLiteral("rq987old"), QStringLiteral("RQ 987"), QStringLiteral("1002"), MeterKind::Ktxyz,
         Click::GetLog, 200, benchWindowPauses},
        {QStringLiteral("rq986old"), QStringLiteral("RQ 986"), QStringLiteral("1002"), MeterKind::Ktxyz,
         Click::GetLog, 200,
         [](const Globals::BenchCommandSet& c, int n) { return benchWindowPauses(c, n) + double(n) * c.dlycmd2set; }},
        {QStringLiteral("rq997"), QStringLiteral("RQ 997"), QStringLiteral("04"), MeterKind::RQ99X,
         Click::LogDownload, 200, benchWindowPauses},
        {QStringLiteral("rq988"), QStringLiteral("RQ 988"), QString(), MeterKind::RQ988, Click::GetLog, 300,
         benchWindowPauses},
        // "?LUR" and "?LOG", each after dlyprefix and ended by 3 s of silence.
        {QStringLiteral("y644"), QStringLiteral("Y644"), QString(), MeterKind::Photometer, Click::GetLog, 400,
         [](const Globals::BenchCommandSet& c, int) { return 2.0 * (c.dlyprefix + 3000); }, 2400},
        // The connect wakes the meter ("zzzz", 2 s) and reads its setups and
        // calibration blocks; the exchanges prescribe no pause of their own.
        {QStringLiteral("rq1979connect"), QStringLiteral("RQ 1979"), QString(), MeterKind::RQ197X, Click::Connect, 0,
         [](const Globals::BenchCommandSet&, int) { return 2000.0; }},
    };
    return list;
}

QString binFolder()
{
    return QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin")).absolutePath() +
           QLatin1Char('/');
}

// A fresh application folder from build/bin, with the model on port 1.
bool setUpFolder(const QString& dir, const QString& model, int baud)
{
    const QString folder = dir + QLatin1Char('/');
    for (const QFileInfo& f : QDir(binFolder()).entryInfoList(QDir::Files))
        if (!f.isExecutable() && f.fileName() != QLatin1String("8944.ini") && f.fileName() != QLatin1String("debug.log"))
            QFile::copy(f.absoluteFilePath(), folder + f.fileName());
    QDir(folder).mkpath(QStringLiteral("windows"));
    qputenv("APP_FOLDER_8944", dir.toUtf8());
    qputenv("WINDOWS_FOLDER_8944", (folder + QStringLiteral("windows")).toUtf8());
    Globals::AppFolder = folder;
    Globals::IniPath = folder + QStringLiteral("8944.ini");
    auto ini = [&](const char* s, const char* k, const QString& v) {
        ArkiFunz::WriteIni(QString::fromLatin1(s), QString::fromLatin1(k), v, Globals::IniPath);
    };
    ini("General", "Dictionary", QStringLiteral("8944en.voc"));
    ini("Bench", "Instrument", model);
    ini("Bench", "Port", QStringLiteral("1"));
    ini("Bench", "Baud", QString::number(baud));
    return QFileInfo::exists(folder + QStringLiteral("instr.mdb"));
}

// The meter of a case, its memory filled with records.
std::unique_ptr<sim::Meter> makeMeter(const Case& c, int records)
{
    switch (c.meter) {
    case MeterKind::RQ988: {
        // The RQ 988 memory: every type in turn, as many records as its
        // three count digits allow.
        auto m = std::make_unique<sim::RQ988Meter>();
        m->logRecords = sim::RQ988Meter::LogRecords(std::min(records, 999));
        return m;
    }
    case MeterKind::RQ99X: {
        auto m = std::make_unique<sim::RQ99XMeter>(c.model, c.firmware);
        sim::InstallLog(*m, sim::LogMemory::Generate(c.model, records, c.firmware));
        return m;
    }
    case MeterKind::Ktxyz: {
        auto m = std::make_unique<sim::KTXYZMeter>(c.model, c.firmware);
        sim::InstallLog(*m, sim::LogMemory::Generate(c.model, records, c.firmware));
        return m;
    }
    case MeterKind::Photometer: {
        auto m = std::make_unique<sim::PhotometerMeter>(c.model);
        m->log.generate(records);
        return m;
    }
    case MeterKind::RQ197X:
        return std::make_unique<sim::RQ197XMeter>(c.model);
    }
    return {};
}

// The records of the memory, as the download counts its exchanges.
int recordsIn(const Case& c, int records)
{
    if (c.meter == MeterKind::RQ988)
        return std::min(records, 999);
    if (c.meter == MeterKind::RQ99X || c.meter == MeterKind::Ktxyz)
        return sim::LogMemory::Generate(c.model, records, c.firmware).total();
    return records;
}

struct Result {
    bool ok = false;
    QString why;
    double wallMs = 0;
    double cpuMs = 0;      // the window thread's
    double replyMs = 0;    // the meter's bytes at the baud rate
    double pauseMs = 0;
};

// One run of the case on a new meter and window; guarded: clicked as a user
// clicks, else its handler called bare.
Result run(const Case& c, int records, int baud, bool guarded)
{
    Result r;
    QTemporaryDir dir;
    if (!setUpFolder(dir.path(), c.model, baud)) {
        r.why = QStringLiteral("no application folder at ") + binFolder();
        return r;
    }
    std::unique_ptr<sim::Meter> meter = makeMeter(c, records);
    meter->latencyMs = 0;
    sim::PtyHost host(*meter, baud);
    if (!host.open()) {
        r.why = QStringLiteral("cannot create a pty: ") + host.errorText();
        return r;
    }
    tools::RouteCom1(host.slavePath());
    host.start();
    benchlink::InstallBenchLink();
    {
        tools::AnsweringPrompts prompts;
        bench::Fbench w;
        w.Form_Load();
        tools::ShowAsUserSees(w);
        if (c.click != Click::Connect) {
            w.b_connect->click();
            if (!w.MSComm1->PortOpen())
                r.why = QStringLiteral("the meter did not connect: ") + prompts.texts.join(QStringLiteral(" / "));
            w.tmr_lcd->stop();
            Globals::SheetRow = 0;
            Globals::DataModified = false;
            prompts.texts.clear();
        }
        if (r.why.isEmpty()) {
            QPushButton* button = c.click == Click::LogDownload ? w.b_LOG_Download
                                  : c.click == Click::GetLog    ? w.LogCmd
                                                                : w.b_connect;
            std::function<void()> bare = [&w, &c] {
                if (c.click == Click::LogDownload)
                    logs::b_LOG_Download_Click();
                else if (c.click == Click::GetLog)
                    logs::LogCmdGuarded(w);
                else
                    w.b_connect_Click();
            };
            host.resetCounts();
            const tools::Measure m = tools::measure([&] {
                if (guarded)
                    button->click();
                else
                    app::Guarded(bare);
            });
            r.wallMs = m.wall;
            r.cpuMs = m.cpu;
            r.replyMs = double(host.bytesSent()) * 10000.0 / baud;
            r.pauseMs = c.pauses(Globals::BenchCommands, recordsIn(c, records));
            r.ok = w.MSComm1->PortOpen();
            if (!r.ok)
                r.why = QStringLiteral("the meter was lost: ") + prompts.texts.join(QStringLiteral(" / "));
            for (const QString& text : prompts.texts)
                std::fprintf(stderr, "  (message: %s)\n", qPrintable(text.simplified()));
            w.tmr_lcd->stop();
            w.b_connect->click();
        }
    }
    host.stop();
    platform::comm::setPortLookup({});
    Globals::CloseInstrWorkspace();
    return r;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Wall time of full log downloads against the protocol minimum."));
    p.addHelpOption();
    p.addOption({QStringLiteral("case"), QStringLiteral("Run this case (repeat; default all)."), QStringLiteral("name")});
    p.addOption({QStringLiteral("records"), QStringLiteral("Records in the memory (default: each case's own)."),
                 QStringLiteral("n")});
    p.addOption({QStringLiteral("baud"), QStringLiteral("Line rate of the meters that take any."),
                 QStringLiteral("rate"), QStringLiteral("9600")});
    p.addOption({QStringLiteral("list"), QStringLiteral("List the cases.")});
    p.process(app);
    if (p.isSet(QStringLiteral("list"))) {
        for (const Case& c : cases())
            std::printf("%-14s %s %s (%d records)\n", qPrintable(c.name), qPrintable(c.model),
                        qPrintable(c.firmware), c.records);
        return 0;
    }
    const QStringList wanted = p.values(QStringLiteral("case"));
    const int baudOption = std::max(300, p.value(QStringLiteral("baud")).toInt());

    std::printf("least: the meter's bytes at the line rate and the prescribed pauses; guarded: clicked in the\n"
                "shown window (%s screen); bare: the handler without the wait guard\n",
                qPrintable(QGuiApplication::platformName()));
    std::printf("%-14s %7s %6s %10s %10s %9s %8s %10s %9s %8s\n", "case", "records", "baud", "least ms", "guarded",
                "added", "cpu ms", "bare", "added", "cpu ms");
    int failed = 0;
    for (const Case& c : cases()) {
        if (!wanted.isEmpty() && !wanted.contains(c.name))
            continue;
        const int records = p.isSet(QStringLiteral("records")) ? std::max(1, p.value(QStringLiteral("records")).toInt())
                                                               : c.records;
        const int baud = c.baud > 0 ? c.baud : baudOption;
        const Result guarded = run(c, records, baud, true);
        const Result bare = guarded.ok ? run(c, records, baud, false) : Result{};
        if (!guarded.ok || !bare.ok) {
            std::printf("%-14s failed: %s\n", qPrintable(c.name), qPrintable(guarded.ok ? bare.why : guarded.why));
            ++failed;
            continue;
        }
        tools::GuardedAndBare g;
        g.guardedMs = guarded.wallMs;
        g.bareMs = bare.wallMs;
        g.guardedCpuMs = guarded.cpuMs;
        g.bareCpuMs = bare.cpuMs;
        g.leastMs = guarded.replyMs + guarded.pauseMs;
        std::printf("%-14s %7d %6d", qPrintable(c.name), c.meter == MeterKind::RQ197X ? 0 : recordsIn(c, records), baud);
        tools::PrintGuardedAndBare(g);
        std::printf("\n");
        std::fflush(stdout);
    }
    return failed == 0 ? 0 : 1;
}
