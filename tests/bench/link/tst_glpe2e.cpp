// Calibration data of a KTXYZ meter end to end: the bench window connects
// to the simulated meter served by metersim on a pseudo-terminal, the
// connect handshake decodes its "GLP" reply into the calibration record,
// and a live reading that flags changed calibration data makes the link
// read and decode it again.
#include "BenchFixture.h"

#include "app/Globals.h"
#include "bench/BenchClock.h"
#include "bench/Fbench.h"
#include "families/ktxyz/KTXYZLinkGlobals.h"
#include "glp/GlpRecord.h"
#include "platform/basic/Basic.h"
#include "platform/clock/Clock.h"
#include "platform/comm/MSComm.h"
#include "platform/ui/ScriptedPrompts.h"

#include <QElapsedTimer>
#include <functional>
#include <QProcess>
#include <QPushButton>
#include <QTest>

namespace {

namespace Mb = platform::ui::Mb;

// Scripted prompts that answer the "not available yet" boxes of procedures
// still to come (the GLP reports) at once.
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

bool waitFor(const std::function<bool()>& done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QTest::qWait(20);
    return done();
}

} // namespace

class TestGlpE2E : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void connectAndReread_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("firmware");
        QTest::addColumn<QString>("buffer2");
        QTest::addColumn<bool>("reread");
        QTest::newRow("RQ 779") << "RQ 779" << "1103" << "7.00" << true;
        QTest::newRow("RQ 984 new firmware") << "RQ 984" << "1103" << "7.01" << false;
    }
    void connectAndReread()
    {
        QFETCH(QString, model);
        QFETCH(QString, firmware);
        QFETCH(QString, buffer2);
        QFETCH(bool, reread);
        Metersim sim({"--model", model, "--firmware", firmware, "--glp-changed-at", "2"});
        QVERIFY(sim.device.startsWith(QLatin1String("/dev/")));
        WindowRoad road(model, sim.device);
        Prompts prompts;
        bench::Fbench w;
        w.Form_Load();
        w.show();

        GlpRecord& g = Globals::GlpData;
        g.PhOffset = QStringLiteral("before");
        w.b_connect->click();
        QVERIFY2(prompts.script.finished(), qPrintable(prompts.script.report()));
        QVERIFY(w.MSComm1->PortOpen());
        QCOMPARE(g.CalDate, basic::DateSerial(2003, 3, 15));
        QCOMPARE(g.CalTime, basic::TimeSerial(10, 30, 0));
        QCOMPARE(g.PhOffset, QStringLiteral("-12.5"));
        QCOMPARE(g.BufferCount, int16_t(2));
        QCOMPARE(g.Buffers[2].Value, buffer2);
        QCOMPARE(g.Buffers[1].Date, basic::FormatDate(basic::DateSerial(2003, 3, 15), "Short Date"));
        QCOMPARE(g.ResolutionText, QStringLiteral("0.01"));

        // The second reading flags changed calibration data: the record is
        // reset and filled again from the meter.
        if (!reread) {
            w.b_connect->click();
            w.hide();
            return;
        }
        g.PhOffset = QStringLiteral("stale");
        g.BufferCount = 0;
        for (int n = 0; n < 3 && g.PhOffset != QLatin1String("-12.5"); ++n) {
            Globals::ReadingValid = false;
            bench::ArmClock(platform::GetTickCount(), Globals::CurrentModel);
            waitFor([] { return Globals::ReadingValid; }, 5000);
        }
        QCOMPARE(g.PhOffset, QStringLiteral("-12.5"));
        QCOMPARE(g.BufferCount, int16_t(2));
        w.b_connect->click();
        w.hide();
    }
};

QTEST_MAIN(TestGlpE2E)
#include "tst_glpe2e.moc"
