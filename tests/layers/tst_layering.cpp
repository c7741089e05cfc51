// The layers of src/: every include runs to a folder of a lower layer of
// src/LAYERS, and the check tells an include that climbs.
#include "LayerCheck.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Adjacent literals join at compile time, so TEST_SOURCE_DIR has to be defined by the build as a
// string literal.
const QString kSrc = QStringLiteral(TEST_SOURCE_DIR "/../src");

// A file that cannot be opened and an empty one both give an empty string. The tests on the real
// table therefore check for emptiness first, so that a missing LAYERS is told as such.
QString readAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

// Creates missing parent folders and replaces an existing file. QVERIFY returns from this helper
// alone: the failure is recorded, but the calling test runs on.
void write(const QString& path, const QString& text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.toUtf8());
}

// Writes each "path|text" pair of a small tree into the folder.
void plant(const QTemporaryDir& dir, const QStringList& files)
{
    // The path ends at the first bar and everything behind it is text, so a text may hold further
    // bars.
    for (const QString& file : files)
        write(dir.filePath(file.section(QLatin1Char('|'), 0, 0)), file.section(QLatin1Char('|'), 1));
}

} // namespace

// Qt Test runs the private slots in the order of their declaration and feeds a slot from the one
// of the same name with _data, once per row.
class TestLayering : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyIncludeRunsDownward();
    void plantedUpwardIncludeIsTold();
    void rules_data();
    void rules();
    void foldersFormNoCycle();
    void cycleIsNamed_data();
    void cycleIsNamed();
};

void TestLayering::everyIncludeRunsDownward()
{
    const QString table = readAll(kSrc + QStringLiteral("/LAYERS"));
    QVERIFY(!table.isEmpty());
    const QStringList faults = layers::check(kSrc, table);
    // The faults are joined into the failure message, so one run shows every include to mend.
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

// A copy of the real tree with one include that climbs from the run-wide core
// to the main window: the real table fails it, naming file, line and folders.
void TestLayering::plantedUpwardIncludeIsTold()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // No name filter here, so LAYERS is copied along with the sources; the check below reads its
    // table from the copy.
    QDirIterator it(kSrc, QDir::Files, QDirIterator::Subdirectories);
    const QDir src(kSrc);
    while (it.hasNext()) {
        const QString from = it.next();
        const QString to = dir.filePath(src.relativeFilePath(from));
        // QFile::copy() does not create folders, so the target's folder has to exist first.
        QDir().mkpath(QFileInfo(to).path());
        QVERIFY(QFile::copy(from, to));
    }
    const QString planted = dir.filePath(QStringLiteral("core/Globals.h"));
    // A copy takes over the permissions of its source. If the sources are read-only, write() could
    // not open the file without this.
    QFile::setPermissions(planted, QFile::ReadOwner | QFile::WriteOwner);
    const QString text = readAll(planted);
    QVERIFY(!text.isEmpty());
    write(planted, QStringLiteral("#include \"app/MainWindow.h\"\n") + text);

    const QStringList faults = layers::check(dir.path(), readAll(dir.filePath(QStringLiteral("LAYERS"))));
    // Exactly one fault: the rest of the copied tree has to pass, as in
    // everyIncludeRunsDownward().
    QCOMPARE(faults.size(), 1);
    // The text stops before the layer number, so renumbering the layers in the table does not
    // break the test.
    QVERIFY2(faults[0].startsWith(QLatin1String("core/Globals.h:1: core (layer ")), qPrintable(faults[0]));
    QVERIFY2(faults[0].contains(QLatin1String("includes app (layer ")), qPrintable(faults[0]));
}

// Small trees under small tables: which includes pass and what a fault says.
void TestLayering::rules_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("files");   // "path|text" pairs
    QTest::addColumn<QStringList>("faults");

    const QString table = QStringLiteral(
        "# a comment\n"
        "base 1 the ground\n"
        "mid 2 above the ground\n"
        "fam/* 3 every family\n"
        "fam/odd 2 one family lower\n"
        "top 4 the shell\n");

    // Covers what has to stay silent: an angle-bracket include, a file found beside the including
    // one, a name that is not in the tree, and fam/a (3) into fam/odd (2), where the exact line
    // beats the pattern that would give 3.
    QTest::newRow("downward and beside pass")
        << table
        << QStringList{QStringLiteral("base/B.h|#include <QString>\n"),
                       QStringLiteral("mid/M.h|#include \"base/B.h\"\n#include \"M2.h\"\n"),
                       QStringLiteral("mid/M2.h|\n"),
                       QStringLiteral("fam/a/A.h|#include \"mid/M.h\"\n#include \"fam/odd/O.h\"\n"),
                       QStringLiteral("fam/odd/O.h|#include \"base/B.h\"\n"),
                       QStringLiteral("top/T.cpp|#include \"fam/a/A.h\"\n#include \"nowhere/X.h\"\n")}
        << QStringList{};
    QTest::newRow("upward include")
        << table
        << QStringList{QStringLiteral("base/B.h|\n"),
                       QStringLiteral("mid/M.cpp|#include \"base/B.h\"\n  #  include \"top/T.h\"\n"),
                       QStringLiteral("top/T.h|\n")}
        << QStringList{QStringLiteral("mid/M.cpp:2: mid (layer 2) includes top (layer 4), which is not below it: \"top/T.h\"")};
    QTest::newRow("sideways between two families")
        << table
        << QStringList{QStringLiteral("fam/a/A.h|#include \"fam/b/B.h\"\n"), QStringLiteral("fam/b/B.h|\n")}
        << QStringList{QStringLiteral("fam/a/A.h:1: fam/a (layer 3) includes fam/b (layer 3), which is not below it: \"fam/b/B.h\"")};
    // Without "fam/" the folder is "a/deep", which still holds a slash. An unplaced folder gives
    // this one fault and no comparison of layers.
    QTest::newRow("a pattern covers direct subfolders only")
        << table
        << QStringList{QStringLiteral("fam/a/deep/D.h|#include \"base/B.h\"\n"), QStringLiteral("base/B.h|\n")}
        << QStringList{QStringLiteral("fam/a/deep/D.h:1: folder fam/a/deep has no line in LAYERS")};
    QTest::newRow("an exception lets one pair climb")
        << table + QStringLiteral("allow mid top the reason\n")
        << QStringList{QStringLiteral("mid/M.cpp|#include \"top/T.h\"\n"), QStringLiteral("top/T.h|\n")}
        << QStringList{};
    // top (4) into mid (2) runs downward, so the exception for mid into top is never consulted.
    QTest::newRow("an exception no include needs")
        << table + QStringLiteral("allow mid top the reason\n")
        << QStringList{QStringLiteral("top/T.h|#include \"mid/M.h\"\n"), QStringLiteral("mid/M.h|\n")}
        << QStringList{QStringLiteral("LAYERS:7: the exception mid -> top is no longer needed; remove its line")};
    QTest::newRow("table lines without a reason")
        << QStringLiteral("base 1\nallow base mid\nmid x the reason\n")
        << QStringList{}
        << QStringList{QStringLiteral("LAYERS:1: a folder line needs its layer number and its reason"),
                       QStringLiteral("LAYERS:2: an exception needs two folders and its reason"),
                       QStringLiteral("LAYERS:3: a folder line needs its layer number and its reason")};
}

void TestLayering::rules()
{
    QFETCH(QString, table);
    QFETCH(QStringList, files);
    QFETCH(QStringList, faults);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    plant(dir, files);
    // The whole list is compared, so an extra fault or another order fails as well.
    QCOMPARE(layers::check(dir.path(), table), faults);
}

// The folders of src/ include each other in no circle. While the table still
// lists exceptions, the circles they let through are known, and the check
// waits for the last of them to go.
void TestLayering::foldersFormNoCycle()
{
    const QString table = readAll(kSrc + QStringLiteral("/LAYERS"));
    QVERIFY(!table.isEmpty());
    // MultilineOption lets ^ match at the start of each line; without it, only an exception on the
    // first line of the table would be seen.
    static const QRegularExpression exception(QStringLiteral("^allow\\s"), QRegularExpression::MultilineOption);
    // QSKIP leaves the test here and reports it as skipped, not as passed.
    if (table.contains(exception))
        QSKIP("LAYERS still lists exceptions; the folder cycle check runs once none is left");
    const QStringList cycle = layers::cycle(kSrc);
    QVERIFY2(cycle.isEmpty(), qPrintable(cycle.join(QLatin1Char('\n'))));
}

// Small trees: a cycle is named with its folders and one include per edge;
// a folder that only leads into it is not part of it.
void TestLayering::cycleIsNamed_data()
{
    QTest::addColumn<QStringList>("files");   // "path|text" pairs
    QTest::addColumn<QStringList>("cycle");

    // base is reached through left and again through right, by which time it is Done. R.h and R2.h
    // include each other, but inside one folder, which makes no edge.
    QTest::newRow("a diamond has none")
        << QStringList{QStringLiteral("top/T.cpp|#include \"left/L.h\"\n#include \"right/R.h\"\n"),
                       QStringLiteral("left/L.h|#include \"base/B.h\"\n"),
                       QStringLiteral("right/R.h|#include \"base/B.h\"\n#include \"R2.h\"\n"),
                       QStringLiteral("right/R2.h|#include \"R.h\"\n"),
                       QStringLiteral("base/B.h|\n")}
        << QStringList{};
    QTest::newRow("two folders")
        << QStringList{QStringLiteral("a/A.h|#include \"b/B.h\"\n"),
                       QStringLiteral("b/B.h|\n"),
                       QStringLiteral("b/B.cpp|#include \"b/B.h\"\n#include \"a/A.h\"\n")}
        << QStringList{QStringLiteral("cycle: a -> b -> a"),
                       QStringLiteral("a -> b: a/A.h:1 \"b/B.h\""),
                       QStringLiteral("b -> a: b/B.cpp:2 \"a/A.h\"")};
    // The search starts at app, the first name in order, and meets fam/x again from fam/z. app is
    // on the path but before fam/x, so it is cut from the result.
    QTest::newRow("three subfolders behind a lead-in")
        << QStringList{QStringLiteral("app/M.cpp|#include \"fam/x/X.h\"\n"),
                       QStringLiteral("fam/x/X.h|#include \"fam/y/Y.h\"\n"),
                       QStringLiteral("fam/y/Y.h|#include \"fam/z/Z.h\"\n"),
                       QStringLiteral("fam/z/Z.h|#include \"fam/x/X.h\"\n")}
        << QStringList{QStringLiteral("cycle: fam/x -> fam/y -> fam/z -> fam/x"),
                       QStringLiteral("fam/x -> fam/y: fam/x/X.h:1 \"fam/y/Y.h\""),
                       QStringLiteral("fam/y -> fam/z: fam/y/Y.h:1 \"fam/z/Z.h\""),
                       QStringLiteral("fam/z -> fam/x: fam/z/Z.h:1 \"fam/x/X.h\"")};
}

void TestLayering::cycleIsNamed()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, cycle);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    plant(dir, files);
    QCOMPARE(layers::cycle(dir.path()), cycle);
}

// Starts a QCoreApplication without a GUI, enough for tests on files and strings. The moc file is
// included below because the Q_OBJECT class is defined in this .cpp.
QTEST_GUILESS_MAIN(TestLayering)
#include "tst_layering.moc"
