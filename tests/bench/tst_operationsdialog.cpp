// The clear, print and delete-lots dialog: the choice it offers, and the
// workbook layer's (or the meter family's) clear, print and delete routine
// each choice reaches, with the current sheet kept.
#include "BenchFixture.h"
#include "PdfReadBack.h"

#include "core/Globals.h"
#include "core/ShellGlobals.h"
#include "bench/Fbench.h"
#include "core/link/LinkGlobals.h"
#include "dialogs/RQ988Operations.h"
#include "families/rq988/RQ988Code.h"
#include "platform/book/F1Book.h"
#include "platform/ui/ScriptedPrompts.h"
#include "workbook/Workbook.h"
#include "workbook/WorkbookGlobals.h"
#include "workbook/RQ988Globals.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

using dialogs::RQ988Operations;
using platform::ui::ScriptedPrompts;
namespace Mb = platform::ui::Mb;

class OperationsDialogTest : public QObject {
    Q_OBJECT

    std::unique_ptr<BenchFixture> fx;
    std::unique_ptr<bench::Fbench> w;

    // A bench window whose workbook holds four sheets with a reading each,
    // sheet 3 current.
    void open(const QString& model)
    {
        fx = std::make_unique<BenchFixture>();
        fx->writeIni(QStringLiteral("Bench"), QStringLiteral("Instrument"), QStringLiteral("RQ 5469"));
        w = fx->load();
        Globals::CurrentModel = model;
        w->F1Book1->SetNumSheets(4);
        for (int s = 1; s <= 4; ++s) {
            w->F1Book1->SetSheet(s);
            w->F1Book1->SetTextRC(20, 1, QStringLiteral("reading %1").arg(s));
        }
        w->F1Book1->SetSheet(3);
        Globals::DataModified = false;
    }

    QString cell(int sheet)
    {
        const int current = w->F1Book1->Sheet();
        w->F1Book1->SetSheet(sheet);
        const QString t = w->F1Book1->TextRC(20, 1);
        w->F1Book1->SetSheet(current);
        return t;
    }

    // The clear/print dialog answered with "All Sheets" and its action.
    static void chooseAllSheets(ScriptedPrompts& script)
    {
        script.modal(
            [](QWidget* d) {
                auto* ops = qobject_cast<RQ988Operations*>(d);
                ops->SheetOption[1]->click();
                ops->ClearPrintCmd->click();
            },
            QStringLiteral("RQ988Operations"));
    }

private Q_SLOTS:
    void cleanup()
    {
        w.reset();
        fx.reset();
        Globals::PortableMode = 0;
        Globals::SheetOperation = 0;
        Globals::RQ988SheetOperation = 0;
    }

    // Right after opening neither option is set and the action waits for
    // one; a model of no group keeps the design captions and the action
    // only closes the dialog.
    void opening()
    {
        open(QStringLiteral("RQ 5469"));
        Globals::SheetOperation = 1;
        auto* d = new RQ988Operations(w.get());
        QVERIFY(Globals::OperationsFormOpen);
        QVERIFY(!d->SheetOption[0]->isChecked() && !d->SheetOption[1]->isChecked());
        QVERIFY(!d->ClearPrintCmd->isEnabled());
        QCOMPARE(d->windowTitle(), QStringLiteral("Clear sheet"));
        QCOMPARE(d->ClearPrintCmd->text(), QStringLiteral("&Clear"));
        d->SheetOption[1]->click();
        QVERIFY(d->ClearPrintCmd->isEnabled());
        d->SheetOption[0]->click();
        QVERIFY(d->ClearPrintCmd->isEnabled());
        d->ClearPrintCmd->click();
        QVERIFY(!Globals::OperationsFormOpen);
        QCOMPARE(cell(3), QStringLiteral("reading 3"));
        delete d;
    }

    // Clear through the bench window's Clear button (modeless): the selected
    // sheet only, or every sheet; the sheet that was current stays current
    // and, after clearing the selected sheet, the workbook counts as changed.
    void clearRoutes_data()
    {
        QTest::addColumn<int>("option");
        QTest::newRow("selected sheet") << 0;
        QTest::newRow("all sheets") << 1;
    }
    void clearRoutes()
    {
        QFETCH(int, option);
        open(QStringLiteral("RQ 794"));
        w->b_clear_Click();
        auto* d = w->findChild<RQ988Operations*>();
        QVERIFY(d && d->isVisible());
        d->SheetOption[size_t(option)]->click();
        d->ClearPrintCmd->click();
        QVERIFY(!d->isVisible());
        QCOMPARE(w->F1Book1->Sheet(), 3);
        QCOMPARE(cell(3), QString());
        QCOMPARE(cell(1), option == 0 ? QStringLiteral("reading 1") : QString());
        QCOMPARE(Globals::DataModified, option == 0);
    }

    // The RQ 988 reads its own code and clears with its family's row
    // counters: the selected sheet, then every sheet.
    void clearRQ988()
    {
        open(QStringLiteral("RQ 988"));
        Globals::SheetOperation = 2;
        Globals::RQ988SheetOperation = 1;
        for (auto& s : Globals::RQ988SheetTable)
            s.CurRow = 20;
        RQ988Operations d(w.get());
        d.SheetOption[0]->click();
        d.ClearPrintCmd->click();
        QCOMPARE((QStringList{cell(1), cell(2), cell(3), cell(4)}),
                 (QStringList{"reading 1", "reading 2", "", "reading 4"}));
        QCOMPARE(Globals::RQ988SheetTable[3].CurRow, 0);
        QCOMPARE(Globals::RQ988SheetTable[2].CurRow, 20);
        QVERIFY(Globals::DataModified);
        Globals::DataModified = false;
        RQ988Operations d2(w.get());
        d2.SheetOption[1]->click();
        d2.ClearPrintCmd->click();
        QCOMPARE((QStringList{cell(1), cell(2), cell(3), cell(4)}), (QStringList{"", "", "", ""}));
        QCOMPARE(Globals::RQ988SheetTable[2].CurRow, 0);
        QCOMPARE(w->F1Book1->Sheet(), 3);
    }

    // All sheets of a KTXYZ, RQ 988 or RQ 1979 workbook (each printed by its
    // family's own printer) with the print dialog cancelled: the dialog is
    // asked for once, nothing more is printed, the family's stop flag is
    // raised, sheet 3 stays and every sheet keeps its rows.
    void printAllCancelled_data()
    {
        QTest::addColumn<QString>("model");
        QTest::newRow("KTXYZ") << "RQ 797";
        QTest::newRow("RQ 988") << "RQ 988";
        QTest::newRow("RQ 1979") << "RQ 1979";
    }
    void printAllCancelled()
    {
        QFETCH(QString, model);
        open(model);
        Globals::PrintDone = false;
        Globals::RQ988PrintDone = false;
        ScriptedPrompts script;
        chooseAllSheets(script);
        script.cancelPrint();
        w->b_print_Click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QVERIFY(model == QLatin1String("RQ 988") ? Globals::RQ988PrintDone : Globals::PrintDone);
        QCOMPARE(w->F1Book1->Sheet(), 3);
        for (int s = 1; s <= 4; ++s) {
            QCOMPARE(cell(s), QStringLiteral("reading %1").arg(s));
            w->F1Book1->SetSheet(s);
            QCOMPARE(w->F1Book1->LastRow(), 20);
        }
    }

    // All six sheets of an RQ 988 workbook printed to a file: the one file
    // holds every sheet, in order, each under its own header line.
    void printAllIntoOneFile()
    {
        open(QStringLiteral("RQ 988"));
        Globals::RQ988SheetMode = 1;
        workbook::Book& book = *w->F1Book1;
        RQ988Code::SetConnectedSheets(book);
        QCOMPARE(book.NumSheets(), 6);
        for (int s = 1; s <= 6; ++s) {
            book.SetSheet(s);
            book.SetEntryRC(1, 1, QStringLiteral("2026/12/14"));
            book.SetEntryRC(1, 2, QStringLiteral("10:0%1:00").arg(s));
            book.SetTextRC(1, 3, QStringLiteral("reading %1").arg(s));
            Globals::RQ988SheetTable[size_t(s)].CurRow = 1;
        }
        book.SetSheet(3);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("all.pdf"));
        ScriptedPrompts script;
        chooseAllSheets(script);
        platform::ui::PrintDialogAnswer answer;
        answer.outputFileName = pdf;
        answer.landscape = true;
        script.print(answer);
        w->b_print_Click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QVERIFY(!Globals::RQ988PrintDone);
        QCOMPARE(book.Sheet(), 3);

        QCOMPARE(PdfPageCount(pdf), 6);
        const QList<PdfTextRun> runs = PdfTextRuns(pdf);
        qsizetype at = 0;
        for (int s = 1; s <= 6; ++s) {
            const QString header = Globals::AppProductName + QLatin1Char(' ') + Globals::AppVersionText
                                   + QStringLiteral(" - ") + book.SheetName(s) + QStringLiteral(" - ");
            while (at < runs.size() && !runs[at].text.startsWith(header))
                ++at;
            QVERIFY2(at < runs.size(), qPrintable(header + QStringLiteral("\n") + PdfRunsText(runs)));
            QCOMPARE(runs[at].page, s);
            const QString reading = QStringLiteral("reading %1").arg(s);
            while (at < runs.size() && !runs[at].text.contains(reading))
                ++at;
            QVERIFY2(at < runs.size() && runs[at].page == s, qPrintable(reading + QStringLiteral("\n") + PdfRunsText(runs)));
        }
    }

    // Print while the modeless clear dialog waits: the waiting dialog is
    // closed first and did nothing; the new one prints.
    void secondOpening()
    {
        open(QStringLiteral("RQ 1977"));
        w->b_clear_Click();
        QPointer<RQ988Operations> first = w->findChild<RQ988Operations*>();
        QVERIFY(first && first->isVisible());
        ScriptedPrompts script;
        script.modal(
            [&](QWidget* d) {
                QVERIFY(!first || !first->isVisible());
                auto* ops = qobject_cast<RQ988Operations*>(d);
                ops->SheetOption[0]->click();
                ops->ClearPrintCmd->click();
            },
            QStringLiteral("RQ988Operations"));
        script.cancelPrint();   // the RQ197X printer asks for the selected sheet
        w->b_print_Click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QCOMPARE(cell(3), QStringLiteral("reading 3"));
        QVERIFY(!Globals::OperationsFormOpen);
    }
};

QTEST_MAIN(OperationsDialogTest)
#include "tst_operationsdialog.moc"
