/*
 * Checks reading and writing of INI-style settings files byte for byte, on real files in a
 * temporary folder. A test puts raw bytes on disk with putFile, calls readValue, getString or
 * writeString, and compares the answer or the file's new bytes with what it expects. Many tests
 * are table driven: a _data method fills the rows and the method of the same name runs once per
 * row. Other tests cover changes made behind the library's back, paths that are no regular files,
 * batched writes and refused writes. The tests share one folder and one file path, and init
 * removes the file before each run, so no test may rely on what an earlier one wrote.
 */
#include "platform/profile/Profile.h"

#include "NonRegularFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using platform::profile::getString;
using platform::profile::readValue;
using platform::profile::writeString;

namespace {

// A missing value in the tables.
const QByteArray Missing("<missing>");

// Reads the disk directly, past the functions under test, so a batch that is still pending does
// not show here. A file that cannot be opened gives Missing, which keeps "no file" apart from an
// empty file.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : Missing;
}

// A failed check in here returns from this helper only; the failure is recorded, but the calling
// test goes on. An existing file is truncated and rewritten in place, so it stays the same file to
// the file system, unlike one replaced by rename.
void putFile(const QString& path, const QByteArray& content)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(content), content.size());
}

// Writes as an unprivileged user: the superuser writes through any
// permission, so the test drops to "nobody" in a child process.
bool writeUnprivileged(const QString& file, const QByteArray& section, const QByteArray& key,
                       const QByteArray& value)
{
    // Without superuser rights the permission bits already bind this process, so no child is
    // needed.
    if (geteuid() != 0)
        return writeString(file, section, key, value);
    const pid_t child = fork();
    // The write runs wholly in the child, so the parent learns of it only through the exit status:
    // 1 for written, 0 for refused, 2 when the rights could not be dropped.
    if (child == 0) {
        // The group goes first: once the user id has been given up, the process may no longer
        // change its group.
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(2);
        // _exit ends the child without running the exit handlers or flushing the output buffers it
        // copied from the test process, which would otherwise print the results twice.
        _exit(writeString(file, section, key, value) ? 1 : 0);
    }
    // Starting from 0 makes a failed waitpid count as "not written", since only exit status 1
    // gives true.
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 1;
}

} // namespace

class TestProfile : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Set again by init before each test row; the folder in m_dir lives as long as the test
    // object.
    QString m_file;

private Q_SLOTS:
    // Qt Test calls this before each test function and before each row of a table. Tests therefore
    // start with no file at m_file, which missingFile and the rows with Missing as their content
    // depend on.
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_file = m_dir.filePath(QStringLiteral("test.ini"));
        QFile::remove(m_file);
    }

    // Each row gives the file's raw bytes, the names to look up and the value wanted. Missing in
    // the last column means that readValue must give no value at all, which differs from an empty
    // one.
    void read_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QByteArray>("section");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("expected");

        const QByteArray general("[General]\r\nName=Ann\r\nCompany=Lab\r\n");
        QTest::newRow("plain") << general << QByteArray("General") << QByteArray("Company") << QByteArray("Lab");
        QTest::newRow("names ignore case") << general << QByteArray("gENERAL") << QByteArray("NAME") << QByteArray("Ann");
        // Blanks are ignored on both sides: around and inside the brackets in the file, and in the
        // names passed by the caller.
        QTest::newRow("names ignore blanks") << QByteArray("  [ General ]  \n  Name  =x\n") << QByteArray(" General ")
                                             << QByteArray("Name ") << QByteArray("x");
        QTest::newRow("missing key") << general << QByteArray("General") << QByteArray("Dictionary") << Missing;
        QTest::newRow("missing section") << general << QByteArray("Bench") << QByteArray("Name") << Missing;
        QTest::newRow("empty file") << QByteArray() << QByteArray("General") << QByteArray("Name") << Missing;
        QTest::newRow("empty value is present") << QByteArray("[A]\nk=\n") << QByteArray("A") << QByteArray("k") << QByteArray("");
        QTest::newRow("blank value is present") << QByteArray("[A]\nk=   \t\n") << QByteArray("A") << QByteArray("k") << QByteArray("");
        QTest::newRow("key without equals sign") << QByteArray("[A]\nk\n") << QByteArray("A") << QByteArray("k") << QByteArray("");
        QTest::newRow("value trimmed") << QByteArray("[A]\nk =  two words \t\n") << QByteArray("A") << QByteArray("k") << QByteArray("two words");
        // Trimming comes before the quotes are taken off, so blanks inside the quotes survive: the
        // value keeps its two leading blanks and the one behind the x.
        QTest::newRow("double quotes stripped") << QByteArray("[A]\nk=\"  x \"\n") << QByteArray("A") << QByteArray("k") << QByteArray("  x ");
        QTest::newRow("single quotes stripped") << QByteArray("[A]\nk='x'\n") << QByteArray("A") << QByteArray("k") << QByteArray("x");
        QTest::newRow("empty quotes") << QByteArray("[A]\nk=\"\"\n") << QByteArray("A") << QByteArray("k") << QByteArray("");
        QTest::newRow("unmatched quotes kept") << QByteArray("[A]\nk=\"x'\n") << QByteArray("A") << QByteArray("k") << QByteArray("\"x'");
        // A single quote character cannot be both the opening and the closing one, so it stays as
        // the value.
        QTest::newRow("lone quote kept") << QByteArray("[A]\nk=\"\n") << QByteArray("A") << QByteArray("k") << QByteArray("\"");
        // Only the first equals sign separates key from value; later ones belong to the value.
        QTest::newRow("equals sign in value") << QByteArray("[A]\nk=a=b\n") << QByteArray("A") << QByteArray("k") << QByteArray("a=b");
        QTest::newRow("first key wins") << QByteArray("[A]\nk=1\nK=2\n") << QByteArray("A") << QByteArray("k") << QByteArray("1");
        // [a] is the same name as [A], but the search ends with the first such section, so its k=2
        // is not found.
        QTest::newRow("first section wins") << QByteArray("[A]\nx=1\n[B]\n[a]\nk=2\n") << QByteArray("A") << QByteArray("k") << Missing;
        QTest::newRow("key outside any section") << QByteArray("k=0\n[A]\nx=1\n") << QByteArray("A") << QByteArray("k") << Missing;
        QTest::newRow("key of another section") << QByteArray("[A]\nx=1\n[B]\nk=2\n") << QByteArray("A") << QByteArray("k") << Missing;
        QTest::newRow("comment line") << QByteArray("[A]\n;k=1\n") << QByteArray("A") << QByteArray("k") << Missing;
        QTest::newRow("no trailing line end") << QByteArray("[A]\r\nk=v") << QByteArray("A") << QByteArray("k") << QByteArray("v");
        QTest::newRow("LF only") << QByteArray("[A]\nx=1\nk=v\n") << QByteArray("A") << QByteArray("k") << QByteArray("v");
        // A lone carriage return ends a line too; otherwise the whole content would be one line
        // and k would not be found.
        QTest::newRow("CR only") << QByteArray("[A]\rx=1\rk=v\r") << QByteArray("A") << QByteArray("k") << QByteArray("v");
        QTest::newRow("blank lines") << QByteArray("\r\n\r\n[A]\r\n\r\n\r\nk=v\r\n\r\n") << QByteArray("A") << QByteArray("k") << QByteArray("v");
        QTest::newRow("section header with trailing text") << QByteArray("[A] ; note\nk=v\n") << QByteArray("A") << QByteArray("k") << QByteArray("v");
        // "[B" has no closing bracket and so opens no section; k=v on the next line still belongs
        // to A.
        QTest::newRow("unclosed bracket is a key line") << QByteArray("[A]\n[B\nk=v\n") << QByteArray("A") << QByteArray("k") << QByteArray("v");
        QTest::newRow("bytes above 127 kept") << QByteArray("[A]\nk=caf\xe9 \x80\xff\n") << QByteArray("A") << QByteArray("k") << QByteArray("caf\xe9 \x80\xff");
        // Bytes E9 and C9 are the small and capital e with acute in Latin-1, so case folding must
        // cover single bytes above 127 and not just ASCII letters.
        QTest::newRow("accented names ignore case") << QByteArray("[Caf\xe9]\nn\xe9=1\n") << QByteArray("CAF\xc9") << QByteArray("N\xc9") << QByteArray("1");
        QTest::newRow("very long line") << (QByteArray("[A]\nk=") + QByteArray(100000, 'x') + "\n") << QByteArray("A")
                                        << QByteArray("k") << QByteArray(100000, 'x');
        // The three bytes of the UTF-8 mark must be skipped, or the first line would not begin
        // with a bracket and section A would not be seen.
        QTest::newRow("byte order mark before the first section")
            << QByteArray("\xEF\xBB\xBF[A]\r\nk=v\r\n") << QByteArray("A") << QByteArray("k") << QByteArray("v");
        // The length is passed because a QByteArray made from a plain C string would end at the
        // NUL after "j=", and the line with k would never reach the file.
        QTest::newRow("NUL bytes in other lines") << QByteArray("[A]\nj=\0\nk=v\n", 13) << QByteArray("A") << QByteArray("k") << QByteArray("v");
    }
    void read()
    {
        QFETCH(QByteArray, content);
        QFETCH(QByteArray, section);
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, expected);
        putFile(m_file, content);
        const std::optional<QByteArray> value = readValue(m_file, section, key);
        // value_or folds "no value" into Missing, so one comparison covers both kinds of row,
        // while a present but empty value still compares as empty.
        QCOMPARE(value.value_or(Missing), expected);
    }

    // A file is parsed once and then only when it changed, yet every change
    // by another writer shows at the next look-up: a rewrite of the same
    // size at once, and after the file has settled a rewrite in place and a
    // replacement that even keeps the old modification time.
    void changesByOtherWritersShow()
    {
        // Each content in this test is 12 bytes long, so the file's size can never give a change
        // away.
        putFile(m_file, "[s]\nkey=aaa\n");
        QCOMPARE(readValue(m_file, "s", "key"), std::optional<QByteArray>("aaa"));
        putFile(m_file, "[s]\nkey=bbb\n");
        QCOMPARE(readValue(m_file, "s", "key"), std::optional<QByteArray>("bbb"));
        // The wait lets the file's last change grow more than two seconds old. Two look-ups
        // follow, so the value must hold both at the first look after the wait and when the file
        // is looked at again unchanged.
        QTest::qWait(2100);
        QCOMPARE(readValue(m_file, "s", "key"), std::optional<QByteArray>("bbb"));
        QCOMPARE(readValue(m_file, "s", "key"), std::optional<QByteArray>("bbb"));
        putFile(m_file, "[s]\nkey=ccc\n");
        QCOMPARE(readValue(m_file, "s", "key"), std::optional<QByteArray>("ccc"));
        QTest::qWait(2100);
        QCOMPARE(readValue(m_file, "s", "key"), std::optional<QByteArray>("ccc"));
        // QDateTime counts in milliseconds, so the replacement gets the old time to that
        // precision.
        const QDateTime modified = QFileInfo(m_file).lastModified();
        const QString other = m_file + QStringLiteral(".new");
        putFile(other, "[s]\nkey=ddd\n");
        {
            // The time is set through an open file, and the block closes it before the rename.
            QFile f(other);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(modified, QFileDevice::FileModificationTime));
        }
        // The system's rename is used because QFile::rename does not overwrite an existing target.
        // Afterwards the path names a different file with the same size and the same modification
        // time, so a check of those two alone would still answer "ccc".
        QVERIFY(::rename(QFile::encodeName(other).constData(), QFile::encodeName(m_file).constData()) == 0);
        QCOMPARE(readValue(m_file, "s", "key"), std::optional<QByteArray>("ddd"));
        QFile::remove(m_file);
        // Removal has to show as well: a value remembered from an earlier look-up must not outlive
        // its file.
        QCOMPARE(readValue(m_file, "s", "key"), std::nullopt);
    }

    // readValue reports the absence itself, while getString turns it into the caller's default.
    void missingFile()
    {
        QVERIFY(!readValue(m_file, "A", "k"));
        QCOMPARE(getString(m_file, "A", "k", "Boh!", 275), QByteArray("Boh!"));
    }

    // A FIFO, a device or a folder standing as a settings file or a
    // dictionary is read as a missing file, at once (a FIFO without a writer
    // is never waited on), and so is a file far larger than any profile
    // file; a write to it fails with the file's name.
    void specialFileReadsAsMissing_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("FIFO") << "fifo";
        QTest::newRow("/dev/zero") << "zero";
        QTest::newRow("folder") << "folder";
        QTest::newRow("16 MB of line ends") << "huge";
    }
    void specialFileReadsAsMissing()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        QString path = dir.filePath(QStringLiteral("special-%1.ini").arg(kind));
        // The huge file holds a well-formed k=far behind its 16 MB of line ends, so a reader that
        // went through all of it would return "far"; getting no value shows that the size ruled
        // the file out.
        if (kind == QLatin1String("huge"))
            putFile(path, QByteArray(16 * 1024 * 1024, '\n') + "[A]\nk=far\n");
        else
            path = MakeNonRegularFile(kind, path);
        // An empty path means that the special file could not be made, and the row would then
        // prove nothing.
        QVERIFY(!path.isEmpty());
        std::optional<QByteArray> value;
        QByteArray text;
        {
            // The writer object spans both look-ups and is destroyed with this block. The results
            // are kept in variables outside and checked later, because a failing check returns
            // from the test at once.
            const FifoWriterLater writer(path, "[A]\nk=fifo\n");
            value = readValue(path, "A", "k");
            text = getString(path, "A", "k", "Boh!", 275);
        }
        QCOMPARE(value, std::nullopt);
        QCOMPARE(text, QByteArray("Boh!"));
        // The write is tried on the FIFO, the folder and the huge file; the test makes no attempt
        // to write to the system's device.
        if (kind != QLatin1String("zero")) {
            QString error;
            QVERIFY(!writeString(path, "A", "k", "1", &error));
            QVERIFY2(error.contains(path), qPrintable(error));
        }
    }

    // A batch of writes replaces each changed file once, when the batch ends;
    // meanwhile the file on disk stays as it was and every reader sees the
    // new values. A file that cannot be written is refused at once.
    void batchWritesEachFileOnce()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("batch.ini"));
        const QString other = dir.filePath(QStringLiteral("other.ini"));
        putFile(file, "[A]\r\nk=old\r\n");
        const QByteArray before = fileBytes(file);
        const QString readOnly = dir.filePath(QStringLiteral("readonly.ini"));
        putFile(readOnly, "[A]\r\nk=1\r\n");
        QVERIFY(QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        // Every file that takes a new name in the folder (a replaced file).
        const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        // The watch starts after the first files are in place and asks only for names moved into
        // the folder, so files created or written directly are not counted.
        QVERIFY(watch >= 0);
        QVERIFY(inotify_add_watch(watch, QFile::encodeName(dir.path()).constData(), IN_MOVED_TO) >= 0);
        // Counts the events that have gathered and takes them off the queue, so a later call
        // counts only what came since. The descriptor is non-blocking: with the queue empty, read
        // returns -1 and the loop ends instead of waiting.
        auto replaced = [watch] {
            int n = 0;
            char buffer[8192];
            // One read can return several events of different length. Each is a fixed header
            // followed by len bytes of name, padding included, so the step to the next event has
            // to add len to the header's size.
            for (ssize_t got; (got = ::read(watch, buffer, sizeof buffer)) > 0;)
                for (char* p = buffer; p < buffer + got; p += sizeof(inotify_event) + reinterpret_cast<inotify_event*>(p)->len)
                    ++n;
            return n;
        };
        {
            // The block sets the batch's lifetime: its end is what brings the changes to disk, so
            // the checks inside see the pending state and those after it the written one.
            platform::profile::WriteBatch batch;
            {
                platform::profile::WriteBatch inner; // a nested batch writes nothing itself
                // These 20 keys are still pending when the inner batch ends, which the unchanged
                // bytes and the count of 0 further down confirm.
                for (int i = 0; i < 20; ++i)
                    QVERIFY(writeString(file, "A", QByteArray("key") + QByteArray::number(i), QByteArray::number(i)));
            }
            QVERIFY(writeString(file, "A", "k", "new"));
            QVERIFY(writeString(other, "B", "x", "1"));
            QString error;
            // The refusal must come from this call, not from the end of the batch, where no caller
            // could be told. The error text has to name the file.
            QVERIFY(!writeString(readOnly, "A", "k", "2", &error));
            QVERIFY2(error.contains(readOnly), qPrintable(error));
            QVERIFY(!writeString(dir.filePath(QStringLiteral("no/such/folder.ini")), "A", "k", "1"));
            // The disk still has the old bytes and no other.ini, while the look-ups below already
            // answer from the pending changes, with the same disregard of case and even for a file
            // that does not exist yet.
            QCOMPARE(fileBytes(file), before);
            QCOMPARE(fileBytes(other), Missing);
            QCOMPARE(readValue(file, "A", "k"), std::optional<QByteArray>("new"));
            QCOMPARE(readValue(file, "a", "KEY19"), std::optional<QByteArray>("19"));
            QCOMPARE(getString(other, "B", "x", "Boh!", 275), QByteArray("1"));
            QCOMPARE(replaced(), 0);
        }
        // 22 accepted writes give two moves into the folder: one for batch.ini and one for
        // other.ini, which also arrives under its name by a rename though it is new. The refused
        // file adds none.
        QCOMPARE(replaced(), 2);
        ::close(watch);
        // The line of k keeps its place although it was written last; the new keys follow it in
        // the order of their writes.
        QByteArray expected = "[A]\r\nk=new\r\n";
        for (int i = 0; i < 20; ++i)
            expected += "key" + QByteArray::number(i) + '=' + QByteArray::number(i) + "\r\n";
        QCOMPARE(fileBytes(file), expected);
        QCOMPARE(fileBytes(other), QByteArray("[B]\r\nx=1\r\n"));
        QCOMPARE(fileBytes(readOnly), QByteArray("[A]\r\nk=1\r\n"));
        QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::WriteOwner);
    }

    // The buffer of n bytes holds n - 1 bytes of the value; a missing key
    // gives the default without its trailing blanks.
    void bufferCut_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<int>("size");
        QTest::addColumn<QByteArray>("expected");
        // A size of 275 leaves 274 bytes for the value, the last byte being reserved as for a
        // terminating NUL; the next two rows test both sides of that edge.
        QTest::newRow("300 cut to 274") << QByteArray(300, 'a') << 275 << QByteArray(274, 'a');
        QTest::newRow("275 cut to 274") << QByteArray(275, 'a') << 275 << QByteArray(274, 'a');
        QTest::newRow("274 whole") << QByteArray(274, 'a') << 275 << QByteArray(274, 'a');
        // The quotes go before the cut: the file holds 276 bytes after the equals sign, 274 remain
        // without the quotes, and these fit whole. Cutting first would lose the closing quote.
        QTest::newRow("quoted 274 whole") << ('"' + QByteArray(274, 'a') + '"') << 275 << QByteArray(274, 'a');
        QTest::newRow("255 buffer") << QByteArray(300, 'a') << 255 << QByteArray(254, 'a');
    }
    void bufferCut()
    {
        QFETCH(QByteArray, value);
        QFETCH(int, size);
        QFETCH(QByteArray, expected);
        putFile(m_file, "[A]\r\nk=" + value + "\r\n");
        QCOMPARE(getString(m_file, "A", "k", "Boh!", size), expected);
        // "dflt  " is six bytes and comes back as four.
        QCOMPARE(getString(m_file, "A", "missing", "dflt  ", size), QByteArray("dflt"));
    }

    // Each row gives the whole file before and after one write, so a changed byte elsewhere in the
    // file fails the row too. Added lines take the file's own line ends, and CR LF where there is
    // no file or an empty one.
    void write_data()
    {
        QTest::addColumn<QByteArray>("before");   // Missing: no file
        QTest::addColumn<QByteArray>("section");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QByteArray>("after");

        QTest::newRow("creates the file") << Missing << QByteArray("General") << QByteArray("Name") << QByteArray("Ann")
                                          << QByteArray("[General]\r\nName=Ann\r\n");
        QTest::newRow("empty file") << QByteArray() << QByteArray("A") << QByteArray("k") << QByteArray("v")
                                    << QByteArray("[A]\r\nk=v\r\n");
        // The caller's "a" and "K" match regardless of case. The line is rebuilt as k=new: the
        // file's spelling of the key stays, while the blanks around key and value go.
        QTest::newRow("replaces in place, keeps the rest")
            << QByteArray("; top\r\n[A]\r\nx=1\r\n; note\r\n  k = old \r\ny=2\r\n\r\n[B]\r\nk=b\r\n")
            << QByteArray("a") << QByteArray("K") << QByteArray("new")
            << QByteArray("; top\r\n[A]\r\nx=1\r\n; note\r\nk=new\r\ny=2\r\n\r\n[B]\r\nk=b\r\n");
        // The new key goes directly below x=1, before the blank line, so the gap between the
        // sections is kept.
        QTest::newRow("adds the key after the section's last line")
            << QByteArray("[A]\nx=1\n\n[B]\ny=2\n") << QByteArray("A") << QByteArray("k") << QByteArray("v")
            << QByteArray("[A]\nx=1\nk=v\n\n[B]\ny=2\n");
        QTest::newRow("adds the key to an empty section")
            << QByteArray("[A]\r\n[B]\r\n") << QByteArray("A") << QByteArray("k") << QByteArray("v")
            << QByteArray("[A]\r\nk=v\r\n[B]\r\n");
        // The open last line must first get a line end, or the result would read x=1k=v.
        QTest::newRow("adds the key to a last line without line end")
            << QByteArray("[A]\r\nx=1") << QByteArray("A") << QByteArray("k") << QByteArray("v")
            << QByteArray("[A]\r\nx=1\r\nk=v\r\n");
        QTest::newRow("appends the section after a last line without line end")
            << QByteArray("[A]\nx=1") << QByteArray("S") << QByteArray("k") << QByteArray("v")
            << QByteArray("[A]\nx=1\n[S]\nk=v\n");
        // Replacing touches the value only: a last line without a line end remains without one.
        QTest::newRow("replaces a last line without line end")
            << QByteArray("[A]\r\nk=1") << QByteArray("A") << QByteArray("k") << QByteArray("2")
            << QByteArray("[A]\r\nk=2");
        QTest::newRow("only the first of duplicate keys")
            << QByteArray("[A]\nk=1\nk=2\n") << QByteArray("A") << QByteArray("k") << QByteArray("9")
            << QByteArray("[A]\nk=9\nk=2\n");
        // The key is added to the first [A] although the second one already has it. Reading looks
        // only in the first section, so changing the second would leave the new value out of
        // reach.
        QTest::newRow("only the first of duplicate sections")
            << QByteArray("[A]\nx=1\n[A]\nk=2\n") << QByteArray("A") << QByteArray("k") << QByteArray("9")
            << QByteArray("[A]\nx=1\nk=9\n[A]\nk=2\n");
        QTest::newRow("keys outside sections untouched")
            << QByteArray("k=0\n[A]\nk=1\n") << QByteArray("A") << QByteArray("k") << QByteArray("5")
            << QByteArray("k=0\n[A]\nk=5\n");
        // A null QByteArray writes an empty value; it does not delete the key.
        QTest::newRow("empty value") << QByteArray("[A]\nk=1\n") << QByteArray("A") << QByteArray("k") << QByteArray()
                                     << QByteArray("[A]\nk=\n");
        // The length of 5 carries the NUL and the two letters behind it into the call; the file
        // gets only "ab".
        QTest::newRow("value cut at NUL") << Missing << QByteArray("A") << QByteArray("k") << QByteArray("ab\0cd", 5)
                                          << QByteArray("[A]\r\nk=ab\r\n");
        QTest::newRow("bytes above 127 kept")
            << QByteArray("[A]\r\nn=caf\xe9\r\n") << QByteArray("A") << QByteArray("k") << QByteArray("\xb0\x43")
            << QByteArray("[A]\r\nn=caf\xe9\r\nk=\xb0\x43\r\n");
        QTest::newRow("byte order mark kept")
            << QByteArray("\xEF\xBB\xBF[A]\r\nk=1\r\n") << QByteArray("A") << QByteArray("k") << QByteArray("2")
            << QByteArray("\xEF\xBB\xBF[A]\r\nk=2\r\n");
        QTest::newRow("very long line kept")
            << (QByteArray("[A]\nj=") + QByteArray(70000, 'y') + "\n") << QByteArray("A") << QByteArray("k") << QByteArray("v")
            << (QByteArray("[A]\nj=") + QByteArray(70000, 'y') + "\nk=v\n");
    }
    void write()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, section);
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, value);
        QFETCH(QByteArray, after);
        // A row with Missing writes nothing here, and as init has removed the file, writeString
        // must create it.
        if (before != Missing)
            putFile(m_file, before);
        QVERIFY(writeString(m_file, section, key, value));
        QCOMPARE(fileBytes(m_file), after);
        // No temporary file may remain beside the target after a write. The folder is shared, so
        // another test that leaves a file of its own in m_dir makes this check fail.
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("test.ini")});
        // What was written reads back (the value up to a NUL).
        QByteArray expected = value.left(value.indexOf('\0') < 0 ? value.size() : value.indexOf('\0'));
        // The row's names are used again for reading, so a write and a look-up must agree on which
        // section and which key are meant.
        QCOMPARE(readValue(m_file, section, key).value_or(Missing), expected);
    }

    // The control row shows that the write works when both permissions are given; without it, a
    // write failing for some unrelated reason would pass the other two rows.
    void failedWriteKeepsTheFile_data()
    {
        QTest::addColumn<bool>("folderWritable");
        QTest::addColumn<bool>("fileWritable");
        QTest::newRow("writable (control)") << true << true;
        QTest::newRow("read-only file") << true << false;
        QTest::newRow("read-only folder") << false << true;
    }
    void failedWriteKeepsTheFile()
    {
        QFETCH(bool, folderWritable);
        QFETCH(bool, fileWritable);
        const QByteArray content("[A]\r\nk=1\r\n");
        putFile(m_file, content);
        const QFile::Permissions readExec = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                            QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
        const QFile::Permissions all = readExec | QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
        const QFile::Permissions read = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
        // Permissions change only after putFile, which needs to write itself. The open setting
        // lets everyone write, because under the superuser the writing child is "nobody" and a
        // stranger to the folder; the closed one still lets it enter and read.
        QVERIFY(QFile::setPermissions(m_dir.path(), folderWritable ? all : readExec));
        // The owner's bit serves a run as an ordinary user, the bit for others serves the child
        // running as "nobody".
        QVERIFY(QFile::setPermissions(m_file, fileWritable ? read | QFile::WriteOwner | QFile::WriteOther : read));
        // Two kinds of change are tried, a new value for an existing key and a whole new section,
        // since both must be refused in the same way.
        const bool written = writeUnprivileged(m_file, "A", "k", "2");
        const bool added = writeUnprivileged(m_file, "B", "k", "2");
        // Permissions are restored before any check, because a failing check returns at once and
        // would leave a folder in which neither init nor the final clean-up could remove files.
        QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile::setPermissions(m_file, QFile::ReadOwner | QFile::WriteOwner);
        if (folderWritable && fileWritable) {
            QVERIFY(written && added);
            QCOMPARE(fileBytes(m_file), QByteArray("[A]\r\nk=2\r\n[B]\r\nk=2\r\n"));
            return;
        }
        // Every write goes through a temporary file beside the target, so a
        // read-only folder refuses it as a read-only file does.
        QVERIFY(!written);
        QVERIFY(!added);
        // A refused write must leave the old content whole, neither truncated nor half written.
        QCOMPARE(fileBytes(m_file), content);
        QVERIFY(!writeString(m_dir.filePath(QStringLiteral("no/such/folder.ini")), "A", "k", "1"));
    }
};

// Runs the tests under a QCoreApplication, so no display is needed. The moc file is included below
// because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestProfile)
#include "tst_profile.moc"
