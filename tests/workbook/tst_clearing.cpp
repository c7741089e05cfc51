// Clearing the bench workbook: unsaved flag x answer x saver result.
#include "BenchFixture.h"

#include "core/Globals.h"
#include "platform/basic/RuntimeError.h"
#include "platform/ui/ScriptedPrompts.h"
#include "workbook/Family.h"
#include "workbook/Workbook.h"
#include "workbook/WorkbookGlobals.h"
#include "core/link/KTXYZLinkGlobals.h"

#include <QTemporaryDir>
#include <QTest>

using F1Book = platform::book::Workbook;
using platform::ui::Mb::Cancel;
using platform::ui::Mb::No;
using platform::ui::Mb::Yes;
using platform::ui::ScriptedPrompts;

namespace {

// Maps the member name of a data row to the call under test and passes the prompt flag through.
// The log-sheet calls get fixed arguments: LogSheets gets 1, and SelectedLogSheet gets 2, which is
// the sheet the matrix later expects to be empty. An unknown name gives -99, which no row expects,
// so a misspelt name fails instead of passing unnoticed.
int16_t runMember(const QString& member, FakeBench& bench, bool ask)
{
    if (member == QLatin1String("ClearSheet"))
        return workbook::ClearSheet(bench, ask);
    if (member == QLatin1String("BeforeLogDownload"))
        return workbook::ClearSheetBeforeLogDownload(bench, ask);
    if (member == QLatin1String("BeforeInstrumentChange"))
        return workbook::ClearSheetBeforeInstrumentChange(bench, ask);
    if (member == QLatin1String("BeforeSampleLog"))
        return workbook::ClearSheetBeforeSampleLog(bench, ask);
    if (member == QLatin1String("LogSheets"))
        return KTXYZCode::ClearLogSheets(ask, 1);
    if (member == QLatin1String("OnModelChange"))
        return KTXYZCode::ClearLogSheetsOnModelChange(ask);
    if (member == QLatin1String("SelectedLogSheet"))
        return KTXYZCode::ClearSelectedLogSheet(ask, 2);
    if (member == QLatin1String("BeforeOpen"))
        return KTXYZCode::ClearLogSheetsBeforeOpen(ask);
    return -99;
}

// True for the four members that runMember sends to KTXYZCode. The matrix uses it to choose the
// model, how the data is laid out and how a failed save shows itself, so a new log-sheet member
// has to be added both here and in runMember.
bool isMulti(const QString& member)
{
    return member == QLatin1String("LogSheets") || member == QLatin1String("OnModelChange")
        || member == QLatin1String("SelectedLogSheet") || member == QLatin1String("BeforeOpen");
}

} // namespace

// Each test resets the globals for a model before it creates its FakeBench, because the code under
// test keeps its state in Globals. Questions and save dialogs are answered from a ScriptedPrompts
// queue, which has to be filled before the call that asks.
class TestClearing : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Builds 48 rows, eight members times six situations. The expected values depend only on the
    // situation and on which of two result conventions the member follows.
    void matrix_data()
    {
        QTest::addColumn<QString>("member");
        QTest::addColumn<bool>("modified");
        QTest::addColumn<int>("answer");      // 0: no question expected
        QTest::addColumn<QString>("save");    // "", "ok", "cancel", "fail"
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("cleared");
        QTest::addColumn<int>("logCount");    // MeterLogCount afterwards (5 before)

        // These three report a clearing as -1 and a refusal as 0. The other five use 1 for
        // cleared, 2 for Cancel and 98 for saved first.
        const QStringList trueValued = {"ClearSheet", "SelectedLogSheet", "BeforeOpen"};
        for (const char* name : {"ClearSheet", "BeforeLogDownload", "BeforeInstrumentChange", "BeforeSampleLog",
                                 "LogSheets", "OnModelChange", "SelectedLogSheet", "BeforeOpen"}) {
            const QString m = QString::fromLatin1(name);
            const bool tv = trueValued.contains(m);
            const int cleared = tv ? -1 : 1;
            // Returns the new row by reference so that the values can be streamed straight into
            // it. The tag joins member and situation, for example "LogSheets: No", which keeps all
            // 48 tags distinct.
            auto row = [&](const char* what) -> QTestData& {
                return QTest::newRow(qPrintable(m + QLatin1String(": ") + QLatin1String(what)));
            };
            row("nothing unsaved") << m << false << 0 << "" << cleared << true << 0;
            row("No") << m << true << No << "" << cleared << true << 0;
            // Cancel keeps the readings and the meter log count of 5. Only the five members with
            // the wider result range tell it apart from a cancelled Save dialog: 2 here, 0 in the
            // next row.
            row("Cancel") << m << true << Cancel << "" << (tv ? 0 : 2) << false << 5;
            row("Yes, dialog cancelled") << m << true << Yes << "cancel" << 0 << false << 5;
            // The sheets are emptied in both conventions, but the rest differs. ClearSheet returns
            // -1 and sets the log count to 0, while LogSheets returns 98 and leaves the count at
            // 5.
            row("Yes, saved") << m << true << Yes << "ok" << (tv ? cleared : 98) << true << (tv ? 0 : 5);
            // The 0 is compared only when the call returns. The single-sheet members raise an
            // error instead, and then the matrix checks just the state left behind.
            row("Yes, save failed") << m << true << Yes << "fail" << 0 << false << 5;
        }
    }
    // Runs one row: sets up readings and flags, scripts the prompts, makes the call, then checks
    // prompts, result, data, flag, counter and timer in that order.
    void matrix()
    {
        QFETCH(QString, member);
        QFETCH(bool, modified);
        QFETCH(int, answer);
        QFETCH(QString, save);
        QFETCH(int, result);
        QFETCH(bool, cleared);
        QFETCH(int, logCount);
        const bool multi = isMulti(member);
        resetGlobals(multi ? QStringLiteral("KT 704") : QStringLiteral("RQ 9144"));
        FakeBench bench;
        F1Book& b = *bench.book1;
        if (multi) {
            b.SetNumSheets(3);
            // Every sheet gets three readings and a matching row counter, so a sheet that was
            // wrongly cleared or wrongly kept shows up in either place.
            for (int s = 1; s <= 3; ++s) {
                b.SetSheet(s);
                fillReadings(b, 3);
                Globals::SheetTable[s].CurRow = 3;
            }
            // The loop leaves sheet 3 current, so go back to the first before the call.
            b.SetSheet(1);
        } else {
            fillReadings(b, 3);
            Globals::SheetRow = 3;
        }
        Globals::DataModified = modified;
        // Any value but 0 would do; it lets the checks tell a reset counter from an untouched one.
        Globals::MeterLogCount = 5;
        bench.timer = true;

        QTemporaryDir dir;
        ScriptedPrompts script;
        // Rows with answer 0 script nothing, since no question is expected when nothing is
        // unsaved.
        if (answer)
            script.answer(answer, QStringLiteral("D"));
        if (save == QLatin1String("ok"))
            script.save(dir.filePath(QStringLiteral("saved.xls")));
        else if (save == QLatin1String("cancel"))
            script.save(QString());
        else if (save == QLatin1String("fail")) {
            // The folder does not exist, so writing must fail. The multi-sheet saver then explains
            // the failure in a message box, which needs an OK of its own in the script; the
            // single-sheet saver throws.
            script.save(QStringLiteral("/nonexistent-folder-8944/x.xls"));
            if (multi)
                script.answer(platform::ui::Mb::OK, QStringLiteral("nonexistent"));  // why it was not saved
        }

        int16_t r = -99;
        bool raised = false;
        try {
            r = runMember(member, bench, true);
        } catch (const basic::RuntimeError&) {
            raised = true;   // the single-sheet saver passes its failure on
        }
        // Checked before the result, so that a question too many or too few is reported as such
        // and not as a puzzling return value.
        QVERIFY2(script.finished(), qPrintable(script.report()));
        // An error is acceptable only for a failed single-sheet save. The state checks below still
        // run in that case: data kept, flag still set, count still 5.
        if (raised)
            QVERIFY(save == QLatin1String("fail") && !multi);
        else
            QCOMPARE(int(r), result);
        // Never cleared unless saved or not wanted; the flag follows.
        bool anyData = false;
        // Looks through all the sheets, since data left on a sheet other than the current one
        // counts too. This moves the current sheet, so later checks must select the sheet they
        // need.
        for (int s = 1; s <= b.NumSheets(); ++s) {
            b.SetSheet(s);
            anyData = anyData || b.LastRow() > 0;
        }
        // This member empties sheet 2 alone, so data remains in the workbook even after a
        // successful clearing and the general comparison below would not fit. Sheet 1 must keep
        // its counter of 3.
        if (member == QLatin1String("SelectedLogSheet") && cleared) {
            b.SetSheet(2);
            QCOMPARE(b.LastRow(), 0);
            QCOMPARE(Globals::SheetTable[2].CurRow, 0);
            QCOMPARE(Globals::SheetTable[1].CurRow, 3);
        } else {
            QCOMPARE(!anyData, cleared);
        }
        QCOMPARE(Globals::DataModified, cleared ? false : modified);
        QCOMPARE(int(Globals::MeterLogCount), logCount);
        QVERIFY2(bench.timer, "the clock gets its state back");
        if (save == QLatin1String("ok"))
            QVERIFY(QFile::exists(dir.filePath(QStringLiteral("saved.xls"))));
        // Single-sheet models count rows in SheetRow; the log-sheet models use SheetTable, filled
        // above.
        if (!multi && cleared)
            QCOMPARE(Globals::SheetRow, 0);
    }

    // Cancel leaves the unsaved flag set, which is why the second call asks again without any new
    // setup. No readings are filled in: the flag is enough to raise the question.
    void questionsAndIcons()
    {
        resetGlobals(QStringLiteral("RQ 9144"));
        FakeBench bench;
        Globals::DataModified = true;
        ScriptedPrompts script;
        script.answer(Cancel).answer(Cancel);
        workbook::ClearSheet(bench, true);
        workbook::ClearSheetBeforeSampleLog(bench, true);
        QCOMPARE(script.asked().size(), 2);
        QCOMPARE(script.asked()[0].message.text, QString(26, QLatin1Char(' ')) + QStringLiteral("D028"));
        QCOMPARE(script.asked()[0].message.icon, platform::ui::MessageIcon::None);
        QCOMPARE(script.asked()[1].message.text, QStringLiteral("D287"));
        QCOMPARE(script.asked()[1].message.icon, platform::ui::MessageIcon::Question);
    }

    // The log-download, model-change and new-log questions go through the
    // message formatter: "\n" becomes a line break, a stray "%v" stays; the
    // sample-log question is shown as it stands.
    void formattedQuestions()
    {
        resetGlobals(QStringLiteral("RQ 9144"));
        FakeBench bench;
        Globals::DataModified = true;
        // The doubled backslash puts two characters, a backslash and an n, into the text. The
        // formatter turns them into one carriage return, so the expected strings below contain \r.
        Globals::DictTexts[218] = QStringLiteral("Unsaved.\\nSave %v first?");
        Globals::DictTexts[289] = QStringLiteral("Model\\nchange?");
        Globals::DictTexts[314] = QStringLiteral("New\\nlog?");
        Globals::DictTexts[287] = QStringLiteral("Sample\\nlog?");
        ScriptedPrompts script;
        // One Cancel for each of the four calls; as nothing is cleared, the flag stays set and
        // every call reaches its question.
        script.answer(Cancel).answer(Cancel).answer(Cancel).answer(Cancel);
        workbook::ClearSheetBeforeLogDownload(bench, true);
        workbook::ClearSheetBeforeInstrumentChange(bench, true);
        KTXYZCode::ClearLogSheets(true, 1);
        workbook::ClearSheetBeforeSampleLog(bench, true);
        QCOMPARE(script.asked().size(), 4);
        QCOMPARE(script.asked()[0].message.text, QStringLiteral("Unsaved.\rSave %v first?"));
        QCOMPARE(script.asked()[1].message.text, QStringLiteral("Model\rchange?"));
        QCOMPARE(script.asked()[2].message.text, QStringLiteral("New\rlog?"));
        QCOMPARE(script.asked()[3].message.text, QStringLiteral("Sample\\nlog?"));
    }

    void askFalseClearsNothing_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("result");
        QTest::newRow("table model") << "RQ 9144" << -1;
        QTest::newRow("turbidity") << "TZ 9444-77" << 7;
    }
    // With ask false the call still returns its usual result, stops the timer and sets the log
    // count to 0, but the two readings stay. No prompts are scripted although the flag is set.
    void askFalseClearsNothing()
    {
        QFETCH(QString, model);
        QFETCH(int, result);
        resetGlobals(model);
        FakeBench bench;
        fillReadings(*bench.book1, 2);
        Globals::DataModified = true;
        Globals::MeterLogCount = 4;
        bench.timer = true;
        QCOMPARE(int(workbook::ClearSheet(bench, false)), result);
        QCOMPARE(bench.book1->LastRow(), 2);
        QCOMPARE(Globals::MeterLogCount, int16_t(0));
        QVERIFY(!bench.timer);
    }

    // One bench serves all three models, so the state of the model list carries over from step to
    // step and is switched off by hand wherever a step has to prove something.
    void turbidityAndModelListRules()
    {
        resetGlobals(QStringLiteral("TZ 9444-77"));
        FakeBench bench;
        bench.modelList = false;
        QCOMPARE(workbook::ClearSheet(bench, true), int16_t(7));
        QVERIFY2(!bench.modelList, "rule A keeps the list disabled for the turbidity meter");
        resetGlobals(QStringLiteral("RQ 9144"));
        QCOMPARE(workbook::ClearSheetBeforeInstrumentChange(bench, true), int16_t(1));
        QVERIFY(bench.modelList);

        resetGlobals(QStringLiteral("KT 704"));
        // The step before enabled the list, so it must be disabled again; otherwise the connected
        // case could not be told from an enabling one.
        bench.modelList = false;
        Globals::KtxyzConnected = true;
        KTXYZCode::ClearLogSheetsBeforeOpen(true);
        QVERIFY2(!bench.modelList, "rule C keeps it while connected");
        Globals::KtxyzConnected = false;
        KTXYZCode::ClearLogSheetsBeforeOpen(true);
        QVERIFY(bench.modelList);
    }

    // ClearLogSheets called with 0 leaves the user's sheet 2 current, whereas the model-change
    // variant ends on sheet 3 of the three.
    void currentSheetAfterwards()
    {
        resetGlobals(QStringLiteral("KT 704"));
        FakeBench bench;
        bench.book1->SetNumSheets(3);
        bench.book1->SetSheet(2);
        KTXYZCode::ClearLogSheets(true, 0);
        QCOMPARE(bench.book1->Sheet(), 2);
        KTXYZCode::ClearLogSheetsOnModelChange(true);
        QCOMPARE(bench.book1->Sheet(), 3);
    }

    // A true result means that the clearing was refused: Cancel gives true and enables the log
    // command, No gives false and leaves it alone.
    void newLogRefusedEnablesGetLog()
    {
        resetGlobals(QStringLiteral("KT 704"));
        FakeBench bench;
        Globals::DataModified = true;
        ScriptedPrompts script;
        script.answer(Cancel, QStringLiteral("D314")).answer(No, QStringLiteral("D314"));
        QVERIFY(KTXYZCode::ClearLogSheetsForNewLog(1));
        QVERIFY(bench.logCmdEnabled);
        // Switched off again, so that the second call would be caught enabling it.
        bench.logCmdEnabled = false;
        QVERIFY(!KTXYZCode::ClearLogSheetsForNewLog(1));
        QVERIFY(!bench.logCmdEnabled);
        QVERIFY2(script.finished(), qPrintable(script.report()));
    }

    // A save prompt of a multi-sheet workbook writes every sheet with its
    // block and checksum.
    void multiSheetPromptSavesEverySheet()
    {
        resetGlobals(QStringLiteral("KT 734"));
        FakeBench bench;
        F1Book& b = *bench.book1;
        b.SetNumSheets(3);
        for (int s = 1; s <= 3; ++s) {
            b.SetSheet(s);
            // Sheet s gets s readings, so the count in cell (6, 2) of the saved file shows whether
            // each sheet was written with its own data.
            fillReadings(b, s);
        }
        Globals::DataModified = true;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("all.xls"));
        ScriptedPrompts script;
        script.answer(Yes).save(path);
        QCOMPARE(KTXYZCode::ClearLogSheetsOnModelChange(true), int16_t(98));
        // Read back into a fresh workbook, because the checks are about the file and not about the
        // book the call worked on.
        F1Book opened;
        opened.Read(path);
        QCOMPARE(opened.NumSheets(), 3);
        // The three verifications share this one global, which must still be 1 after the last of
        // them.
        Globals::ChecksumState = 1;
        for (int s = 1; s <= 3; ++s) {
            opened.SetSheet(s);
            QCOMPARE(opened.TextRC(9, 1), QStringLiteral("Checksum"));
            QCOMPARE(opened.TextRC(6, 2), QString::number(s));
            KTXYZCode::VerifySheetChecksum(opened, opened, int16_t(s));
        }
        QCOMPARE(Globals::ChecksumState, int16_t(1));
    }

    // The RQ 988 saver with its Save dialog cancelled: nothing is cleared.
    void cancelledFamilySaveKeepsData()
    {
        resetGlobals(QStringLiteral("RQ 988"));
        FakeBench bench;
        fillReadings(*bench.book1, 2);
        Globals::DataModified = true;
        ScriptedPrompts script;
        script.answer(Yes, QStringLiteral("D289")).save(QString());
        QCOMPARE(workbook::ClearSheetBeforeInstrumentChange(bench, true), int16_t(0));
        QCOMPARE(bench.book1->LastRow(), 2);
        QVERIFY(Globals::DataModified);
        QVERIFY2(script.finished(), qPrintable(script.report()));
    }

    // The dialog column decides both expectations: either the operations dialog appears and the
    // readings stay, or the button clears at once. For RQ 986 the new-layout flag alone does not
    // bring up the dialog; the row with sheet mode 1 clears directly.
    void clearButtonRoutes_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<bool>("newLayout");
        QTest::addColumn<int>("sheetMode");
        QTest::addColumn<bool>("dialog");
        QTest::newRow("KT 704") << "KT 704" << false << 1 << true;
        QTest::newRow("RQ 988") << "RQ 988" << false << 1 << true;
        QTest::newRow("RQ 986 new-layout file") << "RQ 986" << true << 3 << true;
        QTest::newRow("RQ 986 readings after a new-layout file") << "RQ 986" << true << 1 << false;
        QTest::newRow("RQ 986 old firmware") << "RQ 986" << false << 1 << false;
        QTest::newRow("table model") << "RQ 9144" << false << 1 << false;
    }
    void clearButtonRoutes()
    {
        QFETCH(QString, model);
        QFETCH(bool, newLayout);
        QFETCH(int, sheetMode);
        QFETCH(bool, dialog);
        resetGlobals(model);
        Globals::FileHasNewLayout = newLayout;
        Globals::SheetMode = int16_t(sheetMode);
        Globals::FirmwareVersion = QStringLiteral("1002");  // old protocol
        FakeBench bench;
        fillReadings(*bench.book1, 2);
        // Left empty on purpose: no route here may ask a question.
        ScriptedPrompts script;
        workbook::ClearButton(bench);
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QCOMPARE(bench.operationsShown, dialog ? 1 : 0);
        QCOMPARE(bench.book1->LastRow(), dialog ? 2 : 0);
        // Undo the two globals this test set by hand, so that they do not reach the tests after
        // it.
        Globals::FileHasNewLayout = false;
        Globals::FirmwareVersion.clear();
    }
};

QTEST_MAIN(TestClearing)
#include "tst_clearing.moc"
