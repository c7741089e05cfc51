// viewbench: the time and the memory a logger database view takes when its
// records hold huge texts.
//
// An RQ 50277 logger database is made in a fresh application folder: each
// record's Remark is a text of the given size, and the records differ only
// in the last character of it (--alike: not at all). A second run of the
// tool then starts the program in Bench-Top operation on that folder, as the
// user starts it, and clicks "View All Readings" of the bench window's
// database menu. It prints the wall time of the click, the rows shown, and
// the peak resident memory of the process before and after the click
// (VmHWM). The database is made by the first run so that its memory stays
// out of the figures. A display is used when QT_QPA_PLATFORM names one; the
// offscreen screen otherwise.
//
//   viewbench [--records 2] [--cell-mb 64] [--alike]
#include "ToolKit.h"
#include "app/StartUpWindow.h"
#include "app/SubsystemWiring.h"
#include "bench/Fbench.h"
#include "core/IniFiles.h"
#include "core/Subsystems.h"
#include "platform/book/F1Book.h"
#include "platform/db/Database.h"
#include "workbook/LotWindow.h"

#include <QAction>
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>
#include <cstdio>

namespace {

const QString Model = QStringLiteral("RQ 50277");

// A fresh application folder: the shipped data files of the build's
// application folder, a windows folder of its own.
QString makeFolder(const QString& dir, const QString& binDir)
{
    const QString folder = dir + QLatin1Char('/');
    for (const QFileInfo& f : QDir(binDir).entryInfoList(QDir::Files))
        if (!f.isExecutable() && f.fileName() != QLatin1String("8944.ini") && f.fileName() != QLatin1String("debug.log"))
            QFile::copy(f.absoluteFilePath(), folder + f.fileName());
    QDir(folder).mkpath(QStringLiteral("windows"));
    return folder;
}

// The records, each Remark a text of cellBytes characters: "0"s, then the
// record's number in its last characters unless alike.
bool makeDatabase(const QString& file, int records, qint64 cellBytes, bool alike)
{
    QFile(file).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    try {
        platform::db::Database db = platform::db::Database::open(file);
        for (int i = 1; i <= records; ++i) {
            const QString tail = alike ? QStringLiteral("0") : QString::number(i % 10);
            db.execute(QStringLiteral("INSERT INTO \"50277\" (\"Date\", \"Time\", \"TAG_ID\", \"RecType\", \"Remark\") "
                                      "VALUES (?, ?, ?, 1, substr(hex(zeroblob(?)), 2) || ?)"),
                       {QStringLiteral("2026-03-04"), QStringLiteral("2026-03-04 10:00:00"),
                        QStringLiteral("00000000000000"), cellBytes / 2, tail});
        }
    } catch (const basic::RuntimeError& e) {
        std::fprintf(stderr, "viewbench: %s\n", qPrintable(e.description()));
        return false;
    }
    return true;
}

// The rows the view windows show, and their remarks' lengths.
QString shownRows()
{
    QStringList out;
    for (QWidget* widget : QApplication::allWidgets()) {
        auto* lot = qobject_cast<workbook::LoggerLotWindow*>(widget);
        if (!lot || !lot->Sheet1)
            continue;
        QStringList remarks;
        for (int r = 1; r <= lot->Sheet1->MaxRow() && !lot->Sheet1->TextRC(r, 2).isEmpty(); ++r)
            remarks << QString::number(lot->Sheet1->TextRC(r, 8).size());
        out << QStringLiteral("%1 rows (remarks of %2 characters)")
                   .arg(remarks.size())
                   .arg(remarks.join(QStringLiteral(", ")));
    }
    return out.isEmpty() ? QStringLiteral("no view window") : out.join(QStringLiteral("; "));
}

// The second run: Bench-Top operation on the folder, View All clicked.
int view(const QString& folder)
{
    qputenv("APP_FOLDER_8944", QDir(folder).absolutePath().toUtf8());
    qputenv("WINDOWS_FOLDER_8944", (folder + QStringLiteral("windows")).toUtf8());
    qputenv("INSTANCE_LOCK_8944", ("viewbench-" + QUuid::createUuid().toString(QUuid::WithoutBraces)).toUtf8());
    app::SetEndProgramHandler([] {});
    app::RegisterSubsystems();
    tools::AnsweringPrompts prompts;
    const QString ini = folder + QStringLiteral("8944.ini");
    ArkiFunz::WriteIni(QStringLiteral("General"), QStringLiteral("Dictionary"), QStringLiteral("8944en.voc"), ini);
    ArkiFunz::WriteIni(QStringLiteral("Bench"), QStringLiteral("Instrument"), Model, ini);
    ArkiFunz::WriteIni(QStringLiteral("50277"), QStringLiteral("LastMDBFile"), folder + QStringLiteral("RQ50277.mdb"),
                       ini);
    frmStartUp start;
    start.Form_Load();
    start.Command2_Click();
    bench::Fbench* w = bench::Fbench::current();
    if (!w) {
        std::fprintf(stderr, "viewbench: Bench-Top operation did not start\n");
        return 1;
    }
    tools::ShowAsUserSees(*w);
    const long before = tools::peakKb();
    const tools::Measure m = tools::measure([w] { w->ViewAllReadings->trigger(); });
    QCoreApplication::processEvents();
    const long after = tools::peakKb();
    std::printf("view all: %.0f ms wall, %.0f ms cpu; peak memory %ld MB before the click, %ld MB after; %s\n",
                m.wall, m.cpu, before / 1024, after / 1024, qPrintable(shownRows()));
    for (const QString& t : prompts.texts)
        std::printf("told: %s\n", qPrintable(QString(t).replace(QLatin1Char('\r'), QLatin1Char(' '))));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication a(argc, argv);
    QCommandLineParser p;
    p.addHelpOption();
    p.addOptions({{QStringLiteral("records"), QStringLiteral("Records of the database."), QStringLiteral("n"),
                   QStringLiteral("2")},
                  {QStringLiteral("cell-mb"), QStringLiteral("Size of each record's Remark, in MB."),
                   QStringLiteral("n"), QStringLiteral("64")},
                  {QStringLiteral("alike"), QStringLiteral("The records are all alike.")},
                  {QStringLiteral("view"), QStringLiteral("(second run) View All on this folder."),
                   QStringLiteral("folder")}});
    p.process(a);
    if (p.isSet(QStringLiteral("view")))
        return view(p.value(QStringLiteral("view")));

    const int records = std::max(1, p.value(QStringLiteral("records")).toInt());
    const qint64 cellBytes = qint64(std::max(1, p.value(QStringLiteral("cell-mb")).toInt())) * 1024 * 1024;
    QTemporaryDir dir;
    const QString binDir = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin");
    const QString folder = makeFolder(dir.path(), binDir);
    if (!makeDatabase(folder + QStringLiteral("RQ50277.mdb"), records, cellBytes, p.isSet(QStringLiteral("alike"))))
        return 1;
    std::printf("%d records %s, each Remark %lld MB\n", records,
                p.isSet(QStringLiteral("alike")) ? "alike" : "differing in their last character",
                cellBytes / 1024 / 1024);
    std::fflush(stdout);
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--view"), folder});
    if (!child.waitForFinished(-1))
        return 1;
    return child.exitCode();
}
