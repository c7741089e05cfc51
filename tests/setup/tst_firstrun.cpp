// A fresh installation as users meet it: the setup program writes the
// settings, then 8944 starts in Portable and Bench-Top operation with the
// dictionary chosen. For every language the windows show its texts, and a
// workbook saved with it opens again with its checksum verified.
#include "TestAppFolder.h"

#include "core/Globals.h"
#include "core/IniFiles.h"
#include "core/InstanceMutex.h"
#include "core/InstrumentDatabase.h"
#include "app/MainWindow.h"
#include "core/ShellGlobals.h"
#include "app/StartUpWindow.h"
#include "app/SubsystemWiring.h"
#include "core/Subsystems.h"
#include "core/link/BenchGlobals.h"
#include "bench/Fbench.h"
#include "platform/book/F1Book.h"
#include "platform/comm/LoopLink.h"
#include "platform/ui/ScriptedPrompts.h"
#include "platform/ui/Twips.h"
#include "setup/SetupProgram.h"
#include "setup/frmConfirm.h"
#include "setup/frmOptions.h"
#include "workbook/Workbook.h"
#include "workbook/WorkbookGlobals.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

namespace Mb = platform::ui::Mb;
using platform::ui::ScriptedPrompts;

namespace {

// Registered in initTestCase() and written as the COM1 setting by useTestPortAndModel(). Both must
// use this same name, or the Portable start would look for a port that no test meter stands
// behind.
const QString kLoopDevice = QStringLiteral("loop:firstrun");

// A portable meter that never answers.
class SilentMeter final : public platform::comm::LoopPeer {
public:
    void hostOpened(const platform::comm::LineSettings&, qint64) override {}
    void hostClosed(qint64) override {}
    void receive(char, qint64) override {}
    // receive() drops its bytes and this returns an empty array, so whatever the program sends
    // gets no reply, while lineCut() keeps the line up.
    QByteArray transmit(qint64) override { return {}; }
    qint64 nextEvent() const override { return -1; }
    bool lineCut(qint64) const override { return false; }
};

// The path ends in a slash because callers append the file name directly. mkpath() also succeeds
// when the folder is already there. Its result is not looked at here: if the folder cannot be
// made, the QVERIFY around grab().save() fails instead.
QString screenshotFolder()
{
    const QString out = QStringLiteral(APP_BIN_DIR) + QStringLiteral("/../screenshots/");
    QDir().mkpath(out);
    return out;
}

} // namespace

// Qt Test runs init() and cleanup() around each test and each data row, so every language begins
// in its own folder without an 8944.ini. Inside a test the windows come and go, and that file
// carries the settings from setup to Portable to Bench-Top operation. The program's global state
// outlives the windows, which is why resetRun() stands between two starts.
class TestFirstRun : public QObject {
    Q_OBJECT
    SilentMeter m_meter;
    // Owned here: made in init() and deleted in cleanup(), which also removes the folder from
    // disk.
    QTemporaryDir* m_dir = nullptr;
    // File names are appended to it as they are, so it has to end with a separator.
    QString m_folder;

    QString iniPath() const { return m_folder + QStringLiteral("8944.ini"); }
    QString ini(const char* section, const char* key) const
    {
        return ArkiFunz::ReadIni(QLatin1String(section), QLatin1String(key), iniPath());
    }
    // Dictionary keys have three digits: 3 is looked up as "003", 40 as "040", and 219 stays as it
    // is. The expected captions thus come from the .voc file itself and need no copy in the test.
    QString text(const QString& dictionary, const char* section, int n) const
    {
        return ArkiFunz::ReadDictionaryIni(QLatin1String(section), QString::number(n).rightJustified(3, QLatin1Char('0')),
                                           m_folder + dictionary);
    }

    // The setup program as the installer runs it on a new installation.
    void runSetup(int languageIndex)
    {
        // The flag is shared by the whole process. Left set by an earlier language, it would let
        // the ProgramEnded() check below pass although this setup had not ended.
        quenlow::ResetProgramEnded();
        ScriptedPrompts script;
        quenlow::frmOptions options;
        // Mode "1" starts with empty entries even when settings exist, so name and company are
        // filled in below.
        options.Form_Load(QStringLiteral("1"));
        options.tb_name->setText(QStringLiteral("Ada Lee"));
        options.tb_company->setText(QStringLiteral("Water Lab"));
        options.cmb_language->setCurrentIndex(languageIndex);
        // Ok only opens the confirmation window; the keys are written when that window's OK is
        // clicked, so the two clicks must come in this order.
        options.b_ok->click();
        options.confirm()->cmdOK->click();
        // A failing QVERIFY returns from this helper only. The test is then marked as failed, but
        // its caller carries on.
        QVERIFY(quenlow::ProgramEnded());
        QVERIFY2(script.finished(), qPrintable(script.report()));
    }

    void resetRun()
    {
        // The window goes first, while the workspace and the globals below still hold their
        // values. With no window there is nothing to do, since deleting a null pointer has no
        // effect.
        delete Fprinter::instance();
        Globals::CloseInstrWorkspace();
        // All starts in this process share the lock name set in initTestCase(), so the previous
        // start has to give up its mutex before the next one.
        Globals::CloseInstanceMutex();
        Globals::CurrentModel.clear();
        // Empties the texts but keeps the array's size. Without this, captions left by the
        // previous language could hide a start that loaded no dictionary.
        Globals::DictTexts.fill(QString());
        Globals::DataModified = false;
        Globals::AutologOn = false;
        Globals::PortableConnected = false;
        app::Services() = app::ShellServices{};
        // Cleared so that a later ProgramEnded() check speaks of this run and not of the one
        // before.
        app::ResetProgramEnded();
    }

    // The start-up window; mode 1 Portable, 0 Bench-Top.
    std::unique_ptr<frmStartUp> start(int mode)
    {
        // Done here as well as in cleanup(), so one test can start the program several times.
        resetRun();
        auto w = std::make_unique<frmStartUp>();
        w->Form_Load();
        // Any value other than 1 takes the Bench-Top button.
        if (mode == 1)
            w->Command1_Click();
        else
            w->Command2_Click();
        // The caller owns the window and has to keep the pointer in a variable, even an unread
        // one: a dropped result would destroy the start-up window at once.
        return w;
    }

    // The portable port on a meter of the test (so the run does not depend on
    // the machine's serial ports) and a table-driven bench model.
    void useTestPortAndModel()
    {
        // Call this before start(). It adds no [General] key, so the dictionary chosen by setup,
        // or the lack of one, is left as it was.
        ArkiFunz::WriteIni(QStringLiteral("Ports"), QStringLiteral("COM1"), kLoopDevice, iniPath());
        ArkiFunz::WriteIni(QStringLiteral("Bench"), QStringLiteral("Instrument"), QStringLiteral("RQ 5469"), iniPath());
    }

    // Call only after start(0), because the main window is used without a null check. The result
    // is null when there is no subwindow, or when the first one is not a bench window, so callers
    // verify it.
    bench::Fbench* benchWindow() const
    {
        const auto children = Fprinter::instance()->mdiArea()->subWindowList();
        return children.isEmpty() ? nullptr : qobject_cast<bench::Fbench*>(children.first()->widget());
    }

private Q_SLOTS:
    void initTestCase()
    {
        // With empty handlers, ending the program leaves the test process running, and the tests
        // read ProgramEnded() instead.
        app::SetEndProgramHandler([] {});
        quenlow::SetEndProgramHandler([](int) {});
        app::RegisterSubsystems();
        // The device keeps working on this member by address; the test object outlives all the
        // starts.
        platform::comm::registerLoopDevice(kLoopDevice, &m_meter);
        // A new name for each process keeps test runs side by side, or an installed 8944, from
        // being taken for a second instance. It must be set before the first start.
        qputenv("INSTANCE_LOCK_8944",
                (QStringLiteral("8944-test-") + QUuid::createUuid().toString(QUuid::WithoutBraces)).toUtf8());
    }

    void init()
    {
        m_dir = new QTemporaryDir;
        QVERIFY(m_dir->isValid());
        bool copied = false;
        m_folder = SetUpTestAppFolder(m_dir->path(), &copied);
        QVERIFY(copied);
        // The tests rely on this: an 8944.ini already in the folder would no longer be a fresh
        // installation.
        QVERIFY(!QFile::exists(iniPath()));
    }

    void cleanup()
    {
        // Windows and workspace are closed before the folder goes, as a file still open can keep
        // it from being removed.
        resetRun();
        delete m_dir;
        m_dir = nullptr;
    }

    // Every language: set up, then both modes speak it; a saved workbook
    // opens again verified, its texts in the dictionary's code page intact.
    void everyLanguage_data()
    {
        QTest::addColumn<int>("setupIndex");   // -1: not offered by setup, chosen in 8944.ini
        QTest::addColumn<QString>("dictionary");
        QTest::newRow("English") << 0 << "8944en.voc";
        QTest::newRow("French") << 1 << "8944fr.voc";
        QTest::newRow("Italian") << 2 << "8944it.voc";
        QTest::newRow("Greek") << 3 << "8944gr.voc";
        QTest::newRow("Spanish") << 4 << "8944es.voc";
        QTest::newRow("Portuguese") << -1 << "8944pt.voc";
    }
    void everyLanguage()
    {
        QFETCH(int, setupIndex);
        QFETCH(QString, dictionary);
        // Goes into the file names, for example "French" gives startup-french.png.
        const QString tag = QString::fromLatin1(QTest::currentDataTag()).toLower();
        const QString english = QStringLiteral("8944en.voc");
        // For Portuguese, max(-1, 0) gives 0: setup runs as English, and the next step replaces
        // the Dictionary key alone.
        runSetup(std::max(setupIndex, 0));
        if (setupIndex < 0)
            ArkiFunz::WriteIni(QStringLiteral("General"), QStringLiteral("Dictionary"), dictionary, iniPath());
        QCOMPARE(ini("General", "Dictionary"), dictionary);
        useTestPortAndModel();
        ArkiFunz::WriteIni(QStringLiteral("Printer"), QStringLiteral("Instrument"), QStringLiteral("RQ 794"), iniPath());
        // Guards the comparisons with the English texts, which for English itself would be bound
        // to fail. For the others they show that the caption really is a translation.
        const bool translated = dictionary != english;
        const QString out = screenshotFolder();

        // Start-up window: the user's name and the dictionary's captions.
        {
            ScriptedPrompts script;
            resetRun();
            // Built directly and not through start(), because here no mode button is to be
            // pressed.
            frmStartUp w;
            w.Form_Load();
            w.show();
            QCOMPARE(w.lab_name->text(), QStringLiteral("Ada Lee"));
            QCOMPARE(w.lab_company->text(), QStringLiteral("Water Lab"));
            QCOMPARE(w.Command1->text(), text(dictionary, "Printer", 163));
            QCOMPARE(w.Command2->text(), text(dictionary, "Printer", 164));
            QCOMPARE(w.label1->text(), text(dictionary, "Printer", 68));
            if (translated)
                QVERIFY(w.Command2->text() != text(english, "Printer", 164));
            QVERIFY(w.grab().save(out + QStringLiteral("startup-%1.png").arg(tag)));
            w.close();
            QVERIFY2(script.finished(), qPrintable(script.report()));
        }

        // Portable operation.
        {
            ScriptedPrompts script;
            auto w = start(1);
            Fprinter* f = Fprinter::instance();
            QVERIFY(f && !app::ProgramEnded());
            QCOMPARE(f->b_settings->text(), text(dictionary, "Printer", 2));
            QCOMPARE(f->b_connect->text(), text(dictionary, "Printer", 3));
            QCOMPARE(f->b_exit->text(), text(dictionary, "Printer", 6));
            QCOMPARE(f->b_about->text(), text(dictionary, "Printer", 40));
            QCOMPARE(f->status->text(), text(dictionary, "Printer", 36));
            if (translated)
                QVERIFY(f->b_exit->text() != text(english, "Printer", 6));
            f->resize(platform::ui::twipsToRect(0, 0, 12000, 7000).size());
            // Lets the pending resize and layout events run, so that the picture shows the new
            // size.
            QCoreApplication::processEvents();
            QVERIFY(f->grab().save(out + QStringLiteral("main-%1.png").arg(tag)));
            f->b_exit->click();
            QVERIFY(app::ProgramEnded());
            QVERIFY2(script.finished(), qPrintable(script.report()));
        }
        // Read after the exit, because the program writes the dictionary name back when it ends.
        QCOMPARE(ini("General", "Dictionary"), dictionary);

        // Bench-Top operation, a workbook saved and opened again.
        {
            ScriptedPrompts script;
            auto w = start(0);
            bench::Fbench* b = benchWindow();
            QVERIFY(b);
            QCOMPARE(Globals::CurrentModel.trimmed(), QStringLiteral("RQ 5469"));
            QCOMPARE(b->b_connect->text(), text(dictionary, "Bench", 3));
            QCOMPARE(b->b_logsample->text(), text(dictionary, "Bench", 6));
            QCOMPARE(b->b_save->text(), text(dictionary, "Bench", 8));
            QCOMPARE(b->b_exit->text(), text(dictionary, "Bench", 7));
            if (translated)
                QVERIFY(b->b_connect->text() != text(english, "Bench", 3));
            Fprinter::instance()->resize(platform::ui::twipsToRect(0, 0, 15000, 9000).size());
            QCoreApplication::processEvents();
            QVERIFY(Fprinter::instance()->grab().save(out + QStringLiteral("bench-%1.png").arg(tag)));

            // Readings as the row writer leaves them, with a remark in the
            // dictionary's language.
            const QString remark = text(dictionary, "Bench", 219) + QStringLiteral(" 0.00");
            // Row 2, for example, gets the time 10:02:00 and the value 7.02.
            for (int r = 1; r <= 3; ++r) {
                b->F1Book1->SetTextRC(r, 1, QStringLiteral("2026/12/13"));
                b->F1Book1->SetTextRC(r, 2, QStringLiteral("10:0%1:00").arg(r));
                b->F1Book1->SetNumberRC(r, 3, 7.0 + r / 100.0);
            }
            b->F1Book1->SetTextRC(2, 4, remark);
            // The cells were filled directly, so the row count and the modified flag are set by
            // hand to match. The flag must be true here for the check after saving to mean
            // anything.
            Globals::SheetRow = 3;
            Globals::DataModified = true;
            const QString path = m_folder + QStringLiteral("readings-%1.XLS").arg(tag);
            // The file name is queued before the click, since b_save_Click() asks for it while it
            // runs.
            script.save(path);
            b->b_save_Click();
            QVERIFY2(script.finished(), qPrintable(script.report()));
            QVERIFY(QFile::exists(path));
            QVERIFY(!Globals::DataModified);

            // The file as it was written: the header labels and the remark
            // in the dictionary's own letters, the checksum label fixed.
            platform::book::Workbook file;
            platform::book::Workbook buffer;
            file.Read(path);
            QCOMPARE(file.TextRC(9, 1), QStringLiteral("Checksum"));
            QCOMPARE(file.TextRC(3, 1), text(dictionary, "Bench", 110));
            QCOMPARE(file.TextRC(6, 1), text(dictionary, "Bench", 112));
            // The remark was put in sheet row 2 and stands in row 16 of the file: the header takes
            // the first 14 rows.
            QCOMPARE(file.TextRC(16, 4), remark);
            // Verified as an opened file is.
            Globals::ChecksumState = 1;
            Modulo1::VerifySheetChecksum(file, buffer);
            QCOMPARE(int(Globals::ChecksumState), 1);
            // The state was already 1 before the call, so by itself it only shows that the
            // checksum was not rejected. The dictionary's text in this cell is the second half of
            // the check.
            QCOMPARE(file.TextRC(9, 3), text(dictionary, "Bench", 115));

            b->bench_exit();
            QVERIFY(app::ProgramEnded());
            QVERIFY2(script.finished(), qPrintable(script.report()));
        }
        QCOMPARE(ini("General", "Dictionary"), dictionary);
    }

    // From an empty application folder: setup, Portable, then Bench-Top; the
    // language chosen stays in force through both.
    void chosenDictionaryStays()
    {
        // Index 2 in setup's language list is Italian.
        runSetup(2);
        const QString italian = QStringLiteral("8944it.voc");
        useTestPortAndModel();
        {
            ScriptedPrompts script;
            auto w = start(1);
            QCOMPARE(Fprinter::instance()->b_exit->text(), text(italian, "Printer", 6));
            Fprinter::instance()->b_exit->click();
            QVERIFY(app::ProgramEnded());
            QVERIFY2(script.finished(), qPrintable(script.report()));
        }
        QCOMPARE(ini("General", "Dictionary"), italian);
        {
            ScriptedPrompts script;
            // start() has emptied the texts of the Portable run, so Italian captions here must
            // have been loaded again.
            auto w = start(0);
            bench::Fbench* b = benchWindow();
            QVERIFY(b);
            QCOMPARE(b->b_connect->text(), text(italian, "Bench", 3));
            b->bench_exit();
            QVERIFY(app::ProgramEnded());
            QVERIFY2(script.finished(), qPrintable(script.report()));
        }
        QCOMPARE(ini("General", "Dictionary"), italian);
        QCOMPARE(ini("General", "Name"), QStringLiteral("Ada Lee"));
    }

    // Without setup, Portable operation takes the dictionary under its
    // fallback name, which ships with the English texts: no message, real
    // captions, the toolbar laid out, and that name written back at exit;
    // Bench-Top then reads the same English texts.
    void portableWithoutSetup()
    {
        useTestPortAndModel();
        {
            ScriptedPrompts script;
            auto w = start(1);
            // Checked once before the exit too, so that a message at start is told apart from one
            // at closing.
            QVERIFY2(script.finished(), qPrintable(script.report()));
            Fprinter* f = Fprinter::instance();
            QCOMPARE(f->b_connect->text(), text(QStringLiteral("8944en.voc"), "Printer", 3));
            QCOMPARE(f->b_getlot->text(), text(QStringLiteral("8944en.voc"), "Printer", 5));
            // The toolbar buttons stand right of the logo, one beside the other.
            const int logoRight = f->Image1->geometry().right();
            QVERIFY(f->b_settings->x() > logoRight);
            // right() is x + width - 1: a button at 100 that is 50 wide has its right at 149, and
            // a neighbour touching it starts at 150. The comparison accepts 149 as well, a shared
            // pixel column.
            QVERIFY(f->b_connect->x() >= f->b_settings->geometry().right());
            QVERIFY(f->b_getlot->x() >= f->b_connect->geometry().right());
            QVERIFY(f->b_open->x() >= f->b_getlot->geometry().right());
            QVERIFY(f->b_exit->x() >= f->b_open->geometry().right());
            f->b_exit->click();
            QVERIFY(app::ProgramEnded());
            QVERIFY2(script.finished(), qPrintable(script.report()));
        }
        QCOMPARE(ini("General", "Dictionary"), QStringLiteral("rqlog.ing"));
        {
            ScriptedPrompts script;
            // The Dictionary key now exists, written by the Portable exit, so this start reads a
            // stored name where the first one had none.
            auto w = start(0);
            bench::Fbench* b = benchWindow();
            QVERIFY(b);
            QCOMPARE(b->b_connect->text(), text(QStringLiteral("8944en.voc"), "Bench", 3));
            b->bench_exit();
            QVERIFY2(script.finished(), qPrintable(script.report()));
        }
        QCOMPARE(ini("General", "Dictionary"), QStringLiteral("rqlog.ing"));
    }
};

// Supplies main() with the application object that the windows need. The .moc include must follow
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestFirstRun)
#include "tst_firstrun.moc"
