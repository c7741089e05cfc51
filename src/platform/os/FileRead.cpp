/*
 * Reads a regular file into memory the caller supplies and reports system errors in the result.
 * The path is opened first and the checks are made on the descriptor, so the file checked is the
 * file read even if the path is replaced meanwhile. The QByteArray variant runs the same read with
 * its own buffer.
 */
#include "platform/os/FileRead.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::os {

namespace {

QString systemReason(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}

} // namespace

FileContent readRegularFileInto(const QString& path, qint64 maxSize, const std::function<char*(qint64)>& room,
                                qint64& read)
{
    FileContent out;
    read = 0;
    const auto failed = [&](FileContent::Failure failure, const QString& reason) {
        out.failure = failure;
        out.reason = reason;
        return out;
    };
    // O_NONBLOCK: opening a FIFO without a writer, or a serial line waiting
    // for its carrier, would otherwise wait for ever in open().
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        if (err == ENOENT || err == ENOTDIR)
            return failed(FileContent::Missing, systemReason(err));
        return failed(FileContent::Unreadable, systemReason(err));
    }
    // Closes the descriptor on every return below, and also if room throws.
    struct Close {
        int fd;
        ~Close() { ::close(fd); }
    } closeFd{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return failed(FileContent::Unreadable, systemReason(errno));
    if (S_ISDIR(st.st_mode))
        return failed(FileContent::NotRegular, QStringLiteral("it is a folder"));
    if (!S_ISREG(st.st_mode))
        return failed(FileContent::NotRegular, QStringLiteral("it is not a regular file (a pipe, device or socket)"));
    // Fixed here for the whole read: a file of 100 bytes that grows to 150 meanwhile still gives
    // 100.
    const qint64 size = st.st_size;
    if (size > maxSize)
        return failed(FileContent::TooLarge, QStringLiteral("it is larger than %1 bytes").arg(maxSize));
    if (size == 0)
        return out;
    char* const into = room(size);
    while (read < size) {
        // pread may return less than asked: with size 100 and a first result of 60, the next call
        // asks for 40 bytes at offset 60.
        const ssize_t n = ::pread(fd, into + read, size_t(size - read), off_t(read));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int err = errno;
            // A partial count is dropped, so Unreadable comes with read 0.
            read = 0;
            return failed(FileContent::Unreadable, systemReason(err));
        }
        if (n == 0)
            break;
        read += n;
    }
    if (read < size)
        return failed(FileContent::Shrunk, QStringLiteral("the file was cut while it was read"));
    return out;
}

FileContent readRegularFile(const QString& path, qint64 maxSize)
{
    QByteArray bytes;
    qint64 read = 0;
    FileContent out = readRegularFileInto(
        path, maxSize,
        [&bytes](qint64 size) {
            bytes.resize(qsizetype(size));
            return bytes.data();
        },
        read);
    // After a short read the buffer still has the full size; cutting it to read drops the tail
    // that was not filled.
    if (out.failure == FileContent::None || out.failure == FileContent::Shrunk) {
        bytes.truncate(qsizetype(read));
        out.bytes = std::move(bytes);
    }
    return out;
}

} // namespace platform::os
