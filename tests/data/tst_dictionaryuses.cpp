// Every dictionary number the program reads has a real text in every
// language, in the section of the operation that reads it.
#include "DictionaryUses.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace dicttest;

namespace {

const QString Root = QStringLiteral(TEST_SOURCE_DIR "/..");
const QString DictionaryDir = Root + QStringLiteral("/data/dictionary");
const QString InventoryPath = DictionaryDir + QStringLiteral("/8944uses.txt");

QMap<QString, Texts> readLanguages(const QString& dir)
{
    QMap<QString, Texts> languages;
    for (const QString& f : LanguageFiles())
        languages[f] = ReadDictionarySource(dir + u'/' + f);
    return languages;
}

bool write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

QString report(const QStringList& lines)
{
    return QStringLiteral("\n") + lines.join(u'\n');
}

} // namespace

class TestDictionaryUses : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The shipped sources: every number they read, found by the scan or
    // listed in the inventory, has a text in all six languages.
    void everyUsedNumberHasAText()
    {
        const Inventory inventory = ReadInventory(InventoryPath);
        QVERIFY2(inventory.errors.isEmpty(), qPrintable(report(inventory.errors)));
        QStringList errors;
        const QVector<Use> uses = CollectUses(Root, inventory, &errors);
        QVERIFY2(errors.isEmpty(), qPrintable(report(errors)));
        // The scan reaches the program: both operations read hundreds of texts.
        QSet<QString> distinct;
        for (const Use& u : uses)
            distinct << u.section + QString::number(u.number);
        QVERIFY2(distinct.size() > 500, qPrintable(QString::number(distinct.size())));
        const QMap<QString, Texts> languages = readLanguages(DictionaryDir);
        for (const QString& f : LanguageFiles())
            QVERIFY2(languages[f].value(QStringLiteral("Printer")).size() > 100, qPrintable(f));
        const QStringList missing = MissingTexts(uses, languages);
        for (const QString& m : missing)
            qWarning().noquote() << m;
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("%1 numbers lack texts (listed above)").arg(missing.size())));
    }

    // No language leaves a text as the English one unless the inventory
    // marks it as a token or as a word spelt the same in that language.
    void translationsDifferFromEnglish()
    {
        const Inventory inventory = ReadInventory(InventoryPath);
        QVERIFY2(inventory.errors.isEmpty(), qPrintable(report(inventory.errors)));
        const QStringList untranslated = UntranslatedTexts(inventory, readLanguages(DictionaryDir));
        QVERIFY2(untranslated.isEmpty(), qPrintable(report(untranslated)));
    }

    // The marks on a small inventory: a token holds in every language and
    // only in its section, a word spelt the same only in its languages.
    void untranslatedTextIsReported_data()
    {
        QTest::addColumn<QString>("marks");
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("reported");
        QTest::newRow("unmarked") << "" << "8944gr.txt" << true;
        QTest::newRow("token") << "token Bench 022 | a token" << "8944gr.txt" << false;
        QTest::newRow("token in a range") << "token Bench 020-025,040" << "8944gr.txt" << false;
        QTest::newRow("token of the other section") << "token Printer 022" << "8944gr.txt" << true;
        QTest::newRow("same word, its language") << "same fr it Bench 022" << "8944it.txt" << false;
        QTest::newRow("same word, another language") << "same fr Bench 022" << "8944gr.txt" << true;
    }
    void untranslatedTextIsReported()
    {
        QFETCH(QString, marks);
        QFETCH(QString, language);
        QFETCH(bool, reported);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("8944uses.txt"));
        QVERIFY(write(path, ("# marks\ncall D\n" + marks + "\n").toUtf8()));
        const Inventory inventory = ReadInventory(path);
        QVERIFY2(inventory.errors.isEmpty(), qPrintable(report(inventory.errors)));
        Texts english, other;
        english[QStringLiteral("Bench")] = {{22, QStringLiteral("Date")}, {23, QStringLiteral("Time")}};
        other[QStringLiteral("Bench")] = {{22, QStringLiteral("Date")}, {23, QStringLiteral("Ora")}};
        const QStringList got = UntranslatedTexts(inventory, {{QStringLiteral("8944en.txt"), english}, {language, other}});
        const QStringList expected{QStringLiteral("[Bench] 022 reads \"Date\" in %1 as in English").arg(language)};
        QCOMPARE(got, reported ? expected : QStringList());
    }

    // The forms in which the program reads its dictionary, in a small source
    // tree: what is found, in which section, and what is not a use.
    void scanFindsTheReadingForms()
    {
        QTemporaryDir dir;
        QVERIFY(write(dir.filePath(QStringLiteral("src/bench/a.cpp")),
                      "void f(bool portable) {\n"
                      "    b->setText(app::D(22));           // D(23) in a comment\n"
                      "    x = D(portable ? 12 : 311) + QStringLiteral(\"D(24)\");\n"
                      "    Caption(CancelCmd, 305);\n"
                      "    y = Globals::DictTexts.value(Globals::PortableMode == 0 ? 110 : 135);\n"
                      "    z = m_view.text(3) + D(ok ? 294 : (bad ? 295 : 296));\n"
                      "    w = D(labels[k]) + dict(7) + QRegularExpression(\"\\\\D(\\\\d{1,2})\");\n"
                      "}\n"));
        QVERIFY(write(dir.filePath(QStringLiteral("src/shared/b.cpp")), "QString t = D(45);\nQString u = D(130);\n"));
        QVERIFY(write(dir.filePath(QStringLiteral("data/dictionary/8944uses.txt")),
                      "# test\n"
                      "call D\ncall dict\ncall Caption 2\ncall DictTexts.value\n"
                      "scope Bench src/bench\n"
                      "scope Bench Printer src/shared\n"
                      "use Printer 130 src/shared/b.cpp | a use the scan sees, here in Portable operation only\n"
                      "use Bench 425-427 src/bench/a.cpp | base plus offset\n"));
        const Inventory inventory = ReadInventory(dir.filePath(QStringLiteral("data/dictionary/8944uses.txt")));
        QVERIFY2(inventory.errors.isEmpty(), qPrintable(report(inventory.errors)));
        QStringList errors;
        const QVector<Use> uses = CollectUses(dir.path(), inventory, &errors);
        QVERIFY2(errors.isEmpty(), qPrintable(report(errors)));
        QStringList got;
        for (const Use& u : uses)
            got << QStringLiteral("%1 %2 %3").arg(u.section).arg(u.number).arg(u.where.section(u' ', 0, 0));
        got.sort();
        QStringList expected{
            "Bench 425 src/bench/a.cpp",   "Bench 426 src/bench/a.cpp",   "Bench 427 src/bench/a.cpp",
            "Bench 22 src/bench/a.cpp:2",  "Printer 12 src/bench/a.cpp:3", "Bench 311 src/bench/a.cpp:3",
            "Bench 305 src/bench/a.cpp:4", "Bench 110 src/bench/a.cpp:5", "Printer 135 src/bench/a.cpp:5",
            "Bench 294 src/bench/a.cpp:6", "Bench 295 src/bench/a.cpp:6", "Bench 296 src/bench/a.cpp:6",
            "Bench 7 src/bench/a.cpp:7",   "Bench 45 src/shared/b.cpp:1", "Printer 45 src/shared/b.cpp:1",
            "Printer 130 src/shared/b.cpp:2", "Printer 130 src/shared/b.cpp"};
        expected.sort();
        QCOMPARE(got, expected);

        // A number read in a file no scope covers, and one computed from a
        // base in a file without use lines, are errors that name the place.
        QVERIFY(write(dir.filePath(QStringLiteral("src/other/c.cpp")), "\n\nauto t = D(48);\n"));
        QVERIFY(write(dir.filePath(QStringLiteral("src/shared/d.cpp")), "auto t = dict(13 + j);\n"));
        errors.clear();
        CollectUses(dir.path(), inventory, &errors);
        errors.sort();
        QCOMPARE(errors.size(), 2);
        QVERIFY2(errors[0].contains(QLatin1String("src/other/c.cpp:3")) && errors[0].contains(QLatin1String("048")),
                 qPrintable(errors[0]));
        QVERIFY2(errors[1].startsWith(QLatin1String("src/shared/d.cpp:1 computes")), qPrintable(errors[1]));
    }

    // A used number taken out of one language, on a scratch copy of the
    // shipped dictionaries: the check names the section, the number, the
    // language and where the number is read.
    void removedEntryIsReported_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("section");
        QTest::addColumn<int>("number");
        QTest::newRow("Printer 013 fr") << "8944fr.txt" << "Printer" << 13;
        QTest::newRow("Bench 022 gr") << "8944gr.txt" << "Bench" << 22;
        QTest::newRow("Printer 036 en") << "8944en.txt" << "Printer" << 36;
    }
    void removedEntryIsReported()
    {
        QFETCH(QString, language);
        QFETCH(QString, section);
        QFETCH(int, number);
        QTemporaryDir scratch;
        for (const QString& f : LanguageFiles())
            QVERIFY(QFile::copy(DictionaryDir + u'/' + f, scratch.filePath(f)));
        QFile f(scratch.filePath(language));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QList<QByteArray> lines = f.readAll().split('\n');
        f.close();
        const QByteArray key = QStringLiteral("%1 | ").arg(number, 3, 10, QLatin1Char('0')).toLatin1();
        QByteArray current;
        qsizetype removed = -1;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (lines[i].startsWith('['))
                current = lines[i].trimmed();
            else if (current == '[' + section.toLatin1() + ']' && lines[i].startsWith(key))
                removed = i;
        }
        QVERIFY(removed >= 0);
        lines.removeAt(removed);
        QVERIFY(write(scratch.filePath(language), lines.join('\n')));

        QStringList errors;
        const QVector<Use> uses = CollectUses(Root, ReadInventory(InventoryPath), &errors);
        const QStringList missing = MissingTexts(uses, readLanguages(scratch.path()));
        QCOMPARE(missing.size(), 1);
        const QString expected = QStringLiteral("[%1] %2 has no text in %3; used at src/")
                                     .arg(section, QStringLiteral("%1").arg(number, 3, 10, QLatin1Char('0')), language);
        QVERIFY2(missing[0].startsWith(expected), qPrintable(missing[0]));
    }

    // The labels that settings frames, sheet headings and calibration
    // reports read by number carry their meaning in every language: the
    // buffers 1 to 5 are one series, the slope row reads as the slope
    // heading. A scratch copy with one label changed is reported with its
    // number, language and place.
    void labelsCarryTheirTexts_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("reported");
        QTest::newRow("shipped") << "" << 0 << "" << "";
        QTest::newRow("third buffer as calibration, en")
            << "8944en.txt" << 89 << "Calibration" << "[Bench] 089 in 8944en.txt reads \"Calibration\", not the third";
        QTest::newRow("third buffer numbered 4, it")
            << "8944it.txt" << 89 << "Tampone 4" << "[Bench] 089 in 8944it.txt reads \"Tampone 4\", not the third";
        QTest::newRow("first buffer without number, fr")
            << "8944fr.txt" << 85 << "Tampon" << "[Bench] 085 in 8944fr.txt reads \"Tampon\", not the first";
        QTest::newRow("slope row as a buffer, gr")
            << "8944gr.txt" << 88 << "Ρυθμιστικό 3"
            << "[Bench] 088 in 8944gr.txt reads \"Ρυθμιστικό 3\", not the text of 045";
    }
    void labelsCarryTheirTexts()
    {
        QFETCH(QString, language);
        QFETCH(int, number);
        QFETCH(QString, text);
        QFETCH(QString, reported);
        const Inventory inventory = ReadInventory(InventoryPath);
        QVERIFY2(inventory.errors.isEmpty(), qPrintable(report(inventory.errors)));
        QVERIFY(inventory.labels.size() >= 2);
        QMap<QString, Texts> languages = readLanguages(DictionaryDir);
        if (!language.isEmpty())
            languages[language][QStringLiteral("Bench")][number] = text;
        const QStringList wrong = WrongLabels(inventory, languages);
        if (reported.isEmpty()) {
            QVERIFY2(wrong.isEmpty(), qPrintable(report(wrong)));
            return;
        }
        // A stem broken at the first label breaks the whole series.
        QVERIFY2(!wrong.isEmpty() && wrong[0].startsWith(reported), qPrintable(report(wrong)));
        for (const QString& w : wrong)
            QVERIFY2(w.contains(language), qPrintable(w));
    }
};

QTEST_GUILESS_MAIN(TestDictionaryUses)
#include "tst_dictionaryuses.moc"
