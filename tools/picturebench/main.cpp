// picturebench: opening and showing a workbook of crafted pictures.
//
// A case writes a small Excel 5 workbook whose pictures are made to take a
// metafile player's memory or time, then measures, in a grid as the program
// shows workbooks, the window shown and every picture in view:
//  - opening it (the file read, no picture played; goal: under 2 s),
//  - the first paint (each picture played once, within the player's bounds,
//    or shown as a frame with a note),
//  - a second paint (nothing played again),
// each with the process's peak memory after it and the bytes of the
// pictures' images kept (goal: under 100 MB for the whole run; for the case
// of many pictures, opened and shown within 2 s and 200 MB). Run one case
// per process, under /usr/bin/time -v for an outside figure of the peak
// memory.
//
//   picturebench CASE [--count N] [--write FILE [--onto BASE]]
//
// CASE: brushes (one 480 KB picture of 80,000 brushes), rectangles (four
// 30-byte rectangles of 32767 x 32767 units), pen (a pen 30,000 units wide),
// lines (40,000 lines of a pen 64 wide), font (texts 30,000 units high),
// all (one of each kind), many (N small pictures of a rectangle of 32767 x
// 32767 units, 256 unless --count says, each one column wide and three rows
// high, in a square of them). With --write the workbook is written to FILE
// (the pictures added onto a copy of the workbook BASE with --onto) and
// nothing is measured.
#include "ToolKit.h"
#include "graph/Metafile.h"
#include "platform/book/BookRender.h"
#include "platform/book/F1Book.h"
#include "sim/CraftedPictures.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QTableView>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>
#include <map>

namespace {

using sim::CraftedPicture;

double peakMb()
{
    return double(tools::peakKb()) / 1024.0;
}

QList<QByteArray> caseMetafiles(const QString& name, int count)
{
    if (name == QLatin1String("many"))
        return QList<QByteArray>(count, sim::CraftedMetafile(CraftedPicture::HugeRectangle));
    const std::map<QString, QList<CraftedPicture>> cases{
        {QStringLiteral("brushes"), {CraftedPicture::Brushes}},
        {QStringLiteral("rectangles"), QList<CraftedPicture>(4, CraftedPicture::HugeRectangle)},
        {QStringLiteral("pen"), {CraftedPicture::WidePen}},
        {QStringLiteral("lines"), {CraftedPicture::LongLines}},
        {QStringLiteral("font"), {CraftedPicture::TallFont}},
        {QStringLiteral("all"),
         {CraftedPicture::Brushes, CraftedPicture::HugeRectangle, CraftedPicture::WidePen, CraftedPicture::LongLines,
          CraftedPicture::TallFont}},
    };
    QList<QByteArray> metafiles;
    const auto it = cases.find(name);
    if (it != cases.end())
        for (CraftedPicture kind : it->second)
            metafiles.append(sim::CraftedMetafile(kind));
    return metafiles;
}

void report(const char* step, const tools::Measure& m)
{
    std::printf("%-28s %9.1f ms wall %9.1f ms cpu   peak %7.1f MB   pictures kept %7.1f MB\n", step, m.wall, m.cpu,
                peakMb(), double(platform::book::PictureMemoryKept()) / (1024.0 * 1024.0));
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("case"),
                                 QStringLiteral("brushes, rectangles, pen, lines, font, all or many"));
    parser.addOption({QStringLiteral("count"), QStringLiteral("pictures of the case many (256)"), QStringLiteral("n"),
                      QStringLiteral("256")});
    parser.addOption({QStringLiteral("write"), QStringLiteral("only write the workbook"), QStringLiteral("file")});
    parser.addOption({QStringLiteral("onto"), QStringLiteral("the workbook the pictures are added to"),
                      QStringLiteral("base")});
    parser.process(app);
    const QString name = parser.positionalArguments().value(0);
    const int count = parser.value(QStringLiteral("count")).toInt();
    const QList<QByteArray> metafiles = caseMetafiles(name, std::clamp(count, 1, 4096));
    if (metafiles.isEmpty()) {
        std::fprintf(stderr, "usage: picturebench brushes|rectangles|pen|lines|font|all|many [--count N] "
                             "[--write FILE [--onto BASE]]\n");
        return 2;
    }
    // Many pictures stand in a square, one column by three rows each; the
    // others side by side, four columns by twelve rows each.
    sim::PictureLayout layout;
    if (name == QLatin1String("many"))
        layout = {int(std::ceil(std::sqrt(double(metafiles.size())))), 1, 3};
    const int across = layout.across > 0 ? layout.across : int(metafiles.size());
    const int down = int((metafiles.size() + across - 1) / across);
    if (parser.isSet(QStringLiteral("write"))) {
        sim::WriteWorkbookWithPictures(parser.value(QStringLiteral("write")), metafiles,
                                       parser.value(QStringLiteral("onto")), layout);
        return 0;
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pictures.xls"));
    sim::WriteWorkbookWithPictures(path, metafiles, QString(), layout);
    qint64 bytes = 0;
    for (const QByteArray& m : metafiles)
        bytes += m.size();
    std::printf("%s: %lld pictures, %lld bytes of metafiles, workbook %lld bytes\n", qPrintable(name),
                (long long)metafiles.size(), (long long)bytes, (long long)QFile(path).size());
    std::printf("%-28s %9.1f MB peak\n", "before opening", peakMb());

    platform::book::Workbook::SetPictureRenderer(&graph::RenderMetafile);
    platform::book::F1Book book;
    // Large enough for every picture, with room to spare.
    book.resize(120 + 70 * across * layout.columns, 120 + 22 * down * layout.rows);
    book.show();
    QApplication::processEvents();
    const tools::Measure open = tools::measure([&] { book.Read(path); });
    report("open", open);
    const tools::Measure first = tools::measure([&] { book.grab(); });
    report("first paint", first);
    report("open and first paint", {open.wall + first.wall, open.cpu + first.cpu});
    report("second paint", tools::measure([&] { book.grab(); }));
    // Every picture in view, or the grid would not show them all.
    const QTableView* view = book.view();
    const int lastCol = 1 + across * layout.columns, lastRow = 1 + down * layout.rows;
    if (view->columnViewportPosition(lastCol - 1) + view->columnWidth(lastCol - 1) > view->viewport()->width()
        || view->rowViewportPosition(lastRow - 1) + view->rowHeight(lastRow - 1) > view->viewport()->height())
        std::printf("not every picture was in view\n");
    platform::book::Workbook::SetPictureRenderer({});
    return 0;
}
