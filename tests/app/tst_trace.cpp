/*
 * Exercises Util::TraceSent and Util::TraceReceived through their two outputs: the line handed to
 * a TraceSink and the bytes appended to debug.log. Before each test or data row, init() points
 * Globals::AppPath at a temporary folder, deletes the log, turns the switch on and installs a
 * recording sink and a frozen clock. The tests can therefore compare whole lines and whole files
 * literally. cleanup() takes the sink and clock out again, because the trace code keeps them in
 * run-wide state.
 */
#include "core/Globals.h"
#include "core/Trace.h"
#include "platform/basic/Regional.h"
#include "core/PhotometerGlobals.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// With clearSwitch set, the callback stores the line first and then turns tracing off, so the
// switch changes in the middle of the trace call that invoked it.
struct RecordingSink : Util::TraceSink {
    QStringList sent, received;
    bool clearSwitch = false;   // behaves like the window's first load
    void appendSent(const QString& line) override
    {
        sent << line;
        if (clearSwitch)
            Globals::DebugTraceOn = false;
    }
    void appendReceived(const QString& line) override
    {
        received << line;
        if (clearSwitch)
            Globals::DebugTraceOn = false;
    }
};

// A missing file and an empty one both give an empty array, so tests that need the log to be
// absent ask QFile::exists instead.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestTrace : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_log;
    // One object serves the whole run. Its address is registered in init() and withdrawn in
    // cleanup().
    RecordingSink m_sink;

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_dir.isValid());
        // The closing slash is needed because file names are appended to AppPath directly, as the
        // next line does.
        Globals::AppPath = m_dir.path() + QLatin1Char('/');
        m_log = Globals::AppPath + QStringLiteral("debug.log");
        // The folder outlives the single test and tracing appends, so a log left by the preceding
        // row would spoil the byte comparison.
        QFile::remove(m_log);
        Globals::DebugTraceOn = true;
        Globals::YxxRetryCount = 0;
        // timeFormat() overwrites the AM and PM designators. The other tests expect "AM" and "PM"
        // from the default settings.
        basic::regional() = basic::RegionalSettings();
        // Assignment empties both lists and clears clearSwitch while the object keeps its address.
        m_sink = RecordingSink();
        Util::SetTraceSink(&m_sink);
        Util::SetTraceTimeSource([] { return QTime(10, 15, 30); });
    }
    void cleanup()
    {
        Util::SetTraceSink(nullptr);
        Util::SetTraceTimeSource({});
        Globals::DebugTraceOn = false;
        Globals::AppPath.clear();
    }

    void timeFormat_data()
    {
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("am");
        QTest::addColumn<QString>("pm");
        QTest::addColumn<QString>("expected");
        QTest::newRow("morning") << QTime(10, 15, 30) << "AM" << "PM" << "10:15:30 AM";
        // Hour 0 is shown as 12 with the morning designator, noon as 12 with the afternoon one,
        // and 13 as 01.
        QTest::newRow("midnight is 12 AM") << QTime(0, 5, 9) << "AM" << "PM" << "12:05:09 AM";
        QTest::newRow("noon is 12 PM") << QTime(12, 0, 0) << "AM" << "PM" << "12:00:00 PM";
        QTest::newRow("evening") << QTime(23, 59, 59) << "AM" << "PM" << "11:59:59 PM";
        QTest::newRow("one pm") << QTime(13, 1, 2) << "AM" << "PM" << "01:01:02 PM";
        // The morning designator is deliberately "pm." here, which proves that the text comes from
        // the regional settings and is not built in.
        QTest::newRow("regional designators") << QTime(9, 0, 0) << "pm." << "nm." << "09:00:00 pm.";
    }
    void timeFormat()
    {
        QFETCH(QTime, time);
        QFETCH(QString, am);
        QFETCH(QString, pm);
        QFETCH(QString, expected);
        basic::regional().s1159 = am;
        basic::regional().s2359 = pm;
        QCOMPARE(Util::TraceTime(time), expected);
    }

    // What one call writes into the list and into debug.log, byte for byte.
    void traceCall_data()
    {
        QTest::addColumn<bool>("sent");
        QTest::addColumn<int>("retry");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QByteArray>("file");

        // The count of 4 includes the CR. The first record holds the text plus a further CR before
        // the closing quote. The second lists the character codes in hex without leading zeros, so
        // the CR appears as D.
        QTest::newRow("sent command with CR")
            << true << 0 << QStringLiteral("MDR\r") << QStringLiteral(" S 10:15:30 AM e(0) 4 : MDR\r")
            << QByteArray("\" S 10:15:30 AM e(0) 4 : MDR\r\r\"\r\n"
                          "\" S 10:15:30 AM e(0) 4 :  4D 44 52 D\"\r\n");
        QTest::newRow("received with retry counter")
            << false << 3 << QStringLiteral("OK") << QStringLiteral(" R 10:15:30 AM e(3) 2 : OK")
            << QByteArray("\" R 10:15:30 AM e(3) 2 : OK\r\"\r\n"
                          "\" R 10:15:30 AM e(3) 2 :  4F 4B\"\r\n");
        // An empty sent text still gives both records, the code record ending right after the
        // colon and blank. An empty received text is dropped, see emptyReceivedTextIsNotTraced().
        QTest::newRow("empty sent text")
            << true << 0 << QString() << QStringLiteral(" S 10:15:30 AM e(0) 0 : ")
            << QByteArray("\" S 10:15:30 AM e(0) 0 : \r\"\r\n"
                          "\" S 10:15:30 AM e(0) 0 : \"\r\n");
        QTest::newRow("marker at first character")
            << true << 0 << QStringLiteral("---X---") << QStringLiteral("  ---X---")
            << QByteArray("\"  ---X---\r\"\r\n");
        QTest::newRow("connect marker")
            << true << 0 << QStringLiteral("--- Connect ---COM:1  1200,n,8,1")
            << QStringLiteral("  --- Connect ---COM:1  1200,n,8,1")
            << QByteArray("\"  --- Connect ---COM:1  1200,n,8,1\r\"\r\n");
        // Third place is the last at which "---" still counts as a marker. A marker line gets two
        // blanks in front instead of direction, time and count, and has no code record.
        QTest::newRow("marker at third character")
            << false << 0 << QStringLiteral("  ---") << QStringLiteral("    ---")
            << QByteArray("\"    ---\r\"\r\n");
        // The two decisions differ: dashes from the fourth character on no longer suppress the
        // header, yet they still suppress the code record.
        QTest::newRow("dashes at fourth character: normal line, no code line")
            << true << 0 << QStringLiteral("ABC---") << QStringLiteral(" S 10:15:30 AM e(0) 6 : ABC---")
            << QByteArray("\" S 10:15:30 AM e(0) 6 : ABC---\r\"\r\n");
        QTest::newRow("colon inside the text")
            << false << 0 << QStringLiteral("A:B") << QStringLiteral(" R 10:15:30 AM e(0) 3 : A:B")
            << QByteArray("\" R 10:15:30 AM e(0) 3 : A:B\r\"\r\n"
                          "\" R 10:15:30 AM e(0) 3 :  41 3A 42\"\r\n");
        // The log takes one byte per character, so U+00E9 becomes the byte E9, and a quote inside
        // the text stays single.
        QTest::newRow("quotes are not doubled, high bytes kept")
            << false << 0 << QStringLiteral("a\"\xe9") << QStringLiteral(" R 10:15:30 AM e(0) 3 : a\"\xe9")
            << QByteArray("\" R 10:15:30 AM e(0) 3 : a\"\xe9\r\"\r\n"
                          "\" R 10:15:30 AM e(0) 3 :  61 22 E9\"\r\n");
        // The expected bytes contain a NUL, so the length must be given: 32 bytes for the first
        // record and 34 for the second make 66. Without it the array would end at the NUL.
        QTest::newRow("control characters")
            << false << 0 << QString(QStringLiteral("\x02") + QChar(0) + QStringLiteral("\n"))
            << QString(QStringLiteral(" R 10:15:30 AM e(0) 3 : \x02") + QChar(0) + QStringLiteral("\n"))
            << QByteArray("\" R 10:15:30 AM e(0) 3 : \x02\0\n\r\"\r\n"
                          "\" R 10:15:30 AM e(0) 3 :  2 0 A\"\r\n", 66);
    }
    void traceCall()
    {
        QFETCH(bool, sent);
        QFETCH(int, retry);
        QFETCH(QString, text);
        QFETCH(QString, line);
        QFETCH(QByteArray, file);
        Globals::YxxRetryCount = retry;
        if (sent)
            Util::TraceSent(text);
        else
            Util::TraceReceived(text);
        // The sink gets exactly one line per call, even when the file gets two records. The code
        // record goes to the file alone.
        QCOMPARE(sent ? m_sink.sent : m_sink.received, QStringList{line});
        QVERIFY((sent ? m_sink.received : m_sink.sent).isEmpty());
        QCOMPARE(readAll(m_log), file);
    }

    void switchedOffWritesNothing()
    {
        Globals::DebugTraceOn = false;
        Util::TraceSent(QStringLiteral("MDR\r"));
        Util::TraceReceived(QStringLiteral("OK"));
        QVERIFY(m_sink.sent.isEmpty() && m_sink.received.isEmpty());
        QVERIFY(!QFile::exists(m_log));
    }

    void emptyReceivedTextIsNotTraced()
    {
        Util::TraceReceived(QString());
        QVERIFY(m_sink.received.isEmpty());
        QVERIFY(!QFile::exists(m_log));
    }

    void withoutSinkOnlyTheFile()
    {
        Util::SetTraceSink(nullptr);
        Util::TraceSent(QStringLiteral("X"));
        QCOMPARE(readAll(m_log), QByteArray("\" S 10:15:30 AM e(0) 1 : X\r\"\r\n"
                                            "\" S 10:15:30 AM e(0) 1 :  58\"\r\n"));
    }

    // The window's load clears the switch: the call in progress completes,
    // the following ones write nothing.
    void windowLoadStopsLaterCalls()
    {
        m_sink.clearSwitch = true;
        Util::TraceSent(QStringLiteral("A"));
        Util::TraceSent(QStringLiteral("B"));
        QCOMPARE(m_sink.sent, QStringList{QStringLiteral(" S 10:15:30 AM e(0) 1 : A")});
        // Only the start is compared: the first record must be complete although the switch went
        // off during the call.
        QVERIFY(readAll(m_log).startsWith("\" S 10:15:30 AM e(0) 1 : A\r"));
        QVERIFY(!readAll(m_log).contains(": B"));
    }

    void appendsAcrossCalls()
    {
        Util::TraceSent(QStringLiteral("A"));
        // Moving the clock between the calls shows that the time is read per call: 15:00:01
        // appears as 03:00:01 PM.
        Util::SetTraceTimeSource([] { return QTime(15, 0, 1); });
        Util::TraceReceived(QStringLiteral("B"));
        QCOMPARE(readAll(m_log), QByteArray("\" S 10:15:30 AM e(0) 1 : A\r\"\r\n"
                                            "\" S 10:15:30 AM e(0) 1 :  41\"\r\n"
                                            "\" R 03:00:01 PM e(0) 1 : B\r\"\r\n"
                                            "\" R 03:00:01 PM e(0) 1 :  42\"\r\n"));
    }

    void sizeLimit_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("restarted");
        // The limit is inclusive: the log starts afresh only once it is larger than 1,000,000
        // bytes.
        QTest::newRow("exactly 1,000,000 bytes is appended to") << qint64(1000000) << false;
        QTest::newRow("1,000,001 bytes is restarted") << qint64(1000001) << true;
    }
    void sizeLimit()
    {
        QFETCH(qint64, size);
        QFETCH(bool, restarted);
        {
            // The inner block closes the file, so all its bytes are on disk before the trace call
            // looks at the size.
            QFile f(m_log);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QVERIFY(f.write(QByteArray(size, 'x')) == size);
        }
        // A marker gives a single record of 10 bytes, so the log must end up with 1,000,010 bytes
        // when appended to and 10 when restarted.
        Util::TraceSent(QStringLiteral("---"));
        const QByteArray record("\"  ---\r\"\r\n");
        const QByteArray content = readAll(m_log);
        QCOMPARE(content.size(), restarted ? record.size() : size + record.size());
        QVERIFY(content.endsWith(record));
    }

    void unwritableFolderIsSilent()
    {
        // The log cannot be opened in a folder that does not exist. The sink must get its line all
        // the same.
        Globals::AppPath = QStringLiteral("/nonexistent-folder-8944/");
        Util::TraceSent(QStringLiteral("A"));
        QCOMPARE(m_sink.sent.size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestTrace)
#include "tst_trace.moc"
