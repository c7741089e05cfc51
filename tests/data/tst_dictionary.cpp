/*
 * Tests the built .voc dictionaries next to the application and the vocgen converter, which runs
 * as a separate process. The dictionary tests read a whole section through load() into a vector
 * indexed by text number, then compare entries by number with fixed texts, with the English
 * section or with single-key lookups. The converter tests pass a small source through convert()
 * and look at the exit code and the output file. Slots ending in _data supply the rows for the
 * slot of the same name. Converter files lie in one temporary folder that lasts for the whole run,
 * so a row can meet what an earlier row wrote.
 */
#include "core/Globals.h"
#include "core/IniFiles.h"

#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// APP_BIN_DIR and TOOLS_BIN_DIR must be string literals set by the build, since they are joined to
// the file name at compile time.
const QString English = QStringLiteral(APP_BIN_DIR "/8944en.voc");
const QString VocGen = QStringLiteral(TOOLS_BIN_DIR "/vocgen");

QVector<QString> load(const QString& section, const QString& file)
{
    // One element more than the text count, so that a text's number is its index: 600 texts need
    // indexes up to 600. The tests leave element 0 out.
    QVector<QString> texts(Globals::DictTextCount + 1);
    ArkiFunz::LoadDictionarySection(section, file, texts);
    return texts;
}

} // namespace

class TestDictionary : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    // Runs the converter on a source text; returns its exit code.
    int convert(const QByteArray& source, const QString& output, const QString& codePage)
    {
        const QString path = m_dir.filePath(QStringLiteral("source.txt"));
        QFile f(path);
        // A short write counts as a failure too. Every failure of the helper itself gives -1,
        // which keeps it apart from the converter's own 0 and 1.
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(source) != source.size())
            return -1;
        // Closing flushes the buffered bytes; the converter would otherwise start on an incomplete
        // source.
        f.close();
        QProcess p;
        p.start(VocGen, {path, output, codePage});
        // This also fails when the program cannot be started or runs past Qt's default time limit.
        if (!p.waitForFinished())
            return -1;
        // After a crash the exit code means nothing, so it becomes -1 and cannot pass for the
        // refusal code 1.
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

private Q_SLOTS:
    // Both sections load whole: every entry from 1 to 600, none empty and
    // none the missing-key marker.
    void sectionsAreComplete_data()
    {
        QTest::addColumn<QString>("section");
        QTest::newRow("Bench") << "Bench";
        QTest::newRow("Printer") << "Printer";
    }
    void sectionsAreComplete()
    {
        QFETCH(QString, section);
        const QVector<QString> texts = load(section, English);
        for (int n = 1; n <= Globals::DictTextCount; ++n) {
            QVERIFY2(!texts[n].isEmpty(), qPrintable(QString::number(n)));
            QVERIFY2(!ArkiFunz::IsMissingIniValue(texts[n]), qPrintable(QString::number(n)));
        }
    }

    void fixedTexts()
    {
        const QVector<QString> bench = load(QStringLiteral("Bench"), English);
        const QVector<QString> printer = load(QStringLiteral("Printer"), English);
        // The same word has number 118 in one section and 139 in the other, so a number has a
        // meaning only together with its section.
        QCOMPARE(bench[118], QStringLiteral("Checksum"));
        QCOMPARE(printer[139], QStringLiteral("Checksum"));
        // Markers that files carry read the same in both sections.
        for (int n : {20, 134, 150, 286, 544})
            QVERIFY2(bench[n] == printer[n], qPrintable(QString::number(n)));
        // Texts outside ASCII arrive in the code page.
        QCOMPARE(bench[181], QString::fromUtf8("°C"));
        QCOMPARE(bench[304], QString::fromUtf8("µS"));
        // The C++ literal stands for two characters, a backslash and an n. Loading leaves the
        // escape as it is and makes no line break of it.
        QVERIFY(bench[436].contains(QLatin1String("\\n")));

        const auto read = [](const char* s, const char* k) {
            return ArkiFunz::ReadIni(QLatin1String(s), QLatin1String(k), English);
        };
        QCOMPARE(read("Index", "000"), QStringLiteral("English"));
        QVERIFY(!ArkiFunz::IsMissingIniValue(read("Index", "003")));
        bool ok = false;
        // The entry must parse as a 16-bit integer; toShort sets ok anew on each call, so the
        // second check does not lean on the first.
        read("General", "Bench").toShort(&ok);
        QVERIFY(ok);
        read("General", "Printer").toShort(&ok);
        QVERIFY(ok);
        QCOMPARE(ArkiFunz::DictionaryCodePage(English), 1252);
    }

    // Every shipped language lists the entries of the English register and
    // no other, with its own texts; the texts that files carry are the same
    // in every language; line breaks and value places stay where they are.
    void languages_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("languageName");
        QTest::addColumn<int>("codePage");
        QTest::newRow("French") << "8944fr.voc" << QString::fromUtf8("Français") << 1252;
        QTest::newRow("Italian") << "8944it.voc" << QStringLiteral("Italiano") << 1252;
        QTest::newRow("Greek") << "8944gr.voc" << QString::fromUtf8("Ελληνικά") << 1253;
        QTest::newRow("Spanish") << "8944es.voc" << QString::fromUtf8("Español") << 1252;
        QTest::newRow("Portuguese") << "8944pt.voc" << QString::fromUtf8("Português") << 1252;
    }
    void languages()
    {
        QFETCH(QString, file);
        QFETCH(QString, languageName);
        QFETCH(int, codePage);
        const QString path = QStringLiteral(APP_BIN_DIR "/") + file;
        QCOMPARE(ArkiFunz::DictionaryCodePage(path), codePage);
        QCOMPARE(ArkiFunz::ReadDictionaryIni(QStringLiteral("Index"), QStringLiteral("000"), path), languageName);
        const QString running = ArkiFunz::ReadDictionaryIni(QStringLiteral("Index"), QStringLiteral("003"), path);
        QVERIFY(!ArkiFunz::IsMissingIniValue(running) && running.contains(QLatin1String("8944")));
        for (const char* key : {"Bench", "Printer"}) {
            bool ok = false;
            ArkiFunz::ReadIni(QStringLiteral("General"), QLatin1String(key), path).toShort(&ok);
            QVERIFY(ok);
        }
        // Both counters run over the two sections together and leave placeholders out. With 800
        // listed texts, at least 600 must differ from the English ones.
        int listed = 0;
        int translated = 0;
        for (const QString section : {QStringLiteral("Bench"), QStringLiteral("Printer")}) {
            // Static, so each English section is loaded for the first language only and reused for
            // the following rows.
            static QMap<QString, QVector<QString>> english;
            if (!english.contains(section))
                english[section] = load(section, English);
            const QVector<QString>& en = english[section];
            const QVector<QString> texts = load(section, path);
            for (int n = 1; n <= Globals::DictTextCount; ++n) {
                const QString where = section + QLatin1Char(' ') + QString::number(n) + QLatin1String(": ") + texts[n];
                // Padded to three digits: number 7 gives "Text 007". The converter writes this
                // same text for a number its source does not list.
                const QString placeholder = QStringLiteral("Text %1").arg(n, 3, 10, QLatin1Char('0'));
                QVERIFY2(!texts[n].isEmpty() && !ArkiFunz::IsMissingIniValue(texts[n]), qPrintable(where));
                // Compares two truth values: a number is a placeholder in both languages or in
                // neither. An entry missing from the translation fails, and so does one that
                // English lacks.
                QVERIFY2((en[n] == placeholder) == (texts[n] == placeholder), qPrintable(where));
                // An English text with two \n escapes needs two in the translation; the %v places
                // are counted the same way.
                QCOMPARE(texts[n].count(QLatin1String("\\n")), en[n].count(QLatin1String("\\n")));
                QCOMPARE(texts[n].count(QLatin1String("%v")), en[n].count(QLatin1String("%v")));
                if (en[n] != placeholder) {
                    ++listed;
                    // The comparison adds 1 for a text that differs from English and 0 for an
                    // equal one.
                    translated += texts[n] != en[n];
                }
            }
            for (int n : {20, 134, 150, 286, 544})
                QVERIFY2(texts[n] == en[n], qPrintable(section + QString::number(n)));
            // The lot label of a lot's title block is read back as the lot
            // marker; the logger selection compares with "All"; an RQ 53377
            // lot file is told by its column title 242.
            if (section == QLatin1String("Printer")) {
                QCOMPARE(texts[13], en[20]);
                QCOMPARE(texts[201], QStringLiteral("All"));
                QCOMPARE(texts[242], en[242]);
            }
            QCOMPARE(texts[section == QLatin1String("Bench") ? 118 : 139], QStringLiteral("Checksum"));
        }
        // Units, model names and a few words read the same in every language;
        // nearly everything else is the language's own.
        QVERIFY2(translated * 100 >= listed * 75, qPrintable(QStringLiteral("%1 of %2").arg(translated).arg(listed)));
    }

    // Each section of every shipped language, loaded at once, holds the
    // texts that looking up its keys one by one gives.
    void sectionLoadedAsKeyByKey_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("section");
        // Six languages by two sections give twelve rows; English is included here, unlike in the
        // languages test.
        for (const char* language : {"en", "fr", "it", "gr", "es", "pt"})
            for (const char* section : {"Bench", "Printer"})
                QTest::addRow("%s %s", language, section)
                    << QStringLiteral(APP_BIN_DIR "/8944%1.voc").arg(QLatin1String(language)) << QString::fromLatin1(section);
    }
    void sectionLoadedAsKeyByKey()
    {
        QFETCH(QString, file);
        QFETCH(QString, section);
        const QVector<QString> texts = load(section, file);
        // Keys have three digits, so number 7 is looked up as "007".
        for (int n = 1; n <= Globals::DictTextCount; ++n)
            QCOMPARE(texts[n], ArkiFunz::ReadDictionaryIni(section, QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')), file));
    }

    // A Greek source becomes a cp1253 file that the loader recognises.
    void greekConversion()
    {
        const QString out = m_dir.filePath(QStringLiteral("8944gr.voc"));
        // The literal goes in as UTF-8, with fields parted by a bar. The third field, "name", must
        // not reach the output.
        QCOMPARE(convert("[Index]\n000 | Ελληνικά | name\n[Bench]\n001 | Σύνδεση\n118 | Checksum\n",
                         out, QStringLiteral("1253")),
                 0);
        QFile f(out);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Compared as raw bytes: the eight letters of the language name become eight bytes, where
        // UTF-8 would take sixteen. Lines end in CR LF, and 002, absent from the source, is filled
        // with its placeholder.
        QVERIFY(f.readAll().startsWith("[Index]\r\n000=\xC5\xEB\xEB\xE7\xED\xE9\xEA\xDC\r\n[Bench]\r\n001=\xD3\xFD\xED\xE4\xE5\xF3\xE7\r\n002=Text 002\r\n"));
        QVERIFY(ArkiFunz::IsGreekLanguageName(ArkiFunz::ReadIni(QStringLiteral("Index"), QStringLiteral("000"), out)));
        const QVector<QString> texts = load(QStringLiteral("Bench"), out);
        QCOMPARE(texts[1], QString::fromUtf8("Σύνδεση"));
        QCOMPARE(texts[118], QStringLiteral("Checksum"));
        // The filling goes on to the last number, well past the last listed entry, 118.
        QCOMPARE(texts[600], QStringLiteral("Text 600"));
    }

    // Sources the converter refuses, so that no broken dictionary is shipped.
    void refusedSources_data()
    {
        QTest::addColumn<QByteArray>("source");
        QTest::newRow("missing-key marker") << QByteArray("[Bench]\n001 | bOh!\n");
        QTest::newRow("empty text") << QByteArray("[Bench]\n001 |  | meaning\n");
        QTest::newRow("duplicate key") << QByteArray("[Bench]\n001 | a\n001 | b\n");
        QTest::newRow("key past 600") << QByteArray("[Bench]\n601 | a\n");
        QTest::newRow("two-digit key") << QByteArray("[Printer]\n01 | a\n");
        QTest::newRow("entry outside a section") << QByteArray("001 | a\n");
        QTest::newRow("no text field") << QByteArray("[Bench]\n001\n");
        // Code page 1253 has this letter, as the Greek conversion shows, but 1252 has not, and the
        // refusal test converts to 1252.
        QTest::newRow("character outside the code page") << QByteArray("[Bench]\n001 | Σ\n");
    }
    void refusedSources()
    {
        QFETCH(QByteArray, source);
        const QString out = m_dir.filePath(QStringLiteral("refused.voc"));
        // All rows share this output path, so a leftover file would make the last check fail for
        // the wrong reason.
        QFile::remove(out);
        // Exactly 1 is expected, not just any nonzero code: a -1 from convert() means that the
        // converter did not run to its end and proves no refusal.
        QCOMPARE(convert(source, out, QStringLiteral("1252")), 1);
        QVERIFY(!QFile::exists(out));
    }
};

// Creates a QCoreApplication only, so the test needs no display. The .moc include below is needed
// because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestDictionary)
#include "tst_dictionary.moc"
