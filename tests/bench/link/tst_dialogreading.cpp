// Save, Export and Print beside a connected meter: the live readings due
// while their dialog is open are taken when due, and once the command ends a
// reading is taken at once. The real bench window with an in-process meter on
// the virtual clock; the clock is run as its timer runs it, also while a
// scripted dialog is open.
#include "BenchFixture.h"

#include "core/Globals.h"
#include "core/link/BenchGlobals.h"
#include "bench/BenchClock.h"
#include "bench/Fbench.h"
#include "platform/clock/Clock.h"
#include "platform/comm/MSComm.h"
#include "platform/ui/ScriptedPrompts.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

using platform::ui::ScriptedPrompts;

class TestDialogReading : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readingAfterTheDialog_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("readMeanwhile");
        QTest::newRow("PH 647 Save") << QStringLiteral("PH 647") << QStringLiteral("save") << true;
        QTest::newRow("PH 647 Save cancelled") << QStringLiteral("PH 647") << QStringLiteral("cancelled save") << true;
        QTest::newRow("PH 647 Export") << QStringLiteral("PH 647") << QStringLiteral("export") << true;
        // The print dialog is asked with the header block in the sheet: the
        // clock's steps wait for it to leave.
        QTest::newRow("PH 647 Print cancelled") << QStringLiteral("PH 647") << QStringLiteral("print") << false;
        QTest::newRow("RQ 988 Save") << QStringLiteral("RQ 988") << QStringLiteral("save") << true;
        QTest::newRow("RQ 1979 Save") << QStringLiteral("RQ 1979") << QStringLiteral("save") << true;
    }
    // Connected, the dialog open for three and a half reading periods: the
    // meter is asked for a reading at each period meanwhile, and once more
    // as soon as the command has ended, not half a period later.
    void readingAfterTheDialog()
    {
        QFETCH(QString, model);
        QFETCH(QString, command);
        QFETCH(bool, readMeanwhile);
        platform::ScopedVirtualClock clock;
        const auto meter = SimMeterFor(model);
        WindowRoad road(model, meter.get());
        ScriptedPrompts script;
        QTemporaryDir dir;
        bench::Fbench w;
        const QString failed = LoadAndConnect(w, script);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        const qint64 period = std::max<qint64>(Globals::LcdPeriod, bench::StepMs);
        RunWindowClock(w, *clock, 2 * period);

        int meanwhile = -1;
        int atClose = -1;
        auto open = [&] {
            const int before = meter->replies();
            RunWindowClock(w, *clock, 3 * period + period / 2);
            meanwhile = meter->replies() - before;
            atClose = meter->replies();
        };
        QPushButton* button = w.b_save;
        if (command == QLatin1String("save")) {
            script.save(dir.filePath(QStringLiteral("read.xls"))).meanwhile(open);
        } else if (command == QLatin1String("cancelled save")) {
            script.save(QString()).meanwhile(open);
        } else if (command == QLatin1String("export")) {
            script.save(dir.filePath(QStringLiteral("read.csv"))).meanwhile(open);
            button = w.b_export;
        } else {
            script.cancelPrint().meanwhile(open);
            button = w.b_print;
        }
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY2(script.finished(), qPrintable(script.report()));
        if (readMeanwhile)
            QVERIFY2(meanwhile >= 3, qPrintable(QString::number(meanwhile)));
        QVERIFY(w.tmr_lcd->isActive());
        // The next tick, a tick after the command, asks the meter.
        RunWindowClock(w, *clock, 2 * bench::TickMs);
        QVERIFY2(meter->replies() > atClose, "no reading after the dialog");
        QVERIFY(w.MSComm1->PortOpen());
        QVERIFY2(script.finished(), qPrintable(script.report()));
        w.hide();
    }
};

QTEST_MAIN(TestDialogReading)
#include "tst_dialogreading.moc"
