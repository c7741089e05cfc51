// The application shell: start-up window, mode choice, main window in both
// modes, its commands, its exit, and the about box. Each test runs on a
// temporary copy of the application folder.
#include "dialogs/AboutBox.h"
#include "TestAppFolder.h"
#include "core/AppIdentity.h"
#include "core/Globals.h"
#include "core/IniFiles.h"
#include "core/InstanceMutex.h"
#include "core/IniSchema.h"
#include "core/InstrumentDatabase.h"
#include "app/MainWindow.h"
#include "app/ProductArt.h"
#include "core/RegionalOverride.h"
#include "core/ShellGlobals.h"
#include "app/StartUpWindow.h"
#include "app/SubsystemWiring.h"
#include "core/Subsystems.h"
#include "database/LoggerModels.h"
#include "database/LoggerWindows.h"
#include "platform/basic/DateTime.h"
#include "platform/basic/RuntimeError.h"
#include "platform/comm/LoopLink.h"
#include "platform/db/Database.h"
#include "platform/os/InstanceLock.h"
#include "platform/ui/ScriptedPrompts.h"
#include "platform/ui/Twips.h"
#include "families/rq197x/RQ197XGlobals.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

using platform::ui::Mb::OK;
using platform::ui::ScriptedPrompts;

namespace {
// File names inside the test folder, and the device name that init writes under [Ports], so that
// opening COM1 reaches m_meter instead of real hardware.
const QString kIni = QStringLiteral("8944.ini");
const QString kDict = QStringLiteral("8944en.voc");
const QString kLoopDevice = QStringLiteral("loop:portable");

// A meter that never answers; it records whether the host has the line open.
class SilentMeter final : public platform::comm::LoopPeer {
public:
    bool open = false;
    // Keeps the rate of the latest opening even after the line is closed. One meter serves the
    // whole run, so a rate from an earlier test can still be here until the next opening.
    int baud = 0;
    void hostOpened(const platform::comm::LineSettings& settings, qint64) override
    {
        open = true;
        baud = settings.baud;
    }
    void hostClosed(qint64) override { open = false; }
    void receive(char, qint64) override {}
    QByteArray transmit(qint64) override { return {}; }
    qint64 nextEvent() const override { return -1; }
    bool lineCut(qint64) const override { return false; }
};
} // namespace

// A test writes its keys to the copied 8944.ini, queues the expected messages and dialogs in a
// ScriptedPrompts, and then calls start(), which loads the start-up window and may choose a mode.
// The main window is then reached through Fprinter::instance(). Program state lives in globals, so
// init resets much of it and cleanup takes down the window, the database, the guard and the
// folder. A test that depends on a global init leaves alone must set it itself.
class ShellTest : public QObject {
    Q_OBJECT

private:
    // Made anew by init and deleted by cleanup, so a test's changes to the files end with that
    // test.
    QTemporaryDir* m_dir = nullptr;
    // Ends with a separator, since file names are appended to it directly.
    QString m_folder;
    // Name of the instance guard, unique to this run, so a program or another test run on the same
    // machine does not hold the guard these tests ask for.
    QString m_lockName;
    SilentMeter m_meter;

    QString iniPath() const { return m_folder + kIni; }
    // Reads the dictionary file itself, not Globals::DictTexts, so it also works before a start
    // has loaded the texts. The tests take the result "Boh!" to mean that the entry is missing.
    QString dict(const QString& section, const QString& key) const
    {
        return ArkiFunz::ReadIni(section, key, m_folder + kDict);
    }
    QString ini(const QString& section, const QString& key) const
    {
        return ArkiFunz::ReadIni(section, key, iniPath());
    }
    void writeIni(const QString& section, const QString& key, const QString& value)
    {
        ArkiFunz::WriteIni(section, key, value, iniPath());
    }
    // A start-up window loaded and, when mode >= 0, the mode chosen.
    std::unique_ptr<frmStartUp> start(int mode)
    {
        auto w = std::make_unique<frmStartUp>();
        // Form_Load is called directly, so the window is loaded without being shown. It has to
        // come before the click, because loading takes the guard and reads the settings. Mode 1 is
        // Portable, 0 is Bench-Top, and another value such as -1 leaves the choice open.
        w->Form_Load();
        if (mode == 1)
            w->Command1_Click();
        else if (mode == 0)
            w->Command2_Click();
        return w;
    }
    // The model names in the order the list shows them. It needs a main window, so a start with a
    // chosen mode must come first.
    QStringList listed() const
    {
        QStringList items;
        for (int i = 0; i < Fprinter::instance()->cmb_model->count(); ++i)
            items << Fprinter::instance()->cmb_model->itemText(i);
        return items;
    }
    // The left position in pixels of a design position in twips.
    static int px(int twips) { return platform::ui::twipsToPixelsX(twips); }

private Q_SLOTS:
    void initTestCase()
    {
        // An empty handler lets a test run Exit without ending the test process;
        // app::ProgramEnded() then tells whether the program asked to end.
        app::SetEndProgramHandler([] {});
        app::RegisterSubsystems();
        platform::comm::registerLoopDevice(kLoopDevice, &m_meter);
        m_lockName = QStringLiteral("8944-test-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        // The guard takes its name from this variable. A child process that inherits the
        // environment uses the same name, and secondInstanceRefused depends on that.
        qputenv("INSTANCE_LOCK_8944", m_lockName.toUtf8());
    }

    void init()
    {
        m_dir = new QTemporaryDir;
        QVERIFY(m_dir->isValid());
        bool copied = false;
        m_folder = SetUpTestAppFolder(m_dir->path(), &copied);
        QVERIFY(copied);
        // These two files are checked here so that an incomplete copy fails at once, and not later
        // as a puzzling missing caption or model.
        QVERIFY(QFile::exists(m_folder + QStringLiteral("instr.mdb")));
        QVERIFY(QFile::exists(m_folder + kDict));
        writeIni(QStringLiteral("General"), QStringLiteral("Dictionary"), kDict);
        writeIni(QStringLiteral("General"), QStringLiteral("Name"), QStringLiteral("Ada Lee"));
        writeIni(QStringLiteral("General"), QStringLiteral("Company"), QStringLiteral("Water Lab"));
        // COM1 leads to the silent meter, so a start that opens the port finds a device without
        // real hardware.
        writeIni(QStringLiteral("Ports"), QStringLiteral("COM1"), kLoopDevice);
        // These values outlive a test, as they belong to the process. Without the reset the model,
        // texts or font of the test before would decide what the next one sees.
        Globals::CurrentModel.clear();
        Globals::PortableMode = 0;
        Globals::DictTexts.fill(QString());
        Globals::AppFont = QFont(QStringLiteral("MS Sans Serif"), 8);
        Globals::SaveAsExcel4 = false;
        Globals::PortableConnected = false;
        // Empty services also drop the lambdas a test installed. Those capture local variables by
        // reference, which no longer exist once that test has returned. A test that needs the real
        // services must register them again.
        app::Services() = app::ShellServices{};
        app::ResetProgramEnded();
    }

    void cleanup()
    {
        // The order matters: the main window goes first, while what it uses still exists, then the
        // database workspace and the guard. The folder goes last, because deleting m_dir removes
        // files the others may still have open. Deleting a null instance does nothing, so a test
        // without a main window is fine here.
        delete Fprinter::instance();
        Globals::CloseInstrWorkspace();
        Globals::CloseInstanceMutex();
        delete m_dir;
        m_dir = nullptr;
    }

    void versionText_data()
    {
        QTest::addColumn<int>("major");
        QTest::addColumn<int>("minor");
        QTest::addColumn<QString>("comments");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << 3 << 4 << QString() << QStringLiteral("3.4");
        QTest::newRow("two-digit minor") << 3 << 12 << QString() << QStringLiteral("3.12");
        // The trailing blank is dropped: "Beta 2 " becomes " - Beta 2" after the number.
        QTest::newRow("beta") << 3 << 4 << QStringLiteral("Beta 2 ") << QStringLiteral("3.4 - Beta 2");
        QTest::newRow("lower-case beta") << 3 << 4 << QStringLiteral("beta") << QStringLiteral("3.4 - beta");
        // The word has to stand at the very start, in any mix of capitals. With blanks in front of
        // it the comment adds nothing to the number.
        QTest::newRow("blanks before BETA") << 3 << 4 << QStringLiteral("  BETA 1") << QStringLiteral("3.4");
        QTest::newRow("other comment") << 1 << 0 << QStringLiteral("Release") << QStringLiteral("1.0");
        QTest::newRow("only blanks") << 1 << 0 << QStringLiteral("    ") << QStringLiteral("1.0");
    }
    void versionText()
    {
        QFETCH(int, major);
        QFETCH(int, minor);
        QFETCH(QString, comments);
        QFETCH(QString, expected);
        QCOMPARE(ArkiFunz::ComposeVersionText(major, minor, comments), expected);
    }

    // The start-up window takes its captions from section [Printer] of the
    // dictionary named in 8944.ini; without a usable dictionary the design
    // captions stay.
    void startUpCaptions_data()
    {
        QTest::addColumn<QString>("dictionary");   // "<none>": key missing
        QTest::addColumn<bool>("fromDictionary");
        QTest::newRow("named dictionary") << kDict << true;
        QTest::newRow("key missing: default name") << QStringLiteral("<none>") << true;
        // An empty value is not the same as a missing key: the name is then the folder alone,
        // which is no dictionary file, so the design captions stay. A missing key falls back to
        // the default name instead.
        QTest::newRow("empty value: folder alone") << QString() << false;
        QTest::newRow("file missing") << QStringLiteral("8944xx.voc") << false;
    }
    void startUpCaptions()
    {
        QFETCH(QString, dictionary);
        QFETCH(bool, fromDictionary);
        if (dictionary == QLatin1String("<none>")) {
            // The key is made missing by deleting the whole file. The company is written back
            // because it is checked below; the name is not, which is why lab_name is expected to
            // be empty in this row.
            QFile::remove(iniPath());
            writeIni(QStringLiteral("General"), QStringLiteral("Company"), QStringLiteral("Water Lab"));
        } else {
            writeIni(QStringLiteral("General"), QStringLiteral("Dictionary"), dictionary);
        }
        ScriptedPrompts script;
        auto w = start(-1);
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QVERIFY(!w->Unloaded());
        QCOMPARE(w->windowTitle(), Globals::AppProductName + QStringLiteral(" - ") + Globals::AppVersionText);
        QCOMPARE(w->lab_company->text(), QStringLiteral("Water Lab"));
        // A name the setup program never wrote (left with Exit Setup) is empty.
        QCOMPARE(w->lab_name->text(), dictionary == QLatin1String("<none>") ? QString() : QStringLiteral("Ada Lee"));
        if (fromDictionary) {
            // Guards the comparisons below: if the entry were missing, both sides could agree on
            // "Boh!" and the test would prove nothing.
            QVERIFY(dict(QStringLiteral("Printer"), QStringLiteral("163")) != QLatin1String("Boh!"));
            QCOMPARE(w->Command1->text(), dict(QStringLiteral("Printer"), QStringLiteral("163")));
            QCOMPARE(w->Command2->text(), dict(QStringLiteral("Printer"), QStringLiteral("164")));
            QCOMPARE(w->label1->text(), dict(QStringLiteral("Printer"), QStringLiteral("068")));
            QCOMPARE(w->label3->text(), dict(QStringLiteral("Printer"), QStringLiteral("069")));
        } else {
            QCOMPARE(w->Command1->text(), QStringLiteral("&Portable"));
            QCOMPARE(w->Command2->text(), QStringLiteral("&Bench-Top"));
            QCOMPARE(w->label1->text(), QStringLiteral("Name:"));
            QCOMPARE(w->label3->text(), QStringLiteral("Company:"));
        }
        // The guard is already held once the window is loaded, before a mode is chosen.
        QVERIFY(platform::os::InstanceLock::isHeld(m_lockName));
    }

    // A Greek dictionary holds cp1253 bytes: the start-up captions read as
    // Greek letters, like the texts the windows load from it.
    void startUpCaptionsInGreek()
    {
        const QString greekDict = QStringLiteral("8944gr.voc");
        QFile file(m_folder + greekDict);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Entry 000 of [Index] holds the language name, which marks the dictionary as Greek. The
        // bytes are written raw, so the program has to choose the right code page to get the
        // letters expected below. Entry 164 is left out on purpose of the last check.
        file.write("[Index]\r\n000=\xC5\xEB\xEB\xE7\xED\xE9\xEA\xDC\r\n"
                   "[Printer]\r\n163=&\xD6\xEF\xF1\xE7\xF4\xFC\r\n068=\xBC\xED\xEF\xEC\xE1:\r\n");
        file.close();
        writeIni(QStringLiteral("General"), QStringLiteral("Dictionary"), greekDict);
        ScriptedPrompts script;
        auto w = start(-1);
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QCOMPARE(w->Command1->text(), QString::fromUtf8("&Φορητό"));
        QCOMPARE(w->label1->text(), QString::fromUtf8("Όνομα:"));
        // The file has no entry 164, so this button keeps its design caption while the others are
        // translated.
        QCOMPARE(w->Command2->text(), QStringLiteral("&Bench-Top"));
    }

    // The product art drawn into an image on another thread (as the start-up
    // window draws its picture while it reads its files, and the program its
    // icon) has the pixels of the art drawn into a pixmap on this thread.
    void productArtOnAnotherThread_data()
    {
        QTest::addColumn<bool>("logo");
        QTest::addColumn<QSize>("size");
        QTest::newRow("picture, start-up window size") << false << QSize(389, 89);
        QTest::newRow("picture, large") << false << QSize(1200, 300);
        // QSize() is an invalid size. Both ways of drawing must then agree on the result as well.
        QTest::newRow("picture, no size") << false << QSize();
        QTest::newRow("logo, icon size") << true << QSize(64, 64);
        QTest::newRow("logo, main window size") << true << QSize(97, 49);
    }
    void productArtOnAnotherThread()
    {
        QFETCH(bool, logo);
        QFETCH(QSize, size);
        const QString name = Globals::AppProductName;
        // The drawing thread makes a QImage, since QPixmap belongs to the GUI thread. The lambda
        // captures locals by reference; that holds because result() waits for the drawing within
        // the same statement.
        const QImage drawn = app::DrawInBackground([&] {
                                 return logo ? app::ProductLogoImage(size, name) : app::ProductPictureImage(size, name);
                             }).result();
        const QPixmap here = logo ? app::ProductLogo(size) : app::ProductPicture(size);
        QCOMPARE(drawn.size(), here.size());
        // Images of different formats compare as unequal in Qt, so the pixmap's image is brought
        // to the format of the drawn one first.
        QCOMPARE(drawn, here.toImage().convertToFormat(drawn.format()));
    }

    // The start-up window shows that picture, loaded or only shown, and each
    // window draws its own: drawn as the window shows, it comes in once done,
    // without a wait of the window for it.
    void startUpPicture()
    {
        ScriptedPrompts script;
        auto loaded = start(-1);
        QVERIFY2(script.finished(), qPrintable(script.report()));
        const QImage expected = app::ProductPicture(loaded->Image1->size()).toImage();
        loaded->show();
        // The picture arrives through the event loop some time after show(), so the check is
        // repeated while events are processed. A plain check right after show() could come too
        // early.
        QTRY_VERIFY(!loaded->Image1->pixmap().isNull());
        QCOMPARE(loaded->Image1->pixmap().toImage().convertToFormat(expected.format()), expected);
        loaded->close();
        // This window is shown without Form_Load, so its picture cannot depend on loading. It must
        // match the same expected image, which was drawn for the size of the first window's label.
        frmStartUp shownOnly;
        shownOnly.show();
        QVERIFY(QTest::qWaitForWindowExposed(&shownOnly));
        QTRY_VERIFY(!shownOnly.Image1->pixmap().isNull());
        QCOMPARE(shownOnly.Image1->pixmap().toImage().convertToFormat(expected.format()), expected);
    }

    // Closing the start-up window without a choice releases the guard.
    void closingStartUpReleasesGuard()
    {
        ScriptedPrompts script;
        auto w = start(-1);
        // The handle is checked before closing as well, so the zero below means a guard that was
        // released and not one that was never taken.
        QVERIFY(Globals::InstanceMutexHandle != 0);
        w->close();
        QVERIFY(w->Unloaded());
        QCOMPARE(Globals::InstanceMutexHandle, 0);
        QVERIFY(!platform::os::InstanceLock::isHeld(m_lockName));
        QVERIFY2(script.finished(), qPrintable(script.report()));
    }

    void portableStart()
    {
        writeIni(QStringLiteral("Printer"), QStringLiteral("Instrument"), QStringLiteral("RQ 53377"));
        ScriptedPrompts script;
        auto w = start(1);
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QVERIFY(w->Unloaded());
        QVERIFY(w->ModeChosen);
        QCOMPARE(Globals::PortableMode, 1);
        Fprinter* f = Fprinter::instance();
        QVERIFY(f && f->isVisible());
        // The guard stays held for the rest of the run.
        QVERIFY(Globals::InstanceMutexHandle != 0);

        // Every Printer row listed, sorted, with the stored "RQ 5624677" shown
        // under its list name.
        const QStringList items = listed();
        // A list of some length makes the order check below meaningful; an empty or one-entry list
        // would count as sorted.
        QVERIFY(items.size() > 10);
        QStringList sorted = items;
        // The order ignores case, so the copy is sorted with the same rule and must come out equal
        // to the list.
        std::sort(sorted.begin(), sorted.end(),
                  [](const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) < 0; });
        QCOMPARE(items, sorted);
        QVERIFY(items.contains(QStringLiteral("RQ 56246-77")));
        QVERIFY(!items.contains(QStringLiteral("RQ 5624677")));
        QCOMPARE(f->cmb_model->currentText(), QStringLiteral("RQ 53377"));
        QCOMPARE(Globals::CurrentModel, QStringLiteral("RQ 53377"));

        // Captions from section [Printer] of the dictionary.
        QCOMPARE(Globals::DictTexts[2], dict(QStringLiteral("Printer"), QStringLiteral("002")));
        // Two empty texts would also compare equal, so the entry has to hold something for the
        // captions below to count.
        QVERIFY(!Globals::DictTexts[2].isEmpty());
        QCOMPARE(f->b_settings->text(), Globals::DictTexts[2]);
        QCOMPARE(f->b_connect->text(), Globals::DictTexts[3]);
        QCOMPARE(f->b_exit->text(), Globals::DictTexts[6]);
        QCOMPARE(f->b_about->text(), Globals::DictTexts[40]);
        QCOMPARE(f->DBMenuCmd->text(), Globals::DictTexts[261]);
        QCOMPARE(f->status->text(), Globals::DictTexts[36]);
        QCOMPARE(f->windowTitle(), Globals::AppProductName + QStringLiteral(" - ") + Globals::AppVersionText);
        QVERIFY(f->SSPanel1->isVisible() && f->SSPanel2->isVisible());
        QVERIFY(!f->b_help->isVisible());
        QVERIFY(!f->b_getlot->isEnabled());
        // The upper panel shows the logo, drawn in the size it is shown and
        // put in place once drawn.
        QVERIFY(f->Image1->isVisible());
        // As in the start-up window, the logo is put in place later, so the check is repeated
        // until it has arrived.
        QTRY_VERIFY(!f->Image1->pixmap().isNull());
        const QImage logo = app::ProductLogo(f->Image1->size()).toImage();
        QCOMPARE(f->Image1->pixmap().toImage().convertToFormat(logo.format()), logo);
    }

    // A stored model that is not listed leaves the first model selected and
    // makes it the current model.
    void portableUnknownStoredModel()
    {
        writeIni(QStringLiteral("Printer"), QStringLiteral("Instrument"), QStringLiteral("XY 1"));
        ScriptedPrompts script;
        auto w = start(1);
        QVERIFY2(script.finished(), qPrintable(script.report()));
        // Both are checked because selecting an entry and setting the current model are separate
        // effects: the list could show its first entry while Globals::CurrentModel still held "XY
        // 1" or nothing.
        QCOMPARE(Fprinter::instance()->cmb_model->currentIndex(), 0);
        QCOMPARE(Globals::CurrentModel, listed().first());
    }

    // The upper toolbar and Delete Lot follow the chosen model; choosing
    // "RQ 53377" saves its database selection before the model changes.
    void modelChange_data()
    {
        QTest::addColumn<QString>("model");
        // The Exit button's left edge in twips. It stands at 9520 when the database button is
        // shown beside it, and at 8140 when that button is hidden.
        QTest::addColumn<int>("exitLeft");
        QTest::addColumn<bool>("database");
        QTest::addColumn<bool>("deleteLot");
        QTest::addColumn<int>("maxRow");
        QTest::newRow("RQ 53377") << QStringLiteral("RQ 53377") << 9520 << true << false << 16384;
        QTest::newRow("RQ 1977") << QStringLiteral("RQ 1977") << 8140 << false << true << 16384;
        // The only row here with a single status row; the name is the one the list shows, not the
        // stored "RQ 5624677".
        QTest::newRow("RQ 56246-77") << QStringLiteral("RQ 56246-77") << 8140 << false << false << 1;
        QTest::newRow("KT 704") << QStringLiteral("KT 704") << 8140 << false << false << 16384;
    }
    void modelChange()
    {
        QFETCH(QString, model);
        QFETCH(int, exitLeft);
        QFETCH(bool, database);
        QFETCH(bool, deleteLot);
        QFETCH(int, maxRow);
        // The start model differs from the model of each row, so the choice below is a real
        // change.
        writeIni(QStringLiteral("Printer"), QStringLiteral("Instrument"), QStringLiteral("RQ 794"));
        QStringList calls;
        // Each entry records the current model at the moment of the call. That is how the order is
        // proved: the save must still see "RQ 794", while printercmd must already see the new
        // model.
        app::Services().RQ53377SaveIni = [&] { calls << QStringLiteral("save53377:") + Globals::CurrentModel; };
        app::Services().get_printercmd = [&] { calls << QStringLiteral("printercmd:") + Globals::CurrentModel; };
        int rows = 0;
        app::Services().SetStatusSheetMaxRow = [&](int n) { rows = n; };
        ScriptedPrompts script;
        auto w = start(1);
        Fprinter* f = Fprinter::instance();
        QCOMPARE(Globals::CurrentModel, QStringLiteral("RQ 794"));
        // The start itself may call the services; those calls are dropped so that only the choice
        // counts.
        calls.clear();
        const int index = f->cmb_model->findText(model);
        QVERIFY(index >= 0);
        f->cmb_model->setCurrentIndex(index);
        // QComboBox sends activated for a user's choice, not for setCurrentIndex, so the test
        // sends it by hand.
        Q_EMIT f->cmb_model->activated(index);
        QCOMPARE(Globals::CurrentModel, model);
        QStringList expected;
        if (model == QLatin1String("RQ 53377"))
            expected << QStringLiteral("save53377:RQ 794");
        expected << QStringLiteral("printercmd:") + model;
        QCOMPARE(calls, expected);
        QCOMPARE(f->b_exit->x(), px(exitLeft));
        QCOMPARE(f->DBMenuCmd->isVisible(), database);
        QCOMPARE(f->DelLotCmd->isVisible(), deleteLot);
        QCOMPARE(rows, maxRow);
        // Choosing the current model again changes nothing but the row count.
        calls.clear();
        Q_EMIT f->cmb_model->activated(index);
        QVERIFY(calls.isEmpty());
        QVERIFY2(script.finished(), qPrintable(script.report()));
    }

    void putmsgReturnsPreviousCaption()
    {
        ScriptedPrompts script;
        auto w = start(1);
        Fprinter* f = Fprinter::instance();
        const QString before = f->status->text();
        // putmsg hands back the caption it replaces, so a caller can show a text for a while and
        // then restore the old one with a second call, as the next line does.
        QCOMPARE(f->putmsg(QStringLiteral("Connecting...")), before);
        QCOMPARE(f->putmsg(before), QStringLiteral("Connecting..."));
        QCOMPARE(f->status->text(), before);
    }

    // The application font: [General] FontName, FontSize, FontBold; the Greek
    // dictionary makes it Arial whatever FontName says; a missing FontBold
    // leaves the bold setting as the font had it.
    void portableFont_data()
    {
        QTest::addColumn<bool>("greek");
        QTest::addColumn<QString>("fontBold");   // "<none>": key missing
        QTest::addColumn<bool>("boldBefore");
        QTest::addColumn<QString>("family");
        QTest::addColumn<bool>("bold");
        // Yes and no are stored as -1 and 0. The bold setting before the start is the opposite of
        // the expected one in both rows, so the value must really have been read.
        QTest::newRow("named font, bold") << false << QStringLiteral("-1") << false << QStringLiteral("Courier New") << true;
        QTest::newRow("named font, not bold") << false << QStringLiteral("0") << true << QStringLiteral("Courier New") << false;
        QTest::newRow("bold missing keeps bold") << false << QStringLiteral("<none>") << true << QStringLiteral("Courier New") << true;
        QTest::newRow("Greek dictionary") << true << QStringLiteral("<none>") << false << QStringLiteral("Arial") << false;
    }
    void portableFont()
    {
        QFETCH(bool, greek);
        QFETCH(QString, fontBold);
        QFETCH(bool, boldBefore);
        QFETCH(QString, family);
        QFETCH(bool, bold);
        // The blanks around the name must be dropped, since the expected family is "Courier New"
        // without them.
        writeIni(QStringLiteral("General"), QStringLiteral("FontName"), QStringLiteral(" Courier New "));
        writeIni(QStringLiteral("General"), QStringLiteral("FontSize"), QStringLiteral("12"));
        if (fontBold != QLatin1String("<none>"))
            writeIni(QStringLiteral("General"), QStringLiteral("FontBold"), fontBold);
        if (greek) {
            // The Greek dictionary: the English one with the Greek language name.
            QFile source(m_folder + kDict);
            QVERIFY(source.open(QIODevice::ReadOnly));
            QByteArray bytes = source.readAll();
            const qsizetype at = bytes.indexOf("000=");
            QVERIFY(at >= 0);
            const qsizetype end = bytes.indexOf('\r', at);
            // Replaces just the value of the entry: it starts 4 bytes after the find, past "000=",
            // and runs up to the carriage return. For "000=ABC\r" found at 0 the return is at 7,
            // so 7 - 0 - 4 = 3 bytes are replaced. The rest of the file keeps its bytes.
            bytes.replace(at + 4, end - at - 4, QByteArray("\xC5\xEB\xEB\xE7\xED\xE9\xEA\xDC"));
            QFile greekFile(m_folder + QStringLiteral("8944gr.voc"));
            QVERIFY(greekFile.open(QIODevice::WriteOnly));
            greekFile.write(bytes);
            greekFile.close();
            writeIni(QStringLiteral("General"), QStringLiteral("Dictionary"), QStringLiteral("8944gr.voc"));
        }
        // Set after init has made a fresh font and before the start reads the settings, as the
        // rows without FontBold expect this very value to survive.
        Globals::AppFont.setBold(boldBefore);
        ScriptedPrompts script;
        auto w = start(1);
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QCOMPARE(Globals::AppFont.family(), family);
        QCOMPARE(Globals::AppFont.pointSizeF(), 12.0);
        QCOMPARE(Globals::AppFont.bold(), bold);
        // The font must reach the controls too, not just the global.
        QCOMPARE(Fprinter::instance()->b_settings->font().bold(), bold);
    }

    // A setting that is not a number is named with its value; the setting
    // keeps its earlier value, the settings after it are read all the same
    // and the start goes on.
    void settingNotANumber()
    {
        writeIni(QStringLiteral("Printer"), QStringLiteral("Port"), QStringLiteral("COM2"));
        writeIni(QStringLiteral("Printer"), QStringLiteral("BaudIndex"), QStringLiteral("2"));
        writeIni(QStringLiteral("Printer"), QStringLiteral("Baud"), QStringLiteral("4800"));
        writeIni(QStringLiteral("Printer"), QStringLiteral("CommType"), QStringLiteral("1"));
        writeIni(QStringLiteral("Printer"), QStringLiteral("Instrument"), QStringLiteral("RQ 794"));
        ScriptedPrompts script;
        // The text is a part of the message, enough to show that it names the value, the section
        // and the key. The answer has to be queued before start(), since the message comes up
        // while the settings are read.
        script.answer(OK, QStringLiteral("The value COM2 in 8944.ini ([Printer] Port)"));
        auto w = start(1);
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QCOMPARE(Globals::CommKind, 1);
        QCOMPARE(Globals::BaudListIndex, 2);
        // The refused "COM2" left the port number at 1, while CommType, BaudIndex and Baud were
        // taken from the file.
        QCOMPARE(Fprinter::instance()->MSComm1->CommPort(), 1);
        QCOMPARE(Fprinter::instance()->MSComm1->Settings(), QStringLiteral("4800,n,8,1"));
        QCOMPARE(Globals::CurrentModel, QStringLiteral("RQ 794"));
    }

    // Hand-written [Printer] keys. Baud takes every rate the serial ports
    // take; another value is refused with the message naming it (an empty
    // one with the message that says so), in the language of the dictionary,
    // and the port runs at 1200 baud. A number key that holds no number it
    // takes (a PortIndex no entry of the port list, a Port no port number) is
    // refused with a message naming section, key and value in the language
    // of the dictionary, and keeps its value. Whatever is refused, the rest
    // of the section is read: the model the file names comes up. The
    // Settings dialog shows the rate in use, whatever BaudIndex says, OK
    // keeps it, and Exit writes the values in use, the rate with the entry
    // the dialog shows it in (a rate its list lacks gets the entry it adds).
    void handWrittenPortKeys_data()
    {
        QTest::addColumn<QString>("dictionary");
        QTest::addColumn<QString>("model");
        QTest::addColumn<QStringList>("keys");     // Key=value of [Printer], [Section]Key=value of another
        QTest::addColumn<int>("baud");
        // The entry expected right after the start, which can differ from the one Exit writes. The
        // list has no 38400, so the start leaves 0; the dialog then adds the rate as entry 5, and
        // Exit writes 5.
        QTest::addColumn<int>("baudIndex");
        QTest::addColumn<QStringList>("told");     // a text of each message, in order
        QTest::addColumn<QStringList>("written");  // keys as Exit writes them, as in keys
        const QString en = kDict;
        const QString gr = QStringLiteral("8944gr.voc");
        const QString logger = QStringLiteral("RQ 53377");
        const QStringList none;
        QTest::newRow("38400") << en << logger << QStringList{"Baud=38400"} << 38400 << 0 << none
                               << QStringList{"Baud=38400", "BaudIndex=5"};
        QTest::newRow("38400, Greek") << gr << logger << QStringList{"Baud=38400"} << 38400 << 0 << none
                                      << QStringList{"Baud=38400", "BaudIndex=5"};
        // The 5 from the last Exit names an entry that does not exist until the dialog adds it, so
        // it reads as 0 after the start and is 5 again when written.
        QTest::newRow("38400 as written") << en << logger << QStringList{"Baud=38400", "BaudIndex=5"} << 38400 << 0
                                          << none << QStringList{"Baud=38400", "BaudIndex=5"};
        // This model uses another rate list, which is shorter: an added rate becomes entry 4
        // there, not 5.
        QTest::newRow("115200, RQ 1979") << en << QStringLiteral("RQ 1979") << QStringList{"Baud=115200"} << 115200
                                         << 0 << none << QStringList{"Baud=115200", "BaudIndex=4"};
        QTest::newRow("19200 as written") << en << logger << QStringList{"Baud=19200", "BaudIndex=4"} << 19200 << 4
                                          << none << QStringList{"Baud=19200", "BaudIndex=4"};
        QTest::newRow("9600 without BaudIndex") << en << logger << QStringList{"Baud=9600"} << 9600 << 3 << none
                                                << QStringList{"Baud=9600", "BaudIndex=3"};
        // The rate decides, not the entry: 9600 is entry 3, so the stored 1 is corrected after the
        // start and in the file.
        QTest::newRow("9600 with the BaudIndex of 2400")
            << en << logger << QStringList{"Baud=9600", "BaudIndex=1"} << 9600 << 3 << none
            << QStringList{"Baud=9600", "BaudIndex=3"};
        QTest::newRow("no standard rate") << en << logger << QStringList{"Baud=12345"} << 1200 << 0
                                          << QStringList{"12345 in 8944.ini ([Printer] Baud)"}
                                          << QStringList{"Baud=1200", "BaudIndex=0"};
        QTest::newRow("no standard rate, Greek")
            << gr << logger << QStringList{"Baud=38401"} << 1200 << 0
            << QStringList{QString::fromUtf8("38401 στο 8944.ini ([Printer] Baud)")} << QStringList{"Baud=1200"};
        QTest::newRow("empty") << en << logger << QStringList{"Baud="} << 1200 << 0
                               << QStringList{"8944.ini ([Printer] Baud) is empty"} << QStringList{"Baud=1200"};
        // The messages are expected in this order, USBPort first and the rate second. A refused
        // key must not stop the reading, or the second message would not come.
        QTest::newRow("USBPort no number, then a refused rate")
            << en << logger << QStringList{"USBPort=many", "Baud=38401"} << 1200 << 0
            << QStringList{"The value many in 8944.ini ([Printer] USBPort) is no whole number from -32768 to 32767: "
                           "the program uses 1.",
                           "38401 in 8944.ini"}
            << QStringList{"USBPort=1", "Baud=1200"};
        // 99999 lies above 32767, the largest 16-bit value. It has to be refused with a message
        // and not cut down to some other number.
        QTest::newRow("USBPort overflow, Greek")
            << gr << logger << QStringList{"USBPort=99999"} << 1200 << 0
            << QStringList{QString::fromUtf8("Η τιμή 99999 στο 8944.ini ([Printer] USBPort) δεν είναι ακέραιος "
                                             "αριθμός από -32768 έως 32767: το πρόγραμμα χρησιμοποιεί 1.")}
            << QStringList{"USBPort=1"};
        // 10 is the first value past the end of a list numbered 0 to 9. Baud comes through
        // unharmed and is written as given.
        QTest::newRow("PortIndex beyond the port list")
            << en << logger << QStringList{"PortIndex=10", "Baud=9600"} << 9600 << 3
            << QStringList{"The value 10 in 8944.ini ([Printer] PortIndex) is no entry of the port list, which has "
                           "the entries 0 to 9: the program uses 0."}
            << QStringList{"PortIndex=0", "Baud=9600"};
        QTest::newRow("PortIndex negative, Greek")
            << gr << logger << QStringList{"PortIndex=-5"} << 1200 << 0
            << QStringList{QString::fromUtf8("Η τιμή -5 στο 8944.ini ([Printer] PortIndex) δεν είναι στοιχείο της "
                                             "λίστας θυρών, που έχει τα στοιχεία 0 έως 9: το πρόγραμμα "
                                             "χρησιμοποιεί 0.")}
            << QStringList{"PortIndex=0"};
        // 256 is the first value above the highest port number, 255. CommType=1 shows that the
        // other keys still count.
        QTest::newRow("Port no port number") << en << logger << QStringList{"Port=256", "CommType=1"} << 1200 << 0
                                             << QStringList{"The value 256 in 8944.ini ([Printer] Port) is no whole "
                                                            "number from 1 to 255: the program uses 1."}
                                             << QStringList{"Port=1", "CommType=1"};
        // A BaudIndex that does not read names the entry Exit writes.
        QTest::newRow("BaudIndex no number")
            << en << logger << QStringList{"Baud=9600", "BaudIndex=x"} << 9600 << 3
            << QStringList{"The value x in 8944.ini ([Printer] BaudIndex) is no whole number from -32768 to 32767: "
                           "the program uses 3."}
            << QStringList{"Baud=9600", "BaudIndex=3"};
        // The message names entry 4, the one this model's list will give to the added 38400,
        // although the index after the start is 0.
        QTest::newRow("BaudIndex no number, RQ 1979")
            << en << QStringLiteral("RQ 1979") << QStringList{"Baud=38400", "BaudIndex=x"} << 38400 << 0
            << QStringList{"([Printer] BaudIndex) is no whole number from -32768 to 32767: the program uses 4."}
            << QStringList{"Baud=38400", "BaudIndex=4"};
        // The bracketed prefix sends the key to [General] instead of [Printer]; the value after
        // the equals sign is empty.
        QTest::newRow("Excel4Format empty, Greek")
            << gr << logger << QStringList{"[General]Excel4Format=", "Baud=4800"} << 4800 << 2
            << QStringList{QString::fromUtf8("Η τιμή στο 8944.ini ([General] Excel4Format) είναι κενή: το "
                                             "πρόγραμμα χρησιμοποιεί 0.")}
            << QStringList{"[General]Excel4Format=0", "Baud=4800"};
    }
    void handWrittenPortKeys()
    {
        QFETCH(QString, dictionary);
        QFETCH(QString, model);
        QFETCH(QStringList, keys);
        QFETCH(int, baud);
        QFETCH(int, baudIndex);
        QFETCH(QStringList, told);
        QFETCH(QStringList, written);
        // A line [Section]Key=value, or Key=value of [Printer].
        auto split = [](const QString& line) {
            // For "[General]Excel4Format=" the closing bracket is at 8, so 7 characters from
            // position 1 give "General"; what follows the bracket splits at "=" into
            // "Excel4Format" and an empty value. "Baud=9600" has no bracket and gives "Printer",
            // "Baud" and "9600".
            const bool other = line.startsWith(QLatin1Char('['));
            const QString section = other ? line.mid(1, line.indexOf(QLatin1Char(']')) - 1) : QStringLiteral("Printer");
            const QString pair = other ? line.section(QLatin1Char(']'), 1) : line;
            return QStringList{section, pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1)};
        };
        writeIni(QStringLiteral("General"), QStringLiteral("Dictionary"), dictionary);
        writeIni(QStringLiteral("Printer"), QStringLiteral("Instrument"), model);
        for (const QString& line : keys) {
            const QStringList key = split(line);
            writeIni(key[0], key[1], key[2]);
        }
        // init does not reset these. A refused key keeps its earlier value, and the expected
        // messages name these very numbers, such as 1 for USBPort, so a value left by another test
        // would break them.
        Globals::PortListIndex = 0;
        Globals::CommKind = 0;
        Globals::UsbPortNumber = 1;
        Globals::RQ197XPortableConnected = false;
        // The RQ 1979 shows its rates in a list of its own, and its port is not opened by the
        // start.
        const bool linkList = model == QLatin1String("RQ 1979");
        ScriptedPrompts script;
        for (const QString& text : told)
            script.answer(OK, text);
        QString shown;
        int shownIndex = -1;
        // Queued before the start but run when the Settings button opens the dialog. The shown
        // rate and its index are copied out here, because the dialog's controls can be read only
        // while it is up; then OK is pressed.
        script.modal([&](QWidget* d) {
            auto* list = d->findChild<QComboBox*>(linkList ? QStringLiteral("RQ197Xcmb_baud") : QStringLiteral("cmb_baud"));
            shown = list->currentText();
            shownIndex = list->currentIndex();
            d->findChild<QPushButton*>(QStringLiteral("b_ok"))->click();
        }, QStringLiteral("Fpsettings"));
        auto w = start(1);
        Fprinter* f = Fprinter::instance();
        QCOMPARE(f->cmb_model->currentText(), model);
        QCOMPARE(Globals::CurrentModel, model);
        QCOMPARE(f->MSComm1->Settings(), QStringLiteral("%1,n,8,1").arg(baud));
        QCOMPARE(Globals::BaudListIndex, baudIndex);
        QCOMPARE(m_meter.open, !linkList);
        if (!linkList)
            QCOMPARE(m_meter.baud, baud);
        f->b_settings->click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        for (const auto& asked : script.asked()) {
            const QString text = asked.message.text;
            // A message that refuses a rate must also list the rates that are taken.
            if (text.contains(QStringLiteral("Baud)")))
                QVERIFY2(text.contains(QStringLiteral("1200, 1800, 2400")), qPrintable(text));
            // An empty value put into the middle of a sentence would leave two blanks side by
            // side, so the text needs a wording of its own for that case.
            QVERIFY2(!text.contains(QStringLiteral("  ")), qPrintable(text));
        }
        QCOMPARE(shown, QString::number(baud));
        // After OK the line has been opened at the rate in use, also for the RQ 1979, whose port
        // was still closed after the start.
        QCOMPARE(m_meter.baud, baud);
        f->b_exit->click();
        QVERIFY(app::ProgramEnded());
        QCOMPARE(ini(QStringLiteral("Printer"), QStringLiteral("Instrument")), model);
        QCOMPARE(ini(QStringLiteral("Printer"), QStringLiteral("Baud")), QString::number(baud));
        // The file names the entry the dialog showed the rate in.
        QCOMPARE(ini(QStringLiteral("Printer"), QStringLiteral("BaudIndex")), QString::number(shownIndex));
        // The same key format as for the input, now read back from the file that Exit wrote.
        for (const QString& line : written) {
            const QStringList key = split(line);
            QCOMPARE(ini(key[0], key[1]), key[2]);
        }
    }

    // The start with keys of [53377] (the RQ 53377's database selection, read
    // before the dictionary is loaded) that do not read, in Greek, through
    // the services the program's start wires: each key is told once, in
    // Greek, with its value and the value used, which is the value of a new
    // installation; the other keys are read; Exit writes the values used.
    void loggerKeysThatDoNotRead()
    {
        namespace Key = IniSchema::Logger;
        // init has replaced the services with empty ones, so the program's own must be wired again
        // for this test to go through the real reading and saving.
        app::RegisterSubsystems();
        // Clears what earlier tests may have left, as a leftover value could pass for one read
        // from the file.
        Globals::RQ53377Query = {};
        const QString section = Key::Section53377;
        // An installation that has started before: its first start wrote the
        // section's first values, which the user has written over since.
        {
            // A first start would write its own values over the keys below. The count of 1 shows
            // that the one Security row was really changed. The block ends the life of db before
            // the program opens the same file.
            auto db = platform::db::Database::open(m_folder + QStringLiteral("instr.mdb"));
            QCOMPARE(db.execute(QStringLiteral("UPDATE Security SET FirstStart = 0")), 1);
        }
        writeIni(QStringLiteral("General"), QStringLiteral("Dictionary"), QStringLiteral("8944gr.voc"));
        writeIni(QStringLiteral("Printer"), QStringLiteral("Instrument"), QStringLiteral("RQ 53377"));
        // Three of the five keys do not read: a word, a date in month 13 and a time of 25:99.
        // EndDate and TagID are good and stand among them, so their values show that the reading
        // goes on after a refusal.
        writeIni(section, Key::TimeSelect, QStringLiteral("many"));
        writeIni(section, Key::StartDate, QStringLiteral("2026/13/45"));
        writeIni(section, Key::EndDate, QStringLiteral("2026/03/04"));
        writeIni(section, Key::EndTime, QStringLiteral("25:99"));
        writeIni(section, Key::TagID, QStringLiteral("00000000000042"));
        ScriptedPrompts script;
        // The messages for StartDate and EndTime are given up to the value used; the values
        // themselves are checked in the query below.
        script.answer(OK, QString::fromUtf8("Η τιμή many στο 8944.ini ([53377] TimeSelect) δεν είναι ακέραιος αριθμός "
                                            "από -32768 έως 32767: το πρόγραμμα χρησιμοποιεί 0."))
            .answer(OK, QString::fromUtf8("Η τιμή 2026/13/45 στο 8944.ini ([53377] StartDate) δεν είναι ημερομηνία: "
                                          "το πρόγραμμα χρησιμοποιεί "))
            .answer(OK, QString::fromUtf8("Η τιμή 25:99 στο 8944.ini ([53377] EndTime) δεν είναι ώρα της ημέρας: "
                                          "το πρόγραμμα χρησιμοποιεί "));
        auto w = start(1);
        QVERIFY2(script.finished(), qPrintable(script.report()));
        Fprinter* f = Fprinter::instance();
        QCOMPARE(Globals::CurrentModel, QStringLiteral("RQ 53377"));
        const Globals::LoggerQuery& q = Globals::RQ53377Query;
        QCOMPARE(q.TimeSelect, int16_t(Key::FirstTimeSelect.toInt()));
        QCOMPARE(q.StartDate, basic::CDate(Key::FirstStartDate));
        QCOMPARE(q.EndTime, basic::CDate(Key::FirstTime));
        QCOMPARE(q.EndDate, basic::CDate(QStringLiteral("2026/03/04")));
        // The tag stays a text: read as a number it would lose its leading zeros.
        QCOMPARE(q.TagID, QStringLiteral("00000000000042"));

        // Another model and the RQ 53377 again: nothing more is told.
        for (const QString& model : {QStringLiteral("KT 704"), QStringLiteral("RQ 53377")}) {
            const int index = f->cmb_model->findText(model);
            QVERIFY(index >= 0);
            f->cmb_model->setCurrentIndex(index);
            Q_EMIT f->cmb_model->activated(index);
        }
        f->b_exit->click();
        QVERIFY(app::ProgramEnded());
        QVERIFY2(script.finished(), qPrintable(script.report()));
        // Counted after the model changes and Exit, so it covers the whole run: one message for
        // each bad key and none repeated.
        QCOMPARE(script.asked().size(), 3);
        QCOMPARE(ini(section, Key::TimeSelect), Key::FirstTimeSelect);
        // Both sides are turned into dates first, so the check is on the date and not on how it is
        // written in the file.
        QCOMPARE(basic::CDate(ini(section, Key::StartDate)), basic::CDate(Key::FirstStartDate));
        QCOMPARE(basic::CDate(ini(section, Key::EndTime)), basic::CDate(Key::FirstTime));
        QCOMPARE(basic::CDate(ini(section, Key::EndDate)), basic::CDate(QStringLiteral("2026/03/04")));
        QCOMPARE(ini(section, Key::TagID), QStringLiteral("00000000000042"));
    }

    // The port opens at start for every model but the RQ197X meters; a port
    // that cannot be opened gives dictionary entry 26 and no status window.
    void portAtStart_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("device");
        QTest::addColumn<bool>("portOpen");
        QTest::addColumn<bool>("statusWindow");
        QTest::newRow("RQ 794") << QStringLiteral("RQ 794") << kLoopDevice << true << true;
        QTest::newRow("RQ 1977") << QStringLiteral("RQ 1977") << kLoopDevice << false << true;
        QTest::newRow("RQ 1979") << QStringLiteral("RQ 1979") << kLoopDevice << false << true;
        // The path leads to no device, so this start gives a message and must leave out the status
        // window.
        QTest::newRow("no such device") << QStringLiteral("RQ 794") << QStringLiteral("/nonexistent/tty8944")
                                        << false << false;
    }
    void portAtStart()
    {
        QFETCH(QString, model);
        QFETCH(QString, device);
        QFETCH(bool, portOpen);
        QFETCH(bool, statusWindow);
        writeIni(QStringLiteral("Printer"), QStringLiteral("Instrument"), model);
        writeIni(QStringLiteral("Printer"), QStringLiteral("Port"), QStringLiteral("3"));
        writeIni(QStringLiteral("Printer"), QStringLiteral("Baud"), QStringLiteral("2400"));
        // Port 3 is looked up as COM3. init only set COM1, so the port number from the file must
        // really be used to reach the meter.
        writeIni(QStringLiteral("Ports"), QStringLiteral("COM3"), device);
        ScriptedPrompts script;
        // Read straight from the file, since DictTexts is filled only by the start that follows.
        // No message is queued for the rows where the port opens or is left closed.
        if (!statusWindow)
            script.answer(OK, dict(QStringLiteral("Printer"), QStringLiteral("026")));
        auto w = start(1);
        QVERIFY2(script.finished(), qPrintable(script.report()));
        Fprinter* f = Fprinter::instance();
        QCOMPARE(f->MSComm1->PortOpen(), portOpen);
        QCOMPARE(m_meter.open, portOpen);
        // The meter keeps its last rate when the line is closed, so the rate says something only
        // while this start has opened it.
        if (portOpen)
            QCOMPARE(m_meter.baud, 2400);
        const auto children = f->mdiArea()->subWindowList();
        QCOMPARE(children.size(), statusWindow ? 1 : 0);
        if (statusWindow)
            QCOMPARE(children.first()->windowTitle(), Globals::DictTexts[36]);
    }

    // Exit: the settings are written to 8944.ini, the guard released and the
    // program ended.
    void exitWritesSettings()
    {
        writeIni(QStringLiteral("Printer"), QStringLiteral("Instrument"), QStringLiteral("RQ 794"));
        writeIni(QStringLiteral("Printer"), QStringLiteral("Port"), QStringLiteral("3"));
        writeIni(QStringLiteral("Ports"), QStringLiteral("COM3"), kLoopDevice);
        writeIni(QStringLiteral("Printer"), QStringLiteral("Baud"), QStringLiteral("9600"));
        writeIni(QStringLiteral("General"), QStringLiteral("FontSize"), QStringLiteral("10"));
        // A country whose regional settings the run switches and the exit restores.
        const QString winIni = ArkiFunz::GetWindowsFolder() + QStringLiteral("win.ini");
        // The start sets the list separator to a comma for the run. The semicolon and country 7
        // written here are what Exit has to put back.
        ArkiFunz::WriteIni(QStringLiteral("intl"), QStringLiteral("iCountry"), QStringLiteral("7"), winIni);
        ArkiFunz::WriteIni(QStringLiteral("intl"), QStringLiteral("sList"), QStringLiteral(";"), winIni);
        ScriptedPrompts script;
        auto w = start(1);
        QCOMPARE(ArkiFunz::ReadIni(QStringLiteral("intl"), QStringLiteral("sList"), winIni), QStringLiteral(","));
        Fprinter* f = Fprinter::instance();
        QCOMPARE(f->MSComm1->Settings(), QStringLiteral("9600,n,8,1"));
        QVERIFY(f->MSComm1->PortOpen());
        // Changed after the start, so the -1 found in the file at the end must come from the
        // running program and not from what the file held.
        Globals::SaveAsExcel4 = true;
        const int index = f->cmb_model->findText(QStringLiteral("KT 704"));
        // The model is changed during the run, so the file must end up with KT 704 and not with
        // the RQ 794 it started from.
        f->cmb_model->setCurrentIndex(index);
        Q_EMIT f->cmb_model->activated(index);
        // A connected meter: Exit closes the port first, so the end command
        // fails; the shutdown goes on.
        QStringList calls;
        Globals::PortableConnected = true;
        app::Services().SendEndCommand = [&] {
            calls << QStringLiteral("end");
            // The port is already closed here, so Output raises and "sent" is not recorded. The
            // expected list has "end" followed by the two later steps, which shows that the
            // shutdown carried on after the error.
            f->MSComm1->Output(QByteArray("END\r"));   // raises on the closed port
            calls << QStringLiteral("sent");
        };
        app::Services().printer_unconnect = [&] { calls << QStringLiteral("unconnect"); };
        app::Services().SaveLotTags = [&] { calls << QStringLiteral("lot tags"); };
        Globals::TemperatureUnit = 2;
        f->b_exit->click();
        QVERIFY(!m_meter.open);
        QCOMPARE(calls, (QStringList{QStringLiteral("end"), QStringLiteral("unconnect"), QStringLiteral("lot tags")}));
        QCOMPARE(ini(QStringLiteral("General"), QStringLiteral("UserTempDegree")), QStringLiteral("2"));
        QCOMPARE(ArkiFunz::ReadIni(QStringLiteral("intl"), QStringLiteral("sList"), winIni), QStringLiteral(";"));
        QCOMPARE(ArkiFunz::ReadIni(QStringLiteral("intl"), QStringLiteral("iCountry"), winIni), QStringLiteral("7"));
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QVERIFY(app::ProgramEnded());
        QCOMPARE(Globals::InstanceMutexHandle, 0);
        QVERIFY(!platform::os::InstanceLock::isHeld(m_lockName));
        // From here on the file is read back. Keys the test did not set, such as PortIndex and
        // USBPort, are written as well, with the values in use.
        QCOMPARE(ini(QStringLiteral("Printer"), QStringLiteral("Instrument")), QStringLiteral("KT 704"));
        QCOMPARE(ini(QStringLiteral("Printer"), QStringLiteral("Port")), QStringLiteral("3"));
        QCOMPARE(ini(QStringLiteral("Printer"), QStringLiteral("Baud")), QStringLiteral("9600"));
        QCOMPARE(ini(QStringLiteral("Printer"), QStringLiteral("PortIndex")), QStringLiteral("0"));
        QCOMPARE(ini(QStringLiteral("Printer"), QStringLiteral("USBPort")), QStringLiteral("1"));
        QCOMPARE(ini(QStringLiteral("General"), QStringLiteral("Dictionary")), kDict);
        QCOMPARE(ini(QStringLiteral("General"), QStringLiteral("FontName")), QStringLiteral("MS Sans Serif"));
        QCOMPARE(ini(QStringLiteral("General"), QStringLiteral("FontSize")), QStringLiteral("10"));
        QCOMPARE(ini(QStringLiteral("General"), QStringLiteral("FontBold")), QStringLiteral("0"));
        QCOMPARE(ini(QStringLiteral("General"), QStringLiteral("HelpFile")), QStringLiteral("8944en.hlp"));
        QCOMPARE(ini(QStringLiteral("General"), QStringLiteral("Excel4Format")), QStringLiteral("-1"));
    }

    // A lot window that refuses to close keeps the program running with its
    // guard; nothing is written.
    void exitRefusedByChildWindow()
    {
        ScriptedPrompts script;
        auto w = start(1);
        Fprinter* f = Fprinter::instance();
        // Ignoring the close event is how a Qt window refuses to close. It stands in for a lot
        // window that will not let go.
        class Refusing : public QWidget {
        protected:
            void closeEvent(QCloseEvent* e) override { e->ignore(); }
        };
        auto* lot = new Refusing;
        // The MDI area takes ownership of the widget, so it goes away with the main window in
        // cleanup.
        f->mdiArea()->addSubWindow(lot);
        lot->show();
        // With the file gone, its mere existence afterwards would show that Exit had written
        // settings in spite of the refusal.
        QFile::remove(iniPath());
        f->b_exit->click();
        QVERIFY(!app::ProgramEnded());
        QVERIFY(f->isVisible());
        QVERIFY(Globals::InstanceMutexHandle != 0);
        QVERIFY(!QFile::exists(iniPath()));
        QVERIFY2(script.finished(), qPrintable(script.report()));
    }

    // Without a usable Printer table no model is listed: dictionary entry 38
    // with the warning icon, and the program ends.
    void noPortableModel_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("file missing") << QStringLiteral("missing");
        QTest::newRow("not a database") << QStringLiteral("garbage");
        QTest::newRow("table missing") << QStringLiteral("drop");
        QTest::newRow("table empty") << QStringLiteral("empty");
        QTest::newRow("table damaged") << QStringLiteral("damaged");
        QTest::newRow("locked by another program") << QStringLiteral("locked");
    }
    void noPortableModel()
    {
        QFETCH(QString, damage);
        // Declared for the whole test, since in the "locked" case the process must stay alive,
        // holding its lock, while the start runs.
        QProcess locker;
        const QString db = m_folder + QStringLiteral("instr.mdb");
        if (damage == QLatin1String("missing")) {
            QVERIFY(QFile::remove(db));
        } else if (damage == QLatin1String("garbage")) {
            QFile file(db);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // The file exists and can be opened, but its content is no database, unlike the
            // missing file of the row before.
            file.write(QByteArray(4096, 'x'));
        } else if (damage == QLatin1String("damaged")) {
            // The first page of the table made impossible.
            int page = 0;
            {
                auto d = platform::db::Database::open(db);
                // SQLite's schema table gives the page where the table's tree begins. The inner
                // block closes this connection before the file is changed behind SQLite's back.
                auto rs = d.openQuery(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = 'Printer'"));
                page = rs.value(0).toInt();
            }
            QFile file(db);
            // Page 1 holds the file header and the schema itself, so writing there would damage
            // more than the Printer table.
            QVERIFY(page > 1 && file.open(QIODevice::ReadWrite));
            // Pages are counted from 1, so page 5 begins at 4 * 4096 = 16384. This needs the
            // database to have pages of 4096 bytes. Eight bytes of FF then spoil the header of
            // that page.
            file.seek(qint64(page - 1) * 4096);
            file.write(QByteArray(8, '\xFF'));
        } else if (damage == QLatin1String("locked")) {
            // The lock has to be held by another process to be like another program. The script
            // takes an exclusive lock, prints a word once it has it, and keeps it until its input
            // is closed.
            locker.start(QStringLiteral("python3"),
                         {QStringLiteral("-c"),
                          QStringLiteral("import sqlite3, sys\n"
                                         "c = sqlite3.connect(sys.argv[1], isolation_level=None)\n"
                                         "c.execute('BEGIN EXCLUSIVE')\n"
                                         "print('locked', flush=True)\n"
                                         "sys.stdin.read()\n"),
                          db});
            // The printed word means the lock is in place; starting before that could find the
            // database still free.
            QVERIFY(locker.waitForReadyRead(10000));
        } else {
            auto d = platform::db::Database::open(db);
            // Dropping the table and emptying it are separate cases: the query fails in one and
            // returns no rows in the other, and both must end in the same message.
            d.execute(damage == QLatin1String("drop") ? QStringLiteral("DROP TABLE Printer")
                                                      : QStringLiteral("DELETE FROM Printer"));
        }
        const QString noModel = dict(QStringLiteral("Printer"), QStringLiteral("038"));
        QVERIFY(noModel != QLatin1String("Boh!"));
        ScriptedPrompts script;
        // A damaged or locked database is named, with the reason, first.
        if (damage == QLatin1String("damaged"))
            script.answer(OK, db + QStringLiteral("': the database file is damaged"));
        else if (damage == QLatin1String("locked"))
            script.answer(OK, db + QStringLiteral("'; file already in use"));
        script.answer(OK, noModel);
        auto w = start(1);
        // Closing the input ends the script's read, so the process finishes and the lock is gone
        // before cleanup removes the folder.
        locker.closeWriteChannel();
        locker.waitForFinished(10000);
        QVERIFY2(script.finished(), qPrintable(script.report()));
        // Taken from the last message, because a damaged or locked database puts another one in
        // front of it.
        QCOMPARE(script.asked().last().message.icon, platform::ui::MessageIcon::Exclamation);
        QVERIFY(app::ProgramEnded());
        // The main window object exists, but it must not have been shown.
        QVERIFY(Fprinter::instance() && !Fprinter::instance()->isVisible());
    }

    // Portable operation without the dictionary file: a message, the design
    // captions, no model list.
    void portableWithoutDictionary()
    {
        QVERIFY(QFile::remove(m_folder + kDict));
        ScriptedPrompts script;
        // The message has to contain the name of the dictionary file; the rest of its wording is
        // left open.
        script.answer(OK, kDict);
        auto w = start(1);
        QVERIFY2(script.finished(), qPrintable(script.report()));
        // Unlike a missing Printer table, a missing dictionary does not end the program, although
        // the model list stays empty here too.
        QVERIFY(!app::ProgramEnded());
        QCOMPARE(Fprinter::instance()->cmb_model->count(), 0);
        QCOMPARE(Fprinter::instance()->b_about->text(), QStringLiteral("About"));
    }

    // Bench-Top operation: Enter chooses it; the main window hides its
    // toolbars and hosts the bench window.
    void benchTopStartByEnter()
    {
        ScriptedPrompts script;
        auto w = start(-1);
        w->show();
        // The window has to be shown for the key to reach it as it would for a user. Return must
        // press the Bench-Top button without a click.
        QTest::keyClick(w.get(), Qt::Key_Return);
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QCOMPARE(Globals::PortableMode, 0);
        QVERIFY(w->Unloaded());
        Fprinter* f = Fprinter::instance();
        QVERIFY(f && f->isVisible());
        QVERIFY(!f->SSPanel1->isVisible() && !f->SSPanel2->isVisible());
        const auto children = f->mdiArea()->subWindowList();
        QCOMPARE(children.size(), 1);
        // The one child window is told by its object name, since the bench window is not the
        // status window of portable operation.
        QCOMPARE(children.first()->widget()->objectName(), QStringLiteral("Fbench"));
        QVERIFY(Globals::InstanceMutexHandle != 0);
        // Closing the main window closes the bench window first and ends the run.
        f->close();
        QVERIFY(app::ProgramEnded());
    }

    // Settings fills the portable settings dialog from the run-wide values
    // before showing it; with the port open the RQ197X port control of the
    // port kind in use is disabled, and the dialog disables the control of
    // the kind not in use.
    void settingsDialogFilled_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("commKind");
        QTest::addColumn<bool>("portOpen");
        // A short summary of the dialog, put together by the handler below, so one comparison
        // covers all its controls. "on" and "off" tell whether a control is enabled. The USB port
        // 7 appears as 07.
        QTest::addColumn<QString>("expected");
        QTest::newRow("RS-232 model") << QStringLiteral("RQ 794") << 0 << true
                                      << QStringLiteral("port 2 baud 3 excel4 1");
        QTest::newRow("RQ 1977 RS-232, port closed") << QStringLiteral("RQ 1977") << 0 << false
                                                     << QStringLiteral("rq port 2 on, usb 07 off, rq baud 3 excel4 1");
        QTest::newRow("RQ 1977 RS-232, port open") << QStringLiteral("RQ 1977") << 0 << true
                                                   << QStringLiteral("rq port 2 off, usb 07 off, rq baud 3 excel4 1");
        // With the USB kind in use the port list is off because it belongs to the other kind, and
        // the USB box is off because the port is open. With the port closed, as in the second row,
        // the control in use stays on.
        QTest::newRow("RQ 1979 USB, port open") << QStringLiteral("RQ 1979") << 1 << true
                                                << QStringLiteral("rq port 2 off, usb 07 off, rq baud 3 excel4 1");
    }
    void settingsDialogFilled()
    {
        QFETCH(QString, model);
        QFETCH(int, commKind);
        QFETCH(bool, portOpen);
        QFETCH(QString, expected);
        writeIni(QStringLiteral("Printer"), QStringLiteral("Instrument"), model);
        writeIni(QStringLiteral("Printer"), QStringLiteral("PortIndex"), QStringLiteral("2"));
        writeIni(QStringLiteral("Printer"), QStringLiteral("BaudIndex"), QStringLiteral("3"));
        writeIni(QStringLiteral("Printer"), QStringLiteral("Baud"), QStringLiteral("9600"));
        writeIni(QStringLiteral("Printer"), QStringLiteral("USBPort"), QStringLiteral("7"));
        writeIni(QStringLiteral("Printer"), QStringLiteral("CommType"), QString::number(commKind));
        // -1 means yes here, so the Excel 4 button must be the checked one.
        writeIni(QStringLiteral("General"), QStringLiteral("Excel4Format"), QStringLiteral("-1"));
        ScriptedPrompts script;
        auto w = start(1);
        Fprinter* f = Fprinter::instance();
        // The RQ197X meters do not open the port at the start, so the test opens it for the rows
        // that need it open.
        if (portOpen && !f->MSComm1->PortOpen())
            f->MSComm1->setPortOpen(true);
        QString seen;
        script.modal([&](QWidget* d) {
            auto index = [d](const char* name) { return d->findChild<QComboBox*>(QLatin1String(name))->currentIndex(); };
            auto on = [d](const char* name) {
                return d->findChild<QWidget*>(QLatin1String(name))->isEnabled() ? QStringLiteral("on") : QStringLiteral("off");
            };
            const QString excel4 = d->findChild<QRadioButton*>(QStringLiteral("optExcel4"))->isChecked()
                ? QStringLiteral("1") : QStringLiteral("0");
            // The RQ197X models have their own port and rate lists and a USB box, so the summary
            // reads different controls for them.
            if (model == QLatin1String("RQ 794"))
                seen = QStringLiteral("port %1 baud %2 excel4 %3").arg(index("cmb_port")).arg(index("cmb_baud")).arg(excel4);
            else
                seen = QStringLiteral("rq port %1 %2, usb %3 %4, rq baud %5 excel4 %6")
                           .arg(index("RQ197Xcmb_port")).arg(on("RQ197Xcmb_port"))
                           .arg(d->findChild<QLineEdit*>(QStringLiteral("RQ197XCOMMEdBox"))->text())
                           .arg(on("RQ197XCOMMEdBox")).arg(index("RQ197Xcmb_baud")).arg(excel4);
            // Hiding the dialog ends it without OK, so no setting is taken over.
            d->hide();
        }, QStringLiteral("Fpsettings"));
        f->b_settings->click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QCOMPARE(seen, expected);
    }

    // Settings, the database operations and Delete Lot of the RQ 53377.
    void portableCommands()
    {
        writeIni(QStringLiteral("Printer"), QStringLiteral("Instrument"), QStringLiteral("RQ 53377"));
        ScriptedPrompts script;
        auto w = start(1);
        Fprinter* f = Fprinter::instance();
        // Dialogs are queued in the order in which the buttons below open them.
        script.modal([](QWidget* d) { d->hide(); }, QStringLiteral("Fpsettings"));
        // The database operations dialog of the RQ 53377; Cancel closes it.
        script.modal([](QWidget* d) { qobject_cast<database::DBMenuFrm*>(d)->MenuOption[6]->click(); },
                     QStringLiteral("DBMenuFrm"));
        f->b_settings->click();
        f->DBMenuCmd->click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        // Delete Lot does nothing while no RQ197X meter is connected.
        Globals::SheetOperation = 0;
        Globals::RQ197XPortableConnected = false;
        // Called directly, since the Delete Lot button is not shown for the RQ 53377.
        f->DelLotCmd_Click();
        QCOMPARE(Globals::SheetOperation, 0);
        Globals::RQ197XPortableConnected = true;
        script.modal([](QWidget* d) { d->close(); }, QStringLiteral("RQ988Operations"));
        f->DelLotCmd_Click();
        // init does not reset this flag, so it is cleared here before another test can see a
        // connected meter.
        Globals::RQ197XPortableConnected = false;
        // The operation went from 0 to 4, so the command did its work only in the call with a
        // meter connected.
        QCOMPARE(Globals::SheetOperation, 4);
        QVERIFY2(script.finished(), qPrintable(script.report()));
    }

    void aboutText_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<QString>("expected");
        QTest::newRow("one line") << QByteArray("8944") << true << QStringLiteral("8944");
        QTest::newRow("one line with end") << QByteArray("8944\r\n") << true << QStringLiteral("8944");
        // Lines are joined with CR LF between them and none after the last, so the end of the
        // final line goes while the blank line in the middle stays.
        QTest::newRow("blank line kept") << QByteArray("a\r\n\r\nb\r\n") << true << QStringLiteral("a\r\n\r\nb");
        QTest::newRow("CR alone ends a line") << QByteArray("a\rb") << true << QStringLiteral("a\r\nb");
        // A line feed without a carriage return is kept as an ordinary character of the line.
        QTest::newRow("LF alone does not") << QByteArray("a\nb") << true << QStringLiteral("a\nb");
        // The literal is in two parts because C would otherwise be read as one more digit of the
        // hex escape. The single byte must come out as the degree sign.
        QTest::newRow("ANSI text") << QByteArray("\xB0" "C") << true << QStringLiteral("\u00B0C");
        // An empty file counts as not readable: the result has no value, which differs from an
        // empty text.
        QTest::newRow("empty file") << QByteArray() << false << QString();
    }
    void aboutText()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, readable);
        QFETCH(QString, expected);
        const auto text = ArkiFunz::JoinTextLines(bytes);
        QCOMPARE(text.has_value(), readable);
        if (readable)
            QCOMPARE(*text, expected);
    }

    // The About button shows the box modally with the shipped ABOUT.TXT; a
    // missing file gives dictionary entry 103 and an empty text.
    void aboutBox()
    {
        ScriptedPrompts script;
        auto w = start(1);
        QString shown;
        QString title;
        // The texts are copied out and the captions checked in the handler, while the box is up;
        // pressing OK then lets the click below return.
        script.modal([&](QWidget* box) {
            auto* about = static_cast<form_about*>(box);
            shown = about->Text1->toPlainText();
            title = about->lab_title->text();
            QCOMPARE(about->Label1->text(), Globals::DictTexts[104]);
            QCOMPARE(about->Label2->text(), Globals::AppCompanyName);
            about->b_ok->click();
        }, QStringLiteral("form_about"));
        Fprinter::instance()->b_about->click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QVERIFY(shown.startsWith(QStringLiteral("8944 connects")));
        QCOMPARE(title, Globals::AppProductName + QStringLiteral(" - ") + Globals::AppVersionText);

        QVERIFY(QFile::remove(m_folder + QStringLiteral("ABOUT.TXT")));
        // DictTexts was filled by the start above, so the expected message can come from there.
        // The second box is only loaded, not shown, because the message comes from loading the
        // text.
        script.answer(OK, Globals::DictTexts[103]);
        form_about box;
        box.Form_Load();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QVERIFY(box.Text1->toPlainText().isEmpty());
    }

    // A second instance, started while the program runs in another process,
    // shows the already-running text and unloads; the first keeps its guard.
    void secondInstanceRefused()
    {
        QProcess first;
        // The real program is started, because a guard held by this same process would not show
        // what a second process meets.
        first.setProgram(QStringLiteral(APP_BIN_DIR) + QStringLiteral("/8944"));
        // The copied environment carries the guard name set in initTestCase, so the child competes
        // for the same guard. The offscreen platform lets it run without a display.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        first.setProcessEnvironment(env);
        first.start();
        QVERIFY(first.waitForStarted());
        // A started process does not hold the guard yet, so the test waits for it, for up to 30
        // seconds. Without the wait the start below could take the guard itself.
        QTRY_VERIFY_WITH_TIMEOUT(platform::os::InstanceLock::isHeld(m_lockName), 30000);

        QString running = ArkiFunz::ReadIni(QStringLiteral("Index"), QStringLiteral("003"), m_folder + kDict);
        // Without entry 003 the program is expected to show this English text.
        if (running == QLatin1String("Boh!"))
            running = QStringLiteral("Application already running");
        {
            // The block ends this script and window before the second attempt further down makes
            // its own.
            ScriptedPrompts script;
            script.answer(OK, running);
            auto w = start(-1);
            QVERIFY2(script.finished(), qPrintable(script.report()));
            QVERIFY(w->Unloaded());
            QCOMPARE(Globals::InstanceMutexHandle, 0);
        }
        // The refused start must leave the first program running and its guard in place.
        QCOMPARE(first.state(), QProcess::Running);
        QVERIFY(platform::os::InstanceLock::isHeld(m_lockName));

        // The guard ends with its process: a new start then succeeds.
        first.kill();
        // The guard is free only once the process is really gone, so the new start has to wait for
        // its end. After a kill the program has no chance to release the guard itself.
        QVERIFY(first.waitForFinished());
        ScriptedPrompts script;
        auto w = start(-1);
        QVERIFY(!w->Unloaded());
        QVERIFY(Globals::InstanceMutexHandle != 0);
        QVERIFY2(script.finished(), qPrintable(script.report()));
    }

    // Pictures of both windows for a look at their layout.
    void screenshots()
    {
        writeIni(QStringLiteral("Printer"), QStringLiteral("Instrument"), QStringLiteral("RQ 53377"));
        ScriptedPrompts script;
        // Outside the temporary folder, so the pictures are still there after cleanup.
        const QString out = QStringLiteral(APP_BIN_DIR) + QStringLiteral("/../screenshots/");
        QDir().mkpath(out);
        // No mode is chosen yet, since choosing one unloads this window and it could no longer be
        // pictured. The click after the first picture brings up the main window.
        auto w = start(-1);
        w->show();
        QVERIFY(w->grab().save(out + QStringLiteral("startup.png")));
        w->Command1_Click();
        Fprinter* f = Fprinter::instance();
        f->resize(platform::ui::twipsToRect(0, 0, 10740, 6750).size());
        // Lets the pending resize and layout work finish before the picture is taken.
        QCoreApplication::processEvents();
        QVERIFY(f->grab().save(out + QStringLiteral("main-portable.png")));
        form_about box;
        box.Form_Load();
        box.show();
        QVERIFY(box.grab().save(out + QStringLiteral("about.png")));
        QVERIFY2(script.finished(), qPrintable(script.report()));
    }
};

// Widgets need a full QApplication, which this macro creates before the tests run.
QTEST_MAIN(ShellTest)
#include "tst_shell.moc"
