/*
 * Plays a random but repeatable user against the portable window and a simulated meter on the
 * virtual clock. Run() builds a Soak, whose run() connects, downloads each lot once undisturbed as
 * a reference, and then repeats steps of picking a lot, fetching it and typing a note meanwhile.
 * plan() queues a step's inputs with their delays, pump() hands them out as virtual time reaches
 * them, and endStep() has check() compare the result before planning the next step. The first
 * fault ends the run through fail(), and the Outcome carries the seed needed to repeat it.
 */
#include "PortableSoak.h"
#include "PortableFixture.h"

#include "core/Globals.h"
#include "core/ShellGlobals.h"
#include "database/LoggerModels.h"
#include "platform/book/F1Book.h"
#include "platform/clock/Clock.h"
#include "platform/clock/Waits.h"
#include "platform/ui/Prompts.h"
#include "portable/Fprinter.h"
#include "portable/StatusWindows.h"
#include "workbook/Flot53377.h"
#include "workbook/LotWindow.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <deque>
#include <functional>
#include <map>
#include <memory>

namespace portablesoak {

namespace {

// The message boxes are noted and answered with their default; a file or
// print dialog is noted and cancelled (the soak asks for none).
class SoakPrompts final : public platform::ui::Prompts {
public:
    // Installs a bare pointer to itself, so the object must outlive every window that may still
    // ask something; run() releases it after the fixture's teardown.
    SoakPrompts() { platform::ui::installPrompts(this); }
    ~SoakPrompts() override { platform::ui::installPrompts(nullptr); }
    int messageBox(const platform::ui::MessageBoxRequest& r) override
    {
        // Simplified to single spaces so that a message of several lines fits into the one-line
        // failure text.
        told << r.text.simplified();
        return r.defaultAnswer();
    }
    std::optional<platform::ui::FileDialogAnswer> fileDialog(const platform::ui::FileDialogRequest& r) override
    {
        told << QStringLiteral("(a file dialog: %1)").arg(r.title);
        return std::nullopt;
    }
    std::optional<platform::ui::PrintDialogAnswer> printDialog(const platform::ui::PrintDialogRequest&) override
    {
        told << QStringLiteral("(a print dialog)");
        return std::nullopt;
    }
    // The window is not shown; its name is noted and 0 returned at once, so no nested loop starts
    // here.
    int showModal(QWidget* w) override
    {
        told << QStringLiteral("(window %1)").arg(w->objectName());
        return 0;
    }
    QStringList told;
};

using Cells = std::map<std::pair<int, int>, QString>;   // row, column (from 1)

// Empty cells are left out, so two grids compare equal even when their last row or column differs
// only by blanks.
Cells cellsOf(platform::book::F1Book& book)
{
    Cells cells;
    for (int r = 1; r <= book.LastRow(); ++r)
        for (int c = 1; c <= book.LastCol(); ++c)
            if (book.TypeRC(r, c) != 0)
                cells[{r, c}] = book.TextRC(r, c);
    return cells;
}

QString cellName(const std::pair<int, int>& p)
{
    return QStringLiteral("row %1 column %2").arg(p.first).arg(p.second);
}

// What differs between two grids, at most a few cells.
QString differences(const Cells& want, const Cells& got)
{
    QStringList out;
    // A cell missing from one side counts as empty text. After four differences the rest are left
    // out to keep the message short.
    auto note = [&](const std::pair<int, int>& p) {
        const auto w = want.find(p);
        const auto g = got.find(p);
        const QString a = w == want.end() ? QString() : w->second;
        const QString b = g == got.end() ? QString() : g->second;
        if (a != b && out.size() < 4)
            out << QStringLiteral("%1 reads \"%2\", not \"%3\"").arg(cellName(p), b, a);
    };
    for (const auto& [p, v] : want)
        note(p);
    // Cells in both maps were noted by the first loop; only those found in got alone are left.
    for (const auto& [p, v] : got)
        if (!want.count(p))
            note(p);
    return out.join(QStringLiteral("; "));
}

// The virtual clock the fixture installed.
platform::VirtualClock& virtualClock()
{
    // The cast holds only while the fixture's virtual clock is installed, that is, between setUp()
    // with its default argument and tearDown().
    return static_cast<platform::VirtualClock&>(platform::clock());
}

QList<Flot53377*> lotWindows()
{
    return OpenWindows<Flot53377>();
}

// One run for one seed. Every random choice comes from m_rng in a fixed order, so adding, removing
// or moving a draw changes what an existing seed plays.
class Soak {
public:
    Soak(quint32 seed, int steps) : m_rng(seed ^ 0x53377u), m_steps(steps) { m_out.seed = seed; }
    Outcome run();

private:
    struct Input {
        qint64 after = 0;   // ms after the input before
        std::function<void()> act;
    };
    // Both ends are included: bounded() leaves out its upper limit, hence the 1 added, and
    // between(2, 4) gives 2, 3 or 4.
    qint64 between(qint64 lo, qint64 hi) { return qint64(m_rng.bounded(quint32(lo), quint32(hi + 1))); }
    void input(qint64 after, std::function<void()> act) { m_inputs.push_back({after, std::move(act)}); }
    void fail(const QString& why);
    void guarded(const std::function<void()>& f);
    void pump();
    void plan();
    void endStep();
    QString check();
    QPoint cellCentre(int row, int col) const;
    void clickCell(int row, int col);
    // Downloads every lot once without a user: what each shows.
    QString takeReference();

    QRandomGenerator m_rng;
    int m_steps;
    Outcome m_out;
    PortableFixture m_fx;
    std::unique_ptr<SoakPrompts> m_prompts;
    Fprinter* m_f = nullptr;
    platform::book::F1Book* m_status = nullptr;
    std::map<int, Cells> m_reference;   // status row: the lot window's cells
    QEventLoop m_loop;
    QTimer m_pump;
    // Owner of the pump's connection and of the posted inputs; destroying it drops those still
    // pending, which hold a pointer to this Soak.
    std::unique_ptr<QObject> m_ctx = std::make_unique<QObject>();
    std::deque<Input> m_inputs;
    // Virtual time at which the front of m_inputs falls due; it means nothing while the queue is
    // empty.
    qint64 m_due = 0;
    // Inputs posted but not yet returned. It can pass 1, because a click that sits in a wait is
    // still running when the next key is given.
    int m_running = 0;
    int m_quiet = 0;
    // Real time, unlike m_due: it catches a step that hangs while the virtual clock stands still.
    QElapsedTimer m_stepClock;
    bool m_failed = false;

    // The step under way.
    QString m_what;
    QString m_meterSetup;
    int m_lotRow = 0;
    std::pair<int, int> m_noteCell;
    QString m_note;
    Cells m_base;
    QList<Flot53377*> m_windowsBefore;
    int m_messagesBefore = 0;
    int m_keysInWaits = 0;
    int m_keysOfStep = 0;
};

// Keeps the first failure only, since later ones are often its consequences. The step number is
// one more than m_out.steps, which counts finished steps.
void Soak::fail(const QString& why)
{
    if (m_failed)
        return;
    m_failed = true;
    m_out.failure = QStringLiteral("seed %1 (%2) step %3 [%4]: %5 [meter: %6]")
                        .arg(m_out.seed)
                        .arg(Model())
                        .arg(m_out.steps + 1)
                        .arg(m_what, why, m_meterSetup);
    if (m_keysInWaits > 0)
        m_out.failure += QStringLiteral(" (%1 of the step's keys typed while the link waited)").arg(m_keysInWaits);
    const QStringList told = m_prompts ? m_prompts->told.mid(m_messagesBefore) : QStringList();
    if (!told.isEmpty())
        m_out.failure += QStringLiteral(" (told meanwhile: %1)").arg(told.join(QStringLiteral("; ")));
    // With the queue emptied no further input starts, and rejecting the dialogs lets their nested
    // loops return so that m_loop can end.
    m_inputs.clear();
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QDialog*>(top); d && d->isVisible())
            d->reject();
    m_loop.quit();
}

// Exceptions must not pass through Qt's event loop, so whatever the loop calls is wrapped here and
// a throw becomes a failure of the step.
void Soak::guarded(const std::function<void()>& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        fail(QStringLiteral("an exception left the window: %1").arg(QString::fromLocal8Bit(e.what())));
    } catch (...) {
        fail(QStringLiteral("an exception left the window"));
    }
}

QPoint Soak::cellCentre(int row, int col) const
{
    QTableView* view = m_status->view();
    // Sheet cells count from 1, the view's model from 0. The scroll comes first because
    // visualRect() depends on the current scroll position.
    const QModelIndex index = view->model()->index(row - 1, col - 1);
    view->scrollTo(index);
    return view->visualRect(index).center();
}

void Soak::clickCell(int row, int col)
{
    QTest::mouseClick(m_status->view()->viewport(), Qt::LeftButton, Qt::NoModifier, cellCentre(row, col));
}

// Relies on click() returning only when the download is over. Each window is deleted after it is
// read, so every round must find exactly one.
QString Soak::takeReference()
{
    for (int r = 1; r <= Globals::PortableLotCount; ++r) {
        m_status->SetActiveCell(r, 1);
        m_f->b_getlot->click();
        const QList<Flot53377*> windows = lotWindows();
        if (windows.size() != 1)
            return QStringLiteral("the download of status row %1 without a user opened %2 lot windows (told: %3)")
                .arg(r)
                .arg(windows.size())
                .arg(m_prompts->told.join(QStringLiteral("; ")));
        m_reference[r] = cellsOf(*windows.first()->Sheet1);
        Globals::NoDiscardPrompt = true;
        delete windows.first();
        Globals::NoDiscardPrompt = false;
    }
    return QString();
}

// As in the bench soak: the input due is given (inside a wait too), and
// while nothing of the window's runs the meter's time moves on to it.
void Soak::pump()
{
    // Called on each pass of the event loop, nested loops included, and does at most one thing per
    // call: give an input, end the step or move the clock.
    platform::VirtualClock& clock = virtualClock();
    const qint64 now = clock.now();
    if (m_stepClock.elapsed() > 180000) {
        fail(QStringLiteral("the step did not end within 3 minutes (%1 inputs left)").arg(m_inputs.size()));
        return;
    }
    if (!m_inputs.empty() && now >= m_due) {
        std::function<void()> act = std::move(m_inputs.front().act);
        m_inputs.pop_front();
        // The delay counts from the moment the previous input was given, not from when it was due:
        // given at 10000 with 200 to follow, the next is due at 10200.
        if (!m_inputs.empty())
            m_due = now + m_inputs.front().after;
        ++m_running;
        // Posted, not called directly: Qt does not fire a timer again while its slot runs, so an
        // input that blocks in a wait would stop the pump and no key could arrive during the
        // download.
        QTimer::singleShot(0, m_ctx.get(), [this, act] {
            guarded(act);
            --m_running;
        });
        return;
    }
    const bool modal = QApplication::activeModalWidget() != nullptr;
    // The clock is left alone inside a wait or while an input is at work. An input held up by a
    // modal dialog is the exception, as the dialog needs the next input to get on.
    if (platform::InsideWait() || (m_running > 0 && !modal))
        return;
    if (m_inputs.empty() && m_running == 0 && !modal) {
        // The step ends only on the third quiet pass, which gives events still queued a chance to
        // run before the grids are compared.
        if (++m_quiet >= 3) {
            m_quiet = 0;
            endStep();
        }
        return;
    }
    m_quiet = 0;
    // No input is left that could close the dialog, so waiting longer would not help.
    if (modal && m_inputs.empty()) {
        fail(QStringLiteral("a dialog (%1) is open after the last key")
                 .arg(QString::fromLatin1(QApplication::activeModalWidget()->metaObject()->className())));
        return;
    }
    const qint64 next = m_inputs.empty() ? now + 200 : std::max(now + 1, m_due);
    // Goes to the next input in one jump: at 5000 with m_due 5700 the clock moves by 700.
    clock.advance(next - now);
}

// A step: a lot picked in the status grid, Get Lot #, and while the lot
// comes in a note typed into a cell below the lots.
void Soak::plan()
{
    m_inputs.clear();
    m_keysInWaits = 0;
    m_keysOfStep = 0;
    m_stepClock.start();
    // The state before the step is taken before any input is queued; notes of earlier steps are
    // part of it, and so are their lot windows.
    m_base = cellsOf(*m_status);
    m_windowsBefore = lotWindows();
    m_messagesBefore = int(m_prompts->told.size());
    const int lots = Globals::PortableLotCount;
    m_lotRow = int(between(1, lots));
    // With 3 lots the note lands in rows 4 to 6, columns 1 to 3, so it never overwrites a lot's
    // row. It may fall on an earlier note, which it then has to replace.
    m_noteCell = {lots + int(between(1, 3)), int(between(1, 3))};
    static const QString chars = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789 ");
    // The fixed letters at both ends keep a note from starting or ending with a space or a digit,
    // whatever is drawn between them. Its length is 4 to 16 characters.
    m_note = QStringLiteral("n");
    const int length = int(between(2, 14));
    for (int i = 0; i < length; ++i)
        m_note += chars.at(int(m_rng.bounded(quint32(chars.size()))));
    m_note += QStringLiteral("x");
    m_what = QStringLiteral("Get Lot # of status row %1, the note \"%2\" typed into %3 meanwhile")
                 .arg(m_lotRow)
                 .arg(m_note, cellName(m_noteCell));
    // The lot's cell is clicked before the button because the download takes the lot of the active
    // cell, as takeReference() does with SetActiveCell().
    input(between(300, 1500), [this] { clickCell(m_lotRow, 1); });
    input(between(300, 1500), [this] { QTest::mouseClick(m_f->b_getlot, Qt::LeftButton); });
    // The 50 to 1500 ms after the button may fall inside the link's wait, before the lot window
    // opens or after it; m_what records which, as the failure text needs it.
    input(between(50, 1500), [this] {
        if (platform::InsideWait())
            m_what += QStringLiteral(" (the note's cell clicked inside a wait)");
        else if (lotWindows().size() == m_windowsBefore.size())
            m_what += QStringLiteral(" (the note's cell clicked before the lot window opened)");
        clickCell(m_noteCell.first, m_noteCell.second);
    });
    QList<std::pair<Qt::Key, QString>> keys;
    // Qt's key codes for letters, digits and space equal their upper-case Latin-1 codes, so 'n' is
    // sent as Key_N while the text stays "n".
    for (const QChar c : m_note)
        keys.append({Qt::Key(c.toUpper().unicode()), QString(c)});
    keys.append({Qt::Key_Return, QString()});
    for (const auto& [key, text] : keys)
        input(between(60, 300), [this, key, text] {
            ++m_out.keysTyped;
            m_keysInWaits += platform::InsideWait() ? 1 : 0;
            // To the focus of the active window, as the window system gives a key.
            QWidget* to = QApplication::focusWidget();
            // Without a focus widget the key goes to the active window, or else to the portable
            // window, so that it is never sent to a null widget.
            if (!to)
                to = QApplication::activeWindow() ? QApplication::activeWindow() : m_f;
            // The increment follows the comparison, so this is true for the step's first key only.
            if (m_keysOfStep++ == 0 && lotWindows().size() > m_windowsBefore.size())
                m_what += QStringLiteral(", the lot window open at the first key");
            if (key == Qt::Key_Return)
                m_what += QStringLiteral(", Enter to a %1 of %2%3")
                              .arg(QString::fromLatin1(to->metaObject()->className()),
                                   QString::fromLatin1(to->window()->metaObject()->className()),
                                   platform::InsideWait() ? QStringLiteral(" inside a wait") : QString());
            QTest::sendKeyEvent(QTest::Click, to, key, text, Qt::NoModifier);
        });
    // Set once the queue is filled, for its first input; pump() works out the later ones.
    m_due = virtualClock().now() + m_inputs.front().after;
}

QString Soak::check()
{
    QStringList wrong;
    // The note is whole in its cell, and no other status cell changed.
    const Cells now = cellsOf(*m_status);
    // The expected grid is the old one plus the note, so one comparison finds a lost key, a note
    // in the wrong cell and any other cell changed by the download.
    Cells want = m_base;
    want[m_noteCell] = m_note;
    if (now != want)
        wrong << QStringLiteral("the status grid: %1").arg(differences(want, now));
    // One new lot window, holding what the meter sent.
    QList<Flot53377*> opened;
    // Windows of earlier steps stay open, so the new one is found by leaving out those known
    // before the step.
    for (Flot53377* w : lotWindows())
        if (!m_windowsBefore.contains(w))
            opened << w;
    if (opened.size() != 1) {
        wrong << QStringLiteral("the download opened %1 lot windows").arg(opened.size());
    } else {
        const Cells lot = cellsOf(*opened.first()->Sheet1);
        // References are kept by status row, the same number the step clicked. Only a lot that
        // matches counts as a download.
        if (lot != m_reference[m_lotRow])
            wrong << QStringLiteral("the lot window of status row %1: %2").arg(m_lotRow).arg(differences(m_reference[m_lotRow], lot));
        else
            ++m_out.downloads;
    }
    return wrong.join(QStringLiteral("; "));
}

void Soak::endStep()
{
    // The pump may come round again after a failure, and a failed step must not be counted or
    // followed by another.
    if (m_failed)
        return;
    if (const QString why = check(); !why.isEmpty()) {
        fail(why);
        return;
    }
    m_out.trace << QStringLiteral("step %1 [%2]").arg(m_out.steps + 1).arg(m_what);
    ++m_out.steps;
    // Tested after the step is counted, so at least one step is played even when 0 are asked for.
    if (m_out.steps >= m_steps) {
        m_loop.quit();
        return;
    }
    plan();
}

Outcome Soak::run()
{
    m_what = QStringLiteral("connect");
    if (!m_fx.setUp()) {
        m_out.failure = QStringLiteral("seed %1: no application folder").arg(m_out.seed);
        return m_out;
    }
    m_prompts = std::make_unique<SoakPrompts>();
    platform::VirtualClock& clock = virtualClock();
    // Start of the meter time reported in the outcome.
    const qint64 start = clock.now();
    // The logger database the downloads go to, the user's own copy.
    const QString chosen = QDir(m_fx.folder()).filePath(QStringLiteral("chosen"));
    QDir().mkpath(chosen);
    const QString db = QDir(chosen).filePath(QStringLiteral("logger.mdb"));
    // The downloads write to a copy, which leaves the folder's own database as it was; both
    // globals below have to name it.
    QFile::copy(QDir(m_fx.folder()).filePath(QStringLiteral("RQ53377.mdb")), db);
    Globals::MeasDbFile = db;
    Globals::RQ53377Query.LastMDBFile = db;
    m_f = m_fx.portable(Model());
    if (!m_f) {
        m_out.failure = QStringLiteral("seed %1: no portable window").arg(m_out.seed);
        return m_out;
    }
    sim::PortableMeter& meter = *m_fx.meter;
    const int lotCount = int(between(2, 4));
    // The meter's lots, units and latency are set before the connect click, so the connection
    // already meets them.
    meter.lots.clear();
    for (int n = 1; n <= lotCount; ++n)
        meter.lots.append(sim::PortableMeter::Lot(n, int(between(5, 400)), QStringLiteral("1")));
    meter.lot0Samples = int(between(1, 12));
    meter.fahrenheit = m_rng.bounded(2u) == 0;
    meter.latencyMs = int(between(5, 600));
    m_meterSetup = QStringLiteral("latency %1 ms, lots of %2 samples, %3 records of lot 0")
                       .arg(meter.latencyMs)
                       .arg([&] {
                           QStringList s;
                           for (const auto& l : meter.lots)
                               s << QString::number(l.samples);
                           return s.join(QLatin1Char('/'));
                       }())
                       .arg(meter.lot0Samples);
    m_f->resize(1000, 700);
    m_f->show();
    m_f->activateWindow();
    // The result is not checked because some platforms never activate a window; the keys have a
    // fallback for that.
    const bool active = QTest::qWaitForWindowActive(m_f, 5000);
    Q_UNUSED(active);
    // click() runs the whole connect before it returns, so the result can be read straight away.
    m_f->b_connect->click();
    Fstatus* status = Fstatus::instance();
    if (!Globals::PortableConnected || !status || !status->FB1Sts) {
        m_out.failure = QStringLiteral("seed %1: %2 does not connect (told: %3)")
                            .arg(m_out.seed)
                            .arg(Model(), m_prompts->told.join(QStringLiteral("; ")));
    } else {
        m_status = status->FB1Sts;
        // Taken before the pump starts, so no input can disturb the downloads that later ones are
        // measured against.
        if (const QString why = takeReference(); !why.isEmpty()) {
            m_out.failure = QStringLiteral("seed %1: %2").arg(m_out.seed).arg(why);
        } else {
            m_pump.setInterval(0);
            QObject::connect(&m_pump, &QTimer::timeout, m_ctx.get(), [this] { guarded([this] { pump(); }); });
            // The first step is planned before the timer starts; with an empty queue the pump
            // would take the step for finished.
            plan();
            m_pump.start();
            m_loop.exec();
            m_pump.stop();
        }
    }
    // Pending inputs are dropped before the windows they would act on are deleted.
    m_ctx.reset();
    // Read before tearDown(), which destroys the clock that this reference points to.
    m_out.meterMs = clock.now() - start;
    m_out.messages = m_prompts->told;
    Globals::NoDiscardPrompt = true;
    for (Flot53377* w : lotWindows())
        delete w;
    Globals::NoDiscardPrompt = false;
    // The prompts stay installed during the teardown, so a question asked by a closing window
    // still gets an answer.
    m_fx.tearDown();
    m_prompts.reset();
    // The path lay in the temporary folder, which is gone by now, so a later test must not find it
    // here.
    Globals::MeasDbFile.clear();
    Globals::RQ53377Query.LastMDBFile.clear();
    return m_out;
}

} // namespace

QString Model()
{
    return QStringLiteral("RQ 53377");
}

// Meter time is virtual and cut to whole seconds, so 12999 ms reads as 12 s. The lot windows
// counted are those that matched their reference.
QString Outcome::summary() const
{
    return QStringLiteral("seed %1 portable (%2): %3 steps, %4 lot windows, %5 keys, %6 s of meter time")
        .arg(seed)
        .arg(Model())
        .arg(steps)
        .arg(downloads)
        .arg(keysTyped)
        .arg(meterMs / 1000);
}

Outcome Run(quint32 seed, int steps)
{
    Soak soak(seed, steps);
    return soak.run();
}

} // namespace portablesoak
