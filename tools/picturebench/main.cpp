// picturebench: opening and showing a workbook of crafted pictures.
//
// A case writes a small Excel 5 workbook whose pictures are made to take a
// metafile player's memory or time, then measures, in a grid as the program
// shows workbooks:
//  - opening it (the file read, no picture played; goal: under 2 s),
//  - the first paint with every picture in view (each played once, within
//    the player's bounds, or shown as a frame with a note),
//  - a second paint (nothing played again),
// each with the process's peak memory after it (goal: under 100 MB for the
// whole run). Run one case per process, under /usr/bin/time -v for an
// outside figure of the peak memory.
//
//   picturebench CASE [--write FILE [--onto BASE]]
//
// CASE: brushes (one 480 KB picture of 80,000 brushes), rectangles (four
// 30-byte rectangles of 32767 x 32767 units), pen (a pen 30,000 units wide),
// lines (40,000 lines of a pen 64 wide), font (texts 30,000 units high),
// all (one of each kind). With --write the workbook is written to FILE (the
// pictures added onto a copy of the workbook BASE with --onto) and nothing
// is measured.
#include "ToolKit.h"
#include "graph/Metafile.h"
#include "platform/book/F1Book.h"
#include "sim/CraftedPictures.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <map>

namespace {

using sim::CraftedPicture;

double peakMb()
{
    return double(tools::peakKb()) / 1024.0;
}

QList<QByteArray> caseMetafiles(const QString& name)
{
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
    std::printf("%-28s %9.1f ms wall %9.1f ms cpu   peak %7.1f MB\n", step, m.wall, m.cpu, peakMb());
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("case"), QStringLiteral("brushes, rectangles, pen, lines, font or all"));
    parser.addOption({QStringLiteral("write"), QStringLiteral("only write the workbook"), QStringLiteral("file")});
    parser.addOption({QStringLiteral("onto"), QStringLiteral("the workbook the pictures are added to"),
                      QStringLiteral("base")});
    parser.process(app);
    const QString name = parser.positionalArguments().value(0);
    const QList<QByteArray> metafiles = caseMetafiles(name);
    if (metafiles.isEmpty()) {
        std::fprintf(stderr, "usage: picturebench brushes|rectangles|pen|lines|font|all [--write FILE [--onto BASE]]\n");
        return 2;
    }
    if (parser.isSet(QStringLiteral("write"))) {
        sim::WriteWorkbookWithPictures(parser.value(QStringLiteral("write")), metafiles,
                                       parser.value(QStringLiteral("onto")));
        return 0;
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pictures.xls"));
    sim::WriteWorkbookWithPictures(path, metafiles);
    qint64 bytes = 0;
    for (const QByteArray& m : metafiles)
        bytes += m.size();
    std::printf("%s: %lld pictures, %lld bytes of metafiles, workbook %lld bytes\n", qPrintable(name),
                (long long)metafiles.size(), (long long)bytes, (long long)QFile(path).size());
    std::printf("%-28s %9.1f MB peak\n", "before opening", peakMb());

    platform::book::Workbook::SetPictureRenderer(&graph::RenderMetafile);
    platform::book::F1Book book;
    // Wide enough for every picture (four columns each, from column B).
    book.resize(120 + 4 * 70 * int(metafiles.size()), 400);
    book.show();
    QApplication::processEvents();
    report("open", tools::measure([&] { book.Read(path); }));
    report("first paint", tools::measure([&] { book.grab(); }));
    report("second paint", tools::measure([&] { book.grab(); }));
    platform::book::Workbook::SetPictureRenderer({});
    return 0;
}
