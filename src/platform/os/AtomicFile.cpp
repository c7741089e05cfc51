#include "platform/os/AtomicFile.h"

#include "platform/basic/RuntimeError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::os {

namespace {

int errorNumberFor(int err)
{
    switch (err) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return 61;
    case EACCES:
    case EPERM:
    case EROFS:
        return basic::Err::PermissionDenied;
    case ENOENT:
    case ENOTDIR:
        return 76;
    default:
        return 75;
    }
}

[[noreturn]] void raise(const QString& path, int err)
{
    const QString reason = QString::fromLocal8Bit(std::strerror(err));
    throw WriteFailed(errorNumberFor(err),
                      QStringLiteral("Cannot write \"%1\": %2").arg(QDir::toNativeSeparators(path), reason), path,
                      reason);
}

// Writes all of data to fd; the errno of the failure, 0 when written.
int writeAll(int fd, const char* data, qsizetype size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            return ENOSPC;
        data += n;
        size -= n;
    }
    return 0;
}

// The file that a write to path replaces: a symbolic link is followed, so
// the link stays and its target gets the new content.
QString targetOf(const QString& path)
{
    const QFileInfo info(path);
    if (info.isSymLink()) {
        const QString resolved = info.canonicalFilePath();
        if (!resolved.isEmpty())
            return resolved;
    }
    return info.absoluteFilePath();
}

void refuseSpecial(const QString& path, const QString& target)
{
    struct stat st {};
    // A folder makes the rename fail by itself (and says so).
    if (::stat(QFile::encodeName(target).constData(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))
        throw WriteFailed(75,
                          QStringLiteral("Cannot write \"%1\": it is not a regular file (a pipe, device or socket)")
                              .arg(QDir::toNativeSeparators(path)),
                          path, QString::fromLocal8Bit(std::strerror(EINVAL)));
}

// Runs fill on a fresh temporary file beside path and renames it over path.
// fill returns the errno of a failed write (0 when all was written).
void replaceWith(const QString& path, const std::function<int(int fd)>& fill)
{
    if (path.isEmpty())
        throw basic::RuntimeError(basic::Err::BadFileName, QStringLiteral("Bad file name"));
    const QString target = targetOf(path);
    // Renaming over a FIFO or a device would put a regular file in its place.
    refuseSpecial(path, target);
    const QFileInfo info(target);
    const QByteArray targetName = QFile::encodeName(target);
    // A file marked read-only is not replaced, not even by a user whose
    // rights would allow the rename (the folder's owner, root).
    struct stat old {};
    if (::stat(targetName.constData(), &old) == 0 && S_ISREG(old.st_mode)
        && ((old.st_mode & 0222) == 0 || ::access(targetName.constData(), W_OK) != 0))
        throw WriteFailed(basic::Err::PermissionDenied,
                          QStringLiteral("Cannot write \"%1\": %2 (the file is read-only)")
                              .arg(QDir::toNativeSeparators(path), QString::fromLocal8Bit(std::strerror(EACCES))),
                          path, QString::fromLocal8Bit(std::strerror(EACCES)));
    QByteArray tempName = QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.fileName())
                          + ".XXXXXX";
    const int fd = ::mkstemp(tempName.data());
    if (fd < 0)
        raise(path, errno);
    const auto fail = [&](int err) {
        ::close(fd);
        ::unlink(tempName.constData());
        raise(path, err);
    };

    // The new file gets the permissions of the one it replaces, or the usual
    // ones of a new file.
    struct stat st {};
    mode_t mode;
    if (::stat(targetName.constData(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    if (::fchmod(fd, mode) != 0)
        fail(errno);

    if (const int err = fill(fd))
        fail(err);
    // The data must be on the disk before the name points at it; a delayed
    // allocation failure shows here at the latest.
    if (::fsync(fd) != 0)
        fail(errno);
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(tempName.constData());
        raise(path, err);
    }
    if (::rename(tempName.constData(), targetName.constData()) != 0) {
        const int err = errno;
        ::unlink(tempName.constData());
        raise(path, err);
    }
    // Make the rename itself durable; a folder that cannot be synced does not
    // undo a file that is already in place.
    const int dirFd = ::open(QFile::encodeName(info.absolutePath()).constData(), O_RDONLY | O_DIRECTORY);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
}

} // namespace

void refuseSpecialTarget(const QString& path)
{
    if (!path.isEmpty())
        refuseSpecial(path, targetOf(path));
}

void writeFileAtomically(const QString& path, const QByteArray& bytes)
{
    replaceWith(path, [&](int fd) { return writeAll(fd, bytes.constData(), bytes.size()); });
}

void copyFileAtomically(const QString& from, const QString& to)
{
    const auto cannotRead = [&](int number, int err) {
        return basic::RuntimeError(number, QStringLiteral("Cannot read \"%1\": %2")
                                               .arg(QDir::toNativeSeparators(from),
                                                    QString::fromLocal8Bit(std::strerror(err))));
    };
    const int in = ::open(QFile::encodeName(from).constData(), O_RDONLY);
    if (in < 0)
        throw cannotRead(basic::Err::FileNotFound, errno);
    struct Close {
        int fd;
        ~Close() { ::close(fd); }
    } closeIn{in};
    int readError = 0;
    try {
        replaceWith(to, [&](int fd) {
            char buffer[65536];
            for (;;) {
                const ssize_t n = ::read(in, buffer, sizeof buffer);
                if (n < 0) {
                    if (errno == EINTR)
                        continue;
                    readError = errno;
                    return errno;
                }
                if (n == 0)
                    return 0;
                if (const int err = writeAll(fd, buffer, n))
                    return err;
            }
        });
    } catch (const basic::RuntimeError&) {
        if (readError)
            throw cannotRead(75, readError);
        throw;
    }
}

} // namespace platform::os
