// Text exports of one sheet: the comma variant and the semicolon variant with
// a title line, row numbers and dates.
//
// So that every exported file reads back into the sheet's columns: a double
// quote inside a text cell is written doubled (the text stays between
// quotes), and a number whose written form holds the field separator (a comma
// decimal separator in the comma variant) is written between double quotes.
// Every other cell is written exactly as before.
#include "workbook/Workbook.h"
#include "workbook/TextExport.h"
#include "workbook/HeaderContent.h"

#include "platform/basic/Format.h"
#include "platform/basic/Number.h"
#include "platform/basic/RuntimeError.h"
#include "platform/book/Workbook.h"
#include "platform/os/AtomicFile.h"
#include "platform/basic/CodePage.h"
#include "platform/cursor/Hourglass.h"

#include <cmath>

namespace workbook {

QString ExportText(const QString& text)
{
    QString t = text.trimmed();
    t.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + t + QLatin1Char('"');
}

QString ExportNumber(double value, QChar separator)
{
    const QString s = basic::PrintNumber(value);
    if (s.contains(separator))
        return QLatin1Char('"') + s + QLatin1Char('"');
    return s;
}

QString ExportDateTime(double serial)
{
    return basic::Format(serial, QStringLiteral("General Date"));
}

namespace {

enum class Variant { Comma, Semicolon };

bool exportSheet(Book& sheet, const QString& path, std::optional<int32_t> lastRowGiven, Variant variant)
{
    const QChar sep = variant == Variant::Comma ? QLatin1Char(',') : QLatin1Char(';');
    const int codePage = AnsiCodePage();
    int32_t lastRow = 0;
    if (lastRowGiven) {
        lastRow = *lastRowGiven;
    } else {
        lastRow = sheet.LastRow();
        if (lastRow == 0)
            return false;
    }
    // The text is built whole and then written in one step, so a file that
    // cannot be written never replaces a previous export with a part of it.
    QByteArray bytes;
    auto put = [&](const QString& text) { bytes += platform::os::encodeAnsi(text, codePage); };
    const QString eol = QStringLiteral("\r\n");
    bool complete = true;
    try {
        if (variant == Variant::Semicolon) {
            QString title = QStringLiteral(";");
            const int maxCol = sheet.MaxCol();
            for (int c = 1; c <= maxCol; ++c) {
                if (c > 1)
                    title += sep;
                title += sheet.ColText(c);
            }
            put(title + eol);
        }
        for (int32_t r = 1; r <= lastRow && complete; ++r) {
            const int lastCol = sheet.LastColForRow(r);
            QString line;
            for (int c = 1; c <= lastCol; ++c) {
                const int type = std::abs(sheet.TypeRC(r, c));
                if (type != 0 && type != 1 && type != 2 && type != 4) {
                    // A logical value or an unknown type ends the export with
                    // what was written so far.
                    complete = false;
                    break;
                }
                if (type == 1) {
                    const double v = sheet.NumberRC(r, c);
                    if (variant == Variant::Semicolon && c == 1)
                        line += QString::number(r) + sep + ExportDateTime(v);
                    else if (variant == Variant::Semicolon && c == 2)
                        line += ExportDateTime(v);
                    else
                        line += ExportNumber(v, sep);
                } else if (type == 2) {
                    line += ExportText(sheet.TextRC(r, c));
                }
                line += (c < lastCol) ? QString(sep) : eol;
            }
            put(line);
        }
    } catch (const basic::RuntimeError&) {
        // A cell that cannot be read ends the export the same way.
        complete = false;
    }
    platform::os::writeFileAtomically(path, bytes);
    return complete;
}

} // namespace
} // namespace workbook

namespace ArkiFunz {

bool ExportSheetAsText(Book& sheet, const QString& path, std::optional<int32_t> lastRow)
{
    platform::ui::HourglassGuard busy;
    return workbook::exportSheet(sheet, path, lastRow, workbook::Variant::Comma);
}

} // namespace ArkiFunz

namespace KTXYZCode {

bool ExportSheetAsSemicolonText(Book& sheet, const QString& path, int16_t n, std::optional<int32_t> lastRow)
{
    platform::ui::HourglassGuard busy;
    try {
        sheet.SetSheet(n);
    } catch (const basic::RuntimeError&) {
        return false;
    }
    return workbook::exportSheet(sheet, path, lastRow, workbook::Variant::Semicolon);
}

} // namespace KTXYZCode

namespace RQ988Code {

bool ExportSheetToCsv(workbook::Book& sheet, const QString& path, int16_t n, std::optional<int32_t> lastRow)
{
    platform::ui::HourglassGuard busy;
    try {
        sheet.SetSheet(n);
    } catch (const basic::RuntimeError&) {
        return false;
    }
    return workbook::exportSheet(sheet, path, lastRow, workbook::Variant::Comma);
}

} // namespace RQ988Code
