/*
 * Checks how ArkiFunz reads and writes INI values and loads dictionary sections, using real files
 * in a temporary folder. The tests put raw bytes on disk, call the function and compare decoded
 * text, or the bytes themselves when the layout of the file matters. They share one path that
 * init() clears before each run, so a test has to create the file it reads. The marker "Boh!" runs
 * through the expectations: it is what a lookup gives for a missing key, and it also ends the
 * loading of a dictionary.
 */
#include "core/Globals.h"
#include "core/IniFiles.h"
#include "platform/basic/CodePage.h"
#include "platform/ui/ScriptedPrompts.h"
#include "SmallFileSystem.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Takes bytes, not text, so that each test decides the code page of the file. The file is flushed
// and closed when f goes out of scope, before the caller reads it. A failed check here leaves only
// this helper: the test is marked as failed, but its caller runs on.
void putFile(const QString& path, const QByteArray& content)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(content), content.size());
}

// A dictionary section with the given keys, key n holding "Text n".
QByteArray section(const char* name, const QList<int>& keys)
{
    QByteArray s = QByteArray("[") + name + "]\r\n";
    // Keys are padded to three digits, as the dictionary lookup asks for them: 7 gives "007=Text
    // 7".
    for (int n : keys)
        s += QByteArray::number(n).rightJustified(3, '0') + "=Text " + QByteArray::number(n) + "\r\n";
    return s;
}

// Both ends are included, so range(1, 10) holds ten numbers; a start above the end gives an empty
// list.
QList<int> range(int from, int to)
{
    QList<int> r;
    for (int n = from; n <= to; ++n)
        r << n;
    return r;
}

// Written as byte escapes because the test needs the single-byte form found in the file; typed as
// letters it would be stored in the encoding of this source.
const QByteArray GreekName("\xC5\xEB\xEB\xE7\xED\xE9\xEA\xDC");

} // namespace

class TestIniFiles : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_file;

private Q_SLOTS:
    // Runs before each test function and each data row. Only the INI file is removed: other files
    // and folders made in m_dir stay until the whole run ends.
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_file = m_dir.filePath(QStringLiteral("8944.ini"));
        QFile::remove(m_file);
    }

    void readIni_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        const QByteArray base("[General]\r\nName=Ann\r\nEmpty=\r\nLong=" + QByteArray(300, 'z') +
                              "\r\nAnsi=\x80 caf\xe9\r\nLiteral=Boh!\r\n");
        QTest::newRow("value") << base << "Name" << "Ann";
        QTest::newRow("missing key reads Boh!") << base << "Company" << "Boh!";
        QTest::newRow("empty value reads empty") << base << "Empty" << "";
        // 300 characters are stored and 274 come back, so the last 26 are lost without any sign to
        // the caller.
        QTest::newRow("long value cut to 274") << base << "Long" << QString(274, QLatin1Char('z'));
        QTest::newRow("ANSI text") << base << "Ansi" << QString::fromUtf8("€ café");
        // A stored "Boh!" looks just like a missing key, so callers can't use the result to tell
        // the two apart.
        QTest::newRow("literal Boh! is indistinguishable") << base << "Literal" << "Boh!";
        QTest::newRow("missing section reads Boh!") << QByteArray("[Bench]\r\nName=x\r\n") << "Name" << "Boh!";
    }
    void readIni()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        putFile(m_file, content);
        // The section is asked for in lower case while the files say [General], so the rows that
        // find a value also check that case is ignored.
        QCOMPARE(ArkiFunz::ReadIni(QStringLiteral("general"), key, m_file), expected);
    }

    void readIniMissingFile()
    {
        QCOMPARE(ArkiFunz::ReadIni(QStringLiteral("General"), QStringLiteral("Name"), m_file),
                 QStringLiteral("Boh!"));
    }

    void writeIniRoundTrip()
    {
        const QString name = QString::fromUtf8("José Müller");
        ArkiFunz::WriteIni(QStringLiteral("General"), QStringLiteral("Name"), name, m_file);
        ArkiFunz::WriteIni(QStringLiteral("General"), QStringLiteral("FontBold"), QStringLiteral("-1"), m_file);
        // Section and key are spelled in another case on purpose. The write must replace the value
        // of the existing line, keeping its spelling and its place before FontBold, and not add a
        // second key.
        ArkiFunz::WriteIni(QStringLiteral("general"), QStringLiteral("NAME"), name + QStringLiteral("!"), m_file);
        QFile f(m_file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Compares bytes to pin the encoding as well: one byte for each accented letter and CR LF
        // line ends.
        QCOMPARE(f.readAll(), QByteArray("[General]\r\nName=Jos\xe9 M\xfcller!\r\nFontBold=-1\r\n"));
        QCOMPARE(ArkiFunz::ReadIni(QStringLiteral("General"), QStringLiteral("Name"), m_file),
                 name + QStringLiteral("!"));
    }

    // A write that fails leaves the file as it was and tells the user which
    // file and why, once while the same failure repeats; on a full disk too.
    void failedWriteIsToldOnce_data()
    {
        QTest::addColumn<bool>("fullDisk");
        QTest::newRow("missing folder") << false;
        QTest::newRow("full disk") << true;
    }
    void failedWriteIsToldOnce()
    {
        QFETCH(bool, fullDisk);
        if (fullDisk && !OnSmallFileSystem())
            return;
        const QByteArray before("[General]\r\nSavePath=/home/lab/\r\nLanguage=English\r\n");
        QString file = m_dir.filePath(QStringLiteral("missing/8944.ini"));
        QString reason = SystemReason(ENOENT);
        if (fullDisk) {
            file = SmallFileSystemFolder() + QStringLiteral("8944.ini");
            // The file has to be written before the disk is filled, or there would be no room for
            // the content that must survive.
            putFile(file, before);
            FillSmallFileSystem();
            reason = FullDiskReason();
        }
        platform::ui::ScriptedPrompts script;
        // One answer is scripted for the three writes below. They use different keys but fail on
        // the same file for the same reason, so one message is due.
        script.answer(platform::ui::Mb::OK, QStringLiteral("\"%1\": %2").arg(file, reason));
        for (const char* key : {"SavePath", "Language", "Port"})
            ArkiFunz::WriteIni(QStringLiteral("General"), QLatin1String(key), QStringLiteral("x"), file);
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QFile f(file);
        if (fullDisk) {
            QVERIFY(f.open(QIODevice::ReadOnly));
            // The old content must be intact to the byte: a failed write may not leave the file
            // shortened or empty.
            QCOMPARE(f.readAll(), before);
        } else {
            QVERIFY(!f.exists());
        }
    }

    // The dictionary setting is written back only under the name of a file
    // that is there: a fallback name never replaces the user's choice.
    void writeDictionaryName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("stored");
        QTest::newRow("existing file") << "8944fr.voc" << "8944fr.voc";
        QTest::newRow("missing fallback keeps the choice") << "rqlog.ing" << "8944it.voc";
        QTest::newRow("empty name") << "" << "8944it.voc";
        QTest::newRow("a folder is no dictionary") << "sub" << "8944it.voc";
    }
    // The stored choice, 8944it.voc, is itself not in the folder. The rows that keep it therefore
    // show that only the new name is checked for a file, not the one already stored.
    void writeDictionaryName()
    {
        QFETCH(QString, name);
        QFETCH(QString, stored);
        const QString folder = m_dir.path() + QLatin1Char('/');
        // The literal is split after \xe7 because a hex escape takes in every hex digit that
        // follows, and the "a" of "ais" would become part of it.
        putFile(folder + QStringLiteral("8944fr.voc"), "[Index]\r\n000=Fran\xe7" "ais\r\n");
        QDir(folder).mkpath(QStringLiteral("sub"));
        ArkiFunz::WriteIni(QStringLiteral("General"), QStringLiteral("Dictionary"), QStringLiteral("8944it.voc"), m_file);
        ArkiFunz::WriteDictionaryName(name, folder, m_file);
        QCOMPARE(ArkiFunz::ReadIni(QStringLiteral("General"), QStringLiteral("Dictionary"), m_file), stored);
    }

    void loadDictionary_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("lastLoaded");   // entries 1..lastLoaded hold "Text n"
        QTest::addColumn<QString>("stopText"); // entry lastLoaded + 1, or nothing past 600

        // Keys 1 to 10 and 12 exist. Entry 11 receives the marker and ends the load, so entry 12
        // keeps its old text although its key is in the file.
        QTest::newRow("gap after 10") << section("Bench", range(1, 10) << 12) << 10 << "Boh!";
        QTest::newRow("empty section") << section("Bench", {}) << 0 << "Boh!";
        QTest::newRow("other section only") << section("Printer", range(1, 20)) << 0 << "Boh!";
        QTest::newRow("lower-case keys of a section in other case")
            << QByteArray("[BENCH]\n001=Text 1\n002=Text 2\n") << 2 << "Boh!";
        // The stop marker is matched without regard to case, but the entry keeps the spelling of
        // the file.
        QTest::newRow("a value reading bOh! stops the load")
            << (section("Bench", range(1, 4)) + "005=bOh!\r\n006=Text 6\r\n") << 4 << "bOh!";
        QTest::newRow("full table") << section("Bench", range(1, 600)) << 600 << "";
        // 650 keys are offered to a table whose last index is 600; the 50 extra ones must not be
        // written past its end.
        QTest::newRow("keys past 600 are not loaded") << section("Bench", range(1, 650)) << 600 << "";
    }
    void loadDictionary()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, lastLoaded);
        QFETCH(QString, stopText);
        putFile(m_file, content);
        // Filled with "old" so that entries the load didn't touch can be told from entries it set
        // to empty text. Index 0 belongs to no key and must keep it too.
        QVector<QString> texts(Globals::DictTextCount + 1, QStringLiteral("old"));
        ArkiFunz::LoadDictionarySection(QStringLiteral("Bench"), m_file, texts);
        QCOMPARE(texts.size(), Globals::DictTextCount + 1);
        QCOMPARE(texts[0], QStringLiteral("old"));
        for (int n = 1; n <= lastLoaded; ++n)
            QCOMPARE(texts[n], QStringLiteral("Text %1").arg(n));
        // A full table has no stop entry: with lastLoaded at 600, index 601 would be outside the
        // vector.
        if (lastLoaded < Globals::DictTextCount) {
            QCOMPARE(texts[lastLoaded + 1], stopText);
            // Later entries keep what they held.
            for (int n = lastLoaded + 2; n <= Globals::DictTextCount; ++n)
                QCOMPARE(texts[n], QStringLiteral("old"));
        }
    }

    // Loading a section at once gives what looking up its keys one by one
    // gives, up to the first missing one, however the file spells them.
    void loadDictionaryAsKeyByKey_data()
    {
        // The rows give no expected texts: the single-key lookup supplies them, so they only
        // require both ways of reading to agree.
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("first of keys and sections named alike")
            << (section("Bench", range(1, 3)) + "002=Other\r\n" + section("Bench", range(1, 10)));
        QTest::newRow("blanks, quotes and comments")
            << QByteArray("[ bench ]\r\n  001 = \"Text 1\"\r\n002\t=  'Text 2'  \r\n;003=Text 3\r\n003='x\"\r\n004\r\n005=\r\n");
        QTest::newRow("other spellings of a number")
            << QByteArray("[Bench]\n001=Text 1\n2=Text 2\n0002=Text 2\n 002 =Text 2\n003 x=Text 3\n");
        // Both long values exceed the 274 characters that ReadIni returns, one plain and one in
        // quotes, so cutting and unquoting have to combine alike in both readers.
        QTest::newRow("a value past the buffer")
            << (section("Bench", range(1, 2)) + "003=" + QByteArray(300, 'x') + "\r\n004=\"" + QByteArray(280, 'y') + "\"\r\n");
        QTest::newRow("Western letters in names and values")
            << QByteArray("[Bench]\r\n\xC9\xE9=Text\r\n001=caf\xE9\r\n002=\xC0 la carte\r\n");
    }
    void loadDictionaryAsKeyByKey()
    {
        QFETCH(QByteArray, content);
        putFile(m_file, content);
        QVector<QString> texts(Globals::DictTextCount + 1);
        ArkiFunz::LoadDictionarySection(QStringLiteral("Bench"), m_file, texts);
        int n = 1;
        for (; n <= Globals::DictTextCount; ++n) {
            const QString one = ArkiFunz::ReadDictionaryIni(QStringLiteral("Bench"), QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')), m_file);
            QCOMPARE(texts[n], one);
            if (ArkiFunz::IsMissingIniValue(one))
                break;
        }
        // At least key 001 must have been found; otherwise both readers could agree by finding
        // nothing, and the row would prove little.
        QVERIFY(n > 1);
        // Starts after the stop entry, which holds the marker. The entries beyond it must still be
        // empty, as the vector was created.
        for (++n; n <= Globals::DictTextCount; ++n)
            QCOMPARE(texts[n], QString());
    }

    // A missing file behaves like an empty section: the marker goes into entry 1 and nothing after
    // it is touched.
    void missingDictionaryFile()
    {
        QVector<QString> texts(Globals::DictTextCount + 1);
        ArkiFunz::LoadDictionarySection(QStringLiteral("Printer"), m_file, texts);
        QCOMPARE(texts[1], QStringLiteral("Boh!"));
        QCOMPARE(texts[2], QString());
    }

    // The Greek dictionary is cp1253; its [Index] "000" is recognised by the
    // Western reading of its bytes, and its texts are decoded as Greek.
    void greekDictionary_data()
    {
        QTest::addColumn<QByteArray>("languageName");
        QTest::addColumn<bool>("greek");
        QTest::addColumn<QString>("entry1");
        const QByteArray connect("\xD3\xFD\xED\xE4\xE5\xF3\xE7");   // cp1253 bytes of the word below
        QTest::newRow("Greek") << GreekName << true << QString::fromUtf8("Σύνδεση");
        QTest::newRow("quoted Greek name") << ('"' + GreekName + '"') << true << QString::fromUtf8("Σύνδεση");
        QTest::newRow("English") << QByteArray("English") << false
                                 << platform::os::decodeAnsi(connect, 1252);
        // Seven of the eight bytes: a name that is merely close must not switch the code page.
        QTest::newRow("Greek name misspelt") << GreekName.left(7) << false
                                             << platform::os::decodeAnsi(connect, 1252);
    }
    void greekDictionary()
    {
        QFETCH(QByteArray, languageName);
        QFETCH(bool, greek);
        QFETCH(QString, entry1);
        // The bytes of entry 001 are the same in every row, so only the language name can change
        // how they are decoded.
        putFile(m_file, "[Index]\r\n000=" + languageName + "\r\n[Bench]\r\n001=\xD3\xFD\xED\xE4\xE5\xF3\xE7\r\n");
        const QString name = ArkiFunz::ReadIni(QStringLiteral("Index"), QStringLiteral("000"), m_file);
        QCOMPARE(ArkiFunz::IsGreekLanguageName(name), greek);
        // Holds for the quoted row as well, so ReadIni must have removed the quotes before the
        // name is compared.
        QCOMPARE(name == QString::fromUtf8("ÅëëçíéêÜ"), greek);
        QCOMPARE(ArkiFunz::DictionaryCodePage(m_file), greek ? 1253 : 1252);
        QVector<QString> texts(Globals::DictTextCount + 1);
        ArkiFunz::LoadDictionarySection(QStringLiteral("Bench"), m_file, texts);
        QCOMPARE(texts[1], entry1);
        QCOMPARE(texts[2], QStringLiteral("Boh!"));
        QCOMPARE(ArkiFunz::ReadDictionaryIni(QStringLiteral("Bench"), QStringLiteral("001"), m_file), entry1);
    }
};

// Runs without a GUI application; the one prompt these tests expect is answered by
// ScriptedPrompts.
QTEST_GUILESS_MAIN(TestIniFiles)
#include "tst_inifiles.moc"
