// Read Tag ID of the RQ 50277 end to end over a pseudo-terminal with the
// metersim tool on the real clock. Without a photometer connection the read
// opens the bench port at 9600 baud, wakes the meter with "zzzz" and closes
// the port afterwards; with the connection it keeps the port as it is. A new
// tag lands in the first free entry with the focus in the name box, a known
// tag selects its entry, and a second click cancels a silent read.
#include "BenchFixture.h"
#include "MeterSimFixture.h"

#include "core/Globals.h"
#include "core/ShellGlobals.h"
#include "core/link/BenchGlobals.h"
#include "bench/Fbench.h"
#include "core/link/LinkGlobals.h"
#include "database/LotSettingForm.h"
#include "database/LotTags.h"
#include "database/TagReading.h"
#include "core/PhotometerModels.h"
#include "platform/comm/MSComm.h"
#include "core/PhotometerGlobals.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {
QString D(int n)
{
    return Globals::DictTexts.value(n);
}
} // namespace

class TestTagReadPty : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readWithoutAndWithConnection()
    {
        const QString model = QStringLiteral("RQ 50277");
        MeterSim sim(QStringLiteral("photometer"), model, {"--tag", "0123456789ABCD"});
        QVERIFY2(sim.started(), qPrintable(sim.failure()));
        WindowRoad road(model, sim.device());
        Modulo1::PhotometerModelCodes = {};
        Modulo1::LoadPhotometerModelList();
        platform::ui::ScriptedPrompts script;
        bench::Fbench bench;
        bench.Form_Load();
        bench.show();
        QVERIFY(!bench.MSComm1->PortOpen());
        QVERIFY(!Globals::YxxPortOpened);
        Globals::BaudRateText = QStringLiteral("1200");
        Globals::LotTags.fill(Globals::LotTagEntry{});
        Globals::LotTags[1] = {1, QStringLiteral("11111111111111"), QStringLiteral("first")};
        {
            database::LotSettingForm w;
            QCOMPARE(w.windowTitle(), D(402));
            w.show();
            QApplication::setActiveWindow(&w);
            w.CmdReadTag->click();
            QVERIFY2(script.finished(), qPrintable(script.report()));
            // The meter answered, so "zzzz" woke it at 9600 baud; the port
            // is closed again.
            QCOMPARE(Globals::LotTags[2].LotTag, QStringLiteral("0123456789ABCD"));
            QCOMPARE(w.CurrentRow, int16_t(2));
            QCOMPARE(QApplication::focusWidget(), w.LotNameText);
            QVERIFY(!bench.MSComm1->PortOpen());
            QCOMPARE(bench.MSComm1->Settings(), QStringLiteral("9600,n,8,1"));
            QCOMPARE(Globals::BaudRateText, QStringLiteral("9600"));
            QCOMPARE(Globals::BaudListIndex, 3);
            QVERIFY(!Globals::SampleBusy);
            QCOMPARE(w.CmdReadTag->text(), D(339));
            w.LotNameText->setText(QStringLiteral("Basin"));
            w.CmdUpdate->click();
            QCOMPARE(Globals::GetLotNameByTag(QStringLiteral("0123456789ABCD")), QStringLiteral("Basin"));
            w.reject();
        }

        // Connected: the read uses the connection's port and leaves it open.
        bench.b_connect->click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QVERIFY(Globals::YxxPortOpened && bench.MSComm1->PortOpen());
        {
            database::LotSettingForm w;
            w.show();
            w.CmdReadTag->click();
            QVERIFY2(script.finished(), qPrintable(script.report()));
            QCOMPARE(w.CurrentRow, int16_t(2));
            QCOMPARE(w.LotNameText->text(), QStringLiteral("Basin"));
            QVERIFY(Globals::LotTags[3].LotTag.isEmpty());
            QVERIFY(bench.MSComm1->PortOpen());
            w.reject();
        }
        bench.b_connect->click();
        bench.hide();
        QVERIFY(sim.stop(10000));
    }

    void secondClickCancelsSilentRead()
    {
        const QString model = QStringLiteral("RQ 50277");
        MeterSim sim(QStringLiteral("photometer"), model, {"--silent-after", "0"});
        QVERIFY2(sim.started(), qPrintable(sim.failure()));
        WindowRoad road(model, sim.device());
        platform::ui::ScriptedPrompts script;
        bench::Fbench bench;
        bench.Form_Load();
        bench.show();
        Globals::LotTags.fill(Globals::LotTagEntry{});
        database::LotSettingForm w;
        w.show();
        QString captionWhileReading;
        QTimer::singleShot(500, &w, [&] {
            captionWhileReading = w.CmdReadTag->text();
            w.CmdReadTag->click();
        });
        QElapsedTimer clock;
        clock.start();
        w.CmdReadTag->click();
        QVERIFY(clock.elapsed() < 15000);
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QCOMPARE(captionWhileReading, D(311));
        QCOMPARE(w.CmdReadTag->text(), D(339));
        QVERIFY(!bench.MSComm1->PortOpen());
        QVERIFY(Globals::LotTags[1].LotTag.isEmpty());
        bench.hide();
        QVERIFY(sim.stop(10000));
    }
};

QTEST_MAIN(TestTagReadPty)
#include "tst_rq50277tagpty.moc"
