// Lot windows hand their sheet to the workbook layer: Save (header block and
// checksum), text export and print; two windows open at once each keep and
// save their own data.
#include "LotFixture.h"

#include "platform/book/F1Book.h"
#include "platform/book/Workbook.h"
#include "platform/ui/ScriptedPrompts.h"
#include "workbook/Family.h"
#include "workbook/Workbook.h"

#include <QFile>
#include <QMdiSubWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace lottest;
using platform::ui::ScriptedPrompts;
namespace Mb = platform::ui::Mb;
using workbook::LotWindow;

namespace {

// Three readings (date, time, value) from row 1, in a sheet laid out with
// four columns as the lot layouts do.
void fill(platform::book::Workbook& sheet, const QString& value)
{
    // Only three of the four columns are filled; the last stays empty.
    sheet.SetMaxCol(4);
    for (int r = 1; r <= 3; ++r) {
        sheet.SetEntryRC(r, 1, QStringLiteral("2026/12/13"));
        // Gives 10:01:00, 10:02:00 and 10:03:00. The pattern has room for one digit, so it suits
        // rows 1 to 9.
        sheet.SetEntryRC(r, 2, QStringLiteral("10:0%1:00").arg(r));
        sheet.SetEntryRC(r, 3, value);
    }
}

QString readText(const QString& path)
{
    // A file that can't be opened reads as an empty string, which then fails the caller's check of
    // the line count. Latin-1 maps every byte to one character, so reading can't fail on the
    // encoding.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLatin1(f.readAll());
}

} // namespace

// Drives the Save, Export and Print buttons of the lot windows as a user would. A case builds a
// Fixture, shows a window, fills its sheet, scripts the answers to the dialogs and clicks; it then
// checks the window's flag and sheet and mostly reads the file back. The script has to exist
// before the click, because the dialogs are answered while the click runs. ToBeSaved is -1 for a
// marked window and 0 for a clear one.
class TestLotFiles : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void saveWritesHeaderAndData();
    void saveCancelledKeepsTheFlag();
    void rq197xSaveGoesToItsSaver();
    void exportWritesText();
    void printLeavesSheetAndFlag();
    void twoWindowsSaveTheirOwnData();

private:
    QString path(const QString& name) const { return m_dir.filePath(name); }
    // Shared by the cases and removed with the test object, so each case needs file names of its
    // own.
    QTemporaryDir m_dir;
};

void TestLotFiles::saveWritesHeaderAndData()
{
    Fixture fx;
    fx.main.area = nullptr; // a window of its own: see twoWindowsSaveTheirOwnData
    Globals::CurrentModel = QStringLiteral("RQ 794");
    auto* w = new Flot79X;
    // LotMode and LogType differ on purpose: the header must carry 14, the lot mode. For the
    // RQ197X window below it is LogType that ends up in HeaderLotMode.
    w->LotMode = 14;
    w->LogType = 5;
    w->setCurrentLotNumber(4);
    w->Channel = QStringLiteral("Ch.2 - ISE ");
    w->Show();
    fill(*w->Sheet1, QStringLiteral("7.01"));
    // Marked last, after loading and filling, so that only the save can have cleared the flag
    // checked below.
    w->setToBeSaved(true);

    const QString file = path(QStringLiteral("lot4.xls"));
    {
        ScriptedPrompts script;
        script.save(file);
        w->b_save->click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QCOMPARE(script.asked().first().file.defaultSuffix.toUpper(), QStringLiteral("XLS"));
    }
    QCOMPARE(w->ToBeSaved(), int16_t(0));
    QCOMPARE(Globals::HeaderLotMode, int16_t(14));
    // The main window's dialog object must come out of the save with no file name left in it and
    // CancelError on.
    QVERIFY(fx.main.dialog.FileName.isEmpty());
    QVERIFY(fx.main.dialog.CancelError);
    // The window's sheet holds its readings from row 1 again.
    QCOMPARE(w->Sheet1->LastRow(), 3);
    QCOMPARE(w->Sheet1->EntryRC(1, 3), QStringLiteral("7.01"));

    platform::book::Workbook back;
    back.Read(file);
    QCOMPARE(back.TextRC(3, 2), QStringLiteral("RQ 794"));
    QCOMPARE(back.TextRC(5, 2), QStringLiteral("4"));   // lot number of the window
    QCOMPARE(back.TextRC(5, 4), QStringLiteral("14"));  // its lot mode
    // The header block takes 14 rows, so sheet row 1 is file row 15 and the three readings end at
    // row 17.
    QCOMPARE(back.EntryRC(15, 3), QStringLiteral("7.01"));
    QCOMPARE(back.LastRow(), 17);

    // A reader of our own making is not the only judge.
    QProcess py;
    // xlrd counts from 0: cell_value(14, 2) is row 15, column 3, and cell_value(4, 1) is row 5,
    // column 2. A numeric lot number would print as 4.0, so the expected 4 also shows that the
    // cell holds text.
    py.start(QStringLiteral("/usr/bin/python3"),
             {QStringLiteral("-c"),
              QStringLiteral("import sys, xlrd; s = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0);"
                             "print(s.nrows, s.cell_value(14, 2), s.cell_value(4, 1))"),
              file});
    QVERIFY(py.waitForFinished(30000));
    QCOMPARE(QString::fromLatin1(py.readAllStandardOutput()).trimmed(), QStringLiteral("17 7.01 4"));
}

void TestLotFiles::saveCancelledKeepsTheFlag()
{
    Fixture fx;
    auto* w = new Flot;
    w->Show();
    fill(*w->Sheet1, QStringLiteral("1.5"));
    QCOMPARE(w->ToBeSaved(), int16_t(0));
    ScriptedPrompts script;
    // An empty path stands for a cancelled dialog.
    script.save(QString());
    w->b_save->click();
    QVERIFY2(script.finished(), qPrintable(script.report()));
    // A cancelled Save leaves the flag as it was: still clear.
    QCOMPARE(w->ToBeSaved(), int16_t(0));
    // Three rows, not 17: no header block is left behind in the window's sheet.
    QCOMPARE(w->Sheet1->LastRow(), 3);
    QVERIFY(fx.main.dialog.FileName.isEmpty());
}

void TestLotFiles::rq197xSaveGoesToItsSaver()
{
    Fixture fx;
    QTemporaryDir dir;
    Globals::CurrentModel = QStringLiteral("RQ 1979");
    Globals::PortableMode = 1;
    auto* w = new Flot197X;
    w->LogType = 5;
    w->LotMode = 3;
    w->LotName = QStringLiteral("LOT 7");
    w->GlpHeaderText = QStringLiteral("ELECTRODE A");
    w->Show();
    // SetEntryRC takes the text as if typed, so 4.00 becomes a number and reads back as 4 in the
    // file and in the window.
    fill(*w->Sheet1, QStringLiteral("4.00"));

    const QString path = dir.filePath(QStringLiteral("lot.xls"));
    {
        ScriptedPrompts script;
        script.save(path);
        w->b_save->click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
    }
    QCOMPARE(w->ToBeSaved(), int16_t(0));
    QCOMPARE(Globals::HeaderLotMode, int16_t(5)); // HeaderLotMode := LogType
    // The RQ197X title block with the lot of this window; the window keeps
    // its data from row 1.
    platform::book::Workbook file;
    file.Read(path);
    QCOMPARE(file.TextRC(3, 2), QStringLiteral("RQ 1979"));
    // The RQ197X title block has the GLP text in row 4 and puts the lot's name in row 5, where the
    // Flot79X file has its lot number.
    QCOMPARE(file.TextRC(4, 2), QStringLiteral("ELECTRODE A"));
    QCOMPARE(file.TextRC(5, 2), QStringLiteral("LOT 7"));
    QCOMPARE(file.TextRC(5, 3), Globals::DictTexts.value(299));
    QCOMPARE(file.TextRC(5, 4), QStringLiteral("3"));
    QCOMPARE(file.EntryRC(15, 3), QStringLiteral("4"));
    QCOMPARE(w->Sheet1->EntryRC(1, 3), QStringLiteral("4"));
    QCOMPARE(w->Sheet1->LastRow(), 3);

    // A save that fails is told and leaves the lot marked.
    w->setToBeSaved(true);
    ScriptedPrompts script;
    // The folder does not exist, so the write fails after the dialog was answered; the OK is for
    // the message that follows.
    script.save(dir.filePath(QStringLiteral("missing/lot.xls"))).answer(Mb::OK);
    w->b_save->click();
    QVERIFY2(script.finished(), qPrintable(script.report()));
    QCOMPARE(w->ToBeSaved(), int16_t(-1));
    QCOMPARE(w->Sheet1->LastRow(), 3);
    Globals::PortableMode = 0;
}

void TestLotFiles::exportWritesText()
{
    Fixture fx;
    auto* w = new Flot53377;
    w->Show();
    fill(*w->Sheet1, QStringLiteral("2.25"));
    w->setToBeSavedFlag(-1);

    const QString csv = path(QStringLiteral("lot.csv"));
    {
        ScriptedPrompts script;
        script.save(csv);
        w->b_export->click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        const auto& request = script.asked().first().file;
        QVERIFY(request.filters.join(QLatin1Char(' ')).contains(QLatin1String("*.CSV")));
        QCOMPARE(request.defaultSuffix.toUpper(), QStringLiteral("CSV"));
    }
    // The text export has no header block: splitting at CRLF and dropping the empty piece after
    // the last line leaves just the three readings.
    const QStringList lines = readText(csv).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3);
    QVERIFY(lines.first().contains(QLatin1String("2.25")));
    QCOMPARE(w->ToBeSaved(), int16_t(-1)); // the export does not count as a save
    QVERIFY(fx.main.dialog.FileName.isEmpty());

    // Cancelled: nothing is written.
    QFile::remove(csv);
    ScriptedPrompts script;
    script.save(QString());
    w->b_export->click();
    QVERIFY2(script.finished(), qPrintable(script.report()));
    QVERIFY(!QFile::exists(csv));
}

void TestLotFiles::printLeavesSheetAndFlag()
{
    Fixture fx;
    auto* w = new Flot;
    w->setCurrentLotNumber(3);
    w->Show();
    fill(*w->Sheet1, QStringLiteral("6.5"));
    w->setToBeSaved(true);

    const QString pdf = path(QStringLiteral("lot.pdf"));
    platform::ui::PrintDialogAnswer toPdf;
    // An output file name sends the print to a PDF, so no printer is needed.
    toPdf.outputFileName = pdf;
    ScriptedPrompts script;
    script.print(toPdf);
    w->b_print->click();
    QVERIFY2(script.finished(), qPrintable(script.report()));
    // Shows only that something was printed; the content is not compared.
    QVERIFY(QFileInfo(pdf).size() > 0);
    QCOMPARE(w->Sheet1->LastRow(), 3);
    QCOMPARE(w->Sheet1->EntryRC(1, 3), QStringLiteral("6.5"));
    QCOMPARE(w->ToBeSaved(), int16_t(-1));
}

void TestLotFiles::twoWindowsSaveTheirOwnData()
{
    Fixture fx;
    Globals::CurrentModel = QStringLiteral("RQ 779");
    auto* first = new Flot;
    auto* second = new Flot;
    first->setCurrentLotNumber(5);
    second->setCurrentLotNumber(6);
    first->Show();
    second->Show();
    fill(*first->Sheet1, QStringLiteral("1.11"));
    fill(*second->Sheet1, QStringLiteral("2.22"));
    // A fourth reading makes the two lots differ in length too: the second file must end at row 14
    // + 4 = 18, the first at 17.
    second->Sheet1->SetEntryRC(4, 3, QStringLiteral("2.23"));
    first->setToBeSaved(true);
    second->setToBeSaved(true);
    QCOMPARE(fx.area.subWindowList().size(), 2);

    {
        ScriptedPrompts script;
        script.save(path(QStringLiteral("five.xls")));
        first->b_save->click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
    }
    QCOMPARE(first->ToBeSaved(), int16_t(0));
    QCOMPARE(second->ToBeSaved(), int16_t(-1));
    {
        // The second still asks; Yes saves it.
        ScriptedPrompts script;
        // The text given with the answer ties it to the question of lot 6. The Save dialog comes
        // after the Yes, so the order of the two calls matters.
        script.answer(Mb::Yes, QStringLiteral("#174 - 6")).save(path(QStringLiteral("six.xls")));
        QVERIFY(second->Close());
        QVERIFY2(script.finished(), qPrintable(script.report()));
    }

    platform::book::Workbook five;
    platform::book::Workbook six;
    five.Read(path(QStringLiteral("five.xls")));
    six.Read(path(QStringLiteral("six.xls")));
    // Each header carries the lot number of the MDI child that holds it.
    QCOMPARE(five.TextRC(5, 2), QStringLiteral("5"));
    QCOMPARE(six.TextRC(5, 2), QStringLiteral("6"));
    QCOMPARE(five.EntryRC(15, 3), QStringLiteral("1.11"));
    QCOMPARE(five.LastRow(), 17);
    QCOMPARE(six.EntryRC(18, 3), QStringLiteral("2.23"));
    QCOMPARE(six.LastRow(), 18);
    QCOMPARE(first->Sheet1->EntryRC(1, 3), QStringLiteral("1.11"));
}

QTEST_MAIN(TestLotFiles)
#include "tst_lotfiles.moc"
