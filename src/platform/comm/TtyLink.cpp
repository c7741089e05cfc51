/*
 * Drives one serial device through a non-blocking descriptor. open() takes and locks the device
 * and lets apply() set the line. write() appends to m_queue and pushOutput() hands over as much as
 * the driver takes, so the rest moves on only with later calls to pushOutput(), pending() or
 * waitWritten(). Input passes through decodeMarkedInput(), which sets line events aside for
 * takeLineEvents(). Once the device is gone m_lost is set: reads and writes then do nothing and
 * the waits return true at once, until open() clears it.
 */
#include "platform/comm/TtyLink.h"

#include "platform/clock/Clock.h"
#include "platform/clock/Waits.h"
#include "platform/comm/CommError.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#include <utility>

namespace platform::comm {

namespace {

qint64 monotonicMs()
{
    // The monotonic clock does not jump when the system time is set, so waits keep their length.
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Charges a real wait to the installed clock when that clock is virtual, so
// that stopwatches of callers move on while they wait on a real device.
void chargeVirtual(qint64 realStart)
{
    Clock& c = clock();
    if (c.isVirtual())
        c.sleep(std::max<qint64>(monotonicMs() - realStart, 0));
}

// poll() on one descriptor for up to ms; returns revents (0 on time-out, or
// earlier when a wait on a meter has work for its host: PollDuringWait).
short pollFor(int fd, short events, qint64 ms)
{
    pollfd p{fd, events, 0};
    // The end is fixed once, so a poll() broken off by a signal goes on with the time left and not
    // with the full wait again.
    const qint64 end = monotonicMs() + std::max<qint64>(ms, 0);
    for (;;) {
        const qint64 left = std::max<qint64>(end - monotonicMs(), 0);
        // With no time left a plain poll() just looks, which is what checkHangUp() needs when it
        // passes 0.
        const int r = left > 0 ? platform::PollDuringWait(&p, 1, left) : ::poll(&p, 1, 0);
        if (r > 0)
            return p.revents;
        if (r == 0)
            return 0;
        if (errno != EINTR)
            return POLLERR;
    }
}

bool isGoneErrno(int e)
{
    // EAGAIN and EINTR are not in this list: a device that is merely busy must not be taken for
    // lost.
    return e == EIO || e == ENXIO || e == ENODEV || e == EBADF || e == EPIPE;
}

// The standard termios rates, from the lowest.
constexpr std::pair<int, speed_t> Speeds[] = {
    {50, B50},       {75, B75},       {110, B110},     {134, B134},       {150, B150},       {200, B200},
    {300, B300},     {600, B600},     {1200, B1200},   {1800, B1800},     {2400, B2400},     {4800, B4800},
    {9600, B9600},   {19200, B19200}, {38400, B38400}, {57600, B57600},   {115200, B115200}, {230400, B230400},
};

speed_t speedFor(int baud)
{
    for (const auto& [rate, speed] : Speeds) {
        if (rate == baud)
            return speed;
    }
    // B0 is not in the table, so it can stand for "no such rate".
    return B0;
}

} // namespace

bool isSupportedBaud(int baud)
{
    return speedFor(baud) != B0;
}

QList<int> supportedBauds()
{
    QList<int> out;
    for (const auto& [rate, speed] : Speeds)
        out << rate;
    return out;
}

TtyLink::TtyLink(QString device) : m_device(std::move(device)) {}

TtyLink::~TtyLink()
{
    close();
}

void TtyLink::open(const LineSettings& settings)
{
    const QByteArray path = m_device.toLocal8Bit();
    // O_NOCTTY keeps the device from becoming the controlling terminal of the process; O_NONBLOCK
    // keeps open() from waiting for a carrier, and later reads and writes from blocking.
    const int fd = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // errno is saved before the text is built, since the calls in between may change it.
        const int e = errno;
        const QString why = m_device + QStringLiteral(": ") + QString::fromLocal8Bit(strerror(e));
        if (e == ENOENT || e == ENODEV || e == ENXIO || e == EIO || e == ENOTDIR)
            raiseCommError(CommErr::InvalidPort, why);
        raiseCommError(CommErr::HardwareUnavailable, why);
    }
    termios t{};
    // This fails for a path that is no terminal, so an ordinary file is refused here as an invalid
    // port.
    if (tcgetattr(fd, &t) != 0) {
        const int e = errno;
        ::close(fd);
        raiseCommError(CommErr::InvalidPort,
                       m_device + QStringLiteral(": ") + QString::fromLocal8Bit(strerror(e)));
    }
    // Another program (or another control of this one) holds the device.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        raiseCommError(CommErr::HardwareUnavailable, m_device + QStringLiteral(": in use by another program"));
    }
    ioctl(fd, TIOCEXCL);
    m_fd = fd;
    m_lost = false;
    m_queue.clear();
    // m_fd is already set here, so when apply() rejects the settings, close() gives up the lock
    // and the descriptor before the error goes on.
    try {
        apply(settings);
    } catch (...) {
        close();
        throw;
    }
    // Drops what was received or queued before the new settings took hold.
    tcflush(m_fd, TCIOFLUSH);
}

void TtyLink::close()
{
    if (m_fd < 0)
        return;
    ioctl(m_fd, TIOCNXCL);
    flock(m_fd, LOCK_UN);
    ::close(m_fd);
    m_fd = -1;
    m_queue.clear();
    // An escape cut off in the old session must not be joined to the first byte of the next one.
    m_markState = 0;
    m_events.clear();
}

QList<int> TtyLink::takeLineEvents()
{
    return std::exchange(m_events, {});
}

QByteArray decodeMarkedInput(const QByteArray& raw, int& state, char parity, QList<int>& events)
{
    // Example: FF FF 41 FF 00 00 gives the data FF 41 and the event 1001. FF 00 42 gives the data
    // 42 and the event 1009, or 1004 when parity is 'N'. If the input stops after FF 00, state
    // stays 2 and the next call finishes the mark.
    QByteArray out;
    out.reserve(raw.size());
    for (const char c : raw) {
        const auto b = uint8_t(c);
        switch (state) {
        case 0:
            if (b == 0xFF)
                state = 1;
            else
                out.append(c);
            break;
        case 1:
            if (b == 0xFF) {
                out.append(char(0xFF));   // a doubled data byte
                state = 0;
            } else if (b == 0x00) {
                state = 2;
            } else {
                // Not a mark (the line discipline never sends this): keep both.
                out.append(char(0xFF));
                out.append(c);
                state = 0;
            }
            break;
        default:
            if (b == 0x00) {
                events.append(1001);
            } else {
                events.append(parity == 'N' ? 1004 : 1009);
                out.append(c);
            }
            state = 0;
            break;
        }
    }
    return out;
}

void TtyLink::apply(const LineSettings& s)
{
    if (m_fd < 0)
        return;
    // Rate and data bits are checked before the device is touched, so a refused setting leaves the
    // line as it was.
    const speed_t speed = speedFor(s.baud);
    if (speed == B0)
        raiseCommError(CommErr::BaudUnsupported, QString::number(s.baud));
    if (s.dataBits < 5 || s.dataBits > 8)
        raiseCommError(CommErr::ByteSizeInvalid, QString::number(s.dataBits));
    termios t{};
    if (tcgetattr(m_fd, &t) != 0) {
        markLost();
        return;
    }
    cfmakeraw(&t);
    cfsetispeed(&t, speed);
    cfsetospeed(&t, speed);
    // Framing bits are cleared first, because the switches below only add flags to what the device
    // had before.
    t.c_cflag &= ~tcflag_t(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS | CMSPAR);
    // CLOCAL ignores the modem control lines, so a cable without carrier works; CREAD turns the
    // receiver on.
    t.c_cflag |= CLOCAL | CREAD;
    switch (s.dataBits) {
    case 5: t.c_cflag |= CS5; break;
    case 6: t.c_cflag |= CS6; break;
    case 7: t.c_cflag |= CS7; break;
    default: t.c_cflag |= CS8; break;
    }
    switch (s.parity) {
    case 'E': t.c_cflag |= PARENB; break;
    case 'O': t.c_cflag |= PARENB | PARODD; break;
    // With CMSPAR the parity bit is fixed: PARODD makes it 1 (mark), its absence 0 (space).
    case 'M': t.c_cflag |= PARENB | PARODD | CMSPAR; break;
    case 'S': t.c_cflag |= PARENB | CMSPAR; break;
    default: break;
    }
    // Values above 10, such as 15 and 20, both select the longer stop setting.
    if (s.stopBits10 > 10)
        t.c_cflag |= CSTOPB;
    t.c_iflag &= ~tcflag_t(IXON | IXOFF | IXANY | IGNBRK | BRKINT | IGNPAR | ISTRIP);
    // Breaks and bytes with framing or parity errors are marked in the input.
    t.c_iflag |= PARMRK | INPCK;
    // A threshold set before open() or between two apply() calls is put back here; a threshold of
    // 1 is written as 0.
    t.c_cc[VMIN] = cc_t(m_readyThreshold > 1 ? m_readyThreshold : 0);
    t.c_cc[VTIME] = 0;
    if (tcsetattr(m_fd, TCSANOW, &t) != 0 && isGoneErrno(errno))
        markLost();
    // waitWritten() uses the rate and the bits per byte to estimate sending time, and read() uses
    // the parity to name an error event.
    m_baud = s.baud;
    m_bitsPerByte = BitsPerCharacter(s);
    m_parity = s.parity;
}

void TtyLink::markLost()
{
    // The descriptor stays open until close(). The queue is emptied because it can no longer be
    // sent, which also makes outputBlocked() false.
    m_lost = true;
    m_queue.clear();
}

void TtyLink::checkHangUp()
{
    if (m_fd < 0 || m_lost)
        return;
    const short r = pollFor(m_fd, POLLIN, 0);
    if (r & (POLLHUP | POLLERR | POLLNVAL)) {
        // A hang-up counts as a loss only once no input is left, so the last bytes before it can
        // still be read.
        int n = 0;
        if (ioctl(m_fd, FIONREAD, &n) != 0 || n == 0)
            markLost();
    }
}

qint64 TtyLink::available()
{
    if (m_fd < 0 || m_lost)
        return 0;
    int n = 0;
    if (ioctl(m_fd, FIONREAD, &n) != 0) {
        markLost();
        return 0;
    }
    // An empty buffer is the moment to look for a hang-up; while bytes wait, they come first.
    if (n == 0)
        checkHangUp();
    return n;
}

QByteArray TtyLink::read(qint64 max)
{
    QByteArray out;
    if (m_fd < 0 || m_lost || max <= 0)
        return out;
    // The buffer is made full size for the call and then cut to what came.
    out.resize(qsizetype(max));
    const ssize_t n = ::read(m_fd, out.data(), size_t(max));
    if (n > 0) {
        out.resize(qsizetype(n));
        // The result can be shorter than what was read, even empty: a chunk of FF 00 00 holds no
        // data, only a break event.
        return decodeMarkedInput(out, m_markState, m_parity, m_events);
    }
    out.clear();
    if (n == 0 || isGoneErrno(errno))
        markLost();
    return out;
}

void TtyLink::write(const QByteArray& bytes)
{
    if (m_fd < 0 || m_lost)
        return;
    m_queue.append(bytes);
    pushOutput();
}

void TtyLink::pushOutput()
{
    while (m_fd >= 0 && !m_lost && !m_queue.isEmpty()) {
        const ssize_t n = ::write(m_fd, m_queue.constData(), size_t(m_queue.size()));
        if (n > 0) {
            // The driver may take only part of the queue; just that part is removed and the loop
            // offers the rest.
            m_queue.remove(0, qsizetype(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && isGoneErrno(errno))
            markLost();
        break;   // EAGAIN: the device takes no more for now
    }
}

qint64 TtyLink::kernelOutQueue() const
{
    int n = 0;
    if (m_fd < 0 || ioctl(m_fd, TIOCOUTQ, &n) != 0)
        return 0;
    return n;
}

qint64 TtyLink::pending()
{
    if (m_fd < 0 || m_lost)
        return 0;
    // Pushing first keeps output moving for a caller that does nothing but poll this count. The
    // sum covers our own queue and the driver's.
    pushOutput();
    return m_queue.size() + kernelOutQueue();
}

void TtyLink::discardOutput()
{
    // Both stores must go: bytes left in m_queue would otherwise be sent by the next pushOutput().
    m_queue.clear();
    if (m_fd >= 0)
        tcflush(m_fd, TCOFLUSH);
}

void TtyLink::discardInput()
{
    if (m_fd >= 0)
        tcflush(m_fd, TCIFLUSH);
}

void TtyLink::setMinimumInput(int count)
{
    termios t{};
    if (m_fd < 0 || tcgetattr(m_fd, &t) != 0)
        return;
    t.c_cc[VMIN] = cc_t(count);
    if (tcsetattr(m_fd, TCSANOW, &t) != 0 && isGoneErrno(errno))
        markLost();
}

void TtyLink::setReadyThreshold(int count)
{
    // VMIN is kept in a single unsigned byte, hence the limit of 255.
    count = std::clamp(count, 1, 255);
    if (count == m_readyThreshold)
        return;
    m_readyThreshold = count;
    if (m_fd >= 0 && !m_lost)
        setMinimumInput(count > 1 ? count : 0);
}

bool TtyLink::waitReadable(qint64 ms)
{
    // True here means "stop waiting", not "data is there": the caller learns of the loss from
    // lost().
    if (m_fd < 0 || m_lost)
        return true;
    if (available() > 0 || m_lost)
        return true;
    const qint64 start = monotonicMs();
    // A reader waits for the first byte, whatever a watcher's threshold.
    const bool held = m_readyThreshold > 1;
    if (held)
        setMinimumInput(0);
    const short r = pollFor(m_fd, POLLIN, ms);
    if (held && m_fd >= 0 && !m_lost)
        setMinimumInput(m_readyThreshold);
    chargeVirtual(start);
    if (r & (POLLHUP | POLLERR | POLLNVAL))
        checkHangUp();
    // The buffer is looked at again, since pollFor() can return before the time is up without any
    // input.
    return m_lost || available() > 0;
}

bool TtyLink::waitWritten(qint64 ms)
{
    const qint64 start = monotonicMs();
    const qint64 end = start + std::max<qint64>(ms, 0);
    for (;;) {
        if (m_fd < 0 || m_lost) {
            chargeVirtual(start);
            return true;
        }
        // Two stages share this deadline: first m_queue has to pass to the driver, then the driver
        // has to empty its own queue.
        const qint64 left = end - monotonicMs();
        if (!m_queue.isEmpty()) {
            if (left <= 0)
                break;
            const short r = pollFor(m_fd, POLLOUT, left);
            if (r & (POLLHUP | POLLERR | POLLNVAL))
                checkHangUp();
            pushOutput();
            continue;
        }
        const qint64 inDriver = kernelOutQueue();
        if (inDriver <= 0)
            break;
        if (left <= 0)
            break;
        // The driver sends at the line's rate: sleep for about the time the
        // queued bytes take, then look again.
        const qint64 need = inDriver * m_bitsPerByte * 1000 / std::max(m_baud, 1) + 1;
        // Example: 96 bytes of 10 bits at 9600 baud need 101 ms. The real clock is used because
        // the hardware keeps real time; a virtual clock is charged afterwards.
        platform::RealClock().sleep(std::min(left, need));
    }
    chargeVirtual(start);
    // After a time-out this still reports true if the last bytes went out in the meantime.
    return m_fd < 0 || m_lost || (m_queue.isEmpty() && kernelOutQueue() == 0);
}

bool TtyLink::lost()
{
    checkHangUp();
    return m_lost;
}

} // namespace platform::comm
