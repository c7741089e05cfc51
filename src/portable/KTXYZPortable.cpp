// The connect of the KTXYZ portables: the lot directory read into the status
// sheet, and the sheet's two layouts.
#include "portable/KTXYZPortable.h"
#include "portable/PortableLink.h"

#include "core/Conversions.h"
#include "portable/Fprinter.h"
#include "core/ShellGlobals.h"
#include "core/Trace.h"
#include "core/link/LinkGlobals.h"
#include "platform/basic/RuntimeError.h"
#include "platform/book/F1Book.h"
#include "platform/clock/Clock.h"
#include "platform/cursor/MousePointer.h"
#include "platform/ui/Prompts.h"
#include "portable/PortableText.h"
#include "portable/StatusWindows.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace KTXYZCode {

namespace {

using platform::ui::Mb::Critical;
using platform::ui::Mb::Exclamation;
using platform::ui::Mb::OKOnly;
using portable::D;

platform::book::F1Book* statusSheet()
{
    Fstatus* status = Fstatus::instance();
    return status ? status->FB1Sts : nullptr;
}

struct StatusColumn {
    int title;
    int width;   // twips
};

// The two layouts: titles and widths from the left.
void layStatusSheet(std::initializer_list<StatusColumn> columns)
{
    platform::book::F1Book* book = statusSheet();
    if (!book)
        return;
    book->SetMaxCol(int(columns.size()));
    book->SetColWidthTwips(true);
    int c = 1;
    for (const StatusColumn& column : columns)
        book->SetColText(c++, D(column.title));
    c = 1;
    for (const StatusColumn& column : columns)
        book->SetColWidth(c++, column.width);
    book->SetShowVScrollBar(true);
    // The window as wide as the columns need (in place of the sheet's
    // fixed width and the window's 5000 twips, which cut the columns).
    if (Fstatus* status = Fstatus::instance())
        status->FitToSheet();
}

// Entries 1..count of the directory into rows 1..count, as cell text.
void FillStatusRowsRQ79X(int count)
{
    platform::book::F1Book* book = statusSheet();
    if (!book)
        return;
    const LotDirectory79XTable& table = LotDirectory79X();
    for (int i = 1; i <= count; ++i) {
        const LotDirectoryEntry79X& e = table[size_t(i)];
        book->SetTextRC(i, 1, e.ChannelText);
        book->SetTextRC(i, 2, e.ModeText);
        book->SetTextRC(i, 3, QString::number(e.LotNumber));
        book->SetTextRC(i, 4, QString::number(e.SampleCount));
    }
}

// One directory exchange; True when the status sheet was filled. tooShort
// tells that a payload without lots was reported and the end command sent;
// filled is set once the rows are written (a failure after it still counts
// as a read directory).
bool ReadLotDirectoryRQ79X(Fprinter& w, bool& tooShort, bool& filled)
{
    const PrinterCommandSet& row = Globals::PrinterCommands;
    constexpr int PauseMs = 1000;
    // A directory holds 8 characters a lot; one of more than twice the lots
    // kept is no directory (a meter that never stops), and is read no longer
    // than such a packet takes on the line.
    constexpr qint64 MaxDirectory = 2 * LotDirectoryCapacity79X * 8 + 2;
    w.BeginExchange(w.TextPacketShape(0, MaxDirectory, PauseMs));
    w.RequestTry(row.status);
    ArkiFunz::Delay(PauseMs);
    QString payload;
    if (!w.get_packet(payload, 0, MaxDirectory))
        return false;
    const QString upper = payload.toUpper();
    if (upper.contains(QLatin1String("ERR8"))) {
        Globals::CommErrorCode = 8;
        return false;
    }
    if (upper.contains(QLatin1String("ERR7"))) {
        Globals::CommErrorCode = 7;
        return false;
    }
    if (Fstatus* status = Fstatus::instance()) {
        QWidget* frame = status->parentWidget() ? status->parentWidget() : status;
        frame->show();
        frame->raise();
        status->setFocus();
        status->setWindowTitle(D(19));
        frame->setWindowTitle(D(19));
    }
    tooShort = false;
    if (payload.size() < 4) {
        tooShort = true;
        platform::ui::MsgBox(D(25) + QStringLiteral("\r\n") + D(47) + QStringLiteral("\r\n") + D(41) +
                                 QStringLiteral("\r\n") + D(42),
                             OKOnly);
        w.set_cmd(row.endcmd, QString(), false);
        return false;
    }
    const LotDirectoryRead read = ParseLotDirectoryRQ79X(payload, LotDirectory79X());
    Globals::PortableLotCount = read.count;
    FillStatusRowsRQ79X(read.count);
    platform::book::F1Book* book = statusSheet();
    if (book) {
        book->SetMaxRow(std::max(read.count, 10));
        book->Refresh();
        // Grouped by channel caption; the four columns of a row move together.
        if (read.count > 0)
            book->Sort(1, 1, read.count, std::max<int>(4, row.nch + 2), true, 1);
    }
    filled = true;
    SetStatusSheetLayoutChannels();
    if (book) {
        ApplyAppFontRQ79X(*book);
        book->SetShowVScrollBar(read.count > 10);
        book->Refresh();
    }
    // The sheet lists at most 100 lots; the user learns how many more the
    // meter holds (they stay in the meter).
    if (read.leftOut > 0)
        platform::ui::MsgBox(Util::FormatMessage(D(520), {QString::number(read.count), QString::number(read.leftOut)}),
                             OKOnly | Exclamation);
    return true;
}

} // namespace

void ApplyAppFontRQ79X(platform::book::F1Book& book)
{
    const QFont& f = Globals::AppFont;
    book.SetSelection(1, 1, book.MaxRow(), book.MaxCol());
    book.SetFont(f.family(), double(int(f.pointSizeF())), f.bold(), f.italic(), false, false, 0, false, false);
    book.SetSelection(1, 1, 1, 1);
}

void SetStatusSheetLayout()
{
    layStatusSheet({{589, 2300}, {588, 2300}, {18, 3400}});
}

void SetStatusSheetLayoutChannels()
{
    layStatusSheet({{263, 2300}, {589, 2300}, {588, 1800}, {18, 3400}});
}

bool ConnectRQ79X()
{
    Fprinter* w = Fprinter::instance();
    if (!w)
        return false;
    w->get_printercmd();
    w->putmsg(D(34));
    w->DrainInput();
    bool tooShort = false;
    bool filled = false;
    bool read = false;
    try {
        read = ReadLotDirectoryRQ79X(*w, tooShort, filled);
    } catch (const basic::RuntimeError&) {
        // A failure of the port or the sheet ends the read with what it reached.
        read = filled;
    }
    if (read) {
        w->b_settings->setEnabled(false);
        w->b_exit->setEnabled(false);
        w->b_getlot->setEnabled(true);
        w->b_connect->setText(D(4));
        w->cmb_model->setEnabled(false);
        w->putmsg(D(37));
        return true;
    }
    if (tooShort) {
        w->putmsg(D(36));
    } else if (Globals::CommErrorCode == 7 || Globals::CommErrorCode == 8) {
        portable::TellFailure(D(271) + QLatin1Char('\r') + D(272), OKOnly | Exclamation);
    } else {
        portable::TellFailure(D(25), OKOnly | Critical);
        w->putmsg(D(36));
    }
    w->status->setStyleSheet(QString());
    w->putmsg(QString());
    platform::ui::setScreenMousePointer(platform::ui::MousePointer::Default);
    w->printer_unconnect();
    return false;
}

} // namespace KTXYZCode
