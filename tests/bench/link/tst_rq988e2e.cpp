// The RQ 988 end to end: the bench window, its Connect button, its
// acquisition clock and its Options dialog on the real clock, the simulated
// meter served by metersim on a pseudo-terminal. The meter connects and its
// calibration report is written; its readings of every mode reach the LCD
// panel and the mode's sheet as the meter changes mode; a reading that flags
// new calibration data has the report rebuilt; a range change from the
// Options dialog; "Err7" ends the link with one message. A silent meter and
// a wrong model each end in one message.
#include "BenchFixture.h"
#include "MeterSimFixture.h"

#include "app/Globals.h"
#include "bench/BenchClock.h"
#include "bench/Fbench.h"
#include "dialogs/ChangeRange.h"
#include "dialogs/Dialogs.h"
#include "glp/RQ988GLPFrm.h"
#include "platform/book/F1Book.h"
#include "platform/clock/Clock.h"
#include "platform/comm/MSComm.h"
#include "platform/ui/ScriptedPrompts.h"
#include "platform/ui/TextBox.h"
#include "workbook/WorkbookGlobals.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

namespace {

namespace Mb = platform::ui::Mb;

QString D(int n)
{
    return Globals::DictTexts.value(n);
}

QString report()
{
    RQ988GLPFrm* w = RQ988GLPFrm::instance();
    return w ? w->GLPText->text() : QString();
}

} // namespace

class TestRQ988E2E : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void connectReadAndChange()
    {
        MeterSim sim(QStringLiteral("rq988"), QStringLiteral("RQ 988"),
                     {"--mode-at", "2=1", "--mode-at", "3=2", "--mode-at", "4=3", "--mode-at", "5=4", "--mode-at",
                      "6=5", "--glp-changed-at", "7", "--reply-at", "9=Err7"});
        QVERIFY2(sim.started(), qPrintable(sim.failure()));
        WindowRoad road(QStringLiteral("RQ 988"), sim.device());
        PromptsSkippingUnbuilt prompts;
        bench::Fbench w;
        const QString connectFailure = LoadAndConnect(w, prompts.script);
        QVERIFY2(connectFailure.isEmpty(), qPrintable(connectFailure));
        QCOMPARE(w.b_connect->text(), D(4));
        QCOMPARE(w.status->text(), D(31));
        QCOMPARE(Globals::FirmwareVersion, QStringLiteral("04"));
        QVERIFY(Globals::RQ988Connected);
        QVERIFY(w.GLPCmd->isEnabled() && w.FunctionCmd->isEnabled() && w.LogCmd->isEnabled());
        QCOMPARE(w.F1Book1->NumSheets(), 6);
        QCOMPARE(w.F1Book1->SheetName(4), QStringLiteral("  EC  "));
        QVERIFY(report().contains(D(110) + QStringLiteral(":  RQ 988")));
        QVERIFY(report().contains(D(67) + QStringLiteral(" ID:  0042")));

        struct Expected {
            const char* value;
            const char* unit;
            int sheet;
        };
        const Expected modes[] = {{"7.012", "pH", 1}, {"-123.4", "mV", 2}, {"-12.3", "Rel mV", 3},
                                  {"1413.0", "µS", 4}, {"640.0", "ppm", 5}, {"12.5", "%", 6}};
        for (const Expected& e : modes) {
            w.LCD[0]->setText(QString());
            w.enable_timer(true);
            QVERIFY2(WaitUntil([&] { return w.LCD[0]->text() == QString::fromUtf8(e.value); }, 8000),
                     qPrintable(w.LCD[0]->text()));
            QCOMPARE(w.um[0]->text(), QString::fromUtf8(e.unit));
            QCOMPARE(w.F1Book1->Sheet(), e.sheet);
            QCOMPARE(w.LCD[1]->text(), e.sheet == 1 || e.sheet == 3 ? QStringLiteral("-123.4") : QStringLiteral("25.0"));
        }

        // Reading 7 flags new calibration data: the report is built again.
        RQ988GLPFrm::instance()->GLPText->setText(QString());
        w.enable_timer(true);
        QVERIFY(WaitUntil([&] { return !report().isEmpty(); }, 8000));
        QVERIFY(w.MSComm1->PortOpen());

        // Options: EC from the range dialog; its own reading is shown.
        dialogs::RegisterDialogs();
        prompts.script.modal(
            [](QWidget* d) {
                auto* dialog = static_cast<dialogs::ChangeRangeDialog*>(d);
                dialog->NewRangeOption[4]->setChecked(true);
                dialog->ChangeRNGCmd->click();
            },
            QStringLiteral("ChangeRangeForm"));
        w.LCD[0]->setText(QString());
        w.FunctionCmd->click();
        QVERIFY2(prompts.script.finished(), qPrintable(prompts.script.report()));
        QCOMPARE(w.LCD[0]->text(), QStringLiteral("1413.0"));
        QCOMPARE(Globals::RQ988Mode, int16_t(3));

        // Reading 9 answers "Err7": one message, the window disconnected.
        prompts.script.answer(Mb::OK, D(210));
        w.enable_timer(true);
        QVERIFY(WaitUntil([&] { return !w.MSComm1->PortOpen(); }, 8000));
        QVERIFY2(prompts.script.finished(), qPrintable(prompts.script.report()));
        QCOMPARE(prompts.script.asked().last().message.text, D(210) + QChar(13) + D(211));
        QCOMPARE(w.b_connect->text(), D(3));
        QVERIFY(!w.tmr_lcd->isActive());
        QVERIFY(!Globals::RQ988Connected);
        QVERIFY(!w.GLPCmd->isEnabled());
        QVERIFY(w.cmb_model->isEnabled());
        QVERIFY(prompts.notAvailable.isEmpty());
        w.hide();
    }

    // A meter that never answers, and a meter of another model: one message
    // each, a disconnected window.
    void failedConnect_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("message");
        QTest::newRow("silent") << QStringList{"--silence", "-1"} << 25;
        QTest::newRow("wrong model") << QStringList{"--report-model", "RQ 981"} << 126;
    }
    void failedConnect()
    {
        QFETCH(QStringList, options);
        QFETCH(int, message);
        MeterSim sim(QStringLiteral("rq988"), QStringLiteral("RQ 988"), options);
        QVERIFY2(sim.started(), qPrintable(sim.failure()));
        WindowRoad road(QStringLiteral("RQ 988"), sim.device());
        PromptsSkippingUnbuilt prompts;
        bench::Fbench w;
        w.Form_Load();
        w.show();
        prompts.script.answer(Mb::OK, D(message));
        w.b_connect->click();
        QVERIFY2(prompts.script.finished(), qPrintable(prompts.script.report()));
        QCOMPARE(prompts.script.asked().size(), 1);
        QVERIFY(!w.MSComm1->PortOpen());
        QCOMPARE(w.b_connect->text(), D(3));
        QCOMPARE(w.status->text(), D(32));
        QVERIFY(!w.tmr_lcd->isActive());
        QVERIFY(w.cmb_model->isEnabled());
        QVERIFY(w.b_open->isEnabled());
        QVERIFY(!Globals::RQ988Connected);
        w.hide();
    }
};

QTEST_MAIN(TestRQ988E2E)
#include "tst_rq988e2e.moc"
