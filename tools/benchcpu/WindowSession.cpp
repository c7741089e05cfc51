/*
 * Runs one measured session of the real bench window against a simulated meter in a child process.
 * The child starts first and names its device; then a temporary application folder is filled and
 * its ini written, and only after that is the window built, since environment, globals and ini
 * must already point at the copy. The window is driven by clicking its own buttons, and only the
 * event loop between connect and disconnect is measured. Status 2 means an unusable period, 1 a
 * failed start, copy or connection, 0 a session still connected at its end.
 */
#include "WindowSession.h"

#include "ToolKit.h"
#include "core/Firmware.h"
#include "core/Globals.h"
#include "core/InstanceMutex.h"
#include "core/InstrumentDatabase.h"
#include "core/IniFiles.h"
#include "core/Subsystems.h"
#include "core/link/BenchGlobals.h"
#include "bench/BenchHooks.h"
#include "bench/Fbench.h"
#include "core/ModelGroups.h"
#include "bench/FbenchLink.h"
#include "platform/comm/MSComm.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <csignal>
#include <fcntl.h>
#include <cstdio>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace benchcpu {

namespace {

// metersim on a process of its own: the device it serves is the first line
// it prints; it is stopped when this goes.
class MeterTool {
public:
    ~MeterTool()
    {
        // The guard matters: kill with -1 would signal every process this user may signal, and
        // with 0 the tool's own process group.
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            int status = 0;
            // Reaps the child, which would otherwise stay a zombie until this tool exits.
            waitpid(m_pid, &status, 0);
        }
        if (m_out >= 0)
            close(m_out);
    }

    bool start(const QString& program, const QStringList& args)
    {
        int fds[2];
        // Close-on-exec keeps both pipe ends out of the child; the duplicate made on descriptor 1
        // doesn't carry the flag, so only its standard output reaches the pipe.
        if (pipe2(fds, O_CLOEXEC) != 0)
            return false;
        // All strings are stored before any pointer is taken, because a growing vector moves its
        // strings and would leave argv dangling.
        std::vector<std::string> strings{program.toStdString()};
        for (const QString& a : args)
            strings.push_back(a.toStdString());
        std::vector<char*> argv;
        for (std::string& s : strings)
            argv.push_back(s.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        const int rc = posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        // With the parent's write end closed, a child that exits without printing gives end of
        // file below instead of a read that blocks forever.
        close(fds[1]);
        m_out = fds[0];
        if (rc != 0) {
            // After a failed spawn the pid is unspecified, so it is reset to keep the destructor
            // from signalling it.
            m_pid = -1;
            return false;
        }
        // The tool prints the device and then nothing more; the pipe stays
        // open (unread) so that a later line cannot stop it.
        QByteArray line;
        char c = 0;
        // Blocks until a newline, end of file or a read error; reading single bytes takes nothing
        // beyond the first line.
        while (read(m_out, &c, 1) == 1 && c != '\n')
            line.append(c);
        device = QString::fromLocal8Bit(line).trimmed();
        return device.startsWith(QLatin1String("/dev/"));
    }

    QString device;

private:
    pid_t m_pid = -1;
    int m_out = -1;
};

// The line rate the simulator paces its replies at, which the bench
// settings name.
int baudOf(const QString& family)
{
    if (family == QLatin1String("thermometer"))
        return 1200;
    if (family == QLatin1String("turbidity") || family == QLatin1String("rq556xx"))
        return 2400;
    // Families not named above, such as table and photometer, get this rate.
    return 9600;
}

QString copyAppFolder(const QString& from, const QString& to)
{
    // A fresh installation: the shipped files, not the settings a run left.
    for (const QFileInfo& f : QDir(from).entryInfoList(QDir::Files))
        if (!f.isExecutable() && f.fileName() != QLatin1String("8944.ini") && f.fileName() != QLatin1String("debug.log")
            && !QFile::copy(f.absoluteFilePath(), to + QLatin1Char('/') + f.fileName()))
            return f.fileName();
    return QString();
}

} // namespace

int RunWindowSession(const WindowSession& s)
{
    // The ini names the live period by its index, so the requested period must equal one of the
    // four entries; -1 means no match.
    int lcdIndex = -1;
    for (int16_t i = 0; i <= 3; ++i)
        if (Globals::GetLcdPeriod(i) == s.periodMs)
            lcdIndex = i;
    if (lcdIndex < 0) {
        std::fprintf(stderr, "benchcpu: the window reads every 10000, 15000, 20000 or 30000 ms\n");
        return 2;
    }
    QStringList simArgs{QStringLiteral("--family"), s.family, QStringLiteral("--model"), s.model};
    // The database is taken from the source folder, since the temporary copy doesn't exist yet.
    if (s.family == QLatin1String("table"))
        simArgs << QStringLiteral("--db") << s.appFolder + QStringLiteral("/instr.mdb");
    simArgs << s.simOptions;
    // Declared outside the window's block, so the meter outlives the window and is stopped on
    // every return path.
    MeterTool tool;
    if (!tool.start(QCoreApplication::applicationDirPath() + QStringLiteral("/metersim"), simArgs)) {
        std::fprintf(stderr, "benchcpu: metersim did not start (%s)\n", qPrintable(simArgs.join(QLatin1Char(' '))));
        return 1;
    }

    QTemporaryDir dir;
    const QString failed = copyAppFolder(s.appFolder, dir.path());
    if (!dir.isValid() || !failed.isEmpty()) {
        std::fprintf(stderr, "benchcpu: cannot copy %s of %s\n", qPrintable(failed), qPrintable(s.appFolder));
        return 1;
    }
    QDir(dir.path()).mkpath(QStringLiteral("windows"));
    qputenv("APP_FOLDER_8944", dir.path().toUtf8());
    qputenv("WINDOWS_FOLDER_8944", (dir.path() + QStringLiteral("/windows")).toUtf8());
    // The trailing slash is needed because the ini name is appended directly.
    Globals::AppFolder = dir.path() + QLatin1Char('/');
    Globals::IniPath = Globals::AppFolder + QStringLiteral("8944.ini");
    app::SetEndProgramHandler([] {});
    auto ini = [](const char* key, const QString& value) {
        ArkiFunz::WriteIni(QStringLiteral("Bench"), QLatin1String(key), value, Globals::IniPath);
    };
    ArkiFunz::WriteIni(QStringLiteral("General"), QStringLiteral("Dictionary"), QStringLiteral("8944en.voc"),
                       Globals::IniPath);
    ini("Instrument", s.model);
    ini("Port", QStringLiteral("1"));
    ini("Baud", QString::number(baudOf(s.family)));
    ini("LCDIndex", QString::number(lcdIndex));
    ini("AutoLogDelay", QString::number(s.periodMs));
    ini("SmplMax", QStringLiteral("32000"));
    benchlink::InstallBenchLink();
    tools::RouteCom1(tool.device);
    tools::AnsweringPrompts prompts("benchcpu");

    int result = 0;
    {
        bench::Fbench w;
        w.Form_Load();
        w.show();
        // Passes events until the window is exposed, giving up after 1000 passes and going on
        // regardless.
        for (int i = 0; i < 1000 && !(w.windowHandle() && w.windowHandle()->isExposed()); ++i)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        w.b_connect->click();
        if (!w.MSComm1->PortOpen()) {
            std::fprintf(stderr, "benchcpu: the connect failed\n");
            return 1;
        }
        // The photometers read on demand only: Log Sample at each period, as
        // a user would click it; the others log rows by autolog.
        const bool photometer = bench::IsPhotometer(s.model);
        QTimer logSample;
        QObject::connect(&logSample, &QTimer::timeout, &w, [&w] {
            if (w.b_logsample->isEnabled())
                w.b_logsample->click();
        });
        if (!photometer && w.b_autolog->isEnabled())
            w.b_autolog->click();

        QEventLoop loop;
        int wakeUps = 0;
        // Counts returns from waiting, not events: several events handled after one wait add one.
        QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake,
                         [&wakeUps] { ++wakeUps; });
        // Loading, connecting and starting autolog are already done, so their cost stays out of
        // the figures.
        const tools::Measure session = tools::measure([&] {
            if (photometer)
                logSample.start(s.periodMs);
            QTimer::singleShot(s.seconds * 1000, &loop, &QEventLoop::quit);
            wakeUps = 0;
            loop.exec();
            logSample.stop();
        });
        // Taken before the clean-up, which closes the port itself.
        const bool stillConnected = w.MSComm1->PortOpen();
        QString lcd;
        for (QLabel* l : w.LCD)
            if (l && l->isVisible() && !l->text().isEmpty())
                lcd += l->text() + QLatin1Char(' ');
        for (QLabel* l : w.ThermoLcd)
            if (l && l->isVisible() && !l->text().isEmpty())
                lcd += l->text() + QLatin1Char(' ');
        // The same button starts and stops autolog, so it is clicked only while autolog is on;
        // Connect below is treated likewise.
        if (Globals::AutologOn)
            w.b_autolog->click();
        if (w.MSComm1->PortOpen())
            w.b_connect->click();

        std::printf("model %s through the bench window, a reading every %d ms%s\n", qPrintable(s.model), s.periodMs,
                    stillConnected ? "" : ", DISCONNECTED during the session");
        std::printf("LCD: %s\n", qPrintable(lcd.trimmed()));
        if (!prompts.texts.isEmpty())
            std::printf("%d message boxes answered\n", int(prompts.texts.size()));
        std::printf("wall %.1f ms, CPU %.3f ms, %.4f%% of the wall time\n", session.wall, session.cpu,
                    session.wall > 0 ? 100.0 * session.cpu / session.wall : 0.0);
        // Wall time is in milliseconds, hence the 1000: 90 wake-ups in 60000 ms print as 1.50 a
        // second.
        std::printf("%d wake-ups, %.2f a second\n", wakeUps, session.wall > 0 ? 1000.0 * wakeUps / session.wall : 0.0);
        result = stillConnected ? 0 : 1;
    }
    // The link is replaced only after the block above has destroyed the window, which thus keeps
    // its link to the end.
    bench::link() = bench::BenchLink{};
    Globals::CloseInstrWorkspace();
    Globals::CloseInstanceMutex();
    return result;
}

} // namespace benchcpu
