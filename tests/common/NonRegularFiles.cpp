/*
 * Creates the special files a test puts in place of a regular one, and runs a helper thread that
 * frees a reader blocked on a FIFO. The thread starts only for an existing FIFO, and the
 * destructor sets m_done before joining it.
 */
#include "NonRegularFiles.h"

#include <QDir>
#include <QFile>

#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

QString MakeNonRegularFile(const QString& kind, const QString& path)
{
    if (kind == QLatin1String("fifo"))
        return ::mkfifo(QFile::encodeName(path).constData(), 0644) == 0 ? path : QString();
    if (kind == QLatin1String("folder"))
        return QDir().mkpath(path) ? path : QString();
    if (kind == QLatin1String("zero"))
        return QStringLiteral("/dev/zero");
    return QString();
}

FifoWriterLater::FifoWriterLater(const QString& fifo, const QByteArray& bytes)
{
    const QByteArray name = QFile::encodeName(fifo);
    struct stat st {};
    if (::stat(name.constData(), &st) != 0 || !S_ISFIFO(st.st_mode))
        return;
    m_thread = std::thread([this, name, bytes] {
        for (int i = 0; i < 500 && !m_done; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            // The first 100 steps of 20 ms make up the two seconds; tries then follow every 20 ms
            // until step 500, about 10 s in all.
            if (i < 100)
                continue;
            // Succeeds only while a reader has the FIFO open.
            const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                (void)!::write(fd, bytes.constData(), size_t(bytes.size()));
                ::close(fd);
                return;
            }
        }
    });
}

FifoWriterLater::~FifoWriterLater()
{
    m_done = true;
    if (m_thread.joinable())
        m_thread.join();
}
