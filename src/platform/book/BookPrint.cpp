// Printing of a workbook sheet and the drawing helpers shared with the grid.
#include "platform/basic/RuntimeError.h"
#include "platform/book/BookRender.h"
#include "platform/book/Workbook.h"

#include <QDateTime>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <algorithm>
#include <cmath>
#include <map>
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

void paintCell(QPainter& painter, const QRectF& rect, const Workbook& book, int row, int col, double sizeFactor,
               const QRectF& textRect)
{
    const int type = book.TypeRC(row, col);
    if (type == TypeEmpty)
        return;
    const CellStyle style = book.CellStyleRC(row, col);
    if (style.hidden && book.EnableProtection())
        return;
    const CellFont f = book.FontRC(row, col);
    painter.save();
    painter.setFont(toQFont(f, sizeFactor));
    painter.setPen(QColor(QRgb(0xFF000000u | f.color)));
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

// The width each column of the area prints in: the width the sheet gives
// it, or more where its heading (when headings are printed) or one of its
// values needs more room to show whole with the grid's padding. A text runs
// on over the empty cells right of it, so only one that meets a filled cell
// before its end widens the last column it reaches; a text that reaches the
// area's last column runs on over the page. Hidden columns stay hidden.
std::vector<double> printedWidths(const Workbook& book, const Area& a, const QPrinter& printer, double fontFactor,
                                  const QFont* headingFont, const std::function<double(int)>& ownWidth)
{
    const size_t n = size_t(a.c2 - a.c1 + 1);
    std::vector<double> own(n), need(n);
    for (int c = a.c1; c <= a.c2; ++c)
        own[size_t(c - a.c1)] = need[size_t(c - a.c1)] = ownWidth(c);
    const double pad = 2 * cellPadding();
    if (headingFont) {
        const QFontMetricsF fm(*headingFont, &printer);
        for (int c = a.c1; c <= a.c2; ++c)
            if (own[size_t(c - a.c1)] > 0)
                need[size_t(c - a.c1)] = std::max(need[size_t(c - a.c1)], fm.horizontalAdvance(book.ColText(c)) + pad);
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
                need[i] = std::max(need[i], width(r, c));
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
    return need;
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
    const std::vector<double> widths =
        printedWidths(book, a, printer, fontFactor, headH > 0 ? &headerFont : nullptr, ownPixels);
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

    // page breaks
    std::vector<std::pair<int, int>> colPages, rowPages;
    for (int c = a.c1; c <= a.c2;) {
        int start = c;
        double w = 0;
        while (c <= a.c2) {
            const double cw = colPixels(c);
            if (w + cw > body.width() && c > start)
                break;
            w += cw;
            ++c;
        }
        colPages.emplace_back(start, c - 1);
    }
    for (int r = a.r1; r <= a.r2;) {
        int start = r;
        double h = 0;
        while (r <= a.r2) {
            const double rh = rowHeightPixels(book.RowHeight(r));
            if (h + rh > body.height() && r > start)
                break;
            h += rh;
            ++r;
        }
        rowPages.emplace_back(start, r - 1);
    }
    // A page whose cells are all empty and that shows no picture is left
    // out (columns of a sheet left empty, such as its remarks, would print
    // their headings alone); a sheet with nothing prints its first page.
    auto blank = [&](const std::pair<int, int>& rp, const std::pair<int, int>& cp) {
        for (int r = rp.first; r <= rp.second; ++r)
            for (int c = cp.first; c <= cp.second; ++c)
                if (book.TypeRC(r, c) != TypeEmpty)
                    return false;
        for (const Picture& pic : sheet.pictures)
            if (!(pic.x2 < cp.first || pic.x1 > cp.second + 1 || pic.y2 < rp.first || pic.y1 > rp.second + 1))
                return false;
        return true;
    };
    std::vector<std::pair<size_t, size_t>> printed;
    for (size_t i = 0; i < rowPages.size(); ++i)
        for (size_t k = 0; k < colPages.size(); ++k)
            if (!blank(rowPages[i], colPages[k]))
                printed.emplace_back(i, k);
    if (printed.empty())
        printed.emplace_back(0, 0);
    const int pages = int(printed.size());
    int pageNo = 0;
    for (const auto& [i, k] : printed) {
        const auto& rp = rowPages[i];
        const auto& cp = colPages[k];
        if (pageNo > 0)
            printer.newPage();
        ++pageNo;
        p.setFont(headerFont);
        p.setPen(Qt::black);
        drawHeader(p, QRectF(page.left(), page.top(), page.width(), headerH), sheet.printHeader, pageNo,
                   pages, sheet.name);
        drawHeader(p, QRectF(page.left(), page.bottom() - footerH, page.width(), footerH), sheet.printFooter,
                   pageNo, pages, sheet.name);
        double y = body.top();
        std::vector<double> xs;
        double x = body.left();
        for (int c = cp.first; c <= cp.second; ++c) {
            xs.push_back(x);
            x += colPixels(c);
        }
        xs.push_back(x);
        auto left = [&](int c) { return xs[size_t(c - cp.first)]; };
        if (headH > 0) {
            p.setFont(headerFont);
            for (int c = cp.first; c <= cp.second; ++c) {
                const QRectF cell(left(c), body.top() - headH, left(c + 1) - left(c), headH);
                if (cell.width() <= 0)
                    continue;
                p.drawRect(cell);
                p.drawText(cell, Qt::AlignCenter, book.ColText(c));
            }
        }
        for (int r = rp.first; r <= rp.second; ++r) {
            const double rh = rowHeightPixels(book.RowHeight(r));
            if (headW > 0) {
                const QRectF cell(body.left() - headW, y, headW, rh);
                p.setFont(headerFont);
                p.drawRect(cell);
                p.drawText(cell, Qt::AlignCenter, QString::number(r));
            }
            for (int c = cp.first; c <= cp.second; ++c) {
                const QRectF cell(left(c), y, left(c + 1) - left(c), rh);
                if (cell.width() <= 0)
                    continue;
                if (sheet.printGridLines) {
                    p.setPen(QColor(160, 160, 160));
                    p.drawRect(cell);
                }
                // A text runs on over the empty cells right of it on the
                // page; from the area's last column on, over the empty
                // cells beyond it as far as the page is wide.
                int last = c;
                double right = cell.right();
                if (book.TypeRC(r, c) == TypeText) {
                    while (last < cp.second && book.TypeRC(r, last + 1) == TypeEmpty)
                        ++last;
                    right = left(last + 1);
                    if (last == a.c2)
                        for (int k = last + 1; k <= kMaxCols && right < body.right() && book.TypeRC(r, k) == TypeEmpty; ++k)
                            right = std::min(right + colPixels(k), body.right());
                }
                paintCell(p, cell, book, r, c, fontFactor, QRectF(cell.left(), y, right - cell.left(), rh));
            }
            y += rh;
        }
        // pictures anchored in this page's block
        for (const Picture& pic : sheet.pictures) {
            auto colX = [&](float pos) {
                const int c = int(std::floor(pos));
                double px = body.left();
                for (int k = cp.first; k < c && k <= cp.second + 1; ++k)
                    px += colPixels(k);
                return px + (pos - c) * colPixels(std::clamp(c, 1, kMaxCols));
            };
            auto rowY = [&](float pos) {
                const int r = int(std::floor(pos));
                double py = body.top();
                for (int k = rp.first; k < r && k <= rp.second + 1; ++k)
                    py += rowHeightPixels(book.RowHeight(k));
                return py + (pos - r) * rowHeightPixels(book.RowHeight(std::clamp(r, 1, kMaxRows)));
            };
            if (pic.x2 < cp.first || pic.x1 > cp.second + 1 || pic.y2 < rp.first || pic.y1 > rp.second + 1)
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
