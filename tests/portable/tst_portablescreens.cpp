// The windows of Portable operation as a user meets them on a 1280 x 1024
// screen: every child window the program opens lies inside the main
// window's area, maximised or not, whatever its content (what does not fit
// scrolls inside the window); a downloaded lot shows all its rows; and in
// Greek no text of the main, status, lot and bench windows stays English
// unless it is a token (a unit, a model name, a number); in every language,
// with every portable model, no caption or heading of the main window, the
// status sheet, a lot window and the logger views is cut.
#include "CaptionCheck.h"
#include "PortableFixture.h"
#include "ShippedModels.h"

#include "core/ArkiFunzFiles.h"
#include "core/Globals.h"
#include "core/InstrumentDatabase.h"
#include "app/MainWindow.h"
#include "core/ShellGlobals.h"
#include "app/StartUpWindow.h"
#include "platform/book/F1Book.h"
#include "platform/comm/LoopLink.h"
#include "platform/ui/ScriptedPrompts.h"
#include "portable/StatusWindows.h"
#include "sim/RQ197XMeter.h"
#include "workbook/Flot53377.h"
#include "workbook/LotWindow.h"

#include <QAbstractButton>
#include <QAction>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTabBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using platform::ui::ScriptedPrompts;

namespace {

QMdiArea* areaOf(Fprinter* f)
{
    return f->findChild<QMdiArea*>();
}

// Where a widget sits under root, the same from run to run: class names and
// places among the siblings.
QString placeOf(const QObject* o, const QObject* root)
{
    QStringList path;
    for (; o && o != root; o = o->parent()) {
        const qsizetype at = o->parent() ? o->parent()->children().indexOf(const_cast<QObject*>(o)) : 0;
        path.prepend(QStringLiteral("%1%2").arg(QLatin1String(o->metaObject()->className())).arg(at));
    }
    return path.join(u'/');
}

// Every text a user reads in the main window: its title, the captions of
// its controls and child windows, sheet tabs, and the column headings and
// the first rows of the sheets shown.
QMap<QString, QString> visibleTexts(QWidget* root)
{
    QMap<QString, QString> out;
    out[QStringLiteral("title")] = root->windowTitle();
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (!w->isVisible())
            continue;
        const QString at = placeOf(w, root);
        if (auto* l = qobject_cast<QLabel*>(w))
            out[at] = l->text();
        else if (auto* b = qobject_cast<QAbstractButton*>(w))
            out[at] = b->text();
        else if (auto* g = qobject_cast<QGroupBox*>(w))
            out[at] = g->title();
        else if (auto* s = qobject_cast<QMdiSubWindow*>(w))
            out[at] = s->windowTitle();
        else if (auto* t = qobject_cast<QTabBar*>(w))
            for (int i = 0; i < t->count(); ++i)
                out[at + QStringLiteral("/tab%1").arg(i)] = t->tabText(i);
        if (auto* book = qobject_cast<platform::book::F1Book*>(w)) {
            for (int c = 1; c <= book->MaxCol(); ++c) {
                if (book->view()->isColumnHidden(c - 1))
                    continue;
                out[at + QStringLiteral("/heading%1").arg(c)] = book->ColText(c);
                for (int r = 1; r <= std::min(book->MaxRow(), 12); ++r)
                    out[at + QStringLiteral("/cell%1,%2").arg(r).arg(c)] = book->TextRC(r, c);
            }
        }
    }
    for (auto it = out.begin(); it != out.end();)
        it = it.value().trimmed().isEmpty() ? out.erase(it) : std::next(it);
    return out;
}

// A text every language shows alike: no word at all (numbers, signs), a
// model name, a meter's tag, a unit or a quantity's symbol.
bool isToken(const QString& text)
{
    static const QRegularExpression noWord(QStringLiteral("^[^A-Za-z]*$"));
    static const QRegularExpression modelName(QStringLiteral("^(RQ|KT|PH|TZ|Y) ?[0-9][0-9A-Z-]*$"));
    static const QRegularExpression tag(QStringLiteral("^[0-9A-F]+$"));
    static const QStringList symbols{"pH", "mV", "µS", "°C", "°F", "°C/°F", "ppm", "NTU", "ISE", "mg/L", "OK", "Ok"};
    const QString t = text.trimmed();
    return noWord.match(t).hasMatch() || modelName.match(t).hasMatch() || tag.match(t).hasMatch()
           || symbols.contains(t);
}

// A user who takes the default button of every box and cancels every
// dialog.
class TakeDefaults final : public platform::ui::Prompts {
public:
    TakeDefaults() { platform::ui::installPrompts(this); }
    ~TakeDefaults() override { platform::ui::installPrompts(nullptr); }
    int messageBox(const platform::ui::MessageBoxRequest& r) override
    {
        // Retry would ask again and again.
        const int answer = r.defaultAnswer();
        return answer == platform::ui::Mb::Retry ? r.answers().last() : answer;
    }
    std::optional<platform::ui::FileDialogAnswer> fileDialog(const platform::ui::FileDialogRequest&) override
    {
        return std::nullopt;
    }
    std::optional<platform::ui::PrintDialogAnswer> printDialog(const platform::ui::PrintDialogRequest&) override
    {
        return std::nullopt;
    }
    int showModal(QWidget*) override { return 0; }
};

} // namespace

class PortableScreensTest : public QObject {
    Q_OBJECT
    PortableFixture fx;
    // Kept until the fixture has closed the port and the windows.
    std::unique_ptr<sim::RQ197XMeter> m_rq197x;
    std::unique_ptr<TakeDefaults> m_user;

    // The main window in the given state: maximised, or a window of
    // 900 x 650 in the middle of the screen.
    static void showMain(Fprinter* f, bool maximized)
    {
        if (maximized) {
            f->showMaximized();
        } else {
            f->showNormal();
            f->setGeometry(190, 180, 900, 650);
        }
        QVERIFY(QTest::qWaitForWindowExposed(f));
        QCoreApplication::processEvents();
    }

    // Connected to an RQ 53377 holding lots 1 (25 samples) and 2; lot 1
    // downloaded into its window; null when a step failed.
    Flot53377* rq53377Lot(Fprinter* f, ScriptedPrompts& script)
    {
        f->b_connect->click();
        if (!script.finished() || !Globals::PortableConnected)
            return nullptr;
        Fstatus::instance()->FB1Sts->SetActiveCell(1, 1);
        f->b_getlot->click();
        const QList<Flot53377*> lots = OpenWindows<Flot53377>();
        return script.finished() && lots.size() == 1 ? lots.first() : nullptr;
    }

    void closeLots()
    {
        Globals::NoDiscardPrompt = true;
        for (Flot53377* w : OpenWindows<Flot53377>())
            w->Close();
        Globals::NoDiscardPrompt = false;
    }

    // The texts of the main window of each road in the dictionary given:
    // Portable operation with an RQ 53377 (status, GLP and a lot window)
    // and with a KT 640, then Bench-Top operation with a PH 647.
    QMap<QString, QString> textsIn(const QString& dictionary)
    {
        QMap<QString, QString> texts;
        auto take = [&texts](const QString& road, const QMap<QString, QString>& t) {
            for (auto it = t.cbegin(); it != t.cend(); ++it)
                texts[road + u':' + it.key()] = it.value();
        };
        for (const QString& model : {QStringLiteral("RQ 53377"), QStringLiteral("KT 640")}) {
            fx.tearDown();
            if (!fx.setUp())
                return {};
            fx.writeIni(QStringLiteral("General"), QStringLiteral("Dictionary"), dictionary);
            ScriptedPrompts script;
            Fprinter* f = fx.portable(model);
            if (!f)
                return {};
            showMain(f, true);
            if (model == QLatin1String("RQ 53377")) {
                if (!rq53377Lot(f, script))
                    return {};
            } else {
                f->b_connect->click();
                if (!script.finished() || !Globals::PortableConnected)
                    return {};
            }
            QCoreApplication::processEvents();
            SaveScreenshot(f, QStringLiteral("portable-%1-%2").arg(dictionary.mid(4, 2), QString(model).remove(u' ')));
            take(model, visibleTexts(f));
            closeLots();
            f->b_connect->click();
        }
        fx.tearDown();
        if (!fx.setUp())
            return {};
        fx.writeIni(QStringLiteral("General"), QStringLiteral("Dictionary"), dictionary);
        fx.writeIni(QStringLiteral("Bench"), QStringLiteral("Instrument"), QStringLiteral("PH 647"));
        frmStartUp start;
        start.Form_Load();
        start.Command2_Click();
        Fprinter* main = Fprinter::instance();
        if (!main)
            return {};
        showMain(main, true);
        SaveScreenshot(main, QStringLiteral("bench-%1").arg(dictionary.mid(4, 2)));
        take(QStringLiteral("bench"), visibleTexts(main));
        fx.tearDown();
        return texts;
    }

private Q_SLOTS:
    void initTestCase() { PortableFixture::InitRun("8944-portablescreens-"); }
    void init() { QVERIFY(fx.setUp()); }
    void cleanup()
    {
        closeLots();
        fx.tearDown();
        m_rq197x.reset();
        m_user.reset();
    }

    // The status window, the GLP window, a downloaded lot and the view of
    // all readings of the logger database open inside the main window's
    // area; the status sheet lies inside its window with every column
    // heading reachable, the GLP window shows its title and its report's
    // lines whole, and the lot shows all its 25 rows.
    void childWindowsInsideArea_data()
    {
        QTest::addColumn<bool>("maximized");
        QTest::newRow("maximised") << true;
        QTest::newRow("normal") << false;
    }
    void childWindowsInsideArea()
    {
        QFETCH(bool, maximized);
        ScriptedPrompts script;
        Fprinter* f = fx.portable(QStringLiteral("RQ 53377"));
        QVERIFY(f);
        showMain(f, maximized);
        Flot53377* lot = rq53377Lot(f, script);
        QVERIFY2(lot, qPrintable(script.report()));
        Fstatus::instance()->ViewEntireDatabase->trigger();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QCOMPARE(OpenWindows<Flot53377>().size(), 2);
        QCoreApplication::processEvents();

        QMdiArea* area = areaOf(f);
        const auto outside = [area] {
            const QRect room = area->viewport()->rect();
            QStringList out;
            for (QMdiSubWindow* sub : area->subWindowList())
                if (!sub->isHidden() && !room.contains(sub->geometry()))
                    out << QStringLiteral("%1 at %2,%3 %4x%5 in an area of %6x%7")
                               .arg(sub->widget()->objectName()).arg(sub->x()).arg(sub->y())
                               .arg(sub->width()).arg(sub->height()).arg(room.width()).arg(room.height());
            return out.join(QStringLiteral("; "));
        };
        QTRY_VERIFY2(outside().isEmpty(), qPrintable(outside()));

        // The status sheet within its window; headings that do not fit
        // scroll into view.
        Fstatus* status = Fstatus::instance();
        platform::book::F1Book* sheet = status->FB1Sts;
        QVERIFY2(status->rect().contains(sheet->geometry()),
                 qPrintable(QStringLiteral("sheet %1 wide in a window %2 wide").arg(sheet->width()).arg(status->width())));
        const QTableView* grid = sheet->view();
        QVERIFY(grid->horizontalHeader()->length() <= grid->viewport()->width()
                || grid->horizontalScrollBar()->isVisible());
        QCOMPARE(sheet->ColText(4), D(187));

        // The GLP window's title and report whole, the window clear of the
        // status window.
        FrmGlp* glp = FrmGlp::instance();
        QVERIFY(glp);
        QWidget* glpFrame = glp->parentWidget();
        const QRect statusFrame = status->parentWidget()->geometry();
        QVERIFY2(!glpFrame->geometry().intersects(statusFrame),
                 qPrintable(QStringLiteral("GLP at %1,%2 %3x%4 on the status window at %5,%6 %7x%8")
                                .arg(glpFrame->x()).arg(glpFrame->y()).arg(glpFrame->width()).arg(glpFrame->height())
                                .arg(statusFrame.x()).arg(statusFrame.y()).arg(statusFrame.width())
                                .arg(statusFrame.height())));
        const int titleWidth = glpFrame->fontMetrics().horizontalAdvance(glpFrame->windowTitle());
        QVERIFY2(glpFrame->width() > titleWidth,
                 qPrintable(QStringLiteral("title %1 wide in a window %2 wide").arg(titleWidth).arg(glpFrame->width())));
        if (maximized)
            QTRY_VERIFY2(glp->txtGLP->horizontalScrollBar()->maximum() == 0,
                         qPrintable(QStringLiteral("report wider than its box of %1 (window %2)")
                                        .arg(glp->txtGLP->viewport()->width()).arg(glpFrame->width())));

        // The downloaded lot shows all its rows at once.
        QCOMPARE(lot->Sheet1->MaxRow(), 25);
        const QTableView* rows = lot->Sheet1->view();
        QTRY_VERIFY2(rows->verticalScrollBar()->maximum() == 0,
                     qPrintable(QStringLiteral("rows of %1 pixels in a view of %2")
                                    .arg(rows->verticalHeader()->length()).arg(rows->viewport()->height())));
        QVERIFY(outside().isEmpty());
        SaveScreenshot(f, maximized ? QStringLiteral("portable-maximised") : QStringLiteral("portable-normal"));
    }

    // In Greek the main window of an RQ 1979 shows every caption whole, its
    // Delete Lot button among them.
    void rq1979CaptionsWhole()
    {
        fx.writeIni(QStringLiteral("General"), QStringLiteral("Dictionary"), QStringLiteral("8944gr.voc"));
        Fprinter* f = fx.portable(QStringLiteral("RQ 1979"));
        QVERIFY(f);
        showMain(f, true);
        QVERIFY(f->DelLotCmd->isVisible());
        const QStringList cut = CutCaptions(f);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));
    }

    // Every portable model of the shipped database in every language, the
    // main window maximised on the 1280 x 1024 screen: connected, its first
    // lot downloaded and, for the RQ 53377, both views of its logger
    // database open, the toolbars, the status sheet, the lot window and the
    // views show every caption and column heading whole.
    void captionsWholeEveryModel_data()
    {
        QTest::addColumn<QString>("dictionary");
        QTest::addColumn<QString>("model");
        const QStringList models = ShippedPortableModels();
        QVERIFY(!models.isEmpty());
        for (const char* language : {"en", "es", "fr", "gr", "it", "pt"})
            for (const QString& m : models)
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(language), m)))
                    << QStringLiteral("8944%1.voc").arg(QLatin1String(language)) << m;
    }
    void captionsWholeEveryModel()
    {
        QFETCH(QString, dictionary);
        QFETCH(QString, model);
        m_user = std::make_unique<TakeDefaults>();
        fx.writeIni(QStringLiteral("General"), QStringLiteral("Dictionary"), dictionary);
        // The model as the model list names it.
        const QString listed = Globals::PortableListName(model);
        Fprinter* f = fx.portable(listed);
        QVERIFY(f);
        QCOMPARE(Globals::CurrentModel.trimmed(), listed);
        // The RQ197X meters speak their own protocol; one lot in memory.
        if (listed == QLatin1String("RQ 1977") || listed == QLatin1String("RQ 1979")) {
            m_rq197x = std::make_unique<sim::RQ197XMeter>(listed);
            m_rq197x->lots.append({QByteArrayLiteral("LOT A"), 1, 0, 12, 3600});
            platform::comm::registerLoopDevice(PortableFixture::kDevice, m_rq197x.get());
        }
        showMain(f, true);
        // The user came from another model of the list.
        const QString other = listed == QLatin1String("RQ 53377") ? QStringLiteral("RQ 1979") : QStringLiteral("RQ 53377");
        for (const QString& chosen : {other, listed}) {
            ArkiFunz::SelectComboText(f->cmb_model, chosen);
            QCoreApplication::processEvents();
            QCOMPARE(Globals::CurrentModel.trimmed(), chosen);
        }
        f->b_connect->click();
        QCoreApplication::processEvents();
        QVERIFY2(Globals::PortableConnected, "not connected");
        Fstatus::instance()->FB1Sts->SetActiveCell(1, 1);
        f->b_getlot->click();
        QCoreApplication::processEvents();
        QVERIFY(!OpenWindows<workbook::LotWindow>().isEmpty());
        if (listed == QLatin1String("RQ 53377")) {
            Fstatus::instance()->ViewEntireDatabase->trigger();
            Fstatus::instance()->ViewSelectDatabase->trigger();
        }
        QCoreApplication::processEvents();
        const QStringList cut = CutCaptions(f);
        if (!cut.isEmpty())
            SaveScreenshot(f, QStringLiteral("cut-%1-%2").arg(dictionary.mid(4, 2), QString(listed).remove(u' ')));
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));
    }

    // The same roads in English and in Greek: no text the Greek user reads
    // is the English one, tokens apart.
    void greekTexts()
    {
        const QMap<QString, QString> english = textsIn(QStringLiteral("8944en.voc"));
        const QMap<QString, QString> greek = textsIn(QStringLiteral("8944gr.voc"));
        QVERIFY(english.size() > 40);
        QCOMPARE(greek.keys(), english.keys());
        QStringList same;
        for (auto it = greek.cbegin(); it != greek.cend(); ++it)
            if (it.value() == english.value(it.key()) && !isToken(it.value()))
                same << it.key() + QStringLiteral(": ") + it.value();
        QVERIFY2(same.isEmpty(), qPrintable(QStringLiteral("\n") + same.join(u'\n')));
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
    PortableScreensTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_portablescreens.moc"
