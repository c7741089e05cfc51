#include "platform/os/InstanceLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform::os {

namespace {

// The product's fixed identity for the guard (8-4-4-4-12 form).
constexpr char kProductGuid[] = "5d0f3c2a-8e41-4b7d-9a16-2c94e07b8f53";

// Fills an abstract-namespace address (leading NUL, no terminator).
socklen_t abstractAddress(const QString& name, sockaddr_un& addr)
{
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    QByteArray bytes = name.toUtf8();
    const qsizetype room = qsizetype(sizeof addr.sun_path) - 1;
    if (bytes.size() > room)
        bytes.truncate(room);
    std::memcpy(addr.sun_path + 1, bytes.constData(), size_t(bytes.size()));
    return socklen_t(offsetof(sockaddr_un, sun_path) + 1 + size_t(bytes.size()));
}

} // namespace

QString instanceLockName()
{
    const QString fromEnv = qEnvironmentVariable("INSTANCE_LOCK_8944");
    if (!fromEnv.isEmpty())
        return fromEnv;
    return QStringLiteral("8944-instance-") + QLatin1String(kProductGuid);
}

InstanceLock::InstanceLock(QString name) : m_name(std::move(name)) {}

InstanceLock::~InstanceLock() { release(); }

InstanceLock::Result InstanceLock::acquire()
{
    if (held())
        return Result::Acquired;
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return Result::Failed;
    // Keep the descriptor away from 0..2 so that a handle value of 0 can
    // always mean "none".
    if (fd < 3) {
        const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
        ::close(fd);
        if (moved < 0)
            return Result::Failed;
        fd = moved;
    }
    sockaddr_un addr;
    const socklen_t len = abstractAddress(m_name, addr);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&addr), len) != 0) {
        const int err = errno;
        ::close(fd);
        return err == EADDRINUSE ? Result::AlreadyHeld : Result::Failed;
    }
    // Listening lets isHeld() probe the name without taking it.
    ::listen(fd, 1);
    m_fd = fd;
    return Result::Acquired;
}

void InstanceLock::release()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

bool InstanceLock::isHeld(const QString& name)
{
    // Connecting never takes the name, so probing cannot race with a start.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    sockaddr_un addr;
    const socklen_t len = abstractAddress(name, addr);
    const bool inUse = ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), len) == 0
        || errno == EAGAIN || errno == EINPROGRESS;
    ::close(fd);
    return inUse;
}

} // namespace platform::os
