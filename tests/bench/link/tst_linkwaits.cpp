// The bench window never freezes while it talks to a meter: one model of
// every family on the virtual clock behind a loop link, connected to a meter
// that answers, to one that stays silent and to one whose reply never ends,
// and a long log download. The event loop runs at least every half second of
// the meter's time, Disconnect ends the operation and disconnects, and the
// records read before it stay.
#include "BenchFixture.h"
#include "MeterSimFixture.h"

#include "app/MainWindow.h"
#include "core/Subsystems.h"

#include "core/Globals.h"
#include "bench/BenchClock.h"
#include "bench/Fbench.h"
#include "dialogs/ChangeRange.h"
#include "workbook/RQ988Globals.h"
#include "families/tz944477/TZ944477.h"
#include "logs/LogSamples.h"
#include "platform/book/F1Book.h"
#include "platform/clock/Clock.h"
#include "platform/clock/Waits.h"
#include "platform/comm/MSComm.h"
#include "platform/cursor/MousePointer.h"
#include "sim/KTXYZMeter.h"
#include "sim/LogMemory.h"
#include "sim/PhotometerMeter.h"
#include "core/PhotometerGlobals.h"
#include "core/PhotometerModels.h"
#include "core/Conversions.h"
#include "platform/ui/Prompts.h"
#include "platform/ui/QtPrompts.h"
#include "workbook/BenchColumns.h"
#include "workbook/Workbook.h"
#include "sim/RQ197XMeter.h"
#include "sim/RQ556XXMeter.h"
#include "sim/RQ988Meter.h"
#include "sim/RQ99XMeter.h"
#include "sim/ThermometerMeter.h"
#include "sim/TurbidityMeter.h"
#include "LoopWatch.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QPointer>
#include <QTemporaryDir>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <map>
#include <memory>
#include <tuple>

namespace {

// The longest time of the meter's clock the window may go without running
// its events.
constexpr qint64 LongestStall = 500;

enum class Fault { None, Silent, Endless };

// The percentage the status panel shows, or -1 when it shows none.
int shownPercent(const bench::Fbench& w)
{
    const QString t = w.status->text();
    if (!t.endsWith(QLatin1Char('%')))
        return -1;
    qsizetype from = t.size() - 1;
    while (from > 0 && t.at(from - 1).isDigit())
        --from;
    return t.mid(from, t.size() - 1 - from).toInt();
}

// A meter holding a log of `records` records and the button that downloads it.
QPushButton* holdLog(bench::Fbench& w, sim::Meter& meter, const QString& model, int records)
{
    if (model == u"TZ 9444-77") {
        static_cast<sim::TurbidityMeter&>(meter).generateLog(records);
        return w.btnGetLot;
    }
    if (model == u"RQ 997") {
        sim::InstallLog(static_cast<sim::RQ99XMeter&>(meter), sim::LogMemory::Generate(model, records));
        return w.b_LOG_Download;
    }
    if (model == u"Y644") {
        static_cast<sim::PhotometerMeter&>(meter).log.generate(records);
        return w.LogCmd;
    }
    if (model == u"RQ 988")
        static_cast<sim::RQ988Meter&>(meter).logRecords = sim::RQ988Meter::LogRecords(records);
    else
        sim::InstallLog(static_cast<sim::KTXYZMeter&>(meter), sim::LogMemory::Generate(model, records));
    return w.LogCmd;
}

// The records a download brought in: the RQ 988's log counts, the
// TZ 9444-77's lot, the rows of the sheet for the others.
int downloaded(const bench::Fbench& w, const QString& model)
{
    if (model == u"RQ 988") {
        int filed = 0;
        for (const int16_t n : Globals::RQ988LogCounts)
            filed += n;
        return filed;
    }
    int rows = 0;
    for (int r = 1; r <= w.F1Book1->LastRow(); ++r)
        rows += w.F1Book1->TypeRC(r, 1) != 0 ? 1 : 0;
    return rows;
}

// What the window's shown buttons show: name, enabled, caption.
QStringList buttonStates(const bench::Fbench& w)
{
    QStringList states;
    for (const QAbstractButton* b : w.findChildren<QAbstractButton*>())
        if (!b->objectName().isEmpty() && b->isVisibleTo(&w))
            states << QStringLiteral("%1 %2 %3")
                          .arg(b->objectName(), b->isEnabled() ? QStringLiteral("enabled") : QStringLiteral("disabled"),
                               b->text());
    states.sort();
    return states;
}

// A bench window on a model with its simulated meter, on the virtual clock;
// autolog logs a row every autologDelay milliseconds where one is given.
struct Bench {
    explicit Bench(const QString& model, const QString& autologDelay = {})
        : meter(SimMeterFor(model, false)), road(model, meter.get())
    {
        if (!autologDelay.isEmpty())
            road.writeIni("Bench", "AutoLogDelay", autologDelay);
        TZ944477::ResetState();
        Globals::GetLotPending = false;
        Globals::SbtRequestPending = false;
        Globals::YxxWarnNoAnswer = true;
        Globals::RQ988LogCounts = {};
        Modulo1::PhotometerModelCodes = {};
        Modulo1::LoadPhotometerModelList();
        w.Form_Load();
        w.show();
    }
    // The window active, the focus on the control a click would leave it on.
    bool focusOn(QWidget* control)
    {
        w.activateWindow();
        if (!QTest::qWaitForWindowActive(&w))
            return false;
        control->setFocus();
        return QTest::qWaitFor([control] { return QApplication::focusWidget() == control; });
    }
    // One step of the bench window's clock, as its timer makes it.
    void tick()
    {
        clock->advance(bench::TickMs);
        QMetaObject::invokeMethod(w.tmr_lcd, "timeout");
    }
    // Connects, the clock stopped; false when the port stayed closed.
    bool connect()
    {
        w.b_connect->click();
        w.tmr_lcd->stop();
        return w.MSComm1->PortOpen();
    }
    platform::ScopedVirtualClock clock;
    std::unique_ptr<sim::Meter> meter;
    WindowRoad road;
    MeterSimPrompts prompts;
    bench::Fbench w;
};

// Every cell with contents of every sheet, by sheet, row and column (the
// current sheet left as it was).
using Cells = std::map<std::tuple<int, int, int>, QString>;
Cells allCells(platform::book::F1Book& book)
{
    Cells cells;
    const int current = book.Sheet();
    for (int s = 1; s <= book.NumSheets(); ++s) {
        book.SetSheet(s);
        for (int r = 1; r <= book.LastRow(); ++r)
            for (int c = 1; c <= book.LastCol(); ++c)
                if (book.TypeRC(r, c) != 0)
                    cells[{s, r, c}] = book.EntryRC(r, c);
    }
    book.SetSheet(current);
    return cells;
}

// The column of the current sheet headed Remarks, or 0.
int remarksColumn(const platform::book::F1Book& book)
{
    for (int c = 1; c <= book.MaxCol() && c <= 64; ++c)
        if (book.ColText(c).trimmed() == Globals::DictTexts.value(24).trimmed())
            return c;
    return 0;
}

// The keys that type text, then Return when asked.
QList<std::pair<Qt::Key, QString>> keysOf(const QString& text, bool thenReturn)
{
    QList<std::pair<Qt::Key, QString>> keys;
    for (const QChar c : text)
        keys.append({c.unicode() < 128 ? Qt::Key(c.toUpper().unicode()) : Qt::Key_unknown, QString(c)});
    if (thenReturn)
        keys.append({Qt::Key_Return, QString()});
    return keys;
}

// A key as the window system gives it: to the focus of the active window.
void typeKey(const std::pair<Qt::Key, QString>& key)
{
    QTest::sendKeyEvent(QTest::Click, static_cast<QWidget*>(nullptr), key.first, key.second, Qt::NoModifier);
}

// The toolkit's own file dialogs; the questions answered by a script.
class RealFileDialogs final : public platform::ui::Prompts {
public:
    explicit RealFileDialogs(platform::ui::Prompts& script) : m_script(script)
    {
        platform::ui::installPrompts(this);
    }
    ~RealFileDialogs() override { platform::ui::installPrompts(&m_script); }
    int messageBox(const platform::ui::MessageBoxRequest& r) override { return m_script.messageBox(r); }
    std::optional<platform::ui::FileDialogAnswer> fileDialog(const platform::ui::FileDialogRequest& r) override
    {
        return m_qt.fileDialog(r);
    }
    std::optional<platform::ui::PrintDialogAnswer> printDialog(const platform::ui::PrintDialogRequest& r) override
    {
        return m_script.printDialog(r);
    }
    int showModal(QWidget* w) override { return m_script.showModal(w); }

private:
    platform::ui::Prompts& m_script;
    platform::ui::QtPrompts m_qt;
};

// The main window in Bench-Top operation, its bench window on a simulated
// meter, on the virtual clock; the program's end is noted, not made.
struct BenchProgram {
    explicit BenchProgram(const QString& model) : meter(SimMeterFor(model, false)), road(model, meter.get())
    {
        Globals::PortableMode = 0;
        TZ944477::ResetState();
        Globals::GetLotPending = false;
        Globals::SbtRequestPending = false;
        Modulo1::PhotometerModelCodes = {};
        Modulo1::LoadPhotometerModelList();
        app::ResetProgramEnded();
        app::SetEndProgramHandler([this] { ended = true; });
        main = std::make_unique<app::MainWindow>();
        main->MDIForm_Load();
        main->show();
        const auto subs = main->mdiArea()->subWindowList();
        w = subs.isEmpty() ? nullptr : qobject_cast<bench::Fbench*>(subs.first()->widget());
    }
    ~BenchProgram()
    {
        if (w && w->MSComm1->PortOpen())
            w->MSComm1->setPortOpen(false);
        main.reset();
        app::SetEndProgramHandler({});
        app::ResetProgramEnded();
    }
    platform::ScopedVirtualClock clock;
    std::unique_ptr<sim::Meter> meter;
    WindowRoad road;
    MeterSimPrompts prompts;
    std::unique_ptr<app::MainWindow> main;
    QPointer<bench::Fbench> w;
    bool ended = false;
};

// The double click that opens the editor of a cell, as a user gives it.
void doubleClickCell(QTableView* view, int row, int col)
{
    const QModelIndex index = view->model()->index(row - 1, col - 1);
    view->scrollTo(index);
    const QPoint at = view->visualRect(index).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

} // namespace

Q_DECLARE_METATYPE(Fault)

class TestLinkWaits : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void connect_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<Fault>("fault");
        const char* const models[] = {"PH 647",     "RQ 997",    "RQ 779",     "RQ 988", "RQ 1979",
                                      "Y644",       "RQ 56869R", "TZ 9444-77", "RQ 9644"};
        for (const char* m : models) {
            QTest::addRow("%s answers", m) << QString::fromLatin1(m) << Fault::None;
            // A TZ 9444-77 or RQ 9644 that does not identify itself is given
            // up within a second: no long wait to end.
            if (QLatin1String(m) == QLatin1String("TZ 9444-77") || QLatin1String(m) == QLatin1String("RQ 9644"))
                continue;
            QTest::addRow("%s silent", m) << QString::fromLatin1(m) << Fault::Silent;
            QTest::addRow("%s endless", m) << QString::fromLatin1(m) << Fault::Endless;
        }
    }
    // Connect: the events run all along; against a meter that fails,
    // Disconnect clicked while the window waits ends the connect, and the
    // port is closed with nothing left to answer.
    void connect()
    {
        QFETCH(QString, model);
        QFETCH(Fault, fault);
        Bench b(model);
        if (fault == Fault::Silent)
            b.meter->faults.silence.times = -1;
        if (fault == Fault::Endless)
            b.meter->faults.endless.times = -1;
        LoopWatch watch(*b.clock);
        bool clicked = false;
        bool busyWhenClicked = false;
        if (fault != Fault::None) {
            watch.at = [&](qint64 t) {
                if (clicked || t < 1000)
                    return;
                clicked = true;
                watch.stop();
                busyWhenClicked = b.w.b_connect->isEnabled() && !b.w.cmb_model->isEnabled()
                    && !b.w.b_settings->isEnabled();
                QTest::mouseClick(b.w.b_connect, Qt::LeftButton);
            };
        }
        b.w.b_connect->click();
        const qint64 gap = watch.finish();
        QVERIFY2(gap <= LongestStall, qPrintable(QStringLiteral("%1 ms without events").arg(gap)));
        QVERIFY(watch.runs > 0);
        QVERIFY2(b.prompts.script.finished(), qPrintable(b.prompts.script.report()));
        if (fault == Fault::None) {
            QVERIFY(b.w.MSComm1->PortOpen());
            return;
        }
        QVERIFY(clicked);
        QVERIFY(busyWhenClicked);
        QVERIFY(!b.w.MSComm1->PortOpen());
        QVERIFY(b.w.b_connect->isEnabled());
        QVERIFY(!platform::waitHost());
    }

    void rq988GetLog_data()
    {
        QTest::addColumn<int>("disconnectAt");   // virtual ms into the download; 0: never
        QTest::newRow("whole log") << 0;
        QTest::newRow("disconnect half way") << 15000;
    }
    // An RQ 988 log of 300 records: the window runs its events all along and
    // shows the progress; Disconnect half way keeps the records read so far.
    void rq988GetLog()
    {
        QFETCH(int, disconnectAt);
        Bench b(QStringLiteral("RQ 988"));
        auto& meter = static_cast<sim::RQ988Meter&>(*b.meter);
        meter.logRecords = sim::RQ988Meter::LogRecords(300);
        QVERIFY(b.connect());
        LoopWatch watch(*b.clock);
        bool clicked = false;
        bool progressShown = false;
        watch.at = [&](qint64 t) {
            progressShown = progressShown || b.w.status->text().endsWith(QLatin1Char('%'));
            if (disconnectAt == 0 || clicked || t < disconnectAt)
                return;
            clicked = true;
            watch.stop();
            QTest::mouseClick(b.w.b_connect, Qt::LeftButton);
        };
        b.w.LogCmd->click();
        const qint64 gap = watch.finish();
        QVERIFY2(gap <= LongestStall, qPrintable(QStringLiteral("%1 ms without events").arg(gap)));
        QVERIFY(progressShown);
        QVERIFY2(b.prompts.script.finished(), qPrintable(b.prompts.script.report()));
        int filed = 0;
        for (const int16_t n : Globals::RQ988LogCounts)
            filed += n;
        if (disconnectAt == 0) {
            QCOMPARE(filed, 300);
            QVERIFY(b.w.MSComm1->PortOpen());
            return;
        }
        QVERIFY(clicked);
        QVERIFY2(filed > 0 && filed < 300, qPrintable(QString::number(filed)));
        QVERIFY(b.w.F1Book1->TypeRC(1, 1) != 0 || b.w.F1Book1->TypeRC(2, 1) != 0);
        QVERIFY(!b.w.MSComm1->PortOpen());
    }

    void clockTick_data()
    {
        QTest::addColumn<QString>("model");
        for (const char* m : {"PH 647", "RQ 997", "RQ 779", "RQ 988", "RQ 9644"})
            QTest::newRow(m) << QString::fromLatin1(m);
    }
    // The clock's readings from a meter that has gone silent: the window
    // runs its events while a reading waits, and Disconnect ends the wait
    // and disconnects.
    void clockTick()
    {
        QFETCH(QString, model);
        Bench b(model);
        QVERIFY(b.connect());
        b.meter->faults.silence.times = -1;
        LoopWatch watch(*b.clock);
        bool clicked = false;
        watch.at = [&](qint64 t) {
            if (clicked || t < 1000 || !platform::InsideWait())
                return;
            clicked = true;
            watch.stop();
            QTest::mouseClick(b.w.b_connect, Qt::LeftButton);
        };
        for (int i = 0; i < 2000 && !clicked; ++i) {
            b.clock->advance(bench::TickMs);
            QMetaObject::invokeMethod(b.w.tmr_lcd, "timeout");
            QCoreApplication::processEvents();
        }
        const qint64 gap = watch.finish();
        QVERIFY2(gap <= LongestStall, qPrintable(QStringLiteral("%1 ms without events").arg(gap)));
        QVERIFY(clicked);
        QVERIFY2(b.prompts.script.finished(), qPrintable(b.prompts.script.report()));
        QVERIFY(!b.w.MSComm1->PortOpen());
        QVERIFY(!platform::waitHost());
    }

    void disconnectWhileAnswersAreLate_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("lateMs");
        QTest::newRow("PH 647") << "PH 647" << 2500;
        QTest::newRow("RQ 997") << "RQ 997" << 1800;
    }
    // A reading whose first query is answered late on every try, Disconnect
    // clicked while it waits: nothing more goes to the meter after the click
    // (no further try, no next query), the link is closed and nothing is
    // told.
    void disconnectWhileAnswersAreLate()
    {
        QFETCH(QString, model);
        QFETCH(int, lateMs);
        Bench b(model);
        QVERIFY(b.connect());
        b.meter->faults.onCommand = "PH?";
        b.meter->faults.delay.times = -1;
        b.meter->faults.delayMs = lateMs;
        LoopWatch watch(*b.clock);
        bool clicked = false;
        qsizetype heard = -1;
        watch.at = [&](qint64 t) {
            if (clicked || t < 1500 || !platform::InsideWait())
                return;
            clicked = true;
            watch.stop();
            heard = b.meter->received().size();
            QTest::mouseClick(b.w.b_connect, Qt::LeftButton);
        };
        for (int i = 0; i < 2000 && !clicked; ++i) {
            b.clock->advance(bench::TickMs);
            QMetaObject::invokeMethod(b.w.tmr_lcd, "timeout");
            QCoreApplication::processEvents();
        }
        watch.finish();
        QVERIFY(clicked);
        for (int i = 0; i < 10; ++i) {
            b.clock->advance(bench::TickMs);
            QCoreApplication::processEvents();
        }
        QCOMPARE(b.meter->received().size(), heard);
        QVERIFY(!b.w.MSComm1->PortOpen());
        QVERIFY2(b.prompts.script.finished(), qPrintable(b.prompts.script.report()));
        QVERIFY(!platform::waitHost());
    }

    // The TZ 9444-77 watchdog ends a link whose sample never came, with the
    // events running.
    void turbidityWatchdog()
    {
        Bench b(QStringLiteral("TZ 9444-77"));
        QVERIFY(b.connect());
        LoopWatch watch(*b.clock);
        b.prompts.script.answer(platform::ui::Mb::OK, Globals::DictTexts.value(146));
        QMetaObject::invokeMethod(b.w.tmrSBTWatchdog, "timeout");
        const qint64 gap = watch.finish();
        QVERIFY2(gap <= LongestStall, qPrintable(QStringLiteral("%1 ms without events").arg(gap)));
        QVERIFY2(b.prompts.script.finished(), qPrintable(b.prompts.script.report()));
        QVERIFY(!b.w.MSComm1->PortOpen());
    }

    // The range dialog sends the new range to an RQ 988 that has gone
    // silent: the windows run their events, Cancel is the one control of the
    // dialog left and ends the wait at once, and the dialog closes.
    void rangeDialog()
    {
        Bench b(QStringLiteral("RQ 988"));
        QVERIFY(b.connect());
        b.meter->faults.silence.times = -1;
        LoopWatch watch(*b.clock);
        bool clicked = false;
        bool busyWhenClicked = false;
        b.prompts.script.modal([&](QWidget* w) {
            auto* d = qobject_cast<dialogs::ChangeRangeDialog*>(w);
            QVERIFY(d);
            watch.at = [&, d](qint64 t) {
                if (clicked || t < 200)
                    return;
                clicked = true;
                watch.stop();
                busyWhenClicked = d->CancelCmd->isEnabled() && !d->ChangeRNGCmd->isEnabled();
                QTest::mouseClick(d->CancelCmd, Qt::LeftButton);
            };
            d->ChangeRNGCmd->click();
        });
        b.w.FunctionCmd->click();
        const qint64 gap = watch.finish();
        QVERIFY2(gap <= LongestStall, qPrintable(QStringLiteral("%1 ms without events").arg(gap)));
        QVERIFY2(b.prompts.script.finished(), qPrintable(b.prompts.script.report()));
        QVERIFY(clicked);
        QVERIFY(busyWhenClicked);
        QVERIFY(!platform::waitHost());
    }

    void endedDownload_data()
    {
        QTest::addColumn<QString>("model");
        QTest::newRow("TZ 9444-77 Get Lot") << "TZ 9444-77";
        QTest::newRow("RQ 794 Get Log") << "RQ 794";
    }
    // Disconnect while a long download is a third through: it ends at once
    // without a message, the records read so far stay on the sheet and the
    // meter is disconnected.
    void endedDownload()
    {
        QFETCH(QString, model);
        constexpr int records = 300;
        Bench b(model);
        QPushButton* download = holdLog(b.w, *b.meter, model, records);
        QVERIFY(b.connect());
        LoopWatch watch(*b.clock);
        bool clicked = false;
        watch.at = [&](qint64) {
            // The download's own bar (a wait before it shows its share after
            // the status text).
            if (clicked || shownPercent(b.w) < 30 || !b.w.status->text().at(0).isDigit())
                return;
            clicked = true;
            watch.stop();
            QTest::mouseClick(b.w.b_connect, Qt::LeftButton);
        };
        download->click();
        const qint64 gap = watch.finish();
        QVERIFY2(gap <= LongestStall, qPrintable(QStringLiteral("%1 ms without events").arg(gap)));
        QVERIFY(clicked);
        QVERIFY2(b.prompts.script.finished(), qPrintable(b.prompts.script.report()));
        QVERIFY(!b.w.MSComm1->PortOpen());
        int rows = 0;
        for (int r = 1; r <= b.w.F1Book1->LastRow(); ++r)
            rows += b.w.F1Book1->TypeRC(r, 1) != 0 ? 1 : 0;
        QVERIFY2(rows > 0 && rows < records, qPrintable(QString::number(rows)));
    }

    void progress_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<bool>("download");   // false: the connect, reading the calibration data
        QTest::newRow("RQ 988 Get Log") << "RQ 988" << true;
        QTest::newRow("TZ 9444-77 Get Lot") << "TZ 9444-77" << true;
        QTest::newRow("RQ 1979 connect") << "RQ 1979" << false;
    }
    // An operation longer than a second shows how far it is: a percentage
    // on the status panel once it has lasted a second, and the busy pointer
    // from its first wait on; both are gone at its end.
    void progress()
    {
        QFETCH(QString, model);
        QFETCH(bool, download);
        Bench b(model);
        QPushButton* button = b.w.b_connect;
        if (download) {
            button = holdLog(b.w, *b.meter, model, 300);
            QVERIFY(b.connect());
        }
        const int pointerBefore = platform::ui::screenMousePointer();
        LoopWatch watch(*b.clock);
        qint64 firstShown = -1;
        int last = -1;
        bool busyPointer = true;
        watch.at = [&](qint64 t) {
            busyPointer = busyPointer && platform::ui::screenMousePointer() == platform::ui::MousePointer::Hourglass;
            const int percent = shownPercent(b.w);
            if (percent < 0)
                return;
            if (firstShown < 0)
                firstShown = t;
            last = percent;
        };
        button->click();
        watch.finish();
        QVERIFY2(b.prompts.script.finished(), qPrintable(b.prompts.script.report()));
        QVERIFY(b.w.MSComm1->PortOpen());
        QVERIFY2(firstShown >= 0 && firstShown <= 1500, qPrintable(QString::number(firstShown)));
        QVERIFY(last >= 90);
        QVERIFY(busyPointer);
        QCOMPARE(shownPercent(b.w), -1);
        QCOMPARE(platform::ui::screenMousePointer(), pointerBefore);
    }

    void strayKeys_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("records");   // a download of so many; 0: the connect
        QTest::addColumn<bool>("silent");   // the meter does not answer
        QTest::addColumn<int>("message");   // the dictionary entry the window shows; 0: none
        QTest::newRow("RQ 997 LOG Download") << "RQ 997" << 300 << false << 0;
        QTest::newRow("RQ 988 Get Log") << "RQ 988" << 300 << false << 0;
        QTest::newRow("RQ 794 Get Log") << "RQ 794" << 300 << false << 0;
        QTest::newRow("TZ 9444-77 Get Lot") << "TZ 9444-77" << 500 << false << 0;
        QTest::newRow("Y644 Get Log") << "Y644" << 400 << false << 0;
        QTest::newRow("Y644 connect, silent meter") << "Y644" << 0 << true << 186;
        QTest::newRow("RQ 1979 connect") << "RQ 1979" << 0 << false << 0;
    }
    // Return, Enter and Space pressed again and again while an operation
    // runs end nothing: the focus of the button clicked does not move on to
    // Disconnect, the download brings in every record and the window stays
    // connected; a connect to a silent meter ends with its own message.
    void strayKeys()
    {
        QFETCH(QString, model);
        QFETCH(int, records);
        QFETCH(bool, silent);
        QFETCH(int, message);
        Bench b(model);
        QPushButton* button = b.w.b_connect;
        if (records > 0) {
            button = holdLog(b.w, *b.meter, model, records);
            QVERIFY(b.connect());
        }
        if (silent)
            b.meter->faults.silence.times = -1;
        if (message != 0)
            b.prompts.script.answer(platform::ui::Mb::OK, Globals::DictTexts.value(message));
        QVERIFY(b.focusOn(button));
        LoopWatch watch(*b.clock);
        int keys = 0;
        bool focusOnDisconnect = false;
        watch.at = [&](qint64) {
            QWidget* const focus = QApplication::focusWidget();
            focusOnDisconnect = focusOnDisconnect || (button != b.w.b_connect && focus == b.w.b_connect);
            for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space})
                QTest::keyClick(focus ? focus : static_cast<QWidget*>(&b.w), key);
            ++keys;
        };
        button->click();
        watch.finish();
        QVERIFY(keys > 10);
        QVERIFY(!focusOnDisconnect);
        QVERIFY2(b.prompts.script.finished(), qPrintable(b.prompts.script.report()));
        QCOMPARE(b.w.MSComm1->PortOpen(), !silent);
        if (records > 0) {
            if (model == u"TZ 9444-77")
                QCOMPARE(int(Globals::MeterLogCount), records);
            else if (model != u"RQ 794")   // the KTXYZ records go to their store
                QCOMPARE(downloaded(b.w, model), records);
        }
    }

    void endedByUser_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("records");    // a download of so many; 0: the connect
        QTest::addColumn<int>("question");   // the next Connect's save question; 0: none
        QTest::newRow("RQ 997 LOG Download") << "RQ 997" << 300 << 314;
        QTest::newRow("RQ 988 Get Log") << "RQ 988" << 300 << 314;
        QTest::newRow("RQ 794 Get Log") << "RQ 794" << 300 << 314;
        QTest::newRow("TZ 9444-77 Get Lot") << "TZ 9444-77" << 500 << 0;
        QTest::newRow("Y644 Get Log") << "Y644" << 400 << 287;
        QTest::newRow("Y644 connect") << "Y644" << 0 << 0;
        QTest::newRow("RQ 1979 connect") << "RQ 1979" << 0 << 0;
    }
    // Disconnect clicked a third into an operation: the window is then what
    // a Disconnect leaves (Connect caption, every button as after a plain
    // Disconnect; after a connect, as after one that failed), its status
    // panel says the user stopped it, the records read stay, and the next
    // Connect asks no question about a download.
    void endedByUser()
    {
        QFETCH(QString, model);
        QFETCH(int, records);
        QFETCH(int, question);
        QStringList disconnected;
        {
            Bench plain(model);
            if (records > 0) {
                holdLog(plain.w, *plain.meter, model, records);
                QVERIFY(plain.connect());
            } else {
                plain.meter->faults.silence.times = -1;
                plain.prompts.script.answer(platform::ui::Mb::OK);
            }
            plain.w.b_connect->click();
            QVERIFY2(plain.prompts.script.finished(), qPrintable(plain.prompts.script.report()));
            QVERIFY(!plain.w.MSComm1->PortOpen());
            disconnected = buttonStates(plain.w);
        }
        Bench b(model);
        QPushButton* button = b.w.b_connect;
        if (records > 0) {
            button = holdLog(b.w, *b.meter, model, records);
            QVERIFY(b.connect());
        }
        LoopWatch watch(*b.clock);
        bool clicked = false;
        watch.at = [&](qint64 t) {
            // A download a third through (its own bar, not a wait's share).
            const bool third = shownPercent(b.w) >= 30 && b.w.status->text().at(0).isDigit();
            if (clicked || (records > 0 ? !third : t < 1500))
                return;
            clicked = true;
            watch.stop();
            QTest::mouseClick(b.w.b_connect, Qt::LeftButton);
        };
        button->click();
        watch.finish();
        QVERIFY(clicked);
        QVERIFY2(b.prompts.script.finished(), qPrintable(b.prompts.script.report()));
        QVERIFY(!b.w.MSComm1->PortOpen());
        QCOMPARE(b.w.status->text(), Globals::DictTexts.value(536));
        QCOMPARE(buttonStates(b.w), disconnected);
        const int kept = downloaded(b.w, model);
        if (records > 0)
            QVERIFY2(kept > 0 && kept < records, qPrintable(QString::number(kept)));
        if (question == 0)
            return;
        // Connect again, the rows kept: the question speaks of what comes,
        // and Cancel keeps them.
        b.prompts.script.answer(platform::ui::Mb::Cancel, Util::FormatMessage(Globals::DictTexts.value(question)));
        b.w.b_connect->click();
        QVERIFY2(b.prompts.script.finished(), qPrintable(b.prompts.script.report()));
        QVERIFY(!b.w.MSComm1->PortOpen());
        QCOMPARE(downloaded(b.w, model), kept);
    }

    void clickDuringReading_data()
    {
        QTest::addColumn<QString>("model");
        QTest::newRow("RQ 997 LOG Download") << "RQ 997";
        QTest::newRow("RQ 988 Get Log") << "RQ 988";
        QTest::newRow("RQ 794 Get Log") << "RQ 794";
    }
    // The download button clicked (twice) while a reading of the clock holds
    // the link, the window looking live: the download runs once the reading
    // is over, once; a button disabled when clicked (and enabled right
    // after) is not made.
    void clickDuringReading()
    {
        QFETCH(QString, model);
        constexpr int records = 5;
        Bench b(model);
        QPushButton* download = holdLog(b.w, *b.meter, model, records);
        QVERIFY(b.connect());
        b.w.b_about->setEnabled(false);
        QCOMPARE(downloaded(b.w, model), 0);
        LoopWatch watch(*b.clock);
        bool clicked = false;
        bool looksLive = false;
        watch.at = [&](qint64) {
            if (clicked || !platform::InsideWait())
                return;
            clicked = true;
            looksLive = download->isEnabled();
            QTest::mouseClick(download, Qt::LeftButton);
            QTest::mouseClick(download, Qt::LeftButton);
            QTest::mouseClick(b.w.b_about, Qt::LeftButton);
            b.w.b_about->setEnabled(true);
        };
        for (int i = 0; i < 100 && !clicked; ++i) {
            b.clock->advance(bench::TickMs);
            QMetaObject::invokeMethod(b.w.tmr_lcd, "timeout");
        }
        watch.finish();
        QVERIFY(clicked);
        QVERIFY(looksLive);
        QVERIFY(!platform::InsideWait());
        QTRY_VERIFY(downloaded(b.w, model) > 0);
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents();
        QVERIFY2(b.prompts.script.finished(), qPrintable(b.prompts.script.report()));
        QVERIFY(b.w.MSComm1->PortOpen());
    }

    void remarksTypedDuringReadings_data()
    {
        QTest::addColumn<QString>("model");
        QTest::newRow("RQ 997") << "RQ 997";
        QTest::newRow("PH 647") << "PH 647";
    }
    // Remarks typed into the remarks cells while the clock's readings hold
    // the link, a key at every hand-over of a reading: every character
    // arrives in order, Enter writes each cell once a reading is over, and
    // the readings go on.
    void remarksTypedDuringReadings()
    {
        QFETCH(QString, model);
        Bench b(model);
        QVERIFY(b.connect());
        platform::book::F1Book& book = *b.w.F1Book1;
        const int col = model == u"RQ 997" ? workbook::RQ99XColumnsOf(Globals::BenchCommands.nmisure).remarks
                                           : workbook::StandardRemarksColumn(Globals::BenchCommands.nmisure);
        QTableView* const view = book.view();
        QVERIFY(b.focusOn(view));
        const QStringList remarks{QStringLiteral("Buffer pH 7,01 - Τιμή εντάξει 25°C"), QStringLiteral("k13k14k15k16k17")};
        LoopWatch watch(*b.clock);
        int readings = 0;
        for (qsizetype n = 0; n < remarks.size(); ++n) {
            // The double click that lets the user write a remark opens its editor.
            const QModelIndex index = view->model()->index(int(n) + 1, col - 1);
            view->scrollTo(index);
            const QPoint at = view->visualRect(index).center();
            QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
            QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
            QTRY_VERIFY(qobject_cast<QLineEdit*>(QApplication::focusWidget()));
            QList<std::pair<Qt::Key, QString>> keys;
            for (const QChar c : remarks.at(n))
                keys.append({c.unicode() < 128 ? Qt::Key(c.toUpper().unicode()) : Qt::Key_unknown, QString(c)});
            keys.append({Qt::Key_Return, QString()});
            qsizetype typed = 0;
            bool waited = false;
            watch.at = [&](qint64) {
                if (!platform::InsideWait() || typed == keys.size())
                    return;
                waited = true;
                // As the window system gives a key: to the focus of the active window.
                QTest::sendKeyEvent(QTest::Click, static_cast<QWidget*>(nullptr), keys.at(typed).first,
                                    keys.at(typed).second, Qt::NoModifier);
                ++typed;
            };
            for (int i = 0; i < 5000 && typed < keys.size(); ++i) {
                b.clock->advance(bench::TickMs);
                waited = false;
                QMetaObject::invokeMethod(b.w.tmr_lcd, "timeout");
                readings += waited ? 1 : 0;
            }
            QCOMPARE(typed, keys.size());
            QCOMPARE(book.TextRC(int(n) + 2, col), remarks.at(n));
        }
        watch.finish();
        QVERIFY2(readings > 5, qPrintable(QString::number(readings)));
        QVERIFY2(b.prompts.script.finished(), qPrintable(b.prompts.script.report()));
        QVERIFY(b.w.MSComm1->PortOpen());
    }

    void remarksTypedWhileRowsAreLogged_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("typedSheet");   // 0: the sheet the rows are logged on
        QTest::newRow("RQ 997") << "RQ 997" << 0;
        QTest::newRow("RQ 779") << "RQ 779" << 0;
        QTest::newRow("PH 647") << "PH 647" << 0;
        QTest::newRow("RQ 988, a remark on the mV sheet while pH rows are logged") << "RQ 988" << 2;
    }
    // A remark typed at a person's pace into the first row's Remarks while
    // autolog logs rows, keys coming both while the link waits on the meter
    // and between its readings: the editor stays open on its sheet, every
    // key arrives in order, Enter writes the whole remark into the cell it
    // was typed into, each row logged meanwhile is whole on its own sheet,
    // and no other cell changes. The file saved holds the remark as typed.
    void remarksTypedWhileRowsAreLogged()
    {
        QFETCH(QString, model);
        QFETCH(int, typedSheet);
        Bench b(model, QStringLiteral("2000"));
        QVERIFY(b.connect());
        platform::book::F1Book& book = *b.w.F1Book1;
        QTableView* const view = book.view();
        QVERIFY(b.focusOn(view));
        const bool rq988 = model == u"RQ 988";
        const auto tick = [&b] { b.tick(); };
        b.w.b_autolog->click();
        QVERIFY(Globals::AutologOn);
        for (int i = 0; i < 2000 && book.LastRow() < 1; ++i)
            tick();
        const int logged = book.Sheet();
        // The rows logged so far (on a single sheet, the current one).
        auto rows = [&] { return rq988 ? int(Globals::RQ988SheetTable[size_t(logged)].CurRow) : book.LastRow(); };
        QCOMPARE(rows(), 1);
        if (typedSheet == 0)
            typedSheet = logged;
        QVERIFY(typedSheet != logged || !rq988);
        const Cells before = allCells(book);

        // The user shows the sheet and double-clicks its first row's Remarks.
        if (typedSheet != book.Sheet()) {
            QTabBar* const tabs = book.tabBar();
            QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(typedSheet - 1).center());
            QCOMPARE(book.Sheet(), typedSheet);
        }
        const int col = remarksColumn(book);
        QVERIFY(col > 0);
        const QModelIndex index = view->model()->index(0, col - 1);
        view->scrollTo(index);
        const QPoint at = view->visualRect(index).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTRY_VERIFY(qobject_cast<QLineEdit*>(QApplication::focusWidget()));
        QPointer<QLineEdit> editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());

        // (Characters of the English dictionary's code page: the file keeps them.)
        const QString remark = QStringLiteral("Buffer pH 7,01 - à 25°C, électrode rinsed; stirring slow");
        QList<std::pair<Qt::Key, QString>> keys;
        for (const QChar c : remark)
            keys.append({c.unicode() < 128 ? Qt::Key(c.toUpper().unicode()) : Qt::Key_unknown, QString(c)});
        keys.append({Qt::Key_Return, QString()});
        // A key every 600 ms of the meter's time, to the focus of the active
        // window as the window system gives it, whether the link waits or not.
        LoopWatch watch(*b.clock);
        qint64 nextKey = b.clock->now();
        qsizetype typed = 0;
        bool editorKept = true;
        auto typeDue = [&] {
            if (typed == keys.size() || b.clock->now() < nextKey)
                return;
            const auto& key = keys.at(typed++);
            nextKey += 600;
            QTest::sendKeyEvent(QTest::Click, static_cast<QWidget*>(nullptr), key.first, key.second, Qt::NoModifier);
            if (typed < keys.size())
                editorKept = editorKept && editor && editor->isVisible() && book.tabBar()->currentIndex() == typedSheet - 1;
        };
        watch.at = [&](qint64) { typeDue(); };
        for (int i = 0; i < 20000 && typed < keys.size(); ++i) {
            tick();
            typeDue();
        }
        QCOMPARE(typed, keys.size());
        QVERIFY(editorKept);
        const int loggedRows = rows();
        QVERIFY2(loggedRows >= 3, qPrintable(QString::number(loggedRows)));
        watch.finish();
        b.w.b_autolog->click();
        QVERIFY(!Globals::AutologOn);
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();

        // The remark whole in its cell; the rows logged whole on their sheet;
        // nothing else changed.
        const Cells after = allCells(book);
        QCOMPARE(after.count({typedSheet, 1, col}) ? after.at({typedSheet, 1, col}) : QString(), remark);
        for (const auto& [place, entry] : before)
            if (place != std::tuple{typedSheet, 1, col})
                QCOMPARE(after.count(place) ? after.at(place) : QStringLiteral("(gone)"), entry);
        for (const auto& [place, entry] : after) {
            const auto [s, r, c] = place;
            if (before.count(place) || (s == typedSheet && r == 1 && c == col))
                continue;
            QVERIFY2(s == logged && r > 1 && r <= loggedRows,
                     qPrintable(QStringLiteral("sheet %1 row %2 col %3: %4").arg(s).arg(r).arg(c).arg(entry)));
        }
        for (int r = 2; r <= loggedRows; ++r)
            for (int c = 1; c <= 3; ++c)
                QVERIFY2(after.count({logged, r, c}), qPrintable(QStringLiteral("row %1 col %2 empty").arg(r).arg(c)));

        // Saved, and read back by an independent reader.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("remarks.xls"));
        b.prompts.script.save(path);
        QCOMPARE(ArkiFunz::SaveSheetAsXls(b.w.dlg_lot, *b.w.F1Book1, *b.w.F1Book2), int16_t(-1));
        const QString read = ReadBackWithXlrd(
            path, QStringLiteral("import sys\n"
                                 "s = b.sheet_by_index(int(sys.argv[2]) - 1)\n"
                                 "for r in range(s.nrows):\n"
                                 "    for c in range(s.ncols):\n"
                                 "        if s.cell_value(r, c) == sys.argv[3]:\n"
                                 "            print(r, c)\n"),
            {QString::number(typedSheet), remark});
        QVERIFY2(!read.trimmed().isEmpty() && !read.startsWith(QLatin1String("xlrd failed")), qPrintable(read));
        QCOMPARE(read.trimmed().count(QLatin1Char('\n')), 0);
        QVERIFY2(b.prompts.script.finished(), qPrintable(b.prompts.script.report()));
    }

    void remarksMovedByKeyboard_data()
    {
        QTest::addColumn<QString>("model");
        QTest::newRow("RQ 997") << "RQ 997";
        QTest::newRow("PH 647") << "PH 647";
    }
    // A remark typed into row 1's Remarks while autolog logs a row (the
    // program makes that row current meanwhile), ended by Enter, then Down
    // and the next remark typed at once: the keys after the move start an
    // edit of row 2's Remarks, below the cell the user left, and each
    // remark is whole in its own cell.
    void remarksMovedByKeyboard()
    {
        QFETCH(QString, model);
        Bench b(model, QStringLiteral("2000"));
        QVERIFY(b.connect());
        platform::book::F1Book& book = *b.w.F1Book1;
        QTableView* const view = book.view();
        QVERIFY(b.focusOn(view));
        const auto tick = [&b] { b.tick(); };
        b.w.b_autolog->click();
        QVERIFY(Globals::AutologOn);
        for (int i = 0; i < 4000 && book.LastRow() < 2; ++i)
            tick();
        QVERIFY(book.LastRow() >= 2);
        const int col = remarksColumn(book);
        QVERIFY(col > 0);
        // A double click opens a Remarks cell to typing: row 2's is opened
        // and left as it was, then row 1's is edited.
        for (const int row : {2, 1}) {
            const QModelIndex cell = view->model()->index(row - 1, col - 1);
            view->scrollTo(cell);
            const QPoint at = view->visualRect(cell).center();
            QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
            QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
            QTRY_VERIFY(qobject_cast<QLineEdit*>(QApplication::focusWidget()));
            if (row == 2) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
                QTRY_COMPARE(QApplication::focusWidget(), view);
            }
        }
        // To the focus of the active window (or its open list), as the
        // window system gives a key, what the key started handled before
        // the next.
        auto press = [](Qt::Key key, const QString& text = QString()) {
            QTest::sendKeyEvent(QTest::Click, static_cast<QWidget*>(nullptr), key, text, Qt::NoModifier);
            QCoreApplication::processEvents();
        };
        auto type = [&press](const QString& text) {
            for (const QChar c : text)
                press(Qt::Key(c.toUpper().unicode()), QString(c));
        };
        type(QStringLiteral("first"));
        // A row is logged while the editor is open.
        const int rows = book.LastRow();
        for (int i = 0; i < 4000 && book.LastRow() == rows; ++i)
            tick();
        QVERIFY(book.LastRow() > rows);
        press(Qt::Key_Return);
        press(Qt::Key_Down);
        type(QStringLiteral("second"));
        press(Qt::Key_Return);
        b.w.b_autolog->click();
        QVERIFY(!Globals::AutologOn);
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        const Cells after = allCells(book);
        const int sheet = book.Sheet();
        QCOMPARE(after.count({sheet, 1, col}) ? after.at({sheet, 1, col}) : QString(), QStringLiteral("first"));
        QCOMPARE(after.count({sheet, 2, col}) ? after.at({sheet, 2, col}) : QString(), QStringLiteral("second"));
    }

    void saveNameTypedDuringReadings_data()
    {
        QTest::addColumn<QString>("model");
        QTest::newRow("RQ 997") << "RQ 997";
        QTest::newRow("PH 647") << "PH 647";
    }
    // The Save dialog open while the clock's readings fall due: the file's
    // whole path typed key by key into its name field while the readings
    // wait on the meter, then Return. Every key arrives as typed (the folder
    // list that pops up under the field included), Return saves, and the
    // workbook is saved under the name typed, without a message.
    void saveNameTypedDuringReadings()
    {
        QFETCH(QString, model);
        Bench b(model);
        QVERIFY(b.connect());
        RealFileDialogs dialogs(b.prompts);
        QTemporaryDir dir;
        const QString path = QDir(dir.path()).filePath(QStringLiteral("run 7.xls"));
        const auto keys = keysOf(path, true);
        LoopWatch watch(*b.clock);
        qsizetype typed = 0;
        int readings = 0;
        watch.at = [&](qint64) {
            if (!platform::InsideWait() || typed == keys.size())
                return;
            typeKey(keys.at(typed++));
        };
        // The clock's readings fall due inside the dialog, as its timer runs there.
        QTimer clockTimer;
        clockTimer.setInterval(0);
        QObject::connect(&clockTimer, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (platform::InsideWait() || !dialog || !dialog->isVisible())
                return;
            if (!dialog->isActiveWindow()) {
                dialog->activateWindow();
                return;
            }
            if (readings == 0) {
                // The name proposed makes way for the one typed.
                auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                QVERIFY(name);
                name->clear();
                name->setFocus();
            }
            if (readings++ > 5000) {
                dialog->reject();
                return;
            }
            b.clock->advance(bench::TickMs);
            QMetaObject::invokeMethod(b.w.tmr_lcd, "timeout");
        });
        clockTimer.start();
        b.w.b_save->click();
        clockTimer.stop();
        watch.finish();
        QCOMPARE(typed, keys.size());
        QVERIFY2(readings > 5 && readings <= 5000, qPrintable(QString::number(readings)));
        QVERIFY2(QFileInfo::exists(path), qPrintable(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(u',')));
        QVERIFY2(b.prompts.script.finished(), qPrintable(b.prompts.script.report()));
        QVERIFY(b.w.MSComm1->PortOpen());
    }

    void typedAfterAClickReachesWhatItOpens_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("Save") << "Save";
        QTest::newRow("Export") << "Export";
    }
    // Save or Export clicked as a reading begins, the current cell a remark,
    // and the file's name typed at once, before the dialog is there, with
    // Return, while the readings wait on a slow meter. The click is made once
    // the reading is over, and the keys typed after it reach the dialog it
    // opens, in order: the file is written under the name typed, and the
    // remark is left as it was.
    void typedAfterAClickReachesWhatItOpens()
    {
        QFETCH(QString, button);
        Bench b(QStringLiteral("RQ 997"));
        b.meter->latencyMs = 400;
        QVERIFY(b.connect());
        platform::book::F1Book& book = *b.w.F1Book1;
        const int col = workbook::RQ99XColumnsOf(Globals::BenchCommands.nmisure).remarks;
        QTableView* const view = book.view();
        QVERIFY(b.focusOn(view));
        doubleClickCell(view, 2, col);
        QTRY_VERIFY(qobject_cast<QLineEdit*>(QApplication::focusWidget()));
        for (const auto& key : keysOf(QStringLiteral("keepk001k002"), true))
            typeKey(key);
        QTRY_COMPARE(book.TextRC(2, col), QStringLiteral("keepk001k002"));
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(view));
        QCOMPARE(view->currentIndex(), view->model()->index(1, col - 1));

        RealFileDialogs dialogs(b.prompts);
        QTemporaryDir dir;
        const QString name = QDir(dir.path()).filePath(QStringLiteral("ux"));
        const auto keys = keysOf(name, true);
        QPushButton* const clicked = button == u"Save" ? b.w.b_save : b.w.b_export;
        LoopWatch watch(*b.clock);
        bool clickedInReading = false;
        qsizetype typed = 0;
        qsizetype typedInReading = 0;
        watch.at = [&](qint64) {
            if (!clickedInReading) {
                if (!platform::InsideWait())
                    return;
                clickedInReading = true;
                QTest::mouseClick(clicked, Qt::LeftButton);
            }
            // Three keys at every hand-over, in the reading and after it.
            for (int k = 0; k < 3 && typed < keys.size(); ++k) {
                typeKey(keys.at(typed++));
                typedInReading += platform::InsideWait() ? 1 : 0;
            }
        };
        auto written = [&] {
            return QDir(dir.path()).entryList(QDir::Files);
        };
        for (int i = 0; i < 2000 && written().isEmpty(); ++i) {
            b.clock->advance(bench::TickMs);
            QMetaObject::invokeMethod(b.w.tmr_lcd, "timeout");
            // The program's own loop runs between two readings.
            QCoreApplication::processEvents();
        }
        watch.finish();
        QVERIFY(clickedInReading);
        QCOMPARE(typed, keys.size());
        QVERIFY2(typedInReading > 3, qPrintable(QString::number(typedInReading)));
        const QStringList files = written();
        QCOMPARE(files.size(), 1);
        QVERIFY2(files.first().startsWith(QLatin1String("ux")), qPrintable(files.first()));
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(book.TextRC(2, col), QStringLiteral("keepk001k002"));
        for (int r = 1; r <= 8; ++r)
            if (r != 2)
                QCOMPARE(book.TextRC(r, col), QString());
        QVERIFY2(b.prompts.script.finished(), qPrintable(b.prompts.script.report()));
        QVERIFY(b.w.MSComm1->PortOpen());
    }

    void closeDuringAReadingAsksAfterIt_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("Cancel") << int(platform::ui::Mb::Cancel);
        QTest::newRow("No") << int(platform::ui::Mb::No);
    }
    // The main window's close button clicked as a reading begins, connected,
    // autolog off, a row not saved: once the reading is over the program
    // asks whether to save, as a close does when nothing waits; Cancel keeps
    // it running and connected, No ends it.
    void closeDuringAReadingAsksAfterIt()
    {
        QFETCH(int, answer);
        BenchProgram p(QStringLiteral("RQ 997"));
        QVERIFY(p.w);
        p.meter->latencyMs = 400;
        p.w->b_connect->click();
        p.w->tmr_lcd->stop();
        QVERIFY(p.w->MSComm1->PortOpen());
        p.w->b_logsample->click();
        QVERIFY(p.w->F1Book1->LastRow() >= 1);
        QVERIFY(Globals::DataModified);
        QVERIFY(!Globals::AutologOn);
        p.prompts.script.answer(answer, Globals::DictTexts.value(30).left(12));
        LoopWatch watch(*p.clock);
        bool closed = false;
        bool askedInReading = false;
        watch.at = [&](qint64) {
            if (!platform::InsideWait())
                return;
            askedInReading = askedInReading || !p.prompts.script.asked().isEmpty();
            if (closed)
                return;
            closed = true;
            p.main->windowHandle()->close();
        };
        for (int i = 0; i < 200 && !closed; ++i) {
            p.clock->advance(bench::TickMs);
            QMetaObject::invokeMethod(p.w->tmr_lcd, "timeout");
        }
        QVERIFY(closed);
        QVERIFY(p.prompts.script.asked().isEmpty());
        QTRY_VERIFY2(p.prompts.script.finished(), qPrintable(p.prompts.script.report()));
        watch.finish();
        QVERIFY(!askedInReading);
        const bool cancelled = answer == platform::ui::Mb::Cancel;
        QTRY_COMPARE(p.ended, !cancelled);
        if (cancelled) {
            QVERIFY(p.main->isVisible());
            QVERIFY(p.w && p.w->MSComm1->PortOpen());
        }
    }

    void cellDoubleClickedAsAReadingStarts_data()
    {
        QTest::addColumn<QString>("model");
        QTest::newRow("RQ 997") << "RQ 997";
        QTest::newRow("PH 647") << "PH 647";
    }
    // A double click on a remarks cell at the very first hand-over of a
    // reading opens its editor at once, and the remark typed while the next
    // readings wait lands whole in that cell.
    void cellDoubleClickedAsAReadingStarts()
    {
        QFETCH(QString, model);
        Bench b(model);
        QVERIFY(b.connect());
        platform::book::F1Book& book = *b.w.F1Book1;
        const int col = model == u"RQ 997" ? workbook::RQ99XColumnsOf(Globals::BenchCommands.nmisure).remarks
                                           : workbook::StandardRemarksColumn(Globals::BenchCommands.nmisure);
        QTableView* const view = book.view();
        QVERIFY(b.focusOn(view));
        const QString remark = QStringLiteral("pH 7,01 - Τιμή ok");
        const auto keys = keysOf(remark, true);
        LoopWatch watch(*b.clock);
        bool clicked = false;
        bool editorAtOnce = false;
        qsizetype typed = 0;
        watch.at = [&](qint64) {
            if (!platform::InsideWait())
                return;
            if (!clicked) {
                clicked = true;
                doubleClickCell(view, 3, col);
                editorAtOnce = qobject_cast<QLineEdit*>(QApplication::focusWidget()) != nullptr;
                return;
            }
            if (typed < keys.size())
                typeKey(keys.at(typed++));
        };
        for (int i = 0; i < 5000 && typed < keys.size(); ++i) {
            b.clock->advance(bench::TickMs);
            QMetaObject::invokeMethod(b.w.tmr_lcd, "timeout");
        }
        watch.finish();
        QVERIFY(editorAtOnce);
        QCOMPARE(typed, keys.size());
        QCOMPARE(book.TextRC(3, col), remark);
        for (int r = 1; r <= 5; ++r)
            if (r != 3)
                QCOMPARE(book.TextRC(r, col), QString());
        QVERIFY2(b.prompts.script.finished(), qPrintable(b.prompts.script.report()));
    }

    void pickedSheetStaysBesideAutolog_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<bool>("duringReading");   // the tab is clicked while a reading waits
        QTest::newRow("RQ 988, mV picked before a row") << "RQ 988" << false;
        QTest::newRow("RQ 988, mV picked as a reading waits") << "RQ 988" << true;
    }
    // Autolog logs pH rows; the user picks the mV sheet by its tab, shortly
    // before a row is due or while a reading waits on the meter. The mV
    // sheet stays in front while the rows are logged, whole, on the pH
    // sheet; the remark then typed into mV row 1 lands there, and no other
    // cell changes.
    void pickedSheetStaysBesideAutolog()
    {
        QFETCH(QString, model);
        QFETCH(bool, duringReading);
        Bench b(model, QStringLiteral("2000"));
        QVERIFY(b.connect());
        platform::book::F1Book& book = *b.w.F1Book1;
        QTableView* const view = book.view();
        QVERIFY(b.focusOn(view));
        const auto tick = [&b] { b.tick(); };
        b.w.b_autolog->click();
        QVERIFY(Globals::AutologOn);
        for (int i = 0; i < 2000 && book.LastRow() < 1; ++i)
            tick();
        const int logged = book.Sheet();
        auto rows = [&] { return int(Globals::RQ988SheetTable[size_t(logged)].CurRow); };
        QCOMPARE(rows(), 1);
        constexpr int picked = 2;
        QVERIFY(picked != logged);
        // Most of the way to the next row.
        for (int i = 0; i < 2000 / bench::TickMs - 10; ++i)
            tick();
        QCOMPARE(rows(), 1);
        const Cells before = allCells(book);
        QTabBar* const tabs = book.tabBar();
        auto clickTab = [tabs] {
            QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(picked - 1).center());
        };
        LoopWatch watch(*b.clock);
        bool clickedInReading = false;
        watch.at = [&](qint64) {
            if (!duringReading || clickedInReading || !platform::InsideWait())
                return;
            clickedInReading = true;
            clickTab();
        };
        if (!duringReading)
            clickTab();
        QCOMPARE(tabs->currentIndex(), duringReading ? logged - 1 : picked - 1);
        for (int i = 0; i < 2000 && rows() < 3; ++i)
            tick();
        QVERIFY(!duringReading || clickedInReading);
        QCOMPARE(rows(), 3);
        QCOMPARE(tabs->currentIndex(), picked - 1);
        QTRY_COMPARE(book.Sheet(), picked);

        // The remark typed into the sheet in front, while rows are logged.
        const int col = remarksColumn(book);
        QVERIFY(col > 0);
        doubleClickCell(view, 1, col);
        QTRY_VERIFY(qobject_cast<QLineEdit*>(QApplication::focusWidget()));
        const QString remark = QStringLiteral("mV 162 - rinsed");
        const auto keys = keysOf(remark, true);
        qsizetype typed = 0;
        watch.at = [&](qint64) {
            if (platform::InsideWait() && typed < keys.size())
                typeKey(keys.at(typed++));
        };
        for (int i = 0; i < 5000 && typed < keys.size(); ++i)
            tick();
        watch.finish();
        QCOMPARE(typed, keys.size());
        const int loggedRows = rows();
        b.w.b_autolog->click();
        QVERIFY(!Globals::AutologOn);
        QCOMPARE(tabs->currentIndex(), picked - 1);

        const Cells after = allCells(book);
        QCOMPARE(after.count({picked, 1, col}) ? after.at({picked, 1, col}) : QString(), remark);
        for (const auto& [place, entry] : before)
            QCOMPARE(after.count(place) ? after.at(place) : QStringLiteral("(gone)"), entry);
        for (const auto& [place, entry] : after) {
            const auto [s, r, c] = place;
            if (before.count(place) || place == std::tuple{picked, 1, col})
                continue;
            QVERIFY2(s == logged && r > 1 && r <= loggedRows,
                     qPrintable(QStringLiteral("sheet %1 row %2 col %3: %4").arg(s).arg(r).arg(c).arg(entry)));
        }
        for (int r = 2; r <= loggedRows; ++r)
            for (int c = 1; c <= 3; ++c)
                QVERIFY2(after.count({logged, r, c}), qPrintable(QStringLiteral("row %1 col %2 empty").arg(r).arg(c)));
        QVERIFY2(b.prompts.script.finished(), qPrintable(b.prompts.script.report()));
    }

    void stopAutologWhileTyping_data()
    {
        QTest::addColumn<QString>("model");
        QTest::newRow("RQ 997") << "RQ 997";
        QTest::newRow("PH 647") << "PH 647";
    }
    // A remark typed while autolog runs, a key at every hand-over of the
    // readings; Stop Autolog clicked half way, right after a key, while a
    // reading waits, and the typing goes on. Autolog stops once the reading
    // is over, and every key typed is in the cell once Return ends the edit.
    void stopAutologWhileTyping()
    {
        QFETCH(QString, model);
        Bench b(model, QStringLiteral("2000"));
        QVERIFY(b.connect());
        platform::book::F1Book& book = *b.w.F1Book1;
        QTableView* const view = book.view();
        QVERIFY(b.focusOn(view));
        const auto tick = [&b] { b.tick(); };
        b.w.b_autolog->click();
        QVERIFY(Globals::AutologOn);
        for (int i = 0; i < 2000 && book.LastRow() < 1; ++i)
            tick();
        const int col = remarksColumn(book);
        QVERIFY(col > 0);
        doubleClickCell(view, 1, col);
        QTRY_VERIFY(qobject_cast<QLineEdit*>(QApplication::focusWidget()));
        const QString remark = QStringLiteral("Buffer 4,01 then 7,00; slow");
        const auto keys = keysOf(remark, true);
        LoopWatch watch(*b.clock);
        qsizetype typed = 0;
        bool stopClicked = false;
        watch.at = [&](qint64) {
            if (!platform::InsideWait() || typed == keys.size())
                return;
            typeKey(keys.at(typed++));
            if (typed == keys.size() / 2) {
                stopClicked = true;
                QTest::mouseClick(b.w.b_autolog, Qt::LeftButton);
            }
        };
        for (int i = 0; i < 5000 && typed < keys.size(); ++i)
            tick();
        watch.finish();
        QVERIFY(stopClicked);
        QCOMPARE(typed, keys.size());
        QTRY_VERIFY(!Globals::AutologOn);
        // The keys typed after the click follow it.
        QTRY_COMPARE(book.TextRC(1, col), remark);
        QVERIFY2(b.prompts.script.finished(), qPrintable(b.prompts.script.report()));
    }

    // A TZ 9444-77 lot of 500 records comes in with the events running and
    // the progress shown.
    void turbidityGetLot()
    {
        Bench b(QStringLiteral("TZ 9444-77"));
        auto& meter = static_cast<sim::TurbidityMeter&>(*b.meter);
        meter.generateLog(500);
        QVERIFY(b.connect());
        LoopWatch watch(*b.clock);
        bool progressShown = false;
        watch.at = [&](qint64) { progressShown = progressShown || b.w.status->text().endsWith(QLatin1Char('%')); };
        b.w.btnGetLot->click();
        const qint64 gap = watch.finish();
        QVERIFY2(gap <= LongestStall, qPrintable(QStringLiteral("%1 ms without events").arg(gap)));
        QVERIFY(progressShown);
        QVERIFY2(b.prompts.script.finished(), qPrintable(b.prompts.script.report()));
        QCOMPARE(int(Globals::MeterLogCount), 500);
    }
};

QTEST_MAIN(TestLinkWaits)
#include "tst_linkwaits.moc"
