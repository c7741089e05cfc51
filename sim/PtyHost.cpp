#include "sim/PtyHost.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace sim {

namespace {
// The line rate the program set on its end of the pty (a pty shares one
// set of terminal settings); 0 when it cannot be read.
int programBaud(int master)
{
    termios t{};
    if (tcgetattr(master, &t) != 0)
        return 0;
    switch (cfgetospeed(&t)) {
    case B1200: return 1200;
    case B2400: return 2400;
    case B4800: return 4800;
    case B9600: return 9600;
    case B19200: return 19200;
    case B38400: return 38400;
    case B57600: return 57600;
    case B115200: return 115200;
    default: return 0;
    }
}

qint64 nowMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}
} // namespace

PtyHost::PtyHost(Meter& meter, int baud) : m_meter(meter), m_baud(baud) {}

PtyHost::~PtyHost()
{
    stop();
    closeMaster();
    // Only a link that still leads to this pty is removed.
    if (!m_link.isEmpty() && QFileInfo(m_link).symLinkTarget() == QFileInfo(m_slavePath).absoluteFilePath())
        ::unlink(QFile::encodeName(m_link).constData());
}

bool PtyHost::linkAs(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st{};
    if (::lstat(name.constData(), &st) == 0) {
        if (!S_ISLNK(st.st_mode)) {
            m_error = QStringLiteral("%1 exists and is not a symbolic link").arg(path);
            return false;
        }
        if (::unlink(name.constData()) != 0) {
            m_error = QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(strerror(errno)));
            return false;
        }
    }
    if (::symlink(QFile::encodeName(m_slavePath).constData(), name.constData()) != 0) {
        m_error = QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    m_link = path;
    return true;
}

bool PtyHost::open()
{
    m_master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0) {
        m_error = QString::fromLocal8Bit(strerror(errno));
        closeMaster();
        return false;
    }
    char name[128] = {};
    if (ptsname_r(m_master, name, sizeof name) != 0) {
        m_error = QString::fromLocal8Bit(strerror(errno));
        closeMaster();
        return false;
    }
    m_slavePath = QString::fromLocal8Bit(name);
    // Raw on both sides from the start: no echo, no line editing, no CR/LF
    // translation, whatever the program does with its end.
    termios t{};
    tcgetattr(m_master, &t);
    cfmakeraw(&t);
    tcsetattr(m_master, TCSANOW, &t);
    // Holding the slave open keeps the master from seeing a hang-up while
    // the program has not opened its end yet.
    m_keepSlave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_keepSlave >= 0) {
        tcgetattr(m_keepSlave, &t);
        cfmakeraw(&t);
        tcsetattr(m_keepSlave, TCSANOW, &t);
    }
    const int flags = fcntl(m_master, F_GETFL);
    fcntl(m_master, F_SETFL, flags | O_NONBLOCK);
    platform::comm::LineSettings s;
    s.baud = m_baud;
    m_meter.hostOpened(s, nowMs());
    return true;
}

void PtyHost::closeMaster()
{
    if (m_keepSlave >= 0)
        ::close(m_keepSlave);
    m_keepSlave = -1;
    if (m_master >= 0)
        ::close(m_master);
    m_master = -1;
}

void PtyHost::run(const std::atomic<bool>& stop)
{
    char buf[4096];
    QByteArray unsent;
    int baud = m_baud;
    while (!stop && !m_cut && m_master >= 0) {
        const qint64 now = nowMs();
        const qint64 next = m_meter.nextEvent();
        int timeout = 50;   // how often a stop request is noticed
        if (next >= 0)
            timeout = int(std::clamp<qint64>(next - now, 0, 50));
        pollfd p{m_master, short(POLLIN | (unsent.isEmpty() ? 0 : POLLOUT)), 0};
        ::poll(&p, 1, timeout);
        for (;;) {
            const ssize_t n = ::read(m_master, buf, sizeof buf);
            if (n <= 0)
                break;
            m_received += n;
            const qint64 at = nowMs();
            // The meter hears the bytes at the rate the program set on its
            // end when it wrote them.
            if (const int b = programBaud(m_master); b != 0 && b != baud) {
                baud = b;
                platform::comm::LineSettings s;
                s.baud = b;
                m_meter.hostSettings(s);
            }
            for (ssize_t i = 0; i < n; ++i)
                m_meter.receive(buf[i], at);
        }
        const qint64 t = nowMs();
        unsent.append(m_meter.transmit(t));
        while (!unsent.isEmpty()) {
            const ssize_t n = ::write(m_master, unsent.constData(), size_t(unsent.size()));
            if (n <= 0)
                break;
            m_sent += n;
            unsent.remove(0, qsizetype(n));
        }
        if (m_meter.lineCut(t))
            break;
    }
    if (m_meter.lineCut(nowMs()) || m_cut)
        closeMaster();
}

void PtyHost::start()
{
    m_stop = false;
    m_thread = std::thread([this] { run(m_stop); });
}

void PtyHost::stop()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
}

void PtyHost::cut()
{
    m_cut = true;
    stop();
    closeMaster();
}

} // namespace sim
