// The status reads of the portable families: the generic lot records, the
// binary lot directories of the RQ 53347 and PH 614 families with their
// calibration reports, the sample count of the single-lot meters, and the
// headings of the status sheet.
#include "families/rq197x/RQ197XLots.h"
#include "core/ArkiFunzFiles.h"
#include "core/ChannelText.h"
#include "core/Globals.h"
#include "portable/Fprinter.h"
#include "core/ShellGlobals.h"
#include "core/Trace.h"
#include "core/Subsystems.h"
#include "platform/book/F1Book.h"
#include "platform/clock/Clock.h"
#include "platform/cursor/MousePointer.h"
#include "platform/ui/Prompts.h"
#include "platform/comm/ReadUntilSilence.h"
#include "core/link/PortableFrame.h"
#include "database/LotTags.h"
#include "portable/PortableLink.h"
#include "portable/PortableAnswers.h"
#include "portable/StatusDecode.h"
#include "portable/KTXYZPortable.h"
#include "portable/StatusWindows.h"
#include "workbook/LotWindow.h"
#include "workbook/WorkbookGlobals.h"
#include "portable/PortableText.h"

#include <algorithm>


namespace {

using platform::ui::Mb::OKOnly;
using portable::D;
using portable::isModel;
using portable::model;
using portable::row;

platform::book::F1Book* sheet()
{
    Fstatus* status = Fstatus::instance();
    return status ? status->FB1Sts : nullptr;
}

// The status window takes the focus and the caption of a read status.
void statusWindowRead()
{
    if (Fstatus* status = Fstatus::instance()) {
        status->setFocus();
        status->setWindowTitle(D(19));
        if (status->parentWidget())
            status->parentWidget()->setWindowTitle(D(19));
    }
}

// The used cells in the application's font, then the first cell alone.
void applyAppFont(platform::book::F1Book* book)
{
    const QFont& f = Globals::AppFont;
    book->SetSelection(1, 1, book->MaxRow(), book->MaxCol());
    book->SetFont(f.family(), double(int(f.pointSizeF())), f.bold(), f.italic(), false, false, 0, false, false);
    book->SetSelection(1, 1, 1, 1);
}

bool isCelsiusRuleModel()
{
    return isModel({"RQ 53347", "RQ 53341", "RQ 53374", "RQ 53394", "RQ 53314", "RQ 53964", "RQ 53914",
                    "RQ 53377"});
}

QString channelTitle(int i, bool rule)
{
    const QString descr = row().descr[i];
    if (rule && descr == QStringLiteral("°C/°F") && Globals::PortableLotCount != 0)
        return Globals::PortableCelsius ? QStringLiteral("°C") : QStringLiteral("°F");
    return app::ShownChannelText(descr);
}

// The status window as wide as the sheet's columns need.
void fitStatusWindow()
{
    if (Fstatus* status = Fstatus::instance())
        status->FitToSheet();
}

// Rows of a lot directory: lot number, channel cells (a blank for lot 0),
// sample count.
// The tagged directory adds the lot's tag (column 4) and the name the user
// gave it (column 5); the lot-0 row has neither.
void writeLotRows(platform::book::F1Book* book, int nch, bool tagged)
{
    for (int i = 0; i < Globals::PortableLotCount; ++i) {
        const Globals::PortableLot& lot = Globals::PortableLots[i];
        book->SetNumberRC(i + 1, 1, lot.LotNumber);
        if (tagged) {
            book->SetTextRC(i + 1, 4, lot.LotNumber != 0 ? lot.LotTag : QString());
            book->SetTextRC(i + 1, 5, lot.LotNumber != 0 ? Util::FindLotTag(lot.LotTag).value_or(QString()) : QString());
        }
        for (int j = 1; j <= nch; ++j) {
            QString cell = QStringLiteral(" ");
            if (lot.LotNumber != 0)
                cell = (j <= 4 && lot.Channel[j]) ? D(21) : D(22);
            book->SetTextRC(i + 1, j + 1, cell);
        }
        book->SetNumberRC(i + 1, nch + 2, lot.SampleCount);
    }
    book->SetMaxRow(std::max(Globals::PortableLotCount, 10));
}

void showGlp(const portable::GlpReport& report)
{
    FrmGlp* glp = FrmGlp::load();
    glp->setWindowTitle(D(106));
    if (glp->parentWidget())
        glp->parentWidget()->setWindowTitle(D(106));
    Globals::PortableInstrumentId = report.instrumentId;
    glp->txtGLP->setText(report.text);
    if (report.complete) {
        QWidget* frame = glp->parentWidget() ? glp->parentWidget() : glp;
        frame->show();
    }
}

// The lots of a binary directory into PortableLots; false when they do not
// fit. The lot-0 entry keeps its older date, interval and texts.
bool storeLots(const std::vector<Globals::PortableLot>& lots)
{
    if (lots.size() > Globals::PortableLots.size())
        return false;
    for (size_t i = 0; i < lots.size(); ++i) {
        Globals::PortableLot& target = Globals::PortableLots[i];
        const Globals::PortableLot& lot = lots[i];
        if (lot.LotNumber == 0) {
            target.LotNumber = 0;
            target.SampleCount = lot.SampleCount;
            for (int j = 1; j <= 4; ++j)
                target.Channel[j] = false;
            continue;
        }
        target.LotNumber = lot.LotNumber;
        target.SampleCount = lot.SampleCount;
        target.StartTime = lot.StartTime;
        target.Interval = lot.Interval;
        target.ByteCount = lot.ByteCount;
        target.FlagByte = lot.FlagByte;
        target.Channel = lot.Channel;
        target.LotTag = lot.LotTag;
        target.TagId = lot.TagId;
        target.LotName = lot.LotTag.isEmpty() ? QString() : Util::FindLotTag(lot.LotTag).value_or(QString());
    }
    Globals::PortableLotCount = int(lots.size());
    return true;
}

void noLotsMessage(bool& nolot)
{
    platform::ui::MsgBox(D(41) + QStringLiteral("\r\n") + D(42), OKOnly);
    nolot = true;
}

} // namespace

// ---------------------------------------------------------------------------
// Headings

void Fprinter::intesta_status()
{
    platform::book::F1Book* book = sheet();
    if (!book)
        return;
    const int nch = std::clamp<int>(row().nch, 0, 4);
    book->SetMaxCol(nch + 2);
    book->SetColWidthTwips(true);
    book->SetColText(1, D(588));
    book->SetColText(nch + 2, D(18));
    if (isModel({"Y 791", "RQ 56246-77"})) {
        book->SetColText(2, D(153));
    } else {
        const bool rule = isCelsiusRuleModel();
        for (int i = 1; i <= nch; ++i)
            book->SetColText(i + 1, channelTitle(i, rule));
    }
    book->SetColWidth(1, 1800);
    if (nch > 0)
        book->SetColWidth(2, nch + 1, 2000, false);
    book->SetColWidth(nch + 2, 3400);
    fitStatusWindow();
}

void Fprinter::intesta_status_53377()
{
    platform::book::F1Book* book = sheet();
    if (!book)
        return;
    const int nch = std::clamp<int>(row().nch, 0, 4);
    book->SetMaxCol(nch + 4);
    book->SetColWidthTwips(true);
    book->SetColText(1, D(588));
    book->SetColText(nch + 2, D(18));
    book->SetColText(4, D(187));
    book->SetColText(5, D(188));
    for (int i = 1; i <= nch; ++i) {
        const QString title = channelTitle(i, model() == QLatin1String("RQ 53377"));
        book->SetColText(i + 1, title);
        if (title != app::ShownChannelText(row().descr[i]))
            Globals::RQ53377LastTempDegree = title;
    }
    book->SetColWidth(1, 1800);
    book->SetColWidth(2, 2, 2000, false);
    book->SetColWidth(3, 3400);
    book->SetColWidth(4, 5800);
    book->SetColWidth(5, 10800);
    fitStatusWindow();
}

// ---------------------------------------------------------------------------
// Status reads

platform::comm::SilenceReply Fprinter::CollectUntilSilence(int silenceMs, qint64 maxBytes, qint64 maxMs)
{
    platform::comm::SilenceBounds bounds = platform::comm::ReplyBounds(*MSComm1, maxBytes, silenceMs);
    if (maxMs > 0)
        bounds.maxMs = std::min(bounds.maxMs, maxMs);
    platform::comm::SilenceReply reply = platform::comm::ReadUntilSilence(*MSComm1, silenceMs, bounds);
    Util::TraceReceived(QString::fromLatin1(reply.bytes));
    // A device that went away ends the status or lot read through the
    // caller's handler, as every other read of the portable link does.
    if (reply.lost)
        throw *reply.lost;
    return reply;
}

bool Fprinter::GetStatusGeneric(bool& nolot)
{
    QString packet;
    if (!get_packet(packet, 0, portable::GenericStatusLimit))
        return false;
    statusWindowRead();
    nolot = false;
    if (packet.size() < 4) {
        nolot = true;
        platform::ui::MsgBox(D(25) + QStringLiteral("\r\n") + D(47) + QStringLiteral("\r\n") + D(41) +
                                 QStringLiteral("\r\n") + D(42),
                             OKOnly);
        set_cmd(row().endcmd, QString(), false);
        return false;
    }
    const int nch = std::clamp<int>(row().nch, 0, 4);
    const portable::GenericStatus status = portable::DecodeGenericStatus(packet.toLatin1(), nch);
    platform::book::F1Book* book = sheet();
    int r = 1;
    for (const portable::GenericRecord& record : status.records) {
        if (book)
            book->SetNumberRC(r, 1, record.lot);
        if (!record.samples)
            return false;
        if (book) {
            book->SetNumberRC(r, nch + 2, *record.samples);
            for (int j = 1; j <= nch; ++j)
                book->SetTextRC(r, j + 1, record.channel[j] ? D(21) : D(22));
        }
        ++r;
        ++Globals::PortableLotCount;
    }
    if (!status.ok)
        return false;
    if (book) {
        book->SetMaxRow(std::max(Globals::PortableLotCount, 10));
        if (Globals::PortableLotCount > 0)
            book->Sort(1, 1, Globals::PortableLotCount, nch + 2, true, 1);
    }
    intesta_status();
    if (book)
        applyAppFont(book);
    return true;
}

namespace {

// The calibration report of the RQ 53347 family and the RQ 53377: the "GLP"
// reply in a packet, one report per channel (one report alone for the
// RQ 53341 / 53347). The window shows only a whole report.
bool readGlp53347(Fprinter& w)
{
    w.BeginExchange(w.Packet3Shape());
    w.RequestTry(QStringLiteral("GLP"));
    QString payload;
    if (w.GetPacket3(payload) == 0)
        return false;
    const auto dict = [](int n) { return D(n); };
    const portable::GlpReport report = isModel({"RQ 53347", "RQ 53341"})
                                           ? portable::GlpReport53341(payload, dict)
                                           : portable::GlpReport53314(payload, row().nch, dict);
    showGlp(report);
    if (model() == QLatin1String("RQ 53377"))
        Globals::RQ53377InstrId = Globals::PortableInstrumentId;
    return report.complete;
}

bool readGlpPH614(Fprinter& w)
{
    if (!w.GetGlp_PH614())
        return false;
    if (FrmGlp* glp = FrmGlp::instance()) {
        QWidget* frame = glp->parentWidget() ? glp->parentWidget() : glp;
        frame->show();
    }
    return true;
}

// What the families of the binary lot directory differ in.
struct DirectoryFamily {
    int silenceMs;                  // the directory ends by this silence
    bool tagged;                    // tags after each lot; the tag columns
    bool (*readGlp)(Fprinter&);     // the calibration report, shown
    bool clearsNoDiscardPrompt;
};
constexpr DirectoryFamily k53347{1000, false, readGlp53347, true};
constexpr DirectoryFamily kPH614{2000, false, readGlpPH614, false};
constexpr DirectoryFamily k53377{1000, true, readGlp53347, true};

// The binary lot directory, then the calibration report, then the lots into
// PortableLots and the status sheet.
bool readDirectoryStatus(Fprinter& w, const DirectoryFamily& family, bool& nolot)
{
    w.MSComm1->setNullDiscard(false);
    w.MSComm1->setInputMode(platform::comm::comInputModeBinary);
    Globals::PortableLotCount = 0;
    // A directory holds at most 17 entries of a few dozen bytes: a reply
    // many times that long is no directory, and a meter that never stops
    // sending ends there.
    constexpr qint64 DirectoryReplyLimit = 8192;
    // The read ends within the exchange's time, so that a meter that never
    // stops is told within its try and one window.
    platform::comm::OwedAnswers& owed = w.MSComm1->owedAnswers();
    const platform::comm::SilenceReply read =
        w.CollectUntilSilence(family.silenceMs, DirectoryReplyLimit, owed.budgetLeftMs());
    const QByteArray reply = owed.join(read.bytes);
    const std::optional<portable::LotDirectory> directory =
        read.bounded ? std::nullopt : portable::DecodeLotDirectory(reply, family.tagged);
    if (!directory) {
        // Paused past the silence, cut short or still coming when the time
        // ran out: the start stays open, and the rest is dropped with it
        // before the next request.
        if (!reply.isEmpty())
            owed.keepOpen(reply);
        return false;
    }
    owed.answered();
    platform::ui::setScreenMousePointer(platform::ui::MousePointer::Hourglass);
    if (!family.readGlp(w))
        return false;
    if (family.clearsNoDiscardPrompt)
        Globals::NoDiscardPrompt = false;
    statusWindowRead();

    const int nch = std::clamp<int>(row().nch, 0, 4);
    const auto lots = portable::DirectoryLots(*directory, model(), nch);
    if (!lots || !storeLots(*lots))
        return false;
    if (Globals::PortableLotCount == 0) {
        noLotsMessage(nolot);
        return false;
    }
    if (platform::book::F1Book* book = sheet()) {
        writeLotRows(book, nch, family.tagged);
        if (family.tagged)
            w.intesta_status_53377();
        else
            w.intesta_status();
        applyAppFont(book);
    }
    return true;
}

} // namespace

bool Fprinter::GetStatus_53347(bool& nolot)
{
    return readDirectoryStatus(*this, k53347, nolot);
}

bool Fprinter::GetStatus_PH614(bool& nolot)
{
    return readDirectoryStatus(*this, kPH614, nolot);
}

bool Fprinter::GetStatus_53377(bool& nolot)
{
    return readDirectoryStatus(*this, k53377, nolot);
}

bool Fprinter::GetGlp_PH614()
{
    BeginExchange(FramedReplyShape());
    RequestTry(QStringLiteral("GLP"));
    QString payload;
    if (get_packet_2(payload) == 0)
        return false;
    const portable::GlpReport report = portable::GlpReportPH614(payload, model(), [](int n) { return D(n); });
    FrmGlp* glp = FrmGlp::load();
    glp->setWindowTitle(D(106));
    if (glp->parentWidget())
        glp->parentWidget()->setWindowTitle(D(106));
    Globals::PortableInstrumentId = report.instrumentId;
    glp->txtGLP->setText(report.text);
    return report.complete;
}

bool Fprinter::RequestPacket3()
{
    // One try; its window the pause and the reply's silence.
    BeginExchange(Packet3Shape(row().cmd2cmddelay));
    RequestTry(row().status);
    ArkiFunz::Delay(row().cmd2cmddelay);
    QString reply;
    portable::Packet3 seen;
    if (GetPacket3(reply, &seen) == 0)
        return false;
    // Only a count is an answer: a lone CAN or NAK, or any other text, is a
    // failed request and keeps nothing of an earlier count.
    const std::optional<int32_t> count =
        seen.kind == portable::Packet3::Kind::Payload || seen.kind == portable::Packet3::Kind::Char
            ? portable::ParseSampleCount(reply.toLatin1())
            : std::nullopt;
    if (!count)
        return false;
    Globals::PortableLot& lot0 = Globals::PortableLots[0];
    lot0.SampleCount = *count;
    if (*count > 0) {
        lot0.LotNumber = 0;
        for (int j = 1; j <= 4; ++j)
            lot0.Channel[j] = false;
        Globals::PortableLotCount = 1;
    } else {
        platform::ui::MsgBox(D(41), OKOnly);
    }
    if (Fstatus* status = Fstatus::instance()) {
        status->setWindowTitle(D(19));
        if (status->parentWidget())
            status->parentWidget()->setWindowTitle(D(19));
    }
    if (platform::book::F1Book* book = sheet()) {
        book->SetNumberRC(1, 1, lot0.LotNumber);
        book->SetNumberRC(1, std::clamp<int>(row().nch, 0, 4) + 2, lot0.SampleCount);
    }
    return true;
}

// ---------------------------------------------------------------------------

namespace portable {

void InstallStatusWindows()
{
    app::ShellServices& services = app::Services();
    services.SetStatusSheetMaxRow = [](int rows) {
        if (platform::book::F1Book* book = sheet())
            book->SetMaxRow(rows);
    };
    services.RQ53377_LoadPopupMenuCaption = [] {
        if (Fstatus* status = Fstatus::instance())
            status->RQ53377_LoadPopupMenuCaption();
    };
    LinkSeams& seams = Seams();
    if (!seams.LayoutStatusHeading) {
        seams.LayoutStatusHeading = [](const QString& m) {
            Fprinter* w = Fprinter::instance();
            if (!w)
                return;
            const Family family = FamilyOf(m);
            if (family == Family::KTXYZ) {
                if (m.trimmed() == QLatin1String("RQ 794") || m.trimmed() == QLatin1String("RQ 799"))
                    KTXYZCode::SetStatusSheetLayout();
                else
                    KTXYZCode::SetStatusSheetLayoutChannels();
                return;
            }
            if (family == Family::RQ197X) {
                RQ197X::LayoutLotList();
                return;
            }
            if (m.trimmed() == QLatin1String("RQ 53377"))
                w->intesta_status_53377();
            else
                w->intesta_status();
        };
    }
    if (!seams.ClearStatusSheet) {
        seams.ClearStatusSheet = [] {
            if (platform::book::F1Book* book = sheet()) {
                book->ClearRange(1, 1, book->MaxRow(), book->MaxCol(), platform::book::ClearAll);
                book->SetActiveCell(1, 1);
                book->ShowActiveCell();
            }
        };
    }
}

} // namespace portable
