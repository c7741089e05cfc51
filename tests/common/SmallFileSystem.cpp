/*
 * Runs the current test function a second time in a child process and passes the child's verdict
 * to the parent's test log. OnSmallFileSystem hands the folder and the kind of limit to the child
 * through two environment variables, from which the other functions there work out where and how
 * to act. In the size limit case FillSmallFileSystem has to run before FreeSmallFileSystem, which
 * puts back the limit saved in g_sizeLimit.
 */
#include "SmallFileSystem.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

const char kFolderVariable[] = "SMALL_FS_TEST_FOLDER";
const char kKindVariable[] = "SMALL_FS_TEST_KIND";
const QString kTmpfs = QStringLiteral("tmpfs");
const QString kSizeLimit = QStringLiteral("file size limit");

// The mount command of the child: a 256 KiB tmpfs over the folder given as
// $1, then the test program with the remaining arguments.
const QString kMountScript = QStringLiteral("mount -t tmpfs -o size=256k tmpfs \"$1\" && shift && exec \"$@\"");

bool namespacesAvailable()
{
    // Probed once per process, with the child's own mount script and `true` as the program, so
    // success covers the tmpfs mount as well as the namespace. The second "sh" becomes $0, which
    // makes the folder $1.
    static const bool available = [] {
        QTemporaryDir probe;
        QProcess p;
        p.start(QStringLiteral("unshare"),
                {QStringLiteral("-rm"), QStringLiteral("sh"), QStringLiteral("-c"), kMountScript, QStringLiteral("sh"),
                 probe.path(), QStringLiteral("true")});
        return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }();
    return available;
}

} // namespace

QString SmallFileSystemKind()
{
    // The child takes over the parent's choice instead of probing again from inside the namespace.
    const QString inChild = qEnvironmentVariable(kKindVariable);
    if (!inChild.isEmpty())
        return inChild;
    return namespacesAvailable() ? kTmpfs : kSizeLimit;
}

bool OnSmallFileSystem()
{
    if (qEnvironmentVariableIsSet(kFolderVariable))
        return true;

    QTemporaryDir folder;
    // Qt Test takes "function:tag" as an argument to run one data row, so the child repeats just
    // the row in progress.
    QString test = QString::fromLatin1(QTest::currentTestFunction());
    if (const char* tag = QTest::currentDataTag())
        test += QLatin1Char(':') + QString::fromUtf8(tag);
    const QString kind = SmallFileSystemKind();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kFolderVariable), folder.path());
    env.insert(QString::fromLatin1(kKindVariable), kind);
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    const QString self = QCoreApplication::applicationFilePath();
    if (kind == kTmpfs)
        child.start(QStringLiteral("unshare"), {QStringLiteral("-rm"), QStringLiteral("sh"), QStringLiteral("-c"),
                                                kMountScript, QStringLiteral("sh"), folder.path(), self, test});
    else
        child.start(self, {test});
    const bool finished = child.waitForFinished(240000);
    const QString output = QString::fromLocal8Bit(child.readAll());
    const bool passed = finished && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
    // The function behind QVERIFY is called directly because the macro's plain return does not fit
    // a function that returns bool.
    QTest::qVerify(passed, "test on a small file system", qPrintable(QStringLiteral("%1 (%2) failed:\n%3").arg(test, kind, output)),
                   __FILE__, __LINE__);
    return false;
}

QString SmallFileSystemFolder()
{
    return QDir::cleanPath(qEnvironmentVariable(kFolderVariable)) + QLatin1Char('/');
}

namespace {

rlimit g_sizeLimit{};

QByteArray fillerPath()
{
    return QFile::encodeName(SmallFileSystemFolder() + QStringLiteral("filler"));
}

} // namespace

void FillSmallFileSystem()
{
    if (SmallFileSystemKind() == kSizeLimit) {
        // A write past the limit fails with EFBIG instead of ending the process.
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &g_sizeLimit);
        // Only the soft limit drops to 0. The hard limit stays, so an unprivileged process may
        // raise the soft one again.
        rlimit limit = g_sizeLimit;
        limit.rlim_cur = 0;
        setrlimit(RLIMIT_FSIZE, &limit);
        return;
    }
    const QByteArray path = fillerPath();
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (fd < 0)
        return;
    static const char block[4096] = {};
    // Each size is written until a write fails or falls short, then halved: 4096, 2048, down to 1,
    // so the last single bytes fill what larger blocks could not.
    for (size_t size = sizeof block; size > 0; size /= 2)
        while (::write(fd, block, size) == ssize_t(size)) {
        }
    ::fsync(fd);
    ::close(fd);
}

void FreeSmallFileSystem()
{
    if (SmallFileSystemKind() == kSizeLimit)
        setrlimit(RLIMIT_FSIZE, &g_sizeLimit);
    else
        ::unlink(fillerPath().constData());
}

QString SystemReason(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}

QString FullDiskReason()
{
    return SystemReason(SmallFileSystemKind() == kTmpfs ? ENOSPC : EFBIG);
}
