// Printing of a workbook sheet and the drawing helpers shared with the grid.
#include "platform/basic/RuntimeError.h"
#include "platform/book/BookRender.h"
#include "platform/book/SheetCaption.h"
#include "platform/book/Workbook.h"

#include <QDateTime>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <numeric>
#include <vector>

namespace platform::book {

namespace {
QString& printToFile()
{
    static QString path;
    return path;
}
std::function<bool(QPrinter&)>& printDialogHook()
{
    static std::function<bool(QPrinter&)> hook;
    return hook;
}
// The room between a cell's edges and its text, as the grid leaves it (its
// style's focus frame margin and one pixel), in pixels.
constexpr double cellPadding()
{
    return 3;
}
} // namespace

QFont toQFont(const CellFont& f, double sizeFactor)
{
    QFont font(f.name);
    font.setPointSizeF((f.size > 0 ? f.size : 10) * sizeFactor);
    font.setBold(f.bold);
    font.setItalic(f.italic);
    font.setUnderline(f.underline);
    font.setStrikeOut(f.strikeout);
    return font;
}

double colWidthPixels(int width256)
{
    return width256 * 7.0 / 256.0 + (width256 > 0 ? 5 : 0);
}

double rowHeightPixels(int twips)
{
    return twips / 15.0;
}

namespace {

// The painter's font and colour for the cell; false when the cell shows
// nothing (empty, or hidden on a protected sheet).
bool cellPen(QPainter& painter, const Workbook& book, int row, int col, double sizeFactor)
{
    if (book.TypeRC(row, col) == TypeEmpty)
        return false;
    if (book.CellStyleRC(row, col).hidden && book.EnableProtection())
        return false;
    const CellFont f = book.FontRC(row, col);
    painter.setFont(toQFont(f, sizeFactor));
    painter.setPen(QColor(QRgb(0xFF000000u | f.color)));
    return true;
}

// Lays the text out in lines at most `width` wide, broken at word
// boundaries and inside a word wider than a line; the lines' height.
double layoutLines(QTextLayout& layout, double width)
{
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    double y = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max(1.0, width));
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    return y;
}

} // namespace

void paintCell(QPainter& painter, const QRectF& rect, const Workbook& book, int row, int col, double sizeFactor,
               const QRectF& textRect)
{
    painter.save();
    if (!cellPen(painter, book, row, col, sizeFactor)) {
        painter.restore();
        return;
    }
    const int type = book.TypeRC(row, col);
    Qt::Alignment align = Qt::AlignVCenter;
    align |= type == TypeNumber ? Qt::AlignRight : type == TypeText ? Qt::AlignLeft : Qt::AlignHCenter;
    // A text runs on over the empty cells right of it.
    const double pad = cellPadding();
    const QRectF inner = (type == TypeText && textRect.isValid() ? textRect : rect).adjusted(pad, 0, -pad, 0);
    QString text = book.TextRC(row, col);
    if (type == TypeNumber) {
        // Measured on the painter's device, in the painter's units.
        const QFontMetricsF fm(painter.font(), painter.device());
        if (fm.horizontalAdvance(text) > inner.width())
            text = QString(qMax(1, int(inner.width() / qMax(1.0, fm.horizontalAdvance(QLatin1Char('#'))))), QLatin1Char('#'));
    }
    painter.drawText(inner, int(align), text);
    painter.restore();
}

namespace {

// The height of the cell's text wrapped within `width` (its padding
// included), and the height of its first line.
double wrappedTextHeight(const Workbook& book, int row, int col, double sizeFactor, QPaintDevice* device,
                         double width, double* lineHeight)
{
    QTextLayout layout(book.TextRC(row, col), toQFont(book.FontRC(row, col), sizeFactor), device);
    const double height = layoutLines(layout, width - 2 * cellPadding());
    if (lineHeight)
        *lineHeight = layout.lineCount() > 0 ? layout.lineAt(0).height() : 0;
    return height;
}

// Draws the cell's text wrapped within the width of textRect, its first line
// where a single line stands in firstLine; only the lines whose tops lie
// from `from` to before `to` in the text, moved up by `from`.
void paintWrappedCell(QPainter& painter, const QRectF& firstLine, const QRectF& textRect, const Workbook& book,
                      int row, int col, double sizeFactor, double from, double to)
{
    painter.save();
    if (!cellPen(painter, book, row, col, sizeFactor)) {
        painter.restore();
        return;
    }
    QTextLayout layout(book.TextRC(row, col), painter.font(), painter.device());
    const double pad = cellPadding();
    layoutLines(layout, textRect.width() - 2 * pad);
    const double first = layout.lineCount() > 0 ? layout.lineAt(0).height() : 0;
    const QPointF origin(textRect.left() + pad, firstLine.top() + std::max(0.0, (firstLine.height() - first) / 2) - from);
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        if (line.y() >= from && line.y() < to)
            line.draw(&painter, origin);
    }
    painter.restore();
}

} // namespace

// ---------------------------------------------------------------- printing

namespace {

struct Area {
    int r1, c1, r2, c2;
};

QString headerSection(QString text, int page, int pages, const QString& sheetName)
{
    text.replace(QLatin1String("&&"), QStringLiteral("\x01"));
    text.replace(QLatin1String("&P"), QString::number(page), Qt::CaseInsensitive);
    text.replace(QLatin1String("&N"), QString::number(pages), Qt::CaseInsensitive);
    text.replace(QLatin1String("&D"), QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd")), Qt::CaseInsensitive);
    text.replace(QLatin1String("&T"), QTime::currentTime().toString(QStringLiteral("HH:mm")), Qt::CaseInsensitive);
    text.replace(QLatin1String("&A"), sheetName, Qt::CaseInsensitive);
    text.replace(QLatin1String("&F"), sheetName, Qt::CaseInsensitive);
    text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return text;
}

// Splits a header text into left, centre and right parts ("&L..&C..&R..");
// text without codes is centred.
void drawHeader(QPainter& p, const QRectF& band, const QString& header, int page, int pages,
                const QString& sheetName)
{
    if (header.isEmpty())
        return;
    QString parts[3];
    int cur = 1;
    for (int i = 0; i < header.size(); ++i) {
        if (header[i] == QLatin1Char('&') && i + 1 < header.size()) {
            const QChar c = header[i + 1].toUpper();
            if (c == QLatin1Char('L') || c == QLatin1Char('C') || c == QLatin1Char('R')) {
                cur = c == QLatin1Char('L') ? 0 : c == QLatin1Char('C') ? 1 : 2;
                ++i;
                continue;
            }
        }
        parts[cur] += header[i];
    }
    const Qt::Alignment al[3] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    for (int k = 0; k < 3; ++k)
        if (!parts[k].isEmpty())
            p.drawText(band, int(al[k] | Qt::AlignVCenter) | Qt::TextWordWrap,
                       headerSection(parts[k], page, pages, sheetName));
}

// The width each column of the area prints in (`need`): the width the sheet
// gives it, or more where its heading (when headings are printed) or one of
// its values needs more room to show whole with the grid's padding. A text
// runs on over the empty cells right of it, so only one that meets a filled
// cell before its end widens the last column it reaches; a text that reaches
// the area's last column runs on over the page. `least` leaves the texts out:
// a column that narrower still shows its heading and its other values whole,
// its texts wrapped. Hidden columns stay hidden.
// The columns of a page: `first` to `last` of the area, after the title
// columns when `titles`.
struct ColPage {
    int first, last;
    bool titles;
};
struct PageColumns {
    std::vector<int> cols;
    std::vector<double> xs;
};
// The rows of a page: `first` to `last`; of a row going on over pages, the
// lines of its texts from `from` to before `to`.
struct RowPage {
    int first, last;
    double from, to;
};

struct PrintedWidths {
    std::vector<double> need, least;
};
PrintedWidths printedWidths(const Workbook& book, const Area& a, const QPrinter& printer, double fontFactor,
                            const QFont* headingFont, const std::function<double(int)>& ownWidth)
{
    const size_t n = size_t(a.c2 - a.c1 + 1);
    std::vector<double> own(n);
    for (int c = a.c1; c <= a.c2; ++c)
        own[size_t(c - a.c1)] = ownWidth(c);
    PrintedWidths out{own, own};
    std::vector<double>& need = out.need;
    const double pad = 2 * cellPadding();
    if (headingFont) {
        const QFontMetricsF fm(*headingFont, &printer);
        for (int c = a.c1; c <= a.c2; ++c)
            if (own[size_t(c - a.c1)] > 0)
                out.least[size_t(c - a.c1)] = need[size_t(c - a.c1)] =
                    std::max(need[size_t(c - a.c1)], fm.horizontalAdvance(book.ColText(c)) + pad);
    }
    // Metrics per font: a sheet has few fonts and many cells.
    std::map<QString, QFontMetricsF> metrics;
    auto width = [&](int r, int c) {
        const QFont font = toQFont(book.FontRC(r, c), fontFactor);
        auto it = metrics.find(font.key());
        if (it == metrics.end())
            it = metrics.emplace(font.key(), QFontMetricsF(font, &printer)).first;
        return it->second.horizontalAdvance(book.TextRC(r, c)) + pad;
    };
    const bool protectedSheet = book.EnableProtection();
    for (int r = a.r1; r <= a.r2; ++r) {
        for (int c = a.c1; c <= a.c2; ++c) {
            const int type = book.TypeRC(r, c);
            const size_t i = size_t(c - a.c1);
            if (type == TypeEmpty || own[i] <= 0 || (protectedSheet && book.CellStyleRC(r, c).hidden))
                continue;
            if (type != TypeText) {
                const double value = width(r, c);
                need[i] = std::max(need[i], value);
                out.least[i] = std::max(out.least[i], value);
                continue;
            }
            int last = c;
            double room = own[i];
            while (last < a.c2 && book.TypeRC(r, last + 1) == TypeEmpty)
                room += own[size_t(++last - a.c1)];
            if (last == a.c2)
                continue;
            const double text = width(r, c);
            if (text > room)
                need[size_t(last - a.c1)] = std::max(need[size_t(last - a.c1)], own[size_t(last - a.c1)] + text - room);
        }
    }
    return out;
}

} // namespace

void Workbook::PrintTo(QPrinter& printer) const
{
    PrintSheetTo(*this, printer, {});
}

void PrintSheetTo(const Workbook& book, QPrinter& printer, const PicturePrinter& pictures)
{
    printer.setPageOrientation(book.PrintLandscape() ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer.setCopyCount(book.PrintCopies());
    QPainter p;
    if (!p.begin(&printer))
        throw basic::RuntimeError(BookErr::FileAccess, QStringLiteral("The printer cannot be used"));
    PrintSheetPages(book, printer, p, true, pictures);
    p.end();
}

void PrintSheetPages(const Workbook& book, QPrinter& printer, QPainter& p, bool firstInDocument,
                     const PicturePrinter& pictures)
{
    const ::platform::book::Sheet& sheet = book.bookData().sheets[size_t(book.Sheet() - 1)];
    const int lastRow = std::max(1, book.LastRow());
    const int lastCol = std::max(1, book.LastCol());
    Area a{1, 1, lastRow, lastCol};
    if (!sheet.printArea.isEmpty()) {
        Range r = Workbook::ParseRef(sheet.printArea).front();
        a = {r.r1 == -1 ? 1 : r.r1, r.c1 == -1 ? 1 : r.c1, r.r2 == -1 ? lastRow : r.r2, r.c2 == -1 ? lastCol : r.c2};
    }
    if (!firstInDocument) {
        printer.setPageOrientation(sheet.printLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
        if (!printer.newPage())
            throw basic::RuntimeError(BookErr::FileAccess, QStringLiteral("The printer cannot be used"));
    }

    p.save();
    // Everything is laid out in 96-dpi pixels, as the grid shows it. Fonts
    // are sized in points on the printer's own resolution, which the scale
    // would apply a second time: they are made smaller by the same factor.
    double scale = printer.resolution() / 96.0;
    const double fontFactor = 96.0 / std::max(1, printer.logicalDpiY());
    QFont headerFont = toQFont(book.bookData().fonts[0], fontFactor);
    const QFontMetricsF headerMetrics(headerFont, &printer);
    const double headerH = sheet.printHeader.isEmpty() ? 0 : headerMetrics.height() * 2.5;
    const double footerH = sheet.printFooter.isEmpty() ? 0 : headerMetrics.height() * 2.5;
    const double headW = sheet.printRowHeading ? 40 : 0;
    const double headH = sheet.printColHeading ? rowHeightPixels(kDefaultRowHeight) : 0;
    const double widthUnit = book.ColWidthTwips() ? 256.0 / 105.0 : 1.0;
    auto ownPixels = [&](int c) { return colWidthPixels(book.ColWidth(c) * widthUnit); };
    const QFont* headingFont = headH > 0 ? &headerFont : nullptr;
    PrintedWidths printed = printedWidths(book, a, printer, fontFactor, headingFont, ownPixels);
    std::vector<double>& widths = printed.need;
    // The title columns, printed again left of the columns of every page
    // that continues the area to the right.
    int titles = a.c2 > 1 ? std::min(sheet.printTitleCols, a.c2 - 1) : 0;
    const std::vector<double> titleWidths =
        titles > 0 ? printedWidths(book, {a.r1, 1, a.r2, titles}, printer, fontFactor, headingFont, ownPixels).need
                   : std::vector<double>();
    auto colPixels = [&](int c) { return c >= a.c1 && c <= a.c2 ? widths[size_t(c - a.c1)] : ownPixels(c); };
    if (sheet.printFitToPage) {
        // Everything on the page, headings, header and footer included,
        // made smaller by one factor until the whole area fits.
        double wide = headW, high = headerH + headH + footerH;
        std::vector<double> lefts;
        for (int c = a.c1; c <= a.c2; ++c) {
            lefts.push_back(wide);
            wide += colPixels(c);
        }
        // A row's last text runs on over the empty cells after it, past
        // the area's edge too: the page takes it in whole.
        for (int r = a.r1; r <= a.r2; ++r) {
            for (int c = a.c2; c >= a.c1; --c) {
                const int type = book.TypeRC(r, c);
                if (type == TypeEmpty)
                    continue;
                if (type == TypeText) {
                    const QFontMetricsF fm(toQFont(book.FontRC(r, c), fontFactor), &printer);
                    wide = std::max(wide, lefts[size_t(c - a.c1)] + fm.horizontalAdvance(book.TextRC(r, c)) + 2 * cellPadding());
                }
                break;
            }
        }
        for (int r = a.r1; r <= a.r2; ++r)
            high += rowHeightPixels(book.RowHeight(r));
        // (A hair smaller, so that rounding never breaks the page.)
        const double fit = std::min(printer.width() / scale / wide, printer.height() / scale / high) * 0.9999;
        if (fit < 1)
            scale *= fit;
    }
    p.resetTransform();
    p.scale(scale, scale);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF page(0, 0, printer.width() / scale, printer.height() / scale);
    const QRectF body = page.adjusted(headW, headerH + headH, 0, -footerH);

    // Columns to pages. A column wider than a page prints as wide as the
    // page; the area's last column (a sheet's remarks) takes the width left
    // on the page when that is half its own width at least and still shows
    // its heading and its other values whole. Their texts wrap. Title
    // columns that would leave less than half the page are not repeated.
    const double titlesWidth = std::accumulate(titleWidths.begin(), titleWidths.end(), 0.0);
    if (titlesWidth > body.width() / 2 || sheet.printFitToPage)
        titles = 0;
    std::vector<ColPage> colPages;
    for (int c = a.c1; c <= a.c2;) {
        ColPage pg{c, c, titles > 0 && c > titles};
        double used = pg.titles ? titlesWidth : 0;
        while (c <= a.c2) {
            double& w = widths[size_t(c - a.c1)];
            const double room = body.width() - used;
            if (w > room) {
                if (c == pg.first
                    || (c == a.c2 && room >= std::max(printed.least[size_t(c - a.c1)], ownPixels(c) / 2)))
                    w = room;
                else
                    break;
            }
            used += w;
            ++c;
        }
        pg.last = c - 1;
        colPages.push_back(pg);
    }
    // The columns of each page from the left, with their left edges and the
    // right edge of the last.
    std::vector<PageColumns> pageColumns;
    for (const ColPage& pg : colPages) {
        PageColumns pc;
        double x = body.left();
        auto add = [&](int c, double w) {
            pc.cols.push_back(c);
            pc.xs.push_back(x);
            x += w;
        };
        for (int c = 1; pg.titles && c <= titles; ++c)
            add(c, titleWidths[size_t(c - 1)]);
        for (int c = pg.first; c <= pg.last; ++c)
            add(c, colPixels(c));
        pc.xs.push_back(x);
        pageColumns.push_back(std::move(pc));
    }

    // A text runs on over the empty cells right of it on the page; from the
    // area's last column on, over the empty cells beyond it as far as the
    // page is wide. The right edge of the room of the text at column i.
    auto textRight = [&](const PageColumns& pc, int r, size_t i) {
        size_t last = i;
        while (last + 1 < pc.cols.size() && book.TypeRC(r, pc.cols[last + 1]) == TypeEmpty)
            ++last;
        double right = pc.xs[last + 1];
        if (pc.cols[last] == a.c2)
            for (int k = a.c2 + 1; k <= kMaxCols && right < body.right() && book.TypeRC(r, k) == TypeEmpty; ++k)
                right = std::min(right + colPixels(k), body.right());
        return right;
    };
    // The width of the room of a text that does not fit it, which it is
    // wrapped within; 0 for a cell shown on one line.
    std::map<QString, QFontMetricsF> metrics;
    const bool protectedSheet = book.EnableProtection();
    auto wrapWidth = [&](const PageColumns& pc, int r, size_t i) -> double {
        const int c = pc.cols[i];
        if (book.TypeRC(r, c) != TypeText || pc.xs[i + 1] <= pc.xs[i]
            || (protectedSheet && book.CellStyleRC(r, c).hidden))
            return 0;
        const QFont font = toQFont(book.FontRC(r, c), fontFactor);
        auto it = metrics.find(font.key());
        if (it == metrics.end())
            it = metrics.emplace(font.key(), QFontMetricsF(font, &printer)).first;
        const double room = textRight(pc, r, i) - pc.xs[i];
        return it->second.horizontalAdvance(book.TextRC(r, c)) + 2 * cellPadding() > room ? room : 0;
    };
    // Row heights: a row is as high as the sheet makes it, or as its
    // wrapped texts need on any page.
    const size_t rows = size_t(a.r2 - a.r1 + 1);
    std::vector<double> ownH(rows), rowH(rows), textH(rows, 0), lineH(rows, 0);
    for (int r = a.r1; r <= a.r2; ++r)
        ownH[size_t(r - a.r1)] = rowH[size_t(r - a.r1)] = rowHeightPixels(book.RowHeight(r));
    for (const PageColumns& pc : pageColumns) {
        for (int r = a.r1; r <= a.r2; ++r) {
            for (size_t i = 0; i < pc.cols.size(); ++i) {
                const double room = wrapWidth(pc, r, i);
                if (room <= 0)
                    continue;
                const size_t ri = size_t(r - a.r1);
                double line = 0;
                textH[ri] = std::max(textH[ri], wrappedTextHeight(book, r, pc.cols[i], fontFactor, &printer, room, &line));
                lineH[ri] = std::max(lineH[ri], line);
                rowH[ri] = std::max(rowH[ri], textH[ri] + std::max(0.0, ownH[ri] - lineH[ri]));
            }
        }
    }
    auto rowPixels = [&](int r) {
        return r >= a.r1 && r <= a.r2 ? rowH[size_t(r - a.r1)] : rowHeightPixels(book.RowHeight(r));
    };

    // Rows to pages. A row higher than a page (a text of many lines) goes
    // on over pages of its own: each shows the lines that begin on it, below
    // the row's other cells.
    std::vector<RowPage> rowPages;
    for (int r = a.r1; r <= a.r2;) {
        const size_t ri = size_t(r - a.r1);
        if (rowH[ri] > body.height()) {
            const double step = std::max(std::max(lineH[ri], 1.0), body.height() - ownH[ri] - lineH[ri]);
            for (double from = 0;; from += step) {
                rowPages.push_back({r, r, from, from + step});
                if (from + step >= textH[ri])
                    break;
            }
            ++r;
            continue;
        }
        const int start = r;
        double h = 0;
        while (r <= a.r2 && rowPixels(r) <= body.height() && (r == start || h + rowPixels(r) <= body.height())) {
            h += rowPixels(r);
            ++r;
        }
        rowPages.push_back({start, r - 1, 0, std::numeric_limits<double>::max()});
    }
    // A page whose cells are all empty and that shows no picture is left
    // out (columns of a sheet left empty, such as its remarks, would print
    // their headings alone); a sheet with nothing prints its first page.
    // The title columns do not count.
    auto blank = [&](const RowPage& rp, const ColPage& cp) {
        for (int r = rp.first; r <= rp.last; ++r)
            for (int c = cp.first; c <= cp.last; ++c)
                if (book.TypeRC(r, c) != TypeEmpty)
                    return false;
        for (const Picture& pic : sheet.pictures)
            if (!(pic.x2 < cp.first || pic.x1 > cp.last + 1 || pic.y2 < rp.first || pic.y1 > rp.last + 1))
                return false;
        return true;
    };
    std::vector<std::pair<size_t, size_t>> printedPages;
    for (size_t i = 0; i < rowPages.size(); ++i)
        for (size_t k = 0; k < colPages.size(); ++k)
            if (!blank(rowPages[i], colPages[k]))
                printedPages.emplace_back(i, k);
    if (printedPages.empty())
        printedPages.emplace_back(0, 0);
    const int pages = int(printedPages.size());
    const QString caption = SheetCaption(book, book.Sheet());
    int pageNo = 0;
    for (const auto& [i, k] : printedPages) {
        const RowPage& rp = rowPages[i];
        const ColPage& cp = colPages[k];
        const PageColumns& pc = pageColumns[k];
        if (pageNo > 0)
            printer.newPage();
        ++pageNo;
        p.setFont(headerFont);
        p.setPen(Qt::black);
        drawHeader(p, QRectF(page.left(), page.top(), page.width(), headerH), sheet.printHeader, pageNo,
                   pages, caption);
        drawHeader(p, QRectF(page.left(), page.bottom() - footerH, page.width(), footerH), sheet.printFooter,
                   pageNo, pages, caption);
        if (headH > 0) {
            p.setFont(headerFont);
            for (size_t n = 0; n < pc.cols.size(); ++n) {
                const QRectF cell(pc.xs[n], body.top() - headH, pc.xs[n + 1] - pc.xs[n], headH);
                if (cell.width() <= 0)
                    continue;
                p.drawRect(cell);
                p.drawText(cell, Qt::AlignCenter, book.ColText(pc.cols[n]));
            }
        }
        double y = body.top();
        for (int r = rp.first; r <= rp.last; ++r) {
            const size_t ri = size_t(r - a.r1);
            // (A row going on over pages: as high as what is left of it.)
            const double rh = rp.from > 0 || rp.to < rowH[ri]
                                  ? std::min(body.height(), std::max(ownH[ri], rowH[ri] - rp.from))
                                  : rowH[ri];
            if (headW > 0) {
                const QRectF cell(body.left() - headW, y, headW, rh);
                p.setFont(headerFont);
                p.drawRect(cell);
                p.drawText(cell, Qt::AlignCenter, QString::number(r));
            }
            for (size_t n = 0; n < pc.cols.size(); ++n) {
                const int c = pc.cols[n];
                const QRectF cell(pc.xs[n], y, pc.xs[n + 1] - pc.xs[n], rh);
                if (cell.width() <= 0)
                    continue;
                if (sheet.printGridLines) {
                    p.setPen(QColor(160, 160, 160));
                    p.drawRect(cell);
                }
                const QRectF firstLine(cell.left(), y, cell.width(), ownH[ri]);
                if (const double room = wrapWidth(pc, r, n); room > 0)
                    paintWrappedCell(p, firstLine, QRectF(cell.left(), y, room, rh), book, r, c, fontFactor, rp.from,
                                     rp.to);
                else
                    paintCell(p, firstLine, book, r, c, fontFactor,
                              QRectF(cell.left(), y, textRight(pc, r, n) - cell.left(), ownH[ri]));
            }
            y += rh;
        }
        // pictures anchored in this page's block
        const double firstLeft = pc.xs[pc.xs.size() - 1 - size_t(cp.last - cp.first + 1)];
        for (const Picture& pic : sheet.pictures) {
            auto colX = [&](float pos) {
                const int c = int(std::floor(pos));
                double px = firstLeft;
                for (int k = cp.first; k < c && k <= cp.last + 1; ++k)
                    px += colPixels(k);
                return px + (pos - c) * colPixels(std::clamp(c, 1, kMaxCols));
            };
            auto rowY = [&](float pos) {
                const int r = int(std::floor(pos));
                double py = body.top();
                for (int k = rp.first; k < r && k <= rp.last + 1; ++k)
                    py += rowPixels(k);
                return py + (pos - r) * rowPixels(std::clamp(r, 1, kMaxRows));
            };
            if (pic.x2 < cp.first || pic.x1 > cp.last + 1 || pic.y2 < rp.first || pic.y1 > rp.last + 1)
                continue;
            const QRectF place(QPointF(colX(pic.x1), rowY(pic.y1)), QPointF(colX(pic.x2), rowY(pic.y2)));
            if (pictures) {
                p.save();
                p.setClipRect(page, Qt::IntersectClip);
                const bool drawn = pictures(p, place, pic);
                p.restore();
                if (drawn)
                    continue;
            }
            paintPicture(p, place, pic, page, headerFont);
        }
    }
    p.restore();
}

bool Workbook::FilePrint(bool showDialog)
{
    QPrinter printer(QPrinter::HighResolution);
    if (!printToFile().isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printToFile());
    }
    printer.setPageOrientation(cur().printLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer.setCopyCount(m_printCopies);
    if (showDialog) {
        bool accepted;
        if (printDialogHook()) {
            accepted = printDialogHook()(printer);
        } else {
            QPrintDialog dialog(&printer);
            accepted = dialog.exec() == QDialog::Accepted;
        }
        if (!accepted)
            return false;
        m_printCopies = std::max(1, printer.copyCount());
        cur().printLandscape = printer.pageLayout().orientation() == QPageLayout::Landscape;
    }
    PrintTo(printer);
    return true;
}

void Workbook::SetPrintToFile(const QString& pdfPath)
{
    printToFile() = pdfPath;
}

QString Workbook::PrintToFile()
{
    return printToFile();
}

void Workbook::SetPrintDialogHook(std::function<bool(QPrinter&)> hook)
{
    printDialogHook() = std::move(hook);
}

} // namespace platform::book
