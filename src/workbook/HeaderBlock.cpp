// Header builders, sheet checksums and the verifiers of opened workbooks.
#include "workbook/Workbook.h"

#include "workbook/RQ988Book.h"

#include "core/Globals.h"
#include "core/ShellGlobals.h"
#include "platform/basic/Number.h"
#include "platform/basic/RuntimeError.h"
#include "platform/book/Workbook.h"
#include "platform/cursor/Hourglass.h"
#include "workbook/Checksum.h"
#include "workbook/LotWindow.h"
#include "workbook/HeaderContent.h"
#include "workbook/WorkbookGlobals.h"
#include "workbook/RQ988Globals.h"
#include "core/PhotometerGlobals.h"

#include <QMdiSubWindow>
#include <algorithm>
#include <QVariant>
#include <QWidget>

namespace workbook {

using basic::PassOver;

QWidget* ControlOf(Book& book)
{
    return dynamic_cast<QWidget*>(&book);
}

QWidget* FormOf(Book& book)
{
    QWidget* w = ControlOf(book);
    while (w && !w->isWindow() && !qobject_cast<QMdiSubWindow*>(w->parentWidget()))
        w = w->parentWidget();
    return w;
}

namespace {

// The lot number of the lot window that holds the data sheet; 0 for any
// other window.
int currentLotNumber(Book& data)
{
    if (auto* win = qobject_cast<LotWindow*>(FormOf(data)))
        return win->CurrentLotNumber();
    return 0;
}

// The lot directory's entry of a lot. The directory lists the lots from
// entry 0, so without a lot 0 lot n sits in entry n - 1: the entry is found
// by its lot number, first among the lots listed now, then among those an
// earlier read left (a window saved after the disconnect); failing both,
// the entry whose index is the lot number.
const Globals::PortableLot* directoryEntryOf(int lotNumber)
{
    const int size = int(Globals::PortableLots.size());
    const int listed = std::clamp<int>(Globals::PortableLotCount, 0, size);
    for (const int limit : {listed, size})
        for (int i = 0; i < limit; ++i)
            if (Globals::PortableLots[size_t(i)].LotNumber == lotNumber)
                return &Globals::PortableLots[size_t(i)];
    if (lotNumber >= 0 && lotNumber < size)
        return &Globals::PortableLots[size_t(lotNumber)];
    return nullptr;
}

HeaderInput headerInput(Book& data, bool multiSheet)
{
    HeaderInput in;
    in.portable = Globals::PortableMode == 1;
    in.multiSheet = multiSheet;
    in.productLine = Globals::AppProductName + QLatin1String(" - ") + Globals::AppVersionText;
    in.model = Globals::CurrentModel;
    in.sheetMode = Globals::SheetMode;
    in.rq988SheetMode = Globals::RQ988SheetMode;
    in.yxxLayoutKind = Globals::YxxLayoutKind;
    in.instrumentId = Globals::PortableInstrumentId;
    in.headerLotMode = Globals::HeaderLotMode;
    in.checksumState = Globals::ChecksumState;
    if (in.portable) {
        in.lotNumber = currentLotNumber(data);
        if (const Globals::PortableLot* entry = directoryEntryOf(in.lotNumber)) {
            in.lotTag = entry->TagId;
            in.lotName = entry->LotName;
        }
    }
    in.lastRow = data.LastRow();
    in.firstDate = data.EntryRC(1, 1);
    in.firstTime = data.EntryRC(1, 2);
    const int maxCol = data.MaxCol();
    for (int c = 1; c <= maxCol; ++c)
        in.columnTitles << data.ColText(c);
    return in;
}

void applyFont(Book& buffer)
{
    const QFont& f = Globals::AppFont;
    buffer.SetFont(f.family(), f.pointSizeF() > 0 ? f.pointSizeF() : 8.0, f.bold(), f.italic(),
                   false, false, 0, false, false);
}

void writeCell(Book& buffer, const HeaderCell& cell)
{
    if (cell.asEntry)
        buffer.SetEntryRC(cell.row, cell.col, cell.text);
    else
        buffer.SetTextRC(cell.row, cell.col, cell.text);
}

// The checksum of the current sheet with its texts in the given code page.
int32_t checksumOfCurrentSheet(Book& sheet, int codePage)
{
    int lastRow = 0, lastCol = 0;
    PassOver([&] { lastRow = sheet.LastRow(); });
    PassOver([&] { lastCol = sheet.LastCol(); });
    return ComputeSheetChecksum([&sheet](int r, int c) { return sheet.EntryRC(r, c); }, lastRow, lastCol,
                                codePage);
}

// The verification of the current sheet; true when it verified.
void verifyCurrentSheet(Book& book, bool setStateWhenVerified)
{
    const bool portable = Globals::PortableMode == 1;
    if (book.TextRC(9, 1) != QLatin1String("Checksum")) {
        Globals::ChecksumState = 3;
        return;
    }
    const QString stored = book.TextRC(9, 2).trimmed();
    // Over the code page the file was written in, whichever dictionary is
    // loaded now.
    const int32_t computed = checksumOfCurrentSheet(book, book.CodePage());
    const QString computedText = QString::number(computed);
    // A stored text that is not a number, or has a decimal part or a leading
    // zero, never equals the decimal text of the computed value.
    const std::optional<double> storedValue = basic::ParseRegional(stored);
    const bool changed = !storedValue || *storedValue != double(computed) || stored.size() != computedText.size();
    if (changed) {
        Globals::ChecksumState = 2;
        book.SetEntryRC(9, 3, ChecksumStateText(2, portable));
    } else {
        book.SetEntryRC(9, 3, ChecksumStateText(1, portable));
        if (setStateWhenVerified)
            Globals::ChecksumState = 1;
    }
}

} // namespace
} // namespace workbook

namespace ArkiFunz {

using namespace workbook;

void BuildSheetHeader(Book& data, Book& buffer)
{
    const HeaderInput in = headerInput(data, false);
    buffer.ClearRange(-1, -1, -1, -1, 1);
    // The font is the whole sheet's.
    buffer.SetSelection(-1, -1, -1, -1);
    applyFont(buffer);
    buffer.SetSelection(1, 1, 1, 1);
    for (const HeaderCell& cell : HeaderBlockCells(in))
        writeCell(buffer, cell);
    buffer.SetEnableProtection(true);
}

int32_t SheetChecksum(Book& sheet)
{
    platform::ui::HourglassGuard busy;
    return checksumOfCurrentSheet(sheet, AnsiCodePage());
}

} // namespace ArkiFunz

namespace Modulo1 {

void VerifySheetChecksum(workbook::Book& book, workbook::Book& /*buffer*/)
{
    workbook::verifyCurrentSheet(book, true);
}

} // namespace Modulo1

namespace KTXYZCode {

using namespace workbook;

void BuildSheetHeader(Book& data, Book& buffer, int16_t n)
{
    PassOver([&] { data.SetSheet(n); });
    HeaderInput in;
    // Each value read on its own: one that fails stays at its default.
    in.portable = Globals::PortableMode == 1;
    in.multiSheet = true;
    in.productLine = Globals::AppProductName + QLatin1String(" - ") + Globals::AppVersionText;
    in.model = Globals::CurrentModel;
    in.sheetMode = Globals::SheetMode;
    in.rq988SheetMode = Globals::RQ988SheetMode;
    in.instrumentId = Globals::PortableInstrumentId;
    in.checksumState = Globals::ChecksumState;
    if (in.portable)
        in.lotNumber = currentLotNumber(data);
    PassOver([&] { in.lastRow = data.LastRow(); });
    PassOver([&] { in.firstDate = data.EntryRC(1, 1); });
    PassOver([&] { in.firstTime = data.EntryRC(1, 2); });
    int maxCol = 0;
    PassOver([&] { maxCol = data.MaxCol(); });
    for (int c = 1; c <= maxCol; ++c) {
        QString t;
        PassOver([&] { t = data.ColText(c); });
        in.columnTitles << t;
    }
    PassOver([&] { buffer.ClearRange(-1, -1, -1, -1, 1); });
    PassOver([&] { buffer.SetSelection(-1, -1, -1, -1); });
    PassOver([&] { applyFont(buffer); });
    PassOver([&] { buffer.SetSelection(1, 1, 1, 1); });
    for (const HeaderCell& cell : HeaderBlockCells(in))
        PassOver([&] { writeCell(buffer, cell); });
    PassOver([&] { buffer.SetEnableProtection(true); });
}

int32_t SheetChecksum(Book& sheet, int16_t n)
{
    platform::ui::HourglassGuard busy;
    PassOver([&] { sheet.SetSheet(n); });
    return checksumOfCurrentSheet(sheet, AnsiCodePage());
}

void VerifySheetChecksum(Book& book, Book& /*buffer*/, int16_t n)
{
    PassOver([&] { book.SetSheet(n); });
    PassOver([&] { verifyCurrentSheet(book, false); });
}

} // namespace KTXYZCode

namespace RQ988Code {

using namespace workbook;

// The block of the RQ 988 is the multi-sheet block; (3,3) follows
// RQ988SheetMode.
void BuildSheetHeader(Book& data, Book& buffer, int16_t n)
{
    KTXYZCode::BuildSheetHeader(data, buffer, n);
}

// The checksum the check of an opened file computes, so that a file the
// program saved reopens verified.
int32_t SheetChecksum(Book& data, int16_t n)
{
    PassOver([&] { data.SetSheet(n); });
    return ArkiFunz::SheetChecksum(data);
}

// Each sheet that fails sets ChecksumState: after the last sheet it holds
// the state of the last sheet that failed.
void VerifySheetChecksum(Book& book, Book& /*buffer*/, int16_t n)
{
    PassOver([&] { book.SetSheet(n); });
    PassOver([&] { verifyCurrentSheet(book, false); });
}

} // namespace RQ988Code
