// The bench model choice (with the revert of a refused change) and the Open
// command: the file's checksum state, the model taken from the file, and a
// file of a model the bench window does not list.
#include "core/Conversions.h"
#include "BenchFixture.h"

#include "core/Globals.h"
#include "core/link/BenchGlobals.h"
#include "bench/Fbench.h"
#include "views/TwipsBox.h"
#include "workbook/WorkbookModelCheck.h"
#include "bench/FbenchLink.h"
#include "platform/book/F1Book.h"
#include "platform/book/Workbook.h"
#include "platform/db/Database.h"
#include "platform/ui/CommonDialog.h"
#include "platform/ui/ScriptedPrompts.h"
#include "workbook/Workbook.h"
#include "workbook/WorkbookGlobals.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using platform::ui::ScriptedPrompts;
namespace Mb = platform::ui::Mb;
namespace tw = bench::tw;

namespace {

QString D(int n)
{
    return Globals::DictTexts.value(n);
}

// Chooses a model in the list as the user does.
void choose(bench::Fbench& w, const QString& model)
{
    w.cmb_model_GotFocus();
    w.cmb_model->setCurrentIndex(w.SetComboModel(model));
    w.cmb_model_Click();
}

} // namespace

class BenchModelTest : public QObject {
    Q_OBJECT
private:
    // A workbook file of the model, saved with its header block and checksum
    // by the single-sheet saver; rows of date, time and two readings.
    QString savedFile(BenchFixture& fx, const QString& model, const QString& name)
    {
        const QString kept = Globals::CurrentModel;
        Globals::CurrentModel = model;
        platform::book::Workbook data;
        platform::book::Workbook buffer;
        for (int r = 1; r <= 3; ++r) {
            data.SetTextRC(r, 1, QStringLiteral("2026/12/13"));
            data.SetTextRC(r, 2, QStringLiteral("10:0%1:00").arg(r));
            data.SetNumberRC(r, 3, 20.0 + r);
            data.SetNumberRC(r, 4, 21.0 + r);
        }
        const QString path = fx.folder() + name;
        {
            ScriptedPrompts script;
            script.save(path);
            platform::ui::CommonDialog dialog;
            const int16_t r = ArkiFunz::SaveSheetAsXls(dialog, data, buffer);
            if (r != -1 || !script.finished())
                qWarning("saving the test file failed: %s", qPrintable(script.report()));
        }
        Globals::CurrentModel = kept;
        return path;
    }

private Q_SLOTS:
    // The model test of an opened file by its header cells and the mode.
    void checkWorkbookModel_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("c33");
        QTest::addColumn<QString>("c53");
        QTest::addColumn<QString>("c51");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("result");
        const QString log = QStringLiteral("Log data");   // entry 286
        const QString mode = QStringLiteral("Mode");      // entries 134 and 150
        const QString lot = QStringLiteral("Lot");        // entries 20 and 544
        QTest::newRow("KT 704 log, mode 1") << "KT 704" << log << mode << "" << 1 << 0;
        QTest::newRow("KT 704 live, mode 1") << "KT 704" << "" << "" << "" << 1 << 0;
        QTest::newRow("KT 704 portable lot, mode 1") << "KT 704" << "" << mode << "" << 1 << -1;
        QTest::newRow("KT 704 portable lot, mode 3") << "KT 704" << "" << mode << "" << 3 << 0;
        QTest::newRow("KT 640, mode 3") << "KT 640" << "" << mode << "" << 3 << -3;
        QTest::newRow("KT 704, mode 6") << "KT 704" << "" << mode << "" << 6 << 255;
        QTest::newRow("RQ 1979 lot, mode 3") << "RQ 1979" << "" << "" << lot << 3 << -3;
        QTest::newRow("RQ 1979 bench file, mode 3") << "RQ 1979" << "" << "" << "" << 3 << 0;
        QTest::newRow("RQ 1979, mode 1") << "RQ 1979" << "" << "" << lot << 1 << 255;
        QTest::newRow("RQ 1977 lot, mode 6") << "RQ 1977" << "" << "" << lot << 6 << 0;
        QTest::newRow("thermometer") << "RQ 56889R" << "" << "" << "" << 1 << 0;
        QTest::newRow("RQ 988 log, mode 1") << "RQ 988" << log << "" << "" << 1 << 0;
        QTest::newRow("RQ 988 live, mode 1") << "RQ 988" << "" << "" << "" << 1 << 0;
        QTest::newRow("RQ 988, mode 3") << "RQ 988" << "" << "" << "" << 3 << 255;
        QTest::newRow("table-driven model") << "RQ 5469" << "" << "" << "" << 1 << 255;
        QTest::newRow("model with a blank") << "KT 704 " << log << "" << "" << 1 << 255;
    }
    void checkWorkbookModel()
    {
        QFETCH(QString, model);
        QFETCH(QString, c33);
        QFETCH(QString, c53);
        QFETCH(QString, c51);
        QFETCH(int, mode);
        QFETCH(int, result);
        BenchFixture fx;
        Globals::DictTexts[20] = Globals::DictTexts[544] = QStringLiteral("Lot");
        Globals::DictTexts[134] = Globals::DictTexts[150] = QStringLiteral("Mode");
        Globals::DictTexts[286] = QStringLiteral("Log data");
        Globals::DictTexts[367] = QStringLiteral("refused");
        Globals::DictTexts[596] = QStringLiteral("%v is not opened here");
        platform::book::Workbook book;
        book.SetTextRC(3, 2, model);
        book.SetTextRC(3, 3, c33);
        book.SetTextRC(5, 3, c53);
        book.SetTextRC(5, 1, c51);
        ScriptedPrompts script;
        // A model the window opens in no mode is named in the message.
        if (result != 0)
            script.answer(Mb::OK, model == QLatin1String("RQ 5469") ? QStringLiteral("RQ 5469 is not opened here")
                                                                    : QStringLiteral("refused"));
        QCOMPARE(int(KTXYZCode::CheckWorkbookModel(book, int16_t(mode))), result);
        QVERIFY2(script.finished(), qPrintable(script.report()));
    }

    // A change refused at the save prompt (Cancel, or Yes with the save
    // dialog cancelled) keeps the readings and brings the previous model
    // back in the list, in CurrentModel and in its command row.
    void modelChangeRevert_data()
    {
        QTest::addColumn<bool>("yesThenCancel");
        QTest::newRow("Cancel") << false;
        QTest::newRow("Yes, save dialog cancelled") << true;
    }
    void modelChangeRevert()
    {
        QFETCH(bool, yesThenCancel);
        BenchFixture fx;
        fx.writeIni(QStringLiteral("Bench"), QStringLiteral("Instrument"), QStringLiteral("RQ 567147"));
        ScriptedPrompts script;
        auto w = fx.load();
        QCOMPARE(Globals::BenchCommands.nmisure, int16_t(3));
        w->F1Book1->SetNumberRC(1, 3, 7.25);
        Globals::DataModified = true;
        if (yesThenCancel)
            script.answer(Mb::Yes, D(289)).save(QString());
        else
            script.answer(Mb::Cancel, D(289));
        choose(*w, QStringLiteral("RQ 5469"));
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QCOMPARE(w->cmb_model->currentText(), QStringLiteral("RQ 567147"));
        QCOMPARE(Globals::CurrentModel, QStringLiteral("RQ 567147"));
        QCOMPARE(Globals::BenchCommands.nmisure, int16_t(3));
        QCOMPARE(w->um[0]->text(), QStringLiteral("pH"));
        QCOMPARE(w->F1Book1->NumberRC(1, 3), 7.25);
        QVERIFY(Globals::DataModified);
    }

    // Answered No, the readings go and the new model is in use.
    void modelChangeAccepted()
    {
        BenchFixture fx;
        fx.writeIni(QStringLiteral("Bench"), QStringLiteral("Instrument"), QStringLiteral("RQ 567147"));
        ScriptedPrompts script;
        auto w = fx.load();
        w->F1Book1->SetNumberRC(1, 3, 7.25);
        Globals::DataModified = true;
        script.answer(Mb::No, D(289));
        choose(*w, QStringLiteral("RQ 5469"));
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QCOMPARE(Globals::CurrentModel, QStringLiteral("RQ 5469"));
        QCOMPARE(Globals::BenchCommands.nmisure, int16_t(2));
        QCOMPARE(w->um[0]->text(), QStringLiteral("µS"));
        QCOMPARE(w->F1Book1->TypeRC(1, 3), 0);
        QVERIFY(!Globals::DataModified);
        QVERIFY(!w->btnGetLot->isVisible());
        QCOMPARE(tw::left(w->b_exit), 5890.0);
    }

    // A model change loads the row as the bench link reads it (the name and
    // texts trimmed, numbers rounded half to even), so the LCD units are
    // right before any connect.
    void modelChangeReadsRowAsTheLink()
    {
        BenchFixture fx;
        fx.writeIni(QStringLiteral("Bench"), QStringLiteral("Instrument"), QStringLiteral("RQ 5469"));
        {
            auto db = platform::db::Database::open(fx.folder() + QStringLiteral("instr.mdb"));
            QCOMPARE(db.execute(QStringLiteral("UPDATE Bench SET Model = 'PH 647 ', um1 = ' pH ', dlyprefix = 50.5 "
                                               "WHERE Model = 'PH 647'")),
                     1);
        }
        benchlink::InstallBenchLink();
        ScriptedPrompts script;
        auto w = fx.load();
        choose(*w, QStringLiteral("PH 647"));
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QCOMPARE(Globals::CurrentModel, QStringLiteral("PH 647"));
        QCOMPARE(Globals::BenchCommands.Model, QStringLiteral("PH 647"));
        QCOMPARE(Globals::BenchCommands.um[1], QStringLiteral("pH"));
        QCOMPARE(Globals::BenchCommands.dlyprefix, 50);
        QCOMPARE(w->um[0]->text(), QStringLiteral("pH"));
        QCOMPARE(w->um[1]->text(), QStringLiteral("°C"));
    }

    // Choosing a model with instrument settings shows Frame1 with a visible
    // caption beside each used box; unused rows lose caption and box.
    void instrumentSettingsCaptions()
    {
        BenchFixture fx;
        fx.writeIni(QStringLiteral("Bench"), QStringLiteral("Instrument"), QStringLiteral("RQ 5469"));
        benchlink::InstallBenchLink();
        ScriptedPrompts script;
        auto w = fx.load();
        QVERIFY(!w->Frame1->isVisible());
        choose(*w, QStringLiteral("PH 649"));
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QVERIFY(w->Frame1->isVisible());
        QCOMPARE(w->Frame1->title(), D(82));
        const QLabel* labels[] = {w->Label1, w->Label2, w->Label3, w->Label4, w->Label5,
                                  w->Label6, w->Label7, w->Label8, w->Label9, w->Label10};
        const QLineEdit* boxes[] = {w->Text1, w->Text2, w->Text3, w->Text4, w->Text5,
                                    w->Text6, w->Text7, w->Text8, w->Text9, w->Text10};
        const int entries[] = {84, 83, 85, 86, 87, 88, 0, 0, 0, 0};
        for (int n = 0; n < 10; ++n) {
            QVERIFY(labels[n]->isVisible());
            QCOMPARE(labels[n]->text(), entries[n] ? D(entries[n]) : QString());
            QCOMPARE(boxes[n]->isVisible(), entries[n] != 0);
            if (entries[n]) {
                QVERIFY(!labels[n]->text().isEmpty());
                // The caption stands left of its box, on the same line.
                QVERIFY(labels[n]->geometry().right() < boxes[n]->geometry().left());
                QVERIFY(labels[n]->geometry().intersects(QRect(labels[n]->x(), boxes[n]->y(), 1, boxes[n]->height())));
            }
        }
    }

    // The turbidity meter shows Get Lot and moves the command buttons.
    void turbidityButtons()
    {
        BenchFixture fx;
        fx.writeIni(QStringLiteral("Bench"), QStringLiteral("Instrument"), QStringLiteral("RQ 5469"));
        ScriptedPrompts script;
        auto w = fx.load();
        choose(*w, QStringLiteral("TZ 9444-77"));
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QVERIFY(w->btnGetLot->isVisible());
        QCOMPARE(tw::left(w->b_exit), 6375.0);
        QCOMPARE(tw::width(w->b_autolog), 1200.0);
        QCOMPARE(tw::left(w->b_logsample), 3580.0);
        QCOMPARE(tw::width(w->SSPanel1), 5535.0);
    }

    // Open: the file's checksum state decides what the window offers, and
    // the model of a listed file becomes the model in use.
    void openChecksumStates_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("saveEnabled");
        QTest::addColumn<bool>("listEnabled");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("dataKept");
        QTest::newRow("1 verified") << 1 << 0 << true << false << D(198) << true;
        QTest::newRow("2 altered, kept") << 2 << int(Mb::Yes) << false << false << D(199) << true;
        QTest::newRow("2 altered, cleared") << 2 << int(Mb::No) << true << true << QString() << false;
        QTest::newRow("3 no checksum, kept") << 3 << int(Mb::Yes) << true << true << D(117) << true;
    }
    void openChecksumStates()
    {
        QFETCH(int, state);
        QFETCH(int, answer);
        QFETCH(bool, saveEnabled);
        QFETCH(bool, listEnabled);
        QFETCH(QString, status);
        QFETCH(bool, dataKept);
        BenchFixture fx;
        fx.writeIni(QStringLiteral("Bench"), QStringLiteral("Instrument"), QStringLiteral("RQ 5469"));
        QString path;
        if (state == 3) {
            platform::book::Workbook book;
            book.SetTextRC(3, 2, QStringLiteral("RQ 56869R"));
            book.SetNumberRC(21, 3, 21.5);
            path = fx.folder() + QStringLiteral("nosum.XLS");
            book.Write(path, platform::book::FileExcel5);
        } else {
            // The answers of the dictionary loaded by the window are needed
            // to save: the window is loaded first.
        }
        ScriptedPrompts script;
        auto w = fx.load();
        if (state != 3) {
            path = savedFile(fx, QStringLiteral("RQ 56869R"), QStringLiteral("therm.XLS"));
            if (state == 2) {
                platform::book::Workbook book;
                book.Read(path);
                book.SetNumberRC(book.LastRow(), 3, 99.0);
                book.Write(path, platform::book::FileExcel5);
            }
        }
        script.open(path);
        if (state == 2)
            script.answer(answer, D(199) + QStringLiteral("\r\n") + D(124));
        if (state == 3)
            script.answer(answer, D(117) + QStringLiteral("\r\n") + D(124));
        w->b_open_Click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QCOMPARE(int(Globals::ChecksumState), state);
        QCOMPARE(w->b_save->isEnabled(), saveEnabled);
        QCOMPARE(w->cmb_model->isEnabled(), listEnabled);
        QCOMPARE(w->status->text(), status);
        if (state != 3) {
            QCOMPARE(Globals::CurrentModel, QStringLiteral("RQ 56869R"));
            QCOMPARE(w->cmb_model->currentText(), QStringLiteral("RQ 56869R"));
        } else {
            QCOMPARE(Globals::CurrentModel, QStringLiteral("RQ 5469"));
        }
        if (dataKept) {
            // The readings are there; the header block is out of the sheet
            // unless the file had none.
            QVERIFY(w->F1Book1->LastRow() >= 3);
            if (state != 3)
                QCOMPARE(w->F1Book1->TextRC(1, 1), QStringLiteral("2026/12/13"));
            // Clear takes the file's verdict off the status panel with the
            // readings.
            w->b_clear_Click();
            QVERIFY2(script.finished(), qPrintable(script.report()));
            QCOMPARE(w->F1Book1->LastRow(), 0);
            QCOMPARE(w->status->text(), QString());
        } else {
            QCOMPARE(w->F1Book1->LastRow(), 0);
        }
    }

    // A saved workbook is named on the status panel; a cancelled save
    // leaves the panel as it was.
    void saveNamesTheFile()
    {
        BenchFixture fx;
        fx.writeIni(QStringLiteral("Bench"), QStringLiteral("Instrument"), QStringLiteral("RQ 5469"));
        ScriptedPrompts script;
        auto w = fx.load();
        w->F1Book1->SetTextRC(1, 1, QStringLiteral("2026/12/13"));
        w->F1Book1->SetNumberRC(1, 3, 812);
        Globals::SheetRow = 1;
        Globals::DataModified = true;
        w->putmsg(QStringLiteral("before"));
        script.save(QString());
        w->b_save_Click();
        QCOMPARE(w->status->text(), QStringLiteral("before"));
        script.save(fx.folder() + QStringLiteral("readings.XLS"));
        w->b_save_Click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QVERIFY(!Globals::DataModified);
        QCOMPARE(w->status->text(), Util::FormatMessage(D(598), {QStringLiteral("readings.XLS")}));
        QVERIFY(w->status->text().contains(QLatin1String("readings.XLS")));
    }

    // The save prompt of a model change comes while the workbook still
    // belongs to the model that took the readings: the file saved names
    // that model and heads the readings with its units; then the new model
    // is in use with an empty sheet.
    void modelChangeSavesUnderTheOldModel()
    {
        BenchFixture fx;
        fx.writeIni(QStringLiteral("Bench"), QStringLiteral("Instrument"), QStringLiteral("RQ 5469"));
        ScriptedPrompts script;
        auto w = fx.load();
        w->F1Book1->SetTextRC(1, 1, QStringLiteral("2026/12/13"));
        w->F1Book1->SetTextRC(1, 2, QStringLiteral("10:00:00"));
        w->F1Book1->SetNumberRC(1, 3, 812);
        w->F1Book1->SetNumberRC(1, 4, 25);
        Globals::SheetRow = 1;
        Globals::DataModified = true;
        const QString path = fx.folder() + QStringLiteral("rq5469.XLS");
        script.answer(Mb::Yes, D(289)).save(path);
        choose(*w, QStringLiteral("RQ 997"));
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QCOMPARE(Globals::CurrentModel, QStringLiteral("RQ 997"));
        QCOMPARE(w->F1Book1->ColText(4), QStringLiteral("mV"));
        QCOMPARE(w->F1Book1->LastRow(), 0);
        platform::book::Workbook file;
        file.Read(path);
        QCOMPARE(file.TextRC(3, 2), QStringLiteral("RQ 5469"));
        QCOMPARE(file.ColText(4), QStringLiteral("°C"));
        QCOMPARE(file.NumberRC(file.LastRow(), 4), 25.0);
    }

    // With the turbidity meter in use, opening a file of another listed
    // model switches the model through the list; the readings just read stay
    // in the workbook and no save prompt for the meter's readings comes.
    void openFromTurbidityKeepsFile()
    {
        BenchFixture fx;
        fx.writeIni(QStringLiteral("Bench"), QStringLiteral("Instrument"), QStringLiteral("TZ 9444-77"));
        ScriptedPrompts script;
        auto w = fx.load();
        QCOMPARE(Globals::CurrentModel, QStringLiteral("TZ 9444-77"));
        const QString path = savedFile(fx, QStringLiteral("RQ 56869R"), QStringLiteral("therm.XLS"));
        script.open(path);
        w->b_open_Click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QCOMPARE(Globals::CurrentModel, QStringLiteral("RQ 56869R"));
        QCOMPARE(int(Globals::ChecksumState), 1);
        QVERIFY(w->F1Book1->LastRow() >= 3);
        QCOMPARE(w->F1Book1->TextRC(1, 1), QStringLiteral("2026/12/13"));
    }

    // A change to the turbidity meter refused at the save prompt goes back
    // to the previous model without asking again about the same readings.
    void refusedChangeToTurbidityAsksOnce()
    {
        BenchFixture fx;
        fx.writeIni(QStringLiteral("Bench"), QStringLiteral("Instrument"), QStringLiteral("RQ 5469"));
        ScriptedPrompts script;
        auto w = fx.load();
        w->F1Book1->SetNumberRC(1, 3, 7.25);
        Globals::DataModified = true;
        script.answer(Mb::Cancel, D(289));
        choose(*w, QStringLiteral("TZ 9444-77"));
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QCOMPARE(Globals::CurrentModel, QStringLiteral("RQ 5469"));
        QCOMPARE(w->cmb_model->currentText(), QStringLiteral("RQ 5469"));
        QCOMPARE(w->F1Book1->NumberRC(1, 3), 7.25);
        QVERIFY(Globals::DataModified);
        QVERIFY(!w->btnGetLot->isVisible());
    }

    // A file of a model that is not in the list is refused with its message
    // and the workbook is cleared.
    void openModelNotListed()
    {
        BenchFixture fx;
        fx.writeIni(QStringLiteral("Bench"), QStringLiteral("Instrument"), QStringLiteral("RQ 5469"));
        ScriptedPrompts script;
        auto w = fx.load();
        const QString path = savedFile(fx, QStringLiteral("KT 640"), QStringLiteral("kt640.XLS"));
        script.open(path).answer(Mb::OK, D(120) + QStringLiteral(" KT 640\r\n") + D(121));
        w->b_open_Click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QCOMPARE(Globals::CurrentModel, QStringLiteral("RQ 5469"));
        QCOMPARE(w->cmb_model->currentText(), QStringLiteral("RQ 5469"));
        QCOMPARE(w->F1Book1->LastRow(), 0);
        QCOMPARE(w->status->text(), QString());
    }

    // A file of a model the bench window never opens is refused once, by a
    // message that names the file's model (not one that asks to select it).
    void openRefusedFile()
    {
        BenchFixture fx;
        fx.writeIni(QStringLiteral("Bench"), QStringLiteral("Instrument"), QStringLiteral("RQ 5469"));
        ScriptedPrompts script;
        auto w = fx.load();
        const QString path = savedFile(fx, QStringLiteral("RQ 5469"), QStringLiteral("table.XLS"));
        script.open(path).answer(Mb::OK, Util::FormatMessage(D(596), {QStringLiteral("RQ 5469")}));
        w->b_open_Click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QCOMPARE(w->F1Book1->LastRow(), 0);
    }

    // A refused file leaves the readings on the sheet: the clearing and its
    // save prompt come only for a file that will be read.
    void openRefusedFileKeepsReadings()
    {
        BenchFixture fx;
        fx.writeIni(QStringLiteral("Bench"), QStringLiteral("Instrument"), QStringLiteral("RQ 5469"));
        ScriptedPrompts script;
        auto w = fx.load();
        w->F1Book1->SetTextRC(1, 1, QStringLiteral("2026/12/13"));
        w->F1Book1->SetNumberRC(1, 3, 812);
        Globals::SheetRow = 1;
        Globals::DataModified = true;
        const QString path = savedFile(fx, QStringLiteral("RQ 5469"), QStringLiteral("table.XLS"));
        script.answer(Mb::Yes, D(64))
            .open(path)
            .answer(Mb::OK, Util::FormatMessage(D(596), {QStringLiteral("RQ 5469")}));
        w->b_open_Click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QCOMPARE(w->F1Book1->NumberRC(1, 3), 812.0);
        QCOMPARE(Globals::SheetRow, 1);
        QVERIFY(Globals::DataModified);
    }

    // Open over unsaved readings: the save prompt comes once the chosen file
    // passed its checks; its Cancel, or a save that did not happen, keeps
    // the readings and reads nothing over them. The readings count whether
    // their date was read as a date or kept as a text.
    void openKeepsUnsavedReadings_data()
    {
        QTest::addColumn<bool>("yesThenCancel");
        QTest::addColumn<bool>("textDate");
        QTest::newRow("Cancel") << false << false;
        QTest::newRow("Yes, save dialog cancelled") << true << false;
        QTest::newRow("Cancel, date kept as text") << false << true;
    }
    void openKeepsUnsavedReadings()
    {
        QFETCH(bool, yesThenCancel);
        QFETCH(bool, textDate);
        BenchFixture fx;
        fx.writeIni(QStringLiteral("Bench"), QStringLiteral("Instrument"), QStringLiteral("RQ 5469"));
        ScriptedPrompts script;
        auto w = fx.load();
        if (textDate)
            w->F1Book1->SetTextRC(1, 1, QStringLiteral("13 Dec 2026"));
        else
            w->F1Book1->SetNumberRC(1, 1, 46000.5);
        w->F1Book1->SetNumberRC(1, 3, 812);
        Globals::DataModified = true;
        const QString path = savedFile(fx, QStringLiteral("RQ 779"), QStringLiteral("rq779.XLS"));
        script.answer(Mb::Yes, D(64)).open(path);
        if (yesThenCancel)
            script.answer(Mb::Yes, D(28)).save(QString());
        else
            script.answer(Mb::Cancel, D(28));
        w->b_open_Click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QCOMPARE(w->F1Book1->NumberRC(1, 3), 812.0);
        QVERIFY(Globals::DataModified);
    }
};

QTEST_MAIN(BenchModelTest)
#include "tst_benchmodel.moc"
