// graphbench: the cost of the graph window's work.
//
//  - One full paint of the graph (legend, frame, grid, four axes with their
//    labels, the curves, the time axis) of 4 x 16,384 points into the graph
//    picture, with lines only (goal: 16 ms, one frame at 60 Hz) and with
//    lines and markers (goal: 50 ms), for the window's normal picture and for
//    a maximised one.
//  - What a new bench row costs the window: adding the row to the graph data
//    beside a reload of the whole sheet it was written to (the row must cost
//    work in proportion to the row, not to the sheet).
// Every figure is the median of the runs; beside the wall time the tool shows
// the processor time of the painting thread, which a busy machine disturbs
// less (the goal is judged on the processor time).
//
//  - The picture export and the print sheet of the same graph (no goal; the
//    figures stand beside the paint's): recording the metafile, SALVA as a
//    placeable metafile and as a bitmap, and STAMPA's print sheet gr1.xls
//    (template read, cells and picture, Excel 5 write), in a scratch
//    program folder.
//
//   graphbench [--runs N] [--points N]
#include "core/Globals.h"
#include "graph/GraphData.h"
#include "graph/GraphDrawing.h"
#include "graph/PainterCanvas.h"
#include "graph/PictureExport.h"
#include "graph/PrintSheet.h"
#include "graph/ViewSettings.h"
#include "platform/basic/DateTime.h"
#include "platform/book/Workbook.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Four series of `points` points, one every 5 s, wandering inside their
// bounds, all on show.
void fillModel(int points)
{
    using namespace Globals;
    PlotUnitCount = 4;
    GraphPointCount = points;
    GraphStartTime = basic::DateSerial(2026, 1, 5) + basic::TimeSerial(8, 0, 0);
    for (int i = 1; i <= points; ++i) {
        GraphTimes[i] = (i - 1) * 5.0;
        for (int n = 1; n <= 4; ++n)
            GraphValues[n][i] = 50 + 40 * std::sin(i / (37.0 + n * 11)) + 5 * std::sin(i * 0.7 * n);
    }
    for (int n = 1; n <= 4; ++n) {
        SeriesEnabled[n] = 1;
        YMin[n] = 0;
        YMax[n] = 100;
        PlotUnits[n] = QStringLiteral("Unit %1").arg(n);
        GraphDecimals[n] = 1;
    }
    TimeAxisMin = 0;
    TimeSpan = GraphTimes[points];
    TimeAxisMax = TimeSpan;
    DictTexts[59] = QStringLiteral("Time");
    DictTexts[66] = QStringLiteral("Legend");
    Modulo3::InitGraphFont();
}

double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

struct Timing {
    double wall, cpu;
};

Timing paint(QImage& image)
{
    QElapsedTimer t;
    t.start();
    const double cpu0 = threadCpuMs();
    image.fill(Qt::white);
    {
        graph::PainterCanvas canvas(image);
        int32_t left = 220;
        Modulo3::DrawGraph(canvas, left, 30, image.width() - 20, image.height() - 60, 1);
    }
    return {t.nsecsElapsed() / 1e6, threadCpuMs() - cpu0};
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    QCommandLineOption runsOpt(QStringLiteral("runs"), QStringLiteral("Runs per figure."), QStringLiteral("N"),
                               QStringLiteral("30"));
    QCommandLineOption pointsOpt(QStringLiteral("points"), QStringLiteral("Points per series."), QStringLiteral("N"),
                                 QStringLiteral("16384"));
    parser.addOptions({runsOpt, pointsOpt});
    parser.process(app);
    const int runs = std::max(1, parser.value(runsOpt).toInt());
    const int points = std::clamp(parser.value(pointsOpt).toInt(), 1, int(Globals::GraphPointLimit));

    fillModel(points);
    struct Size {
        const char* name;
        int w, h;
    };
    // The picture of the window in its normal state (9225 twips wide at
    // 96 dpi), and a maximised window on a 1920 x 1080 screen.
    const Size sizes[] = {{"normal window", 602, 317}, {"maximised", 1890, 900}};
    std::printf("Full paint of 4 x %d points (median of %d runs):\n", points, runs);
    bool ok = true;
    for (const Size& s : sizes) {
        QImage image(s.w, s.h, QImage::Format_RGB32);
        for (const bool markers : {false, true}) {
            Globals::DrawLines = 1;
            Globals::DrawPoints = markers ? 1 : 0;
            paint(image); // fonts and caches warm
            std::vector<double> wall, cpu;
            for (int r = 0; r < runs; ++r) {
                const Timing t = paint(image);
                wall.push_back(t.wall);
                cpu.push_back(t.cpu);
            }
            const double goal = markers ? 50 : 16;
            const double m = median(cpu);
            ok = ok && m <= goal;
            std::printf("  %-14s %-18s cpu %8.2f ms  wall %8.2f ms   goal %5.1f ms   %s\n", s.name,
                        markers ? "lines and markers" : "lines", m, median(wall), goal, m <= goal ? "met" : "MISSED");
        }
    }

    // The picture export and the print sheet, normal window, lines and markers.
    {
        QTemporaryDir folder;
        Globals::AppFolder = folder.path() + QLatin1Char('/');
        Globals::IniPath = folder.filePath(QStringLiteral("8944.ini"));
        Globals::GraphPrintScale = 304;
        Globals::DrawLines = Globals::DrawPoints = 1;
        const int w = sizes[0].w, h = sizes[0].h;
        const QString shipped = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/BASE_GR.XLS");
        const bool haveTemplate = QFile::copy(shipped, Globals::GraphTemplatePath());
        auto timeIt = [&](auto&& step) {
            step(); // warm
            std::vector<double> ms;
            for (int r = 0; r < std::max(3, runs / 3); ++r) {
                QElapsedTimer t;
                t.start();
                step();
                ms.push_back(t.nsecsElapsed() / 1e6);
            }
            return median(ms);
        };
        qsizetype bytes = 0;
        const double record = timeIt([&] { bytes = graph::GraphMetafile(w, h, 1).size(); });
        const double wmf = timeIt([&] { graph::SaveGraphMetafile(folder.filePath(QStringLiteral("g.wmf")), w, h); });
        const double bmp = timeIt([&] { graph::SaveGraphBitmap(folder.filePath(QStringLiteral("g.bmp")), w, h); });
        std::printf("Picture export of 4 x %d points, normal window, lines and markers (median, wall):\n", points);
        std::printf("  metafile recorded   %8.2f ms   (%lld bytes)\n", record, (long long)bytes);
        std::printf("  SALVA .wmf          %8.2f ms\n", wmf);
        std::printf("  SALVA .bmp          %8.2f ms\n", bmp);
        if (haveTemplate) {
            const double sheet = timeIt([&] {
                graph::WriteGraphTmp(w, h, 1);
                QFile::remove(Globals::GraphTmp2Path());
                QFile::copy(Globals::GraphTmp1Path(), Globals::GraphTmp2Path());
                platform::book::Workbook book;
                book.Read(Globals::GraphTemplatePath());
                Modulo3::InsertWmfToSheet(book, w, h);
                book.Write(Globals::GraphXlsPath(), 4);
            });
            std::printf("  STAMPA's gr1.xls    %8.2f ms\n", sheet);
        } else {
            std::printf("  STAMPA's gr1.xls    (no BASE_GR.XLS beside the tools)\n");
        }
    }

    // A bench row: the sheet of `points` rows loaded whole, then one row more.
    platform::book::Workbook book;
    book.SetMaxRow(65536);
    const double day = basic::DateSerial(2026, 1, 5);
    for (int r = 1; r <= points + runs + 1; ++r) {
        book.SetNumberRC(r, 1, day);
        book.SetNumberRC(r, 2, basic::TimeSerial(8, 0, 0) + r * 5.0 / 86400);
        for (int c = 3; c <= 6; ++c)
            book.SetTextRC(r, c, QString::number(50 + (r * c) % 40) + QStringLiteral(".5"));
    }
    for (int r = points + 1; r <= points + runs + 1; ++r)
        book.SetNumberRC(r, 1, 0); // not written yet
    std::vector<double> loadMs, rowUs;
    for (int r = 0; r < std::max(3, runs / 5); ++r) {
        QElapsedTimer t;
        t.start();
        Modulo3::LoadSeriesFromLot(book);
        loadMs.push_back(t.nsecsElapsed() / 1e6);
    }
    for (int r = 0; r < runs; ++r) {
        const int row = points + 1 + r;
        book.SetNumberRC(row, 1, day);
        QElapsedTimer t;
        t.start();
        Modulo2::AddTimeSeriesRow(book, row);
        rowUs.push_back(t.nsecsElapsed() / 1e3);
    }
    std::printf("A new bench row beside a reload of its sheet of %d rows:\n", points);
    std::printf("  row added        %10.2f us\n", median(rowUs));
    std::printf("  sheet reloaded   %10.2f us   (%.0f times the row)\n", median(loadMs) * 1000,
                median(loadMs) * 1000 / std::max(0.001, median(rowUs)));
    std::printf("  points now       %10d\n", int(Globals::GraphPointCount));
    return ok ? 0 : 1;
}
