// Every model of the shipped instrument database, as a user meets it: the
// program started in Bench-Top operation, then in Portable operation, each
// model chosen in the model list of the one window the mode opens, and every
// enabled button and popup menu item of the windows pressed, every question
// answered with its default (DefaultAnswers). No command may name a
// procedure the program cannot reach ("... is not available yet") or end in
// a run-time error box; a crash or a sanitizer report ends the run.
//
// Bench-Top operation runs every model without a meter (the ports lead
// nowhere, so Connect ends in the port message), then one model of each
// bench family connected to metersim, which opens the commands that need a
// meter. Portable operation connects each model to the portable-logger
// simulator on an in-process line, which opens the status window, the GLP
// window and the lot download; the lot saved as its window closes is read
// back through Open.
//
// EVERYMODEL_TRACE=1 in the environment lists every box and window each
// command met.
#include "DefaultAnswers.h"
#include "MeterSimFixture.h"
#include "ShippedModels.h"
#include "TestAppFolder.h"

#include "core/ArkiFunzFiles.h"
#include "core/Globals.h"
#include "core/IniFiles.h"
#include "core/InstanceMutex.h"
#include "core/InstrumentDatabase.h"
#include "app/MainWindow.h"
#include "core/ShellGlobals.h"
#include "app/StartUpWindow.h"
#include "app/SubsystemWiring.h"
#include "core/Subsystems.h"
#include "bench/Fbench.h"
#include "platform/book/F1Book.h"
#include "platform/clock/Clock.h"
#include "platform/comm/LoopLink.h"
#include "platform/comm/MSComm.h"
#include "portable/StatusWindows.h"
#include "sim/PortableMeter.h"
#include "sim/RQ197XMeter.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMap>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>
#include <memory>

namespace {

const char* const kBench = "Bench-Top";
const char* const kPortable = "Portable";

const QString kPortableLine = QStringLiteral("loop:everymodel");

// The portable port's far end: the simulated meter of the model now chosen.
// The program opens its port once, at start, so the meter behind the line
// changes with the model instead of the line.
class MeterSocket final : public platform::comm::LoopPeer {
public:
    void plug(sim::Meter* meter, qint64 now)
    {
        m_meter = meter;
        if (m_meter && m_open)
            m_meter->hostOpened(m_settings, now);
    }
    void hostOpened(const platform::comm::LineSettings& s, qint64 now) override
    {
        m_open = true;
        m_settings = s;
        if (m_meter)
            m_meter->hostOpened(s, now);
    }
    void hostSettings(const platform::comm::LineSettings& s) override
    {
        m_settings = s;
        if (m_meter)
            m_meter->hostSettings(s);
    }
    void hostClosed(qint64 now) override
    {
        m_open = false;
        if (m_meter)
            m_meter->hostClosed(now);
    }
    void receive(char byte, qint64 at) override
    {
        if (m_meter)
            m_meter->receive(byte, at);
    }
    QByteArray transmit(qint64 now) override { return m_meter ? m_meter->transmit(now) : QByteArray(); }
    qint64 nextEvent() const override { return m_meter ? m_meter->nextEvent() : -1; }
    bool lineCut(qint64 now) const override { return m_meter && m_meter->lineCut(now); }
    QList<int> lineEvents(qint64 now) override { return m_meter ? m_meter->lineEvents(now) : QList<int>(); }

private:
    sim::Meter* m_meter = nullptr;
    bool m_open = false;
    platform::comm::LineSettings m_settings;
};

// A command of a window: its name in the report and the button.
struct Command {
    QString name;
    QPointer<QPushButton> button;
};

} // namespace

class TestEveryModel : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_folder;
    std::unique_ptr<DefaultAnswers> m_answers;
    std::unique_ptr<frmStartUp> m_start;
    // The shipped models and Printer rows, read before the program runs (the
    // reading opens and closes the program's own instrument tables).
    QStringList m_benchModels;
    QStringList m_portableModels;
    QMap<QString, PrinterCommandSet> m_printerRows;
    // Portable operation.
    std::unique_ptr<platform::ScopedVirtualClock> m_clock;
    MeterSocket m_socket;
    std::unique_ptr<sim::Meter> m_meter;

    void writeIni(const QString& section, const QString& key, const QString& value)
    {
        ArkiFunz::WriteIni(section, key, value, m_folder + QStringLiteral("8944.ini"));
    }

    // A fresh application folder and the program started in the mode.
    void startProgram(bool portable)
    {
        stopProgram();
        m_dir = std::make_unique<QTemporaryDir>();
        bool copied = false;
        m_folder = SetUpTestAppFolder(m_dir->path(), &copied);
        QVERIFY(copied);
        QDir().mkpath(m_folder + QStringLiteral("answers"));
        m_answers = std::make_unique<DefaultAnswers>(m_folder + QStringLiteral("answers"));
        writeIni(QStringLiteral("General"), QStringLiteral("Dictionary"), QStringLiteral("8944en.voc"));
        // No meter on the serial ports: each leads to a device that is not
        // there. Portable operation has the simulator on its port.
        for (int n = 1; n <= 16; ++n) {
            writeIni(QStringLiteral("Ports"), QStringLiteral("COM%1").arg(n),
                     QStringLiteral("/nonexistent/8944-COM%1").arg(n));
            writeIni(QStringLiteral("Ports"), QStringLiteral("USB%1").arg(n),
                     QStringLiteral("/nonexistent/8944-USB%1").arg(n));
        }
        if (portable) {
            m_clock = std::make_unique<platform::ScopedVirtualClock>();
            platform::comm::registerLoopDevice(kPortableLine, &m_socket);
            writeIni(QStringLiteral("Ports"), QStringLiteral("COM1"), kPortableLine);
            writeIni(QStringLiteral("Printer"), QStringLiteral("Port"), QStringLiteral("1"));
            writeIni(QStringLiteral("Printer"), QStringLiteral("Baud"), QStringLiteral("9600"));
            writeIni(QStringLiteral("Printer"), QStringLiteral("BaudIndex"), QStringLiteral("3"));
        }
        Globals::CurrentModel.clear();
        Globals::PortableMode = 0;
        Globals::PortableConnected = false;
        Globals::DictTexts.fill(QString());
        app::ResetProgramEnded();
        m_answers->setCommand(QStringLiteral("start"));
        m_start = std::make_unique<frmStartUp>();
        m_start->Form_Load();
        if (portable)
            m_start->Command1_Click();
        else
            m_start->Command2_Click();
        QVERIFY(Fprinter::instance());
        QVERIFY(portable || bench::Fbench::current());
        const QStringList faults = FaultsOf(m_answers->seen, QLatin1String(portable ? kPortable : kBench), QStringLiteral("-"));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    void stopProgram()
    {
        if (Fprinter* main = Fprinter::instance()) {
            if (main->MSComm1->PortOpen())
                main->MSComm1->setPortOpen(false);
            delete main;
        }
        delete FrmGlp::instance();
        delete Fstatus::instance();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                w->hide();
        m_start.reset();
        Globals::CloseInstrWorkspace();
        Globals::BenchRecordset.reset();
        Globals::PrinterRecordset.reset();
        Globals::CloseInstanceMutex();
        platform::comm::unregisterLoopDevice(kPortableLine);
        m_socket.plug(nullptr, 0);
        m_meter.reset();
        m_clock.reset();
        m_answers.reset();
        m_dir.reset();
    }

    // The windows open now: top-level windows and the main window's MDI children.
    static QList<QWidget*> openWindows()
    {
        QList<QWidget*> out;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && !qobject_cast<QMenu*>(w))
                out << w;
        if (Fprinter* main = Fprinter::instance())
            for (QMdiSubWindow* s : main->mdiArea()->subWindowList())
                out << s;
        return out;
    }

    // Closes the windows a command opened, as the user does (a window that
    // asks whether to save gets its default answer).
    void closeNewWindows(const QList<QWidget*>& before, const QString& command)
    {
        for (QPointer<QWidget> w : openWindows()) {
            if (before.contains(w.data()) || w == Fprinter::instance())
                continue;
            m_answers->setCommand(command + QStringLiteral(" / close ") +
                                  (qobject_cast<QMdiSubWindow*>(w.data()) && static_cast<QMdiSubWindow*>(w.data())->widget()
                                       ? static_cast<QMdiSubWindow*>(w.data())->widget()->objectName()
                                       : w->objectName()));
            w->close();
            if (w && w->isVisible())
                w->hide();
        }
        QCoreApplication::processEvents();
    }

    // Presses the button (when shown and enabled) and closes what it opened.
    void press(const QString& name, QPushButton* b)
    {
        if (!b || !b->isVisible() || !b->isEnabled())
            return;
        const QList<QWidget*> before = openWindows();
        m_answers->setCommand(name);
        b->click();
        QCoreApplication::processEvents();
        closeNewWindows(before, name);
    }

    // Triggers each shown, enabled item of a popup menu the window opened.
    void pressMenu(const QString& menuName, QMenu* menu)
    {
        if (!menu)
            return;
        menu->hide();
        for (QAction* a : menu->actions()) {
            if (a->isSeparator() || !a->isVisible() || !a->isEnabled())
                continue;
            const QString name = menuName + QStringLiteral(" > ") + a->text();
            const QList<QWidget*> before = openWindows();
            m_answers->setCommand(name);
            a->trigger();
            QCoreApplication::processEvents();
            closeNewWindows(before, name);
        }
    }

    void checkFaults(const QString& model)
    {
        const QString mode = QLatin1String(Globals::PortableMode == 1 ? kPortable : kBench);
        const QStringList faults = FaultsOf(m_answers->seen, mode, model);
        if (qEnvironmentVariableIsSet("EVERYMODEL_TRACE"))
            for (const PromptSeen& p : m_answers->seen)
                qInfo().noquote() << model << "|" << p.command << "|" << int(p.icon) << "|"
                                  << QString(p.text).replace(QLatin1Char('\r'), QLatin1Char(' '));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

private Q_SLOTS:
    void initTestCase()
    {
        app::SetEndProgramHandler([] {});
        m_benchModels = ShippedBenchModels();
        m_portableModels = ShippedPortableModels();
        for (const QString& m : m_portableModels)
            m_printerRows.insert(m, ShippedPrinterRow(m));
        app::RegisterSubsystems();
        qputenv("INSTANCE_LOCK_8944",
                (QStringLiteral("8944-everymodel-") + QUuid::createUuid().toString(QUuid::WithoutBraces)).toUtf8());
    }
    void cleanupTestCase()
    {
        stopProgram();
    }

    void benchTop_data()
    {
        QTest::addColumn<QString>("model");
        QCOMPARE(m_benchModels.size(), 107);
        for (const QString& m : m_benchModels)
            QTest::newRow(qPrintable(m)) << m;
    }
    void benchTop()
    {
        QFETCH(QString, model);
        if (!bench::Fbench::current() || Globals::PortableMode != 0)
            startProgram(false);
        bench::Fbench* w = bench::Fbench::current();
        QVERIFY(w);
        m_answers->seen.clear();
        m_answers->reopen.clear();
        // Open reads back a file Save (or a closing lot window) wrote here.
        const qsizetype savedBefore = m_answers->saved.size();

        m_answers->setCommand(QStringLiteral("choose model"));
        const QList<QWidget*> before = openWindows();
        ArkiFunz::SelectComboText(w->cmb_model, model);
        QCoreApplication::processEvents();
        closeNewWindows(before, QStringLiteral("choose model"));
        QCOMPARE(Globals::CurrentModel.trimmed(), model);

        // Every button a user can press here, in the order that lets Open
        // read back what Save wrote; Exit (the end of the run) and Connect
        // last.
        const QList<Command> commands = {
            {QStringLiteral("Settings"), w->b_settings},     {QStringLiteral("Plot"), w->b_plot},
            {QStringLiteral("GLP Info"), w->GLPCmd},         {QStringLiteral("Options"), w->FunctionCmd},
            {QStringLiteral("Get Log"), w->LogCmd},          {QStringLiteral("LOG Download"), w->b_LOG_Download},
            {QStringLiteral("Get Lot #"), w->btnGetLot},     {QStringLiteral("Database"), w->ShowDBCmd1},
            {QStringLiteral("Autolog"), w->b_autolog},       {QStringLiteral("Log Sample"), w->b_logsample},
            {QStringLiteral("Save"), w->b_save},             {QStringLiteral("Open"), w->b_open},
            {QStringLiteral("Print"), w->b_print},           {QStringLiteral("Export"), w->b_export},
            {QStringLiteral("Clear"), w->b_clear},           {QStringLiteral("About"), w->b_about},
            {QStringLiteral("Help"), w->b_help},             {QStringLiteral("Connect"), w->b_connect},
        };
        // No button is left out of the list.
        for (QPushButton* b : w->findChildren<QPushButton*>()) {
            bool listed = b == w->b_exit;
            for (const Command& c : commands)
                listed = listed || c.button == b;
            QVERIFY2(listed || !b->isVisible() || !b->isEnabled(), qPrintable(b->objectName()));
        }
        for (const Command& c : commands) {
            if (c.name == QLatin1String("Open") && m_answers->saved.size() > savedBefore)
                m_answers->reopen = m_answers->saved.last();
            press(c.name, c.button);
            m_answers->reopen.clear();
        }
        // The workbook's popup menu, where the model has one (right button).
        m_answers->setCommand(QStringLiteral("sheet right button"));
        Q_EMIT w->F1Book1->MouseDown(2, 0, 10, 10);
        Q_EMIT w->F1Book1->MouseUp(2, 0, 10, 10);
        if (w->LotsOperations->isVisible())
            pressMenu(QStringLiteral("sheet menu"), w->LotsOperations);
        checkFaults(model);
    }

    // One model of each bench family connected to its simulator (metersim
    // on a pseudo-terminal): the commands that need a meter (GLP Info,
    // Options, Get Log, LOG Download, Get Lot #, Log Sample, Autolog) and
    // the file commands on what the meter gave.
    void benchTopConnected_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("model");
        QTest::addColumn<QStringList>("options");
        const QStringList log{QStringLiteral("--log"), QStringLiteral("5")};
        QTest::newRow("table PH 647") << "table" << "PH 647" << QStringList{};
        QTest::newRow("table RQ 996") << "table" << "RQ 996" << log;
        QTest::newRow("table RQ 987 (old protocol)") << "table" << "RQ 987" << log;
        QTest::newRow("ktxyz RQ 779") << "ktxyz" << "RQ 779" << log;
        QTest::newRow("rq988 RQ 988") << "rq988" << "RQ 988" << log;
        QTest::newRow("rq197x RQ 1979") << "rq197x" << "RQ 1979" << QStringList{};
        QTest::newRow("photometer RQ 50277") << "photometer" << "RQ 50277" << QStringList{};
        QTest::newRow("thermometer RQ 56869R") << "thermometer" << "RQ 56869R" << QStringList{};
        QTest::newRow("turbidity TZ 9444-77") << "turbidity" << "TZ 9444-77" << QStringList{};
        QTest::newRow("rq556xx RQ 9644") << "rq556xx" << "RQ 9644" << QStringList{};
    }
    void benchTopConnected()
    {
        QFETCH(QString, family);
        QFETCH(QString, model);
        QFETCH(QStringList, options);
        if (!bench::Fbench::current() || Globals::PortableMode != 0)
            startProgram(false);
        bench::Fbench* w = bench::Fbench::current();
        QVERIFY(w);
        MeterSim sim(family, model, options);
        QVERIFY2(sim.started(), qPrintable(sim.failure()));
        sim.routePort(1);
        m_answers->seen.clear();
        m_answers->reopen.clear();
        // Open reads back a file Save (or a closing lot window) wrote here.
        const qsizetype savedBefore = m_answers->saved.size();

        m_answers->setCommand(QStringLiteral("choose model"));
        QList<QWidget*> before = openWindows();
        ArkiFunz::SelectComboText(w->cmb_model, model);
        QCoreApplication::processEvents();
        closeNewWindows(before, QStringLiteral("choose model"));
        QCOMPARE(Globals::CurrentModel.trimmed(), model);

        m_answers->setCommand(QStringLiteral("Connect"));
        before = openWindows();
        w->b_connect->click();
        QCoreApplication::processEvents();
        closeNewWindows(before, QStringLiteral("Connect"));
        const bool connected = w->MSComm1->PortOpen();
        if (connected) {
            const QList<Command> commands = {
                {QStringLiteral("GLP Info"), w->GLPCmd},     {QStringLiteral("Options"), w->FunctionCmd},
                {QStringLiteral("Get Log"), w->LogCmd},      {QStringLiteral("LOG Download"), w->b_LOG_Download},
                {QStringLiteral("Get Lot #"), w->btnGetLot}, {QStringLiteral("Database"), w->ShowDBCmd1},
                {QStringLiteral("Log Sample"), w->b_logsample},
                // Autolog on, then off.
                {QStringLiteral("Autolog"), w->b_autolog},   {QStringLiteral("Autolog"), w->b_autolog},
                {QStringLiteral("Plot"), w->b_plot},         {QStringLiteral("Settings"), w->b_settings},
                {QStringLiteral("Save"), w->b_save},         {QStringLiteral("Print"), w->b_print},
                {QStringLiteral("Export"), w->b_export},     {QStringLiteral("About"), w->b_about},
                {QStringLiteral("Disconnect"), w->b_connect},
                {QStringLiteral("Open"), w->b_open},         {QStringLiteral("Clear"), w->b_clear},
            };
            for (const Command& c : commands) {
                if (c.name == QLatin1String("Open") && m_answers->saved.size() > savedBefore)
                    m_answers->reopen = m_answers->saved.last();
                press(c.name, c.button);
                m_answers->reopen.clear();
            }
        }
        if (w->MSComm1->PortOpen()) {
            m_answers->setCommand(QStringLiteral("Disconnect"));
            w->b_connect->click();
        }

        if (!connected) {
            QStringList boxes;
            for (const PromptSeen& p : m_answers->seen)
                boxes << p.command + QStringLiteral(": ") + p.text;
            QVERIFY2(connected, qPrintable(QStringLiteral("not connected: ") + boxes.join(QLatin1String("; "))));
        }
        checkFaults(model);
    }

    void portable_data()
    {
        QTest::addColumn<QString>("model");
        QCOMPARE(m_portableModels.size(), 48);
        for (const QString& m : m_portableModels)
            QTest::newRow(qPrintable(m)) << m;
    }
    void portable()
    {
        QFETCH(QString, model);
        if (Globals::PortableMode != 1 || !Fprinter::instance())
            startProgram(true);
        Fprinter* f = Fprinter::instance();
        QVERIFY(f);
        m_answers->seen.clear();
        m_answers->reopen.clear();
        // Open reads back a file Save (or a closing lot window) wrote here.
        const qsizetype savedBefore = m_answers->saved.size();

        // The meter of the model on the line, then the model chosen.
        const QString listed = Globals::PortableListName(model);
        if (listed == QLatin1String("RQ 1977") || listed == QLatin1String("RQ 1979")) {
            // The RQ197X meters speak their own protocol; one lot in memory.
            auto rq = std::make_unique<sim::RQ197XMeter>(listed);
            rq->lots.append({QByteArrayLiteral("LOT A"), 1, 0, 12, 3600});
            m_meter = std::move(rq);
        } else {
            m_meter = std::make_unique<sim::PortableMeter>(listed, m_printerRows.value(model));
        }
        m_socket.plug(m_meter.get(), platform::GetTickCount());
        m_answers->setCommand(QStringLiteral("choose model"));
        QList<QWidget*> before = openWindows();
        ArkiFunz::SelectComboText(f->cmb_model, listed);
        QCoreApplication::processEvents();
        closeNewWindows(before, QStringLiteral("choose model"));
        QCOMPARE(Globals::CurrentModel.trimmed(), listed);

        const QList<Command> idle = {
            {QStringLiteral("Settings"), f->b_settings}, {QStringLiteral("DB menu"), f->DBMenuCmd},
            {QStringLiteral("About"), f->b_about},       {QStringLiteral("Help"), f->b_help},
        };
        // No button is left out: the idle window's buttons are those, Open
        // (after the lot download), Connect, Delete Lot and Exit (the end of
        // the run).
        for (QPushButton* b : f->findChildren<QPushButton*>()) {
            bool listed = b == f->b_exit || b == f->b_connect || b == f->b_open || b == f->DelLotCmd;
            for (const Command& c : idle)
                listed = listed || c.button == b;
            QVERIFY2(listed || !b->isVisible() || !b->isEnabled() || b->window() != f, qPrintable(b->objectName()));
        }
        for (const Command& c : idle)
            press(c.name, c.button);

        // Connected: the status window and its popup menu, the lot
        // commands; the lot window is saved as it closes.
        m_answers->setCommand(QStringLiteral("Connect"));
        before = openWindows();
        f->b_connect->click();
        QCoreApplication::processEvents();
        const bool connected = Globals::PortableConnected;
        if (connected) {
            if (Fstatus* s = Fstatus::instance()) {
                m_answers->setCommand(QStringLiteral("status sheet right button"));
                Q_EMIT s->FB1Sts->MouseDown(2, 0, 10, 10);
                if (s->LotsOperations->isVisible())
                    pressMenu(QStringLiteral("status menu"), s->LotsOperations);
            }
            press(QStringLiteral("Get Lot #"), f->b_getlot);
            press(QStringLiteral("Delete Lot"), f->DelLotCmd);
            // A failed download ends the link itself.
            if (Globals::PortableConnected)
                press(QStringLiteral("Disconnect"), f->b_connect);
        }
        closeNewWindows(before, QStringLiteral("Connect"));
        // Open reads back the lot saved as its window closed.
        if (m_answers->saved.size() > savedBefore)
            m_answers->reopen = m_answers->saved.last();
        press(QStringLiteral("Open"), f->b_open);
        m_answers->reopen.clear();

        checkFaults(model);
        // Each model talks with its simulator.
        QVERIFY2(connected, "not connected");
    }
};

QTEST_MAIN(TestEveryModel)
#include "tst_everymodel.moc"
