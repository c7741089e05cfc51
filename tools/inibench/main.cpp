// inibench: how many files a start and an exit of the program replace, and
// how many times they sync the disk.
//
// The program (build/bin/8944) runs from start-up to Exit in a fresh
// application folder holding the shipped files and the settings the setup
// program writes, once in each operation, twice in a row (the first run
// also makes the files a first start makes). strace counts the renames
// (every replaced file is one) and the fsync/fdatasync calls of each run.
//
//   inibench [--app build/bin/8944] [--runs 2]
#include <QCoreApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

struct Counts {
    int renames = 0;
    int fsyncs = 0;
    bool ok = false;
};

// A fresh application folder: the shipped files beside the program, and the
// settings file as the setup program leaves it; the portable port is the
// pseudo-terminal whose other end this tool holds.
bool makeFolder(const QString& appDir, const QString& folder, const QByteArray& pty)
{
    for (const QFileInfo& f : QDir(appDir).entryInfoList(QDir::Files))
        if (!f.isExecutable() && f.fileName() != QLatin1String("8944.ini") && f.fileName() != QLatin1String("debug.log"))
            if (!QFile::copy(f.absoluteFilePath(), folder + f.fileName()))
                return false;
    QDir(folder).mkpath(QStringLiteral("windows"));
    QFile ini(folder + QStringLiteral("8944.ini"));
    if (!ini.open(QIODevice::WriteOnly))
        return false;
    ini.write("[General]\r\nDictionary=8944en.voc\r\nName=Lab\r\nCompany=Water Lab\r\nHelpFile=8944en.hlp\r\n"
              "FontName=MS Sans Serif\r\nFontSize=8\r\nFontBold=0\r\n[Ports]\r\nCOM1=" + pty + "\r\n");
    return true;
}

Counts run(const QString& app, const QString& folder, const QString& steps)
{
    Counts c;
    const QString log = folder + QStringLiteral("strace.log");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("APP_FOLDER_8944"), folder);
    env.insert(QStringLiteral("WINDOWS_FOLDER_8944"), folder + QStringLiteral("windows"));
    env.insert(QStringLiteral("UI_STEPS_8944"), steps);
    QProcess program;
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QStringLiteral("strace"), {"-f", "-qq", "-e", "trace=rename,renameat,renameat2,fsync,fdatasync",
                                             "-o", log, app});
    if (!program.waitForStarted() || !program.waitForFinished(300000) || program.exitCode() != 0) {
        std::fprintf(stderr, "the run failed: %s\n", program.readAll().constData());
        return c;
    }
    QFile f(log);
    if (!f.open(QIODevice::ReadOnly))
        return c;
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.contains(" = -1"))
            continue;
        if (line.contains("rename"))
            ++c.renames;
        else if (line.contains("fsync(") || line.contains("fdatasync("))
            ++c.fsyncs;
    }
    f.close();
    QFile::remove(log);
    c.ok = true;
    return c;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication a(argc, argv);
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Files replaced and disk syncs of a start and exit of 8944."));
    p.addHelpOption();
    p.addOption({QStringLiteral("app"), QStringLiteral("The program."), QStringLiteral("path"),
                 QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/8944")});
    p.addOption({QStringLiteral("runs"), QStringLiteral("Runs in a row per operation."), QStringLiteral("n"),
                 QStringLiteral("2")});
    p.process(a);
    const QString app = QFileInfo(p.value(QStringLiteral("app"))).absoluteFilePath();
    if (!QFileInfo(app).isExecutable()) {
        std::fprintf(stderr, "no program at %s\n", qPrintable(app));
        return 1;
    }
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        std::fprintf(stderr, "no pseudo-terminal\n");
        return 1;
    }
    const QByteArray pty(::ptsname(master));
    QTextStream out(stdout);
    out << "operation            run  renames  fsyncs\n";
    bool ok = true;
    for (const auto& [name, steps] : {std::pair{"Bench-Top, Exit", "Command2;b_exit"},
                                      std::pair{"Portable, Exit", "Command1;b_exit"}}) {
        QTemporaryDir dir;
        const QString folder = dir.path() + QLatin1Char('/');
        if (!makeFolder(QFileInfo(app).absolutePath(), folder, pty)) {
            std::fprintf(stderr, "the application folder could not be made\n");
            return 1;
        }
        for (int r = 1; r <= p.value(QStringLiteral("runs")).toInt(); ++r) {
            const Counts c = run(app, folder, QLatin1String(steps));
            ok = ok && c.ok;
            out << QStringLiteral("%1 %2 %3 %4\n")
                       .arg(QLatin1String(name), -20)
                       .arg(r, 3)
                       .arg(c.ok ? QString::number(c.renames) : QStringLiteral("-"), 8)
                       .arg(c.ok ? QString::number(c.fsyncs) : QStringLiteral("-"), 7);
            out.flush();
        }
    }
    ::close(master);
    return ok ? 0 : 1;
}
