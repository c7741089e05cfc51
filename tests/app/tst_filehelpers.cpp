/*
 * Checks the small helpers behind the file commands: rules for file names, number masks, tests
 * whether a file exists or opens, the two file dialogs, the search for a loaded window and the
 * choice of a list entry. Most checks are tables: a _data slot fills rows, and Qt Test runs the
 * slot of the same name once for each row, which QFETCH reads back. The slots share no members, so
 * none depends on another having run. The regional settings and the current folder, which outlive
 * a slot, are put back before the result is compared.
 */
#include "RaisedError.h"
#include "core/ArkiFunzFiles.h"
#include "platform/basic/Regional.h"
#include "platform/basic/RuntimeError.h"
#include "platform/ui/CommonDialog.h"
#include "platform/ui/ScriptedPrompts.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <unistd.h>

using platform::ui::CommonDialog;
using platform::ui::ScriptedPrompts;

namespace {

// A failed QVERIFY in here marks the running test as failed but returns only from touch, so the
// caller goes on. The file is flushed and closed as f is destroyed, so the content is on disk when
// touch returns.
void touch(const QString& path, const QByteArray& content = {})
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
}

} // namespace

class TestFileHelpers : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void threeLetterExtension_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("upper XLS") << "C:/LOTS/LOT1.XLS" << "XLS";
        QTest::newRow("letter case kept") << "lot1.xls" << "xls";
        QTest::newRow("four letters") << "lot1.xlsx" << "";
        QTest::newRow("ends in a dot") << "lot1." << "";
        QTest::newRow("no dot") << "lot1" << "";
        QTest::newRow("two letters") << "lot1.gz" << "";
        QTest::newRow("last dot counts") << "lot.1.csv" << "csv";
        // What follows the last dot here is b/lot1, six characters, so the length rule alone
        // already gives the empty result.
        QTest::newRow("dot only in the folder") << "/data/a.b/lot1" << "";
        QTest::newRow("nothing before the dot") << ".xls" << "xls";
        QTest::newRow("empty") << "" << "";
    }
    void threeLetterExtension()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(ArkiFunz::GetThreeLetterExtension(name), expected);
    }

    // 1 means the name is not a data sheet. A data sheet needs the extension xls in either letter
    // case and a base name that does not end in base_gr or gr1: lot7gr1.xls gives 1, gr2.xls gives
    // 0.
    void notDataSheetName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("expected");
        QTest::newRow("ordinary workbook") << "/data/lot1.xls" << 0;
        QTest::newRow("upper case workbook") << "/data/LOT1.XLS" << 0;
        QTest::newRow("graph base") << "/data/BASE_GR.XLS" << 1;
        QTest::newRow("graph base, lower case") << "/data/mybase_gr.xls" << 1;
        QTest::newRow("graph 1, whatever precedes") << "/data/lot7gr1.xls" << 1;
        QTest::newRow("GR1 alone") << "GR1.XLS" << 1;
        QTest::newRow("gr2 is data") << "/data/gr2.xls" << 0;
        // A base name shorter than the three letters of gr1 must still be handled, and counts as
        // data.
        QTest::newRow("r1 is data") << "r1.xls" << 0;
        QTest::newRow("text export") << "/data/lot1.CSV" << 1;
        QTest::newRow("four-letter extension") << "/data/lot1.xlsx" << 1;
        QTest::newRow("no extension") << "/data/lot1" << 1;
        QTest::newRow("empty") << "" << 1;
    }
    void notDataSheetName()
    {
        QFETCH(QString, name);
        QFETCH(int, expected);
        QCOMPARE(int(ArkiFunz::IsNotDataSheetName(name)), expected);
    }

    // The text is read as a number, rounded with halves going to the even neighbour, and that many
    // zeros follow the point: 2.5 becomes 2 and gives 0.00, 3.5 becomes 4 and gives 0.0000. Zero
    // or less gives a bare 0.
    void formatMasks_data()
    {
        QTest::addColumn<QString>("decimals");
        QTest::addColumn<QString>("fixed");
        QTest::newRow("2") << "2" << "0.00";
        QTest::newRow("3") << "3" << "0.000";
        QTest::newRow("0") << "0" << "0";
        QTest::newRow("negative") << "-1" << "0";
        QTest::newRow("blanks around") << " 2 " << "0.00";
        QTest::newRow("1.4 rounds down") << "1.4" << "0.0";
        QTest::newRow("2.5 rounds to even") << "2.5" << "0.00";
        QTest::newRow("3.5 rounds to even") << "3.5" << "0.0000";
    }
    void formatMasks()
    {
        QFETCH(QString, decimals);
        QFETCH(QString, fixed);
        QCOMPARE(DBAdj::DecimalsFormat(decimals), fixed);
        // The scientific mask is the fixed one with an exponent added, so 2 gives 0.00E-0.
        QCOMPARE(DizAdj::ScientificFormat(decimals), fixed + QStringLiteral("E-0"));
    }

    void formatMaskErrors_data()
    {
        QTest::addColumn<QString>("decimals");
        QTest::addColumn<int>("error");
        QTest::newRow("not a number") << "abc" << int(basic::Err::TypeMismatch);
        QTest::newRow("empty") << "" << int(basic::Err::TypeMismatch);
        // 40000 is a valid number but beyond 32767, the top of a signed 16-bit integer, so the
        // error is Overflow and not TypeMismatch.
        QTest::newRow("too many") << "40000" << int(basic::Err::Overflow);
    }
    void formatMaskErrors()
    {
        QFETCH(QString, decimals);
        QFETCH(int, error);
        QCOMPARE(RaisedNumber([&] { DBAdj::DecimalsFormat(decimals); }), error);
        QCOMPARE(RaisedNumber([&] { DizAdj::ScientificFormat(decimals); }), error);
    }

    // With the comma as decimal separator 2,6 reads as 2.6 and rounds to 3. The mask itself keeps
    // the point whatever the regional separator is.
    void formatMaskReadsTheRegionalSeparator()
    {
        const basic::RegionalSettings saved = basic::regional();
        basic::regional().sDecimal = QStringLiteral(",");
        basic::regional().sThousand = QStringLiteral(".");
        const QString mask = DBAdj::DecimalsFormat(QStringLiteral("2,6"));
        // Restored before the comparison, because a failing QCOMPARE returns at once and would
        // leave the comma in force for the slots that follow.
        basic::regional() = saved;
        QCOMPARE(mask, QStringLiteral("0.000"));
    }

    void fileExists_data()
    {
        QTest::addColumn<QString>("relative");
        QTest::addColumn<bool>("expected");
        QTest::newRow("existing file") << "lot1.xls" << true;
        QTest::newRow("missing file") << "lot2.xls" << false;
        // A plain name must match exactly, while a pattern ignores letter case. This row needs a
        // file system that tells the two cases apart.
        QTest::newRow("other letter case of a plain name") << "LOT1.XLS" << false;
        QTest::newRow("star") << "*.xls" << true;
        QTest::newRow("star matches either case") << "*.XLS" << true;
        QTest::newRow("question marks") << "lot?.xls" << true;
        QTest::newRow("no match") << "*.csv" << false;
        QTest::newRow("folder") << "sub" << false;
        QTest::newRow("folder with separator") << "sub/" << false;
        // The entries . and .. of an empty folder must not count as matches.
        QTest::newRow("empty folder by pattern") << "sub/*" << false;
        QTest::newRow("missing folder") << "nowhere/*.xls" << false;
        QTest::newRow("file below a folder") << "sub2/in.ini" << true;
        QTest::newRow("hidden-looking name") << ".trace" << true;
    }
    void fileExists()
    {
        QFETCH(QString, relative);
        QFETCH(bool, expected);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        touch(dir.filePath(QStringLiteral("lot1.xls")));
        touch(dir.filePath(QStringLiteral(".trace")));
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub")));
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub2")));
        touch(dir.filePath(QStringLiteral("sub2/in.ini")));
        QCOMPARE(ArkiFunz::FileExists(dir.filePath(relative)), expected);
    }

    void fileExistsOfEmptyName()
    {
        // The current folder holds files, yet an empty name names none.
        QTemporaryDir dir;
        touch(dir.filePath(QStringLiteral("a.xls")));
        const QString before = QDir::currentPath();
        QDir::setCurrent(dir.path());
        const bool found = ArkiFunz::FileExists(QString());
        // Set back before the check, since a failing QVERIFY returns and the process would be left
        // in a folder that dir removes.
        QDir::setCurrent(before);
        QVERIFY(!found);
    }

    // The answer comes with a side effect: a missing file in an existing folder is created. A
    // folder, a path below a missing folder and an empty name give 0.
    void canOpenFile()
    {
        QTemporaryDir dir;
        const QString existing = dir.filePath(QStringLiteral("lot1.xls"));
        touch(existing, "data");
        QCOMPARE(int(DBAdj::CanOpenFile(existing)), 1);
        QFile check(existing);
        QVERIFY(check.open(QIODevice::ReadOnly));
        QCOMPARE(check.readAll(), QByteArray("data"));  // opened, not truncated

        const QString missing = dir.filePath(QStringLiteral("new.xls"));
        QCOMPARE(int(DBAdj::CanOpenFile(missing)), 1);
        QVERIFY(QFileInfo(missing).isFile());            // created empty
        QCOMPARE(QFileInfo(missing).size(), 0);

        QCOMPARE(int(DBAdj::CanOpenFile(dir.path())), 0);
        QCOMPARE(int(DBAdj::CanOpenFile(dir.filePath(QStringLiteral("nowhere/x.xls")))), 0);
        QCOMPARE(int(DBAdj::CanOpenFile(QString())), 0);

        const QString readOnly = dir.filePath(QStringLiteral("ro.xls"));
        touch(readOnly);
        QFile::setPermissions(readOnly, QFileDevice::ReadOwner);
        // Read permission is enough for a 1; write permission is not required.
        QCOMPARE(int(DBAdj::CanOpenFile(readOnly)), 1);
        // Root passes over permission bits, so the locked file would open and the check would fail
        // there.
        if (::geteuid() != 0) {
            const QString locked = dir.filePath(QStringLiteral("locked.xls"));
            touch(locked);
            QFile::setPermissions(locked, {});
            QCOMPARE(int(DBAdj::CanOpenFile(locked)), 0);
        }
    }

    void openAndSaveDialogsForceTheirFlags()
    {
        ScriptedPrompts script;
        CommonDialog dlg;
        dlg.Flags = 0x200000 | 1;  // whatever the caller set
        dlg.CancelError = false;
        dlg.FileName = QStringLiteral("keep.xls");
        // Answers are used in the order queued, and an empty path stands for Cancel. asked() has
        // the same order, so index 2 is the first open dialog.
        script.save(QStringLiteral("/data/a.xls")).save(QString()).open(QStringLiteral("/data/b.xls")).open(QString());

        QVERIFY(ArkiFunz::ShowSaveDialog(dlg));
        // The caller's flags are replaced, not merged: keeping 0x200001 as well would give
        // 2099207.
        QCOMPARE(dlg.Flags, 2054);
        QVERIFY(dlg.CancelError);
        QCOMPARE(dlg.FileName, QStringLiteral("/data/a.xls"));
        QVERIFY(script.asked().at(0).file.save);
        QVERIFY(script.asked().at(0).file.confirmOverwrite);

        dlg.Flags = 0;
        // Cancel comes back as false rather than as an error, and the file name from the previous
        // call stays.
        QVERIFY(!ArkiFunz::ShowSaveDialog(dlg));
        QCOMPARE(dlg.FileName, QStringLiteral("/data/a.xls"));

        QVERIFY(ArkiFunz::ShowOpenDialog(dlg));
        QCOMPARE(dlg.FileName, QStringLiteral("/data/b.xls"));
        QVERIFY(!script.asked().at(2).file.save);
        QVERIFY(!ArkiFunz::ShowOpenDialog(dlg));
        QVERIFY2(script.finished(), qPrintable(script.report()));
    }

    // A window counts as loaded from the moment a widget with its object name exists, shown or
    // not, until it is destroyed. The name is compared with its letter case.
    void formLoaded()
    {
        QVERIFY(!ArkiFunz::IsFormLoaded(QStringLiteral("Flot")));
        auto lot = std::make_unique<QWidget>();
        lot->setObjectName(QStringLiteral("Flot"));       // loaded, never shown
        QVERIFY(ArkiFunz::IsFormLoaded(QStringLiteral("Flot")));
        QVERIFY(!ArkiFunz::IsFormLoaded(QStringLiteral("flot")));

        QMainWindow main;
        main.setObjectName(QStringLiteral("Fprinter"));
        auto* mdi = new QMdiArea;
        main.setCentralWidget(mdi);
        auto* status = new QWidget;
        status->setObjectName(QStringLiteral("Fstatus"));
        // The area wraps status in a subwindow, so it is no top-level widget and a search of those
        // alone would miss it.
        mdi->addSubWindow(status);
        auto* list = new QComboBox(status);
        list->setObjectName(QStringLiteral("cmb_model"));
        QVERIFY(ArkiFunz::IsFormLoaded(QStringLiteral("Fprinter")));
        QVERIFY(ArkiFunz::IsFormLoaded(QStringLiteral("Fstatus")));
        QVERIFY(!ArkiFunz::IsFormLoaded(QStringLiteral("cmb_model")));  // a control, not a window

        lot.reset();
        QVERIFY(!ArkiFunz::IsFormLoaded(QStringLiteral("Flot")));
    }

    // Both texts are trimmed before they are compared, and without a match the first entry is
    // chosen. The rows that expect entry 0 start at 2, so that the move shows.
    void selectComboText_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected");
        QTest::newRow("exact") << 0 << "RQ 50277" << 2;
        QTest::newRow("both sides trimmed") << 0 << "KT 704  " << 1;
        QTest::newRow("letter case matters") << 2 << "kt 704" << 0;
        QTest::newRow("no match selects the first") << 2 << "RQ 1" << 0;
        QTest::newRow("same entry again") << 1 << "KT 704" << 1;
        QTest::newRow("first of two equal entries") << 0 << "RQ 779" << 3;
    }
    void selectComboText()
    {
        QFETCH(int, start);
        QFETCH(QString, text);
        QFETCH(int, expected);
        QComboBox list;
        // RQ 779 must pass over entry 0, which only begins with it, and stop at 3 although entry 4
        // is equal once trimmed.
        list.addItems({QStringLiteral("RQ 7790"), QStringLiteral(" KT 704 "), QStringLiteral("RQ 50277"),
                       QStringLiteral("RQ 779"), QStringLiteral("RQ 779 ")});
        list.setCurrentIndex(start);
        // QComboBox emits activated for a user's choice but not for setCurrentIndex, so the one
        // signal counted here has to come from the helper.
        QSignalSpy clicks(&list, &QComboBox::activated);
        ArkiFunz::SelectComboText(&list, text);
        QCOMPARE(list.currentIndex(), expected);
        // The list's Click comes once, also when the selection did not move.
        QCOMPARE(clicks.size(), 1);
        QCOMPARE(clicks.at(0).at(0).toInt(), expected);
    }

    // With no first entry to fall back on, the index stays at -1 and no Click is sent.
    void selectComboTextOnEmptyList()
    {
        QComboBox list;
        QSignalSpy clicks(&list, &QComboBox::activated);
        ArkiFunz::SelectComboText(&list, QStringLiteral("RQ 779"));
        QCOMPARE(list.currentIndex(), -1);
        QCOMPARE(clicks.size(), 0);
    }
};

// The tests build widgets, which need the QApplication that this macro creates. The moc file is
// included below because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestFileHelpers)
#include "tst_filehelpers.moc"
