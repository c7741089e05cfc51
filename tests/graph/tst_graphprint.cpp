// The graph's print sheet and preview: the cells and the picture of
// gr1.xls (read back by xlrd), the preview's fit and click zoom, printing to
// a PDF file, and the refusals when the template or a file is missing.
#include "PdfReadBack.h"

#include "core/Globals.h"
#include "core/IniFiles.h"
#include "core/link/BenchGlobals.h"
#include "graph/Frmgraph.h"
#include "graph/GraphData.h"
#include "graph/GraphDrawing.h"
#include "graph/Metafile.h"
#include "graph/PictureExport.h"
#include "graph/PrintSheet.h"
#include "graph/ViewSettings.h"
#include "platform/basic/DateTime.h"
#include "platform/basic/Regional.h"
#include "platform/book/BookRender.h"
#include "platform/book/F1Book.h"
#include "platform/ui/ScriptedPrompts.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using platform::ui::ScriptedPrompts;
namespace Mb = platform::ui::Mb;

namespace {

constexpr double Day = 46000;

void loadGraph()
{
    using namespace Globals;
    basic::regional() = basic::RegionalSettings{};
    CurrentModel = QStringLiteral("RQ 9144");
    PlotUnitCount = 2;
    GraphStartTime = Day + basic::TimeSerial(10, 0, 0);
    GraphPointCount = 50;
    for (int i = 1; i <= 50; ++i) {
        GraphTimes[i] = (i - 1) * 60.0;
        GraphValues[1][i] = 5 + i % 9;
        GraphValues[2][i] = 20 + i % 4;
    }
    GraphEndTime = GraphTimes[50];
    for (int n = 1; n <= 4; ++n) {
        SeriesEnabled[n] = n <= 2 ? 1 : 0;
        SeriesHasData[n] = n <= 2 ? 1 : 0;
        YMin[n] = 0;
        YMax[n] = 30;
        PlotUnits[n] = n <= 2 ? QStringLiteral("U%1").arg(n) : QStringLiteral("NULL");
    }
    GraphTitle = QStringLiteral("Sample remark");
    GraphSheetName = QStringLiteral("Bench");
    GraphSourceSaved = false;
}

// Cells of gr1.xls as xlrd reads them: "row,col=text" lines (1-based).
QString readWithXlrd(const QString& path, const QList<QPair<int, int>>& cells)
{
    QStringList picks;
    for (const auto& [r, c] : cells)
        picks << QStringLiteral("(%1,%2)").arg(r).arg(c);
    const QString script = QStringLiteral(
                               "import sys, xlrd\n"
                               "b = xlrd.open_workbook(sys.argv[1])\n"
                               "s = b.sheet_by_index(0)\n"
                               "print('sheet=' + s.name)\n"
                               "for r, c in [%1]:\n"
                               "    print('%d,%d=%s' % (r, c, s.cell_value(r - 1, c - 1) if r <= s.nrows and c <= s.ncols else ''))\n")
                               .arg(picks.join(QLatin1Char(',')));
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, path});
    p.waitForFinished(120000);
    return QString::fromUtf8(p.readAllStandardOutput()) + QString::fromUtf8(p.readAllStandardError());
}

// The share of the picture's pixels that `ink` picks inside `area`
// (picture pixels) that still show, as pixels `ink` picks, within one pixel
// of where they land in `shown`, the picture drawn over `at`.
template <typename Ink>
double inkShown(const QImage& picture, const QRect& area, const QImage& shown, const QRectF& at, Ink ink)
{
    const double sx = at.width() / picture.width(), sy = at.height() / picture.height();
    int inked = 0, kept = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (!ink(picture.pixel(x, y)))
                continue;
            ++inked;
            const int cx = int(at.left() + (x + 0.5) * sx), cy = int(at.top() + (y + 0.5) * sy);
            bool found = false;
            for (int dy = -1; dy <= 1 && !found; ++dy)
                for (int dx = -1; dx <= 1 && !found; ++dx)
                    found = shown.rect().contains(cx + dx, cy + dy) && ink(shown.pixel(cx + dx, cy + dy));
            kept += found;
        }
    }
    return inked ? double(kept) / inked : 0;
}

// Black frame and grid lines (a line thinned by the scale is grey);
// series 2's green.
bool dark(QRgb c)
{
    return qGray(c) < 215;
}
bool green(QRgb c)
{
    return qGreen(c) > qRed(c) + 25 && qGreen(c) > qBlue(c) + 25;
}

} // namespace

class GraphPrintTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_app;

private Q_SLOTS:
    void initTestCase()
    {
        // As the program does at start: workbook pictures are drawn by the
        // graph's metafile player.
        platform::book::Workbook::SetPictureRenderer(&graph::RenderMetafile);
    }
    void cleanupTestCase() { platform::book::Workbook::SetPictureRenderer({}); }
    void init()
    {
        Globals::AppFolder = m_app.path() + QLatin1Char('/');
        Globals::IniPath = m_app.filePath(QStringLiteral("8944.ini"));
        QFile::remove(Globals::IniPath);
        for (const QString& f : QDir(m_app.path()).entryList(QDir::Files))
            QFile::remove(m_app.filePath(f));
        QVERIFY(QFile::copy(QStringLiteral(APP_BIN_DIR) + QStringLiteral("/BASE_GR.XLS"), Globals::GraphTemplatePath()));
        Globals::PortableMode = 0;
        for (int n : {53, 56, 57, 58, 59, 65, 66, 68, 69, 70, 77, 80, 81, 116, 130})
            Globals::DictTexts[n] = QStringLiteral("D%1").arg(n);
        loadGraph();
    }

    // The cells of the print sheet by operation and source.
    void sheetCells_data()
    {
        QTest::addColumn<int>("portable");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<bool>("names");
        QTest::newRow("Bench-Top, no [General]") << 0 << false << false;
        QTest::newRow("Bench-Top, saved source") << 0 << true << true;
        QTest::newRow("Portable") << 1 << true << true;
    }
    void sheetCells()
    {
        QFETCH(int, portable);
        QFETCH(bool, saved);
        QFETCH(bool, names);
        Globals::PortableMode = portable;
        Globals::GraphSourceSaved = saved;
        if (names) {
            ArkiFunz::WriteIni(QStringLiteral("General"), QStringLiteral("Name"), QStringLiteral("Ann"), Globals::IniPath);
            ArkiFunz::WriteIni(QStringLiteral("General"), QStringLiteral("Company"), QStringLiteral("Lab"), Globals::IniPath);
        }
        platform::book::Workbook book;
        book.Read(Globals::GraphTemplatePath());
        book.SetTextRC(37, 16, QStringLiteral("template"));
        ScriptedPrompts script; // gr2.tmp is missing: an empty picture, no message
        Modulo3::InsertWmfToSheet(book, 640, 360);
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QCOMPARE(book.TextRC(2, 5), saved ? QStringLiteral("8944 [D%1]").arg(portable ? 130 : 116) : QStringLiteral("8944"));
        QCOMPARE(book.TextRC(2, 19), QStringLiteral("RQ 9144"));
        QCOMPARE(book.TextRC(36, 4), names ? QStringLiteral("Ann") : QString());
        QCOMPARE(book.TextRC(36, 10), names ? QStringLiteral("Lab") : QString());
        QCOMPARE(book.TextRC(37, 4), QStringLiteral("Sample remark"));
        QCOMPARE(book.TextRC(37, 16), portable ? QStringLiteral("D80") : QStringLiteral("template"));
        QCOMPARE(book.TextRC(37, 2), QStringLiteral("D81"));
        QVERIFY(book.TextRC(36, 19).contains(QLatin1Char(':')));
        const platform::book::Picture* picture = book.ObjPicture(book.ObjFirstID());
        QVERIFY(picture);
        QCOMPARE(picture->x1, 1.0f);
        QCOMPARE(picture->y2, 31.0f);
        QCOMPARE(picture->extX, float(640 * 1.02));
        QCOMPARE(picture->extY, float(360 * 1.05));
        QVERIFY(graph::PlayMetafile(picture->metafile, *std::make_unique<graph::GraphCanvas>()));
    }

    // STAMPA: gr1.xls keeps its cells and its picture; the preview fits the
    // page, shows the picture's thin lines, zooms at a click and back, and
    // prints to a PDF file on one page in either orientation.
    void printButton_data()
    {
        QTest::addColumn<bool>("landscape");
        QTest::newRow("landscape") << true;
        QTest::newRow("portrait") << false;
    }
    void printButton()
    {
        QFETCH(bool, landscape);
        QTemporaryDir out;
        const QString pdf = out.filePath(QStringLiteral("graph.pdf"));
        ScriptedPrompts script;
        ArkiFunz::WriteIni(QStringLiteral("Graph"), QStringLiteral("CheckLine"), QStringLiteral("1"), Globals::IniPath);
        graph::Frmgraph* w = graph::ShowGraphWindow(nullptr);
        loadGraph();
        w->Picture1->setGeometry(2, 2, 640, 360);
        w->Form_Paint();
        QVERIFY(w->Command3->isVisibleTo(w));
        int fitted = 0;
        platform::ui::PrintDialogAnswer answer;
        answer.outputFileName = pdf;
        answer.landscape = landscape;
        script.modal([&](QWidget* d) {
            auto* preview = static_cast<graph::FrmXls*>(d);
            preview->resize(900, 600);
            QCoreApplication::processEvents();
            preview->ZoomToFit();
            fitted = preview->F1Book1->ViewScale();
            QCOMPARE(preview->windowTitle(), QStringLiteral("D65"));
            QCOMPARE(preview->F1Book1->SheetName(1), QStringLiteral("Bench"));
            // The preview shows the graph picture read from gr1.xls.
            const platform::book::Picture* shown = preview->F1Book1->ObjPicture(preview->F1Book1->ObjFirstID());
            QVERIFY(shown && platform::book::PictureShown(*shown));
            // Fitted on a small screen the picture is shown smaller than
            // drawn: its frame, its grid lines and the dashed curve of
            // series 2 stay.
            preview->F1Book1->SetViewScale(45);
            QCoreApplication::processEvents();
            QTableView* view = preview->F1Book1->view();
            const QRectF drawn(QPointF(view->columnViewportPosition(0), view->rowViewportPosition(5)),
                               QPointF(view->columnViewportPosition(20), view->rowViewportPosition(30)));
            QVERIFY(drawn.width() < platform::book::PictureShown(*shown)->width());
            const QImage grab = view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
            const QRect frame(QPoint(Globals::ZoomLeft, Globals::ZoomTop),
                              QPoint(Globals::ZoomRight - 1, Globals::ZoomBottom - 1));
            const double lines = inkShown(*platform::book::PictureShown(*shown), frame, grab, drawn, dark);
            const double curve = inkShown(*platform::book::PictureShown(*shown), frame, grab, drawn, green);
            QVERIFY2(lines > 0.95, qPrintable(QString::number(lines)));
            QVERIFY2(curve > 0.9, qPrintable(QString::number(curve)));
            preview->ZoomToFit();
            // A click zooms to 100 % with the clicked cell 14 rows and 8
            // columns in; the next click fits the page again.
            preview->F1Book1->SetTopRow(1);
            int row = 0, col = 0;
            const QPoint at(preview->F1Book1->width() * 3 / 4, preview->F1Book1->height() * 3 / 4);
            preview->F1Book1->RowColFromPoint(at.x(), at.y(), row, col);
            preview->F1Book1_Click(at.x(), at.y());
            QCOMPARE(preview->F1Book1->ViewScale(), 100);
            QCOMPARE(preview->F1Book1->TopRow(), row > 14 ? row - 14 : 1);
            QCOMPARE(preview->F1Book1->LeftCol(), col > 8 ? col - 8 : 1);
            preview->F1Book1_Click(at.x(), at.y());
            QCOMPARE(preview->F1Book1->ViewScale(), fitted);
            QCOMPARE(preview->F1Book1->TopRow(), 1);
            preview->SSCommand2->click();
            preview->SSCommand1->click();
        }, QStringLiteral("FrmXls"));
        script.print(answer);
        w->Command3->click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QVERIFY(fitted >= 10 && fitted < 100);
        // The printout is one page with the header and footer texts whole
        // and the graph drawn for its place on the page: its legend, axis
        // values and time labels print at least 6 pt high, and its grid and
        // curves are there.
        QCOMPARE(PdfPageCount(pdf), 1);
        const QList<PdfWord> words = PdfWords(pdf);
        QStringList all;
        for (const PdfWord& word : words)
            all << QStringLiteral("%1 %2pt").arg(word.text).arg(word.height(), 0, 'f', 1);
        for (const char* label : {"D66", "U1", "U2", "12", "24", "D59", "10:00:00", "11:00:00"}) {
            int found = 0;
            for (const PdfWord& word : words) {
                if (word.text != QLatin1String(label))
                    continue;
                ++found;
                QVERIFY2(word.height() >= 6, qPrintable(QStringLiteral("%1 is %2 pt high").arg(label).arg(word.height())));
            }
            QVERIFY2(found > 0, qPrintable(QLatin1String(label) + QStringLiteral(" missing:\n") + all.join(QLatin1Char('\n'))));
        }
        const QImage page = PdfPageImage(pdf, 1, 100);
        int greenInk = 0, darkInk = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x) {
                greenInk += green(page.pixel(x, y));
                darkInk += qGray(page.pixel(x, y)) < 100;
            }
        QVERIFY2(greenInk > 300, qPrintable(QString::number(greenInk)));
        QVERIFY2(darkInk > 3000, qPrintable(QString::number(darkInk)));
        const QString text = PdfLayoutText(pdf);
        for (const char* whole : {"8944", "RQ 9144", "D68", "D69", "D70", "D81", "Sample remark"})
            QVERIFY2(text.contains(QLatin1String(whole)), qPrintable(QLatin1String(whole) + QStringLiteral("\n") + text));
        platform::book::Workbook written;
        written.Read(Globals::GraphXlsPath());
        for (const QString& part : written.TextRC(36, 19).split(QLatin1Char(' '), Qt::SkipEmptyParts))
            QVERIFY2(text.contains(part), qPrintable(part + QStringLiteral("\n") + text));
        QVERIFY(QFile::exists(Globals::GraphTmp2Path()));

        const QString cells = readWithXlrd(Globals::GraphXlsPath(), {{36, 4}, {37, 4}, {2, 19}});
        QVERIFY2(cells.contains(QStringLiteral("sheet=Bench")), qPrintable(cells));
        // No user name was set up: the name cell holds no placeholder.
        QVERIFY2(!cells.contains(QStringLiteral("Boh!")), qPrintable(cells));
        QVERIFY2(cells.contains(QStringLiteral("37,4=Sample remark")), qPrintable(cells));
        QVERIFY2(cells.contains(QStringLiteral("2,19=RQ 9144")), qPrintable(cells));
        // The picture is kept with its metafile, gr2.tmp byte for byte.
        platform::book::Workbook read;
        read.Read(Globals::GraphXlsPath());
        const platform::book::Picture* picture = read.ObjPicture(read.ObjFirstID());
        QVERIFY(picture);
        QFile tmp2(Globals::GraphTmp2Path());
        QVERIFY(tmp2.open(QIODevice::ReadOnly));
        QCOMPARE(picture->metafile, tmp2.readAll());
        w->Command2_Click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Without the template nothing is written or shown; the message names it.
    void missingTemplate()
    {
        QVERIFY(QFile::remove(Globals::GraphTemplatePath()));
        ScriptedPrompts script;
        graph::Frmgraph* w = graph::ShowGraphWindow(nullptr);
        w->Picture1->setGeometry(2, 2, 640, 360);
        script.answer(Mb::OK, QStringLiteral("BASE_GR.XLS"));
        w->Command3->click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QVERIFY(!QFile::exists(Globals::GraphXlsPath()));
        w->Command2_Click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

QTEST_MAIN(GraphPrintTest)
#include "tst_graphprint.moc"
