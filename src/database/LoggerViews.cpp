/*
 * Turns the records of a logger database into a lot window in two steps: the layout sets caption,
 * headings, widths and font, then the fill runs a statement on the database file and writes a row
 * for each record that has a time. The layout must come first, since the fill sets no headings.
 * OpenView runs both steps on a new window, while the view functions of the model namespaces run
 * one step on a window the caller supplies. The reading headings come from the shared
 * Globals::PrinterCommands.
 */
#include "database/LoggerViews.h"

#include "core/ChannelText.h"
#include "core/Conversions.h"
#include "core/Globals.h"
#include "core/ModelText.h"
#include "core/ShellGlobals.h"
#include "core/link/BenchGlobals.h"
#include "workbook/BenchWindow.h"
#include "database/LotTags.h"
#include "graph/GraphData.h"
#include "platform/basic/DateTime.h"
#include "platform/basic/Format.h"
#include "platform/basic/Number.h"
#include "platform/basic/RuntimeError.h"
#include "platform/book/F1Book.h"
#include "platform/db/Database.h"
#include "platform/cursor/Hourglass.h"
#include "platform/ui/Prompts.h"
#include "platform/ui/Twips.h"
#include "core/link/PrinterCommands.h"
#include "workbook/Flot50277.h"
#include "workbook/Flot53377.h"

#include <QDir>
#include <algorithm>

namespace database {

namespace {

constexpr int SheetRows = 65536;   // the most rows a sheet offers

// Selects the whole sheet to format it, then puts the selection back on the first cell. The point
// size is cut to a whole number, so 8.25 becomes 8.
void applyFont(platform::book::F1Book& sheet)
{
    const QFont& f = Globals::AppFont;
    sheet.SetSelection(1, 1, sheet.MaxRow(), sheet.MaxCol());
    sheet.SetFont(f.family(), double(int(f.pointSizeF())), f.bold(), f.italic(), false, false, 0, false, false);
    sheet.SetSelection(1, 1, 1, 1);
}

// Gives the text of one cell from the record the set stands on. A null field gives an empty text,
// and a date or time that ReadStoredMoment cannot read is shown as stored, so a bad value stays
// visible and does not stop the fill.
QString cellText(const LoggerModel& m, const ViewColumn& c, const platform::db::Recordset& rs)
{
    const QVariant v = rs.value(c.field);
    if (v.isNull())
        return QString();
    double serial = 0;
    switch (c.cell) {
    case ViewCell::Date:
        return ReadStoredMoment(v, serial) ? basic::FormatDate(serial, QStringLiteral("Short Date")) : v.toString();
    case ViewCell::TimeOfDay:
        return ReadStoredMoment(v, serial) ? basic::FormatDate(serial, QStringLiteral("hh:mm:ss")) : v.toString();
    case ViewCell::LotName:
        return Globals::GetLotNameByTag(v.toString());
    case ViewCell::RecTypeText:
        return &m == &RQ53377Model() ? RQ53377::RecTypeText(v.toString()) : v.toString();
    case ViewCell::Field:
        break;
    }
    return v.toString();
}

} // namespace

void SetViewSheet(const LoggerModel& m, workbook::LoggerLotWindow& window, const QString& title)
{
    window.Load();
    window.setCaption(m.captionTitleFirst ? title + QStringLiteral(" - ") + app::D(m.viewCaption)
                                          : app::D(m.viewCaption) + QStringLiteral(" - ") + title);
    window.LotType = 3;
    window.Show();
    platform::book::F1Book& sheet = *window.Sheet1;
    sheet.SetMaxCol(8);
    // Ten rows until the fill gives the sheet the rows of its records: the
    // font of the whole sheet formats only the rows it offers.
    sheet.SetMaxRow(10);
    // The RQ 53377's reading headings follow its number of readings; the
    // other headings come after them.
    const bool readings = &m == &RQ53377Model();
    const int nch = readings ? std::clamp<int>(Globals::PrinterCommands.nch, 1, 4) : 1;
    int col = 1;
    for (const ViewColumn& c : m.columns) {
        if (c.width > 0)
            sheet.SetColWidth(col, c.width);
        if (readings && c.title == 0) {
            for (int j = 1; j <= nch; ++j)
                sheet.SetColText(col + j - 1, app::ShownChannelText(Globals::PrinterCommands.descr[size_t(j)]));
        } else {
            // The nch reading headings start in the place of one column, so headings after column
            // 3 move right by nch - 1. With nch 3 the heading of column 5 goes to 7, while that of
            // column 7 would go to 9 and is dropped, as the sheet has eight columns.
            const int shift = readings && col > 3 ? nch - 1 : 0;
            if (col + shift <= 8)
                sheet.SetColText(col + shift, app::D(c.title));
        }
        ++col;
    }
    applyFont(sheet);
    const double screen = platform::ui::screenSizeTwips(&window).width();
    window.setWidthTwips(screen - m.viewWidthLess);
}

// Problems are gathered in one text and shown at the end. A run-time error midway keeps the rows
// already written, and the lines after the try block still run, so the window ends up marked
// unsaved, formatted and with its normal pointer.
int32_t FillView(const LoggerModel& m, workbook::LoggerLotWindow& window, const LoggerStatement& statement)
{
    platform::book::F1Book& sheet = *window.Sheet1;
    // The next row to write, hence one more than the number of rows written.
    int32_t row = 1;
    int32_t leftOut = 0;
    QString problem;
    // The work sits in a lambda so that the HourglassGuard is destroyed on return, before a
    // message box opens.
    auto fill = [&] {
        const platform::ui::HourglassGuard hourglass;
        sheet.SetMousePointer(11);
        try {
            const QString file = LoggerFile(m);
            platform::db::Database db = platform::db::Database::open(file);
            // Another program's table of that name would show as an empty view.
            CheckReadingsColumns(db, m, QDir::toNativeSeparators(file));
            platform::db::Recordset rs = db.openQuery(statement.sql, statement.values);
            // The sheet offers the rows of the records (ten at least, as a lot's).
            sheet.SetMaxRow(std::clamp(rs.RecordCount(), 10, SheetRows));
            const int records = ViewRecordsField(m);
            for (; !rs.eof(); rs.MoveNext()) {
                // A record with an empty time takes no row; one whose time
                // does not read shows it as stored. Records stored more than
                // once are one row but each counts.
                const QVariant when = rs.value(1);
                if (when.isNull() || when.toString().trimmed().isEmpty()) {
                    leftOut += rs.value(records).toInt();
                    continue;
                }
                // Tested only when another record with a time is at hand, so exactly 65536 such
                // records fill the sheet without a message.
                if (row > SheetRows) {
                    problem = Util::FormatMessage(app::D(586), {QString::number(SheetRows)});
                    break;
                }
                int col = 1;
                for (const ViewColumn& c : m.columns)
                    sheet.SetTextRC(row, col++, cellText(m, c, rs));
                ++row;
            }
        } catch (const basic::RuntimeError& e) {
            problem = Util::FormatMessage(app::D(585), {e.description()});
        }
        window.setToBeSaved(true);
        Globals::NoDiscardPrompt = false;
        // Needed again after the layout's call, because SetMaxRow may since have added rows which
        // that call did not format.
        applyFont(sheet);
        sheet.SetMousePointer(0);
    };
    fill();
    if (leftOut > 0) {
        const QString count = Util::FormatMessage(app::D(543), {QString::number(leftOut)});
        problem = problem.isEmpty() ? count : problem + QLatin1Char('\r') + count;
    }
    // Told once the hourglass is gone.
    if (!problem.isEmpty())
        platform::ui::MsgBox(problem, platform::ui::Mb::OKOnly | platform::ui::Mb::Exclamation);
    return row - 1;
}

workbook::LoggerLotWindow* OpenView(const LoggerModel& m, bool selected, QWidget* parent)
{
    workbook::LoggerLotWindow* window = nullptr;
    if (&m == &RQ53377Model())
        window = new Flot53377(parent);
    else
        window = new Flot50277(parent);
    window->Tag = QStringLiteral("REVIEW");
    SetViewSheet(m, *window, app::D(selected ? m.viewSelectedTitle : m.viewAllTitle));
    // D(201) is also the first entry SelectFrm puts in its instrument list, so a stored InstrID
    // may hold this text instead of an instrument's own.
    if (selected)
        FillView(m, *window, SelectionStatement(m, *m.query, &m == &RQ53377Model() ? app::D(201) : QString()));
    else
        FillView(m, *window, AllRecordsStatement(m));
    window->Sheet1->Refresh();
    return window;
}

} // namespace database

namespace RQ53377 {

void SetLotSheet(workbook::LoggerLotWindow& window, const QString& title)
{
    database::SetViewSheet(database::RQ53377Model(), window, title);
}

void ViewAll(workbook::LoggerLotWindow& window)
{
    database::FillView(database::RQ53377Model(), window, database::AllRecordsStatement(database::RQ53377Model()));
}

void ViewSelected(workbook::LoggerLotWindow& window)
{
    database::FillView(database::RQ53377Model(), window, BuildQuery());
}

QString RecTypeText(const QString& text)
{
    const double v = basic::Val(text);
    if (v == 1)
        return app::D(217);
    if (v == 2)
        return app::D(218);
    return QString();
}

// The column follows from the number of readings: LotType 3 with nch 1 gives column 8, LotType 2
// with nch 2 gives column 5. Another LotType leaves the sheet as it is. Here nch may be 0, unlike
// in SetViewSheet.
void SetLotColumns(workbook::LoggerLotWindow& window)
{
    const int nch = std::clamp<int>(Globals::PrinterCommands.nch, 0, 4);
    int c = 0;
    switch (window.LotType) {
    case 1: c = nch + 5; break;
    case 2: c = nch + 3; break;
    case 3: c = nch + 7; break;
    default: return;
    }
    platform::book::F1Book& sheet = *window.Sheet1;
    sheet.SetColText(c, app::D(33));
    sheet.SetColWidth(c, 17640);
    for (int k = c + 1; k <= sheet.MaxCol(); ++k)
        sheet.SetColWidth(k, 0);
}

} // namespace RQ53377

namespace RQ50277 {

void SetLotSheet(workbook::LoggerLotWindow& window, const QString& prefix)
{
    database::SetViewSheet(database::RQ50277Model(), window, prefix);
}

void ViewAll(workbook::LoggerLotWindow& window)
{
    database::FillView(database::RQ50277Model(), window, database::AllRecordsStatement(database::RQ50277Model()));
}

void ViewSelected(workbook::LoggerLotWindow& window)
{
    database::FillView(database::RQ50277Model(), window, BuildQuery());
}

void ShowLotsPopupMenu(int16_t button)
{
    if (button != 2)
        return;
    if (workbook::BenchWindow* b = workbook::benchWindow())
        b->popupLotsMenu();
}

// With a count of 1 only element 1 is in use; elements 2 and 3 are cleared so that units set for
// an earlier graph do not linger.
void SetGraphUnits()
{
    Globals::PlotUnitCount = 1;
    Globals::PlotUnits[1] = QStringLiteral("mg/L");
    Globals::PlotUnits[2].clear();
    Globals::PlotUnits[3].clear();
}

} // namespace RQ50277
