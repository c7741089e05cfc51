// An RQ 997 through the bench window itself: its Connect button identifies
// the meter and reads its setup and calibration into the information label,
// the acquisition clock shows its readings on the LCD labels, and a second
// click disconnects it. The link is installed in the window's slots as the
// program does.
#include "core/Globals.h"
#include "BenchFixture.h"
#include "core/IniFiles.h"
#include "core/InstanceMutex.h"
#include "core/InstrumentDatabase.h"
#include "core/ShellGlobals.h"
#include "core/Subsystems.h"
#include "bench/BenchHooks.h"
#include "bench/Fbench.h"
#include "bench/FbenchLink.h"
#include "core/link/RQ99X.h"
#include "platform/basic/Basic.h"
#include "platform/clock/Clock.h"
#include "platform/comm/LoopLink.h"
#include "platform/comm/MSComm.h"
#include "platform/comm/PortMap.h"
#include "platform/ui/ScriptedPrompts.h"
#include "sim/RQ99XMeter.h"
#include "workbook/WorkbookGlobals.h"

#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {
QString D(int n)
{
    return Globals::DictTexts.value(n);
}
} // namespace

class TestFbenchRQ99X : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Also with the reading's "PH?" reply stopped after three bytes, quiet
    // past the window, then resumed, or sent whole but late: the reading
    // shown is the meter's.
    void connectReadDisconnect_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QStringList>("reading");
        QTest::newRow("plain") << "" << QStringList({"PH?", "MV?", "TE?"});
        QTest::newRow("PH? paused") << "pause" << QStringList({"PH?", "PH?", "MV?", "TE?"});
        QTest::newRow("PH? late") << "late" << QStringList({"PH?", "PH?", "MV?", "TE?"});
    }
    void connectReadDisconnect()
    {
        QFETCH(QString, fault);
        QFETCH(QStringList, reading);
        platform::ScopedVirtualClock clock;
        sim::RQ99XMeter meter(QStringLiteral("RQ 997"), QStringLiteral("04"));
        meter.calibration.buffers = 1;
        meter.update();
        meter.faults.onCommand = "PH?";
        if (fault == QLatin1String("pause")) {
            meter.faults.pause.times = 1;
            meter.faults.pauseAfterBytes = 3;
            meter.faults.pauseMs = 1800;
        } else if (fault == QLatin1String("late")) {
            meter.faults.delay.times = 1;
            meter.faults.delayMs = 2000;
        }
        WindowRoad road(QStringLiteral("RQ 997"), &meter);
        platform::ui::ScriptedPrompts script;

        {
            bench::Fbench w;
            w.Form_Load();
            w.show();
            QCOMPARE(Globals::CurrentModel.trimmed(), QStringLiteral("RQ 997"));

            // An autolog stopped earlier in the run with a table-driven model
            // greyed LOG Download; the RQ 99X connect gives it back.
            Globals::CurrentModel = QStringLiteral("PH 647");
            w.autolog_stop();
            Globals::CurrentModel = QStringLiteral("RQ 997");
            QVERIFY(!w.b_LOG_Download->isEnabled());

            // Connect: wake-up, identification, setup and calibration.
            w.b_connect->click();
            QVERIFY2(script.asked().isEmpty(), qPrintable(script.report()));
            QVERIFY(w.MSComm1->PortOpen());
            QCOMPARE(meter.wakeUps, 1);
            QCOMPARE(meter.commands.mid(0, 3), QStringList({"MDR", "PAR", "GLP"}));
            QCOMPARE(w.b_connect->text(), D(4));
            QCOMPARE(w.status->text(), D(31));
            QCOMPARE(Globals::RQ99XMeterModel, QStringLiteral("RQ 997"));
            QCOMPARE(Globals::RQ99XFirmwareCode, QStringLiteral("04"));
            QVERIFY(w.fraInstInfo->isVisible());
            QVERIFY(w.lblInstInfo->isVisible());
            QVERIFY(w.b_LOG_Download->isVisible());
            QVERIFY(w.b_LOG_Download->isEnabled());
            // Every line of the information shows: the label is as high as
            // its text and lies inside its frame.
            QVERIFY(w.lblInstInfo->height() >= w.lblInstInfo->sizeHint().height());
            QVERIFY(w.fraInstInfo->rect().contains(w.lblInstInfo->geometry()));
            const QStringList lines = w.lblInstInfo->text().split(QStringLiteral("\r\n"));
            QCOMPARE(lines.first(), D(110) + QStringLiteral(":  RQ 997"));
            QVERIFY(lines.contains(D(85) + QStringLiteral(":  4.00")));
            QCOMPARE(w.Text8->text(), QStringLiteral("1234"));
            QCOMPARE(w.Text4->text(), QStringLiteral("-12.5"));
            QCOMPARE(basic::SerialToDate(Globals::RQ99XGlpData.CalDate), QDate(2003, 3, 15));

            // The clock's first step takes a reading and paints it.
            meter.commands.clear();
            for (int i = 0; i < 10 && !meter.commands.contains(QStringLiteral("TE?")); ++i) {
                clock->advance(bench::TickMs);
                w.tmr_lcd_Timer();
            }
            QCOMPARE(meter.commands, reading);
            QCOMPARE(w.LCD[0]->text(), QStringLiteral("7.01"));
            QCOMPARE(w.LCD[1]->text(), QStringLiteral("-123.4"));
            QCOMPARE(w.LCD[2]->text(), QStringLiteral("25.3"));
            QCOMPARE(w.um[0]->text(), QStringLiteral("pH"));
            QCOMPARE(w.um[1]->text(), QStringLiteral("mV"));

            // Disconnect: the port closed, the window reset, the listing kept
            // in its hidden label.
            w.b_connect->click();
            QVERIFY(!w.MSComm1->PortOpen());
            QVERIFY(!w.tmr_lcd->isActive());
            QCOMPARE(w.b_connect->text(), D(3));
            QCOMPARE(w.status->text(), D(32));
            QCOMPARE(w.LCD[0]->text(), QStringLiteral("----"));
            QVERIFY(!w.fraInstInfo->isVisible());
            QVERIFY(w.Text4->text().isEmpty());
            QCOMPARE(w.lblInstInfo->text().split(QStringLiteral("\r\n")).first(), lines.first());
            QVERIFY2(script.finished(), qPrintable(script.report()));
            w.hide();
        }
    }
};

QTEST_MAIN(TestFbenchRQ99X)
#include "tst_fbenchrq99x.moc"
