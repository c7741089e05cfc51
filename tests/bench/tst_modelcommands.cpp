// The bench window adapted to the connected model and firmware: command
// buttons, new-firmware sheet names and the mode menu captions.
#include "BenchFixture.h"

#include "core/Globals.h"
#include "bench/Fbench.h"
#include "bench/ModelCommands.h"
#include "platform/book/F1Book.h"
#include "workbook/BenchWindow.h"
#include "workbook/Family.h"

#include <QAction>
#include <QPushButton>
#include <QTest>

// Each test builds an Fbench of its own, sets the model and firmware in Globals and calls the
// KTXYZCode function directly, without the load step of the bench fixture.
class TestModelCommands : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QTest runs this before every data row as well as every plain test. The tests write
    // CurrentModel, FirmwareVersion and DictTexts, which outlive the window a row builds.
    void init() { ResetBenchGlobals(); }

    // The last column is the expected state of FunctionCmd alone; the other four buttons must end
    // up enabled in every row. RQ 779 shares firmware 1002 with the RQ 986 row but expects true,
    // so the firmware alone does not decide.
    void enableBenchCommands_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("firmware");
        QTest::addColumn<bool>("function");
        QTest::newRow("RQ 986 old firmware") << "RQ 986" << "1002" << false;
        QTest::newRow("RQ 981 new firmware") << " RQ 981 " << "1103" << true;
        QTest::newRow("other model, old firmware") << "RQ 779" << "1002" << true;
    }
    void enableBenchCommands()
    {
        QFETCH(QString, model);
        QFETCH(QString, firmware);
        QFETCH(bool, function);
        bench::Fbench w;
        // All five start disabled, so a button found enabled afterwards was enabled by the call.
        for (QPushButton* b : {w.GLPCmd, w.LogCmd, w.FunctionCmd, w.b_logsample, w.b_autolog})
            b->setEnabled(false);
        Globals::CurrentModel = model;
        Globals::FirmwareVersion = firmware;
        KTXYZCode::EnableBenchCommands(w);
        QCOMPARE(w.FunctionCmd->isEnabled(), function);
        for (QPushButton* b : {w.GLPCmd, w.LogCmd, w.b_logsample, w.b_autolog})
            QVERIFY(b->isEnabled());
    }

    void sheetNames_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("firmware");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("names");
        // These are the names the test itself gives the four sheets, so a row expecting them says
        // that the call renames nothing.
        const QStringList untouched{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                                    QStringLiteral("D")};
        // The comparison is exact, so the padding spaces count. Mode 2 names three sheets and
        // leaves the fourth as D, while mode 1 in the next row renames only the first, to the
        // model.
        QTest::newRow("RQ 986 log") << "RQ 986" << "1103" << 2
                                    << QStringList{QStringLiteral("  pH  "), QStringLiteral("  mV  "),
                                                   QStringLiteral(" ppm  "), QStringLiteral("D")};
        QTest::newRow("RQ 779 live") << "RQ 779" << "1103" << 1
                                     << QStringList{QStringLiteral("  RQ 779  "), QStringLiteral("B"),
                                                    QStringLiteral("C"), QStringLiteral("D")};
        QTest::newRow("KT 724 keeps its layout's names") << "KT 724" << "12345" << 1 << untouched;
        QTest::newRow("mode 5") << "RQ 986" << "1103" << 5 << untouched;
        QTest::newRow("old firmware") << "RQ 986" << "1002" << 1 << untouched;
    }
    void sheetNames()
    {
        QFETCH(QString, model);
        QFETCH(QString, firmware);
        QFETCH(int, mode);
        QFETCH(QStringList, names);
        bench::Fbench w;
        w.F1Book1->SetNumSheets(4);
        // Sheets count from 1, so sheet 1 becomes A and sheet 4 becomes D; the expected list
        // counts from 0.
        for (int i = 1; i <= 4; ++i)
            w.F1Book1->SetSheetName(i, QString(QChar('A' + i - 1)));
        Globals::CurrentModel = model;
        Globals::FirmwareVersion = firmware;
        KTXYZCode::SetBenchSheetNames(w, int16_t(mode));
        for (int i = 1; i <= 4; ++i)
            QCOMPARE(w.F1Book1->SheetName(i), names.at(i - 1));
    }

    void modeMenuCaptionsOfTheLoadedWindow()
    {
        // The window is not passed to the caption loader, so it has to exist before the call.
        bench::Fbench w;
        for (int n = 321; n <= 327; ++n)
            Globals::DictTexts[n] = QStringLiteral("entry %1").arg(n);
        KTXYZCode::LoadModeMenuCaptions();
        QCOMPARE(w.smnuRes001->text(), QStringLiteral("entry 321"));
        QCOMPARE(w.mnuNaCl->text(), QStringLiteral("entry 327"));
        // The sheet layouts of the workbook layer reach them through the
        // window they are given.
        for (int n = 321; n <= 327; ++n)
            Globals::DictTexts[n] = QStringLiteral("item %1").arg(n);
        // A null window ends the test here, before the next line would dereference it.
        QVERIFY(workbook::benchWindow());
        workbook::benchWindow()->loadModeMenuCaptions();
        QCOMPARE(w.smnuRes001->text(), QStringLiteral("item 321"));
        QCOMPARE(w.mnuNaCl->text(), QStringLiteral("item 327"));
    }
};

QTEST_MAIN(TestModelCommands)
#include "tst_modelcommands.moc"
