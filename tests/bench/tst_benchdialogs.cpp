// The bench window's dialogs and the plot hand-over: which window each
// button opens for which model, how the settings dialog is filled, the GLP
// caption toggle, and the values handed to the graph window.
#include "graph/Frmgraph.h"
#include "graph/GraphData.h"
#include "BenchFixture.h"
#include "BenchLoop.h"

#include "core/Globals.h"
#include "core/ShellGlobals.h"
#include "core/Subsystems.h"
#include "core/link/BenchGlobals.h"
#include "bench/Fbench.h"
#include "families/rq197x/RQ197XPlotUnits.h"
#include "platform/book/F1Book.h"
#include "platform/comm/MSComm.h"
#include "platform/ui/ScriptedPrompts.h"
#include "workbook/Workbook.h"
#include "workbook/WorkbookGlobals.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using platform::ui::ScriptedPrompts;
namespace Mb = platform::ui::Mb;

namespace {

QString D(int n)
{
    return Globals::DictTexts.value(n);
}

} // namespace

class BenchDialogsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Options opens the model's options or range window; a table-driven
    // model has none.
    void optionsWindow_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("window");
        QTest::newRow("Y644") << "Y644" << "YxxSpecialFunction";
        QTest::newRow("table-driven Y 644") << "Y 644" << "";
        QTest::newRow("RQ 50277") << "RQ 50277" << "YxxSpecialFunction";
        QTest::newRow("RQ 776") << "RQ 776" << "ChangeRngXYZForm";
        QTest::newRow("RQ 981") << "RQ 981" << "ChangeRngXYZForm";
        QTest::newRow("RQ 797") << "RQ 797" << "ChangeRng79XForm";
        QTest::newRow("KT 704") << "KT 704" << "ChangeRngKT70XForm";
        QTest::newRow("KT 754") << "KT 754" << "ChangeRngKT72XForm";
        QTest::newRow("KT 734") << "KT 734" << "ChangeRngKT73XForm";
        QTest::newRow("RQ 988") << "RQ 988" << "ChangeRangeForm";
        QTest::newRow("table-driven") << "RQ 5469" << "";
    }
    void optionsWindow()
    {
        QFETCH(QString, model);
        QFETCH(QString, window);
        ResetBenchGlobals();
        bench::Fbench w;
        Globals::CurrentModel = model;
        ScriptedPrompts script;
        if (!window.isEmpty())
            script.modal([](QWidget* d) { d->hide(); }, window);
        w.FunctionCmd_Click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
    }

    // GLP Info toggles its caption between the open and close texts (553
    // and 554 for the KT 754); closing the window gives the open text back.
    void glpCaption_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("openEntry");
        QTest::newRow("KT 754") << "KT 754" << 553;
        QTest::newRow("RQ 984") << "RQ 984" << 297;
    }
    void glpCaption()
    {
        QFETCH(QString, model);
        QFETCH(int, openEntry);
        BenchFixture fx;
        fx.writeIni(QStringLiteral("Bench"), QStringLiteral("Instrument"), QStringLiteral("RQ 5469"));
        ScriptedPrompts script;
        auto w = fx.load();
        Globals::CurrentModel = model;
        w->GLPCmd->setText(D(openEntry));
        QString captionWhileOpen;
        script.modal(
            [&](QWidget* d) {
                captionWhileOpen = w->GLPCmd->text();
                d->hide();
            },
            QStringLiteral("RQ988GLPFrm"));
        w->GLPCmd_Click();
        QCOMPARE(captionWhileOpen, D(openEntry + 1));
        w->GLPCmd_Click();
        QCOMPARE(w->GLPCmd->text(), D(openEntry));
        QVERIFY2(script.finished(), qPrintable(script.report()));
    }

    // Settings: the dialog is filled from the settings; while the port is
    // open the port, baud and LCD-interval lists are disabled; the clock is
    // off while the dialog shows and back afterwards.
    void settingsDialogFilled_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<bool>("connected");
        QTest::addColumn<bool>("baudEnabled");
        QTest::addColumn<int>("baudIndex");
        QTest::newRow("closed") << "RQ 5469" << false << true << 3;
        QTest::newRow("connected") << "RQ 5469" << true << false << 3;
        QTest::newRow("RQ 50984 fixed at 2400") << "RQ 50984" << false << false << 1;
        QTest::newRow("turbidity: the dialog fixes its baud") << "TZ 9444-77" << true << false << 3;
    }
    void settingsDialogFilled()
    {
        QFETCH(QString, model);
        QFETCH(bool, connected);
        QFETCH(bool, baudEnabled);
        QFETCH(int, baudIndex);
        BenchFixture fx;
        fx.writeIni(QStringLiteral("Bench"), QStringLiteral("Instrument"), QStringLiteral("RQ 5469"));
        fx.writeIni(QStringLiteral("Bench"), QStringLiteral("Baud"), QStringLiteral("9600"));
        SilentMeter meter;
        ScriptedPrompts script;
        auto w = fx.load();
        Globals::CurrentModel = model;
        Globals::AutologPeriod = 30000;
        Globals::MaxSamples = 250;
        Globals::LcdPeriodIndex = 2;
        Globals::PortListIndex = 1;
        if (connected)
            w->MSComm1->setPortOpen(true);
        w->enable_timer(true);
        bool clockDuring = true;
        script.modal(
            [&](QWidget* d) {
                clockDuring = w->tmr_lcd->isActive();
                QCOMPARE(d->findChild<QLineEdit*>(QStringLiteral("sdelay"))->text(), QStringLiteral("30"));
                QCOMPARE(d->findChild<QLineEdit*>(QStringLiteral("smplmax"))->text(), QStringLiteral("250"));
                auto* delay = d->findChild<QComboBox*>(QStringLiteral("cmb_delay"));
                QCOMPARE(delay->currentIndex(), 2);
                QCOMPARE(delay->isEnabled(), !connected);
                auto* port = d->findChild<QComboBox*>(QStringLiteral("cmb_port"));
                QCOMPARE(port->currentIndex(), 1);
                QCOMPARE(port->isEnabled(), !connected);
                auto* baud = d->findChild<QComboBox*>(QStringLiteral("cmb_baud"));
                QCOMPARE(baud->currentIndex(), baudIndex);
                QCOMPARE(baud->isEnabled(), baudEnabled);
                d->hide();
            },
            QStringLiteral("Fbsettings"));
        w->b_settings_Click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QVERIFY(!clockDuring);
        QVERIFY(w->tmr_lcd->isActive());
        if (model == QLatin1String("RQ 50984"))
            QCOMPARE(w->MSComm1->Settings(), QStringLiteral("2400,n,8,1"));
    }

    // Plot: the values handed to the graph window, and the loader by the
    // selection (the whole sheet for one cell, the block otherwise); the
    // graph window opens beside the bench window.
    void plotHandOver_data()
    {
        QTest::addColumn<bool>("block");
        QTest::addColumn<bool>("saveEnabled");
        QTest::newRow("one cell: whole sheet") << false << true;
        QTest::newRow("block selected") << true << false;
    }
    void plotHandOver()
    {
        QFETCH(bool, block);
        QFETCH(bool, saveEnabled);
        BenchFixture fx;
        fx.writeIni(QStringLiteral("Bench"), QStringLiteral("Instrument"), QStringLiteral("RQ 5469"));
        ScriptedPrompts script;
        auto w = fx.load();
        w->F1Book1->SetSheetName(1, QStringLiteral("Bench"));
        w->F1Book1->SetTextRC(1, 5, QStringLiteral("Sample A"));
        w->F1Book1->SetSelection(1, 1, block ? 4 : 1, block ? 3 : 1);
        w->b_save->setEnabled(saveEnabled);
        w->b_plot_Click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QVERIFY(graph::GraphWindow());
        QCOMPARE(Globals::GraphSource.wholeSheet, !block);
        QCOMPARE(Globals::PlotUnits[1], Globals::BenchCommands.um[1]);
        graph::GraphWindow()->Command2_Click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!graph::GraphWindow());
        QCOMPARE(Globals::GraphSourceSaved, !saveEnabled);
        QCOMPARE(Globals::GraphSheetName, QStringLiteral("Bench"));
        QCOMPARE(Globals::GraphTitle, QStringLiteral("Sample A"));
        QCOMPARE(Globals::PlotUnitCount, int16_t(2));
    }

    // Plot on an Ion sheet of the RQ 1979: the Ion unit window comes first
    // only when the channel's own rows carry two units; different units of
    // the two channels are no reason to ask.
    void plotIonUnits_data()
    {
        QTest::addColumn<int>("sheet");
        QTest::addColumn<QString>("second");
        QTest::addColumn<int>("channel");
        QTest::newRow("sheet 4, one unit") << 4 << "" << 0;
        QTest::newRow("sheet 4, same unit twice") << 4 << "ppm" << 0;
        QTest::newRow("sheet 4, two units") << 4 << "mg/L" << 1;
        QTest::newRow("sheet 8, two units") << 8 << "mg/L" << 2;
    }
    void plotIonUnits()
    {
        QFETCH(int, sheet);
        QFETCH(QString, second);
        QFETCH(int, channel);
        BenchFixture fx;
        fx.writeIni(QStringLiteral("Bench"), QStringLiteral("Instrument"), QStringLiteral("RQ 5469"));
        int channelNo = 0;
        ScriptedPrompts script;
        auto w = fx.load();
        Globals::CurrentModel = QStringLiteral("RQ 1979");
        w->F1Book1->SetNumSheets(8);
        w->F1Book1->SetSheet(sheet);
        w->F1Book1->SetSelection(1, 1, 1, 1);
        // The caption is the first row's remark of the sheet's remarks column.
        Globals::SheetMode = 1;
        w->F1Book1->SetTextRC(1, sheet == 4 ? 7 : 10, QStringLiteral("Ion"));
        // The two channels' units as read from a file differ.
        Globals::FileIonUnits[0] = {QStringLiteral("ppm"), QStringLiteral("mol/L")};
        Globals::PlotIonUnits = {};
        const int c = sheet == 4 ? 1 : 2;
        Globals::PlotIonUnits[size_t(c)][1] = QStringLiteral("ppm");
        Globals::PlotIonUnits[size_t(c)][2] = second;
        if (channel != 0)
            script.modal(
                [&channelNo](QWidget* d) {
                    channelNo = static_cast<RQ197X::IonUnitsFrm*>(d)->ChannelNo;
                    d->hide();
                },
                QStringLiteral("IonUnitsFrm"));
        w->b_plot_Click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        if (graph::GraphWindow())
            graph::GraphWindow()->Command2_Click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(Globals::MixedIonUnits, channel != 0);
        QCOMPARE(channelNo, channel);
        QCOMPARE(Globals::GraphTitle, QStringLiteral("Ion"));
        Globals::PlotIonUnits = {};
        Globals::FileIonUnits = {};
        Globals::SheetMode = 0;
    }
};

QTEST_MAIN(BenchDialogsTest)
#include "tst_benchdialogs.moc"
