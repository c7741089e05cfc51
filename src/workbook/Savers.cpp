// Saving workbooks: the header block is pasted above the data of each sheet,
// the data checksum written, the file written, and the block moved out again.
// A failed save gives every sheet back its former rows.
#include "workbook/Workbook.h"

#include "workbook/RQ988Book.h"

#include "core/ArkiFunzFiles.h"
#include "core/Globals.h"
#include "platform/basic/Number.h"
#include "platform/basic/RuntimeError.h"
#include "platform/book/SheetCaption.h"
#include "platform/book/Workbook.h"
#include "platform/book/xls/Xls.h"
#include "platform/os/AtomicFile.h"
#include "core/Conversions.h"
#include "core/IniFiles.h"
#include "platform/ui/CommonDialog.h"
#include "platform/cursor/Hourglass.h"
#include "platform/ui/Prompts.h"
#include "workbook/BenchWindow.h"
#include "workbook/Family.h"
#include "workbook/HeaderContent.h"
#include "workbook/LoggedRows.h"
#include "workbook/SaveSettings.h"
#include "workbook/SaveSteps.h"
#include "workbook/WorkbookGlobals.h"
#include "workbook/RQ988Globals.h"

#include <QDir>
#include <QVector>
#include <functional>
#include <QWidget>

namespace workbook {

QString SavePath()
{
    return ArkiFunz::ReadIni(QStringLiteral("General"), QStringLiteral("SavePath"), Globals::IniPath);
}

int FileTypeForSave()
{
    return Globals::SaveAsExcel4 ? 2 : 4;
}

namespace {

void prepareXlsDialog(CommonDialog& dialog, const QString& fileName)
{
    dialog.Filter = QStringLiteral("Excel (*.XLS)|*.XLS");
    dialog.FilterIndex = 1;
    dialog.DefaultExt = QStringLiteral("XLS");
    dialog.FileName = fileName;
    dialog.DialogTitle = QString();
    dialog.InitDir = SavePath();
}

// Protection off, k whole rows inserted at the top, the clipboard pasted at
// A1, protection on. Sets `inserted` as soon as the rows are in.
void pasteBlockAbove(Book& data, int k, bool& inserted)
{
    data.SetEnableProtection(false);
    data.InsertRange(1, 1, k, 1, 3);
    inserted = true;
    data.SetSelection(QStringLiteral("A1:A1"));
    data.EditPaste();
    data.SetEnableProtection(true);
}

// (9,2) and (9,3) of a sheet whose block is in place; ChecksumState := 1.
void writeChecksum(Book& data, int32_t sum)
{
    data.SetTextRC(9, 2, basic::Str(sum));
    data.SetEntryRC(9, 3, ChecksumStateText(1, Globals::PortableMode == 1));
    Globals::ChecksumState = 1;
}

// Makes a workbook control inside a window visible (an opened file may have
// left it hidden).
void showBook(Book& data)
{
    QWidget* control = ControlOf(data);
    if (control && control->parentWidget())
        control->setVisible(true);
}

// The header block stands in the top rows of the current sheet.
bool blockOnTop(Book& data)
{
    bool onTop = false;
    basic::PassOver([&] {
        onTop = data.TextRC(1, 1) == Globals::AppProductName + QLatin1String(" - ") + Globals::AppVersionText
            && data.TextRC(9, 1) == QLatin1String("Checksum");
    });
    return onTop;
}

// Takes k rows off the top of the current sheet again, whatever they hold.
void removeRowsAbove(Book& data, int k)
{
    basic::PassOver([&] { data.SetEnableProtection(false); });
    basic::PassOver([&] { data.DeleteRange(1, 1, k, 1, 3); });
    basic::PassOver([&] { data.SetSelection(QStringLiteral("A1:A1")); });
    basic::PassOver([&] { data.SetEnableProtection(true); });
}

} // namespace
} // namespace workbook

namespace ArkiFunz {

int16_t SaveSheetAsXls(CommonDialog& dialog, Book& data, Book& buffer)
{
    using namespace workbook;
    prepareXlsDialog(dialog, QStringLiteral("*.xls"));
    if (!ArkiFunz::ShowSaveDialog(dialog))
        return 0;
    platform::ui::HourglassGuard busy;
    const RowHold held;
    const int k = IsThermometerModel(Globals::CurrentModel.trimmed()) ? 20 : 14;
    bool inserted = false;
    bool written = false;
    try {
        BuildSheetHeader(data, buffer);
        CopySheetHeader(buffer);
        pasteBlockAbove(data, k, inserted);
        writeChecksum(data, SheetChecksum(data));
        data.SetTopRow(1);
        showBook(data);
        data.SetCodePage(AnsiCodePage());
        data.Write(dialog.FileName, FileTypeForSave());
        written = true;
        if (std::abs(data.TypeRC(1, 1)) == 2)
            UpdateSheetHeader(data, buffer);
    } catch (...) {
        // The sheet gets its former rows back; the failure goes on to the
        // caller, which reports it. After the write only a move that failed
        // before it took the block out leaves the block on top.
        if (inserted && (!written || blockOnTop(data)))
            removeRowsAbove(data, k);
        basic::PassOver([&] { data.ClearClipboard(); });
        try {
            throw;
        } catch (const basic::RuntimeError& e) {
            throw basic::RuntimeError(e.number(), savesteps::FailureText(e, data, k));
        }
    }
    return -1;
}

} // namespace ArkiFunz

namespace workbook {
namespace {

// What a multi-sheet family brings to the save of every sheet.
struct SheetSaver {
    QString fileName;   // proposed in the Save dialog
    std::function<void(Book& data, Book& buffer, int16_t n)> buildHeader;
    std::function<void(Book& buffer, int16_t n)> copyHeader;
    std::function<int32_t(Book& data, int16_t n)> checksum;
    std::function<void(Book& data, Book& buffer)> removeHeaders;
    std::function<void()> saveLastRows;
};

// Every sheet gets its header block and checksum, the file is written once
// after the last sheet, and the blocks come off again. A failure gives every
// sheet back its former rows (its row counter never changed) and, when the
// file was not written, tells the user why.
int16_t saveEverySheet(CommonDialog& dialog, Book& data, Book& buffer, const SheetSaver& f)
{
    prepareXlsDialog(dialog, f.fileName);
    if (!ArkiFunz::ShowSaveDialog(dialog))
        return 0;
    platform::ui::HourglassGuard busy;
    const RowHold held;
    Book* bench = benchWindow() ? &benchWindow()->F1Book1() : &data;
    int current = 1;
    QVector<int> withBlock;
    bool written = false;
    try {
        current = bench->Sheet();
        const int n = bench->NumSheets();
        for (int s = 1; s <= n; ++s) {
            bench->SetSheet(s);
            f.buildHeader(data, buffer, int16_t(s));
            f.copyHeader(buffer, int16_t(s));
            data.SetSheet(s);
            bool inserted = false;
            try {
                pasteBlockAbove(data, 14, inserted);
            } catch (...) {
                if (inserted)
                    withBlock << s;
                throw;
            }
            withBlock << s;
            writeChecksum(data, f.checksum(data, int16_t(s)));
            data.SetTopRow(1);
            showBook(data);
            if (s == bench->NumSheets()) {
                data.SetCodePage(AnsiCodePage());
                data.Write(dialog.FileName, FileTypeForSave());
                written = true;
                if (std::abs(data.TypeRC(1, 1)) == 2)
                    f.removeHeaders(data, buffer);
            }
        }
        bench->SetSheet(current);
        f.saveLastRows();
    } catch (const basic::RuntimeError& e) {
        basic::PassOver([&] { data.ClearClipboard(); });
        // The caller only learns "not saved"; tell the user why the file was
        // not written.
        if (!written)
            platform::ui::MsgBox(savesteps::FailureText(e, data, 14), platform::ui::Mb::OKOnly | platform::ui::Mb::Critical);
        for (int s : withBlock) {
            basic::PassOver([&] { data.SetSheet(s); });
            if (!written || blockOnTop(data))
                removeRowsAbove(data, 14);
        }
        basic::PassOver([&] { bench->SetSheet(current); });
        return 99;
    }
    return -1;
}

} // namespace
} // namespace workbook

namespace KTXYZCode {

int16_t SaveSheetsAsXls(CommonDialog& dialog, Book& data, Book& buffer)
{
    workbook::SheetSaver f;
    f.buildHeader = [](Book& d, Book& b, int16_t n) { BuildSheetHeader(d, b, n); };
    f.copyHeader = [](Book& b, int16_t n) { CopySheetHeader(b, n); };
    f.checksum = [](Book& d, int16_t n) { return SheetChecksum(d, n); };
    f.removeHeaders = [](Book& d, Book& b) { MoveAllSheetHeadersToBuffer(d, b); };
    f.saveLastRows = [] { SaveSheetLastRows(); };
    return workbook::saveEverySheet(dialog, data, buffer, f);
}

void SaveSheetLastRows()
{
    if (Globals::PortableMode == 1)
        return;
    workbook::BenchWindow* w = workbook::benchWindow();
    if (!w)
        return;
    Book& book = w->F1Book1();
    int current = 1, n = 0;
    basic::PassOver([&] { current = book.Sheet(); });
    basic::PassOver([&] { n = book.NumSheets(); });
    for (int s = 1; s <= n; ++s) {
        basic::PassOver([&] {
            book.SetSheet(s);
            if (s <= 8)
                Globals::SheetTable[s].CurRow = book.LastRow();
        });
    }
    basic::PassOver([&] { book.SetSheet(current); });
}

} // namespace KTXYZCode

namespace RQ988Code {

int16_t SaveSheetsAsXls(CommonDialog& dialog, Book& data, Book& buffer)
{
    workbook::SheetSaver f;
    f.fileName = dialog.FileName;
    f.buildHeader = [](Book& d, Book& b, int16_t n) { BuildSheetHeader(d, b, n); };
    f.copyHeader = [](Book& b, int16_t n) { CopySheetHeader(b, n); };
    f.checksum = [](Book& d, int16_t n) { return SheetChecksum(d, n); };
    f.removeHeaders = [](Book& d, Book& b) { RemoveSheetHeaders(d, b); };
    f.saveLastRows = [] { SaveSheetLastRows(); };
    return workbook::saveEverySheet(dialog, data, buffer, f);
}

void SaveSheetLastRows()
{
    workbook::BenchWindow* w = workbook::benchWindow();
    if (!w)
        return;
    Book& book = w->F1Book1();
    int current = 1, n = 0;
    basic::PassOver([&] { current = book.Sheet(); });
    basic::PassOver([&] { n = book.NumSheets(); });
    for (int s = 1; s <= n && s < int(Globals::RQ988SheetTable.size()); ++s)
        basic::PassOver([&] {
            book.SetSheet(s);
            Globals::RQ988SheetTable[size_t(s)].CurRow = book.LastRow();
        });
    basic::PassOver([&] { book.SetSheet(current); });
}

} // namespace RQ988Code

namespace workbook {

bool IsMultiSheetModel(const QString& m)
{
    static const QStringList multi = {
        QStringLiteral("RQ 779"), QStringLiteral("RQ 776"), QStringLiteral("RQ 794"), QStringLiteral("RQ 797"),
        QStringLiteral("RQ 799"), QStringLiteral("KT 704"), QStringLiteral("KT 724"), QStringLiteral("KT 734"),
        QStringLiteral("KT 754"), QStringLiteral("RQ 984"), QStringLiteral("RQ 987"), QStringLiteral("RQ 986"),
        QStringLiteral("RQ 981"), QStringLiteral("RQ 988"), QStringLiteral("RQ 1977"), QStringLiteral("RQ 1979"),
        QStringLiteral("RQ 56867R"), QStringLiteral("RQ 56887R"), QStringLiteral("RQ 56869R"),
        QStringLiteral("RQ 56889R")};
    return multi.contains(m);
}

int16_t SaveBenchWorkbook(BenchWindow& w)
{
    const QString m = Globals::CurrentModel.trimmed();
    CommonDialog& d = w.dlg_lot();
    Book& a = w.F1Book1();
    Book& b = w.F1Book2();
    if (m == QLatin1String("RQ 988"))
        return RQ988Code::SaveSheetsAsXls(d, a, b);
    if (m == QLatin1String("RQ 1977") || m == QLatin1String("RQ 1979"))
        return family::RQ197XSaveWorkbook(d, a, b);
    if (IsThermometerModel(m))
        return family::ThermometerSaveSheetsAsXls(d, a, b);
    if (IsMultiSheetModel(m))
        return KTXYZCode::SaveSheetsAsXls(d, a, b);
    return ArkiFunz::SaveSheetAsXls(d, a, b);
}

} // namespace workbook

namespace workbook::savesteps {

void PasteBlockAbove(Book& data, int k, bool& inserted) { pasteBlockAbove(data, k, inserted); }
void WriteChecksum(Book& data, int32_t sum) { writeChecksum(data, sum); }
void ShowBook(Book& data) { showBook(data); }
void RemoveRowsAbove(Book& data, int k) { removeRowsAbove(data, k); }

QString WriteFailureText(const basic::RuntimeError& e)
{
    // A file that could not be written is named in the program's language
    // (a dictionary without the text leaves the system's words).
    if (const auto* failed = dynamic_cast<const platform::os::WriteFailed*>(&e)) {
        const QString text = Dict(521);
        if (text.contains(QLatin1String("%v")))
            return Util::FormatMessage(text, {QDir::toNativeSeparators(failed->path()), failed->reason()});
    }
    return e.description();
}

QString FailureText(const basic::RuntimeError& e, Book& data, int blockRows)
{
    if (dynamic_cast<const platform::os::WriteFailed*>(&e))
        return WriteFailureText(e);
    const auto* tooLong = dynamic_cast<const platform::book::xls::TextTooLong*>(&e);
    if (!tooLong)
        return e.description();
    QString heading, sheet;
    basic::PassOver([&] {
        const int current = data.Sheet();
        data.SetSheet(tooLong->sheet());
        heading = data.ColText(tooLong->col()).simplified();
        sheet = platform::book::SheetCaption(data, tooLong->sheet());
        data.SetSheet(current);
    });
    if (heading.isEmpty())
        heading = Book::ColumnLetters(tooLong->col());
    const int row = tooLong->row() > blockRows ? tooLong->row() - blockRows : tooLong->row();
    return Util::FormatMessage(Dict(569), {QString::number(row), heading, sheet, QString::number(tooLong->length()),
                                           QString::number(tooLong->most())});
}

} // namespace workbook::savesteps
