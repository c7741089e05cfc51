// The windows as a user sees them on a 1280 x 1024 screen in the fonts of a
// Linux desktop: the start-up window, the main window with the bench window,
// and the bench window connected to a meter with its Instrument Settings
// filled. No caption may be cut, and the main window shows the bench window
// whole. The screenshots are written as test output.
#include "CaptionCheck.h"
#include "TestAppFolder.h"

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
#include "core/link/BenchCommands.h"
#include "platform/book/F1Book.h"
#include "platform/comm/LoopLink.h"
#include "platform/db/Database.h"
#include "platform/ui/ScriptedPrompts.h"
#include "platform/ui/Twips.h"
#include "sim/BenchTableMeter.h"

#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

namespace {

const QString kLoopDevice = QStringLiteral("loop:screens");

// The shipped row of a model, for the simulated meter.
sim::BenchRow shippedSimRow(const QString& model)
{
    Globals::OpenInstrumentTable(QStringLiteral(APP_BIN_DIR "/"), Globals::BenchTable, Globals::BenchRecordset);
    const auto c = benchlink::ReadBenchRow(*Globals::BenchRecordset, model);
    Globals::CloseInstrWorkspace();
    sim::BenchRow r;
    if (!c)
        return r;
    r.Model = c->Model;
    r.cmdprefix = c->cmdprefix;
    r.nmisure = c->nmisure;
    for (int k = 1; k <= 4; ++k) {
        r.set[k - 1] = c->set[k];
        r.cmd[k - 1] = c->cmd[k];
        r.um[k - 1] = c->um[k];
    }
    r.dlyprefix = c->dlyprefix;
    r.dlyset2cmd = c->dlyset2cmd;
    r.dlycmd2set = c->dlycmd2set;
    r.TimeOut = c->TimeOut;
    return r;
}

QMdiSubWindow* benchSubWindow()
{
    Fprinter* main = Fprinter::instance();
    if (!main)
        return nullptr;
    for (QMdiSubWindow* s : main->findChild<QMdiArea*>()->subWindowList())
        if (s->widget() && s->widget()->objectName() == QLatin1String("Fbench"))
            return s;
    return nullptr;
}

} // namespace

class TestScreens : public QObject {
    Q_OBJECT
    QTemporaryDir* m_dir = nullptr;
    QString m_folder;

    void writeIni(const QString& section, const QString& key, const QString& value)
    {
        ArkiFunz::WriteIni(section, key, value, m_folder + QStringLiteral("8944.ini"));
    }

private Q_SLOTS:
    void initTestCase()
    {
        app::SetEndProgramHandler([] {});
        app::RegisterSubsystems();
        qputenv("INSTANCE_LOCK_8944",
                (QStringLiteral("8944-screens-") + QUuid::createUuid().toString(QUuid::WithoutBraces)).toUtf8());
    }
    void init()
    {
        m_dir = new QTemporaryDir;
        m_folder = SetUpTestAppFolder(m_dir->path());
        writeIni(QStringLiteral("General"), QStringLiteral("Dictionary"), QStringLiteral("8944en.voc"));
        writeIni(QStringLiteral("General"), QStringLiteral("Name"), QStringLiteral("Ada Lee"));
        writeIni(QStringLiteral("General"), QStringLiteral("Company"), QStringLiteral("Water Quality Laboratory"));
        writeIni(QStringLiteral("Ports"), QStringLiteral("COM1"), kLoopDevice);
        Globals::CurrentModel.clear();
        Globals::PortableMode = 0;
        Globals::DictTexts.fill(QString());
        Globals::AppFont = QFont(QStringLiteral("MS Sans Serif"), 8);
        app::Services() = app::ShellServices{};
        app::ResetProgramEnded();
    }
    void cleanup()
    {
        delete Fprinter::instance();
        Globals::CloseInstrWorkspace();
        Globals::CloseInstanceMutex();
        delete m_dir;
        m_dir = nullptr;
    }

    void startUpWindow()
    {
        frmStartUp w;
        w.Form_Load();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(!SaveScreenshot(&w, QStringLiteral("startup")).isEmpty());
        const QStringList cut = CutCaptions(&w);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
        w.close();
    }

    // Bench-Top chosen: the main window holds the bench window whole, and
    // neither window cuts a caption.
    void mainAndBenchWindows()
    {
        writeIni(QStringLiteral("Bench"), QStringLiteral("Instrument"), QStringLiteral("PH 647"));
        auto start = std::make_unique<frmStartUp>();
        start->Form_Load();
        start->Command2_Click();
        Fprinter* main = Fprinter::instance();
        QVERIFY(main);
        QMdiSubWindow* sub = benchSubWindow();
        QVERIFY(sub);
        auto* area = main->findChild<QMdiArea*>();
        // Maximized as the start-up window shows it, restored, then made
        // larger by the user: the bench window takes 98 % of the area's
        // width and its full height each time, and its grid follows it.
        for (int state : {0, 1, 2}) {
            if (state == 1)
                main->showNormal();
            if (state == 2)
                main->resize(main->size() + QSize(240, 160));
            QVERIFY(QTest::qWaitForWindowExposed(main));
            QCoreApplication::processEvents();
            const QRect inside = area->viewport()->rect();
            const QString where = QStringLiteral("bench %1x%2 at %3,%4 in an area of %5x%6")
                                      .arg(sub->width()).arg(sub->height()).arg(sub->x()).arg(sub->y())
                                      .arg(inside.width()).arg(inside.height());
            QVERIFY2(inside.contains(sub->geometry()), qPrintable(where));
            QVERIFY2(sub->width() >= int(0.98 * inside.width()) && sub->height() == inside.height(),
                     qPrintable(where));
            auto* bench = qobject_cast<bench::Fbench*>(sub->widget());
            QVERIFY(bench);
            const int gridBottom = bench->F1Book1->mapTo(bench, QPoint(0, bench->F1Book1->height())).y();
            QVERIFY2(gridBottom >= bench->b_print->y() - platform::ui::twipsToPixelsY(200),
                     qPrintable(QStringLiteral("grid ends at %1, buttons at %2").arg(gridBottom).arg(bench->b_print->y())));
            // The bench window is not squeezed: each of its controls shows whole.
            for (QWidget* c : bench->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                if (!c->isVisibleTo(bench))
                    continue;
                QVERIFY2(bench->rect().contains(c->geometry()),
                         qPrintable(QStringLiteral("%1 at %2,%3 %4x%5 in a bench window of %6x%7")
                                        .arg(c->objectName()).arg(c->x()).arg(c->y()).arg(c->width())
                                        .arg(c->height()).arg(bench->width()).arg(bench->height())));
            }
        }
        QVERIFY(!SaveScreenshot(main, QStringLiteral("main")).isEmpty());
        QVERIFY(!SaveScreenshot(sub->widget(), QStringLiteral("bench")).isEmpty());
        QStringList cut = CutCaptions(main);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
    }

    // Connected to a pH meter, the Instrument Settings frame shows its
    // captions and values (the calibration date among them) whole.
    void instrumentSettings()
    {
        writeIni(QStringLiteral("Bench"), QStringLiteral("Instrument"), QStringLiteral("PH 647"));
        writeIni(QStringLiteral("Bench"), QStringLiteral("Port"), QStringLiteral("1"));
        writeIni(QStringLiteral("Bench"), QStringLiteral("Baud"), QStringLiteral("9600"));
        sim::BenchTableMeter meter(shippedSimRow(QStringLiteral("PH 647")));
        meter.useTypicalReadings();
        platform::comm::registerLoopDevice(kLoopDevice, &meter);
        auto start = std::make_unique<frmStartUp>();
        start->Form_Load();
        start->Command2_Click();
        QMdiSubWindow* sub = benchSubWindow();
        QVERIFY(sub);
        auto* bench = qobject_cast<bench::Fbench*>(sub->widget());
        QVERIFY(bench);
        platform::ui::ScriptedPrompts script;
        bench->b_connect->click();
        QVERIFY2(script.asked().isEmpty(), qPrintable(script.report()));
        QVERIFY(bench->Frame1->isVisible());
        QVERIFY(!bench->Text1->text().isEmpty());
        QCoreApplication::processEvents();
        QVERIFY(!SaveScreenshot(bench, QStringLiteral("bench-connected")).isEmpty());
        const QStringList cut = CutCaptions(bench);
        bench->b_connect->click();
        platform::comm::unregisterLoopDevice(kLoopDevice);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
    }
};

// The screen of a desktop the program runs on: 1280 x 1024 at 96 dpi.
int main(int argc, char** argv)
{
    QTemporaryDir configDir;
    const QString config = configDir.filePath(QStringLiteral("screen.json"));
    QFile f(config);
    if (f.open(QIODevice::WriteOnly)) {
        f.write(R"({"screens": [{"name": "screen", "x": 0, "y": 0, "width": 1280, "height": 1024,
                     "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
        f.close();
    }
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toUtf8());
    QApplication app(argc, argv);
    TestScreens test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_screens.moc"
