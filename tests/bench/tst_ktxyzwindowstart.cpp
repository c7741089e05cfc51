// The bench window of a fresh application folder with the program's bench
// link: loading it and choosing a KTXYZ model clears the LCD panel with the
// family's own units, with no box shown.
#include "BenchFixture.h"

#include "core/Globals.h"
#include "bench/Fbench.h"
#include "bench/FbenchLink.h"
#include "platform/ui/ScriptedPrompts.h"
#include "workbook/WorkbookGlobals.h"

#include <QComboBox>
#include <QLabel>
#include <QTest>

using platform::ui::ScriptedPrompts;

class KtxyzWindowStartTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void freshStartAndModelChoice_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("um0");
        QTest::newRow("RQ 779") << "RQ 779" << "pH";
        QTest::newRow("RQ 776") << "RQ 776" << "pH";
        QTest::newRow("RQ 794") << "RQ 794" << "pH";
        QTest::newRow("KT 704") << "KT 704" << "pH";
        QTest::newRow("KT 724") << "KT 724" << "mS";
        QTest::newRow("KT 754") << "KT 754" << "ppm";
    }
    void freshStartAndModelChoice()
    {
        QFETCH(QString, model);
        QFETCH(QString, um0);
        BenchFixture f;
        QVERIFY(f.valid());
        ScriptedPrompts prompts;   // any box fails the test
        // The bench link in the window's slots, as the program installs it.
        benchlink::InstallBenchLink();
        struct Uninstall {
            ~Uninstall() { benchlink::UninstallBenchLink(); }
        } uninstall;
        auto w = f.load();
        QVERIFY2(prompts.finished(), qPrintable(prompts.report()));
        Globals::ReadingMode = model == u"KT 724" ? 6 : model == u"KT 754" ? 10 : 1;
        w->cmb_model_GotFocus();
        w->cmb_model->setCurrentIndex(w->SetComboModel(model));
        w->cmb_model_Click();
        QVERIFY2(prompts.finished(), qPrintable(prompts.report()));
        QCOMPARE(Globals::CurrentModel.trimmed(), model);
        QCOMPARE(w->LCD[0]->text(), QStringLiteral("----"));
        QCOMPARE(w->um[0]->text(), um0);
    }
};

QTEST_MAIN(KtxyzWindowStartTest)
#include "tst_ktxyzwindowstart.moc"
