// logbench: how long a full log download takes against what the line
// allows.
//
// A simulated meter with a full log memory is served on a pseudo-terminal
// at the meter's baud rate; the bench window (offscreen) connects to it and
// downloads the whole memory through its own button, as a user would. The
// tool prints the wall time of the download beside the protocol minimum:
// every byte on the wire (commands and framed replies) at the baud rate plus
// the pauses the protocol prescribes around each exchange, and what the
// program adds on top of it. The pty paces the meter's replies only, so the
// stricter figure is the one against the replies' time plus the pauses.
//
//   logbench [--case NAME]... [--records N] [--baud 9600] [--list]
//
// A case is one row of the table in cases(): its name, the meter and how to
// start the download; a new kind of download adds a row (and, when it needs
// a meter of another kind, a serve function).
#include "ToolKit.h"
#include "core/Globals.h"
#include "core/IniFiles.h"
#include "core/InstrumentDatabase.h"
#include "core/link/BenchGlobals.h"
#include "bench/Fbench.h"
#include "bench/FbenchLink.h"
#include "platform/comm/MSComm.h"
#include "sim/KTXYZMeter.h"
#include "sim/LogMemory.h"
#include "sim/PtyHost.h"
#include "sim/RQ988Meter.h"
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

// One measured download.
struct Case {
    QString name;
    QString model;
    QString firmware;   // RQ 98X: "1103" / "1002"; RQ 99X: firmware code
    bool rq99x;         // the RQ 99X meter (LOD through the bench window's transaction)
    bool logButton;     // LOG Download; else Get Log
    // Prescribed pauses per exchange (ms) from the model's row: the
    // KTXYZ exchange waits dlycmd2set after a reply; the bench window's
    // transaction waits dlyprefix after the prefix and dlycmd2set after the
    // reply; some downloads pause before each record as well.
    std::function<int(const Globals::BenchCommandSet&)> pauses;
    std::function<int(const Globals::BenchCommandSet&)> pausesBeforeRecord = [](const auto&) { return 0; };
    bool rq988 = false;   // the RQ 988 meter (its own transaction); records of the five types in turn
};

int ktxyzPauses(const Globals::BenchCommandSet& c)
{
    return c.dlycmd2set;
}
int benchWindowPauses(const Globals::BenchCommandSet& c)
{
    return c.dlyprefix + c.dlycmd2set;
}

const QList<Case>& cases()
{
    static const QList<Case> list{
        {QStringLiteral("rq987"), QStringLiteral("RQ 987"), QStringLiteral("1103"), false, false, ktxyzPauses},
        {QStringLiteral("kt734"), QStringLiteral("KT 734"), QString(), false, false, ktxyzPauses},
        {QStringLiteral("rq794"), QStringLiteral("RQ 794"), QString(), false, false, ktxyzPauses},
        {QStringLiteral("rq987old"), QStringLiteral("RQ 987"), QStringLiteral("1002"), false, false,
         benchWindowPauses},
        {QStringLiteral("rq986old"), QStringLiteral("RQ 986"), QStringLiteral("1002"), false, false,
         benchWindowPauses, [](const Globals::BenchCommandSet& c) { return c.dlycmd2set; }},
        {QStringLiteral("rq997"), QStringLiteral("RQ 997"), QStringLiteral("04"), true, true, benchWindowPauses},
        {QStringLiteral("rq988"), QStringLiteral("RQ 988"), QString(), false, false, benchWindowPauses,
         [](const Globals::BenchCommandSet&) { return 0; }, true},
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

struct Result {
    bool ok = false;
    QString why;
    double wallMs = 0;
    double lineMs = 0;     // every byte at the baud rate
    double replyMs = 0;    // the replies' bytes only
    double pauseMs = 0;
    int exchanges = 0;
};

Result run(const Case& c, int records, int baud)
{
    Result r;
    QTemporaryDir dir;
    if (!setUpFolder(dir.path(), c.model, baud)) {
        r.why = QStringLiteral("no application folder at ") + binFolder();
        return r;
    }
    // The RQ 988 memory: every type in turn, as many records as its three
    // count digits allow.
    const sim::LogMemory log =
        c.rq988 ? sim::LogMemory{QStringLiteral("NSL"), {QStringLiteral("LOD ")},
                                 {sim::RQ988Meter::LogRecords(std::min(records * 5, 999))}}
                : sim::LogMemory::Generate(c.model, records, c.firmware);
    std::unique_ptr<sim::Meter> meter;
    if (c.rq988) {
        auto m = std::make_unique<sim::RQ988Meter>();
        m->logRecords = log.records.first();
        meter = std::move(m);
    } else if (c.rq99x) {
        auto m = std::make_unique<sim::RQ99XMeter>(c.model, c.firmware);
        sim::InstallLog(*m, log);
        meter = std::move(m);
    } else {
        auto m = std::make_unique<sim::KTXYZMeter>(c.model, c.firmware);
        sim::InstallLog(*m, log);
        meter = std::move(m);
    }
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
        w.b_connect->click();
        if (!w.MSComm1->PortOpen()) {
            r.why = QStringLiteral("the meter did not connect: ") + prompts.texts.join(QStringLiteral(" / "));
        } else {
            w.tmr_lcd->stop();
            Globals::SheetRow = 0;
            Globals::DataModified = false;
            prompts.texts.clear();
            QElapsedTimer t;
            t.start();
            if (c.logButton)
                w.b_LOG_Download->click();
            else
                w.LogCmd->click();
            r.wallMs = double(t.nsecsElapsed()) / 1e6;
            const auto& row = Globals::BenchCommands;
            r.exchanges = 1 + log.total();
            const double byteMs = 10000.0 / baud;
            r.lineMs = double(log.wireBytes()) * byteMs;
            qint64 replyBytes = log.countReply().size() + 2;
            for (const QStringList& type : log.records)
                for (const QString& record : type)
                    replyBytes += record.size() + 2;
            r.replyMs = double(replyBytes) * byteMs;
            r.pauseMs = double(r.exchanges) * c.pauses(row) + double(log.total()) * c.pausesBeforeRecord(row);
            r.ok = w.MSComm1->PortOpen();
            if (!r.ok)
                r.why = QStringLiteral("the download lost the meter: ") + prompts.texts.join(QStringLiteral(" / "));
            for (const QString& text : prompts.texts)
                std::fprintf(stderr, "  (message: %s)\n", qPrintable(text.simplified()));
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
    p.addOption({QStringLiteral("records"), QStringLiteral("Records of each record type in the memory."),
                 QStringLiteral("n"), QStringLiteral("200")});
    p.addOption({QStringLiteral("baud"), QStringLiteral("Line rate of the meter."), QStringLiteral("rate"),
                 QStringLiteral("9600")});
    p.addOption({QStringLiteral("list"), QStringLiteral("List the cases.")});
    p.process(app);
    if (p.isSet(QStringLiteral("list"))) {
        for (const Case& c : cases())
            std::printf("%-10s %s %s\n", qPrintable(c.name), qPrintable(c.model), qPrintable(c.firmware));
        return 0;
    }
    const QStringList wanted = p.values(QStringLiteral("case"));
    const int records = std::max(1, p.value(QStringLiteral("records")).toInt());
    const int baud = std::max(300, p.value(QStringLiteral("baud")).toInt());

    std::printf("%d records per type at %d baud\n", records, baud);
    std::printf("%-10s %6s %10s %10s %10s %10s %9s %9s\n", "case", "exch", "wall ms", "line ms", "pauses ms",
                "minimum", "added", "vs pty");
    int failed = 0;
    for (const Case& c : cases()) {
        if (!wanted.isEmpty() && !wanted.contains(c.name))
            continue;
        const Result r = run(c, records, baud);
        if (!r.ok) {
            std::printf("%-10s failed: %s\n", qPrintable(c.name), qPrintable(r.why));
            ++failed;
            continue;
        }
        // Against the whole line (commands and replies) and against what the
        // pty paces (the replies); both with the prescribed pauses.
        const double minimum = r.lineMs + r.pauseMs;
        const double paced = r.replyMs + r.pauseMs;
        std::printf("%-10s %6d %10.0f %10.0f %10.0f %10.0f %8.1f%% %8.1f%%\n", qPrintable(c.name), r.exchanges,
                    r.wallMs, r.lineMs, r.pauseMs, minimum, 100.0 * (r.wallMs - minimum) / minimum,
                    100.0 * (r.wallMs - paced) / paced);
    }
    return failed == 0 ? 0 : 1;
}
