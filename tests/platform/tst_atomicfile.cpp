// Files written over a previous version: on a full disk every writer of the
// program leaves the previous file whole and reports the file and the reason;
// otherwise the new content replaces the old one, keeping its permissions.
#include "SmallFileSystem.h"

#include "platform/basic/RuntimeError.h"
#include "platform/book/Workbook.h"
#include "platform/os/AtomicFile.h"
#include "platform/profile/Profile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <sys/stat.h>
#include <sys/sysmacros.h>

using platform::book::Workbook;

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.flush();
}

QByteArray workbookBytes(const QString& folder, int fileType, const QString& text)
{
    Workbook b;
    for (int r = 1; r <= 40; ++r) {
        b.SetTextRC(r, 1, text);
        b.SetNumberRC(r, 2, r * 1.5);
    }
    const QString path = folder + QStringLiteral("make.xls");
    b.Write(path, fileType);
    const QByteArray bytes = readAll(path);
    QFile::remove(path);
    return bytes;
}

// Replaces path with one of the program's writers: a workbook ("excel4",
// "excel5"), an INI key ("ini"), a copy of source ("copy") or bytes. The
// error number of a failure (-1 for the INI writer, which gives none), 0
// when it wrote; message gets the failure's text.
int writeWith(const QString& writer, const QString& path, const QString& source, QString& message)
{
    try {
        if (writer.startsWith(QLatin1String("excel"))) {
            Workbook b;
            b.SetTextRC(1, 1, QStringLiteral("new content"));
            b.Write(path, writer == QLatin1String("excel4") ? platform::book::FileExcel4 : platform::book::FileExcel5);
        } else if (writer == QLatin1String("ini")) {
            return platform::profile::writeString(path, "General", "SavePath", "/mnt/other/", &message) ? 0 : -1;
        } else if (writer == QLatin1String("copy")) {
            platform::os::copyFileAtomically(source, path);
        } else {
            platform::os::writeFileAtomically(path, QByteArray(100, 'x'));
        }
    } catch (const basic::RuntimeError& e) {
        message = e.description();
        return e.number();
    }
    return 0;
}

int mode(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

} // namespace

class TestAtomicFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each writer replaces a previous file on a disk without room: the save
    // fails with the file's name and the reason, and the old file stays.
    void fullDiskKeepsThePreviousFile_data()
    {
        QTest::addColumn<QString>("writer");
        QTest::newRow("workbook Excel 4") << "excel4";
        QTest::newRow("workbook Excel 5") << "excel5";
        QTest::newRow("INI file below 16 KiB") << "ini";
        QTest::newRow("file copy") << "copy";
        QTest::newRow("bytes") << "bytes";
    }
    void fullDiskKeepsThePreviousFile()
    {
        if (!OnSmallFileSystem())
            return;
        QFETCH(QString, writer);
        const QString dir = SmallFileSystemFolder();
        const QString path = dir + QStringLiteral("target");
        QByteArray old;
        if (writer == QLatin1String("excel4"))
            old = workbookBytes(dir, platform::book::FileExcel4, QStringLiteral("old"));
        else if (writer == QLatin1String("excel5"))
            old = workbookBytes(dir, platform::book::FileExcel5, QStringLiteral("old"));
        else
            old = "[General]\r\nSavePath=/home/lab/\r\nLanguage=English\r\n";
        QVERIFY(writeBytes(path, old));
        const QString source = dir + QStringLiteral("source");
        QVERIFY(writeBytes(source, QByteArray(3000, 'n')));
        const QStringList files = QDir(dir).entryList(QDir::Files | QDir::Hidden);
        FillSmallFileSystem();

        QString message;
        const bool failed = writeWith(writer, path, source, message) != 0;
        QVERIFY2(failed, "a save on a full disk reported success");
        QVERIFY2(message.contains(path), qPrintable(message));
        QVERIFY2(message.contains(FullDiskReason()), qPrintable(message));
        QCOMPARE(readAll(path), old);
        // No temporary file is left behind either.
        QStringList after = QDir(dir).entryList(QDir::Files | QDir::Hidden);
        after.removeOne(QStringLiteral("filler"));
        QCOMPARE(after, files);
    }

    void replacesTheContentAndKeepsThePermissions()
    {
        QTemporaryDir tmp;
        const QString path = tmp.filePath(QStringLiteral("a.ini"));
        QVERIFY(writeBytes(path, "old"));
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
        const int before = mode(path);
        platform::os::writeFileAtomically(path, "new");
        QCOMPARE(readAll(path), QByteArray("new"));
        QCOMPARE(mode(path), before);
        const QString copy = tmp.filePath(QStringLiteral("b.mdb"));
        platform::os::copyFileAtomically(path, copy);
        QCOMPARE(readAll(copy), QByteArray("new"));
        QCOMPARE(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"a.ini", "b.mdb"}));
    }

    // A file marked read-only is never replaced, whoever runs the program:
    // the save fails with 70, the file's name and the reason, and the old
    // file stays as it was.
    void readOnlyTargetIsRefused_data()
    {
        QTest::addColumn<QString>("writer");
        QTest::newRow("workbook Excel 4") << "excel4";
        QTest::newRow("workbook Excel 5") << "excel5";
        QTest::newRow("INI file") << "ini";
        QTest::newRow("file copy") << "copy";
        QTest::newRow("bytes (text exports)") << "bytes";
    }
    void readOnlyTargetIsRefused()
    {
        QFETCH(QString, writer);
        QTemporaryDir tmp;
        const QString path = tmp.filePath(QStringLiteral("target"));
        const QByteArray old = writer.startsWith(QLatin1String("excel"))
            ? workbookBytes(tmp.path() + QLatin1Char('/'), platform::book::FileExcel5, QStringLiteral("old"))
            : QByteArray("[General]\r\nSavePath=/home/lab/\r\n");
        QVERIFY(writeBytes(path, old));
        const QString source = tmp.filePath(QStringLiteral("source"));
        QVERIFY(writeBytes(source, "new"));
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        QString message;
        const int number = writeWith(writer, path, source, message);
        QCOMPARE(number, writer == QLatin1String("ini") ? -1 : basic::Err::PermissionDenied);
        QVERIFY2(message.contains(path) && message.contains(SystemReason(EACCES)), qPrintable(message));
        QCOMPARE(readAll(path), old);
        QCOMPARE(mode(path), 0444);
        QCOMPARE(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"source", "target"}));
    }

    // A FIFO or a device as the save target (also behind a symbolic link)
    // is refused with 75, the file's name and why; it stays what it was and
    // nothing is left beside it.
    void specialTargetIsRefused_data()
    {
        QTest::addColumn<QString>("writer");
        QTest::addColumn<QString>("target");
        QTest::newRow("bytes onto a FIFO") << "bytes" << "fifo";
        QTest::newRow("workbook onto a FIFO") << "excel5" << "fifo";
        QTest::newRow("copy onto a device") << "copy" << "device";
        QTest::newRow("bytes through a link to a FIFO") << "bytes" << "link";
    }
    void specialTargetIsRefused()
    {
        QFETCH(QString, writer);
        QFETCH(QString, target);
        QTemporaryDir tmp;
        const QString special = tmp.filePath(QStringLiteral("special"));
        const QByteArray name = QFile::encodeName(special);
        if (target == u"device") {
            // A node like /dev/null, made in the test's own folder.
            if (::mknod(name.constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
                QSKIP("no right to make a device node here");
        } else {
            QCOMPARE(::mkfifo(name.constData(), 0644), 0);
        }
        QString path = special;
        if (target == u"link") {
            path = tmp.filePath(QStringLiteral("link"));
            QVERIFY(QFile::link(special, path));
        }
        const QString source = tmp.filePath(QStringLiteral("source"));
        QVERIFY(writeBytes(source, "new"));
        QString message;
        QCOMPARE(writeWith(writer, path, source, message), 75);
        QVERIFY2(message.contains(path) && message.contains(QLatin1String("not a regular file")), qPrintable(message));
        struct stat st {};
        QCOMPARE(::stat(name.constData(), &st), 0);
        QVERIFY(target == u"device" ? S_ISCHR(st.st_mode) : S_ISFIFO(st.st_mode));
        QCOMPARE(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(),
                 target == u"link" ? 3 : 2);
    }

    void failuresNameTheFileAndTheReason_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("reason");
        QTest::newRow("missing folder") << "/nonexistent-8944/x.ini" << 76 << ENOENT;
        QTest::newRow("folder in the way") << "DIR" << 75 << EISDIR;
    }
    void failuresNameTheFileAndTheReason()
    {
        QFETCH(QString, target);
        QFETCH(int, number);
        QFETCH(int, reason);
        QTemporaryDir tmp;
        if (target == QLatin1String("DIR")) {
            target = tmp.filePath(QStringLiteral("sub"));
            QVERIFY(QDir().mkpath(target));
        }
        try {
            platform::os::writeFileAtomically(target, "x");
            QFAIL("no error");
        } catch (const basic::RuntimeError& e) {
            QCOMPARE(e.number(), number);
            QVERIFY2(e.description().contains(target) && e.description().contains(SystemReason(reason)),
                     qPrintable(e.description()));
        }
        QCOMPARE(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestAtomicFile)
#include "tst_atomicfile.moc"
