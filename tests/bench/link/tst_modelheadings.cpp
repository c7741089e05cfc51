// A model chosen after a model of several sheets: the one sheet left, or the
// sheets laid, carry the new model's own headings, whichever sheet the old
// model showed (a tab the user clicked, the channel a connect brought
// forward), and the new model's readings are logged and saved under them.
// The real bench window, the models chosen in its list with the keyboard as
// a user does, each meter simulated in-process on the virtual clock.
#include "BenchFixture.h"
#include "MeterSimFixture.h"

#include "core/Globals.h"
#include "core/ModelGroups.h"
#include "core/PhotometerGlobals.h"
#include "bench/Fbench.h"
#include "core/PhotometerModels.h"
#include "families/tz944477/TZ944477.h"
#include "platform/basic/RuntimeError.h"
#include "platform/book/F1Book.h"
#include "platform/book/Workbook.h"
#include "platform/comm/LoopLink.h"
#include "platform/comm/MSComm.h"
#include "platform/comm/PortMap.h"
#include "ShippedModels.h"
#include "sim/KTXYZMeter.h"
#include "sim/PhotometerMeter.h"
#include "sim/RQ197XMeter.h"
#include "sim/RQ556XXMeter.h"
#include "sim/RQ988Meter.h"
#include "sim/RQ99XMeter.h"
#include "sim/ThermometerMeter.h"
#include "sim/TurbidityMeter.h"
#include "workbook/Workbook.h"
#include "workbook/WorkbookGlobals.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QHash>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

// A model of each family the list offers, as the model chosen after.
const QStringList Targets = {
    QStringLiteral("PH 647"), QStringLiteral("RQ 997"),     QStringLiteral("RQ 779"),
    QStringLiteral("RQ 988"), QStringLiteral("RQ 1979"),    QStringLiteral("Y644"),
    QStringLiteral("TZ 9444-77"), QStringLiteral("RQ 9644"), QStringLiteral("RQ 56869R"),
};

std::unique_ptr<sim::Meter> meterFor(const QString& model)
{
    if (bench::IsRQ99X(model))
        return std::make_unique<sim::RQ99XMeter>(model);
    if (bench::IsKtxyzFamily(model))
        return std::make_unique<sim::KTXYZMeter>(model);
    if (bench::IsRQ988(model))
        return std::make_unique<sim::RQ988Meter>();
    if (bench::IsRQ197X(model))
        return std::make_unique<sim::RQ197XMeter>(model);
    if (bench::IsThermometer(model))
        return std::make_unique<sim::ThermometerMeter>(model);
    if (bench::IsTurbidity(model))
        return std::make_unique<sim::TurbidityMeter>();
    if (bench::IsRQ556XX(model))
        return std::make_unique<sim::RQ556XXMeter>(model);
    if (model.startsWith(QLatin1Char('Y')))
        return std::make_unique<sim::PhotometerMeter>(model);
    auto m = std::make_unique<sim::BenchTableMeter>(simRow(shippedRow(model)));
    m->useTypicalReadings();
    return m;
}

// The bench window loaded on a model, its meter served on COM1; a second
// meter, for the model chosen after, waits on a device of its own until
// route() points COM1 at it.
struct Bench {
    explicit Bench(const QString& model) : meter(meterFor(model)), road(model, meter.get())
    {
        TZ944477::ResetState();
        Globals::GetLotPending = false;
        Globals::SbtRequestPending = false;
        Globals::YxxWarnNoAnswer = true;
        Modulo1::PhotometerModelCodes = {};
        Modulo1::LoadPhotometerModelList();
        w.Form_Load();
        w.show();
    }
    ~Bench()
    {
        // The port closed while its meter is still there.
        basic::PassOver([this] {
            if (w.MSComm1->PortOpen())
                w.MSComm1->setPortOpen(false);
        });
        w.hide();
        if (next)
            platform::comm::unregisterLoopDevice(NextDevice);
    }
    // The meter of the model chosen after, on COM1 from now on.
    void route(const QString& model)
    {
        next = meterFor(model);
        platform::comm::registerLoopDevice(NextDevice, next.get());
        platform::comm::setPortLookup([](const QString& key) {
            return key == QLatin1String("COM1") ? NextDevice : QString();
        });
    }
    bool connect()
    {
        QTest::mouseClick(w.b_connect, Qt::LeftButton);
        return w.MSComm1->PortOpen();
    }
    bool disconnect()
    {
        QTest::mouseClick(w.b_connect, Qt::LeftButton);
        return !w.MSComm1->PortOpen();
    }
    // A click on the tab of sheet n, once the tabs show the sheet in front
    // as the user sees them; true when the sheet came in front.
    bool clickTab(int n)
    {
        platform::book::F1Book& book = *w.F1Book1;
        QTabBar* tabs = book.tabBar();
        if (!QTest::qWaitFor([&] { return tabs->isVisible() && tabs->currentIndex() == book.Sheet() - 1; }))
            return false;
        if (n > tabs->count())
            return false;
        QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(n - 1).center());
        return w.F1Book1->Sheet() == n;
    }
    // The model chosen in the list as a user does: the list takes the focus,
    // F4 opens it, the arrow keys go to the model, Return takes it.
    bool choose(const QString& model)
    {
        QComboBox* list = w.cmb_model;
        int target = -1;
        for (int i = 0; i < list->count(); ++i)
            if (list->itemText(i).trimmed() == model)
                target = i;
        if (target < 0)
            return false;
        w.activateWindow();
        if (!QTest::qWaitForWindowActive(&w))
            return false;
        list->setFocus();
        if (!QTest::qWaitFor([list] { return QApplication::focusWidget() == list; }))
            return false;
        QTest::keyClick(list, Qt::Key_F4);
        QAbstractItemView* view = list->view();
        if (!QTest::qWaitFor([view] { return view->isVisible(); }))
            return false;
        for (int at = view->currentIndex().row(); at != target; at += at < target ? 1 : -1)
            QTest::keyClick(view, at < target ? Qt::Key_Down : Qt::Key_Up);
        QTest::keyClick(view, Qt::Key_Return);
        return Globals::CurrentModel.trimmed() == model;
    }

    static inline const QString NextDevice = QStringLiteral("loop:headings-next");
    platform::ScopedVirtualClock clock;
    std::unique_ptr<sim::Meter> meter;
    std::unique_ptr<sim::Meter> next;
    WindowRoad road;
    MeterSimPrompts prompts;
    bench::Fbench w;
};

// What the workbook shows and saves as headings: each sheet's name and the
// headings of its columns (the current sheet left as it was).
QStringList headingsOf(platform::book::F1Book& book)
{
    QStringList look;
    const int current = book.Sheet();
    for (int s = 1; s <= book.NumSheets(); ++s) {
        book.SetSheet(s);
        QStringList columns;
        for (int c = 1; c <= book.MaxCol(); ++c)
            columns << book.ColText(c);
        look << QStringLiteral("[%1] %2").arg(book.SheetName(s), columns.join(QLatin1String(" | ")));
    }
    book.SetSheet(current);
    return look;
}

// The sheets of a model's workbook once connected.
int sheetsWhenConnected(const QString& model)
{
    Bench b(model);
    return b.connect() ? b.w.F1Book1->NumSheets() : 0;
}

// The headings of a model's workbook when the window starts on it.
QStringList ownHeadings(const QString& model)
{
    static QHash<QString, QStringList> known;
    if (!known.contains(model)) {
        Bench b(model);
        known.insert(model, headingsOf(*b.w.F1Book1));
    }
    return known.value(model);
}

// The first row of the current sheet as "heading: value" for each reading
// column (the date and time columns left out).
QStringList rowUnderHeadings(platform::book::Workbook& book, int row, int headingRow = 0)
{
    QStringList cells;
    for (int c = 3; c <= book.MaxCol(); ++c) {
        const QString value = book.TextRC(row, c);
        if (!value.isEmpty())
            cells << (headingRow ? book.TextRC(headingRow, c) : book.ColText(c)) + QStringLiteral(": ") + value;
    }
    return cells;
}

// The model's first Log Sample row under its headings, when the window
// starts on it.
QStringList ownRow(const QString& model)
{
    Bench b(model);
    if (!b.connect())
        return {QStringLiteral("no connect")};
    QTest::mouseClick(b.w.b_logsample, Qt::LeftButton);
    b.w.F1Book1->SetSheet(1);
    return rowUnderHeadings(*b.w.F1Book1, 1);
}

} // namespace

class TestModelHeadings : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Every shipped bench model whose workbook has several sheets once
    // connected, left with each of its sheets in front, then a model of each
    // family: the workbook has the new model's own sheets and headings, as
    // when the window starts on it.
    void ownHeadingsAfterEverySheet_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        for (const QString& from : ShippedBenchModels()) {
            if (!workbook::IsMultiSheetModel(from) || sheetsWhenConnected(from) < 2)
                continue;
            for (const QString& to : Targets)
                if (to != from)
                    QTest::addRow("%s to %s", qPrintable(from), qPrintable(to)) << from << to;
        }
    }
    void ownHeadingsAfterEverySheet()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        const QStringList own = ownHeadings(to);
        QVERIFY(!own.isEmpty());
        Bench b(from);
        int sheets = 0;
        for (int s = 1; sheets == 0 || s <= sheets; ++s) {
            QVERIFY2(b.connect(), qPrintable(b.prompts.script.report()));
            sheets = b.w.F1Book1->NumSheets();
            QVERIFY2(sheets > 1, qPrintable(QString::number(sheets)));
            QVERIFY(b.disconnect());
            QVERIFY2(b.clickTab(s), qPrintable(QStringLiteral("sheet %1 of %2").arg(s).arg(sheets)));
            QVERIFY(b.choose(to));
            const QStringList shown = headingsOf(*b.w.F1Book1);
            QVERIFY2(shown == own, qPrintable(QStringLiteral("sheet %1 in front:\n%2\ninstead of\n%3")
                                                  .arg(s)
                                                  .arg(shown.join(QLatin1Char('\n')), own.join(QLatin1Char('\n')))));
            QVERIFY(b.choose(from));
        }
        QVERIFY2(b.prompts.script.finished(), qPrintable(b.prompts.script.report()));
    }

    // After a model of several sheets left with another sheet than its
    // first in front, the new model's Log Sample row sits under its own
    // headings, in the window and in the saved file.
    void loggedRowUnderOwnHeadings_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("tab");    // the tab clicked before the change; empty: none
        QTest::addColumn<QString>("to");
        // Connect brings the second channel's sheet forward by itself.
        QTest::newRow("RQ 1979 to PH 647") << "RQ 1979" << "" << "PH 647";
        QTest::newRow("RQ 1979 to Y644") << "RQ 1979" << "" << "Y644";
        QTest::newRow("RQ 988 on mV to RQ 997") << "RQ 988" << "mV" << "RQ 997";
        QTest::newRow("RQ 776 on mV to PH 647") << "RQ 776" << "mV" << "PH 647";
        QTest::newRow("RQ 1979 on Ch1 - mV to RQ 9644") << "RQ 1979" << "Ch1 - mV" << "RQ 9644";
    }
    void loggedRowUnderOwnHeadings()
    {
        QFETCH(QString, from);
        QFETCH(QString, tab);
        QFETCH(QString, to);
        const QStringList own = ownHeadings(to);
        const QStringList row = ownRow(to);
        QVERIFY(!row.isEmpty());
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("changed.xls"));

        Bench b(from);
        platform::book::F1Book& book = *b.w.F1Book1;
        QVERIFY(b.connect());
        if (tab.isEmpty()) {
            // The first reading brings the second channel's sheet forward.
            QVERIFY2(QTest::qWaitFor([&] { return book.Sheet() != 1; }), "the first sheet stays in front");
        } else {
            int n = 0;
            for (int s = 1; s <= book.NumSheets(); ++s)
                if (book.SheetName(s).trimmed() == tab)
                    n = s;
            QVERIFY2(n > 1, qPrintable(headingsOf(book).join(QLatin1Char('\n'))));
            QVERIFY(b.clickTab(n));
        }
        QVERIFY(b.disconnect());
        QVERIFY(b.choose(to));
        b.route(to);
        QVERIFY(b.connect());
        QTest::mouseClick(b.w.b_logsample, Qt::LeftButton);
        QCOMPARE(headingsOf(book), own);
        book.SetSheet(1);
        QCOMPARE(rowUnderHeadings(book, 1), row);

        QVERIFY(b.disconnect());
        b.prompts.script.save(path);
        QTest::mouseClick(b.w.b_save, Qt::LeftButton);
        QVERIFY2(b.prompts.script.finished(), qPrintable(b.prompts.script.report()));
        // The file: the header block names the model, its row 13 the
        // columns, the readings below it.
        platform::book::Workbook saved;
        saved.Read(path);
        saved.SetSheet(1);
        QCOMPARE(saved.TextRC(3, 2).trimmed(), to);
        QCOMPARE(rowUnderHeadings(saved, 15, 13), row);
    }
};

QTEST_MAIN(TestModelHeadings)
#include "tst_modelheadings.moc"
