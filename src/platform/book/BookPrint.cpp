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

QTextOption wrapOption()
{
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return option;
}

// Lays the text out in lines at most `width` wide, broken at word
// boundaries and inside a word wider than a line; the lines' height.
double layoutLines(QTextLayout& layout, double width)
{
    layout.setTextOption(wrapOption());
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

// A cell's text wrapped within a width: where each line begins in the text,
// how many characters it holds, its top and its height.
struct WrappedLine {
    int start, length;
    double y, height;
};
struct WrappedText {
    std::vector<WrappedLine> lines;
    double height = 0; // of all its lines
    double firstLine() const { return lines.empty() ? 0 : lines.front().height; }
};

// The cell's text wrapped within `width` (its padding included). This is the
// one time the whole text is laid out: the pages it goes on over lay out only
// their own lines.
WrappedText wrapCellText(const Workbook& book, int row, int col, double sizeFactor, QPaintDevice* device,
                         double width)
{
    QTextLayout layout(book.TextRC(row, col), toQFont(book.FontRC(row, col), sizeFactor), device);
    WrappedText out;
    out.height = layoutLines(layout, width - 2 * cellPadding());
    out.lines.reserve(size_t(layout.lineCount()));
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        out.lines.push_back({line.textStart(), line.textLength(), line.y(), line.height()});
    }
    return out;
}

// Lays out `part`, the text of `count` lines of a wrapped text, within the
// width the text was wrapped in, each line at the wrapped text's top of it.
// False when its lines break elsewhere than the wrapped text's.
bool layoutPart(QTextLayout& part, double width, const WrappedLine* lines, size_t count)
{
    part.setTextOption(wrapOption());
    const int offset = lines[0].start;
    size_t i = 0;
    bool same = true;
    part.beginLayout();
    for (QTextLine line = part.createLine(); line.isValid(); line = part.createLine(), ++i) {
        line.setLineWidth(std::max(1.0, width));
        same = same && i < count && line.textStart() == lines[i].start - offset
            && line.textLength() == lines[i].length;
        line.setPosition(QPointF(0, i < count ? lines[i].y : 0));
    }
    part.endLayout();
    return same && i == count;
}

// Draws the lines of the cell's wrapped text whose tops lie from `from` to
// before `to`, moved up by `from`, within the width of textRect; its first
// line where a single line stands in firstLine.
void paintWrappedCell(QPainter& painter, const QRectF& firstLine, const QRectF& textRect, const Workbook& book,
                      int row, int col, double sizeFactor, const WrappedText& wrapped, double from, double to)
{
    const std::vector<WrappedLine>& lines = wrapped.lines;
    const auto above = [](const WrappedLine& line, double y) { return line.y < y; };
    const size_t first = size_t(std::lower_bound(lines.begin(), lines.end(), from, above) - lines.begin());
    const size_t end = size_t(std::lower_bound(lines.begin(), lines.end(), to, above) - lines.begin());
    if (first >= end)
        return;
    painter.save();
    if (!cellPen(painter, book, row, col, sizeFactor)) {
        painter.restore();
        return;
    }
    const double pad = cellPadding();
    const double width = textRect.width() - 2 * pad;
    const QPointF origin(textRect.left() + pad,
                         firstLine.top() + std::max(0.0, (firstLine.height() - wrapped.firstLine()) / 2) - from);
    const QString text = book.TextRC(row, col);
    const int start = lines[first].start;
    QTextLayout part(text.mid(start, lines[end - 1].start + lines[end - 1].length - start), painter.font(),
                     painter.device());
    if (layoutPart(part, width, &lines[first], end - first)) {
        for (int i = 0; i < part.lineCount(); ++i)
            part.lineAt(i).draw(&painter, origin);
    } else {
        // (The lines broke otherwise on their own: the whole text once more.)
        QTextLayout layout(text, painter.font(), painter.device());
        layoutLines(layout, width);
        for (int i = 0; i < layout.lineCount(); ++i) {
            const QTextLine line = layout.lineAt(i);
            if (line.y() >= from && line.y() < to)
                line.draw(&painter, origin);
        }
    }
    painter.restore();
}

} // namespace

// ---------------------------------------------------------------- printing

namespace {

struct Area {
    int r1, c1, r2, c2;
};

// The text of a header or footer section with its codes read: "&P" the page,
// "&N" the pages, "&D" the date, "&T" the time, "&A" and "&F" the sheet's
// name, "&&" one "&". Read in one pass, so that what a code puts in is never
// read as a code.
QString headerSection(const QString& text, int page, int pages, const QString& sheetName)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != QLatin1Char('&') || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        switch (text[++i].toUpper().unicode()) {
        case '&': out += QLatin1Char('&'); break;
        case 'P': out += QString::number(page); break;
        case 'N': out += QString::number(pages); break;
        case 'D': out += QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd")); break;
        case 'T': out += QTime::currentTime().toString(QStringLiteral("HH:mm")); break;
        case 'A':
        case 'F': out += sheetName; break;
        default:
            out += QLatin1Char('&');
            out += text[i];
            break;
        }
    }
    return out;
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
    for (qsizetype i = 0; i < header.size(); ++i) {
        if (header[i] == QLatin1Char('&') && i + 1 < header.size()) {
            const QChar c = header[i + 1].toUpper();
            if (c == QLatin1Char('L') || c == QLatin1Char('C') || c == QLatin1Char('R')) {
                cur = c == QLatin1Char('L') ? 0 : c == QLatin1Char('C') ? 1 : 2;
                ++i;
                continue;
            }
            // Any other code stays with its section ("&&" too, so that the
            // "&" it stands for starts no code).
            parts[cur] += header[i];
            parts[cur] += header[++i];
            continue;
        }
        parts[cur] += header[i];
    }
    const Qt::Alignment al[3] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    for (int k = 0; k < 3; ++k)
        if (!parts[k].isEmpty())
            p.drawText(band, int(al[k] | Qt::AlignVCenter) | Qt::TextWordWrap,
                       headerSection(parts[k], page, pages, sheetName));
}

// The columns of a page: `first` to `last` of the area, after the title
// columns when `titles`.
struct ColPage {
    int first, last;
    bool titles;
};
// A text on a page that does not fit its room there: the width of the room
// it is wrapped within, and its lines.
struct WrappedCell {
    double room;
    const WrappedText* text;
};
// The columns of each page from the left, with their left edges and the
// right edge of the last; the texts wrapped on the page, by row and place
// among its columns.
struct PageColumns {
    std::vector<int> cols;
    std::vector<double> xs;
    std::map<std::pair<int, size_t>, WrappedCell> wrapped;
};
// The rows of a page: `first` to `last`; of a row going on over pages, the
// lines of its texts from `from` to before `to`.
struct RowPage {
    int first, last;
    double from, to;
};

// The width each column of the area prints in (`need`): the width the sheet
// gives it, or more where its heading (when headings are printed) or one of
// its values needs more room to show whole with the grid's padding. A text
// runs on over the empty cells right of it, so only one that meets a filled
// cell before its end widens the last column it reaches; a text that reaches
// the area's last column runs on over the page. `least` leaves the texts out:
// a column that narrower still shows its heading and its other values whole,
// its texts wrapped. Hidden columns stay hidden.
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

// A sheet laid out on pages, step by step: its columns to pages, the heights
// of its rows, its rows to pages; then each page is painted. Everything is
// laid out in 96-dpi pixels, as the grid shows it.
class SheetPages {
public:
    SheetPages(const Workbook& book, QPrinter& printer, const PicturePrinter& pictures);

    // Columns to pages. A column wider than a page prints as wide as the
    // page; the area's last column (a sheet's remarks) takes the width left
    // on the page when that is half its own width at least and still shows
    // its heading and its other values whole. Their texts wrap. Title
    // columns that would leave less than half the page are not repeated.
    void splitColumns();
    // Row heights: a row is as high as the sheet makes it, or as its
    // wrapped texts need on any page. Each wrapped text is laid out here,
    // once for the pages that show it.
    void measureRows();
    // Rows to pages. A row higher than a page (a text of many lines) goes
    // on over pages of its own: each shows the lines that begin on it, below
    // the row's other cells.
    void splitRows();
    // The pages printed, as (row page, column page): a page whose cells are
    // all empty and that shows no picture is left out (columns of a sheet
    // left empty, such as its remarks, would print their headings alone); a
    // sheet with nothing prints its first page. The title columns do not
    // count.
    std::vector<std::pair<size_t, size_t>> printedPages() const;
    // Paints page pageNo of `pages`, the rows of row page i in the columns
    // of column page k, onto a painter scaled to the page (scale()).
    void paintPage(QPainter& p, int pageNo, int pages, size_t i, size_t k) const;

    double scale() const { return m_scale; }

private:
    double ownPixels(int c) const;
    double colPixels(int c) const;
    double rowPixels(int r) const;
    double textRight(const PageColumns& pc, int r, size_t i) const;
    double wrapWidth(const PageColumns& pc, int r, size_t i);
    bool blank(const RowPage& rp, const ColPage& cp) const;
    void paintPictures(QPainter& p, const RowPage& rp, const ColPage& cp, const PageColumns& pc) const;

    const Workbook& m_book;
    const Sheet& m_sheet;
    QPrinter& m_printer;
    const PicturePrinter& m_pictures;
    Area m_area{};
    double m_scale = 1, m_fontFactor = 1, m_widthUnit = 1;
    QFont m_headerFont;
    double m_headerH = 0, m_footerH = 0, m_headW = 0, m_headH = 0;
    PrintedWidths m_printed;
    int m_titles = 0;
    std::vector<double> m_titleWidths;
    QRectF m_page, m_body;
    QString m_caption;

    std::vector<ColPage> m_colPages;
    std::vector<PageColumns> m_pageColumns;
    // Per row of the area: its own height, its printed height, the height
    // of its wrapped texts and of their first lines.
    std::vector<double> m_ownH, m_rowH, m_textH, m_lineH;
    std::vector<RowPage> m_rowPages;
    // The wrapped texts, by row, column and width.
    std::map<std::tuple<int, int, double>, WrappedText> m_texts;
    std::map<QString, QFontMetricsF> m_metrics;
};

SheetPages::SheetPages(const Workbook& book, QPrinter& printer, const PicturePrinter& pictures)
    : m_book(book), m_sheet(book.bookData().sheets[size_t(book.Sheet() - 1)]), m_printer(printer),
      m_pictures(pictures), m_caption(SheetCaption(book, book.Sheet()))
{
    const int lastRow = std::max(1, book.LastRow());
    const int lastCol = std::max(1, book.LastCol());
    m_area = {1, 1, lastRow, lastCol};
    if (!m_sheet.printArea.isEmpty()) {
        Range r = Workbook::ParseRef(m_sheet.printArea).front();
        m_area = {r.r1 == -1 ? 1 : r.r1, r.c1 == -1 ? 1 : r.c1, r.r2 == -1 ? lastRow : r.r2,
                  r.c2 == -1 ? lastCol : r.c2};
    }
    const Area& a = m_area;
    // Fonts are sized in points on the printer's own resolution, which the
    // scale would apply a second time: they are made smaller by the same
    // factor.
    m_scale = printer.resolution() / 96.0;
    m_fontFactor = 96.0 / std::max(1, printer.logicalDpiY());
    m_headerFont = toQFont(book.bookData().fonts[0], m_fontFactor);
    const QFontMetricsF headerMetrics(m_headerFont, &printer);
    m_headerH = m_sheet.printHeader.isEmpty() ? 0 : headerMetrics.height() * 2.5;
    m_footerH = m_sheet.printFooter.isEmpty() ? 0 : headerMetrics.height() * 2.5;
    m_headW = m_sheet.printRowHeading ? 40 : 0;
    m_headH = m_sheet.printColHeading ? rowHeightPixels(kDefaultRowHeight) : 0;
    m_widthUnit = book.ColWidthTwips() ? 256.0 / 105.0 : 1.0;
    auto ownPixels = [this](int c) { return this->ownPixels(c); };
    const QFont* headingFont = m_headH > 0 ? &m_headerFont : nullptr;
    m_printed = printedWidths(book, a, printer, m_fontFactor, headingFont, ownPixels);
    // The title columns, printed again left of the columns of every page
    // that continues the area to the right.
    m_titles = a.c2 > 1 ? std::min(m_sheet.printTitleCols, a.c2 - 1) : 0;
    if (m_titles > 0)
        m_titleWidths = printedWidths(book, {a.r1, 1, a.r2, m_titles}, printer, m_fontFactor, headingFont, ownPixels).need;
    if (m_sheet.printFitToPage) {
        // Everything on the page, headings, header and footer included,
        // made smaller by one factor until the whole area fits.
        double wide = m_headW, high = m_headerH + m_headH + m_footerH;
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
                    const QFontMetricsF fm(toQFont(book.FontRC(r, c), m_fontFactor), &printer);
                    wide = std::max(wide, lefts[size_t(c - a.c1)] + fm.horizontalAdvance(book.TextRC(r, c))
                                              + 2 * cellPadding());
                }
                break;
            }
        }
        for (int r = a.r1; r <= a.r2; ++r)
            high += rowHeightPixels(book.RowHeight(r));
        // (A hair smaller, so that rounding never breaks the page.)
        const double fit = std::min(printer.width() / m_scale / wide, printer.height() / m_scale / high) * 0.9999;
        if (fit < 1)
            m_scale *= fit;
    }
    m_page = QRectF(0, 0, printer.width() / m_scale, printer.height() / m_scale);
    m_body = m_page.adjusted(m_headW, m_headerH + m_headH, 0, -m_footerH);
}

// The width the sheet gives column c, and the width it prints in.
double SheetPages::ownPixels(int c) const
{
    return colWidthPixels(m_book.ColWidth(c) * m_widthUnit);
}

double SheetPages::colPixels(int c) const
{
    return c >= m_area.c1 && c <= m_area.c2 ? m_printed.need[size_t(c - m_area.c1)] : ownPixels(c);
}

double SheetPages::rowPixels(int r) const
{
    return r >= m_area.r1 && r <= m_area.r2 ? m_rowH[size_t(r - m_area.r1)] : rowHeightPixels(m_book.RowHeight(r));
}

void SheetPages::splitColumns()
{
    const Area& a = m_area;
    std::vector<double>& widths = m_printed.need;
    const double titlesWidth = std::accumulate(m_titleWidths.begin(), m_titleWidths.end(), 0.0);
    if (titlesWidth > m_body.width() / 2 || m_sheet.printFitToPage)
        m_titles = 0;
    for (int c = a.c1; c <= a.c2;) {
        ColPage pg{c, c, m_titles > 0 && c > m_titles};
        double used = pg.titles ? titlesWidth : 0;
        while (c <= a.c2) {
            double& w = widths[size_t(c - a.c1)];
            const double room = m_body.width() - used;
            if (w > room) {
                if (c == pg.first
                    || (c == a.c2 && room >= std::max(m_printed.least[size_t(c - a.c1)], ownPixels(c) / 2)))
                    w = room;
                else
                    break;
            }
            used += w;
            ++c;
        }
        pg.last = c - 1;
        m_colPages.push_back(pg);
    }
    for (const ColPage& pg : m_colPages) {
        PageColumns pc;
        double x = m_body.left();
        auto add = [&](int c, double w) {
            pc.cols.push_back(c);
            pc.xs.push_back(x);
            x += w;
        };
        for (int c = 1; pg.titles && c <= m_titles; ++c)
            add(c, m_titleWidths[size_t(c - 1)]);
        for (int c = pg.first; c <= pg.last; ++c)
            add(c, colPixels(c));
        pc.xs.push_back(x);
        m_pageColumns.push_back(std::move(pc));
    }
}

// A text runs on over the empty cells right of it on the page; from the
// area's last column on, over the empty cells beyond it as far as the page
// is wide. The right edge of the room of the text at column i.
double SheetPages::textRight(const PageColumns& pc, int r, size_t i) const
{
    size_t last = i;
    while (last + 1 < pc.cols.size() && m_book.TypeRC(r, pc.cols[last + 1]) == TypeEmpty)
        ++last;
    double right = pc.xs[last + 1];
    if (pc.cols[last] == m_area.c2)
        for (int k = m_area.c2 + 1; k <= kMaxCols && right < m_body.right() && m_book.TypeRC(r, k) == TypeEmpty; ++k)
            right = std::min(right + colPixels(k), m_body.right());
    return right;
}

// The width of the room of a text that does not fit it, which it is
// wrapped within; 0 for a cell shown on one line.
double SheetPages::wrapWidth(const PageColumns& pc, int r, size_t i)
{
    const int c = pc.cols[i];
    if (m_book.TypeRC(r, c) != TypeText || pc.xs[i + 1] <= pc.xs[i]
        || (m_book.EnableProtection() && m_book.CellStyleRC(r, c).hidden))
        return 0;
    const QFont font = toQFont(m_book.FontRC(r, c), m_fontFactor);
    auto it = m_metrics.find(font.key());
    if (it == m_metrics.end())
        it = m_metrics.emplace(font.key(), QFontMetricsF(font, &m_printer)).first;
    const double room = textRight(pc, r, i) - pc.xs[i];
    return it->second.horizontalAdvance(m_book.TextRC(r, c)) + 2 * cellPadding() > room ? room : 0;
}

void SheetPages::measureRows()
{
    const Area& a = m_area;
    const size_t rows = size_t(a.r2 - a.r1 + 1);
    m_ownH.assign(rows, 0);
    m_textH.assign(rows, 0);
    m_lineH.assign(rows, 0);
    for (int r = a.r1; r <= a.r2; ++r)
        m_ownH[size_t(r - a.r1)] = rowHeightPixels(m_book.RowHeight(r));
    m_rowH = m_ownH;
    for (PageColumns& pc : m_pageColumns) {
        for (int r = a.r1; r <= a.r2; ++r) {
            for (size_t i = 0; i < pc.cols.size(); ++i) {
                const double room = wrapWidth(pc, r, i);
                if (room <= 0)
                    continue;
                auto it = m_texts.find({r, pc.cols[i], room});
                if (it == m_texts.end())
                    it = m_texts
                             .emplace(std::tuple(r, pc.cols[i], room),
                                      wrapCellText(m_book, r, pc.cols[i], m_fontFactor, &m_printer, room))
                             .first;
                pc.wrapped.emplace(std::pair(r, i), WrappedCell{room, &it->second});
                const size_t ri = size_t(r - a.r1);
                m_textH[ri] = std::max(m_textH[ri], it->second.height);
                m_lineH[ri] = std::max(m_lineH[ri], it->second.firstLine());
                m_rowH[ri] = std::max(m_rowH[ri], m_textH[ri] + std::max(0.0, m_ownH[ri] - m_lineH[ri]));
            }
        }
    }
}

void SheetPages::splitRows()
{
    const Area& a = m_area;
    const double bodyH = m_body.height();
    for (int r = a.r1; r <= a.r2;) {
        const size_t ri = size_t(r - a.r1);
        if (m_rowH[ri] > bodyH) {
            const double step = std::max(std::max(m_lineH[ri], 1.0), bodyH - m_ownH[ri] - m_lineH[ri]);
            for (double from = 0;; from += step) {
                m_rowPages.push_back({r, r, from, from + step});
                if (from + step >= m_textH[ri])
                    break;
            }
            ++r;
            continue;
        }
        const int start = r;
        double h = 0;
        while (r <= a.r2 && rowPixels(r) <= bodyH && (r == start || h + rowPixels(r) <= bodyH)) {
            h += rowPixels(r);
            ++r;
        }
        m_rowPages.push_back({start, r - 1, 0, std::numeric_limits<double>::max()});
    }
}

bool SheetPages::blank(const RowPage& rp, const ColPage& cp) const
{
    for (int r = rp.first; r <= rp.last; ++r)
        for (int c = cp.first; c <= cp.last; ++c)
            if (m_book.TypeRC(r, c) != TypeEmpty)
                return false;
    for (const Picture& pic : m_sheet.pictures)
        if (!(pic.x2 < cp.first || pic.x1 > cp.last + 1 || pic.y2 < rp.first || pic.y1 > rp.last + 1))
            return false;
    return true;
}

std::vector<std::pair<size_t, size_t>> SheetPages::printedPages() const
{
    std::vector<std::pair<size_t, size_t>> pages;
    for (size_t i = 0; i < m_rowPages.size(); ++i)
        for (size_t k = 0; k < m_colPages.size(); ++k)
            if (!blank(m_rowPages[i], m_colPages[k]))
                pages.emplace_back(i, k);
    if (pages.empty())
        pages.emplace_back(0, 0);
    return pages;
}

void SheetPages::paintPage(QPainter& p, int pageNo, int pages, size_t i, size_t k) const
{
    const RowPage& rp = m_rowPages[i];
    const ColPage& cp = m_colPages[k];
    const PageColumns& pc = m_pageColumns[k];
    const QRectF& body = m_body;
    p.setFont(m_headerFont);
    p.setPen(Qt::black);
    drawHeader(p, QRectF(m_page.left(), m_page.top(), m_page.width(), m_headerH), m_sheet.printHeader, pageNo, pages,
               m_caption);
    drawHeader(p, QRectF(m_page.left(), m_page.bottom() - m_footerH, m_page.width(), m_footerH), m_sheet.printFooter,
               pageNo, pages, m_caption);
    if (m_headH > 0) {
        p.setFont(m_headerFont);
        for (size_t n = 0; n < pc.cols.size(); ++n) {
            const QRectF cell(pc.xs[n], body.top() - m_headH, pc.xs[n + 1] - pc.xs[n], m_headH);
            if (cell.width() <= 0)
                continue;
            p.drawRect(cell);
            p.drawText(cell, Qt::AlignCenter, m_book.ColText(pc.cols[n]));
        }
    }
    double y = body.top();
    for (int r = rp.first; r <= rp.last; ++r) {
        const size_t ri = size_t(r - m_area.r1);
        // (A row going on over pages: as high as what is left of it.)
        const double rh = rp.from > 0 || rp.to < m_rowH[ri]
                              ? std::min(body.height(), std::max(m_ownH[ri], m_rowH[ri] - rp.from))
                              : m_rowH[ri];
        if (m_headW > 0) {
            const QRectF cell(body.left() - m_headW, y, m_headW, rh);
            p.setFont(m_headerFont);
            p.drawRect(cell);
            p.drawText(cell, Qt::AlignCenter, QString::number(r));
        }
        for (size_t n = 0; n < pc.cols.size(); ++n) {
            const int c = pc.cols[n];
            const QRectF cell(pc.xs[n], y, pc.xs[n + 1] - pc.xs[n], rh);
            if (cell.width() <= 0)
                continue;
            if (m_sheet.printGridLines) {
                p.setPen(QColor(160, 160, 160));
                p.drawRect(cell);
            }
            const QRectF firstLine(cell.left(), y, cell.width(), m_ownH[ri]);
            if (const auto w = pc.wrapped.find({r, n}); w != pc.wrapped.end())
                paintWrappedCell(p, firstLine, QRectF(cell.left(), y, w->second.room, rh), m_book, r, c, m_fontFactor,
                                 *w->second.text, rp.from, rp.to);
            else
                paintCell(p, firstLine, m_book, r, c, m_fontFactor,
                          QRectF(cell.left(), y, textRight(pc, r, n) - cell.left(), m_ownH[ri]));
        }
        y += rh;
    }
    paintPictures(p, rp, cp, pc);
}

// The pictures anchored in the page's block.
void SheetPages::paintPictures(QPainter& p, const RowPage& rp, const ColPage& cp, const PageColumns& pc) const
{
    const double firstLeft = pc.xs[pc.xs.size() - 1 - size_t(cp.last - cp.first + 1)];
    for (const Picture& pic : m_sheet.pictures) {
        auto colX = [&](float pos) {
            const int c = int(std::floor(pos));
            double px = firstLeft;
            for (int k = cp.first; k < c && k <= cp.last + 1; ++k)
                px += colPixels(k);
            return px + (pos - c) * colPixels(std::clamp(c, 1, kMaxCols));
        };
        auto rowY = [&](float pos) {
            const int r = int(std::floor(pos));
            double py = m_body.top();
            for (int k = rp.first; k < r && k <= rp.last + 1; ++k)
                py += rowPixels(k);
            return py + (pos - r) * rowPixels(std::clamp(r, 1, kMaxRows));
        };
        if (pic.x2 < cp.first || pic.x1 > cp.last + 1 || pic.y2 < rp.first || pic.y1 > rp.last + 1)
            continue;
        const QRectF place(QPointF(colX(pic.x1), rowY(pic.y1)), QPointF(colX(pic.x2), rowY(pic.y2)));
        if (m_pictures) {
            p.save();
            p.setClipRect(m_page, Qt::IntersectClip);
            const bool drawn = m_pictures(p, place, pic);
            p.restore();
            if (drawn)
                continue;
        }
        paintPicture(p, place, pic, m_page, m_headerFont);
    }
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
    if (!firstInDocument) {
        printer.setPageOrientation(book.PrintLandscape() ? QPageLayout::Landscape : QPageLayout::Portrait);
        if (!printer.newPage())
            throw basic::RuntimeError(BookErr::FileAccess, QStringLiteral("The printer cannot be used"));
    }
    SheetPages sheet(book, printer, pictures);
    sheet.splitColumns();
    sheet.measureRows();
    sheet.splitRows();
    const std::vector<std::pair<size_t, size_t>> pages = sheet.printedPages();
    p.save();
    p.resetTransform();
    p.scale(sheet.scale(), sheet.scale());
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    int pageNo = 0;
    for (const auto& [i, k] : pages) {
        if (pageNo > 0)
            printer.newPage();
        ++pageNo;
        sheet.paintPage(p, pageNo, int(pages.size()), i, k);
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
