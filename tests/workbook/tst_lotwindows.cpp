// Lot windows: close check, Discard, Unload, Activate, captions, lot number
// reads, members by name, resize rules and sheet events.
#include "graph/Frmgraph.h"
#include "graph/GraphData.h"
#include "core/link/PrinterCommands.h"
#include "LotFixture.h"
#include "SmallFileSystem.h"

#include "core/ArkiFunzFiles.h"

#include "platform/book/F1Book.h"
#include "platform/book/Workbook.h"
#include "platform/ui/ScriptedPrompts.h"
#include "platform/ui/Twips.h"
#include "platform/basic/RuntimeError.h"
#include "workbook/Family.h"
#include "workbook/Workbook.h"

#include <QMdiSubWindow>
#include <QTableView>
#include <QPointer>
#include <QTemporaryDir>
#include <cerrno>
#include <QtTest>

using namespace lottest;
using platform::ui::ScriptedPrompts;
using platform::ui::MessageIcon;
namespace Mb = platform::ui::Mb;
using workbook::LotWindow;

namespace {

// Answers of the close question in the matrix.
enum Answer { NotAsked, Yes, YesCancelDialog, No, Cancel };

// How the user comes to type at a cell.
enum class Opening { None, DoubleClick, F2 };

// The cell (row, col) of a lot sheet's grid, shown.
QRect cellRect(const LotWindow* w, int row, int col)
{
    // Brings the grid up to date first, so that the rectangle fits the sheet as it is now. Rows
    // and columns count from 1 here and from 0 in the model.
    w->Sheet1->Refresh();
    const QTableView* view = w->Sheet1->view();
    return view->visualRect(view->model()->index(row - 1, col - 1));
}

// Keys typed where the keyboard is: '\n' Return, '\x7f' Delete, '\x01'
// Ctrl+A. A cell's editor ends from the event queue.
void typeKeys(const QString& keys)
{
    for (const QChar ch : keys) {
        // Looked up anew for each key, because the focus moves while typing: the first character
        // in an empty cell opens an editor that takes the keyboard, and Return hands it back to
        // the grid.
        QWidget* to = QApplication::focusWidget();
        QVERIFY(to);
        switch (ch.unicode()) {
        case '\n':
            QTest::keyClick(to, Qt::Key_Return);
            QCoreApplication::processEvents();
            break;
        case 0x7f:
            QTest::keyClick(to, Qt::Key_Delete);
            break;
        case 0x01:
            QTest::keyClick(to, Qt::Key_A, Qt::ControlModifier);
            break;
        default:
            // Sends the character as one Latin-1 key, so the strings in the tables have to stay
            // within that set.
            QTest::keyClick(to, ch.toLatin1());
        }
    }
}

// The fixture's area as the active window, the keyboard's.
bool activeArea(Fixture& fx)
{
    fx.area.activateWindow();
    // Without an active window QApplication::focusWidget() is null and typeKeys has nowhere to
    // send its keys.
    return QTest::qWaitForWindowActive(&fx.area);
}

} // namespace

// Lets Qt Test carry the enum in a data column and fetch it again.
Q_DECLARE_METATYPE(Opening)

class TestLotWindows : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void closeCheck_data();
    void closeCheck();
    void ownFlagPerWindow();
    void loggerWindowsKeepTheirOwnFlags();
    void mainWindowExitAsksEveryWindow();
    void discardAndUnload_data();
    void discardAndUnload();
    void discardRefusedStillEnablesModelList();
    void activateDisablesGetLot();

    void captions_data();
    void captions();
    void lotNumberRead_data();
    void lotNumberRead();
    void membersByName();

    void resizeRules();
    void minimisedKeepsLayout();
    void loggerWidthAtLoad();
    void doubleClickUnlocks_data();
    void doubleClickUnlocks();
    void endEditMarksUnsaved();
    void mouseDownGoesToLotsMenu();
    void plotButtonHiddenAndNamed();
    void strayTypingKeepsValues_data();
    void strayTypingKeepsValues();
    void openedWhileTypingTakesNoKeys_data();
    void openedWhileTypingTakesNoKeys();

    void saveClearsTheMarkOnlyWhenWritten_data();
    void saveClearsTheMarkOnlyWhenWritten();
    void exportFailureIsReported();

private:
    QTemporaryDir m_dir;
};

void TestLotWindows::initTestCase()
{
    // A failure in initTestCase stops the whole run, so the cases can rely on the directory.
    QVERIFY(m_dir.isValid());
}

void TestLotWindows::cleanupTestCase()
{
}

// ---- close check ---------------------------------------------------------------

void TestLotWindows::closeCheck_data()
{
    QTest::addColumn<QString>("cls");
    QTest::addColumn<int>("portable");
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("flag");          // written by the filling code
    QTest::addColumn<bool>("noDiscardPrompt");
    QTest::addColumn<bool>("saveEnabled");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("question");  // expected text ("" when not asked)
    QTest::addColumn<bool>("questionIcon");
    QTest::addColumn<bool>("closes");

    // The question is the window's caption, a colon and dictionary entry 23. The fixture's texts
    // show an entry as # and its number, so lot 7 reads "#174 - 7: #23". In Bench-Top operation
    // entries 391 and 390 take their places.
    const QString flot = QStringLiteral("#174 - 7: #23");
    QTest::newRow("Flot unmarked") << "Flot" << 1 << "RQ 794" << 0 << false << true << int(NotAsked) << "" << false << true;
    QTest::newRow("Flot marked, No") << "Flot" << 1 << "RQ 794" << -1 << false << true << int(No) << flot << false << true;
    QTest::newRow("Flot marked, Cancel") << "Flot" << 1 << "RQ 794" << -1 << false << true << int(Cancel) << flot << false << false;
    QTest::newRow("Flot marked, Yes saved") << "Flot" << 1 << "RQ 794" << -1 << false << true << int(Yes) << flot << false << true;
    QTest::newRow("Flot marked, Yes, dialog cancelled") << "Flot" << 1 << "RQ 794" << -1 << false << true << int(YesCancelDialog) << flot << false << false;
    QTest::newRow("Flot marked, NoDiscardPrompt") << "Flot" << 1 << "RQ 794" << -1 << true << true << int(NotAsked) << "" << false << true;
    // A window whose Save button is disabled closes without a question even though it is marked.
    QTest::newRow("Flot marked, Save disabled") << "Flot" << 1 << "RQ 794" << -1 << false << false << int(NotAsked) << "" << false << true;
    QTest::newRow("Flot in Bench-Top, Cancel") << "Flot" << 0 << "TZ 9444-77" << -1 << false << true << int(Cancel) << "#391 - 7: #390" << false << false;
    QTest::newRow("Flot79X marked, Cancel") << "Flot79X" << 1 << "RQ 794" << -1 << false << true << int(Cancel) << "#72: #23" << false << false;
    QTest::newRow("Flot79X marked, Yes saved") << "Flot79X" << 1 << "RQ 794" << -1 << false << true << int(Yes) << "#72: #23" << false << true;
    // Only the RQ197X window puts a question icon on the message.
    QTest::newRow("Flot197X marked, No") << "Flot197X" << 1 << "RQ 1977" << -1 << false << true << int(No) << "#72: #23" << true << true;
    QTest::newRow("Flot197X marked, Yes saved") << "Flot197X" << 1 << "RQ 1977" << -1 << false << true << int(Yes) << "#72: #23" << true << true;
    QTest::newRow("Flot197X marked, Yes, dialog cancelled") << "Flot197X" << 1 << "RQ 1977" << -1 << false << true << int(YesCancelDialog) << "#72: #23" << true << false;
    QTest::newRow("Flot50277 own model, No") << "Flot50277" << 0 << "RQ 50277" << -1 << false << true << int(No) << "#391 - 7: #390" << false << true;
    QTest::newRow("Flot50277 own model, Yes saved") << "Flot50277" << 0 << "RQ 50277" << -1 << false << true << int(Yes) << "#391 - 7: #390" << false << true;
    // A logger window that is marked while another model is selected refuses to close without
    // asking anything.
    QTest::newRow("Flot50277 other model") << "Flot50277" << 0 << "RQ 988" << -1 << false << true << int(NotAsked) << "" << false << false;
    QTest::newRow("Flot53377 own model, Cancel") << "Flot53377" << 1 << "RQ 53377" << -1 << false << true << int(Cancel) << "#174 - 7: #23" << false << false;
    QTest::newRow("Flot53377 other model") << "Flot53377" << 1 << "RQ 794" << -1 << false << true << int(NotAsked) << "" << false << false;
    // NoDiscardPrompt outranks the model check: the same window that refuses in the row above
    // closes here.
    QTest::newRow("Flot53377 other model, NoDiscardPrompt") << "Flot53377" << 1 << "RQ 794" << -1 << true << true << int(NotAsked) << "" << false << true;
    // Only -1 counts as marked. A logger window keeps a written 1 as it is, but the close check
    // does not take it for True.
    QTest::newRow("Flot53377 flag 1 is not True") << "Flot53377" << 1 << "RQ 53377" << 1 << false << true << int(NotAsked) << "" << false << true;
}

// Runs one row of the matrix: it marks a shown window, scripts the answer, closes, and checks
// three things separately: what Close() returned, what was asked, and whether the window object is
// really gone.
void TestLotWindows::closeCheck()
{
    QFETCH(QString, cls);
    QFETCH(int, portable);
    QFETCH(QString, model);
    QFETCH(int, flag);
    QFETCH(bool, noDiscardPrompt);
    QFETCH(bool, saveEnabled);
    QFETCH(int, answer);
    QFETCH(QString, question);
    QFETCH(bool, questionIcon);
    QFETCH(bool, closes);

    Fixture fx;
    Globals::PortableMode = portable;
    Globals::CurrentModel = model;

    LotWindow* w = make(cls);
    // The 7 in the expected captions and questions comes from here.
    w->setCurrentLotNumber(7);
    w->Sheet1->SetEntryRC(1, 1, QStringLiteral("7.01"));
    w->Show();
    // Written after Show, since a window that has just loaded starts with a clear flag.
    w->setToBeSavedFlag(int16_t(flag));
    w->b_save->setEnabled(saveEnabled);
    Globals::NoDiscardPrompt = noDiscardPrompt;
    // Turns null when the window is deleted, which tells a closed window from one that is merely
    // hidden.
    QPointer<LotWindow> alive(w);

    // The row's name becomes the file name with its blanks replaced, as in
    // Flot_marked,_Yes_saved.xls. Names are unique per row, so a file found later can't come from
    // another row.
    const QString path = m_dir.filePath(QStringLiteral("%1.xls").arg(QTest::currentDataTag()).replace(' ', '_'));
    {
        ScriptedPrompts script;
        switch (answer) {
        case Yes: script.answer(Mb::Yes).save(path); break;
        // Yes followed by a cancelled Save dialog counts as no save, so the window has to stay
        // open.
        case YesCancelDialog: script.answer(Mb::Yes).save(QString()); break;
        case No: script.answer(Mb::No); break;
        case Cancel: script.answer(Mb::Cancel); break;
        default: break;
        }
        QCOMPARE(w->Close(), closes);
        QVERIFY2(script.finished(), qPrintable(script.report()));
        // Without a question asked() has no first entry to look at.
        if (answer != NotAsked) {
            const auto& asked = script.asked().first().message;
            QCOMPARE(asked.text, question);
            QCOMPARE(asked.buttons, Mb::YesNoCancel);
            QCOMPARE(asked.icon, questionIcon ? MessageIcon::Question : MessageIcon::None);
            QVERIFY(asked.title.isEmpty());
        }
    }
    // Deletion is deferred to the event queue; without this flush the pointer would still be set
    // after a successful close.
    Fixture::flushDeletes();
    QCOMPARE(alive.isNull(), closes);
    if (!closes)
        QCOMPARE(w->ToBeSaved(), int16_t(-1)); // kept (or set) while the window stays
    if (answer == Yes)
        QVERIFY(QFile::exists(path));
    // The close question's save of an RQ197X lot is the RQ197X saver, as for
    // its Save button: its title block names the lot mode in Portable
    // operation.
    if (cls == QLatin1String("Flot197X") && answer == Yes) {
        platform::book::Workbook file;
        file.Read(path);
        // The value put into row 1 of the window's sheet sits in row 15 of the file, below the
        // title block.
        QCOMPARE(file.TextRC(15, 1), QStringLiteral("7.01"));
        QCOMPARE(file.TextRC(5, 3), portable ? Globals::DictTexts.value(299) : QString());
    }
    // No lot window touches the bench workbook's flag.
    QCOMPARE(Globals::DataModified, false);
}

void TestLotWindows::ownFlagPerWindow()
{
    Fixture fx;
    // The bench workbook's flag is set in advance so that a lot window clearing it would show at
    // both later checks.
    Globals::DataModified = true; // the bench workbook holds unsaved rows
    auto* first = new Flot;
    auto* second = new Flot;
    first->setCurrentLotNumber(1);
    second->setCurrentLotNumber(2);
    first->Show();
    first->setToBeSaved(true);
    second->Show(); // loading a new window clears nobody else's mark
    second->setToBeSaved(true);
    QCOMPARE(first->ToBeSaved(), int16_t(-1));

    {
        ScriptedPrompts script;
        script.answer(Mb::No, QStringLiteral("#174 - 1"));
        QVERIFY(first->Close());
        // Dropping the first lot leaves the second marked: it still asks.
        script.answer(Mb::Cancel, QStringLiteral("#174 - 2"));
        QVERIFY(!second->Close());
        QVERIFY2(script.finished(), qPrintable(script.report()));
    }
    QCOMPARE(second->ToBeSaved(), int16_t(-1));
    QCOMPARE(Globals::DataModified, true);

    // Saving one window clears only its own mark.
    auto* third = new Flot79X;
    third->Show();
    third->setToBeSaved(true);
    {
        ScriptedPrompts script;
        script.save(m_dir.filePath(QStringLiteral("second.xls")));
        second->b_save->click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
    }
    QCOMPARE(second->ToBeSaved(), int16_t(0));
    QCOMPARE(third->ToBeSaved(), int16_t(-1));
    QCOMPARE(Globals::DataModified, true);
}

void TestLotWindows::loggerWindowsKeepTheirOwnFlags()
{
    Fixture fx;
    Globals::CurrentModel = QStringLiteral("RQ 53377");
    auto* saved = new Flot53377;
    auto* unsaved = new Flot53377;
    saved->Show();
    unsaved->Show();
    saved->setToBeSavedFlag(-1);
    unsaved->setToBeSavedFlag(-1);
    {
        ScriptedPrompts script;
        script.save(m_dir.filePath(QStringLiteral("logger.xls")));
        saved->b_save->click();
        // No answer is scripted yet, so the saved window must close without a question. The Cancel
        // added next is meant for the unsaved one alone.
        QVERIFY(saved->Close());
        script.answer(Mb::Cancel, QStringLiteral("#23"));
        QVERIFY(!unsaved->Close());
        QVERIFY2(script.finished(), qPrintable(script.report()));
    }

    // With another model selected the marked window refuses silently; once
    // saved it closes.
    Globals::CurrentModel = QStringLiteral("RQ 794");
    {
        ScriptedPrompts script;
        QVERIFY(!unsaved->Close());
        // Discard goes through the same check and is refused as silently as Close. The flush after
        // it would delete the window if it had been let go, so the list then proves it is still
        // there.
        unsaved->b_discard->click();
        Fixture::flushDeletes();
        QVERIFY(fx.area.subWindowList().contains(unsaved->subWindow()));
        script.save(m_dir.filePath(QStringLiteral("logger2.xls")));
        // Saving works whichever model is selected. Once the flag is clear the model no longer
        // stands in the way of closing.
        unsaved->b_save->click();
        QVERIFY(unsaved->Close());
        QVERIFY2(script.finished(), qPrintable(script.report()));
    }
}

void TestLotWindows::mainWindowExitAsksEveryWindow()
{
    Fixture fx;
    auto* a = new Flot;
    auto* b = new Flot;
    a->setCurrentLotNumber(1);
    b->setCurrentLotNumber(2);
    a->Show();
    b->Show();
    a->setToBeSaved(true);
    b->setToBeSaved(true);
    ScriptedPrompts script;
    // One answer per window: the No lets one go and the Cancel keeps the other. Which window is
    // asked first is not checked, only that one is left.
    script.answer(Mb::No).answer(Mb::Cancel);
    fx.area.closeAllSubWindows();
    Fixture::flushDeletes();
    QVERIFY2(script.finished(), qPrintable(script.report()));
    // One window refused: it stays, so the program stays open.
    QCOMPARE(fx.area.subWindowList().size(), 1);
}

// ---- discard, unload, activate ---------------------------------------------------

void TestLotWindows::discardAndUnload_data()
{
    QTest::addColumn<QString>("cls");
    QTest::addColumn<bool>("connected");
    QTest::addColumn<bool>("reopened");   // caption of a reopened file (entry 72)
    QTest::addColumn<bool>("getlot");
    QTest::addColumn<bool>("open");
    QTest::addColumn<bool>("mainModels");
    QTest::addColumn<bool>("benchModels");

    // Get-lot follows the connection in every row. Open comes on for a reopened Flot and for
    // Flot79X and Flot197X in all their rows. The model list enabled is the main window's, except
    // for Flot50277, which enables the bench window's.
    QTest::newRow("Flot connected") << "Flot" << true << false << true << false << true << false;
    QTest::newRow("Flot disconnected") << "Flot" << false << false << false << false << true << false;
    QTest::newRow("Flot reopened file") << "Flot" << false << true << false << true << true << false;
    QTest::newRow("Flot79X connected") << "Flot79X" << true << false << true << true << true << false;
    QTest::newRow("Flot79X disconnected, reopened") << "Flot79X" << false << true << false << true << true << false;
    QTest::newRow("Flot197X connected, downloaded") << "Flot197X" << true << false << true << true << true << false;
    QTest::newRow("Flot197X disconnected") << "Flot197X" << false << false << false << true << true << false;
    QTest::newRow("Flot50277") << "Flot50277" << false << false << false << false << false << true;
    QTest::newRow("Flot53377 connected") << "Flot53377" << true << false << true << false << true << false;
}

void TestLotWindows::discardAndUnload()
{
    QFETCH(QString, cls);
    QFETCH(bool, connected);
    QFETCH(bool, reopened);
    QFETCH(bool, getlot);
    QFETCH(bool, open);
    QFETCH(bool, mainModels);
    QFETCH(bool, benchModels);

    Fixture fx;
    Globals::PortableConnected = connected;
    LotWindow* w = make(cls);
    // A downloaded RQ 79X/RQ197X lot has LogType 5 before it loads.
    if (!reopened)
        w->setProperty("LogType", 5);
    w->Show();
    // Done after Show, because loading writes a caption of its own. The reopened state is
    // recognised by this caption.
    if (reopened)
        w->setCaption(QStringLiteral("#72"));
    // Everything is switched off first, so a control found enabled afterwards was enabled by the
    // discard.
    fx.main.disableAll();
    fx.bench.disableAll();

    ScriptedPrompts script;
    // The window is unmarked, so Discard asks nothing and the empty script must stay unused.
    w->b_discard->click();
    QVERIFY2(script.finished(), qPrintable(script.report()));
    QCOMPARE(fx.main.getlot.isEnabled(), getlot);
    QCOMPARE(fx.main.open.isEnabled(), open);
    QCOMPARE(fx.main.models.isEnabled(), mainModels);
    QCOMPARE(fx.bench.models.isEnabled(), benchModels);
}

void TestLotWindows::discardRefusedStillEnablesModelList()
{
    Fixture fx;
    auto* w = new Flot;
    w->Show();
    w->setToBeSaved(true);
    fx.main.disableAll();
    ScriptedPrompts script;
    // The user refuses to discard: the window and its mark stay and Open stays off, but the model
    // list is enabled all the same.
    script.answer(Mb::Cancel);
    w->b_discard->click();
    QVERIFY2(script.finished(), qPrintable(script.report()));
    Fixture::flushDeletes();
    QCOMPARE(fx.area.subWindowList().size(), 1);
    QCOMPARE(w->ToBeSaved(), int16_t(-1));
    QVERIFY(fx.main.models.isEnabled());
    QVERIFY(!fx.main.open.isEnabled());
}

void TestLotWindows::activateDisablesGetLot()
{
    Fixture fx;
    auto* a = new Flot;
    auto* b = new Flot50277;
    a->Show();
    b->Show();
    // Enabled only after both windows are shown, because showing a window activates it and would
    // switch the button off again.
    fx.main.getlot.setEnabled(true);
    // The second window was shown last and may already be active. Going to the first one makes the
    // next step a real change of window.
    fx.area.setActiveSubWindow(a->subWindow());
    fx.area.setActiveSubWindow(b->subWindow());
    QVERIFY(!fx.main.getlot.isEnabled());
    // Switched on again so that the return to the Flot window is tested on its own as well.
    fx.main.getlot.setEnabled(true);
    fx.area.setActiveSubWindow(a->subWindow());
    QVERIFY(!fx.main.getlot.isEnabled());
}

// ---- captions -------------------------------------------------------------------

void TestLotWindows::captions_data()
{
    QTest::addColumn<QString>("cls");
    QTest::addColumn<int>("portable");
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("logType");
    QTest::addColumn<QString>("channel");
    QTest::addColumn<int>("lot");          // -1: never set
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("buttons"); // print, save, export, discard, plot

    // The button texts in the order print, save, export, discard, plot: one set for Portable
    // operation and one for Bench-Top. The designed texts are what a window shows when its load
    // leaves them alone.
    const QStringList printer{"#28", "#27", "#29", "#30", "#52"};
    const QStringList bench{"#9", "#8", "#36", "#392", "#52"};
    const QStringList designed{"Print", "Save", "Export", "Discard", "Plot"};
    QTest::newRow("Flot") << "Flot" << 1 << "RQ 794" << 0 << "" << 12 << "#174 - 12" << printer;
    QTest::newRow("Flot lot never set") << "Flot" << 1 << "RQ 794" << 0 << "" << -1 << "#174 - 0" << printer;
    // For this model CurrentLotNumber() reads 1, see lotNumberRead, but the caption is made from
    // the stored number.
    QTest::newRow("Flot Y 791 shows the stored number") << "Flot" << 1 << "Y 791" << 0 << "" << 9 << "#174 - 9" << printer;
    QTest::newRow("Flot in Bench-Top") << "Flot" << 0 << "TZ 9444-77" << 0 << "" << 3 << "#391 - 3" << bench;
    // The channel text ends in a blank and the separator begins with one, hence the two blanks in
    // the expected caption.
    QTest::newRow("Flot79X downloaded") << "Flot79X" << 1 << "RQ 794" << 5 << "Ch.1 - pH " << 4 << "Ch.1 - pH  - #174 4" << printer;
    QTest::newRow("Flot79X reopened") << "Flot79X" << 1 << "RQ 794" << 0 << "Ch.1 - pH " << 4 << "#72" << printer;
    QTest::newRow("Flot197X downloaded") << "Flot197X" << 1 << "RQ 1977" << 5 << "LOT A" << 2 << "#174 - LOT A" << printer;
    // Only LogType 5 gives the caption of a downloaded lot; 6 is treated like a reopened file.
    QTest::newRow("Flot197X LogType 6") << "Flot197X" << 1 << "RQ 1977" << 6 << "LOT A" << 2 << "#72" << printer;
    QTest::newRow("Flot50277") << "Flot50277" << 0 << "RQ 50277" << 0 << "" << 2 << "#391 - 2" << bench;
    // The wording follows the operating mode, not the class: the same window reads as entry 391 in
    // Bench-Top and as entry 174 here.
    QTest::newRow("Flot50277 in Portable") << "Flot50277" << 1 << "RQ 50277" << 0 << "" << 2 << "#174 - 2" << printer;
    QTest::newRow("Flot53377") << "Flot53377" << 1 << "RQ 53377" << 0 << "" << 5 << "#174 - 5" << printer;
    // With another model selected the logger window does not rename itself, so the texts of its
    // design remain.
    QTest::newRow("Flot53377 other model") << "Flot53377" << 1 << "RQ 794" << 0 << "" << 5 << "Lot #" << designed;
}

void TestLotWindows::captions()
{
    QFETCH(QString, cls);
    QFETCH(int, portable);
    QFETCH(QString, model);
    QFETCH(int, logType);
    QFETCH(QString, channel);
    QFETCH(int, lot);
    QFETCH(QString, caption);
    QFETCH(QStringList, buttons);

    Fixture fx;
    Globals::PortableMode = portable;
    Globals::CurrentModel = model;
    LotWindow* w = make(cls);
    // These members have to be set before Show, which builds the caption from them. A zero, empty
    // or negative column leaves the window's own default in place.
    if (logType)
        w->setProperty("LogType", logType);
    if (!channel.isEmpty())
        w->setProperty("Channel", channel);
    if (lot >= 0)
        w->setProperty("CurrentLotNumber", lot);
    w->Show();
    QCOMPARE(w->Caption(), caption);
    // The title of the MDI frame has to follow the caption, since the two are held by different
    // widgets.
    QCOMPARE(w->subWindow()->windowTitle(), caption);
    const QStringList shown{w->b_print->text(), w->b_save->text(), w->b_export->text(), w->b_discard->text(),
                            w->b_plot->text()};
    QCOMPARE(shown, buttons);
    QCOMPARE(w->ToBeSaved(), int16_t(0));
}

// ---- members --------------------------------------------------------------------

void TestLotWindows::lotNumberRead_data()
{
    QTest::addColumn<QString>("cls");
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("read");

    QTest::newRow("Flot") << "Flot" << "RQ 794" << 11;
    // For this model and for RQ 56246-77 the lot number reads as 1 whatever was stored. Flot,
    // Flot50277 and Flot53377 do so, while Flot79X and Flot197X return the stored 11.
    QTest::newRow("Flot Y 791") << "Flot" << "Y 791" << 1;
    // Blanks around the model name must not defeat the comparison.
    QTest::newRow("Flot RQ 56246-77 with blanks") << "Flot" << " RQ 56246-77 " << 1;
    QTest::newRow("Flot50277 Y 791") << "Flot50277" << "Y 791" << 1;
    QTest::newRow("Flot53377 RQ 56246-77") << "Flot53377" << "RQ 56246-77" << 1;
    QTest::newRow("Flot79X Y 791") << "Flot79X" << "Y 791" << 11;
    QTest::newRow("Flot197X RQ 56246-77") << "Flot197X" << "RQ 56246-77" << 11;
}

void TestLotWindows::lotNumberRead()
{
    QFETCH(QString, cls);
    QFETCH(QString, model);
    QFETCH(int, read);
    Fixture fx;
    Globals::CurrentModel = model;
    // This window is not shown, so no MDI frame takes it over and the test deletes it itself.
    std::unique_ptr<LotWindow> w(make(cls));
    w->setCurrentLotNumber(11);
    QCOMPARE(int(w->CurrentLotNumber()), read);
    // The property has to go through the same rule as the method and not expose the stored number.
    QCOMPARE(w->property("CurrentLotNumber").toInt(), read);
}

void TestLotWindows::membersByName()
{
    Fixture fx;
    auto* w79 = new Flot79X;
    // setProperty returns true only for a property the class declares; for an unknown name Qt adds
    // a dynamic one and returns false. Each QVERIFY therefore checks that the name exists.
    QVERIFY(w79->setProperty("LotMode", 14));
    QVERIFY(w79->setProperty("StoredLotNo", 3));
    // A second name for the lot number: what is written through it is read back by
    // CurrentLotNumber().
    QVERIFY(w79->setProperty("CurrentLotNum", 6));
    QCOMPARE(w79->LotMode, int16_t(14));
    QCOMPARE(w79->StoredLotNo, int16_t(3));
    QCOMPARE(int(w79->CurrentLotNumber()), 6);

    auto* w197 = new Flot197X;
    QVERIFY(w197->setProperty("LotName", QStringLiteral("pH lot")));
    QVERIFY(w197->setProperty("ChannelNo", 2));
    QVERIFY(w197->setProperty("IonUnit", QStringLiteral("ppm")));
    QCOMPARE(w197->LotName, QStringLiteral("pH lot"));
    QCOMPARE(w197->ChannelNo, int16_t(2));

    auto* logger = new Flot53377;
    QVERIFY(logger->setProperty("LotType", 2));
    QCOMPARE(logger->LotType, int16_t(2));
    QVERIFY(logger->setProperty("Width", 6000.0));
    // Width is in twips but the window is sized in whole pixels. At 96 dpi a pixel is 1440 / 96 =
    // 15 twips, so the result may be off by that much.
    QVERIFY(qAbs(logger->WidthTwips() - 6000) < 16);
    QVERIFY(logger->setProperty("Tag", QStringLiteral("REVIEW")));
    QCOMPARE(logger->Tag, QStringLiteral("REVIEW"));
    logger->Show();
    // True written by name is -1; a logger window keeps other values as given.
    QVERIFY(logger->setProperty("ToBeSaved", true));
    QCOMPARE(logger->ToBeSaved(), int16_t(-1));
    QVERIFY(logger->setProperty("ToBeSaved", 1));
    QCOMPARE(logger->ToBeSaved(), int16_t(1));
    bool result = false;
    // can_discard has to be callable by name. It returns true because the flag is 1 at this point,
    // which is not -1.
    QVERIFY(QMetaObject::invokeMethod(logger, "can_discard", Q_RETURN_ARG(bool, result)));
    QVERIFY(result);

    // Closed as a plain widget, the window takes its MDI frame along.
    auto* plain = new Flot;
    plain->Show();
    // Uses QWidget's close() and not the window's own Close(): the frame must go along, or an
    // empty one would stay in the area.
    QVERIFY(plain->close());
    Fixture::flushDeletes();
    // Just the logger window is left: the Flot79X and Flot197X windows were created but are shown
    // only below.
    QCOMPARE(fx.area.subWindowList().size(), 1);

    // The windows looked up by name at run time.
    w79->Show();
    w197->Show();
    // The name is given in capitals although the class is spelled Flot79X, so the lookup has to
    // ignore case.
    QVERIFY(ArkiFunz::IsFormLoaded(QStringLiteral("FLOT79X")));
    QVERIFY(ArkiFunz::IsFormLoaded(QStringLiteral("FLOT197X")));
    for (const char* control : {"Sheet1", "F1Book2", "b_save", "b_plot", "b_export", "b_print", "b_discard"})
        QVERIFY2(w79->findChild<QWidget*>(QLatin1String(control)), control);
}

// ---- layout ---------------------------------------------------------------------

namespace {
double twipsX(int px) { return platform::ui::pixelsToTwipsX(px); }
double twipsY(int px) { return platform::ui::pixelsToTwipsY(px); }
// One pixel is 15 twips here; the extra half keeps an exact one pixel difference inside the limit.
const double pixel = 15.5; // one pixel of rounding at 96 dpi
} // namespace

void TestLotWindows::resizeRules()
{
    Fixture fx;
    auto* w = new Flot;
    w->Show();
    QVERIFY(qAbs(w->WidthTwips() - 7185) < pixel);
    QVERIFY(qAbs(w->HeightTwips() - 4005) < pixel);
    // The MDI frame is resized, not the lot window, because the expected positions are worked out
    // from the outer size.
    w->subWindow()->resize(platform::ui::twipsToPixelsX(9000), platform::ui::twipsToPixelsY(6000));
    // The button row belongs at 6000 - 372 - 500 = 5128 twips, and the other buttons share that
    // top.
    QVERIFY(qAbs(twipsY(w->b_print->y()) - (6000 - 372 - 500)) < pixel);
    for (QWidget* b : {w->b_save, w->b_export, w->b_discard, w->b_plot})
        QCOMPARE(b->y(), w->b_print->y());
    // Discard is tied to the right edge at 9000 - 1332 - 120 = 7548. The sheet becomes 8880 wide
    // and 4998 high.
    QVERIFY(qAbs(twipsX(w->b_discard->x()) - (9000 - 1332 - 120)) < pixel);
    QVERIFY(qAbs(twipsX(w->Sheet1->width()) - (9000 - 0 - 120)) < pixel);
    QVERIFY(qAbs(twipsY(w->Sheet1->height()) - (6000 - 372 - 500 - 30 - 100)) < pixel);
    // The other buttons keep their lefts.
    QVERIFY(qAbs(twipsX(w->b_save->x()) - 1395) < pixel);

    // Too low for the sheet: its height stays, the other steps run.
    const int sheetHeight = w->Sheet1->height();
    // At 600 twips the sheet's height would be 600 - 1002 = -402. That step has to be skipped
    // while the button row and the width are still adjusted.
    w->subWindow()->resize(platform::ui::twipsToPixelsX(6000), platform::ui::twipsToPixelsY(600));
    // Read back instead of assumed, because the frame may not shrink as far as asked. The next
    // line makes sure that the height is still too small for the case to mean anything.
    const double height = w->HeightTwips();
    QVERIFY(height - 372 - 500 - 30 - 100 < 0);
    QCOMPARE(w->Sheet1->height(), sheetHeight);
    QVERIFY(qAbs(twipsY(w->b_print->y()) - (height - 372 - 500)) < pixel);
    QVERIFY(qAbs(twipsX(w->Sheet1->width()) - (6000 - 120)) < pixel);
}

void TestLotWindows::minimisedKeepsLayout()
{
    Fixture fx;
    auto* w = new Flot53377;
    w->Show();
    w->subWindow()->resize(platform::ui::twipsToPixelsX(9000), platform::ui::twipsToPixelsY(6000));
    const QRect sheet = w->Sheet1->geometry();
    const QRect discard = w->b_discard->geometry();
    w->subWindow()->showMinimized();
    // Minimising also resizes the frame; the rules must not run on that size, or the layout would
    // collapse.
    QCOMPARE(w->Sheet1->geometry(), sheet);
    QCOMPARE(w->b_discard->geometry(), discard);
    w->subWindow()->showNormal();
    // Compared with the size after the restore, so the rules have to have run again for it.
    QVERIFY(qAbs(twipsX(w->Sheet1->width()) - (w->WidthTwips() - 120)) < pixel);
    QVERIFY(qAbs(twipsY(w->b_print->y()) - (w->HeightTwips() - 372 - 500)) < pixel);
}

void TestLotWindows::loggerWidthAtLoad()
{
    Fixture fx;
    auto* logger = new Flot50277;
    auto* generic = new Flot;
    logger->Show();
    generic->Show();
    // A logger window widens itself by 200 at load, from 5055 to 5255 twips, and its sheet follows
    // to 5135. The plain Flot keeps its 7185.
    QVERIFY(qAbs(logger->WidthTwips() - (5055 + 200)) < pixel);
    QVERIFY(qAbs(logger->HeightTwips() - 4680) < pixel);
    // Two roundings meet here, the window's and the sheet's, hence twice the tolerance.
    QVERIFY(qAbs(twipsX(logger->Sheet1->width()) - (5055 + 200 - 120)) < 2 * pixel);
    QVERIFY(logger->b_plot->isEnabled());
    QVERIFY(qAbs(generic->WidthTwips() - 7185) < pixel);
}

// ---- sheet events ----------------------------------------------------------------

void TestLotWindows::doubleClickUnlocks_data()
{
    QTest::addColumn<QString>("cls");
    QTest::addColumn<int>("nch");
    QTest::addColumn<int>("lotType");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("col");
    QTest::addColumn<bool>("unlocks");

    // For Flot and Flot79X the column is the channel count plus 3: 2 channels give 5 and 1 channel
    // gives 4.
    QTest::newRow("Flot last column") << "Flot" << 2 << 0 << 3 << 5 << true;
    QTest::newRow("Flot heading row") << "Flot" << 2 << 0 << 0 << 5 << false;
    QTest::newRow("Flot other column") << "Flot" << 2 << 0 << 3 << 4 << false;
    QTest::newRow("Flot79X last column") << "Flot79X" << 1 << 0 << 1 << 4 << true;
    // For Flot50277 the lot type alone picks the column, 5, 3 or 7. For Flot53377 the type 1 rows
    // use 2 channels and open column 7, while types 0 and 4 open nothing at column 3.
    QTest::newRow("Flot50277 type 1") << "Flot50277" << 0 << 1 << 2 << 5 << true;
    QTest::newRow("Flot50277 type 2") << "Flot50277" << 0 << 2 << 2 << 3 << true;
    QTest::newRow("Flot50277 type 3") << "Flot50277" << 0 << 3 << 2 << 7 << true;
    QTest::newRow("Flot53377 type 1, nch 2") << "Flot53377" << 2 << 1 << 2 << 7 << true;
    QTest::newRow("Flot53377 type 1, wrong column") << "Flot53377" << 2 << 1 << 2 << 5 << false;
    QTest::newRow("Flot53377 type 4") << "Flot53377" << 0 << 4 << 2 << 3 << false;
    QTest::newRow("Flot53377 type 0") << "Flot53377" << 0 << 0 << 2 << 3 << false;
}

void TestLotWindows::doubleClickUnlocks()
{
    QFETCH(QString, cls);
    QFETCH(int, nch);
    QFETCH(int, lotType);
    QFETCH(int, row);
    QFETCH(int, col);
    QFETCH(bool, unlocks);

    Fixture fx;
    // The count is captured by value because the source stays installed after this function has
    // returned.
    workbook::setPortableChannelCountSource([nch] { return int16_t(nch); });
    LotWindow* w = make(cls);
    w->setProperty("LotType", lotType);
    w->Show();
    // Row 0 is the heading and has no cell of its own to inspect, so the row below it is checked
    // for staying locked.
    const int r = qMax(row, 1);
    Q_EMIT w->Sheet1->DblClick(row, col);
    QCOMPARE(!w->Sheet1->CellLocked(r, col), unlocks);
    // The column and its right neighbour are unlocked together; the next line makes sure it stops
    // there.
    QCOMPARE(!w->Sheet1->CellLocked(r, col + 1), unlocks);
    QVERIFY(w->Sheet1->CellLocked(r, col + 2));
    // Unlocking a cell changes no data, so the lot must not count as unsaved yet.
    QCOMPARE(w->ToBeSaved(), int16_t(0));
}

void TestLotWindows::endEditMarksUnsaved()
{
    Fixture fx;
    auto* generic = new Flot;
    auto* logger = new Flot53377;
    generic->Show();
    logger->Show();
    Q_EMIT generic->Sheet1->EndEdit(QStringLiteral("remark"));
    QCOMPARE(generic->ToBeSaved(), int16_t(-1));
    // Checked before the logger's own edit, which shows that the first signal reached only the
    // window it belongs to.
    QCOMPARE(logger->ToBeSaved(), int16_t(0));
    Q_EMIT logger->Sheet1->EndEdit(QStringLiteral("remark"));
    QCOMPARE(logger->ToBeSaved(), int16_t(-1));
    QCOMPARE(Globals::DataModified, false);
}

void TestLotWindows::mouseDownGoesToLotsMenu()
{
    Fixture fx;
    auto* w = new Flot50277;
    auto* portable = new Flot53377;
    w->Show();
    portable->Show();
    // The lots menu is the bench window's: without one, a click of either
    // button in either window asks nothing.
    ScriptedPrompts script;
    Q_EMIT w->Sheet1->MouseDown(1, 0, 10, 10);
    Q_EMIT w->Sheet1->MouseDown(2, 0, 10, 10);
    Q_EMIT portable->Sheet1->MouseDown(2, 0, 10, 10);
    QVERIFY2(script.finished(), qPrintable(script.report()));
}

void TestLotWindows::plotButtonHiddenAndNamed()
{
    Fixture fx;
    auto* w = new Flot;
    w->Show();
    // click() does nothing on a disabled button but works on a hidden one, so the button is
    // enabled while it stays out of sight.
    w->b_plot->setEnabled(true);
    QVERIFY(!w->b_plot->isVisible());
    // The graph window's lot Plot, called directly: one selected cell plots
    // the whole lot sheet under the quantities of the portable table row.
    for (int r = 1; r <= 3; ++r) {
        w->Sheet1->SetNumberRC(r, 1, 46000);
        // Column 2 holds fractions of a day: r / 1440 is r minutes. Row 3 is thus 2 minutes after
        // row 1, which gives the 120 seconds expected at point 3.
        w->Sheet1->SetNumberRC(r, 2, r / 1440.0);
        // The values are 7, 8 and 9, so point 3 of series 1 must be 9.
        w->Sheet1->SetTextRC(r, 3, QString::number(r + 6));
        w->Sheet1->SetTextRC(r, 4, QStringLiteral("25.0"));
    }
    // Two quantities, counted from 1: entry 0 stays empty. That is why only series 1 and 2 are
    // enabled below and the unit of series 2 is found at index 2.
    Globals::PrinterCommands.nch = 2;
    Globals::PrinterCommands.descr = {QString(), QStringLiteral("pH"), QStringLiteral("°C"), QString(), QString()};
    // A single selected cell stands for the whole sheet, so 3 points are expected and not 1.
    w->Sheet1->SetSelection(2, 2, 2, 2);
    ScriptedPrompts script;
    w->b_plot->click();
    QVERIFY2(script.finished(), qPrintable(script.report()));
    QVERIFY(graph::GraphWindow());
    QCOMPARE(Globals::GraphPointCount, 3);
    QCOMPARE(Globals::GraphValues[1][3], 9.0);
    QCOMPARE(Globals::GraphTimes[3], 120.0);
    QCOMPARE(Globals::PlotUnits[2], QStringLiteral("°C"));
    QCOMPARE(Globals::SeriesEnabled, (std::array<int16_t, 5>{0, 1, 1, 0, 0}));
    graph::GraphWindow()->Command2_Click();
    // The graph window is deleted later, from the event queue; GraphWindow() is null only once
    // that has run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!graph::GraphWindow());
    Globals::PrinterCommands = {};
}

// ---- save and export -------------------------------------------------------------

void TestLotWindows::saveClearsTheMarkOnlyWhenWritten_data()
{
    QTest::addColumn<int>("flag");
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<int>("after");
    // The flag afterwards has to equal the flag before in every row but the last: neither a
    // cancelled nor a failed save may set or clear it.
    QTest::newRow("cancelled, nothing unsaved") << 0 << "cancel" << 0;
    QTest::newRow("cancelled, unsaved rows") << -1 << "cancel" << -1;
    QTest::newRow("failed, nothing unsaved") << 0 << "fail" << 0;
    QTest::newRow("failed, unsaved rows") << -1 << "fail" << -1;
    QTest::newRow("written") << -1 << "write" << 0;
}

void TestLotWindows::saveClearsTheMarkOnlyWhenWritten()
{
    QFETCH(int, flag);
    QFETCH(QString, outcome);
    QFETCH(int, after);
    Fixture fx;
    LotWindow* w = make(QStringLiteral("Flot"));
    w->setCurrentLotNumber(3);
    w->Sheet1->SetEntryRC(1, 1, QStringLiteral("7.01"));
    w->Show();
    w->setToBeSavedFlag(int16_t(flag));
    // The folder is never created, so opening this file for writing fails.
    const QString unwritable = m_dir.filePath(QStringLiteral("no-such-folder/lot.xls"));
    {
        ScriptedPrompts script;
        // A cancelled save shows just the dialog. A failed one shows the dialog and then a message
        // naming the file. A written one has no message, so an unexpected one would find no
        // answer.
        if (outcome == QLatin1String("cancel"))
            script.save(QString());
        else if (outcome == QLatin1String("fail"))
            script.save(unwritable).answer(Mb::OK, unwritable);
        else
            script.save(m_dir.filePath(QStringLiteral("lot-written.xls")));
        w->b_save->click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
    }
    QCOMPARE(w->ToBeSaved(), int16_t(after));
    // A marked window asks before it closes; with the flag cleared there is nothing left to ask
    // about when this row ends.
    w->setToBeSavedFlag(0);
}

void TestLotWindows::exportFailureIsReported()
{
    Fixture fx;
    LotWindow* w = make(QStringLiteral("Flot"));
    w->Sheet1->SetEntryRC(1, 1, QStringLiteral("7.01"));
    w->Show();
    const QString path = m_dir.filePath(QStringLiteral("no-such-folder/lot.CSV"));
    ScriptedPrompts script;
    // The message has to contain the path, its closing quote and the system's own reason for a
    // missing folder, so a bare "failed" would not do.
    script.save(path).answer(Mb::OK, path + QStringLiteral("\": ") + SystemReason(ENOENT));
    w->b_export->click();
    QVERIFY2(script.finished(), qPrintable(script.report()));
}

// ---- typing -----------------------------------------------------------------------

// A value of the lot is changed only by a deliberate edit: a key typed at
// a cell that holds something, or Delete over it, changes nothing; a double
// click or F2 opens it; an empty cell takes typing.
void TestLotWindows::strayTypingKeepsValues_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("col");
    QTest::addColumn<Opening>("opening");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("text");   // the cell's text afterwards

    // Cell (1,1) holds a date text, (1,4) the value 7.01, (2,3) nothing.
    QTest::newRow("characters over a date") << 1 << 1 << Opening::None << "x004\n" << "26/12/2013";
    QTest::newRow("a character over a value") << 1 << 4 << Opening::None << "9\n" << "7.01";
    QTest::newRow("a space over a value") << 1 << 4 << Opening::None << " \n" << "7.01";
    // Delete gets no Return after it: it would act on the cell at once, without an editor.
    QTest::newRow("Delete over a value") << 1 << 4 << Opening::None << "\x7f" << "7.01";
    QTest::newRow("typing into an empty cell") << 2 << 3 << Opening::None << "ab\n" << "ab";
    // Ctrl+A selects the old text so that typing replaces it. The literal is split because a hex
    // escape takes in every hex digit that follows, and a, b and c are hex digits.
    QTest::newRow("a double click, then typing") << 1 << 4 << Opening::DoubleClick << "\x01" "abc\n" << "abc";
    QTest::newRow("F2, then typing") << 1 << 4 << Opening::F2 << "\x01" "abc\n" << "abc";
}

void TestLotWindows::strayTypingKeepsValues()
{
    QFETCH(int, row);
    QFETCH(int, col);
    QFETCH(Opening, opening);
    QFETCH(QString, keys);
    QFETCH(QString, text);

    Fixture fx;
    QVERIFY(activeArea(fx));
    auto* w = new Flot;
    w->Show();
    w->Sheet1->SetMaxCol(4);
    w->Sheet1->SetTextRC(1, 1, QStringLiteral("26/12/2013"));
    w->Sheet1->SetTextRC(1, 4, QStringLiteral("7.01"));
    // Kept to tell at the end whether the row changed the cell at all.
    const QString before = w->Sheet1->TextRC(row, col);
    // The cell current as the program left it, or as the user opens it.
    w->Sheet1->SetActiveCell(row, col);
    w->Sheet1->Refresh();
    QTableView* view = w->Sheet1->view();
    // The keys below go to the current cell, so the case is only valid if the grid agrees with
    // SetActiveCell.
    QCOMPARE(view->currentIndex(), view->model()->index(row - 1, col - 1));
    view->setFocus();
    // Focus arrives through the event loop, so this waits for it instead of checking once.
    QTRY_COMPARE(QApplication::focusWidget(), view);
    if (opening == Opening::DoubleClick) {
        const QPoint cell = cellRect(w, row, col).center();
        // A double click is sent as a user makes it, with a single click on the cell before it.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell);
    } else if (opening == Opening::F2) {
        QTest::keyClick(view, Qt::Key_F2);
    }
    // An opened editor lives inside the viewport. Typing has to wait until it holds the focus, or
    // the first keys would go to the grid and be dropped.
    if (opening != Opening::None)
        QTRY_VERIFY(view->viewport()->isAncestorOf(QApplication::focusWidget()));
    typeKeys(keys);
    QCOMPARE(w->Sheet1->TextRC(row, col), text);
    // The mark must follow the text exactly: set when the cell changed, clear when a stray key was
    // turned away.
    QCOMPARE(w->ToBeSaved() != 0, text != before);
}

// A window the program opens while the user types into another one, or has
// clicked into a cell of it, shows in front and leaves the keys where the
// user types them, until the user moves to it; after a click elsewhere it
// opens active.
void TestLotWindows::openedWhileTypingTakesNoKeys_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<bool>("keepsKeys");
    // The first two rows differ in whether an editor is open: "ab" is typed without Return and so
    // is still being edited when the new window appears, while the second row has only clicked
    // into the cell.
    QTest::newRow("typing into another lot") << QStringLiteral("ab") << true;
    QTest::newRow("clicked into another lot's cell") << QString() << true;
    QTest::newRow("a click elsewhere last") << QString() << false;
}

void TestLotWindows::openedWhileTypingTakesNoKeys()
{
    QFETCH(QString, before);
    QFETCH(bool, keepsKeys);

    Fixture fx;
    QVERIFY(activeArea(fx));
    auto* typedInto = new Flot;
    typedInto->Show();
    QTableView* grid = typedInto->Sheet1->view();
    // A real mouse click rather than SetActiveCell, because it is the user's own input that
    // decides where the keys stay.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellRect(typedInto, 2, 3).center());
    QTRY_COMPARE(QApplication::focusWidget(), grid);
    typeKeys(before);
    // Near the window's corner, outside the grid's cells: the last click then no longer points to
    // typing.
    if (!keepsKeys)
        QTest::mouseClick(typedInto, Qt::LeftButton, {}, QPoint(2, 2));

    auto* opened = new Flot;
    opened->Show();
    opened->Sheet1->SetTextRC(1, 1, QStringLiteral("7.01"));
    QVERIFY(opened->isVisible());
    // In stacking order the last window is the topmost, so the new one is in front in all three
    // rows, active or not.
    QCOMPARE(fx.area.subWindowList(QMdiArea::StackingOrder).last(), opened->subWindow());
    if (!keepsKeys) {
        QCOMPARE(fx.area.activeSubWindow(), opened->subWindow());
        return;
    }
    QCOMPARE(fx.area.activeSubWindow(), typedInto->subWindow());
    typeKeys(QStringLiteral("cd\n"));
    // The keys go on where they were: "ab" and "cd" join to "abcd" in the first row, and the
    // second row gets "cd" alone. The editor must therefore have survived the opening of the other
    // window.
    QCOMPARE(typedInto->Sheet1->TextRC(2, 3), before + QStringLiteral("cd"));
    QCOMPARE(opened->Sheet1->TextRC(2, 3), QString());

    // The user moves to the new window: the keys go there from then on.
    QTest::mouseClick(opened->Sheet1->view()->viewport(), Qt::LeftButton, {}, cellRect(opened, 2, 3).center());
    // The click alone has to make the new window active; from here on the first window must
    // receive nothing more.
    QCOMPARE(fx.area.activeSubWindow(), opened->subWindow());
    typeKeys(QStringLiteral("ef\n"));
    QCOMPARE(opened->Sheet1->TextRC(2, 3), QStringLiteral("ef"));
    QCOMPARE(typedInto->Sheet1->TextRC(2, 3), before + QStringLiteral("cd"));
}

QTEST_MAIN(TestLotWindows)
#include "tst_lotwindows.moc"
