// KTXYZ meters end to end: the bench window, its Connect button and its
// acquisition clock on the real clock, the simulated meter served by metersim
// on a pseudo-terminal. An RQ 779 and a KT 704 connect, take live readings,
// meet an "Err7" and disconnect; a silent meter ends in one message and a
// disconnected window. Procedures of the family that are not built yet say
// so in a message box; those boxes are answered and counted apart.
#include "BenchFixture.h"

#include "app/Globals.h"
#include "app/InstanceMutex.h"
#include "bench/BenchClock.h"
#include "bench/Fbench.h"
#include "families/ktxyz/KTXYZLink.h"
#include "platform/clock/Clock.h"
#include "platform/comm/MSComm.h"
#include "platform/ui/ScriptedPrompts.h"
#include "sim/KTXYZMeter.h"
#include "workbook/WorkbookGlobals.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

namespace Mb = platform::ui::Mb;

QString D(int n)
{
    return Globals::DictTexts.value(n);
}

// The scripted prompts, except that the "not available yet" boxes of the
// procedures still to come are answered at once and only counted.
class Prompts final : public platform::ui::Prompts {
public:
    Prompts() { platform::ui::installPrompts(this); }
    ~Prompts() override { platform::ui::installPrompts(&script); }
    int messageBox(const platform::ui::MessageBoxRequest& r) override
    {
        if (r.text.endsWith(QLatin1String(" is not available yet."))) {
            notAvailable << r.text;
            return Mb::OK;
        }
        return script.messageBox(r);
    }
    std::optional<platform::ui::FileDialogAnswer> fileDialog(const platform::ui::FileDialogRequest& r) override
    {
        return script.fileDialog(r);
    }
    std::optional<platform::ui::PrintDialogAnswer> printDialog(const platform::ui::PrintDialogRequest& r) override
    {
        return script.printDialog(r);
    }
    int showModal(QWidget* w) override { return script.showModal(w); }

    platform::ui::ScriptedPrompts script;
    QStringList notAvailable;
};

// metersim serving a KTXYZ meter; the device path it serves.
class Metersim {
public:
    explicit Metersim(const QStringList& args)
    {
        m_tool.start(QStringLiteral(TOOLS_BIN_DIR "/metersim"), QStringList{"--family", "ktxyz"} + args);
        if (m_tool.waitForStarted() && m_tool.waitForReadyRead(10000))
            device = QString::fromLocal8Bit(m_tool.readLine()).trimmed();
    }
    ~Metersim()
    {
        m_tool.terminate();
        m_tool.waitForFinished(5000);
    }
    QString device;

private:
    QProcess m_tool;
};

// Runs the window's events until done() holds or ms milliseconds passed.
bool waitFor(const std::function<bool()>& done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QTest::qWait(20);
    return done();
}

} // namespace

class TestKtxyzE2E : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // An RQ 779: three readings on the LCD, a fourth answered "Err7", which
    // this model's request reports and ends by closing the link.
    void rq779()
    {
        Metersim sim({"--model", "RQ 779", "--mode-at", "2=0", "--reply-at", "4=Err7"});
        QVERIFY(sim.device.startsWith(QLatin1String("/dev/")));
        WindowRoad road(QStringLiteral("RQ 779"), sim.device);
        Prompts prompts;
        bench::Fbench w;
        w.Form_Load();
        w.show();
        QCOMPARE(Globals::CurrentModel.trimmed(), QStringLiteral("RQ 779"));

        w.b_connect->click();
        QVERIFY2(prompts.script.finished(), qPrintable(prompts.script.report()));
        QVERIFY(w.MSComm1->PortOpen());
        QCOMPARE(w.b_connect->text(), D(4));
        QCOMPARE(w.status->text(), D(31));
        QCOMPARE(Globals::FirmwareVersion, QStringLiteral("1103"));
        QVERIFY(Globals::KtxyzConnected);
        QVERIFY(w.tmr_lcd->isActive());

        const QStringList shown{"7.01", "7.012", "7.012"};
        for (const QString& expected : shown) {
            w.LCD[0]->setText(QString());
            bench::ArmClock(platform::GetTickCount(), Globals::CurrentModel);
            QVERIFY2(waitFor([&] { return w.LCD[0]->text() == expected; }, 5000), qPrintable(w.LCD[0]->text()));
            QCOMPARE(w.LCD[1]->text(), QStringLiteral("25.0"));
        }

        prompts.script.answer(Mb::OK, D(210));
        bench::ArmClock(platform::GetTickCount(), Globals::CurrentModel);
        QVERIFY(waitFor([&] { return !w.MSComm1->PortOpen(); }, 5000));
        QVERIFY2(prompts.script.finished(), qPrintable(prompts.script.report()));
        QCOMPARE(prompts.script.asked().last().message.text, D(210) + QChar(13) + D(211));
        QCOMPARE(w.b_connect->text(), D(3));
        QVERIFY(!w.tmr_lcd->isActive());
        QVERIFY(w.cmb_model->isEnabled());
        QCOMPARE(w.LCD[0]->text(), QStringLiteral("----"));
        w.hide();
    }

    // A KT 704: readings on the clock (shown by its decoder once that is
    // built), an "Err7" that keeps the link, a further reading, Disconnect.
    void kt704()
    {
        Metersim sim({"--model", "KT 704", "--reply-at", "3=Err7"});
        QVERIFY(sim.device.startsWith(QLatin1String("/dev/")));
        WindowRoad road(QStringLiteral("KT 704"), sim.device);
        Prompts prompts;
        bench::Fbench w;
        w.Form_Load();
        w.show();

        w.b_connect->click();
        QVERIFY2(prompts.script.finished(), qPrintable(prompts.script.report()));
        QVERIFY(w.MSComm1->PortOpen());
        QCOMPARE(Globals::FirmwareVersion, QStringLiteral("01105"));

        sim::KTXYZMeter same(QStringLiteral("KT 704"));
        auto reading = [&] {
            Globals::LastSample.Reply.clear();
            Globals::ReadingValid = false;
            bench::ArmClock(platform::GetTickCount(), Globals::CurrentModel);
            return waitFor([] { return Globals::ReadingValid; }, 5000);
        };
        QVERIFY(reading());
        QCOMPARE(Globals::LastSample.Reply, same.readingReply());
        QVERIFY(reading());

        prompts.script.answer(Mb::OK, D(423));
        Globals::ReadingValid = false;
        bench::ArmClock(platform::GetTickCount(), Globals::CurrentModel);
        QVERIFY(waitFor([&] { return prompts.script.remaining() == 0; }, 5000));
        QVERIFY2(prompts.script.finished(), qPrintable(prompts.script.report()));
        QVERIFY(w.MSComm1->PortOpen());
        QVERIFY(reading());
        QCOMPARE(Globals::LastSample.Reply, same.readingReply());

        w.b_connect->click();
        QVERIFY(!w.MSComm1->PortOpen());
        QCOMPARE(w.b_connect->text(), D(3));
        QCOMPARE(w.status->text(), D(32));
        QVERIFY(!Globals::KtxyzConnected);
        w.hide();
    }

    // A meter that never answers: one message, a disconnected window.
    void silentMeter()
    {
        Metersim sim({"--model", "RQ 779", "--silence", "-1"});
        QVERIFY(sim.device.startsWith(QLatin1String("/dev/")));
        WindowRoad road(QStringLiteral("RQ 779"), sim.device);
        Prompts prompts;
        bench::Fbench w;
        w.Form_Load();
        w.show();
        prompts.script.answer(Mb::OK, D(25));
        w.b_connect->click();
        QVERIFY2(prompts.script.finished(), qPrintable(prompts.script.report()));
        QCOMPARE(prompts.script.asked().size(), 1);
        QVERIFY(!w.MSComm1->PortOpen());
        QCOMPARE(w.b_connect->text(), D(3));
        QCOMPARE(w.status->text(), D(32));
        QVERIFY(!w.tmr_lcd->isActive());
        QVERIFY(w.cmb_model->isEnabled());
        QVERIFY(w.b_open->isEnabled());
        w.hide();
    }
};

QTEST_MAIN(TestKtxyzE2E)
#include "tst_ktxyze2e.moc"
