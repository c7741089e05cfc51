// The Special Functions window offscreen against the simulated meter on the
// virtual clock, with scripted prompts: its load states, the clock request
// and set, the erase of selected records and of all records, the re-order,
// OK against Cancel.
#include "PhotometerBench.h"

#include "CaptionCheck.h"

#include "core/Globals.h"
#include "core/IniFiles.h"
#include "core/link/BenchGlobals.h"
#include "families/photometer/PhotometerConnect.h"
#include "families/photometer/PhotometerLink.h"
#include "families/photometer/PhotometerLog.h"
#include "families/photometer/PhotometerService.h"
#include "families/photometer/PhotometerOptionsWindow.h"
#include "database/LotTags.h"
#include "logs/GetLogCommands.h"
#include "platform/ui/Prompts.h"
#include "workbook/WorkbookGlobals.h"
#include "core/PhotometerGlobals.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QtTest>
#include <memory>

using namespace Modulo1;

namespace {

// Stands in for the main window around one test: an open bench port, known globals and the two
// callbacks the options window asks for. The callbacks capture this, so the Session must outlive
// the window; the tests declare it first, so it is destroyed last.
struct Session {
    explicit Session(const QString& model) : b(model)
    {
        b.open();
        YxxConnected = true;
        // The sort choice is global and outlives a test: reorderOkCancel ends with key 3. Each
        // Session therefore starts again at date, ascending.
        Globals::YxxSortKey = 1;
        Globals::YxxSortOrder = 5;
        Globals::LotTags = {};
    }
    std::unique_ptr<YxxSpecialFunction> open()
    {
        SpecialFunctionHost host;
        host.window = &b.window;
        host.port = &b.port;
        // The bench window's save-first question empties the sheet unless
        // the user cancels.
        host.SavePreviousLogRecs = [this] {
            // The return value means cancelled: true makes the caller give up the erase. Otherwise
            // the ten columns are cleared, and the row check avoids a range from 1 to 0 on an
            // empty sheet.
            ++saveQuestions;
            auto& book = b.window.book;
            if (!cancelSave && book.LastRow() > 0)
                book.ClearRange(1, 1, book.LastRow(), 10, platform::book::ClearAll);
            return cancelSave;
        };
        host.Y644_LogRecsDownload = [this] {
            // Repeats the log download, then renews the marks before the window refreshes its
            // erase options. The static call finds the loaded window itself, so the callback needs
            // no pointer to it.
            ++redownloads;
            DownloadLogIntoSheet(b.port, b.window);
            MarkSelectedRecords(b.window);
            YxxSpecialFunction::SetEraseLogRecOptionsIfLoaded();
        };
        return std::make_unique<YxxSpecialFunction>(host);
    }
    // The record numbers of sheet rows 1..LastRow.
    QStringList rows()
    {
        // Column 5 holds the record number. The sheet has no heading row, so row 1 is the first
        // record, and an empty sheet gives an empty list.
        QStringList r;
        for (int i = 1; i <= b.window.book.LastRow(); ++i)
            r << b.window.book.TextRC(i, 5);
        return r;
    }
    PhotometerBench b;
    // These count the callback calls, so a test can tell an erase that went through from one that
    // stopped early.
    int saveQuestions = 0;
    int redownloads = 0;
    bool cancelSave = false;
};

} // namespace

// The tests call the click handlers directly, and each handler runs to its end inside that call.
// Prompt answers therefore have to be queued before the click, and finished() then shows that none
// was left over.
class TestYxxSpecialFunction : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Before any download: erase all only, no re-ordering, tab 2 in front,
    // captions from the dictionary.
    void loadBeforeDownload()
    {
        Session s(QStringLiteral("Y644"));
        auto w = s.open();
        QVERIFY(SpecialFunctionOpen);
        QCOMPARE(YxxSpecialFunction::Loaded(), w.get());
        // Tab indexes count from 0, so 2 is the third tab.
        QCOMPARE(w->SSTab1->currentIndex(), 2);
        QCOMPARE(w->windowTitle(), PhotometerBench::D(249));
        QCOMPARE(w->SSTab1->tabText(1), PhotometerBench::D(258));
        // Until the clock has been requested, the date box shows three dictionary texts joined by
        // the date separator instead of a date.
        QCOMPARE(w->DateMaskEd->text(), PhotometerBench::D(275) + Globals::DateSep + PhotometerBench::D(276)
                                            + Globals::DateSep + PhotometerBench::D(277));
        // Option 0 erases the selected records and option 1 erases all of them. With no records
        // there is nothing to select, so option 0 is disabled and option 1 is preset.
        QVERIFY(!w->LogEraseOption[0]->isEnabled() && !w->LogEraseOption[0]->isChecked());
        QVERIFY(w->LogEraseOption[1]->isChecked());
        QVERIFY(!w->ReOrderCmd->isEnabled() && !w->OrderOption[0]->isEnabled());
        // Setting the clock stays disabled until a request has filled the boxes, which the clock
        // test checks.
        QVERIFY(!w->DTSetCmd->isEnabled());
        w->CmdCancel_Click();
        // Cancel unloads the window although the unique_ptr still owns the object, so the global
        // flag, not the pointer, tells whether it is open.
        QVERIFY(!SpecialFunctionOpen);
        // An unloaded window takes no options.
        YxxSpecialFunction::SetEraseLogRecOptionsIfLoaded();
    }

    // Every tab in every language: no caption cut, no placeholder.
    void captions_data()
    {
        QTest::addColumn<QString>("language");
        // The codes are also part of the dictionary file names, as in 8944fr.voc, so they have to
        // match those files.
        for (const char* l : {"en", "fr", "it", "gr", "es", "pt"})
            QTest::newRow(l) << QString::fromLatin1(l);
    }
    void captions()
    {
        QFETCH(QString, language);
        Session s(QStringLiteral("Y644"));
        // The table is cleared first so that a text absent from one language cannot be hidden by
        // an entry loaded earlier. Loading comes before open(), because the window takes its
        // captions from this table.
        Globals::DictTexts.fill(QString());
        ArkiFunz::LoadDictionarySection(QStringLiteral("Bench"),
                                        s.b.folder + QStringLiteral("8944") + language + QStringLiteral(".voc"),
                                        Globals::DictTexts);
        auto w = s.open();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        for (int tab = 0; tab < 3; ++tab) {
            // A page is laid out once it is the current one and events have run; before that its
            // widget sizes would say nothing about cut captions.
            w->SSTab1->setCurrentIndex(tab);
            QCoreApplication::processEvents();
            const QStringList cut = CutCaptions(w.get());
            QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
            const QStringList placeholders = PlaceholderTexts(w.get());
            QVERIFY2(placeholders.isEmpty(), qPrintable(placeholders.join(QLatin1Char('\n'))));
            SaveScreenshot(w.get(), QStringLiteral("YxxSpecialFunction-%1-%2").arg(language).arg(tab));
        }
        w->CmdCancel_Click();
    }

    // Rows 3 to 6 selected: Erase sends "/LD" four times with the record
    // numbers of those rows in row order, ends on 282 and downloads again.
    void eraseSelected()
    {
        Session s(QStringLiteral("Y644"));
        s.b.meter.log.generate(9);
        Globals::YxxSortOrder = 6;
        QVERIFY(DownloadLogIntoSheet(s.b.port, s.b.window));
        // The generated records share a minute in threes. Descending by date turns the groups
        // round, but ties keep download order, so the rows read 7 8 9, 4 5 6, 1 2 3.
        QCOMPARE(s.rows().join(QLatin1Char(' ')), QStringLiteral("7 8 9 4 5 6 1 2 3"));
        // Rows 3 to 6 hold records 9, 4, 5 and 6. The mix shows that the commands carry record
        // numbers and not row numbers.
        s.b.window.book.SetSelection(QStringLiteral("A3:C6"));
        auto w = s.open();
        QVERIFY(w->LogEraseOption[0]->isEnabled() && w->LogEraseOption[0]->isChecked());
        QVERIFY(w->ReOrderCmd->isEnabled());
        // Drops the commands of the first download, so the list begins with the erase. The first
        // four are compared alone because the new download adds its own after them.
        s.b.meter.commands.clear();
        s.b.prompts.answer(platform::ui::Mb::Yes, QStringLiteral("selected records"));
        w->EraseLogCmd_Click();
        QVERIFY2(s.b.prompts.finished(), qPrintable(s.b.prompts.report()));
        const QStringList sent = s.b.meter.commands.mid(0, 4);
        // The record number goes out as one character with that code, not as a digit: record 9 is
        // QChar(9).
        QCOMPARE(sent, (QStringList{QStringLiteral("/LD") + QChar(9), QStringLiteral("/LD") + QChar(4),
                                    QStringLiteral("/LD") + QChar(5), QStringLiteral("/LD") + QChar(6)}));
        QCOMPARE(w->StatusBar->text(), PhotometerBench::D(282));
        QCOMPARE(s.saveQuestions, 1);
        QCOMPARE(s.redownloads, 1);
        // The remaining records keep their numbers: 1 2 3 7 8 are left, shown in descending date
        // groups.
        QCOMPARE(s.rows().join(QLatin1Char(' ')), QStringLiteral("7 8 1 2 3"));
        QVERIFY(w->EraseLogCmd->isEnabled());
    }

    // A refused erase stops the loop and shows "not done"; nothing marked
    // sends nothing and is "not done" too; a cancelled save erases nothing.
    void eraseNotDone()
    {
        Session s(QStringLiteral("Y644"));
        s.b.meter.log.generate(6);
        QVERIFY(DownloadLogIntoSheet(s.b.port, s.b.window));
        s.b.window.book.SetSelection(QStringLiteral("A2:A4"));
        auto w = s.open();
        s.b.meter.commands.clear();
        s.b.meter.log.nakErase = true;
        s.b.prompts.answer(platform::ui::Mb::Yes);
        w->EraseLogCmd_Click();
        // Three rows are marked, but the first refusal ends the loop, so one command was sent. The
        // list is not cleared again in this test, and each later check for 1 means that nothing
        // more was sent.
        QCOMPARE(s.b.meter.commands.size(), 1);
        QCOMPARE(w->StatusBar->text(), PhotometerBench::D(283));
        QCOMPARE(s.redownloads, 0);

        // The question is answered with Yes, but the save callback reports a cancel, and that
        // alone must stop the erase.
        s.cancelSave = true;
        s.b.prompts.answer(platform::ui::Mb::Yes);
        w->EraseLogCmd_Click();
        QCOMPARE(s.b.meter.commands.size(), 1);

        s.cancelSave = false;
        // Clearing the sorted table takes the marks with it while the window is still open, which
        // leaves a confirmed erase with no record to send.
        ClearSortedRecords();
        s.b.prompts.answer(platform::ui::Mb::Yes);
        w->EraseLogCmd_Click();
        QCOMPARE(s.b.meter.commands.size(), 1);
        QCOMPARE(w->StatusBar->text(), PhotometerBench::D(283));
        s.b.prompts.answer(platform::ui::Mb::No);
        w->EraseLogCmd_Click();
        QVERIFY(s.b.prompts.finished());
    }

    // RQ 50277: only erase all; while the meter takes 20 s, events run, the
    // button is disabled and another exchange is refused; then the log is
    // downloaded again.
    void rq50277EraseAll()
    {
        Session s(QStringLiteral("RQ 50277"));
        s.b.meter.log.generate(5);
        Globals::PhotometerFamily = 502;
        DownloadLogRQ50277(s.b.port, s.b.window);
        QCOMPARE(s.rows().size(), 5);
        // Two rows are selected, yet the option for selected records stays disabled: this family
        // offers only the erase of the complete log.
        s.b.window.book.SetSelection(QStringLiteral("A1:A2"));
        auto w = s.open();
        QVERIFY(!w->LogEraseOption[0]->isEnabled() && w->LogEraseOption[1]->isChecked());
        s.b.meter.commands.clear();
        s.b.prompts.answer(platform::ui::Mb::Yes, QStringLiteral("All records"));
        bool checked = false;
        // The timer is queued before the click and fires in the events that run while the erase
        // waits for the meter. If the wait did not run events, checked would still be false
        // afterwards. The window as context drops the timer should the window be destroyed first.
        QTimer::singleShot(0, w.get(), [&] {
            checked = true;
            QVERIFY(YxxBusy);
            QVERIFY(!w->EraseLogCmd->isEnabled());
            w->DTReqCmd_Click();
            QCOMPARE(w->StatusBar->text(), PhotometerBench::D(272));
        });
        w->EraseLogCmd_Click();
        QVERIFY(checked);
        QCOMPARE(s.b.meter.commands.first(), QStringLiteral("/LDA"));
        // The clock request made during the erase was refused before anything went out, so the two
        // exchanges could not mix on the line.
        QVERIFY(!s.b.meter.commands.contains(QStringLiteral("?GDT")));
        QCOMPARE(w->StatusBar->text(), PhotometerBench::D(284));
        QVERIFY(w->EraseLogCmd->isEnabled());
        // The new download finds an empty log: it asks for the count four times, gets 0 each time
        // and sends no "?LOG".
        QCOMPARE(s.b.meter.commands.mid(1), (QStringList{QStringLiteral("?LUR"), QStringLiteral("?LUR"),
                                                         QStringLiteral("?LUR"), QStringLiteral("?LUR")}));
        QCOMPARE(s.b.window.book.LastRow(), 0);
        QVERIFY(s.b.prompts.finished());
    }

    // Request fills the boxes; set sends the typed clock; a bad date or time
    // is refused with its message and nothing is sent.
    void clock()
    {
        Session s(QStringLiteral("Y644"));
        s.b.meter.log.clock = QDateTime(QDate(2024, 5, 17), QTime(9, 41));
        auto w = s.open();
        w->DTReqCmd_Click();
        QCOMPARE(w->DateMaskEd->text(), QStringLiteral("2024") + Globals::DateSep + QStringLiteral("05")
                                            + Globals::DateSep + QStringLiteral("17"));
        QCOMPARE(w->TimeMaskEd->text(), QStringLiteral("09") + Globals::TimeSep + QStringLiteral("41"));
        QCOMPARE(w->StatusBar->text(), PhotometerBench::D(271));
        QVERIFY(w->DTSetCmd->isEnabled());

        s.b.meter.commands.clear();
        // 31 February has the right shape but is no real day, so a check of digits and separators
        // would not be enough.
        w->DateMaskEd->setText(QStringLiteral("2023/02/31"));
        s.b.prompts.answer(1, PhotometerBench::D(280));
        w->DTSetCmd_Click();
        // The date is made valid before the hour is set to 25, so the second message comes from
        // the time alone.
        w->DateMaskEd->setText(QStringLiteral("2025/12/13"));
        w->TimeMaskEd->setText(QStringLiteral("25:00"));
        s.b.prompts.answer(1, PhotometerBench::D(281));
        w->DTSetCmd_Click();
        QVERIFY(s.b.meter.commands.isEmpty());
        w->TimeMaskEd->setText(QStringLiteral("13:07"));
        w->DTSetCmd_Click();
        QCOMPARE(w->StatusBar->text(), PhotometerBench::D(273));
        // The check reads the simulated meter's own clock, so it shows that the typed values
        // arrived and not just that the status changed.
        QCOMPARE(s.b.meter.log.clock, QDateTime(QDate(2025, 12, 13), QTime(13, 7)));
        QVERIFY(s.b.prompts.finished());
    }

    // A request that fails closes the link, and the window unloads itself.
    void failedRequestUnloads()
    {
        Session s(QStringLiteral("Y644"));
        auto w = s.open();
        w->show();
        // With 0 the meter is silent from the first command on.
        s.b.meter.silentAfter = 0;
        s.b.prompts.answer(1, PhotometerBench::D(25));
        w->DTReqCmd_Click();
        // The window has unloaded itself, but the unique_ptr keeps the object alive, so its status
        // text can still be read.
        QCOMPARE(w->StatusBar->text(), PhotometerBench::D(272));
        QVERIFY(!w->isVisible() && !SpecialFunctionOpen);
        QVERIFY(s.b.prompts.finished());
    }

    // Re-Order stores its choice and rewrites the rows; Cancel keeps what
    // Re-Order stored, OK stores the options shown.
    void reorderOkCancel()
    {
        Session s(QStringLiteral("Y644"));
        s.b.meter.log.generate(6);
        QVERIFY(DownloadLogIntoSheet(s.b.port, s.b.window));
        QCOMPARE(s.rows().join(QLatin1Char(' ')), QStringLiteral("1 2 3 4 5 6"));
        auto w = s.open();
        w->SenseOption[1]->setChecked(true);
        w->ReOrderCmd_Click();
        // Records 1 to 3 and 4 to 6 each share a minute, so descending order swaps the two groups
        // and keeps the order inside them.
        QCOMPARE(s.rows().join(QLatin1Char(' ')), QStringLiteral("4 5 6 1 2 3"));
        QCOMPARE(Globals::YxxSortOrder, int16_t(6));
        // Choosing another key without Re-Order changes the window alone; after Cancel the stored
        // key is still 1, while order 6 from the earlier Re-Order remains.
        w->OrderOption[2]->setChecked(true);
        w->CmdCancel_Click();
        QCOMPARE(Globals::YxxSortKey, int16_t(1));
        QCOMPARE(Globals::YxxSortOrder, int16_t(6));

        auto again = s.open();
        // A new window presets its options from the stored choice, so the descending option is
        // already checked.
        QVERIFY(again->SenseOption[1]->isChecked());
        again->OrderOption[2]->setChecked(true);
        again->SenseOption[0]->setChecked(true);
        // OK stores key 3 and order 5 without a click on Re-Order.
        again->CmdOK_Click();
        QCOMPARE(Globals::YxxSortKey, int16_t(3));
        QCOMPARE(Globals::YxxSortOrder, int16_t(5));
    }
};

// Widgets need a QApplication, which this macro creates when the test is built with Qt Widgets.
QTEST_MAIN(TestYxxSpecialFunction)
#include "tst_photometeroptionswindow.moc"
