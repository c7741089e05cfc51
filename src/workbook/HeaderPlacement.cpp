// Moving the header block between the hidden header workbook and the data
// sheet: copied above the data for a save or print, cut out again afterwards
// and after a file has been opened.
#include "workbook/Workbook.h"

#include "workbook/RQ988Book.h"

#include "core/Globals.h"
#include "core/ModelGroups.h"
#include "platform/basic/RuntimeError.h"
#include "platform/book/Workbook.h"
#include "workbook/BenchWindow.h"
#include "workbook/HeaderContent.h"
#include "workbook/WorkbookGlobals.h"

#include <algorithm>

namespace workbook {
namespace {

// The last column of the model's header block.
int blockLastCol(const QString& model)
{
    if (bench::IsOneOf(model, {"Y644", "RQ 53377"}))
        return 8;
    if (bench::IsKtxyzFamily(model) || bench::IsRQ99X(model) || bench::IsRQ988(model))
        return 10;
    if (model == QLatin1String("KT 640"))
        return 7;
    return 6;
}

// The block of rows 1 to 14, reaching the last column its rows hold: the
// column titles of a wide layout (the photometer logs) go past the block's
// own width and are copied with it.
QString copyRange(const QString& model, const Book& buffer)
{
    int last = blockLastCol(model);
    for (int r = 1; r <= 14; ++r)
        last = std::max(last, buffer.LastColForRow(r));
    return QStringLiteral("A1:") + Book::CellRef(14, last);
}

void copyBlock(Book& buffer, const QString& range)
{
    buffer.SetEnableProtection(false);
    buffer.ClearClipboard();
    buffer.SetSelection(range);
    buffer.EditCopy();
    buffer.SetSelection(QStringLiteral("A1:A1"));
    buffer.SetEnableProtection(true);
}

// Steps 2 to 4 of the move: cut the range, delete rows 1..r of data, and put
// the block into buffer in place of its rows 1..r.
template <class Step>
void moveBlock(Book& data, Book& buffer, const QString& range, int r, Step step)
{
    step([&] { data.SetEnableProtection(false); });
    step([&] { data.ClearClipboard(); });
    step([&] { data.SetSelection(range); });
    step([&] { data.EditCut(); });
    step([&] { data.DeleteRange(1, 1, r, 1, 3); });
    step([&] { data.SetSelection(QStringLiteral("A1:A1")); });
    step([&] { data.SetEnableProtection(true); });
    step([&] { buffer.SetEnableProtection(false); });
    step([&] { buffer.DeleteRange(1, 1, r, 1, 3); });
    step([&] { buffer.InsertRange(1, 1, r, 1, 3); });
    step([&] { buffer.SetSelection(QStringLiteral("A1:A1")); });
    step([&] { buffer.EditPaste(); });
    step([&] { buffer.SetEnableProtection(true); });
}

auto runStep = [](auto&& f) { f(); };
auto skipStep = [](auto&& f) { basic::PassOver(f); };

} // namespace
} // namespace workbook

namespace ArkiFunz {

void CopySheetHeader(Book& buffer)
{
    workbook::copyBlock(buffer, workbook::copyRange(Globals::CurrentModel.trimmed(), buffer));
}

void UpdateSheetHeader(Book& data, Book& buffer)
{
    const bool thermo = workbook::IsThermometerModel(Globals::CurrentModel.trimmed());
    workbook::moveBlock(data, buffer, thermo ? QStringLiteral("A1:F20") : QStringLiteral("A1:F14"),
                        thermo ? 20 : 14, workbook::runStep);
}

} // namespace ArkiFunz

namespace KTXYZCode {

void CopySheetHeader(Book& buffer, int16_t n)
{
    if (n < 1 || n > 6)
        return;
    if (Book* bench = workbook::benchBook())
        basic::PassOver([&] { bench->SetSheet(n); });
    basic::PassOver([&] {
        workbook::copyBlock(buffer, n == 1 ? QStringLiteral("A1:N14") : QStringLiteral("A1:J14"));
    });
}

void MoveSheetHeaderToBuffer(Book& data, Book& buffer, int16_t n)
{
    if (Book* bench = workbook::benchBook())
        basic::PassOver([&] { bench->SetSheet(n); });
    if (n < 1 || n > 6)
        return;
    workbook::moveBlock(data, buffer, QStringLiteral("A1:N14"), 14, workbook::skipStep);
}

void MoveAllSheetHeadersToBuffer(Book& data, Book& buffer)
{
    const int mode = Globals::SheetMode;
    if (mode < 1 || mode > 4)
        return;
    int sheets = 0;
    basic::PassOver([&] { sheets = data.NumSheets(); });
    for (int s = 1; s <= 6; ++s) {
        if (s > 1 && !(sheets > s - 1))
            break;
        basic::PassOver([&] { data.SetSheet(s); });
        workbook::moveBlock(data, buffer, QStringLiteral("A1:I14"), 14, workbook::skipStep);
    }
}

} // namespace KTXYZCode

namespace RQ988Code {

namespace {

// The block as wide as sheet n of the bench workbook: the widths of the
// live layout (sheet 1 A to L, the others A to J), wider where the sheet has
// more columns (the TDS log sheet's eleventh title).
QString blockRange(int n, int least)
{
    int maxCol = 0;
    if (Book* bench = workbook::benchBook())
        basic::PassOver([&] {
            bench->SetSheet(n);
            maxCol = bench->MaxCol();
        });
    return QStringLiteral("A1:") + Book::ColumnLetters(std::max(least, maxCol)) + QStringLiteral("14");
}

} // namespace

void CopySheetHeader(Book& buffer, int16_t n)
{
    const QString range = blockRange(n, n == 1 ? 12 : 10);
    basic::PassOver([&] { workbook::copyBlock(buffer, range); });
}

void MoveSheetHeaderToBuffer(Book& data, Book& buffer, int16_t n)
{
    static const int cut[] = {12, 5, 7, 9, 10, 10};   // the live sheets' widths
    if (n < 1 || n > 6) {
        if (Book* bench = workbook::benchBook())
            basic::PassOver([&] { bench->SetSheet(n); });
        return;
    }
    const QString range = blockRange(n, cut[n - 1]);
    workbook::moveBlock(data, buffer, range, 14, workbook::skipStep);
}

void RemoveSheetHeaders(Book& data, Book& buffer)
{
    int sheets = 0;
    basic::PassOver([&] { sheets = data.NumSheets(); });
    for (int s = 1; s <= sheets; ++s) {
        basic::PassOver([&] { data.SetSheet(s); });
        workbook::moveBlock(data, buffer, QStringLiteral("A1:I14"), 14, workbook::skipStep);
    }
}

} // namespace RQ988Code
