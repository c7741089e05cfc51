/*
 * Holds the master side of a pseudo-terminal pair and moves raw bytes through it for the tests.
 * The constructor sets the master non-blocking, so reads and writes pair each attempt with a
 * bounded poll. A failed setup and a later close both leave the descriptor at -1, which is what
 * isValid() tests.
 */
#include "PtyPeer.h"

#include <QElapsedTimer>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

PtyPeer::PtyPeer()
{
    m_master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0) {
        close();
        return;
    }
    char name[128] = {};
    if (ptsname_r(m_master, name, sizeof name) != 0) {
        close();
        return;
    }
    m_path = QString::fromLocal8Bit(name);
    // Without raw mode the terminal layer would echo bytes or translate them, such as CR to LF.
    termios t{};
    tcgetattr(m_master, &t);
    cfmakeraw(&t);
    tcsetattr(m_master, TCSANOW, &t);
    fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK);
}

PtyPeer::~PtyPeer()
{
    close();
}

void PtyPeer::write(const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_master, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0) {
            done += n;
            continue;
        }
        // The 5 s limit restarts at each wait; when it runs out, the unsent rest is dropped
        // without a report.
        pollfd p{m_master, POLLOUT, 0};
        if (::poll(&p, 1, 5000) <= 0)
            return;
    }
}

QByteArray PtyPeer::read(qsizetype count, int ms)
{
    QByteArray out;
    QElapsedTimer t;
    t.start();
    while (out.size() < count && t.elapsed() < ms) {
        pollfd p{m_master, POLLIN, 0};
        ::poll(&p, 1, int(std::max<qint64>(ms - t.elapsed(), 0)));
        // Takes everything waiting, so the result can be longer than count.
        out += readNow();
    }
    return out;
}

QByteArray PtyPeer::readNow()
{
    QByteArray out;
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(m_master, buf, sizeof buf);
        // With nothing waiting, the non-blocking read gives -1, which ends the loop.
        if (n <= 0)
            break;
        out.append(buf, qsizetype(n));
    }
    return out;
}

void PtyPeer::close()
{
    if (m_master >= 0)
        ::close(m_master);
    // Makes a second close, such as the destructor's, do nothing.
    m_master = -1;
}
