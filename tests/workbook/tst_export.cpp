// The bytes of the text exports.
#include "BenchFixture.h"

#include "SmallFileSystem.h"

#include "core/Globals.h"
#include "platform/basic/RuntimeError.h"
#include "platform/basic/Regional.h"
#include "platform/basic/CodePage.h"
#include "workbook/TextExport.h"
#include "workbook/Workbook.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using F1Book = platform::book::Workbook;

namespace {

// Opened without text mode, so that \r\n arrives exactly as written. The marker for a file that
// cannot be opened keeps it distinct from an empty file, a difference lastRowRules depends on.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return "<missing>";
    return f.readAll();
}

} // namespace

class TestExport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs before every test. The regional settings are shared by the whole process and decide how
    // numbers are written, so each test starts from the defaults.
    void init()
    {
        resetGlobals(QStringLiteral("RQ 9144"));
        basic::regional() = basic::RegionalSettings{};
    }
    // Runs after a failed test as well, so a changed decimal separator cannot leak out.
    void cleanup() { basic::regional() = basic::RegionalSettings{}; }

    // Row 3 is blank and produces no line, so five rows give four lines. A line ends at its last
    // filled cell, while gaps before it keep their commas: a lone 5 in column 3 becomes ",, 5 ".
    // Texts are trimmed and quoted.
    void commaVariantBytes()
    {
        F1Book b;
        b.SetNumberRC(1, 3, 5);
        b.SetTextRC(2, 1, QStringLiteral("  abc  "));
        // An entry is interpreted as if typed: 10:30 is 10.5 / 24 = 0.4375 of a day. It is written
        // without the leading zero, with a space in place of the plus sign and another behind.
        b.SetEntryRC(4, 1, QStringLiteral("10:30:00"));
        b.SetNumberRC(4, 2, -0.5);
        b.SetNumberRC(4, 3, 7.01);
        b.SetNumberRC(5, 1, 1234567.125);
        b.SetNumberRC(5, 2, 1e20);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.csv"));
        QVERIFY(ArkiFunz::ExportSheetAsText(b, path));
        QCOMPARE(readAll(path), QByteArray(",, 5 \r\n"
                                           "\"abc\"\r\n"
                                           " .4375 ,-.5 , 7.01 \r\n"
                                           " 1234567.125 , 1E+20 \r\n"));
    }

    // With the Greek dictionary the file is written in the Greek code page.
    void greekTextsInTheGreekCodePage()
    {
        Globals::LanguageName = platform::os::decodeAnsi(QByteArray("\xC5\xEB\xEB\xE7\xED\xE9\xEA\xDC"), 1252);
        F1Book b;
        b.SetTextRC(1, 1, QStringLiteral("\u0394\u03b5\u03af\u03b3\u03bc\u03b1"));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("g.csv"));
        const bool written = ArkiFunz::ExportSheetAsText(b, path);
        // Cleared before the checks, because a failing QVERIFY leaves the function at once and
        // would skip it.
        Globals::LanguageName.clear();
        QVERIFY(written);
        // One byte per letter: U+0394, the first letter, becomes C4.
        QCOMPARE(readAll(path), QByteArray("\"\xC4\xE5\xDF\xE3\xEC\xE1\"\r\n"));
    }

    // Without a row limit an empty sheet is refused and no file appears. An explicit limit of 0
    // succeeds and creates a file of no bytes, and a limit of 2 cuts four readings to two lines.
    void lastRowRules()
    {
        QTemporaryDir dir;
        F1Book empty;
        const QString none = dir.filePath(QStringLiteral("none.csv"));
        QVERIFY(!ArkiFunz::ExportSheetAsText(empty, none));
        QVERIFY2(!QFile::exists(none), "an empty lot sheet creates no file");
        const QString zero = dir.filePath(QStringLiteral("zero.csv"));
        QVERIFY(ArkiFunz::ExportSheetAsText(empty, zero, 0));
        QCOMPARE(readAll(zero), QByteArray());
        F1Book b;
        fillReadings(b, 4);
        const QString two = dir.filePath(QStringLiteral("two.csv"));
        QVERIFY(ArkiFunz::ExportSheetAsText(b, two, 2));
        QCOMPARE(readAll(two).count("\r\n"), 2);
    }

    // An export over a previous file on a full disk: the previous file stays
    // whole and the failure names the file and the reason.
    void fullDiskKeepsThePreviousExport()
    {
        // Without the small file system there is nothing to fill, so the test ends here.
        if (!OnSmallFileSystem())
            return;
        const QString path = SmallFileSystemFolder() + QStringLiteral("readings.csv");
        F1Book b;
        fillReadings(b, 3);
        QVERIFY(ArkiFunz::ExportSheetAsText(b, path));
        const QByteArray before = readAll(path);
        // Sixty readings in place of three make the new export larger than the file it is to
        // replace.
        fillReadings(b, 60);
        FillSmallFileSystem();
        try {
            ArkiFunz::ExportSheetAsText(b, path);
            QFAIL("an export on a full disk reported success");
        } catch (const basic::RuntimeError& e) {
            QVERIFY2(e.description().contains(path), qPrintable(e.description()));
        }
        QCOMPARE(readAll(path), before);
    }

    // The export stops at the logical value in (2, 2) and returns false. What came before stays in
    // the file, including the separator after the 2; the 3 and all of row 3 are missing.
    void logicalValueStopsTheExport()
    {
        F1Book b;
        b.SetNumberRC(1, 1, 1);
        b.SetNumberRC(2, 1, 2);
        b.SetLogicalRC(2, 2, true);
        b.SetNumberRC(2, 3, 3);
        b.SetNumberRC(3, 1, 4);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("l.csv"));
        QVERIFY(!ArkiFunz::ExportSheetAsText(b, path));
        QCOMPARE(readAll(path), QByteArray(" 1 \r\n 2 ,"));
    }

    // Quotes inside texts are doubled; with a comma decimal separator the
    // numbers of the comma variant are quoted, so the columns still split.
    void ambiguousFieldsAreQuoted()
    {
        // Now 7.01 is written as 7,01, which would split into two columns unless quoted. The 5 has
        // no decimal separator and stays bare.
        basic::regional().sDecimal = QStringLiteral(",");
        F1Book b;
        b.SetTextRC(1, 1, QStringLiteral("He said \"hi\""));
        b.SetNumberRC(1, 3, 7.01);
        b.SetNumberRC(1, 4, 5);
        QTemporaryDir dir;
        const QString comma = dir.filePath(QStringLiteral("c.csv"));
        QVERIFY(ArkiFunz::ExportSheetAsText(b, comma));
        QCOMPARE(readAll(comma), QByteArray("\"He said \"\"hi\"\"\",,\" 7,01 \", 5 \r\n"));
        // The semicolon variant needs no quotes around a comma decimal.
        const QString semi = dir.filePath(QStringLiteral("s.csv"));
        // Sets the width of the title line: four columns give the titles A to D.
        b.SetMaxCol(4);
        QVERIFY(KTXYZCode::ExportSheetAsSemicolonText(b, semi, 1));
        QCOMPARE(readAll(semi), QByteArray(";A;B;C;D\r\n\"He said \"\"hi\"\"\";; 7,01 ; 5 \r\n"));
    }

    // The title line starts with an empty field. Row 1, whose first cell is a date, starts with
    // its row number, while row 2 starts directly with its text. Dates and times are written in
    // the month-first, 12-hour form.
    void semicolonVariantBytes()
    {
        F1Book b;
        b.SetMaxCol(4);
        b.SetColText(1, QStringLiteral("Date"));
        b.SetColText(2, QStringLiteral("Time"));
        b.SetColText(3, QStringLiteral("pH"));
        b.SetColText(4, QStringLiteral("Notes"));
        b.SetEntryRC(1, 1, QStringLiteral("2026/12/13"));
        b.SetEntryRC(1, 2, QStringLiteral("10:30:05"));
        b.SetNumberRC(1, 3, 7.01);
        b.SetTextRC(2, 1, QStringLiteral("text"));
        b.SetNumberRC(2, 3, -0.25);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("s.csv"));
        QVERIFY(KTXYZCode::ExportSheetAsSemicolonText(b, path, 1));
        QCOMPARE(readAll(path), QByteArray(";Date;Time;pH;Notes\r\n"
                                           "1;12/13/2026;10:30:05 AM; 7.01 \r\n"
                                           "\"text\";;-.25 \r\n"));
    }

    // The whole part counts days and the fraction is the time of day; a part that is zero is left
    // out. So 46369.75 gives the date plus 18 hours, 6:00:00 PM.
    void dateTimeForm()
    {
        QCOMPARE(workbook::ExportDateTime(46369.0), QStringLiteral("12/13/2026"));
        QCOMPARE(workbook::ExportDateTime(0.4375), QStringLiteral("10:30:00 AM"));
        QCOMPARE(workbook::ExportDateTime(46369.75), QStringLiteral("12/13/2026 6:00:00 PM"));
    }
};

QTEST_MAIN(TestExport)
#include "tst_export.moc"
