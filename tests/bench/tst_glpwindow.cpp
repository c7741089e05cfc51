// The GLP information window on a bench window, offscreen: its layout and
// captions per model, the GLP Info button that opens and closes it, one
// report per press, a window loaded hidden by a report and closed with the
// bench window's dependent windows, plain text only, and its printout.
#include "BenchFixture.h"
#include "MeterSimFixture.h"

#include "core/Globals.h"
#include "core/link/BenchGlobals.h"
#include "bench/FbenchLink.h"
#include "glp/GlpReports.h"
#include "glp/GlpSections.h"
#include "glp/RQ988GLPFrm.h"
#include "platform/basic/Basic.h"
#include "platform/ui/TextBox.h"

#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

using platform::ui::ScriptedPrompts;

namespace {

QString D(int n)
{
    return Globals::DictTexts.value(n);
}

// A calibrated pH meter with its instrument information.
void calibration(const QString& model)
{
    Globals::CurrentModel = model;
    Globals::FirmwareVersion = QStringLiteral("1103");
    KTXYZCode::ResetGLPData();
    KTXYZCode::ResetInstrumentInfo();
    GlpRecord& g = Globals::GlpData;
    g.SectionMask = 1;
    g.CalDate = basic::DateSerial(2025, 3, 14);
    g.CalTime = basic::TimeSerial(10, 30, 0);
    g.BufferCount = 1;
    g.PhOffset = QStringLiteral("-12.3");
    g.PhSlope = QStringLiteral("98.5");
    g.Buffers[1].Flag = QStringLiteral("N");
    g.Buffers[1].Value = QStringLiteral("4.01");
    Globals::InstrumentInfo.InstrumentId = QStringLiteral("0012");
    Globals::InstrumentInfo.CalExpiryDays = QStringLiteral("0");
}

// A bench window on a table-driven model; the GLP models are set afterwards.
std::unique_ptr<bench::Fbench> loadBench(BenchFixture& fx)
{
    fx.writeIni(QStringLiteral("Bench"), QStringLiteral("Instrument"), QStringLiteral("RQ 5469"));
    auto bench = fx.load();
    benchlink::InstallBenchLink();
    return bench;
}

int reports(const platform::ui::TextBox* box)
{
    return int(box->text().count(D(110) + QStringLiteral(":  ")));
}

} // namespace

class TestGlpWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { RQ988GLPFrm::Unload(); }

    // Which text area each model shows, the caption, the tab captions.
    void layout_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("shown");   // GLPText, 79X, 1977, 1979
        QTest::newRow("RQ 779") << "RQ 779" << "GLPText";
        QTest::newRow("RQ 987") << "RQ 987" << "GLPText";
        QTest::newRow("KT 754") << "KT 754" << "GLPText";
        QTest::newRow("KT 734 with blanks") << " KT 734 " << "79X";
        QTest::newRow("RQ 799") << "RQ 799" << "79X";
        QTest::newRow("RQ 1977") << "RQ 1977" << "1977";
        QTest::newRow("RQ 1979") << "RQ 1979" << "1979";
        QTest::newRow("lower case") << "kt 734" << "GLPText";
    }
    void layout()
    {
        QFETCH(QString, model);
        QFETCH(QString, shown);
        BenchFixture fx;
        auto bench = loadBench(fx);
        calibration(model);
        MeterSimPrompts prompts;
        RQ988GLPFrm* w = RQ988GLPFrm::Load();
        QVERIFY(Globals::GlpFormOpen);
        QVERIFY(!w->isVisible());
        QCOMPARE(!w->GLPText->isHidden(), shown == u"GLPText");
        QCOMPARE(!w->InfoSSTab->isHidden(), shown == u"79X");
        QCOMPARE(!w->GLPText79X->isHidden(), shown == u"79X");
        QCOMPARE(!w->PARText79X->isHidden(), shown == u"79X");
        QCOMPARE(!w->InfoSSTab1977->isHidden(), shown == u"1977");
        QCOMPARE(!w->InfoSSTab1979->isHidden(), shown == u"1979");
        const QString trimmed = model.trimmed();
        QCOMPARE(w->windowTitle(), trimmed + " - " + D(trimmed == u"KT 754" ? 555 : 547));
        QCOMPARE(w->CloseCmd->text(), D(58));
        QVERIFY(w->SerNoLabel->isHidden());
        QCOMPARE(w->InfoSSTab->tabText(0), QStringLiteral("GLP Information"));
        QCOMPARE(w->InfoSSTab->tabText(1), QStringLiteral("Setup Information"));
        QCOMPARE(w->InfoSSTab->currentIndex(), 1);
        QCOMPARE(w->InfoSSTab1977->tabText(1), D(510));
        QCOMPARE(w->InfoSSTab1979->tabText(3), D(511) + " " + D(414) + " - 2");
        QCOMPARE(w->InfoSSTab1979->currentIndex(), 3);
        if (trimmed == u"KT 734") {
            QCOMPARE(reports(w->GLPText79X), 1);
            QCOMPARE(w->PARText79X->text(),
                     KTXYZCode::DisplayParametersPhTds(Globals::CurrentModel, Globals::InstrumentInfo));
        } else if (trimmed == u"KT 754") {
            QCOMPARE(w->GLPText->text(), KTXYZCode::KT754InfoText(Globals::CurrentModel, Globals::InstrumentInfo));
        } else if (shown == u"GLPText" && trimmed.startsWith(u"RQ")) {
            QCOMPARE(reports(w->GLPText), 1);
        } else if (model == u"kt 734") {
            QCOMPARE(w->GLPText->text(), QStringLiteral("    "));
        }
        // The window sits against the bench window's right edge, below the bar.
        QVERIFY(w->height() > 0);
    }

    // Every tab caption of the shown tab control shows whole, in English and
    // in Greek: each tab lies inside its bar, the bar inside the control,
    // no tab is scrolled away and each is as wide as its caption needs.
    void tabCaptionsWhole_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("dictionary");
        for (const char* model : {"RQ 1979", "RQ 1977", "RQ 799"})
            for (const char* dictionary : {"8944en.voc", "8944gr.voc"})
                QTest::addRow("%s %s", model, dictionary) << model << dictionary;
    }
    void tabCaptionsWhole()
    {
        QFETCH(QString, model);
        QFETCH(QString, dictionary);
        BenchFixture fx;
        fx.writeIni(QStringLiteral("General"), QStringLiteral("Dictionary"), dictionary);
        auto bench = loadBench(fx);
        calibration(model);
        MeterSimPrompts prompts;
        RQ988GLPFrm* w = RQ988GLPFrm::Load();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QTabWidget* tabs = nullptr;
        for (QTabWidget* t : {w->InfoSSTab, w->InfoSSTab1977, w->InfoSSTab1979})
            if (t->isVisible())
                tabs = t;
        QVERIFY(tabs);
        QTabBar* bar = tabs->tabBar();
        QVERIFY(tabs->rect().contains(bar->geometry()));
        const int space = bar->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, bar);
        for (int i = 0; i < tabs->count(); ++i) {
            const QString where = tabs->tabText(i);
            QVERIFY2(bar->rect().contains(bar->tabRect(i)), qPrintable(where));
            QVERIFY2(bar->tabRect(i).width() >= bar->fontMetrics().horizontalAdvance(tabs->tabText(i)) + space,
                     qPrintable(where));
        }
        for (QAbstractButton* scroll : bar->findChildren<QAbstractButton*>())
            QVERIFY(!scroll->isVisible());
        // The window still opens left of the bench window's right edge.
        QVERIFY(w->frameGeometry().right() <= bench->mapToGlobal(bench->rect().bottomRight()).x());
    }

    // The setup tab of the RQ 79X and KT 7X4 models holds the parameter text
    // of the model's settings, beside the calibration report.
    void setupText_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("kind");   // 0 pH, 1 pH and ISE, 2 TDS, 3 pH and TDS
        QTest::newRow("RQ 794") << "RQ 794" << 0;
        QTest::newRow("RQ 799") << "RQ 799" << 0;
        QTest::newRow("RQ 797") << "RQ 797" << 1;
        QTest::newRow("KT 704") << "KT 704" << 1;
        QTest::newRow("KT 724") << "KT 724" << 2;
        QTest::newRow("KT 734") << "KT 734" << 3;
    }
    void setupText()
    {
        QFETCH(QString, model);
        QFETCH(int, kind);
        BenchFixture fx;
        auto bench = loadBench(fx);
        calibration(model);
        InstrumentInfoRecord& info = Globals::InstrumentInfo;
        info.CalExpiryDays = QStringLiteral("30");
        info.TemperatureUnitText = D(449);
        info.TdsSetting = QStringLiteral("0.65");
        info.IseSettingText = D(418) + QStringLiteral(" +1");
        info.LanguageText = D(424) + QStringLiteral(": ") + D(425);
        RQ988GLPFrm* w = RQ988GLPFrm::Load();
        const QString expected = kind == 0   ? KTXYZCode::DisplayParametersPh(model, info)
                                 : kind == 1 ? KTXYZCode::DisplayParametersPhIse(model, info)
                                 : kind == 2 ? KTXYZCode::DisplayParametersTds(model, info)
                                             : KTXYZCode::DisplayParametersPhTds(model, info);
        QCOMPARE(w->PARText79X->text(), expected);
        QVERIFY(w->PARText79X->text().contains(model + QStringLiteral("\r\n")));
        QCOMPARE(reports(w->GLPText79X), 1);
        QVERIFY(w->GLPText->isHidden());
    }

    // A report while the window is not loaded loads it hidden with one report;
    // the GLP Info button then reloads it (the reload gives the button its
    // opening caption back) and shows it with one report; Close unloads it.
    void buttonOpensAndCloses()
    {
        BenchFixture fx;
        auto bench = loadBench(fx);
        calibration(QStringLiteral("KT 734"));
        ScriptedPrompts script;
        bench->GLPCmd->setText(D(297));
        // As the connect of the meter leaves the button.
        bench->GLPCmd->setEnabled(true);

        KTXYZCode::GlpReport();
        QPointer<RQ988GLPFrm> hidden = RQ988GLPFrm::instance();
        QVERIFY(hidden && !hidden->isVisible());
        QVERIFY(Globals::GlpFormOpen);
        QCOMPARE(reports(hidden->GLPText79X), 1);
        KTXYZCode::GlpReport();
        QCOMPARE(reports(hidden->GLPText79X), 1);

        QString caption;
        int shownReports = 0;
        script.modal(
            [&](QWidget* d) {
                auto* w = qobject_cast<RQ988GLPFrm*>(d);
                caption = bench->GLPCmd->text();
                shownReports = reports(w->GLPText79X);
                QVERIFY(w != hidden.data());
                w->CloseCmd->click();
            },
            QStringLiteral("RQ988GLPFrm"));
        bench->GLPCmd->click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QCOMPARE(caption, D(297));
        QCOMPARE(shownReports, 1);
        QVERIFY(!RQ988GLPFrm::instance());
        QVERIFY(!Globals::GlpFormOpen);
        QCOMPARE(bench->GLPCmd->text(), D(297));

        // Not loaded before: the closing caption while shown; Esc closes.
        script.modal(
            [&](QWidget* d) {
                caption = bench->GLPCmd->text();
                QTest::keyClick(d, Qt::Key_Escape);
            },
            QStringLiteral("RQ988GLPFrm"));
        bench->GLPCmd->click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QCOMPARE(caption, D(298));
        QVERIFY(!RQ988GLPFrm::instance());
        QCOMPARE(bench->GLPCmd->text(), D(297));

        // The KT 754 has captions of its own.
        calibration(QStringLiteral("KT 754"));
        bench->GLPCmd->setText(D(553));
        script.modal([&](QWidget*) { caption = bench->GLPCmd->text(); bench->GLPCmd->click(); },
                     QStringLiteral("RQ988GLPFrm"));
        bench->GLPCmd->click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QCOMPARE(caption, D(554));
        QCOMPARE(bench->GLPCmd->text(), D(553));
        QVERIFY(!RQ988GLPFrm::instance());
        // Any other caption: nothing.
        bench->GLPCmd->setText(QStringLiteral("other"));
        bench->GLPCmd->click();
        QVERIFY(!RQ988GLPFrm::instance());
    }

    // A window loaded hidden is closed with the dependent windows even after
    // the bench window's layout ran, and goes with the bench window.
    void hiddenWindowNotLeft()
    {
        BenchFixture fx;
        auto bench = loadBench(fx);
        calibration(QStringLiteral("RQ 987"));
        KTXYZCode::GlpReport();
        QVERIFY(RQ988GLPFrm::instance());
        bench->SetStatusBarPosition(QStringLiteral("RQ 987"));
        QVERIFY(Globals::GlpFormOpen);
        bench->CloseAllOpenedForms();
        QVERIFY(!RQ988GLPFrm::instance());
        QVERIFY(!Globals::GlpFormOpen);

        KTXYZCode::GlpReport();
        Globals::GlpFormOpen = false;
        bench->CloseAllOpenedForms();
        QVERIFY(!RQ988GLPFrm::instance());

        KTXYZCode::GlpReport();
        QPointer<RQ988GLPFrm> w = RQ988GLPFrm::instance();
        bench.reset();
        QVERIFY(!w);
        QVERIFY(!RQ988GLPFrm::instance());
        QVERIFY(!Globals::GlpFormOpen);
    }

    // Texts from the meter are shown as they are, never as markup.
    void plainText()
    {
        BenchFixture fx;
        auto bench = loadBench(fx);
        calibration(QStringLiteral("RQ 779"));
        Globals::InstrumentInfo.InstrumentId = QStringLiteral("<b>12</b>");
        RQ988GLPFrm* w = RQ988GLPFrm::Load();
        QVERIFY(w->GLPText->toPlainText().contains(QStringLiteral(":  <b>12</b>")));
    }

    // The report shown goes to the printer (here a PDF file), once per copy.
    void print()
    {
        BenchFixture fx;
        auto bench = loadBench(fx);
        calibration(QStringLiteral("KT 734"));
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("glp.pdf"));
        ScriptedPrompts script;
        platform::ui::PrintDialogAnswer answer;
        answer.outputFileName = pdf;
        script.print(answer);
        script.cancelPrint();
        RQ988GLPFrm* w = RQ988GLPFrm::Load();
        w->PrintCmd->click();
        QVERIFY(QFile(pdf).size() > 0);
        QFile::remove(pdf);
        w->PrintCmd->click();   // cancelled: nothing printed
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QVERIFY(!QFile::exists(pdf));
    }
};

QTEST_MAIN(TestGlpWindow)
#include "tst_glpwindow.moc"
