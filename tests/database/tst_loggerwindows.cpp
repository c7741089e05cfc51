// The logger database dialogs with scripted answers: the operations dialog's
// routing for both models, the selection window, and the Open and Save
// loops of choosing and copying a database.
#include "CaptionCheck.h"
#include "LoggerFixture.h"

#include "core/Conversions.h"
#include "core/Globals.h"
#include "core/IniFiles.h"
#include "database/FirstRun.h"
#include "database/LoggerDb.h"
#include "database/LoggerSamples.h"
#include "database/LoggerWindows.h"
#include "database/LotTags.h"
#include "database/LoggerModels.h"
#include "platform/basic/DateTime.h"
#include "platform/basic/Regional.h"
#include "platform/book/F1Book.h"
#include "platform/ui/CommonDialog.h"
#include "platform/ui/ScriptedPrompts.h"
#include "portable/RQ53377Lot.h"
#include "workbook/Flot50277.h"
#include "workbook/Flot53377.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using loggertest::Fixture;
using platform::ui::ScriptedPrompts;
namespace Mb = platform::ui::Mb;

namespace {

// Fourteen characters, as long as the all-zero tag that the selection window lists first. The
// stored reading, the query and the expected list lines share this one value, so a reading saved
// by storeOne is found when the query asks for Tag1.
const QString Tag1 = QStringLiteral("0123456789ABCD");

// Looks the text up at the moment of the call, so an expected caption follows the dictionary then
// loaded, even after a test has replaced or refilled entries.
QString D(int n)
{
    return Globals::DictTexts.value(n);
}

// One reading in the current model's database.
void storeOne(const database::LoggerModel& m)
{
    // Models are told apart by address throughout these tests: the accessor returns a reference to
    // one lasting object, so a copied LoggerModel would fail this comparison and take the other
    // branch.
    if (&m == &database::RQ53377Model()) {
        // The sample array is global, so it is reset before slot 1 is filled. Samples count from
        // 1, and SaveSamples(1) stores just that slot.
        RQ53377::InitSamplesArray();
        Globals::RQ53377Sample& s = Globals::RQ53377Samples[1];
        // Must agree with the LogRecType of 2 that dbMenuRouting puts in the query for this model.
        s.RecType = 2;
        s.SampleDate = basic::DateSerial(2026, 3, 4);
        // Holds the date and the time of day as one serial value, not the time alone.
        s.SampleTime = s.SampleDate + basic::TimeSerial(10, 0, 0);
        s.TagId = Tag1;
        s.Value[1] = QStringLiteral("21.5");
        // Set before SaveSamples because the instrument stored with the reading is what
        // selectFrmDefaults later expects as the second entry of the instrument list.
        Globals::RQ53377InstrId = QStringLiteral("ID1");
        RQ53377::SaveSamples(1);
    } else {
        // Two elements for one reading: index 0 stays at its defaults, since these records also
        // count from 1.
        std::vector<RQ50277::LogSample> records(2);
        records[1] = {true, basic::DateSerial(2026, 3, 4) + basic::TimeSerial(10, 0, 0), 215, 10, 0, Tag1, 1,
                      QString(), QStringLiteral("Cl")};
        RQ50277::SaveSamples(records, 1);
    }
}

// Counts the rows of the model's own table in whichever file the query currently names. When no
// row comes back, value(0) falls back to a default and the result is 0, so a test expecting 0
// first checks that the same query gave 1.
int count(const database::LoggerModel& m)
{
    return Fixture::rows(m.query->LastMDBFile, QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(QLatin1String(m.table)))
        .value(0)
        .toInt();
}

// Collects the live widgets of one class, hidden ones included, because allWidgets() lists every
// existing widget. Its order is unspecified, so first() on the result means something only when
// exactly one window exists.
template <class W>
QList<W*> windowsOf()
{
    QList<W*> out;
    for (QWidget* w : QApplication::allWidgets())
        if (auto* x = qobject_cast<W*>(w))
            out << x;
    return out;
}

// The number of data windows now open for the model. Each model has its own window class, hence
// the two instantiations.
int views(const database::LoggerModel& m)
{
    return &m == &database::RQ53377Model() ? int(windowsOf<Flot53377>().size()) : int(windowsOf<Flot50277>().size());
}

// Returns an empty array both for an empty file and for one that cannot be opened, so a test that
// must know whether a file is there asks QFile::exists instead.
QByteArray contents(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Each test builds its own Fixture and queues the answers in a ScriptedPrompts before calling the
// code under test, because a modal dialog does not return until it is answered. Checking
// finished() afterwards proves that the expected prompts really came up; without it a dialog that
// never opened would go unnoticed.
class TestLoggerWindows : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this before every test function and every data row, so regional settings
    // changed by one row cannot alter how dates and times read in the next.
    void init()
    {
        basic::regional() = basic::RegionalSettings{};
    }

    // The operations dialog: the model's captions, and each button runs the
    // model's operation.
    void dbMenuRouting_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("button");
        // Two models times six buttons give twelve rows; index 5 has no row.
        for (const char* model : {"RQ 53377", "RQ 50277"})
            for (int b : {0, 1, 2, 3, 4, 6})
                QTest::newRow(qPrintable(QStringLiteral("%1, button %2").arg(QLatin1String(model)).arg(b)))
                    << QString::fromLatin1(model) << b;
    }
    void dbMenuRouting()
    {
        QFETCH(QString, model);
        QFETCH(int, button);
        Fixture fx(model);
        QVERIFY(fx.ok());
        const database::LoggerModel& m = *database::LoggerModelOf(model);
        storeOne(m);
        // The query is aimed at the reading just stored, by tag, any instrument and matching
        // record type; otherwise buttons 0 and 1 would have nothing to show in the cell checked
        // below.
        m.query->TagID = Tag1;
        m.query->InstrID = QStringLiteral("All");
        m.query->LogRecType = &m == &database::RQ53377Model() ? 2 : 0;
        ScriptedPrompts script;
        // Queued now but run inside ShowDBMenu, so the captured locals are still alive. A failing
        // QVERIFY or QCOMPARE in the lambda leaves only the lambda, not the test function.
        script.modal(
            [&](QWidget* w) {
                auto* dialog = qobject_cast<database::DBMenuFrm*>(w);
                QVERIFY(dialog);
                QCOMPARE(dialog->windowTitle(), D(m.menuCaption));
                QCOMPARE(dialog->MenuOption[1]->text(), D(m.menu[1]));
                QCOMPARE(dialog->MenuOption[6]->text(), D(m.menu[6]));
                QVERIFY(dialog->MenuOption[0]->isDefault());
                dialog->MenuOption[size_t(button)]->click();
            },
            QStringLiteral("DBMenuFrm"));
        // Buttons 2, 3 and 4 each raise a second prompt, which needs its own answer queued behind
        // the menu's. All three are declined here, so the database must come out unchanged;
        // buttons 0, 1 and 6 need no further answer.
        if (button == 2)
            script.save(QString());   // Cancel
        if (button == 3)
            script.answer(Mb::No);
        if (button == 4)
            script.modal([](QWidget* w) { qobject_cast<database::SelectFrm*>(w)->CmdCancel->click(); },
                         QStringLiteral("SelectFrm"));
        database::ShowDBMenu(nullptr);
        QVERIFY2(script.finished(), qPrintable(script.report()));
        // Only buttons 0 and 1 open a data window, and exactly one. The row count of 1 then shows
        // that no button, nor the No given to button 3, removed the reading.
        QCOMPARE(views(m), button <= 1 ? 1 : 0);
        QCOMPARE(count(m), 1);
        if (button <= 1) {
            // The two window classes are unrelated types, so the choice is made on the cell text
            // they both return rather than on the window.
            QCOMPARE(&m == &database::RQ53377Model() ? windowsOf<Flot53377>().first()->Sheet1->TextRC(1, 4)
                                                     : windowsOf<Flot50277>().first()->Sheet1->TextRC(1, 4),
                     Tag1);
        }
        // Runs in the same fixture after the refusal, so the count of 1 checked above is the
        // starting point, and the drop to 0 can come only from this Yes.
        if (button == 3) {
            // Yes empties the database.
            ScriptedPrompts again;
            again.modal([](QWidget* w) { qobject_cast<database::DBMenuFrm*>(w)->MenuOption[3]->click(); },
                        QStringLiteral("DBMenuFrm"));
            // Only the first ten characters of the question are given as the text to expect.
            again.answer(Mb::Yes, D(m.emptyText).left(10));
            database::ShowDBMenu(nullptr);
            QVERIFY2(again.finished(), qPrintable(again.report()));
            QCOMPARE(count(m), 0);
        }
    }

    // A new installation's selection opens with the first tag line, all
    // records and the interval boxes disabled; "All" picks the
    // all-instruments item in any language. The RQ 50277 with an empty tag
    // selects the first line; the RQ 53377 none.
    void selectFrmDefaults_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("allText");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<int>("tagRow");
        QTest::newRow("RQ 53377 first start") << "RQ 53377" << "All" << "00000000000000" << 0;
        QTest::newRow("RQ 53377, another language") << "RQ 53377" << "Tous" << "00000000000000" << 0;
        QTest::newRow("RQ 53377, a known tag") << "RQ 53377" << "All" << Tag1 << 1;
        // A current row of -1 is how QListWidget reports that no line is selected.
        QTest::newRow("RQ 53377, empty tag") << "RQ 53377" << "All" << "" << -1;
        QTest::newRow("RQ 50277, empty tag") << "RQ 50277" << "All" << "" << 0;
    }
    void selectFrmDefaults()
    {
        QFETCH(QString, model);
        QFETCH(QString, allText);
        QFETCH(QString, tag);
        QFETCH(int, tagRow);
        Fixture fx(model);
        QVERIFY(fx.ok());
        const database::LoggerModel& m = *database::LoggerModelOf(model);
        // Replaced before the defaults are written and the window is built, so both work with the
        // same word; "Tous" must then still lead to entry 0 of the instrument list.
        Globals::DictTexts[201] = allText;
        Globals::WriteLoggerIniDefaults();
        database::LoadLoggerIni(m);
        // Comes after LoadLoggerIni, which fills the query and would otherwise overwrite the row's
        // tag.
        m.query->TagID = tag;
        // The tag table and the stored reading must both be in place before the window is
        // constructed, since its lists are checked straight after. They supply the second tag line
        // and the "ID1" entry.
        Globals::LotTags[1] = {1, Tag1, QStringLiteral("Tank A")};
        storeOne(m);
        database::SelectFrm w;
        QCOMPARE(w.windowTitle(), D(m.selCaption));
        QVERIFY(w.TimeOption[0]->isChecked());
        QVERIFY(!w.StartDateMaskBox->isEnabled());
        QVERIFY(!w.EndTimeMaskBox->isEnabled());
        QCOMPARE(w.StartDateMaskBox->text(), QStringLiteral("2005/01/01"));
        // Two lines: the all-zero tag at row 0 and Tag1 at row 1, which is why a known tag expects
        // row 1.
        QCOMPARE(w.TagsList->count(), 2);
        QCOMPARE(w.TagsList->item(1)->text(), Tag1 + QStringLiteral("   Tank A"));
        QCOMPARE(w.TagsList->currentRow(), tagRow);
        if (&m == &database::RQ53377Model()) {
            QVERIFY(w.LotTypeOption[2]->isChecked());
            // The window is never shown, so isVisible() would be false for every child. isHidden()
            // reports only what was hidden explicitly, which is the difference between the models.
            QVERIFY(!w.InstrIDFrame->isHidden());
            QCOMPARE(w.InstrIDCombo->count(), 2);
            QCOMPARE(w.InstrIDCombo->itemText(0), allText);
            QCOMPARE(w.InstrIDCombo->currentIndex(), 0);
            QCOMPARE(w.InstrIDCombo->itemText(1), QStringLiteral("ID1"));
        } else {
            QVERIFY(w.RQ50277ParamOption[0]->isChecked());
            QVERIFY(w.InstrIDFrame->isHidden());
            QVERIFY(w.LogRecFrame->isHidden());
        }
    }

    // OK refuses an end before the start (whichever time option is chosen)
    // and a box with an unfilled place; a good interval is stored.
    void selectFrmInterval()
    {
        Fixture fx(QStringLiteral("RQ 53377"));
        QVERIFY(fx.ok());
        Globals::WriteLoggerIniDefaults();
        RQ53377::LoadIni();
        // A copy, not a reference, so it keeps the values from before the dialog for the
        // comparison after Cancel.
        const Globals::LoggerQuery before = Globals::RQ53377Query;
        ScriptedPrompts script;
        // Each refused OK raises a message box while click() is still running; the two answers
        // queued below serve them in that order. The start is still the default 2005/01/01, so an
        // end of 2004/12/31 lies one day before it.
        script.modal(
            [](QWidget* window) {
                auto* w = qobject_cast<database::SelectFrm*>(window);
                w->EndDateMaskBox->setText(QStringLiteral("2004/12/31"));
                w->CmdOK->click();                        // end before start: refused
                QVERIFY(w->isVisible());
                // Puts the end after the start again, so that the second refusal can come only
                // from the incomplete time.
                w->EndDateMaskBox->setText(QStringLiteral("2006/01/01"));
                w->StartTimeMaskBox->setText(QStringLiteral("1"));
                w->CmdOK->click();                        // unfilled place: refused
                QVERIFY(w->isVisible());
                w->CmdCancel->click();
            },
            QStringLiteral("SelectFrm"));
        script.answer(Mb::OK, D(215));
        script.answer(Mb::OK, D(216));
        database::ShowSelectFrm(nullptr);
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QCOMPARE(Globals::RQ53377Query.EndDate, before.EndDate);

        ScriptedPrompts ok;
        // No message answer is queued this time, so OK has to accept the interval at once. Start
        // and end are both 2026/03/04 09:30, the smallest interval allowed.
        ok.modal(
            [](QWidget* window) {
                auto* w = qobject_cast<database::SelectFrm*>(window);
                w->TimeOption[1]->click();
                QVERIFY(w->StartDateMaskBox->isEnabled());
                w->StartDateMaskBox->setText(QStringLiteral("2026/03/04"));
                w->StartTimeMaskBox->setText(QStringLiteral("09:30"));
                w->EndDateMaskBox->setText(QStringLiteral("2026/03/04"));
                w->EndTimeMaskBox->setText(QStringLiteral("09:30"));   // equal ends: accepted
                // Option 2 is the one checked by default, so finding 0 in the query afterwards
                // proves that the choice was stored.
                w->LotTypeOption[0]->setChecked(true);
                w->TagsList->setCurrentRow(0);
                w->CmdOK->click();
            },
            QStringLiteral("SelectFrm"));
        database::ShowSelectFrm(nullptr);
        QVERIFY2(ok.finished(), qPrintable(ok.report()));
        // A reference to the live query, read after OK has written it. The instrument was not
        // touched in the dialog, so it must come back as the all-instruments text.
        const Globals::LoggerQuery& q = Globals::RQ53377Query;
        QCOMPARE(q.TimeSelect, int16_t(1));
        QCOMPARE(basic::SerialToDate(q.StartDate), QDate(2026, 3, 4));
        QCOMPARE(basic::SerialToTime(q.StartTime), QTime(9, 30));
        QCOMPARE(q.LogRecType, int16_t(0));
        QCOMPARE(q.TagID, QStringLiteral("00000000000000"));
        QCOMPARE(q.InstrID, D(201));
    }

    // The two dialogs in every language: no caption is cut.
    void captionsFit_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("language");
        for (const char* model : {"RQ 53377", "RQ 50277"})
            for (const char* language : {"en", "fr", "it", "gr", "es", "pt"})
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(model), QLatin1String(language))))
                    << QString::fromLatin1(model) << QString::fromLatin1(language);
    }
    void captionsFit()
    {
        QFETCH(QString, model);
        QFETCH(QString, language);
        Fixture fx(model);
        QVERIFY(fx.ok());
        // Cleared first so that a text left from the dictionary loaded earlier cannot stand in for
        // one that this language's section lacks.
        Globals::DictTexts.fill(QString());
        // The section depends on the model, "Bench" for the RQ 50277 and "Printer" otherwise; "fr"
        // gives the file 8944fr.voc. It must be loaded before the dialogs are built, as they take
        // their captions from it.
        ArkiFunz::LoadDictionarySection(model == QLatin1String("RQ 50277") ? QStringLiteral("Bench") : QStringLiteral("Printer"),
                                        fx.folder() + QStringLiteral("8944%1.voc").arg(language), Globals::DictTexts);
        Globals::WriteLoggerIniDefaults();
        database::LoadLoggerIni(*database::LoggerModelOf(model));
        database::DBMenuFrm menu;
        menu.show();
        QVERIFY2(CutCaptions(&menu).isEmpty(), qPrintable(CutCaptions(&menu).join(QLatin1Char('\n'))));
        database::SelectFrm select;
        select.show();
        QVERIFY2(CutCaptions(&select).isEmpty(), qPrintable(CutCaptions(&select).join(QLatin1Char('\n'))));
        // One picture per model is enough, so only English is saved. remove() changes the string
        // it is called on, so it works on a copy; "RQ 53377" gives DBMenuFrm-RQ53377.
        if (language == QLatin1String("en")) {
            SaveScreenshot(&menu, QStringLiteral("DBMenuFrm-%1").arg(QString(model).remove(QLatin1Char(' '))));
            SaveScreenshot(&select, QStringLiteral("SelectFrm-%1").arg(QString(model).remove(QLatin1Char(' '))));
        }
    }

    // Choosing a database: a file of the other model gives the message and
    // the dialog again; the file chosen is adopted from the folder it was
    // chosen in; Cancel gives 32755.
    void openLoop_data()
    {
        QTest::addColumn<QString>("model");
        QTest::newRow("RQ 53377") << "RQ 53377";
        QTest::newRow("RQ 50277") << "RQ 50277";
    }
    void openLoop()
    {
        QFETCH(QString, model);
        Fixture fx(model);
        QVERIFY(fx.ok());
        const database::LoggerModel& m = *database::LoggerModelOf(model);
        const bool portable = &m == &database::RQ53377Model();
        Globals::WriteLoggerIniDefaults();
        // The wanted file lies in a subfolder, while a file of the same name but of the other
        // model lies in the program's folder. Adopting by bare name instead of full path would
        // pick up the wrong one.
        const QString own = fx.copyOfShipped(QLatin1String(m.fileName), QStringLiteral("elsewhere/mine.mdb"));
        // A file of the same name in the program's folder is not the one chosen.
        fx.copyOfShipped(portable ? QStringLiteral("RQ50277.mdb") : QStringLiteral("RQ53377.mdb"), QStringLiteral("mine.mdb"));
        const QString foreign = fx.copyOfShipped(portable ? QStringLiteral("RQ50277.mdb") : QStringLiteral("RQ53377.mdb"),
                                                 QStringLiteral("elsewhere/other.mdb"));
        ScriptedPrompts script;
        // One call to LoadLoggerDB consumes all three answers: the foreign file, the OK to its
        // message, and the right file offered by the repeated dialog.
        script.open(foreign);
        script.answer(Mb::OK, Util::FormatMessage(D(m.wrongFile), {model}));
        script.open(own);
        QCOMPARE(Globals::LoadLoggerDB(), int16_t(0));
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QCOMPARE(m.query->LastMDBFile, own);
        QCOMPARE(Globals::NewMeasDbFile, own);
        QCOMPARE(script.asked().first().file.title, D(m.openTitle));

        ScriptedPrompts cancel;
        // An empty path stands for Cancel in the scripted file dialogs.
        cancel.open(QString());
        QCOMPARE(Globals::LoadLoggerDB(), int16_t(32755));
        QVERIFY2(cancel.finished(), qPrintable(cancel.report()));
    }

    // The dialog is the window's own: after a database is chosen or saved,
    // chosen in vain or cancelled, its next Open is not titled or filtered
    // as the database dialog was.
    void dialogGivenBack_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<bool>("save");
        QTest::addColumn<bool>("cancelled");
        QTest::newRow("RQ 53377 open") << "RQ 53377" << false << false;
        QTest::newRow("RQ 53377 open cancelled") << "RQ 53377" << false << true;
        QTest::newRow("RQ 53377 save") << "RQ 53377" << true << false;
        QTest::newRow("RQ 50277 save cancelled") << "RQ 50277" << true << true;
    }
    void dialogGivenBack()
    {
        QFETCH(QString, model);
        QFETCH(bool, save);
        QFETCH(bool, cancelled);
        Fixture fx(model);
        QVERIFY(fx.ok());
        const database::LoggerModel& m = *database::LoggerModelOf(model);
        Globals::WriteLoggerIniDefaults();
        storeOne(m);
        // A reference to the dialog object that the load and save code uses, so the comparisons at
        // the end see what that code left behind. The values set here are recognisable ones that
        // the database dialog would not use itself.
        platform::ui::CommonDialog& dialog = database::LoggerDialog(m);
        dialog.DialogTitle = QString();
        dialog.Filter = QStringLiteral("Excel 4.0, 5.0 [*.XLS]|*.XLS");
        dialog.DefaultExt = QStringLiteral("*.XLS");
        dialog.FileName = QString();
        dialog.Flags = 0;
        dialog.CancelError = false;

        ScriptedPrompts script;
        const QString chosen = cancelled ? QString() : fx.folder() + QStringLiteral("copy.mdb");
        if (save) {
            script.save(chosen);
            QCOMPARE(Globals::SaveLoggerDBAs(), !cancelled);
        } else {
            // A copy of the model's own shipped database is accepted at the first try, so no
            // message has to be answered.
            script.open(cancelled ? QString() : fx.copyOfShipped(QLatin1String(m.fileName), QStringLiteral("own/x.mdb")));
            QCOMPARE(Globals::LoadLoggerDB(), int16_t(cancelled ? 32755 : 0));
        }
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QCOMPARE(script.asked().first().file.title, D(save ? m.saveTitle : m.openTitle));
        QCOMPARE(dialog.DialogTitle, QString());
        QCOMPARE(dialog.Filter, QStringLiteral("Excel 4.0, 5.0 [*.XLS]|*.XLS"));
        QCOMPARE(dialog.DefaultExt, QStringLiteral("*.XLS"));
        QCOMPARE(dialog.FileName, QString());
        QCOMPARE(dialog.Flags, 0);
        QVERIFY(!dialog.CancelError);
    }

    // Saving a copy: reserved names and the database in use are refused, a
    // name's extension becomes .mdb (the folder keeps its dots), an existing
    // file is replaced only after Yes and never deleted first; Cancel gives
    // False.
    void saveLoop()
    {
        Fixture fx(QStringLiteral("RQ 50277"));
        QVERIFY(fx.ok());
        const database::LoggerModel& m = database::RQ50277Model();
        storeOne(m);
        const QString source = m.query->LastMDBFile;
        // Read before any saving, so each copy is compared byte for byte with the database as it
        // was at the start.
        const QByteArray bytes = contents(source);
        // The dot in the folder name is the point: a.b/x.txt must become a.b/x.mdb, and cutting
        // the path at the wrong dot would damage the folder part. The folder has to exist before
        // anything is saved into it.
        QVERIFY(QDir().mkpath(fx.folder() + QStringLiteral("a.b")));
        const QString target = fx.folder() + QStringLiteral("a.b/x.mdb");
        const QString refusal = D(m.reserved1);

        ScriptedPrompts script;
        // Refused for its name alone: neither the different letter case nor the other folder makes
        // rq50277.MDB acceptable. The next answer offers the database in use by its full path and
        // gets the same message.
        script.save(fx.folder() + QStringLiteral("backup/rq50277.MDB"));
        script.answer(Mb::OK, refusal);
        script.save(source);
        script.answer(Mb::OK, refusal);
        script.save(fx.folder() + QStringLiteral("a.b/x.txt"));
        QVERIFY(Globals::SaveLoggerDBAs());
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QCOMPARE(contents(target), bytes);
        QCOMPARE(script.asked().first().file.title, D(m.saveTitle));

        // Over an existing file: No asks again, Cancel ends with False and
        // the file as it was.
        QFile::remove(target);
        // Opening for writing creates an empty file, and the temporary QFile closes it at the end
        // of the statement. Empty contents afterwards mean that nothing was copied over it.
        QVERIFY(QFile(target).open(QIODevice::WriteOnly));
        ScriptedPrompts no;
        no.save(target);
        no.answer(Mb::No, D(m.overwrite1));
        no.save(QString());
        QVERIFY(!Globals::SaveLoggerDBAs());
        QVERIFY2(no.finished(), qPrintable(no.report()));
        QCOMPARE(contents(target), QByteArray());

        ScriptedPrompts yes;
        yes.save(target);
        yes.answer(Mb::Yes, D(m.overwrite1));
        QVERIFY(Globals::SaveLoggerDBAs());
        QVERIFY2(yes.finished(), qPrintable(yes.report()));
        QCOMPARE(contents(target), bytes);

        // The database in use missing: False, nothing written.
        QFile::remove(target);
        m.query->LastMDBFile = fx.folder() + QStringLiteral("gone.mdb");
        ScriptedPrompts missing;
        missing.save(target);
        QVERIFY(!Globals::SaveLoggerDBAs());
        QVERIFY2(missing.finished(), qPrintable(missing.report()));
        QVERIFY(!QFile::exists(target));
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc output is included below
// because the Q_OBJECT class is defined in this source file rather than in a header.
QTEST_MAIN(TestLoggerWindows)
#include "tst_loggerwindows.moc"
