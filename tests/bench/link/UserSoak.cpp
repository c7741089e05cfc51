#include "UserSoak.h"
#include "BenchFixture.h"

#include "bench/Fbench.h"
#include "core/Globals.h"
#include "core/PhotometerGlobals.h"
#include "core/PhotometerModels.h"
#include "core/link/BenchGlobals.h"
#include "families/tz944477/TZ944477.h"
#include "platform/book/F1Book.h"
#include "platform/clock/Clock.h"
#include "platform/clock/Waits.h"
#include "platform/comm/LoopLink.h"
#include "platform/comm/MSComm.h"
#include "platform/ui/Prompts.h"
#include "platform/ui/QtPrompts.h"
#include "sim/BenchTableMeter.h"
#include "workbook/RQ988Globals.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileDialog>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTabBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <tuple>

namespace usersoak {

namespace {

const QString Device = QStringLiteral("loop:usersoak");

struct FamilyModels {
    const char* family;
    QStringList models;
};

const QList<FamilyModels>& Table()
{
    static const QList<FamilyModels> table{
        {"table", {QStringLiteral("PH 647")}},
        {"rq99x", {QStringLiteral("RQ 997")}},
        {"ktxyz", {QStringLiteral("RQ 779"), QStringLiteral("RQ 794")}},
        {"rq988", {QStringLiteral("RQ 988")}},
        {"rq197x", {QStringLiteral("RQ 1979")}},
        {"photometer", {QStringLiteral("Y644")}},
        {"rq556xx", {QStringLiteral("RQ 9644")}},
        {"thermometer", {QStringLiteral("RQ 56869R")}},
        {"turbidity", {QStringLiteral("TZ 9444-77")}},
    };
    return table;
}

// The message boxes the program shows are noted and answered as a user in a
// hurry answers them: No where it is offered (no save first), else the
// default; the question whether to save before the program ends is
// answered Cancel (the user stays). File dialogs are Qt's own, shown and
// typed into.
class SoakPrompts final : public platform::ui::Prompts {
public:
    SoakPrompts() { platform::ui::installPrompts(this); }
    ~SoakPrompts() override { platform::ui::installPrompts(nullptr); }
    int messageBox(const platform::ui::MessageBoxRequest& r) override
    {
        const QString text = r.text.simplified();
        told << text;
        const QList<int> answers = r.answers();
        if (answers.contains(platform::ui::Mb::Cancel) && text == Globals::DictTexts.value(30).simplified())
            return platform::ui::Mb::Cancel;
        return answers.contains(platform::ui::Mb::No) ? platform::ui::Mb::No : r.defaultAnswer();
    }
    std::optional<platform::ui::FileDialogAnswer> fileDialog(const platform::ui::FileDialogRequest& r) override
    {
        return m_qt.fileDialog(r);
    }
    std::optional<platform::ui::PrintDialogAnswer> printDialog(const platform::ui::PrintDialogRequest&) override
    {
        told << QStringLiteral("(a print dialog)");
        return std::nullopt;
    }
    int showModal(QWidget* w) override
    {
        told << QStringLiteral("(window %1)").arg(w->objectName());
        return 0;
    }
    QStringList told;

private:
    platform::ui::QtPrompts m_qt;
};

// The meter behind the window's COM1 while it lives.
class MeterOnDevice {
public:
    explicit MeterOnDevice(std::unique_ptr<sim::Meter> m) : meter(std::move(m))
    {
        platform::comm::registerLoopDevice(Device, meter.get());
    }
    ~MeterOnDevice() { platform::comm::unregisterLoopDevice(Device); }
    void replace(std::unique_ptr<sim::Meter> m)
    {
        platform::comm::unregisterLoopDevice(Device);
        meter = std::move(m);
        platform::comm::registerLoopDevice(Device, meter.get());
    }
    std::unique_ptr<sim::Meter> meter;
};

// The bench window on a model with its simulated meter, on the virtual
// clock; autolog logs a row every autologMs.
struct Window {
    Window(const QString& model, int autologMs) : device(SimMeterFor(model)), road(model, Device)
    {
        road.writeIni("Bench", "AutoLogDelay", QString::number(autologMs));
        TZ944477::ResetState();
        Globals::GetLotPending = false;
        Globals::SbtRequestPending = false;
        Globals::YxxWarnNoAnswer = true;
        Globals::RQ988LogCounts = {};
        Modulo1::PhotometerModelCodes = {};
        Modulo1::LoadPhotometerModelList();
        w.Form_Load();
        w.resize(1000, 640);
        w.show();
        w.activateWindow();
        // Keys go to the focus of the active window, as the window system gives them.
        const bool active = QTest::qWaitForWindowActive(&w, 5000);
        Q_UNUSED(active);
    }
    platform::ScopedVirtualClock clock;
    MeterOnDevice device;
    WindowRoad road;
    SoakPrompts prompts;
    bench::Fbench w;
};

using Place = std::tuple<int, int, int>;   // sheet, row, column (from 1)
using Cells = std::map<Place, QString>;

QString columnLetters(int c)
{
    QString s;
    for (; c > 0; c = (c - 1) / 26)
        s.prepend(QChar(u'A' + (c - 1) % 26));
    return s;
}

// The current sheet's column headings up to the last one the program set.
QStringList headingsOf(const platform::book::F1Book& book)
{
    QStringList h;
    qsizetype last = 0;
    for (int c = 1; c <= std::min(book.MaxCol(), 64); ++c) {
        h << book.ColText(c).trimmed();
        if (h.last() != columnLetters(c))
            last = h.size();
    }
    return h.mid(0, last);
}

// Every cell with contents and the headings of every sheet (the current
// sheet left as it was).
struct Snapshot {
    Cells cells;
    QList<QStringList> headings;   // by sheet - 1
    QString at(const Place& p) const
    {
        const auto it = cells.find(p);
        return it == cells.end() ? QString() : it->second;
    }
    QString heading(int sheet, int col) const
    {
        return headings.value(sheet - 1).value(col - 1, columnLetters(col));
    }
};

Snapshot snapshot(platform::book::F1Book& book)
{
    Snapshot s;
    const int current = book.Sheet();
    if (current < 1 || current > book.NumSheets())
        throw std::runtime_error(QStringLiteral("the workbook's current sheet is %1 of %2")
                                     .arg(current)
                                     .arg(book.NumSheets())
                                     .toStdString());
    for (int n = 1; n <= book.NumSheets(); ++n) {
        book.SetSheet(n);
        s.headings << headingsOf(book);
        for (int r = 1; r <= book.LastRow(); ++r)
            for (int c = 1; c <= book.LastCol(); ++c)
                if (book.TypeRC(r, c) != 0)
                    s.cells[{n, r, c}] = book.TextRC(r, c);
    }
    book.SetSheet(current);
    return s;
}

bool isReading(const QString& v)
{
    if (v.contains(u':') || v.contains(u'/'))
        return false;
    bool ok = false;
    QString(v).replace(u',', u'.').toDouble(&ok);
    return ok;
}

// What a model shows and logs without a user beside it: the headings of
// every sheet after Connect and after rows are logged, and the first row
// logged on each sheet (the meter sends the same readings each time; a
// reading that differs between the first two rows is only looked for).
struct Reference {
    QList<QStringList> atConnect;
    std::map<int, QStringList> logged;            // sheet: headings
    std::map<int, std::map<int, QString>> values; // sheet: column: value
    std::map<int, std::set<int>> steady;          // sheet: columns equal in every row
    QString problem;
};

// Runs the window's clock for ms of the meter's time as its timer would,
// with the port's receive events (a meter that talks unasked is read there).
void runClock(bench::Fbench& w, platform::VirtualClock& clock, qint64 ms)
{
    const qint64 end = clock.now() + ms;
    while (clock.now() < end) {
        const qint64 step = w.tmr_lcd->isActive() ? w.tmr_lcd->interval() : 200;
        clock.advance(std::min<qint64>(step, end - clock.now()));
        QCoreApplication::processEvents();
        if (clock.now() < end && w.tmr_lcd->isActive())
            w.tmr_lcd_Timer();
    }
}

Reference takeReference(const QString& model)
{
    Reference ref;
    Window win(model, 2000);
    win.w.b_connect->click();
    if (!win.w.MSComm1->PortOpen()) {
        ref.problem = QStringLiteral("%1 does not connect: %2").arg(model, win.prompts.told.join(QStringLiteral("; ")));
        return ref;
    }
    platform::book::F1Book& book = *win.w.F1Book1;
    ref.atConnect = snapshot(book).headings;
    for (int k = 0; k < 2; ++k) {
        runClock(win.w, *win.clock, 12000);
        if (win.w.b_logsample->isEnabled())
            win.w.b_logsample->click();
    }
    Snapshot s = snapshot(book);
    if (s.cells.empty() && win.w.b_autolog->isEnabled()) {
        win.w.b_autolog->click();
        runClock(win.w, *win.clock, 50000);
        win.w.b_autolog->click();
        s = snapshot(book);
    }
    for (const auto& [place, value] : s.cells) {
        const auto [sheet, row, col] = place;
        if (row == 1) {
            ref.values[sheet][col] = value;
            ref.logged[sheet] = s.headings.value(sheet - 1);
            if (isReading(value) && s.at({sheet, 2, col}) == value)
                ref.steady[sheet].insert(col);
        }
    }
    if (ref.values.empty())
        ref.problem = QStringLiteral("%1 logs no row without a user (Log Sample %2, Autolog %3): %4")
                          .arg(model)
                          .arg(win.w.b_logsample->isEnabled() ? QStringLiteral("enabled") : QStringLiteral("disabled"))
                          .arg(win.w.b_autolog->isEnabled() ? QStringLiteral("enabled") : QStringLiteral("disabled"))
                          .arg(win.prompts.told.join(QStringLiteral("; ")));
    win.w.b_connect->click();
    return ref;
}

const Reference& referenceOf(const QString& model)
{
    static std::map<QString, Reference> refs;
    auto it = refs.find(model);
    if (it == refs.end())
        it = refs.emplace(model, takeReference(model)).first;
    return it->second;
}

QString joined(const QStringList& l)
{
    return QLatin1Char('"') + l.join(QStringLiteral(" | ")) + QLatin1Char('"');
}

// The keys of a text as the window system gives them.
struct Key {
    Qt::Key key;
    QString text;
};
QList<Key> keysOf(const QString& text)
{
    QList<Key> keys;
    for (const QChar c : text)
        keys.append({c.unicode() < 128 ? Qt::Key(c.toUpper().unicode()) : Qt::Key_unknown, QString(c)});
    return keys;
}

// The run of one seed.
class Soak {
public:
    Soak(quint32 seed, const QString& family, int steps);
    Outcome run();

private:
    enum class Kind {
        Connect,
        Disconnect,
        Choose,
        Remark,
        KeyRemarks,
        ClickCell,
        ClickTab,
        Save,
        Export,
        LogSample,
        Autolog,
        Close,
        Exit,
        Idle
    };
    struct Input {
        qint64 after = 0;                 // ms after the input before (or the step's start)
        std::function<bool()> ready;      // the person waits for this (empty: nothing)
        std::function<void()> act;
        QString waitsFor;                 // what ready() waits for, in words
    };

    void pump();
    void guarded(const std::function<void()>& f, const char* where = "the window");
    QString moment() const;
    // A click into the window makes it the active one, as the window
    // manager does.
    void activate()
    {
        if (!m_win->w.isActiveWindow())
            m_win->w.activateWindow();
    }
    void plan();
    void endStep();
    void fail(const QString& why);
    QString check(const Snapshot& now);
    QString checkRow(const Snapshot& now, int sheet, int row);
    qint64 timerDue();
    void input(qint64 after, std::function<void()> act, std::function<bool()> ready = {}, const QString& waitsFor = {});
    void typeKeys(const QString& text, qint64 from, qint64 to, std::function<bool()> live = {});
    void typeKeyList(const QList<Key>& keys, qint64 from, qint64 to, std::function<bool()> live = {});
    // Ready as a reading begins (inside a wait of the link), or once
    // `patience` ms of the meter's time have passed without one.
    std::function<bool()> duringWait(qint64 patience);
    QString remarkText();
    // The next cell of the sheet in front from (row, col) by a key: Down,
    // Up, Tab (on to the next row after the last column); none when it is
    // not a cell of a logged row that the user may edit, empty or holding
    // the user's own remark (which the new one replaces).
    std::optional<Place> keyMove(const Place& from, Qt::Key key) const;
    bool mayEdit(int row, int col) const;
    void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }
    int shownSheet() const { return m_book->tabBar()->currentIndex() + 1; }
    QPoint cellCentre(int row, int col) const;
    int remarksColumn(const Snapshot& s, int sheet) const;
    qint64 between(qint64 lo, qint64 hi) { return qint64(m_rng.bounded(quint32(lo), quint32(hi + 1))); }
    QString stepName() const;
    QString readBack(const QString& path) const;
    // What is wrong with an exported text file (empty: nothing).
    static QString readText(const QString& path, int rows);
    // The folder of this step's save, one of its own for every save (so
    // the dialog has no name to complete).
    QString saveFolder() const
    {
        const QString folder = m_saveDir.filePath(QString::number(m_out.steps));
        QDir().mkpath(folder);
        return folder;
    }

    QRandomGenerator m_rng;
    Outcome m_out;
    int m_steps;
    QString m_model;
    std::unique_ptr<Window> m_win;
    platform::book::F1Book* m_book = nullptr;
    QTemporaryDir m_saveDir;
    QEventLoop m_loop;
    QTimer m_pump;
    // The context of the soak's timers: gone with the run, it takes their
    // pending calls with it.
    std::unique_ptr<QObject> m_ctx = std::make_unique<QObject>();

    // The step under way and what it expects.
    Kind m_kind = Kind::Idle;
    QString m_what;
    std::deque<Input> m_inputs;
    qint64 m_due = 0;
    qint64 m_waitingSince = -1;
    qint64 m_modalSince = -1;       // the meter's time since every input was given with a dialog open
    int m_running = 0;              // inputs and ticks of the soak under way
    bool m_ticking = false;
    int m_quiet = 0;
    QElapsedTimer m_stepClock;      // real time of the step
    int m_messagesBefore = 0;
    int m_keysInWaits = 0;          // of the step's keys, those typed while the link waited
    int m_keysOfStep = 0;

    // The clock's timer as the soak runs it.
    bool m_timerWasActive = false;
    int m_timerInterval = 0;
    qint64 m_armedAt = 0;

    // What the user did, and what it leaves to check.
    Snapshot m_base;
    std::map<Place, QString> m_typed;
    int m_userTab = 0;              // the sheet the user chose by its tab
    std::optional<std::pair<Place, int>> m_clicked;   // a cell clicked, with the row writes seen then
    int m_writes = 0;               // cell writes of the program and the user (EndRecalc)
    QString m_chosenModel;
    QString m_savedName;
    bool m_exported = false;        // the step's file was exported as text
    QString m_closedBy;             // Close: how the user asked the window to close
    QString m_meterSetup;           // the meter's latency and late replies
    bool m_failed = false;
};

Soak::Soak(quint32 seed, const QString& family, int steps) : m_rng(seed ^ qHash(family)), m_steps(steps)
{
    m_out.seed = seed;
    m_out.family = family;
    const QStringList models = ModelsOf(family);
    m_model = models.value(int(m_rng.bounded(quint32(models.size()))));
    m_out.model = m_model;
    m_pump.setInterval(0);
    QObject::connect(&m_pump, &QTimer::timeout, m_ctx.get(), [this] { guarded([this] { pump(); }, "the soak's look at the sheets"); });
}

QString Soak::stepName() const
{
    return QStringLiteral("seed %1 (%2, %3) step %4 [%5]")
        .arg(m_out.seed)
        .arg(m_out.family, Globals::CurrentModel.trimmed())
        .arg(m_out.steps + 1)
        .arg(m_what);
}

void Soak::fail(const QString& why)
{
    if (m_failed)
        return;
    m_failed = true;
    m_out.failure = stepName() + QStringLiteral(": ") + why + QStringLiteral(" [meter: %1; %2 replies given]").arg(m_meterSetup).arg(m_win->device.meter->replies());
    if (m_keysInWaits > 0)
        m_out.failure += QStringLiteral(" (%1 of the step's keys typed while the link waited)").arg(m_keysInWaits);
    const QStringList told = m_win->prompts.told.mid(m_messagesBefore);
    if (!told.isEmpty())
        m_out.failure += QStringLiteral(" (told meanwhile: %1)").arg(told.join(QStringLiteral("; ")));
    m_inputs.clear();
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QDialog*>(top); d && d->isVisible())
            d->reject();
}

// Runs what may call into the window: an exception that leaves it is a
// failure of the step (the window's handlers keep their own).
void Soak::guarded(const std::function<void()>& f, const char* where)
{
    try {
        f();
    } catch (const std::exception& e) {
        fail(QStringLiteral("an exception left %1: %2").arg(QLatin1String(where), QString::fromLocal8Bit(e.what())));
    } catch (...) {
        fail(QStringLiteral("an exception left %1").arg(QLatin1String(where)));
    }
}

// The moment of an input: inside a wait of the link on the meter, or not.
QString Soak::moment() const
{
    return platform::InsideWait() ? QStringLiteral(" (inside a wait)") : QString();
}

void Soak::input(qint64 after, std::function<void()> act, std::function<bool()> ready, const QString& waitsFor)
{
    m_inputs.push_back({after, std::move(ready), std::move(act), waitsFor});
}

// A key at a person's pace (from..to ms apart) to the focus of the active
// window, as the window system gives it, then Return.
void Soak::typeKeys(const QString& text, qint64 from, qint64 to, std::function<bool()> live)
{
    QList<Key> keys = keysOf(text);
    keys.append({Qt::Key_Return, QString()});
    typeKeyList(keys, from, to, std::move(live));
}

void Soak::typeKeyList(const QList<Key>& keys, qint64 from, qint64 to, std::function<bool()> live)
{
    for (const Key& k : keys)
        input(between(from, to), [this, k, live] {
            if (live && !live())
                return;
            ++m_out.keysTyped;
            if (m_keysOfStep++ == 0)
                m_what += QStringLiteral(", the first key to a %1").arg(QString::fromLatin1(
                    QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "window without focus"));
            m_keysInWaits += platform::InsideWait() ? 1 : 0;
            // To the open list, or the focus of the active window, as the
            // window system gives a key.
            QWidget* to = QApplication::focusWidget();
            if (QWidget* popup = QApplication::activePopupWidget())
                to = popup->focusWidget() ? popup->focusWidget() : popup;
            if (!to)
                to = QApplication::activeWindow() ? QApplication::activeWindow() : &m_win->w;
            QTest::sendKeyEvent(QTest::Click, to, k.key, k.text, Qt::NoModifier);
        });
}

std::function<bool()> Soak::duringWait(qint64 patience)
{
    auto since = std::make_shared<qint64>(-1);
    return [this, since, patience] {
        const qint64 now = m_win->clock->now();
        if (*since < 0)
            *since = now;
        return platform::InsideWait() || now - *since >= patience;
    };
}

// A remark of letters, figures and marks, started and ended by a letter.
QString Soak::remarkText()
{
    static const QString chars = QStringLiteral("abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789.,;-+()%°éà");
    static const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
    QString text = letters.at(int(m_rng.bounded(quint32(letters.size()))));
    const int length = int(between(2, 30));
    for (int i = 0; i < length; ++i)
        text += chars.at(int(m_rng.bounded(quint32(chars.size()))));
    text += letters.at(int(m_rng.bounded(quint32(letters.size()))));
    return text;
}

bool Soak::mayEdit(int row, int col) const
{
    const QAbstractItemModel* model = m_book->view()->model();
    const QModelIndex index = model->index(row - 1, col - 1);
    return index.isValid() && (model->flags(index) & Qt::ItemIsEditable);
}

std::optional<Place> Soak::keyMove(const Place& from, Qt::Key key) const
{
    const auto [sheet, row, col] = from;
    int r = row;
    int c = col;
    if (key == Qt::Key_Down) {
        ++r;
    } else if (key == Qt::Key_Up) {
        --r;
    } else if (key == Qt::Key_Tab) {
        // The next column shown.
        const QTableView* view = m_book->view();
        const int columns = view->model()->columnCount();
        for (++c; c <= columns && view->isColumnHidden(c - 1); ++c) {
        }
        if (c > columns) {
            ++r;
            for (c = 1; c <= columns && view->isColumnHidden(c - 1); ++c) {
            }
        }
    } else {
        return std::nullopt;
    }
    bool logged = false;
    for (const auto& [p, v] : m_base.cells)
        if (std::get<0>(p) == sheet && std::get<1>(p) == r && !m_typed.count(p))
            logged = true;
    const Place to{sheet, r, c};
    if (r < 1 || !logged || (!m_base.at(to).isEmpty() && !m_typed.count(to)) || !mayEdit(r, c))
        return std::nullopt;
    return to;
}

QPoint Soak::cellCentre(int row, int col) const
{
    QTableView* view = m_book->view();
    const QModelIndex index = view->model()->index(row - 1, col - 1);
    view->scrollTo(index);
    return view->visualRect(index).center();
}

int Soak::remarksColumn(const Snapshot& s, int sheet) const
{
    const QString remarks = Globals::DictTexts.value(24).trimmed();
    const QStringList h = s.headings.value(sheet - 1);
    const qsizetype i = h.indexOf(remarks);
    return remarks.isEmpty() || i < 0 ? 0 : int(i) + 1;
}

qint64 Soak::timerDue()
{
    QTimer* t = m_win->w.tmr_lcd;
    const bool active = t->isActive();
    if (active && (!m_timerWasActive || t->interval() != m_timerInterval)) {
        m_armedAt = m_win->clock->now();
        m_timerInterval = t->interval();
    }
    m_timerWasActive = active;
    return active ? m_armedAt + m_timerInterval : -1;
}

// One pass of the event loop: the input due is given (inside a wait too:
// the person does not wait for the meter), and, while nothing of the
// window's runs, the meter's time moves on to the next input or step of the
// clock. Whatever can block (a click, a tick of the clock) runs on a timer of
// its own, so that this keeps running inside the waits and dialogs it opens.
void Soak::pump()
{
    platform::VirtualClock& clock = *m_win->clock;
    const qint64 now = clock.now();
    if (m_stepClock.elapsed() > 180000) {
        fail(QStringLiteral("the step did not end within 3 minutes (%1 inputs left, %2)")
                 .arg(m_inputs.size())
                 .arg(platform::InsideWait() ? QStringLiteral("inside a wait") : QStringLiteral("no wait")));
        m_loop.quit();
        return;
    }
    if (!m_inputs.empty() && now >= m_due) {
        Input& in = m_inputs.front();
        if (!in.ready || in.ready()) {
            std::function<void()> act = std::move(in.act);
            m_inputs.pop_front();
            m_waitingSince = -1;
            if (!m_inputs.empty())
                m_due = now + m_inputs.front().after;
            ++m_running;
            QTimer::singleShot(0, m_ctx.get(), [this, act] {
                guarded(act);
                --m_running;
            });
            return;
        }
        if (m_waitingSince < 0)
            m_waitingSince = now;
        if (now - m_waitingSince > 60000) {
            fail(QStringLiteral("%1 did not come within 60 s").arg(in.waitsFor));
            return;
        }
    }
    const bool modal = QApplication::activeModalWidget() != nullptr;
    if (platform::InsideWait() || m_ticking || (m_running > 0 && !modal))
        return;
    // Every input given and a dialog the person opened still open: the
    // keys that should have closed it went elsewhere.
    if (m_inputs.empty() && modal) {
        if (m_modalSince < 0)
            m_modalSince = now;
        if (now - m_modalSince > 30000) {
            QWidget* open = QApplication::activeModalWidget();
            QString holds;
            if (auto* name = open->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                holds = QStringLiteral(", its name box holding \"%1\"").arg(name->text());
            fail(QStringLiteral("a dialog (%1) is still open 30 s after the last key%2")
                     .arg(QString::fromLatin1(open->metaObject()->className()), holds));
            return;
        }
    } else {
        m_modalSince = -1;
    }
    if (m_inputs.empty() && m_running == 0 && !modal) {
        // A few passes with nothing under way: what was posted has run.
        if (++m_quiet >= 3) {
            m_quiet = 0;
            endStep();
        }
        return;
    }
    m_quiet = 0;
    const qint64 tick = timerDue();
    qint64 next = now + 200;
    if (!m_inputs.empty())
        next = std::min(next, std::max(now + 1, m_due));
    if (tick >= 0)
        next = std::min(next, std::max(now, tick));
    if (next > now)
        clock.advance(next - now);
    if (tick >= 0 && clock.now() >= tick) {
        m_ticking = true;
        m_armedAt = clock.now();
        QTimer::singleShot(0, m_ctx.get(), [this] {
            guarded([this] { QMetaObject::invokeMethod(m_win->w.tmr_lcd, "timeout"); });
            m_ticking = false;
            m_armedAt = m_win->clock->now();
            m_timerInterval = m_win->w.tmr_lcd->interval();
        });
    }
}

QString Soak::readBack(const QString& path) const
{
    QProcess py;
    py.start(QStringLiteral("/usr/bin/python3"),
             {QStringLiteral("-c"),
              QStringLiteral("import os,sys,xlrd\n"
                             "b=xlrd.open_workbook(sys.argv[1],logfile=open(os.devnull,'w'))\n"
                             "print(b.nsheets, sum(s.nrows for s in b.sheets()))\n"),
              path});
    if (!py.waitForFinished(120000) || py.exitStatus() != QProcess::NormalExit || py.exitCode() != 0)
        return QStringLiteral("xlrd failed: ") + QString::fromUtf8(py.readAllStandardError()).simplified();
    const QStringList counts = QString::fromUtf8(py.readAllStandardOutput()).split(u' ');
    if (counts.value(0).toInt() < 1 || counts.value(1).trimmed().toInt() < 1)
        return QStringLiteral("xlrd reads no rows");
    return QString();
}

QString Soak::readText(const QString& path, int rows)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot be read: ") + file.errorString();
    const QByteArray text = file.readAll();
    if (text.count('\n') < 1)
        return QStringLiteral("holds no line (%1 bytes); the sheet in front holds %2 rows").arg(text.size()).arg(rows);
    return QString();
}

QString Soak::checkRow(const Snapshot& now, int sheet, int row)
{
    ++m_out.rowsLogged;
    const QString model = Globals::CurrentModel.trimmed();
    const Reference& ref = referenceOf(model);
    const QString where = QStringLiteral("row %1 of sheet %2 logged by %3").arg(row).arg(sheet).arg(model);
    const QStringList shown = now.headings.value(sheet - 1);
    const auto logged = ref.logged.find(sheet);
    const QStringList own = logged != ref.logged.end() ? logged->second : ref.atConnect.value(sheet - 1);
    if (shown != own)
        return QStringLiteral("%1 lies under the headings %2; %3 logs under %4").arg(where, joined(shown), model, joined(own));
    const auto values = ref.values.find(sheet);
    if (values == ref.values.end())
        return QString();
    const auto steadyOf = ref.steady.find(sheet);
    const std::set<int> steady = steadyOf != ref.steady.end() ? steadyOf->second : std::set<int>{};
    for (const auto& [col, sent] : values->second) {
        const QString got = now.at({sheet, row, col});
        if (got.isEmpty() && !m_typed.count({sheet, row, col}))
            return QStringLiteral("%1 is cut: nothing under \"%2\"").arg(where, now.heading(sheet, col));
        if (steady.count(col) && got != sent)
            return QStringLiteral("%1 holds \"%2\" under \"%3\"; the meter sent %4")
                .arg(where, got, now.heading(sheet, col), sent);
    }
    for (const auto& [place, value] : now.cells) {
        const auto [s, r, c] = place;
        if (s == sheet && r == row && !values->second.count(c) && !m_typed.count(place))
            return QStringLiteral("%1 holds \"%2\" under \"%3\", where the model logs nothing")
                .arg(where, value, now.heading(sheet, c));
    }
    return QString();
}

QString Soak::check(const Snapshot& now)
{
    const auto place = [](const Place& p) {
        return QStringLiteral("sheet %1 row %2 column %3").arg(std::get<0>(p)).arg(std::get<1>(p)).arg(std::get<2>(p));
    };
    // Every remark typed is whole in its cell (until a connect or a change
    // of model may clear the sheets).
    const bool cleared = m_kind == Kind::Connect || m_kind == Kind::Choose;
    for (const auto& [p, text] : m_typed)
        if (!cleared && now.at(p) != text) {
            QString went;
            for (const auto& [q, value] : now.cells)
                if (q != p && !value.isEmpty() && text.startsWith(value.left(3)) && value != m_base.at(q))
                    went += QStringLiteral("; %1 reads \"%2\"").arg(place(q), value);
            for (const auto& [q, typed] : m_typed)
                if (q != p && now.at(q) != m_base.at(q))
                    went += QStringLiteral("; %1 reads \"%2\", typed \"%3\"").arg(place(q), now.at(q), typed);
            return QStringLiteral("the remark typed into %1 reads \"%2\" (\"%3\" before); the user typed \"%4\"%5")
                .arg(place(p), now.at(p), m_base.at(p), text, went);
        }
    const bool relaid = cleared || m_kind == Kind::Disconnect;
    // No cell the user did not touch changed; cells new to rows that were
    // empty are logged rows.
    std::set<std::pair<int, int>> rows;
    if (!relaid) {
        for (const auto& [p, old] : m_base.cells)
            if (!m_typed.count(p) && now.at(p) != old)
                return QStringLiteral("%1 changed from \"%2\" to \"%3\", and the user did not touch it").arg(place(p), old, now.at(p));
        std::set<std::pair<int, int>> filled;
        for (const auto& [p, old] : m_base.cells)
            if (!m_typed.count(p))
                filled.insert({std::get<0>(p), std::get<1>(p)});
        for (const auto& [p, value] : now.cells) {
            if (m_base.cells.count(p) || m_typed.count(p))
                continue;
            const std::pair<int, int> row{std::get<0>(p), std::get<1>(p)};
            if (filled.count(row))
                return QStringLiteral("%1 was written (\"%2\") in a row already there, and the user did not touch it").arg(place(p), value);
            rows.insert(row);
        }
    } else if (m_kind == Kind::Disconnect) {
        // The rows logged up to the disconnect are the old model's.
        for (const auto& [p, value] : now.cells)
            if (!m_base.cells.count(p) && !m_typed.count(p))
                rows.insert({std::get<0>(p), std::get<1>(p)});
    }
    for (const auto& [sheet, row] : rows)
        if (const QString why = checkRow(now, sheet, row); !why.isEmpty())
            return why;
    // After Connect every sheet shows the model's own headings (as Connect
    // lays them, or as its rows have them).
    if (m_kind == Kind::Connect && m_win->w.MSComm1->PortOpen()) {
        const QString model = Globals::CurrentModel.trimmed();
        const Reference& ref = referenceOf(model);
        if (now.headings.size() != ref.atConnect.size())
            return QStringLiteral("%1 connected shows %2 sheets; it has %3").arg(model).arg(now.headings.size()).arg(ref.atConnect.size());
        for (qsizetype s = 0; s < now.headings.size(); ++s)
            if (const auto logged = ref.logged.find(int(s) + 1);
                now.headings.at(s) != ref.atConnect.at(s) && (logged == ref.logged.end() || now.headings.at(s) != logged->second))
                return QStringLiteral("%1 connected shows the headings %2 on sheet %3; its own are %4")
                    .arg(model, joined(now.headings.at(s)))
                    .arg(s + 1)
                    .arg(joined(ref.atConnect.at(s)));
    }
    if (m_kind == Kind::Choose && Globals::CurrentModel.trimmed() != m_chosenModel)
        return QStringLiteral("the user picked %1 in the model list; the window runs %2 (the list shows %3)")
            .arg(m_chosenModel, Globals::CurrentModel.trimmed(), m_win->w.cmb_model->currentText());
    // A sheet the user chose stays in front (until a connect or a change
    // of model lays the sheets anew).
    if (!cleared && m_userTab > 0 && shownSheet() != m_userTab)
        return QStringLiteral("sheet %1 (%2) is in front; the user chose sheet %3 (%4) by its tab")
            .arg(shownSheet())
            .arg(m_book->SheetName(shownSheet()))
            .arg(m_userTab)
            .arg(m_book->SheetName(m_userTab));
    // A clicked cell is the current one, unless a row logged since on the
    // sheet in front made its first cell the current one, or the program
    // brought another sheet forward (a reading shows the sheet of its mode)
    // while the user chose none by its tab.
    if (m_clicked) {
        const auto [s, r, c] = m_clicked->first;
        const QModelIndex current = m_book->view()->currentIndex();
        const bool movedToRow = m_clicked->second != m_writes && current.column() == 0
                                && rows.count({shownSheet(), current.row() + 1});
        const bool sheetBrought = shownSheet() != s && m_userTab == 0 && m_book->Sheet() == shownSheet();
        if ((shownSheet() != s || current.row() != r - 1 || current.column() != c - 1) && !movedToRow && !sheetBrought)
            return QStringLiteral("the user clicked %1; the current cell is sheet %2 row %3 column %4")
                .arg(place(m_clicked->first))
                .arg(shownSheet())
                .arg(current.row() + 1)
                .arg(current.column() + 1);
    }
    // A close asked with rows not saved: the program asked whether to save
    // them (or said why not) and, told Cancel, the window stays.
    if ((m_kind == Kind::Close || m_kind == Kind::Exit) && !m_closedBy.isEmpty()) {
        if (m_win->prompts.told.size() == m_messagesBefore)
            return QStringLiteral("the user asked the window to close (%1) with rows not saved; the program said nothing").arg(m_closedBy);
        if (!m_win->w.isVisible())
            return QStringLiteral("the window closed; the user answered Cancel");
    }
    // A save wrote the file under the name typed, and nothing else.
    if (m_kind == Kind::Save || m_kind == Kind::Export) {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (qobject_cast<QFileDialog*>(top) && top->isVisible())
                return QStringLiteral("the file dialog is still open after \"%1\" and Enter were typed").arg(m_savedName);
        const QDir folder(saveFolder());
        const QStringList files = folder.entryList(QDir::Files, QDir::Name);
        for (const QString& f : files)
            if (f != m_savedName)
                return QStringLiteral("a file \"%1\" was saved; the user typed \"%2\"").arg(f, m_savedName);
        if (!files.contains(m_savedName))
            return QStringLiteral("no file \"%1\" was saved").arg(m_savedName);
        // An export writes the rows of the sheet in front.
        std::set<int> shownRows;
        for (const auto& [p, value] : m_base.cells)
            if (std::get<0>(p) == shownSheet())
                shownRows.insert(std::get<1>(p));
        // (a sheet without rows exports an empty file)
        const QString file = folder.filePath(m_savedName);
        const QString why = !m_exported ? readBack(file) : shownRows.empty() ? QString() : readText(file, int(shownRows.size()));
        if (!why.isEmpty())
            return QStringLiteral("the file \"%1\": %2").arg(m_savedName, why);
        ++m_out.saves;
    }
    return QString();
}

void Soak::endStep()
{
    if (m_failed) {
        m_loop.quit();
        return;
    }
    const Snapshot now = snapshot(*m_book);
    if (const QString why = check(now); !why.isEmpty()) {
        fail(why);
        m_loop.quit();
        return;
    }
    if (m_kind == Kind::Connect || m_kind == Kind::Choose) {
        m_typed.clear();
        m_userTab = 0;
    }
    m_base = now;
    m_out.trace << QStringLiteral("step %1 [%2]").arg(m_out.steps + 1).arg(m_what);
    ++m_out.steps;
    if (m_out.steps >= m_steps) {
        m_loop.quit();
        return;
    }
    plan();
}

// The next step, drawn from what the window offers now.
void Soak::plan()
{
    bench::Fbench& w = m_win->w;
    m_inputs.clear();
    m_clicked.reset();
    m_exported = false;
    m_closedBy.clear();
    m_keysInWaits = 0;
    m_keysOfStep = 0;
    m_modalSince = -1;
    m_messagesBefore = int(m_win->prompts.told.size());
    m_stepClock.start();
    const bool connected = w.MSComm1->PortOpen();
    if (!connected && Globals::CurrentModel.trimmed() == m_chosenModel) {
        m_kind = Kind::Connect;
        m_what = QStringLiteral("Connect");
        input(between(300, 2000), [this, &w] {
            const QString model = Globals::CurrentModel.trimmed();
            auto meter = SimMeterFor(model);
            meter->latencyMs = int(between(5, 600));
            meter->faults.delay.times = int(between(0, 3));
            meter->faults.after = int(between(8, 40));
            meter->faults.delayMs = int(between(300, 2500));
            m_meterSetup = QStringLiteral("latency %1 ms, %2 replies %3 ms late after %4")
                               .arg(meter->latencyMs)
                               .arg(meter->faults.delay.times)
                               .arg(meter->faults.delayMs)
                               .arg(meter->faults.after);
            m_what += QStringLiteral(" (%1)").arg(m_meterSetup);
            m_win->device.replace(std::move(meter));
            click(w.b_connect);
        });
    } else if (!connected) {
        // Pick another model in the list: open it, click the model.
        m_kind = Kind::Choose;
        QStringList others;
        for (const FamilyModels& f : Table())
            for (const QString& m : f.models)
                if (m != Globals::CurrentModel.trimmed())
                    others << m;
        m_chosenModel = others.at(int(m_rng.bounded(quint32(others.size()))));
        m_what = QStringLiteral("change the model to ") + m_chosenModel;
        ++m_out.modelChanges;
        // The list opened by a click, the model's name typed into it, Enter.
        input(between(500, 2000), [this, &w] { click(w.cmb_model); });
        // (The list's search buffer lasts a moment of real time, which the
        // meter's time does not measure: the person's earlier search is over.)
        input(between(300, 1000), [&w] { w.cmb_model->view()->keyboardSearch(QString()); },
              [&w] { return w.cmb_model->view()->isVisible(); }, QStringLiteral("the open model list"));
        typeKeys(m_chosenModel, 80, 200);
    } else {
        // Connected: what a person does beside the readings.
        const bool rows = !m_base.cells.empty();
        // Rows not saved, autolog off: closing asks whether to save first.
        const bool unsaved = rows && Globals::DataModified && !Globals::AutologOn;
        struct Choice {
            Kind kind;
            int weight;
        };
        const Choice choices[] = {
            {Kind::Remark, 24},
            {Kind::KeyRemarks, rows ? 20 : 0},
            {Kind::ClickCell, 10},
            {Kind::ClickTab, m_book->NumSheets() > 1 ? 12 : 0},
            {Kind::Save, rows && w.b_save->isEnabled() ? 10 : 0},
            {Kind::Export, rows && w.b_export->isVisible() && w.b_export->isEnabled() ? 5 : 0},
            {Kind::LogSample, w.b_logsample->isEnabled() ? 12 : 0},
            {Kind::Autolog, w.b_autolog->isEnabled() ? 10 : 0},
            {Kind::Close, unsaved ? 4 : 0},
            {Kind::Exit, unsaved && w.b_exit->isVisible() && w.b_exit->isEnabled() ? 3 : 0},
            {Kind::Disconnect, 4},
            {Kind::Idle, 10},
        };
        int total = 0;
        for (const Choice& c : choices)
            total += c.weight;
        int pick = int(m_rng.bounded(quint32(total)));
        m_kind = Kind::Idle;
        for (const Choice& c : choices) {
            if (pick < c.weight) {
                m_kind = c.kind;
                break;
            }
            pick -= c.weight;
        }
        switch (m_kind) {
        case Kind::Remark: {
            const QString text = remarkText();
            const int rowPick = int(between(0, 1000));
            m_what = QStringLiteral("remark \"%1\"").arg(text);
            auto target = std::make_shared<std::optional<Place>>();
            // The person double-clicks the empty Remarks cell of a logged row
            // of the sheet in front, then types; a sheet without one gets no
            // remark.
            input(between(300, 3000), [this, target, rowPick] {
                const Snapshot& s = m_base;
                const int sheet = shownSheet();
                const int col = remarksColumn(s, sheet);
                if (col == 0)
                    return;
                std::set<int> logged;
                for (const auto& [p, v] : s.cells)
                    if (std::get<0>(p) == sheet && !m_typed.count(p))
                        logged.insert(std::get<1>(p));
                QList<int> empty;
                for (const int r : logged)
                    if (s.at({sheet, r, col}).isEmpty())
                        empty << r;
                if (empty.isEmpty())
                    return;
                const int row = empty.at(rowPick % empty.size());
                // A locked cell of a protected sheet takes no remark.
                if (m_book->Sheet() == sheet && m_book->EnableProtection() && m_book->CellLocked(row, col)) {
                    m_what += QStringLiteral(": the Remarks cell of row %1 is locked, left").arg(row);
                    return;
                }
                activate();
                m_what += QStringLiteral(" into sheet %1 row %2 column %3, double-clicked%4").arg(sheet).arg(row).arg(col).arg(moment());
                *target = Place{sheet, row, col};
                const QPoint at = cellCentre(row, col);
                QTest::mouseClick(m_book->view()->viewport(), Qt::LeftButton, Qt::NoModifier, at);
                QTest::mouseDClick(m_book->view()->viewport(), Qt::LeftButton, Qt::NoModifier, at);
            });
            typeKeys(text, 80, 300, [target] { return target->has_value(); });
            input(0, [this, target, text] {
                if (target->has_value())
                    m_typed[**target] = text;
            });
            break;
        }
        case Kind::ClickCell: {
            // A cell of the sheet in front when the person clicks, in its
            // rows up to two below the last one filled and in the columns
            // it shows (the sheet in front then may not be the one in
            // front now).
            const int rowPick = int(between(0, 100000));
            const int colPick = int(between(0, 100000));
            m_what = QStringLiteral("click a cell");
            input(between(300, 3000), [this, rowPick, colPick] {
                const int sheet = shownSheet();
                int lastRow = 0;
                for (const auto& [p, v] : m_base.cells)
                    if (std::get<0>(p) == sheet)
                        lastRow = std::max(lastRow, std::get<1>(p));
                QTableView* view = m_book->view();
                QList<int> shownColumns;
                for (int c = 1; c <= view->model()->columnCount(); ++c)
                    if (!view->isColumnHidden(c - 1))
                        shownColumns << c;
                if (shownColumns.isEmpty())
                    return;
                const int r = 1 + rowPick % (lastRow + 2);
                const int c = shownColumns.at(colPick % shownColumns.size());
                activate();
                m_clicked = {Place{sheet, r, c}, m_writes};
                m_what = QStringLiteral("click row %1 column %2 of sheet %3%4").arg(r).arg(c).arg(sheet).arg(moment());
                QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, cellCentre(r, c));
            });
            break;
        }
        case Kind::ClickTab: {
            const int sheets = m_book->NumSheets();
            const int pick = int(between(1, sheets - 1));
            m_what = QStringLiteral("click a sheet tab");
            input(between(300, 5000), [this, pick, sheets] {
                const int sheet = (shownSheet() - 1 + pick) % sheets + 1;
                m_userTab = sheet;
                m_what = QStringLiteral("click the tab of sheet %1 (%2)%3").arg(sheet).arg(m_book->SheetName(sheet), moment());
                activate();
                QTabBar* tabs = m_book->tabBar();
                QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(sheet - 1).center());
            });
            break;
        }
        case Kind::Save:
        case Kind::Export: {
            static const QString chars = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789");
            const bool exporting = m_kind == Kind::Export;
            QPushButton* button = exporting ? w.b_export : w.b_save;
            const QString command = exporting ? QStringLiteral("Export") : QStringLiteral("Save");
            m_exported = exporting;
            m_savedName = exporting ? QStringLiteral("e") : QStringLiteral("s");
            const int length = int(between(3, 10));
            for (int i = 0; i < length; ++i)
                m_savedName += chars.at(int(m_rng.bounded(quint32(chars.size()))));
            m_savedName += exporting ? QStringLiteral(".csv") : QStringLiteral(".xls");
            // The person who knows the dialog comes types the file's whole
            // path and Enter right after the click, before the dialog is
            // shown, often as a reading begins; or waits for the dialog.
            const bool atOnce = exporting || m_rng.bounded(2u) == 0;
            const bool inWait = m_rng.bounded(3u) != 0;
            m_what = QStringLiteral("%1 as \"%2\"%3").arg(command, m_savedName, atOnce ? QStringLiteral(", typed at once") : QString());
            auto dialog = std::make_shared<QPointer<QFileDialog>>();
            input(between(300, 3000), [this, button] {
                // Save disabled by the window itself (not by a wait): the
                // person sees it and leaves it.
                if (!button->isEnabled() && !platform::InsideWait()) {
                    m_inputs.clear();
                    m_kind = Kind::Idle;
                    m_what += QStringLiteral(": %1 disabled, left").arg(button->text());
                    return;
                }
                m_what += moment() + (button->isEnabled() ? QString() : QStringLiteral(" (disabled by the wait)"));
                activate();
                click(button);
            }, inWait ? duringWait(8000) : std::function<bool()>{}, QStringLiteral("a reading"));
            if (atOnce) {
                typeKeys(QDir(saveFolder()).filePath(m_savedName), 30, 150);
                break;
            }
            // The person sees the dialog, goes to the folder and clicks into the name.
            input(between(500, 1500), [this, dialog] {
                if (dialog->isNull())
                    return;
                (*dialog)->setDirectory(saveFolder());
                if (auto* name = (*dialog)->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
                    QTest::mouseClick(name, Qt::LeftButton);
                    QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
                }
            }, [dialog] {
                for (QWidget* top : QApplication::topLevelWidgets())
                    if (auto* d = qobject_cast<QFileDialog*>(top); d && d->isVisible())
                        *dialog = d;
                return !dialog->isNull();
            }, QStringLiteral("the Save dialog"));
            typeKeys(m_savedName, 100, 250);
            break;
        }
        case Kind::KeyRemarks: {
            // Remarks typed by keyboard: the Remarks cell of a logged row
            // double-clicked, a remark, a key that moves the current cell
            // (an arrow, Tab, or Enter and Down) and the next remark at
            // once, ..., and Enter or Page Down after the last.
            const int count = int(between(2, 4));
            const int rowPick = int(between(0, 1000));
            struct Move {
                QList<Key> keys;
                Qt::Key key;   // the move to the next cell
                const char* name;
            };
            static const Move moves[] = {
                {{{Qt::Key_Down, QString()}}, Qt::Key_Down, "Down"},
                {{{Qt::Key_Up, QString()}}, Qt::Key_Up, "Up"},
                {{{Qt::Key_Tab, QStringLiteral("\t")}}, Qt::Key_Tab, "Tab"},
                {{{Qt::Key_Return, QString()}, {Qt::Key_Down, QString()}}, Qt::Key_Down, "Enter, Down"},
            };
            QStringList texts;
            QList<int> picks;
            for (int k = 0; k < count; ++k) {
                texts << remarkText();
                if (k + 1 < count)
                    picks << int(m_rng.bounded(4u));
            }
            const bool pageDown = m_rng.bounded(2u) == 0;
            const bool inWait = m_rng.bounded(3u) != 0;
            m_what = QStringLiteral("remarks by keyboard");
            // The cells of the remarks as the moves lead; the chain ends
            // before a move to a cell that is not the user's to type into.
            auto cells = std::make_shared<QList<Place>>();
            input(between(300, 3000), [this, cells, rowPick, picks, pageDown] {
                const int sheet = shownSheet();
                const int col = remarksColumn(m_base, sheet);
                if (col == 0)
                    return;
                std::set<int> logged;
                for (const auto& [p, v] : m_base.cells)
                    if (std::get<0>(p) == sheet && !m_typed.count(p))
                        logged.insert(std::get<1>(p));
                QList<int> empty;
                for (const int r : logged)
                    if (m_base.at({sheet, r, col}).isEmpty() && !m_typed.count({sheet, r, col}))
                        empty << r;
                if (empty.isEmpty())
                    return;
                Place at{sheet, empty.at(rowPick % empty.size()), col};
                // The double click opens the Remarks cell (and the one
                // beside it) to typing.
                activate();
                const QPoint centre = cellCentre(std::get<1>(at), col);
                QTest::mouseClick(m_book->view()->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
                QTest::mouseDClick(m_book->view()->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
                if (!mayEdit(std::get<1>(at), col)) {
                    m_what += QStringLiteral(": the Remarks cell of row %1 stays locked, left").arg(std::get<1>(at));
                    return;
                }
                QStringList said;
                *cells << at;
                for (const int pick : picks) {
                    const std::optional<Place> next = keyMove(at, moves[pick].key);
                    if (!next || cells->contains(*next))
                        break;
                    said << QString::fromLatin1(moves[pick].name);
                    at = *next;
                    *cells << at;
                }
                said << (pageDown ? QStringLiteral("Page Down") : QStringLiteral("Enter"));
                m_what = QStringLiteral("%1 remarks by keyboard from sheet %2 row %3 column %4 (%5)%6")
                             .arg(cells->size())
                             .arg(sheet)
                             .arg(std::get<1>(cells->first()))
                             .arg(col)
                             .arg(said.join(QStringLiteral(", ")), moment());
            }, inWait ? duringWait(8000) : std::function<bool()>{}, QStringLiteral("a reading"));
            for (qsizetype k = 0; k < texts.size(); ++k) {
                // Each remark's keys and the move after them, typed only
                // when the chain reaches that far.
                auto live = [cells, k] { return k < cells->size(); };
                typeKeyList(keysOf(texts.at(k)), 40, 200, live);
                if (k + 1 < texts.size())
                    typeKeyList(moves[picks.at(k)].keys, 20, 150, [cells, k] { return k + 1 < cells->size(); });
                else
                    typeKeyList({{pageDown ? Qt::Key_PageDown : Qt::Key_Return, QString()}}, 20, 150, live);
                if (k + 1 < texts.size())
                    typeKeyList({{pageDown ? Qt::Key_PageDown : Qt::Key_Return, QString()}}, 20, 150,
                                [cells, k] { return k + 1 == cells->size(); });
            }
            input(0, [this, cells, texts] {
                for (qsizetype k = 0; k < cells->size(); ++k)
                    m_typed[cells->at(k)] = texts.at(k);
            });
            break;
        }
        case Kind::Close:
        case Kind::Exit: {
            // The window's close box or Exit, clicked with rows not saved,
            // often as a reading begins: the program asks whether to save
            // them (answered Cancel), or says why it does not close.
            const bool byBox = m_kind == Kind::Close;
            m_what = byBox ? QStringLiteral("close the window") : QStringLiteral("Exit");
            input(between(300, 3000), [this, &w, byBox] {
                m_what += moment();
                m_closedBy = m_what;
                activate();
                if (!byBox) {
                    click(w.b_exit);
                    return;
                }
                // As the window manager asks a window to close.
                if (QWindow* window = w.windowHandle())
                    window->close();
                else
                    w.close();
            }, m_rng.bounded(3u) != 0 ? duringWait(8000) : std::function<bool()>{}, QStringLiteral("a reading"));
            break;
        }
        case Kind::LogSample:
            m_what = QStringLiteral("Log Sample");
            input(between(300, 3000), [this, &w] {
                m_what += moment();
                click(w.b_logsample);
            });
            break;
        case Kind::Autolog:
            m_what = Globals::AutologOn ? QStringLiteral("Stop Autolog") : QStringLiteral("Autolog");
            input(between(300, 3000), [this, &w] {
                m_what += moment();
                click(w.b_autolog);
            });
            break;
        case Kind::Disconnect:
            m_what = QStringLiteral("Disconnect");
            m_chosenModel.clear();
            input(between(300, 3000), [this, &w] { click(w.b_connect); });
            break;
        default:
            m_what = QStringLiteral("look at the readings");
            input(between(2000, 15000), [] {});
            break;
        }
    }
    m_due = m_win->clock->now() + (m_inputs.empty() ? 0 : m_inputs.front().after);
}

Outcome Soak::run()
{
    for (const FamilyModels& f : Table())
        for (const QString& m : f.models)
            if (const QString& problem = referenceOf(m).problem; !problem.isEmpty()) {
                m_out.failure = QStringLiteral("seed %1: no reference: %2").arg(m_out.seed).arg(problem);
                return m_out;
            }
    m_win = std::make_unique<Window>(m_model, int(between(2, 12)) * 1000);
    m_book = m_win->w.F1Book1;
    QObject::connect(m_book, &platform::book::F1Book::EndRecalc, m_ctx.get(), [this] { ++m_writes; });
    m_chosenModel = m_model;
    const qint64 start = m_win->clock->now();
    m_base = snapshot(*m_book);
    plan();
    m_pump.start();
    m_loop.exec();
    m_pump.stop();
    m_ctx.reset();
    m_out.meterMs = m_win->clock->now() - start;
    m_out.messages = m_win->prompts.told;
    m_win.reset();
    return m_out;
}

} // namespace

QStringList Families()
{
    QStringList names;
    for (const FamilyModels& f : Table())
        names << QString::fromLatin1(f.family);
    return names;
}

QStringList ModelsOf(const QString& family)
{
    for (const FamilyModels& f : Table())
        if (family == QLatin1String(f.family))
            return f.models;
    return {};
}

QString Outcome::summary() const
{
    return QStringLiteral("seed %1 %2 (%3): %4 steps, %5 rows, %6 keys, %7 saves, %8 model changes, %9 s of meter time")
        .arg(seed)
        .arg(family, model)
        .arg(steps)
        .arg(rowsLogged)
        .arg(keysTyped)
        .arg(saves)
        .arg(modelChanges)
        .arg(meterMs / 1000);
}

Outcome Run(quint32 seed, const QString& family, int steps)
{
    if (ModelsOf(family).isEmpty()) {
        Outcome o;
        o.seed = seed;
        o.family = family;
        o.failure = QStringLiteral("no family \"%1\" (%2)").arg(family, Families().join(QStringLiteral(", ")));
        return o;
    }
    Soak soak(seed, family, steps);
    return soak.run();
}

} // namespace usersoak
