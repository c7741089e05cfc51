/*
 * Tests the message boxes, file and print dialogs, modal windows, pointer, fonts and twips
 * conversion behind the program's prompts. MsgBox and CommonDialog send their requests to whatever
 * prompts() returns: a ScriptedPrompts puts itself there for its lifetime, answers from queued
 * steps and records what was asked. The tests of QtPrompts open real Qt dialogs, which block in
 * their own event loop, so the action that closes a dialog has to be set up with onNextModal
 * before the call that opens it. The dictionary's dialog texts and the override cursor belong to
 * the whole process, so the tests that change them put them back for the tests that follow.
 */
#include "RaisedError.h"
#include "core/IniFiles.h"
#include "platform/basic/RuntimeError.h"
#include "platform/ui/CommonDialog.h"
#include "platform/ui/Fonts.h"
#include "platform/cursor/Hourglass.h"
#include "platform/cursor/MousePointer.h"
#include "platform/ui/Prompts.h"
#include "platform/ui/QtPrompts.h"
#include "platform/ui/ScriptedPrompts.h"
#include "platform/ui/Twips.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QPrinterInfo>
#include <QTest>
#include <QTimer>

#include <pwd.h>
#include <unistd.h>

using namespace platform::ui;

namespace {

// Runs act on the next modal widget the real prompts open.
void onNextModal(std::function<void(QWidget*)> act)
{
    // The timer polls until the modal widget is there and then goes, with
    // the action it holds.
    auto* poll = new QTimer(qApp);
    // The lambda holds its own copy of act, but act may itself refer to locals of the test. Those
    // stay alive because the test is blocked in the dialog call while the timer runs.
    QObject::connect(poll, &QTimer::timeout, poll, [poll, act] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w)
            return;
        // Stopped before act runs, since act can open another dialog or enter an event loop, where
        // a running timer would apply the same action a second time. The timer is deleted later
        // because this code is running inside its own signal.
        poll->stop();
        poll->deleteLater();
        act(w);
    });
    poll->start(10);
}

// Gives the dialogs Qt's own texts back when it goes.
struct DialogTextsReset {
    // As a destructor this also runs when a failing check returns early from a test, so a Greek
    // text cannot leak into the tests that look buttons up by their English names.
    ~DialogTextsReset()
    {
        for (int t = 0; t < DialogTextCount; ++t)
            setDialogText(DialogText(t), QString());
    }
};

} // namespace

// QTest runs the private slots as tests, and a slot named with _data supplies the rows for the
// test of the same name. Each row then runs as a separate call, with QFETCH reading the columns by
// name.
class TestPrompts : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void styleNumbers_data()
    {
        // A style is a sum of three parts: the button set in the lowest digits, the icon in steps
        // of 16 and the default button in steps of 256. So 308 is 4 (Yes/No) + 48 (exclamation) +
        // 256 (second button), which makes No, answer 7, the default.
        QTest::addColumn<int>("style");
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<int>("icon");
        QTest::addColumn<int>("defaultAnswer");
        QTest::newRow("plain OK") << 0 << QList<int>{1} << int(MessageIcon::None) << 1;
        QTest::newRow("Yes/No, exclamation, No default (308)")
            << 308 << QList<int>{6, 7} << int(MessageIcon::Exclamation) << 7;
        QTest::newRow("Yes/No/Cancel question") << 35 << QList<int>{6, 7, 2} << int(MessageIcon::Question) << 6;
        // The default part counts positions, not answer numbers: 512 means the third button, which
        // is Cancel, answer 2, in the list 6, 7, 2.
        QTest::newRow("third default on Yes/No/Cancel") << 3 + 512 << QList<int>{6, 7, 2} << int(MessageIcon::None) << 2;
        // There is no third button here, so the default goes to the first one, Yes, and not to the
        // last.
        QTest::newRow("third default on two buttons falls back") << 4 + 512 << QList<int>{6, 7} << int(MessageIcon::None) << 6;
        QTest::newRow("critical OK") << 16 << QList<int>{1} << int(MessageIcon::Critical) << 1;
        QTest::newRow("OK/Cancel information") << 65 << QList<int>{1, 2} << int(MessageIcon::Information) << 1;
        QTest::newRow("Abort/Retry/Ignore, second default") << 2 + 256 << QList<int>{3, 4, 5} << int(MessageIcon::None) << 4;
        QTest::newRow("Retry/Cancel") << 5 << QList<int>{4, 2} << int(MessageIcon::None) << 4;
    }
    void styleNumbers()
    {
        QFETCH(int, style);
        QFETCH(QList<int>, answers);
        QFETCH(int, icon);
        QFETCH(int, defaultAnswer);
        const MessageBoxRequest r = MessageBoxRequest::fromStyle(QStringLiteral("t"), style);
        // The order of the answers is compared too, because the default button is found by its
        // position in this list.
        QCOMPARE(r.answers(), answers);
        QCOMPARE(int(r.icon), icon);
        QCOMPARE(r.defaultAnswer(), defaultAnswer);
    }

    void scriptAnswersInOrderAndRecordsQuestions()
    {
        // Kept as an address, so that the last check can tell that the very same object is back
        // after the script's scope ends.
        Prompts* before = &prompts();
        {
            ScriptedPrompts script;
            QCOMPARE(&prompts(), static_cast<Prompts*>(&script));
            // Steps are used up in the order they are queued. The optional text must match the
            // question, so a test notices when a different question takes the answer meant for
            // this one.
            script.answer(Mb::No, QStringLiteral("Save")).answer(Mb::OK);
            QCOMPARE(MsgBox(QStringLiteral("Save the readings?"), 308, QStringLiteral("T")), Mb::No);
            // Without a style the box is a plain OK box, so OK is an answer it offers.
            QCOMPARE(MsgBox(QStringLiteral("Done")), Mb::OK);
            // The report is passed as the failure message, so a failing run tells which steps or
            // questions did not fit.
            QVERIFY2(script.finished(), qPrintable(script.report()));
            QCOMPARE(script.asked().size(), 2);
            QCOMPARE(script.asked().at(0).message.title, QStringLiteral("T"));
            QCOMPARE(script.asked().at(0).message.icon, MessageIcon::Exclamation);
        }
        QCOMPARE(&prompts(), before);
    }

    void scriptRefusesUnexpectedQuestions_data()
    {
        QTest::addColumn<int>("case_");
        QTest::newRow("no step left") << 0;
        QTest::newRow("another kind") << 1;
        QTest::newRow("another text") << 2;
        QTest::newRow("answer the box does not offer") << 3;
    }
    // Each case asks the same Yes/No question and spoils the script in one way: nothing queued, a
    // file dialog step, a text that does not occur in the question, or Cancel, which a Yes/No box
    // lacks.
    void scriptRefusesUnexpectedQuestions()
    {
        QFETCH(int, case_);
        ScriptedPrompts script;
        if (case_ == 1)
            script.open(QStringLiteral("/tmp/x.xls"));
        if (case_ == 2)
            script.answer(Mb::OK, QStringLiteral("Overwrite"));
        if (case_ == 3)
            script.answer(Mb::Cancel);
        QVERIFY_THROWS_EXCEPTION(ScriptedPrompts::Unexpected,
                                 MsgBox(QStringLiteral("Application already running"), Mb::YesNo));
        // With no step queued there is nothing left to use, and finished() must still be false: a
        // recorded failure counts against it as well as an unused step. This keeps a refusal
        // visible even if the code under test swallows the exception.
        QVERIFY(!script.finished());
        QCOMPARE(script.failures().size(), 1);
    }

    void unusedStepsAreReported()
    {
        ScriptedPrompts script;
        // The first step is used by the question below and the save step is left over. This must
        // make finished() false although no question was refused.
        script.answer(Mb::Yes).save(QString());
        QCOMPARE(MsgBox(QStringLiteral("q"), Mb::YesNo), Mb::Yes);
        QVERIFY(!script.finished());
        QCOMPARE(script.remaining(), 1);
        QVERIFY(script.report().contains(QStringLiteral("save dialog")));
    }

    void scriptedModalWindow()
    {
        ScriptedPrompts script;
        QDialog dialog;
        dialog.setObjectName(QStringLiteral("FrmLim"));
        bool sawVisible = false;
        // The step runs while the window is shown, so it can work on it as a user would, and
        // accept() then supplies the result that showModal returns. The second argument is the
        // object name set above.
        script.modal([&](QWidget* w) { sawVisible = w->isVisible(); static_cast<QDialog*>(w)->accept(); },
                     QStringLiteral("FrmLim"));
        QCOMPARE(prompts().showModal(&dialog), int(QDialog::Accepted));
        QVERIFY(sawVisible);
        QVERIFY2(script.finished(), qPrintable(script.report()));

        // A window the step leaves open is a failure (the real one would hang).
        QWidget plain;
        script.modal([](QWidget*) {});
        QVERIFY_THROWS_EXCEPTION(ScriptedPrompts::Unexpected, prompts().showModal(&plain));
        // The refusal also has to hide the window, so that it does not stay on screen after the
        // exception.
        QVERIFY(!plain.isVisible());
    }

    void filterText_data()
    {
        // A filter is a list of label and pattern pairs split by '|'. Each pair becomes one Qt
        // filter, with the patterns in brackets after the label, even when the label already shows
        // them in brackets of its own.
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("save") << QStringLiteral("Excel (*.XLS)|*.XLS")
                              << QStringList{QStringLiteral("Excel (*.XLS) (*.XLS *.xls)")};
        QTest::newRow("two entries") << QStringLiteral("Text [*.CSV]|*.CSV|All|*.*")
                                     << QStringList{QStringLiteral("Text [*.CSV] (*.CSV *.csv)"),
                                                    QStringLiteral("All (*.*)")};
        // Each pattern is given as written, in lower case and in upper case, with repeats dropped,
        // because file names can differ by case. So *.Xlw yields three spellings and *.xls two,
        // while *.* has no letters and stays single.
        QTest::newRow("several patterns") << QStringLiteral("Books|*.xls;*.Xlw")
                                          << QStringList{QStringLiteral("Books (*.xls *.XLS *.Xlw *.xlw *.XLW)")};
        QTest::newRow("empty") << QString() << QStringList{};
    }
    void filterText()
    {
        QFETCH(QString, filter);
        QFETCH(QStringList, expected);
        QCOMPARE(CommonDialog::nameFilters(filter), expected);
    }

    void fileDialogProperties()
    {
        ScriptedPrompts script;
        // The folder has to exist, since a start folder that is not there is replaced by the
        // default one and the check of initialDir would fail.
        QTemporaryDir lots;
        CommonDialog dlg;
        dlg.Filter = QStringLiteral("Excel (*.XLS)|*.XLS|Text (*.CSV)|*.CSV");
        dlg.FilterIndex = 2;
        dlg.DefaultExt = QStringLiteral("XLS");
        dlg.InitDir = lots.path();
        dlg.FileName = QStringLiteral("old.xls");
        dlg.Flags = Cdl::OFNOverwritePrompt;
        // Two answers for two ShowSave calls: the first picks a file, the second, without a name,
        // stands for Cancel.
        script.save(QStringLiteral("/data/lots/new.XLS")).save(QString());
        dlg.ShowSave();
        QCOMPARE(dlg.FileName, QStringLiteral("/data/lots/new.XLS"));
        QCOMPARE(dlg.FileTitle, QStringLiteral("new.XLS"));
        QCOMPARE(dlg.FilterIndex, 2);
        // All reads of r come before the next ShowSave, which adds a question to the script's list
        // and may move the entries already in it.
        const FileDialogRequest& r = script.asked().at(0).file;
        QVERIFY(r.save);
        QVERIFY(r.confirmOverwrite);
        // FilterIndex counts from 1 and the request from 0, so the 2 set above arrives as 1. The
        // property itself still reads 2 after the dialog.
        QCOMPARE(r.filterIndex, 1);
        QCOMPARE(r.defaultSuffix, QStringLiteral("XLS"));
        QCOMPARE(r.initialDir, lots.path());
        QCOMPARE(r.fileName, QStringLiteral("old.xls"));

        // Cancel without CancelError returns quietly and keeps the name.
        dlg.ShowSave();
        QCOMPARE(dlg.FileName, QStringLiteral("/data/lots/new.XLS"));

        // A wildcard name filters the list instead of naming a file.
        CommonDialog db;
        db.FileName = QStringLiteral("*.mdb");
        script.open(QStringLiteral("/data/RQ53377.mdb"));
        db.ShowOpen();
        // Index 2 because the script has already recorded the two save dialogs. With no Filter
        // set, the wildcard name becomes both the label and the pattern of the single filter.
        QVERIFY(script.asked().at(2).file.fileName.isEmpty());
        QCOMPARE(script.asked().at(2).file.filters, QStringList{QStringLiteral("*.mdb (*.mdb *.MDB)")});
        QCOMPARE(db.FileTitle, QStringLiteral("RQ53377.mdb"));
        QVERIFY2(script.finished(), qPrintable(script.report()));
    }

    // The dialogs start in the folder given when it is there, otherwise in
    // the user's documents folder: never in the working folder.
    void startFolder_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<bool>("kept");
        QTest::newRow("a folder") << QDir::tempPath() << true;
        QTest::newRow("none") << QString() << false;
        QTest::newRow("missing-key marker") << QStringLiteral("Boh!") << false;
        QTest::newRow("a folder that is gone") << QDir::tempPath() + QStringLiteral("/8944-no-such-folder") << false;
        // The path exists but is not a folder, so a test for mere existence would not be enough to
        // pass this row.
        QTest::newRow("a file") << QCoreApplication::applicationFilePath() << false;
    }
    void startFolder()
    {
        QFETCH(QString, given);
        QFETCH(bool, kept);
        ScriptedPrompts script;
        CommonDialog dlg;
        dlg.InitDir = given;
        // Both dialogs are cancelled: the test looks at the requests they were opened with, and
        // the default CancelError lets the calls return quietly.
        script.open(QString()).save(QString());
        dlg.ShowOpen();
        dlg.ShowSave();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        const QString expected = kept ? given : CommonDialog::DefaultFolder();
        QCOMPARE(script.asked().at(0).file.initialDir, expected);
        QCOMPARE(script.asked().at(1).file.initialDir, expected);
        QVERIFY(QFileInfo(CommonDialog::DefaultFolder()).isDir());
        // Compared as QDir, so that two spellings of the same folder count as equal. The test has
        // to run from a working folder other than the documents folder.
        QVERIFY(QDir(CommonDialog::DefaultFolder()) != QDir(QDir::currentPath()));
    }

    void cancelRaises32755WhenAsked()
    {
        ScriptedPrompts script;
        CommonDialog dlg;
        // This turns Cancel from a quiet return into a raised error, and 32755 is the number
        // callers check for. Open, save and print have to agree on it.
        dlg.CancelError = true;
        script.open(QString()).save(QString()).cancelPrint();
        QCOMPARE(RaisedNumber([&] { dlg.ShowOpen(); }), 32755);
        QCOMPARE(RaisedNumber([&] { dlg.ShowSave(); }), 32755);
        QCOMPARE(RaisedNumber([&] { dlg.ShowPrinter(); }), 32755);
        QVERIFY2(script.finished(), qPrintable(script.report()));
    }

    void printDialogFlagsAndCopies()
    {
        ScriptedPrompts script;
        CommonDialog dlg;
        // The number is 1048576 + 524288 + 8 + 1: the two large bits deal with print to file, 8
        // removes the page range and 1 is the Selection bit.
        dlg.Flags = 1572873;  // no print to file, no page numbers, Selection preselected
        dlg.Copies = 1;
        dlg.Orientation = Cdl::Landscape;
        PrintDialogAnswer whole;
        whole.copies = 3;
        whole.landscape = true;
        whole.selection = false;
        script.print(whole);
        dlg.ShowPrinter();
        const PrintDialogRequest& r = script.asked().at(0).print;
        QVERIFY(r.selection);
        QVERIFY(r.allowSelection);
        QVERIFY(!r.allowPageRange);
        // The flags refuse print to file, unless no printer is installed.
        QCOMPARE(r.allowPrintToFile, QPrinterInfo::availablePrinters().isEmpty());
        QVERIFY(r.landscape);
        // The user switched to the whole sheet: the Selection bit is gone.
        QCOMPARE(dlg.Flags & Cdl::PDSelection, 0);
        QCOMPARE(dlg.Copies, 3);

        // The same flags less the Selection bit, for the opposite change: the dialog opens on the
        // whole sheet and the answer has to set the bit.
        dlg.Flags = 1572872;
        PrintDialogAnswer selection;
        selection.selection = true;
        script.print(selection);
        dlg.ShowPrinter();
        QVERIFY(!script.asked().at(1).print.selection);
        QCOMPARE(dlg.Flags & Cdl::PDSelection, Cdl::PDSelection);
        // The second answer does not ask for landscape, so the property has to change from
        // Landscape to Portrait: the answer decides, not the value from before.
        QCOMPARE(dlg.Orientation, int(Cdl::Portrait));
        QVERIFY2(script.finished(), qPrintable(script.report()));
    }

    void realMessageBoxMapsButtons_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("press");   // answer to click, 0: Escape
        QTest::addColumn<int>("expected");
        QTest::addColumn<int>("defaultAnswer");
        QTest::newRow("Yes/No No default, click Yes") << 308 << int(Mb::Yes) << int(Mb::Yes) << int(Mb::No);
        // Escape gives the Cancel answer where the box has that button. With a single OK button,
        // as in the row for style 16, it gives OK.
        QTest::newRow("Yes/No/Cancel, Escape") << 35 << 0 << int(Mb::Cancel) << int(Mb::Yes);
        QTest::newRow("Abort/Retry/Ignore, Ignore") << 2 << int(Mb::Ignore) << int(Mb::Ignore) << int(Mb::Abort);
        QTest::newRow("OK only, Escape") << 16 << 0 << int(Mb::OK) << int(Mb::OK);
        QTest::newRow("Retry/Cancel second default, Retry") << 5 + 256 << int(Mb::Retry) << int(Mb::Retry) << int(Mb::Cancel);
    }
    void realMessageBoxMapsButtons()
    {
        QFETCH(int, style);
        QFETCH(int, press);
        QFETCH(int, expected);
        QFETCH(int, defaultAnswer);
        QtPrompts real;
        QString title, text;
        int defaultSeen = 0;
        // Used in both directions, from answer to label for the click and from label to answer for
        // the default button. It relies on the buttons having their English texts, so no
        // dictionary may be loaded at this point.
        const QMap<int, QString> labels{{Mb::OK, QStringLiteral("OK")},         {Mb::Cancel, QStringLiteral("Cancel")},
                                        {Mb::Abort, QStringLiteral("Abort")},   {Mb::Retry, QStringLiteral("Retry")},
                                        {Mb::Ignore, QStringLiteral("Ignore")}, {Mb::Yes, QStringLiteral("Yes")},
                                        {Mb::No, QStringLiteral("No")}};
        onNextModal([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            QVERIFY(box);
            title = box->windowTitle();
            text = box->text();
            // If the box has no default button, or one with an unknown label, defaultSeen ends as
            // 0, which is no answer number, and the last comparison fails.
            if (QPushButton* def = box->defaultButton())
                defaultSeen = labels.key(def->text().remove(QLatin1Char('&')));
            if (press == 0) {
                QTest::keyClick(box, Qt::Key_Escape);
                return;
            }
            for (QAbstractButton* b : box->buttons()) {
                if (b->text().remove(QLatin1Char('&')) == labels.value(press)) {
                    b->click();
                    return;
                }
            }
            // When the wanted button is missing the box is closed anyway, because messageBox would
            // otherwise wait forever for a click.
            box->done(0);
        });
        // The text mixes a lone CR with a CR LF pair. The pair has to give a single line break, so
        // a plain replacement of each CR by LF would leave an empty line.
        QCOMPARE(real.messageBox(MessageBoxRequest::fromStyle(QStringLiteral("Line 1\rLine 2\r\nLine 3"), style,
                                                              QStringLiteral("Title"))),
                 expected);
        QCOMPARE(title, QStringLiteral("Title"));
        QCOMPARE(text, QStringLiteral("Line 1\nLine 2\nLine 3"));  // CR breaks lines as LF
        QCOMPARE(defaultSeen, defaultAnswer);
    }

    // With the Greek dictionary, the buttons of a question and the titles,
    // labels and buttons of the open and save dialogs (their callers giving
    // no title) read in Greek: none reads as the English text (OK aside,
    // which reads the same in every language). A dictionary without the
    // texts gives Qt's own back.
    void dialogTextsOfTheDictionary_data()
    {
        QTest::addColumn<int>("kind");   // a message box style, or -1 open, -2 save
        QTest::newRow("Yes/No/Cancel") << int(Mb::YesNoCancel);
        QTest::newRow("Abort/Retry/Ignore") << int(Mb::AbortRetryIgnore);
        QTest::newRow("OK/Cancel") << int(Mb::OKCancel);
        QTest::newRow("open dialog") << -1;
        QTest::newRow("save dialog") << -2;
    }
    void dialogTextsOfTheDictionary()
    {
        QFETCH(int, kind);
        const QString greek = QStringLiteral(APP_BIN_DIR "/8944gr.voc");
        const QString english = QStringLiteral(APP_BIN_DIR "/8944en.voc");
        // Declared before the texts are loaded, so that they are taken back on every way out of
        // the test.
        const DialogTextsReset reset;
        ArkiFunz::LoadDialogTexts(greek);
        // The texts of the dialogs, in the dictionary's [Index] 004 to 015
        // and 017 (016 is the question before a file is replaced).
        QStringList englishTexts, greekTexts;
        for (int key : {4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 17}) {
            // The keys have three digits with leading zeros: 4 is looked up as 004.
            const QString k = QStringLiteral("%1").arg(key, 3, 10, QLatin1Char('0'));
            englishTexts << ArkiFunz::ReadDictionaryIni(QStringLiteral("Index"), k, english);
            greekTexts << ArkiFunz::ReadDictionaryIni(QStringLiteral("Index"), k, greek);
        }
        // OK is left out because it may rightly appear in a Greek dialog. The size check then
        // shows that exactly one of the 13 texts was OK.
        englishTexts.removeAll(QStringLiteral("OK"));
        QCOMPARE(englishTexts.size(), 12);

        // The title and the visible texts of the next dialog, '&' marks
        // taken out.
        auto seenTexts = [](QWidget* w) {
            QStringList texts{w->windowTitle()};
            for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
                if (b->isVisible() && !b->text().isEmpty())
                    texts << b->text().remove(QLatin1Char('&'));
            for (QLabel* l : w->findChildren<QLabel*>())
                if (l->isVisible() && !l->text().isEmpty())
                    texts << l->text().remove(QLatin1Char('&'));
            return texts;
        };
        QtPrompts real;
        // Opens the dialog for this row, reads its texts and rejects it. The local list is filled
        // from inside the blocking call, so it is complete when that call returns.
        auto show = [&] {
            QStringList seen;
            onNextModal([&](QWidget* w) {
                seen = seenTexts(w);
                static_cast<QDialog*>(w)->reject();
            });
            if (kind >= 0) {
                real.messageBox(MessageBoxRequest::fromStyle(QStringLiteral("q"), kind));
            } else {
                FileDialogRequest request;
                request.save = kind == -2;
                request.initialDir = QDir::tempPath();
                real.fileDialog(request);
            }
            return seen;
        };
        const QStringList seen = show();
        // The least number of dictionary texts to be seen: one for each button of a message box,
        // so 3 or 2, and 6 for the file dialogs. More are accepted. The Greek list still contains
        // OK, so that button counts.
        const int expected = kind == Mb::YesNoCancel || kind == Mb::AbortRetryIgnore ? 3 : kind == Mb::OKCancel ? 2 : 6;
        int greekSeen = 0;
        for (const QString& text : seen) {
            QVERIFY2(!englishTexts.contains(text), qPrintable(text));
            greekSeen += greekTexts.contains(text);
        }
        QVERIFY2(greekSeen >= expected, qPrintable(seen.join(QLatin1String(", "))));

        // A dictionary without them: Qt's own texts again.
        ArkiFunz::LoadDialogTexts(QStringLiteral("/nonexistent/8944xx.voc"));
        // An empty text means that Qt's own is used. Loading a dictionary without the texts must
        // clear the earlier ones, not leave the Greek in place.
        for (int t = 0; t < DialogTextCount; ++t)
            QVERIFY(dialogText(DialogText(t)).isEmpty());
        const QStringList own = show();
        for (const QString& text : greekTexts)
            QVERIFY2(text == QLatin1String("OK") || !own.contains(text), qPrintable(text));
    }

    // Saving over a file asks first, in the dictionary's language: No brings
    // the dialog back as it was, Yes gives the file.
    void replaceQuestionOfTheDictionary()
    {
        QTemporaryDir dir;
        const QString existing = dir.filePath(QStringLiteral("lot1.xls"));
        // An empty file is enough, but it has to be on disk before the dialog is accepted, or
        // there would be nothing to replace and no question.
        QFile f(existing);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        const QString greek = QStringLiteral(APP_BIN_DIR "/8944gr.voc");
        const DialogTextsReset reset;
        ArkiFunz::LoadDialogTexts(greek);
        const auto index = [&](const char* key) {
            return ArkiFunz::ReadDictionaryIni(QStringLiteral("Index"), QLatin1String(key), greek);
        };
        QStringList questions;
        QStringList answers;
        int dialogsShown = 0;
        // Each step acts on the next modal widget and sets up the next one.
        std::function<void(int)> step = [&](int n) {
            onNextModal([&, n](QWidget* w) {
                if (auto* fd = qobject_cast<QFileDialog*>(w)) {
                    ++dialogsShown;
                    // Step 2 selects nothing, so the second round reaches the question only if the
                    // dialog kept the file name after No.
                    if (n == 0)
                        fd->selectFile(existing);
                    // Queued: a question Qt asks itself would not return.
                    QMetaObject::invokeMethod(fd, "accept", Qt::QueuedConnection);
                } else if (auto* box = qobject_cast<QMessageBox*>(w)) {
                    questions << box->text();
                    QStringList buttons;
                    QAbstractButton* press = nullptr;
                    for (QAbstractButton* b : box->buttons()) {
                        buttons << b->text();
                        if (b->text() == index(n == 1 ? "010" : "009"))   // No, then Yes
                            press = b;
                    }
                    answers << buttons.join(QLatin1Char('/'));
                    if (!press) {
                        // Not the question asked for: end it all, the checks below tell.
                        box->done(0);
                        for (QWidget* t : QApplication::topLevelWidgets())
                            if (auto* open = qobject_cast<QFileDialog*>(t))
                                static_cast<QDialog*>(open)->reject();
                        return;
                    }
                    press->click();
                }
                // The next poll is set up before the queued accept can run, so it is already
                // waiting when the question opens. After step 3 none is set up, as no further
                // dialog is expected.
                if (n < 3)
                    step(n + 1);
            });
        };
        step(0);
        QtPrompts real;
        FileDialogRequest request;
        request.save = true;
        request.confirmOverwrite = true;
        request.initialDir = dir.path();
        const std::optional<FileDialogAnswer> answer = real.fileDialog(request);
        QVERIFY(answer);
        QCOMPARE(answer->fileName, existing);
        QCOMPARE(dialogsShown, 2);
        // The dictionary text has a place for the file name, which is filled in without its
        // folder. The same question must appear both times.
        const QString question = index("016").arg(QStringLiteral("lot1.xls"));
        QCOMPARE(questions, QStringList({question, question}));
        // The joined labels check the order of the buttons as well as their language: Yes comes
        // first.
        const QString yesNo = index("009") + QLatin1Char('/') + index("010");
        QCOMPARE(answers, QStringList({yesNo, yesNo}));
    }

    void realMessageBoxShowsTheArrowUnderTheHourglass()
    {
        QtPrompts real;
        HourglassGuard busy;
        // No cursor shape has the value -1, so the check fails if the action never ran.
        int shapeDuring = -1;
        onNextModal([&](QWidget* w) {
            // The box has to lay an arrow over the hourglass and not just remove it: with no
            // override cursor there would be nothing to read here. The last check wants the
            // hourglass back once the box has closed.
            shapeDuring = int(QGuiApplication::overrideCursor()->shape());
            QTest::keyClick(w, Qt::Key_Escape);
        });
        QCOMPARE(real.messageBox(MessageBoxRequest::fromStyle(QStringLiteral("t"), Mb::OKOnly)), int(Mb::OK));
        QCOMPARE(shapeDuring, int(Qt::ArrowCursor));
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }

    void realModalWindowReturnsWhenHidden()
    {
        QtPrompts real;
        QWidget window;
        // The timer fires inside the event loop of showModal. A plain widget has no result code,
        // so hiding it is what ends the call, and the result is 0; a QDialog returns its own
        // result.
        QTimer::singleShot(20, &window, [&window] { window.hide(); });
        QCOMPARE(real.showModal(&window), 0);
        QVERIFY(!window.isVisible());

        QDialog dialog;
        onNextModal([](QWidget* w) { static_cast<QDialog*>(w)->accept(); });
        QCOMPARE(real.showModal(&dialog), int(QDialog::Accepted));
    }

    void realOpenDialogFindsLowerCaseFiles()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QFile f(dir.filePath(QStringLiteral("lot1.xls")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        CommonDialog dlg;
        // The pattern is in upper case and the file on disk in lower case, so the file fits the
        // filter only through the added lower-case spelling.
        dlg.Filter = QStringLiteral("Excel 4.0, 5.0 (*.XLS)|*.XLS");
        dlg.InitDir = dir.path();
        // If the dialog closes without a file, ShowOpen raises an error here instead of returning
        // quietly with the old name.
        dlg.CancelError = true;
        QStringList filtersSeen;
        onNextModal([&](QWidget* w) {
            auto* fd = qobject_cast<QFileDialog*>(w);
            QVERIFY(fd);
            filtersSeen = fd->nameFilters();
            fd->selectFile(dir.filePath(QStringLiteral("lot1.xls")));
            // The cast is needed because accept() is protected in QFileDialog but public in
            // QDialog. The call still reaches the file dialog's own version, as it is virtual.
            static_cast<QDialog*>(fd)->accept();
        });
        dlg.ShowOpen();
        QCOMPARE(QFileInfo(dlg.FileName).fileName(), QStringLiteral("lot1.xls"));
        QCOMPARE(filtersSeen.size(), 1);
        QVERIFY(filtersSeen.first().contains(QStringLiteral("*.xls")));

        // What the dialog remembers (its history, the last folder) goes to
        // the test's own home folder, never into the user's settings.
        const QString remembered =
            QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/QtProject.conf");
        // This has to come after a real file dialog has been used, since the file is written by Qt
        // when the dialog stores its state.
        QVERIFY2(QFileInfo::exists(remembered), qPrintable(remembered));
        QVERIFY(remembered.startsWith(QDir::homePath() + QLatin1Char('/')));
        // QDir::homePath() follows the HOME variable, while the password database gives the
        // account's real home. The two have to differ, which shows that the test runs with a home
        // folder of its own.
        const passwd* user = getpwuid(getuid());
        QVERIFY(user);
        QVERIFY(QDir(QDir::homePath()) != QDir(QString::fromLocal8Bit(user->pw_dir)));
    }

    void twipsAt96Dpi_data()
    {
        QTest::addColumn<int>("twips");
        QTest::addColumn<int>("pixels");
        // An inch has 1440 twips, so at 96 dpi a pixel is 15 twips and 6045 gives 403. Results are
        // rounded to the nearest pixel: 7 twips are 0.47 of a pixel and give 0, 8 are 0.53 and
        // give 1.
        QTest::newRow("one pixel") << 15 << 1;
        QTest::newRow("start-up window width") << 6045 << 403;
        QTest::newRow("start-up window height") << 3120 << 208;
        QTest::newRow("under half a pixel") << 7 << 0;
        QTest::newRow("over half a pixel") << 8 << 1;
        QTest::newRow("an inch") << 1440 << 96;
    }
    void twipsAt96Dpi()
    {
        QFETCH(int, twips);
        QFETCH(int, pixels);
        // The expected pixels hold at 96 dpi alone, so on another screen the test is skipped and
        // not failed.
        if (!qFuzzyCompare(logicalDpiX(), 96.0))
            QSKIP("screen is not at 96 dpi");
        QCOMPARE(twipsToPixelsX(twips), pixels);
        QCOMPARE(twipsToPixelsY(twips), pixels);
        QWidget w;
        // The order is left, top, width, height, each divided by 15: 120 gives 8, 2400 gives 160,
        // 2760 gives 184 and 555 gives 37.
        setGeometryTwips(&w, 120, 2400, 2760, 555);
        QCOMPARE(w.geometry(), QRect(8, 160, 184, 37));
        QCOMPARE(pixelsToTwipsX(184), 2760.0);
    }

    void hourglassRestoresTheRememberedPointer()
    {
        // Gives -1 when no override cursor is set, which is how the default pointer shows itself:
        // widgets then use their own cursors.
        auto shape = [] {
            const QCursor* c = QGuiApplication::overrideCursor();
            return c ? int(c->shape()) : -1;
        };
        // The test needs a clean start: an override cursor left behind by an earlier test would
        // upset the checks that follow.
        QCOMPARE(shape(), -1);
        {
            HourglassGuard outer;
            QCOMPARE(shape(), int(Qt::WaitCursor));
            {
                HourglassGuard inner;
                // An operation sets the default pointer while both are active.
                setScreenMousePointer(MousePointer::Default);
                // Default removes the override cursor at once, even with two guards alive. The
                // guards do not hold the hourglass in place, they just restore the pointer they
                // found.
                QCOMPARE(shape(), -1);
            }
            // The inner guard puts back what it found: the hourglass.
            QCOMPARE(screenMousePointer(), int(MousePointer::Hourglass));
            QCOMPARE(shape(), int(Qt::WaitCursor));
        }
        QCOMPARE(screenMousePointer(), int(MousePointer::Default));
        QCOMPARE(shape(), -1);
        // Arrow is not the same as Default: it sets an override cursor with the arrow shape. Going
        // back to Default afterwards also clears it for later tests.
        setScreenMousePointer(MousePointer::Arrow);
        QCOMPARE(shape(), int(Qt::ArrowCursor));
        setScreenMousePointer(MousePointer::Default);
        QCOMPARE(shape(), -1);
    }

    void dialogFontIsTheDesktopFont()
    {
        const QFont general = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        // The old dialog font at its usual size of 8.25 stands for the desktop font, so both the
        // family and the size come from the desktop and 8.25 itself is not used.
        const QFont small = legacyFont(QStringLiteral("MS Sans Serif"), 8.25);
        QCOMPARE(small.family(), general.family());
        QCOMPARE(small.pointSizeF(), general.pointSizeF());
        // A size above 8.25 must stay larger than the normal text. Just the order is checked,
        // because the result depends on the desktop's font size.
        const QFont larger = legacyFont(QStringLiteral("MS Sans Serif"), 9.75, true);
        QVERIFY(larger.pointSizeF() > small.pointSizeF());
        QVERIFY(larger.bold());
        // A fixed-width font keeps the size asked for. The style hint lets Qt choose another
        // typewriter font where this family is not installed.
        const QFont mono = legacyFont(QStringLiteral("Courier New"), 8.25, false, true);
        QCOMPARE(mono.styleHint(), QFont::TypeWriter);
        QCOMPARE(mono.pointSizeF(), 8.25);
        QVERIFY(mono.italic());
    }
};

// Supplies main() with a QApplication, which the widgets and the qApp parent in onNextModal need.
// The moc output is included below it because the Q_OBJECT class is declared in a source file, not
// in a header.
QTEST_MAIN(TestPrompts)
#include "tst_prompts.moc"
