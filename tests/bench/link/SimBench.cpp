/*
 * Brings up the bench window against a simulated meter and takes it to a connected or a refused
 * state. connect() and failedConnect() load the window themselves, so a test that uses one of them
 * doesn't call load() first.
 */
#include "SimBench.h"

#include "core/Globals.h"
#include "platform/comm/MSComm.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

QString D(int n)
{
    return Globals::DictTexts.value(n);
}

// road asks sim for its device, so sim must stay declared before road.
SimBench::SimBench(const QString& family, const QString& model, const QStringList& options)
    : sim(family, model, options), road(model, sim.device())
{
}

QString SimBench::load()
{
    if (!sim.started())
        return sim.failure();
    w.Form_Load();
    w.show();
    return QString();
}

QString SimBench::connect()
{
    return sim.started() ? LoadAndConnect(w, prompts.script) : sim.failure();
}

void SimBench::failedConnect(int message)
{
    const QString failed = load();
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    // Queued before the click, because the box is asked for and answered inside it.
    prompts.script.answer(platform::ui::Mb::OK, D(message));
    w.b_connect->click();
    QVERIFY2(prompts.script.finished(), qPrintable(prompts.script.report()));
    QCOMPARE(prompts.script.asked().size(), 1);
    QVERIFY(!w.MSComm1->PortOpen());
    QCOMPARE(w.b_connect->text(), D(3));
    QCOMPARE(w.status->text(), D(32));
    QVERIFY(!w.tmr_lcd->isActive());
    QVERIFY(w.cmb_model->isEnabled());
    QVERIFY(w.b_open->isEnabled());
}

// path is ready here because CommandLogFile is the first base; destroyed last, its folder outlives
// the meter.
LoggingSimBench::LoggingSimBench(const QString& family, const QString& model, const QStringList& options)
    : SimBench(family, model, QStringList{QStringLiteral("--command-log"), path} + options)
{
}

QStringList LoggingSimBench::commands() const
{
    return MeterCommandLog(path);
}
