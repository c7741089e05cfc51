// The bench window's layout: the place of the window in the main window, the
// bottom strip per model family, and a screenshot of Bench-Top operation.
#include "BenchFixture.h"

#include "core/Globals.h"
#include "app/MainWindow.h"
#include "core/Subsystems.h"
#include "core/link/BenchGlobals.h"
#include "bench/Fbench.h"
#include "bench/FbenchPhotometer.h"
#include "families/photometer/PhotometerSheet.h"
#include "views/TwipsBox.h"
#include "platform/book/F1Book.h"
#include "platform/ui/ScriptedPrompts.h"
#include "platform/ui/Twips.h"
#include "workbook/WorkbookGlobals.h"

#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

using platform::ui::ScriptedPrompts;
namespace tw = bench::tw;

class BenchLayoutTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The bottom strip with the model list at 10000 twips: family buttons
    // laid out leftwards from the list, the status panel up to them.
    void statusBar_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<double>("function");  // -1: hidden
        QTest::addColumn<double>("log");
        QTest::addColumn<double>("glp");
        QTest::addColumn<double>("status");
        QTest::newRow("RQ 984") << "RQ 984" << 8640.0 << 7280.0 << 6020.0 << 5920.0;
        QTest::newRow("RQ 779") << "RQ 779" << 8640.0 << -1.0 << 7280.0 << 7180.0;
        QTest::newRow("RQ 1977") << "RQ 1977" << -1.0 << -1.0 << 8440.0 << 8340.0;
        QTest::newRow("RQ 50277") << "RQ 50277" << 8140.0 << 6280.0 << -1.0 << 6180.0;
        QTest::newRow("table-driven") << "RQ 5469" << -1.0 << -1.0 << -1.0 << 9700.0;
        QTest::newRow("thermometer") << "RQ 56869R" << -1.0 << -1.0 << -1.0 << 9700.0;
    }
    void statusBar()
    {
        QFETCH(QString, model);
        QFETCH(double, function);
        QFETCH(double, log);
        QFETCH(double, glp);
        QFETCH(double, status);
        ResetBenchGlobals();
        bench::Fbench w;
        w.resize(900, 600);
        w.show();
        tw::setLeft(w.cmb_model, 10000);
        // A thermometer before: every call starts from the standard panel.
        w.SetStatusBarPosition(QStringLiteral("RQ 56867R"));
        QVERIFY(w.ThermoSSPanel->isVisible());
        w.SetStatusBarPosition(model);
        auto check = [](QPushButton* b, double left) {
            QCOMPARE(b->isVisible(), left >= 0);
            if (left >= 0)
                QCOMPARE(tw::left(b), left);
        };
        check(w.FunctionCmd, function);
        check(w.LogCmd, log);
        check(w.GLPCmd, glp);
        QCOMPARE(tw::left(w.status), 0.0);
        QCOMPARE(tw::width(w.status), status);
        const bool thermo = model == QLatin1String("RQ 56869R");
        QCOMPARE(w.ThermoSSPanel->isVisible(), thermo);
        QCOMPARE(w.SSPanel1->isVisible(), !thermo && model != QLatin1String("RQ 1977"));
        QCOMPARE(w.RQ197XLCDPanel[1]->isVisible(), model == QLatin1String("RQ 1977"));
        // The RQ 1977 / RQ 1979 panel is built for those models only, when
        // it first shows.
        const QList<QLabel*> rq197xLabels = w.RQ197XLCDPanel[1]->findChildren<QLabel*>();
        if (model == QLatin1String("RQ 1977"))
            QVERIFY(!rq197xLabels.isEmpty() && rq197xLabels.first()->isVisible());
        else
            QVERIFY(rq197xLabels.isEmpty());
    }

    // A display text too wide for its box shows in a smaller font, also
    // when it was set while its panel was hidden.
    void displayTextFitsWhenPanelShows()
    {
        ResetBenchGlobals();
        bench::Fbench w;
        w.resize(900, 600);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(w.ThermoSSPanel->isHidden());
        const double design = w.ThermoLcd[0]->font().pointSizeF();
        w.ThermoLcd[0]->setText(QStringLiteral("-12345678.90123"));
        QCoreApplication::processEvents();
        w.SetStatusBarPosition(QStringLiteral("RQ 56867R"));
        QVERIFY(w.ThermoSSPanel->isVisible());
        QTRY_VERIFY(w.ThermoLcd[0]->font().pointSizeF() < design);
        const QLabel* l = w.ThermoLcd[0];
        QVERIFY(QFontMetrics(l->font()).horizontalAdvance(l->text()) <= l->contentsRect().width());
    }

    // A resize places the file row and the workbook frame from the window's
    // height, and the model list at the right edge.
    void resizeRules()
    {
        ResetBenchGlobals();
        Globals::CurrentModel = QStringLiteral("RQ 5469");
        Globals::BookWidth = 4200;
        bench::Fbench w;
        w.resize(800, 560);
        w.show();
        w.Form_Resize();
        const double h = platform::ui::pixelsToTwipsY(w.height(), &w);
        const double width = platform::ui::pixelsToTwipsX(w.width(), &w);
        QCOMPARE(tw::top(w.b_print), h - 2.6 * tw::height(w.b_print));
        QCOMPARE(tw::top(w.b_open), tw::top(w.b_print));
        QCOMPARE(tw::left(w.SSPanel2), 0.0);
        QCOMPARE(tw::width(w.SSPanel1), 5535.0);
        QCOMPARE(tw::width(w.SSPanel2), 5535.0 + 4200.0);
        QCOMPARE(tw::height(w.SSPanel2), tw::top(w.b_print) - tw::top(w.SSPanel2) - 60);
        QCOMPARE(tw::left(w.cmb_model), width - tw::width(w.cmb_model) - 100);
        Globals::CurrentModel = QStringLiteral("RQ 984");
        w.Form_Resize();
        QCOMPARE(tw::width(w.SSPanel1), 6088.5);
        QCOMPARE(tw::width(w.SSPanel2), 6088.5 + 4200.0);
        // A maximized window is left as it is.
        w.showMaximized();
        Globals::CurrentModel = QStringLiteral("RQ 5469");
        w.Form_Resize();
        QCOMPARE(tw::width(w.SSPanel1), 6088.5);
    }

    // The RQ 50277's sheet, set up wider than the window as each sample
    // starts, is cut at the window's edge: the window does not grow, and the
    // grid keeps its place and its height.
    void wideSheetStaysInWindow()
    {
        BenchFixture fx;
        QVERIFY(fx.valid());
        fx.writeIni(QStringLiteral("Bench"), QStringLiteral("Instrument"), QStringLiteral("RQ 50277"));
        ScriptedPrompts script;
        bench::Fbench w;
        w.Form_Load();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCoreApplication::processEvents();
        const QSize window = w.size();
        const QRect grid = w.SSPanel2->geometry();
        QCOMPARE(grid.right(), w.width() - 1);
        QVERIFY(grid.height() > 100);
        QVERIFY(Modulo1::WideSheetWidth(int(platform::ui::screenSizeTwips(&w).width()))
                > platform::ui::pixelsToTwipsX(w.width(), &w));
        for (int sample = 0; sample < 2; ++sample) {
            Modulo1::SetupFamilySheet(bench::PhotometerView(w), 1);
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
            QCOMPARE(w.size(), window);
            QCOMPARE(w.SSPanel2->geometry(), grid);
        }
        QVERIFY2(script.finished(), qPrintable(script.report()));
    }

    // Bench-Top operation: the main window hosts the bench window, stretched
    // over it; the screenshot is written for a look.
    void benchTopScreenshot()
    {
        BenchFixture fx;
        QVERIFY(fx.valid());
        fx.writeIni(QStringLiteral("Bench"), QStringLiteral("Instrument"), QStringLiteral("RQ 567147"));
        ScriptedPrompts script;
        auto* main = new app::MainWindow();
        Globals::AppVersionText = QStringLiteral("1.0");
        main->resize(800, 600);
        main->MDIForm_Load();
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main));
        QTest::qWait(50);
        const auto subs = main->mdiArea()->subWindowList();
        QCOMPARE(subs.size(), 1);
        auto* w = qobject_cast<bench::Fbench*>(subs.first()->widget());
        QVERIFY(w);
        QCOMPARE(w->cmb_model->currentText(), QStringLiteral("RQ 567147"));
        // The window fills 98 % of the main window's width and its height.
        const QSize inner = main->mdiArea()->viewport()->size();
        QVERIFY(subs.first()->width() >= int(0.98 * inner.width()));
        QVERIFY(subs.first()->height() >= inner.height());
        // Sample readings on the panel and in the workbook for the picture.
        w->LCD[0]->setText(QStringLiteral("7.01"));
        w->LCD[1]->setText(QStringLiteral("-12.4"));
        w->LCD[2]->setText(QStringLiteral("24.6"));
        for (int r = 1; r <= 3; ++r) {
            w->F1Book1->SetTextRC(r, 1, QStringLiteral("2026/12/13"));
            w->F1Book1->SetTextRC(r, 2, QStringLiteral("10:%1:00").arg(r * 10 + 5));
            w->F1Book1->SetNumberRC(r, 3, 7.0 + r / 100.0);
            w->F1Book1->SetNumberRC(r, 4, -12.4 + r / 10.0);
            w->F1Book1->SetNumberRC(r, 5, 24.6);
        }
        QTest::qWait(50);
        const QString out = QDir(QStringLiteral(APP_BIN_DIR)).absoluteFilePath(QStringLiteral("../bench-top.png"));
        QVERIFY(main->grab().save(out));
        QVERIFY2(script.finished(), qPrintable(script.report()));
        main->hide();
        delete main;
    }
};

QTEST_MAIN(BenchLayoutTest)
#include "tst_benchlayout.moc"
