/*
 * Runs metersim as a child process and sends the program's serial port lookup to the
 * pseudo-terminal it serves. The constructor leaves the device path empty when no usable line
 * came, so a test asks started() before it calls routePort(). stop() puts the earlier lookup back
 * before it ends the process, and the destructor goes through it too. The free functions give
 * tests the README's examples, the tool's command log and workbook contents to compare.
 */
#include "MeterSimFixture.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QFile>
#include <QTest>

MeterSim::MeterSim(const QString& family, const QString& model, const QStringList& options)
{
    QStringList args;
    const QString db = QStringLiteral(APP_BIN_DIR "/instr.mdb");
    if (family == QLatin1String("portable"))
        args << QStringLiteral("--portable") << QStringLiteral("--db") << db;
    else if (family == QLatin1String("table"))
        args << QStringLiteral("--db") << db;
    else
        args << QStringLiteral("--family") << family;
    args << QStringLiteral("--model") << model << options;
    m_tool.start(QStringLiteral(TOOLS_BIN_DIR "/metersim"), args);
    const QString line = WaitForFirstLine(m_tool);
    // Another first line, such as a message, leaves m_device empty and so started() false.
    if (line.startsWith(QLatin1String("/dev/")))
        m_device = line;
}

QString WaitForFirstLine(QProcess& tool, int ms)
{
    QElapsedTimer t;
    t.start();
    if (!tool.waitForStarted(ms))
        return QString();
    // Waits in slices of at most 200 ms to notice the tool's end. The limit includes the start: if
    // that took 5 s, 5 s less remain here.
    while (!tool.canReadLine() && tool.state() == QProcess::Running && t.elapsed() < ms)
        tool.waitForReadyRead(200);
    return tool.canReadLine() ? QString::fromLocal8Bit(tool.readLine()).trimmed() : QString();
}

MeterSim::~MeterSim()
{
    stop();
}

QString MeterSim::failure()
{
    QString text = QString::fromLocal8Bit(m_tool.readAllStandardError()).trimmed();
    if (m_tool.error() != QProcess::UnknownError)
        text += QStringLiteral(" [") + m_tool.errorString() + QLatin1Char(']');
    if (m_tool.state() == QProcess::NotRunning)
        text += QStringLiteral(" [metersim ended with code %1]").arg(m_tool.exitCode());
    return text.isEmpty() ? QStringLiteral("metersim printed no device") : text;
}

void MeterSim::routePort(int port)
{
    const QString key = platform::comm::portKey(port, platform::comm::PortKind::Serial);
    const QString device = m_device;
    // The lookup owns copies of key and device and answers every other key with an empty string,
    // without asking the lookup it replaced.
    auto previous = platform::comm::setPortLookup([key, device](const QString& k) {
        return k == key ? device : QString();
    });
    // On a second call previous is this fixture's own lambda; saving it would make stop() put that
    // back instead of the lookup found at first.
    if (!m_routed)
        m_previousLookup = std::move(previous);
    m_routed = true;
}

bool MeterSim::stop(int ms)
{
    // Clearing m_routed keeps a second stop(), such as the destructor's, from installing the
    // emptied m_previousLookup.
    if (m_routed) {
        platform::comm::setPortLookup(std::move(m_previousLookup));
        m_previousLookup = {};
        m_routed = false;
    }
    if (m_tool.state() == QProcess::NotRunning)
        return true;
    m_tool.terminate();
    if (m_tool.waitForFinished(ms))
        return true;
    // Even when the kill works the result is false, and the call may take twice ms.
    m_tool.kill();
    m_tool.waitForFinished(ms);
    return false;
}

QList<ReadmeMeterExample> ReadmeMeterExamples()
{
    QList<ReadmeMeterExample> out;
    QFile readme(QStringLiteral(TEST_SOURCE_DIR "/../README.md"));
    if (!readme.open(QIODevice::ReadOnly | QIODevice::Text))
        return out;
    // "- `family` ...: `metersim ...`" or "- a portable logger: `metersim --portable ...`"
    static const QRegularExpression bullet(QStringLiteral("^- (?:`([a-z0-9]+)`|a portable logger).*?`metersim ([^`]+)`"));
    // A bullet goes on in the lines indented under it.
    QStringList bullets;
    for (const QString& line : QString::fromUtf8(readme.readAll()).split(QLatin1Char('\n'))) {
        // Joined into one line because the pattern's .*? does not cross a line break, and a
        // bullet's command may stand on its second line.
        if (line.startsWith(QLatin1String("  ")) && !bullets.isEmpty())
            bullets.last() += QLatin1Char(' ') + line.trimmed();
        else
            bullets << line;
    }
    for (const QString& line : bullets) {
        const QRegularExpressionMatch m = bullet.match(line);
        if (!m.hasMatch())
            continue;
        QStringList args = QProcess::splitCommand(m.captured(2));
        // The prefix has 10 characters, so "build/bin/instr.mdb" keeps "instr.mdb" behind the
        // application folder.
        for (QString& a : args)
            if (a.startsWith(QLatin1String("build/bin/")))
                a = QStringLiteral(APP_BIN_DIR "/") + a.mid(10);
        out << ReadmeMeterExample{m.captured(1).isEmpty() ? QStringLiteral("portable") : m.captured(1), args};
    }
    return out;
}

bool WaitUntil(const std::function<bool()>& done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QTest::qWait(20);
    // Asked once more, so a condition met during the last wait counts; done() must therefore bear
    // repeated calls.
    return done();
}

QStringList MeterCommandLog(const QString& path)
{
    QFile f(path);
    QStringList out;
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return out;
    // "12 PRINT" gives "PRINT"; without a blank indexOf() is -1, and mid(0) keeps the whole line.
    for (const QByteArray& line : f.readAll().split('\n'))
        if (!line.isEmpty())
            out << QString::fromLatin1(line.mid(line.indexOf(' ') + 1));
    return out;
}

QString ReadBackWithXlrd(const QString& path, const QString& script, const QStringList& args)
{
    QProcess py;
    // With -c, sys.argv[0] is "-c" itself, so path arrives as sys.argv[1] and args follow from
    // sys.argv[2].
    py.start(QStringLiteral("/usr/bin/python3"),
             QStringList{QStringLiteral("-c"),
                         QStringLiteral("import os,sys,xlrd\n"
                                        "b=xlrd.open_workbook(sys.argv[1],logfile=open(os.devnull,'w'))\n")
                             + script,
                         path}
                 + args);
    if (!py.waitForFinished(120000) || py.exitStatus() != QProcess::NormalExit || py.exitCode() != 0)
        return QStringLiteral("xlrd failed: ") + QString::fromUtf8(py.readAllStandardError());
    return QString::fromUtf8(py.readAllStandardOutput());
}

MeterSimPrompts::MeterSimPrompts()
{
    platform::ui::installPrompts(this);
}

MeterSimPrompts::~MeterSimPrompts()
{
    platform::ui::installPrompts(&script);
}

int MeterSimPrompts::messageBox(const platform::ui::MessageBoxRequest& r)
{
    return script.messageBox(r);
}

std::optional<platform::ui::FileDialogAnswer> MeterSimPrompts::fileDialog(
    const platform::ui::FileDialogRequest& r)
{
    return script.fileDialog(r);
}

std::optional<platform::ui::PrintDialogAnswer> MeterSimPrompts::printDialog(
    const platform::ui::PrintDialogRequest& r)
{
    return script.printDialog(r);
}

int MeterSimPrompts::showModal(QWidget* w)
{
    return script.showModal(w);
}
