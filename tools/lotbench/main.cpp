// lotbench: how long one large portable lot takes to download, against the
// least time its protocol allows.
//
// A simulated logger is served on a pseudo-terminal at the line rate; the
// program runs in Portable operation in a fresh application folder, connects,
// and Get Lot # downloads the lot into a lot window. The least time is the
// request and reply bytes at the line rate (10 bits a byte) plus the pauses
// the protocol prescribes: the pause before listening (cmd2cmddelay), the
// meter's answer latency and the silence that ends the reply. The program's
// share is what it adds on top, which should stay within 5 %.
//
// Each round downloads the lot twice: clicked in the shown window, as a
// user's click runs (the wait guard installed, the window's events run at
// every wait), and bare (the button's handler called without the guard).
// A display is used when QT_QPA_PLATFORM names one; the offscreen screen
// otherwise.
//
//   lotbench [--model "RQ 53914"] [--samples 4000] [--baud 9600] [--rounds 1]
//   lotbench --turbidity [--samples 1000] [--baud 2400]   (the TZ 9444-77's
//            Get Lot in the bench window, Turbidity.cpp)
//   lotbench --rq197x [--samples 1000] [--baud 9600] [--block 64]   (the RQ
//            1979's Get Lot in Portable operation against its wire time,
//            RQ197X.cpp)
#include "core/ArkiFunzFiles.h"
#include "core/Globals.h"
#include "core/InstrumentDatabase.h"
#include "app/MainWindow.h"
#include "core/ShellGlobals.h"
#include "app/StartUpWindow.h"
#include "app/SubsystemWiring.h"
#include "core/Subsystems.h"
#include "platform/db/Database.h"
#include "core/IniFiles.h"
#include "portable/PortableLink.h"
#include "core/link/PrinterCommands.h"
#include "portable/StatusWindows.h"
#include "platform/book/F1Book.h"
#include "sim/PortableMeter.h"
#include "sim/PtyHost.h"
#include "workbook/LotWindow.h"
#include "Portable.h"
#include "RQ197X.h"
#include "ToolKit.h"
#include "Turbidity.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUuid>
#include <cstdio>

namespace {

// A fresh application folder: the shipped data files of the build's
// application folder, a windows folder of its own.
QString makeFolder(const QString& dir, const QString& binDir)
{
    const QString folder = dir + QLatin1Char('/');
    for (const QFileInfo& f : QDir(binDir).entryInfoList(QDir::Files))
        if (!f.isExecutable() && f.fileName() != QLatin1String("8944.ini") && f.fileName() != QLatin1String("debug.log"))
            QFile::copy(f.absoluteFilePath(), folder + f.fileName());
    QDir(folder).mkpath(QStringLiteral("windows"));
    qputenv("APP_FOLDER_8944", dir.toUtf8());
    qputenv("WINDOWS_FOLDER_8944", (folder + QStringLiteral("windows")).toUtf8());
    return folder;
}

// The silence that ends a reply, by family.
int silenceOf(const QString& model)
{
    const QString m = model.trimmed();
    if (m == QLatin1String("RQ 53914") || m == QLatin1String("PH 614") || m == QLatin1String("RQ 53964"))
        return 2000;
    if (m == QLatin1String("RQ 53314") || m == QLatin1String("RQ 53394") || m == QLatin1String("RQ 53374")
        || m == QLatin1String("RQ 53341") || m == QLatin1String("RQ 53347"))
        return 1000;
    return 1200;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication a(argc, argv);
    QCommandLineParser p;
    p.addHelpOption();
    p.addOptions({{QStringLiteral("model"), QStringLiteral("Portable model."), QStringLiteral("name"),
                   QStringLiteral("RQ 53914")},
                  {QStringLiteral("samples"), QStringLiteral("Samples of the lot."), QStringLiteral("n"),
                   QStringLiteral("4000")},
                  {QStringLiteral("baud"), QStringLiteral("Line rate."), QStringLiteral("rate"), QStringLiteral("9600")},
                  {QStringLiteral("rounds"), QStringLiteral("Downloads timed."), QStringLiteral("n"),
                   QStringLiteral("1")},
                  {QStringLiteral("turbidity"), QStringLiteral("The TZ 9444-77's Get Lot in the bench window.")},
                  {QStringLiteral("rq197x"), QStringLiteral("The RQ 1979's Get Lot in Portable operation.")},
                  {QStringLiteral("block"), QStringLiteral("RQ197X: data bytes per reply."), QStringLiteral("n"),
                   QStringLiteral("64")}});
    p.process(a);
    const QString model = p.value(QStringLiteral("model"));
    const int samples = p.value(QStringLiteral("samples")).toInt();
    const int baud = p.value(QStringLiteral("baud")).toInt();
    const int rounds = std::max(1, p.value(QStringLiteral("rounds")).toInt());

    QTemporaryDir dir;
    const QString binDir = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin");
    const QString folder = makeFolder(dir.path(), binDir);
    qputenv("INSTANCE_LOCK_8944", ("lotbench-" + QUuid::createUuid().toString(QUuid::WithoutBraces)).toUtf8());
    app::SetEndProgramHandler([] {});
    app::RegisterSubsystems();
    if (p.isSet(QStringLiteral("turbidity")))
        return lotbench::TurbidityLot(folder, p.isSet(QStringLiteral("samples")) ? samples : 1000,
                                      p.isSet(QStringLiteral("baud")) ? baud : 2400, rounds);
    if (p.isSet(QStringLiteral("rq197x")))
        return lotbench::RQ197XLot(folder, p.isSet(QStringLiteral("samples")) ? samples : 1000, baud,
                                   p.value(QStringLiteral("block")).toInt(), rounds);

    std::optional<PrinterCommandSet> row;
    {
        platform::db::Database db = platform::db::Database::open(Globals::InstrumentDatabasePath(folder));
        platform::db::Recordset rs = db.openTable(QStringLiteral("Printer"));
        row = portable::LookupPrinterRow(rs, model);
    }
    if (!row) {
        std::fprintf(stderr, "lotbench: no Printer row for %s\n", qPrintable(model));
        return 2;
    }
    sim::PortableMeter meter(model, *row);
    const int branch = portable::StatusBranch(model);
    const bool singleLot = branch >= 2 && branch <= 4;
    const bool phLogger = branch == 5;
    meter.lots = {{1, samples, QStringLiteral("1111")}};
    if (phLogger)
        meter.lots = {{1, samples, QStringLiteral("101")}};
    meter.sampleCount = samples;
    sim::PtyHost host(meter, baud);
    if (!host.open()) {
        std::fprintf(stderr, "lotbench: no pty: %s\n", qPrintable(host.errorText()));
        return 1;
    }
    host.start();

    frmStartUp start;
    Fprinter* f = lotbench::ConnectPortable(start, folder, host.slavePath(), model, baud);
    if (!f)
        return 1;
    // The line rate the connect left (some families fix their own).
    const int lineBaud = f->MSComm1->Settings().section(QLatin1Char(','), 0, 0).toInt();
    // The bytes of one download: the request and the lot reply.
    qint64 replyBytes = 0;
    qint64 requestBytes = 0;
    if (singleLot) {
        replyBytes = qint64(samples) * 17 + (branch == 4 ? 3 : 3);
        requestBytes = row->requestprefix.size() + row->getlot.size() + 1;
        // The sample count is read again first: the status request and its
        // reply, ended by 2000 ms of silence.
        requestBytes += row->status.size() + 1;
        replyBytes += QByteArray::number(samples).size() + 2 + (branch == 4 ? 1 : 0);
    } else {
        const int perSample = phLogger ? 4 : 2 * std::min<int>(row->nch, 4);
        replyBytes = qint64(samples) * perSample + 3;
        requestBytes = row->getlot.size() + 3;
    }
    const double lineMs = double(requestBytes + replyBytes) * 10.0 * 1000.0 / lineBaud;
    double pausesMs = row->cmd2cmddelay + silenceOf(model) + meter.latencyMs + row->prefixdelay;
    if (singleLot)
        pausesMs += row->cmd2cmddelay + 2000 + meter.latencyMs + row->prefixdelay;
    const double leastMs = lineMs + pausesMs;

    std::printf("model %s, %d samples, %d baud: %lld bytes, least %.0f ms (line %.0f ms, pauses %.0f ms)\n",
                qPrintable(model), samples, lineBaud, requestBytes + replyBytes, leastMs, lineMs, pausesMs);
    const int result = lotbench::TimeGetLot(f, leastMs, rounds, [] { return true; });
    if (result == 1)
        return 1;
    f->b_connect->click();
    host.stop();
    return result;
}
