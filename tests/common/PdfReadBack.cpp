/*
 * Runs the poppler command line tools on a PDF and turns their output into words, text runs,
 * counts and images. Each query starts its own process through run(), which returns an empty
 * string on failure. The parsers turn that into an empty list or 0, so a caller cannot tell a
 * failed tool from a file without such content.
 */
#include "PdfReadBack.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <algorithm>
#include <map>

namespace {

QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    // Covers a program that could not be started, one still running after 120 s, a crash and a
    // nonzero exit code alike.
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

QList<PdfTextRun> PdfTextRuns(const QString& pdf)
{
    // Zoom 1 keeps sizes and positions in points, where the tool would otherwise enlarge them; -i
    // leaves the pictures out.
    const QString xml = run(QStringLiteral("pdftohtml"), {QStringLiteral("-xml"), QStringLiteral("-i"), QStringLiteral("-zoom"), QStringLiteral("1"),
                                                          QStringLiteral("-stdout"), QStringLiteral("-q"), pdf});
    struct Placed {
        PdfTextRun run;
        double top, left;
    };
    // Positions are kept beside the runs only for sorting and are dropped from the result.
    QList<Placed> placed;
    std::map<QString, double> sizes;
    int page = 0;
    QXmlStreamReader r(xml);
    // A parse error, which empty input raises too, also makes atEnd() true, so the loop ends and
    // keeps the runs read so far.
    while (!r.atEnd()) {
        if (r.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto a = r.attributes();
        if (r.name() == QLatin1String("page")) {
            page = a.value(QLatin1String("number")).toInt();
        } else if (r.name() == QLatin1String("fontspec")) {
            // Text elements name their font by id only, so the sizes are collected here for the
            // lookup below; an id not seen before gives size 0.
            sizes[a.value(QLatin1String("id")).toString()] = a.value(QLatin1String("size")).toDouble();
        } else if (r.name() == QLatin1String("text")) {
            Placed p;
            p.run.size = sizes[a.value(QLatin1String("font")).toString()];
            p.run.page = page;
            p.top = a.value(QLatin1String("top")).toDouble();
            p.left = a.value(QLatin1String("left")).toDouble();
            // Bold or italic text sits in child elements; without this option readElementText()
            // would raise an error at the first one and end the parse.
            p.run.text = r.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
            if (!p.run.text.isEmpty())
                placed << p;
        }
    }
    // Runs on one line (tops within a few units) read left to right.
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& x, const Placed& y) {
        if (x.run.page != y.run.page)
            return x.run.page < y.run.page;
        if (std::abs(x.top - y.top) > 3)
            return x.top < y.top;
        return x.left < y.left;
    });
    QList<PdfTextRun> out;
    for (const Placed& p : placed)
        out << p.run;
    return out;
}

QList<PdfWord> PdfWords(const QString& pdf)
{
    QList<PdfWord> words;
    QXmlStreamReader r(run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")}));
    int page = 0;
    while (!r.atEnd()) {
        if (r.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto a = r.attributes();
        if (r.name() == QLatin1String("page")) {
            // The -bbox page elements carry a size but no number, so pages are counted as they
            // open.
            ++page;
        } else if (r.name() == QLatin1String("word")) {
            PdfWord w;
            w.page = page;
            w.xMin = a.value(QLatin1String("xMin")).toDouble();
            w.yMin = a.value(QLatin1String("yMin")).toDouble();
            w.xMax = a.value(QLatin1String("xMax")).toDouble();
            w.yMax = a.value(QLatin1String("yMax")).toDouble();
            w.text = r.readElementText();
            words << w;
        }
    }
    return words;
}

QString PdfLayoutText(const QString& pdf)
{
    return run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
}

int PdfPageCount(const QString& pdf)
{
    const QString info = run(QStringLiteral("pdfinfo"), {pdf});
    // The Pages line stands among others, so ^ has to match at each line start; "Pages:   3" gives
    // 3.
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)"),
                                                         QRegularExpression::MultilineOption)
                                          .match(info);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

QImage PdfPageImage(const QString& pdf, int page, int dpi)
{
    // The folder is removed on return, which is fine because QImage loads the whole file in its
    // constructor.
    QTemporaryDir dir;
    const QString stem = dir.filePath(QStringLiteral("page"));
    const QString p = QString::number(page);
    // With -singlefile the tool writes exactly stem plus ".png", without a page number in the
    // name.
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"), p,
                                     QStringLiteral("-l"), p, QStringLiteral("-singlefile"), pdf, stem});
    return QImage(stem + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

int PdfImageCount(const QString& pdf)
{
    // Two heading lines, then one line per picture.
    const QStringList lines = run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf})
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // One picture makes three lines and gives 1; a failed run has no lines, and max() turns the -2
    // into 0.
    return std::max(0, int(lines.size()) - 2);
}

QString PdfRunsText(const QList<PdfTextRun>& runs)
{
    QStringList lines;
    // The text is filled in last, so a "%1" inside it is not taken for a place marker.
    for (const PdfTextRun& r : runs)
        lines << QStringLiteral("p%1 %2pt %3").arg(r.page).arg(r.size).arg(r.text);
    return lines.join(QLatin1Char('\n'));
}
