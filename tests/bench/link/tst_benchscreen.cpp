// The bench window as the user meets it inside the main window, on a screen of
// 1280 x 1024 pixels: every bench model of the shipped database chosen in the
// model list, and one model of each family connected to its simulator with a
// reading on the display, in English and in Greek, at the main window's start
// size and maximised. Each time:
// - every visible control can be clicked at its centre (nothing covers it and
//   its parent does not cut it off);
// - no two visible controls of the same parent overlap;
// - every caption, display text and column heading fits its control;
// - the grid reaches the window's right edge and its columns fill it;
// - no frame is shown with nothing in it.
#include "BenchFixture.h"
#include "CaptionCheck.h"
#include "ShippedModels.h"

#include "core/ArkiFunzFiles.h"
#include "core/Globals.h"
#include "core/IniFiles.h"
#include "core/InstanceMutex.h"
#include "core/InstrumentDatabase.h"
#include "app/MainWindow.h"
#include "app/SubsystemWiring.h"
#include "core/Subsystems.h"
#include "bench/BenchClock.h"
#include "bench/Fbench.h"
#include "core/PhotometerModels.h"
#include "platform/book/F1Book.h"
#include "platform/clock/Clock.h"
#include "platform/comm/MSComm.h"
#include "platform/ui/FitText.h"
#include "platform/ui/ScriptedPrompts.h"
#include "platform/ui/Twips.h"
#include "sim/BenchTableMeter.h"
#include "sim/KTXYZMeter.h"
#include "sim/PhotometerMeter.h"
#include "sim/RQ197XMeter.h"
#include "sim/RQ556XXMeter.h"
#include "sim/RQ988Meter.h"
#include "sim/RQ99XMeter.h"
#include "sim/ThermometerMeter.h"
#include "sim/TurbidityMeter.h"
#include "workbook/WorkbookGlobals.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

namespace {

// Panels and frames that hold controls; any other widget is one control,
// whatever it is made of inside.
bool isContainer(const QWidget* w)
{
    // The exact class name is compared because QLabel, QTableView and many others derive from
    // QFrame; a qobject_cast would take them for panels and ScreenFaults would walk into their
    // inner parts.
    const QByteArray cls = w->metaObject()->className();
    return cls == "QFrame" || cls == "QWidget" || cls == "QGroupBox";
}

QList<QWidget*> shownChildren(QWidget* parent)
{
    // Direct children only, since ScreenFaults goes down level by level. isHidden() tests the
    // widget's own hidden state, and isWindow() leaves out popups and dialogs, which have a parent
    // but are not laid out inside it.
    QList<QWidget*> out;
    for (QObject* o : parent->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (w && !w->isWindow() && !w->isHidden())
            out << w;
    }
    return out;
}

QString nameOf(const QWidget* w)
{
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

QString textOf(const QWidget* w)
{
    // Casts, not class names, so that subclasses of these controls give their text too. Any other
    // kind of widget gives an empty text, which showsSomething() counts as nothing shown.
    if (auto* l = qobject_cast<const QLabel*>(w))
        return l->text();
    if (auto* b = qobject_cast<const QAbstractButton*>(w))
        return b->text();
    if (auto* e = qobject_cast<const QLineEdit*>(w))
        return e->text();
    if (auto* e = qobject_cast<const QPlainTextEdit*>(w))
        return e->toPlainText();
    if (auto* c = qobject_cast<const QComboBox*>(w))
        return c->currentText();
    return {};
}

bool showsSomething(QWidget* frame)
{
    // The search goes through all levels below the frame, and isVisibleTo() rules out a control
    // inside a hidden inner panel. The frame's own title does not count, as the frame itself is
    // not among its descendants.
    for (QWidget* w : frame->findChildren<QWidget*>())
        if (w->isVisibleTo(frame) && !textOf(w).trimmed().isEmpty())
            return true;
    return false;
}

// Display texts (marked as keeping their design width, so the caption check
// leaves them out): the text must fit the label's box, in width and height.
void displayTexts(QWidget* root, QStringList& faults)
{
    for (QLabel* l : root->findChildren<QLabel*>()) {
        if (!l->isVisibleTo(root) || !platform::ui::KeepsDesignWidth(l) || l->text().isEmpty())
            continue;
        if (l->objectName() == QLatin1String("status"))
            continue;   // messages, not captions
        // The contents rectangle leaves out the label's frame and margins, so the text is measured
        // against the space it can really use.
        const QRect room = l->contentsRect();
        // A wrapped text adapts to the width, so the height it needs at that width is what can
        // fail. The line measure below would treat each paragraph as one unbroken line and report
        // false faults.
        if (l->wordWrap()) {
            const int need = l->heightForWidth(room.width());
            if (need > room.height())
                faults << QStringLiteral("%1 \"%2\": %3 px high, room %4 px").arg(nameOf(l), l->text()).arg(need).arg(room.height());
            continue;
        }
        // Without wrapping, the widest line sets the width and the number of lines sets the
        // height: "12\n345" needs the width of "345" and twice the font height.
        const QFontMetrics fm = l->fontMetrics();
        const QStringList lines = l->text().split(QLatin1Char('\n'));
        int need = 0;
        for (const QString& line : lines)
            need = std::max(need, fm.horizontalAdvance(line));
        if (need > room.width() || int(lines.size()) * fm.height() > room.height())
            faults << QStringLiteral("%1 \"%2\": %3 x %4 px, room %5 x %6 px")
                          .arg(nameOf(l), l->text())
                          .arg(need)
                          .arg(int(lines.size()) * fm.height())
                          .arg(room.width())
                          .arg(room.height());
    }
}

// The column headings of every sheet of the grid fit their columns.
void headings(platform::book::F1Book& book, QStringList& faults)
{
    QHeaderView* h = book.view()->horizontalHeader();
    // The sheet the window was showing is remembered and put back at the end, because the grid
    // checks that follow in ScreenFaults measure the view as it then stands.
    const int current = book.Sheet();
    // The style keeps this margin on both sides of a heading, so the text needs its own width plus
    // two margins.
    const int margin = 2 * h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
    for (int s = 1; s <= book.NumSheets(); ++s) {
        book.SetSheet(s);
        // Lets the view take over the new sheet before its column widths are read.
        QCoreApplication::processEvents();
        for (int c = 1; c <= book.MaxCol(); ++c) {
            // Book columns count from 1 and header sections from 0, so column 1 is section 0. A
            // hidden section has size 0 and would fail for any heading.
            if (h->isSectionHidden(c - 1))
                continue;
            const QString text = book.ColText(c);
            const int need = h->fontMetrics().horizontalAdvance(text) + margin;
            if (!text.isEmpty() && need > h->sectionSize(c - 1))
                faults << QStringLiteral("sheet %1 column %2 \"%3\": %4 px, column %5 px")
                              .arg(s)
                              .arg(c)
                              .arg(text)
                              .arg(need)
                              .arg(h->sectionSize(c - 1));
        }
    }
    book.SetSheet(current);
    QCoreApplication::processEvents();
}

// What is wrong with the window as it is shown now (once the layout the
// last changes asked for is done).
QStringList ScreenFaults(bench::Fbench& w)
{
    // Several passes, because handling one layout request can post another; a single pass could
    // measure positions that are still about to change.
    for (int i = 0; i < 4; ++i)
        QCoreApplication::processEvents();
    QStringList faults;
    // Controls, container by container.
    QList<QWidget*> parents{&w};
    // A breadth-first walk: each pass takes one container from the front of the list and adds the
    // containers found in it at the back, until none is left.
    while (!parents.isEmpty()) {
        QWidget* parent = parents.takeFirst();
        const QList<QWidget*> shown = shownChildren(parent);
        for (QWidget* c : shown) {
            const QPoint centre = c->mapTo(&w, c->rect().center());
            // childAt() gives the deepest widget at the point, so a hit on an inner part of the
            // control, such as a table's viewport, is also right. A null hit means the centre lies
            // outside the window or on bare background, and is reported as "nothing".
            QWidget* hit = w.childAt(centre);
            if (hit != c && !c->isAncestorOf(hit))
                faults << QStringLiteral("%1 at (%2,%3) %4x%5: its centre finds %6")
                              .arg(nameOf(c))
                              .arg(centre.x())
                              .arg(centre.y())
                              .arg(c->width())
                              .arg(c->height())
                              .arg(hit ? nameOf(hit) : QStringLiteral("nothing"));
            // Geometry is in the parent's coordinates, hence the comparison with the parent's own
            // rectangle: in a parent 300 px wide, a control at x 250 that is 100 px wide ends at x
            // 349 and is reported as cut.
            if (!parent->rect().contains(c->geometry()))
                faults << QStringLiteral("%1 at (%2,%3) %4x%5 is cut by %6 (%7x%8)")
                              .arg(nameOf(c))
                              .arg(c->x())
                              .arg(c->y())
                              .arg(c->width())
                              .arg(c->height())
                              .arg(nameOf(parent))
                              .arg(parent->width())
                              .arg(parent->height());
            if (isContainer(c))
                parents << c;
            if (auto* g = qobject_cast<QGroupBox*>(c); g && !showsSomething(g))
                faults << QStringLiteral("%1 is shown with nothing in it").arg(nameOf(g));
        }
        // Starting j after i looks at each pair once and never at a control with itself. Controls
        // that merely touch pass: one at x 0 and 10 px wide ends at x 9, so a neighbour starting
        // at x 10 does not intersect it.
        for (qsizetype i = 0; i < shown.size(); ++i)
            for (qsizetype j = i + 1; j < shown.size(); ++j)
                if (shown[i]->geometry().intersects(shown[j]->geometry()))
                    faults << QStringLiteral("%1 overlaps %2 (in %3)")
                                  .arg(nameOf(shown[i]), nameOf(shown[j]), nameOf(parent));
    }
    // The bench window is shown whole in the main window's area.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w.parentWidget()); sub && sub->mdiArea()) {
        const QRect area = sub->mdiArea()->viewport()->rect();
        // The position of w is relative to its subwindow and is mapped from there to the area's
        // viewport. The rectangle covers w alone, without the subwindow's title bar and borders.
        const QRect inside(sub->mapTo(sub->mdiArea()->viewport(), w.geometry().topLeft()), w.size());
        if (!area.contains(inside))
            faults << QStringLiteral("the bench window (%1,%2) %3x%4 is cut by the main window's area %5x%6")
                          .arg(inside.x())
                          .arg(inside.y())
                          .arg(inside.width())
                          .arg(inside.height())
                          .arg(area.width())
                          .arg(area.height());
    }
    faults << CutCaptions(&w);
    displayTexts(&w, faults);
    headings(*w.F1Book1, faults);

    // The grid reaches the window's right edge, at least as wide as the
    // workbook width the screen gives; its columns fill it.
    const QRect grid(w.F1Book1->mapTo(&w, QPoint(0, 0)), w.F1Book1->size());
    // The smaller of two widths, so that a window narrower than the workbook is not asked for more
    // than it has. At 96 dpi a pixel is 15 twips, so the 7035 twips add 469 px to the book width.
    const int least = std::min(w.width() - 8, int(platform::ui::twipsToPixelsX(Globals::BookWidth + 7035, &w)));
    // Eight pixels of slack are allowed at the right: in a window 800 px wide the grid's last
    // pixel must be at x 792 or beyond. The width is tested as well, since a grid pushed to the
    // right could reach the edge and still be too narrow.
    if (grid.right() < w.width() - 8 || grid.width() < least)
        faults << QStringLiteral("the grid spans x %1 to %2 of a window %3 px wide (at least %4 px)")
                      .arg(grid.left())
                      .arg(grid.right())
                      .arg(w.width())
                      .arg(least);
    QTableView* view = w.F1Book1->view();
    // length() is the sum of the column widths; if it is less than the viewport's width, a blank
    // strip shows beside the last column. The test applies only while the view is not scrolled
    // sideways.
    if (view->horizontalScrollBar()->value() == 0 && view->horizontalHeader()->length() < view->viewport()->width())
        faults << QStringLiteral("the columns end at %1 px of a grid %2 px wide")
                      .arg(view->horizontalHeader()->length())
                      .arg(view->viewport()->width());
    return faults;
}

// The main window in Bench-Top operation with its bench window, from the
// application folder set up by the caller.
struct Program {
    explicit Program(bool maximised)
    {
        // These are process-wide globals and one run builds many Programs, so each sets them
        // afresh, before the main window is made.
        Globals::PortableMode = 0;
        Globals::AppVersionText = QStringLiteral("1.0");
        // As the start-up window does: the photometer codes of the database.
        Modulo1::PhotometerModelCodes = {};
        Modulo1::LoadPhotometerModelList();
        main = new app::MainWindow();
        main->MDIForm_Load();
        if (maximised)
            main->showMaximized();
        else
            main->show();
        // A window that is not exposed in time gives only a warning here, since a constructor
        // cannot end the test function; the checks that follow decide.
        if (!QTest::qWaitForWindowExposed(main))
            qWarning("the main window was never shown");
        QCoreApplication::processEvents();
        // The bench window is taken from the first subwindow present after loading. With no
        // subwindow, or one of another type, bench stays null, which is why each test checks
        // p.bench before using it.
        const auto subs = main->mdiArea()->subWindowList();
        bench = subs.isEmpty() ? nullptr : qobject_cast<bench::Fbench*>(subs.first()->widget());
    }
    ~Program()
    {
        // The port is closed while the bench window still exists. This also covers a test that
        // returns early from a failed check with the meter still connected.
        if (bench && bench->MSComm1->PortOpen())
            bench->MSComm1->setPortOpen(false);
        main->hide();
        delete main;
    }
    // Owned here and deleted by the destructor; bench below is a borrowed pointer into this window
    // and must not be used after that.
    app::MainWindow* main = nullptr;
    bench::Fbench* bench = nullptr;
};

QString dictionary(const QString& language)
{
    // Any language other than "Greek" gets the English dictionary.
    return language == QLatin1String("Greek") ? QStringLiteral("8944gr.voc") : QStringLiteral("8944en.voc");
}

QString listed(const QStringList& faults, int most = 12)
{
    // Every fault goes to the log, while the returned failure message is kept short: of 15 faults
    // it holds the first 12 and then "... and 3 more".
    for (const QString& f : faults)
        qInfo().noquote() << f;
    QStringList shown = faults.mid(0, most);
    if (faults.size() > most)
        shown << QStringLiteral("... and %1 more").arg(faults.size() - most);
    return shown.join(QLatin1Char('\n'));
}

// The simulated meter of a family, served in-process on the virtual clock.
std::unique_ptr<platform::comm::LoopPeer> meterFor(const QString& family, const QString& model)
{
    // The keys must match the first column of the rows in connected_data(). An unlisted key falls
    // through to the RQ556XX meter at the end, which is how "rq556xx" itself is served, so a new
    // family needs its own branch.
    if (family == QLatin1String("table"))
        return std::make_unique<sim::BenchTableMeter>(simRow(shippedRow(model)));
    if (family == QLatin1String("rq99x"))
        return std::make_unique<sim::RQ99XMeter>(model, QStringLiteral("04"));
    if (family == QLatin1String("ktxyz"))
        return std::make_unique<sim::KTXYZMeter>(model);
    if (family == QLatin1String("rq988"))
        return std::make_unique<sim::RQ988Meter>();
    if (family == QLatin1String("rq197x"))
        return std::make_unique<sim::RQ197XMeter>(model);
    if (family == QLatin1String("photometer")) {
        auto meter = std::make_unique<sim::PhotometerMeter>(model);
        meter->requiredBaud = 0;   // the line's rate is the settings' business here
        return meter;
    }
    if (family == QLatin1String("thermometer"))
        return std::make_unique<sim::ThermometerMeter>(model);
    if (family == QLatin1String("turbidity"))
        return std::make_unique<sim::TurbidityMeter>();
    return std::make_unique<sim::RQ556XXMeter>(model);
}

// Whether the display of the model shows a reading.
bool readingShown(bench::Fbench& w)
{
    // A missing or hidden label, an empty text and the "----" placeholder all count as no reading;
    // any other text counts as one. isVisible() requires the whole chain of parents to be shown,
    // so the main window must be up.
    auto value = [](const QLabel* l) { return l && l->isVisible() && !l->text().isEmpty() && l->text() != QLatin1String("----"); };
    if (value(w.LCD[0]) || value(w.ThermoLcd[0]))
        return true;
    // This panel's labels are found by the start of their object names, so renaming them would
    // make connected() wait in vain for a reading.
    for (QLabel* l : w.RQ197XLCDPanel[1]->findChildren<QLabel*>())
        if (l->objectName().startsWith(QLatin1String("LCD1_")) && value(l))
            return true;
    return false;
}

} // namespace

// everyModel() keeps one Program for each language and size and switches it through all models;
// connected() starts a new Program for each model and language. Both collect faults as text and
// check them at the end, so one bad control does not hide the rest.
class TestBenchScreen : public QObject {
    Q_OBJECT
    QStringList m_models;

private Q_SLOTS:
    void initTestCase()
    {
        app::SetEndProgramHandler([] {});
        app::RegisterSubsystems();
        // Read once and shared by the rows of everyModel(), which takes the first entry as its
        // starting model; the check below therefore rules out an empty list.
        m_models = ShippedBenchModels();
        QVERIFY(!m_models.isEmpty());
        // A skip in initTestCase() skips the whole class: the faults are measured in pixels, so
        // results from another screen size would not be comparable.
        const QSize screen = QGuiApplication::primaryScreen()->size();
        if (screen != QSize(1280, 1024))
            QSKIP("the screen is not 1280 x 1024 pixels");
    }

    void everyModel_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("maximised");
        // Two languages by two window sizes make four rows, each running through the whole model
        // list.
        for (const char* language : {"English", "Greek"}) {
            QTest::addRow("%s, start size", language) << QString::fromLatin1(language) << false;
            QTest::addRow("%s, maximised", language) << QString::fromLatin1(language) << true;
        }
    }
    void everyModel()
    {
        QFETCH(QString, language);
        QFETCH(bool, maximised);
        // No meter: the models are only chosen.
        WindowRoad road(m_models.first(), QStringLiteral("/nonexistent/8944-bench"));
        // Written before the Program is built, so that the main window starts with this dictionary
        // already set.
        road.writeIni("General", "Dictionary", dictionary(language));
        platform::ui::ScriptedPrompts script;
        QStringList faults;
        {
            // The inner scope ends the Program before the script is checked, so prompts raised
            // while the window closes are counted too. The road, declared outside it, outlives the
            // window.
            Program p(maximised);
            QVERIFY(p.bench);
            for (const QString& model : m_models) {
                ArkiFunz::SelectComboText(p.bench->cmb_model, model);
                QCoreApplication::processEvents();
                // A wrong model is noted as a fault instead of ending the test, so the remaining
                // models are still looked at.
                if (Globals::CurrentModel.trimmed() != model)
                    faults << model + QStringLiteral(": not chosen");
                for (const QString& f : ScreenFaults(*p.bench))
                    faults << model + QStringLiteral(": ") + f;
            }
            // Taken after the loop, so the picture shows the last model of the list.
            SaveScreenshot(p.main, QStringLiteral("bench-screen-%1-%2").arg(language, maximised ? QStringLiteral("max") : QStringLiteral("start")));
        }
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QVERIFY2(faults.isEmpty(), qPrintable(listed(faults)));
    }

    void connected_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("language");
        // Each row pairs the key for meterFor() with a model name. Ten rows in two languages give
        // twenty runs; "ktxyz" appears twice, with two different models.
        const char* const rows[][2] = {
            {"table", "PH 647"},      {"rq99x", "RQ 997"},       {"ktxyz", "RQ 779"},
            {"ktxyz", "KT 704"},      {"rq988", "RQ 988"},       {"rq197x", "RQ 1979"},
            {"photometer", "Y644"},   {"thermometer", "RQ 56869R"}, {"turbidity", "TZ 9444-77"},
            {"rq556xx", "RQ 9644"},
        };
        for (const char* language : {"English", "Greek"})
            for (const auto& r : rows)
                QTest::addRow("%s, %s", r[1], language) << QString::fromLatin1(r[0]) << QString::fromLatin1(r[1])
                                                        << QString::fromLatin1(language);
    }
    void connected()
    {
        QFETCH(QString, family);
        QFETCH(QString, model);
        QFETCH(QString, language);
        // Declared first and so destroyed last, after the window and the meter. Time on this clock
        // moves on when the loops below advance it, so long waits cost little real time.
        platform::ScopedVirtualClock clock;
        // The road receives a bare pointer to the meter, so the meter is declared before the road
        // and outlives both it and the Program.
        const std::unique_ptr<platform::comm::LoopPeer> meter = meterFor(family, model);
        WindowRoad road(model, meter.get());
        road.writeIni("General", "Dictionary", dictionary(language));
        platform::ui::ScriptedPrompts script;
        QStringList faults;
        {
            Program p(false);
            QVERIFY(p.bench);
            bench::Fbench& w = *p.bench;
            // The test does not pick the model in the list; it must already be current from the
            // settings the road prepared.
            QCOMPARE(Globals::CurrentModel.trimmed(), model);
            w.b_connect->click();
            // Connecting must raise no prompt; if one was asked, the script's report says which.
            QVERIFY2(script.asked().isEmpty(), qPrintable(script.report()));
            QVERIFY(w.MSComm1->PortOpen());
            // At most 4000 ticks of virtual time, ending as soon as a reading shows. Advancing the
            // clock and processing events go together, so that what falls due in a tick is handled
            // before the next one.
            for (int i = 0; i < 4000 && !readingShown(w); ++i) {
                clock->advance(bench::TickMs);
                QCoreApplication::processEvents();
                // The handler is run by hand on each pass while the timer is active, so the loop
                // does not depend on the timer's own interval.
                if (w.tmr_lcd->isActive())
                    w.tmr_lcd_Timer();
            }
            // The photometers and the turbidity meter read on Log Sample.
            if (!readingShown(w) && w.b_logsample->isEnabled()) {
                w.b_logsample->click();
                // Up to 400 steps of 50 ms, which is 20 seconds of virtual time for the requested
                // sample to arrive.
                for (int i = 0; i < 400 && !readingShown(w); ++i) {
                    clock->advance(50);
                    QCoreApplication::processEvents();
                }
            }
            QVERIFY2(readingShown(w), "no reading on the display");
            QCoreApplication::processEvents();
            for (const QString& f : ScreenFaults(w))
                faults << QStringLiteral("start size: ") + f;
            SaveScreenshot(p.main, QStringLiteral("bench-connected-%1-%2").arg(model, language));
            // The same connected window is enlarged with its reading in place, so the second check
            // covers the resizing of a filled display, not a fresh start at full size.
            p.main->showMaximized();
            QCoreApplication::processEvents();
            for (const QString& f : ScreenFaults(w))
                faults << QStringLiteral("maximised: ") + f;
            // The connect button is clicked once more before the window goes; if the port is still
            // open after that, the Program's destructor closes it.
            w.b_connect->click();
        }
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QVERIFY2(faults.isEmpty(), qPrintable(listed(faults)));
    }
};

// The tests see a desktop screen of 1280 x 1024 pixels at 96 dpi, the size
// the workbook width and the window sizes are chosen for.
int main(int argc, char** argv)
{
    // Lives until main() returns, so the screen description is still there when QApplication reads
    // it.
    QTemporaryDir config;
    // Applies just to the plain offscreen platform. Any other platform, or a file that cannot be
    // opened, keeps its own screen, and initTestCase() skips the tests if the size differs.
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen") {
        const QString path = config.filePath(QStringLiteral("screen.json"));
        QFile f(path);
        if (f.open(QIODevice::WriteOnly)) {
            f.write(R"({"screens": [{"name": "screen", "x": 0, "y": 0, "width": 1280, "height": 1024,)"
                    R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
            f.close();
            // Must be set before QApplication is constructed, because the platform plugin and its
            // screens are chosen there.
            qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + path).toUtf8());
        }
    }
    QApplication app(argc, argv);
    TestBenchScreen test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_benchscreen.moc"
