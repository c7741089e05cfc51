// The bench window's layout: the place of the window in the main window, the
// bottom strip per model family, and a screenshot of Bench-Top operation.
#include "BenchFixture.h"

#include "app/Globals.h"
#include "app/MainWindow.h"
#include "app/WindowCatalog.h"
#include "bench/BenchGlobals.h"
#include "bench/Fbench.h"
#include "bench/TwipsBox.h"
#include "platform/book/F1Book.h"
#include "platform/ui/ScriptedPrompts.h"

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
    // Bench-Top operation: the main window hosts the bench window, stretched
    // over it; the screenshot is written for a look.
    void benchTopScreenshot()
    {
        BenchFixture fx;
        QVERIFY(fx.valid());
        fx.writeIni(QStringLiteral("Bench"), QStringLiteral("Instrument"), QStringLiteral("RQ 567147"));
        bench::RegisterBenchWindow();
        ScriptedPrompts script;
        auto* main = new Fprinter();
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
        app::UnregisterWindow(QStringLiteral("Fbench"));
        main->hide();
        delete main;
    }
};

QTEST_MAIN(BenchLayoutTest)
#include "tst_benchlayout.moc"
