// Get Lot # of the KTXYZ portables: the lot request (MLP / MLI and the lot
// number), the get-lot command, the yielding reply reader, the decoding and
// the new Flot79X window; and the window layouts of a downloaded lot and of
// a reopened lot file.
#include "portable/KTXYZPortable.h"
#include "portable/PortableLink.h"

#include "core/Conversions.h"
#include "portable/Fprinter.h"
#include "core/ShellGlobals.h"
#include "core/Trace.h"
#include "core/link/BenchGlobals.h"
#include "core/link/LinkGlobals.h"
#include "platform/basic/Format.h"
#include "platform/basic/Number.h"
#include "platform/basic/RuntimeError.h"
#include "platform/book/F1Book.h"
#include "platform/clock/Clock.h"
#include "platform/comm/MSComm.h"
#include "platform/cursor/Hourglass.h"
#include "platform/cursor/MousePointer.h"
#include "platform/ui/Prompts.h"
#include "portable/LotReply.h"
#include "core/link/PortableFrame.h"
#include "portable/PortableText.h"
#include "portable/StatusWindows.h"
#include "workbook/Flot79X.h"

#include <QLabel>
#include <QPointer>

namespace KTXYZCode {

namespace {

using platform::ui::Mb::Exclamation;
using platform::ui::Mb::OKOnly;
using portable::D;

using portable::row;

bool g_replyPending = false;

// The lot request; True when acknowledged (always when not waiting).
bool RequestLotRQ79X(Fprinter& w, int channel, const QString& lotText, bool wait)
{
    const int pointer = platform::ui::screenMousePointer();
    platform::ui::setScreenMousePointer(platform::ui::MousePointer::Hourglass);
    basic::PassOver([&] {
        const QByteArray request = LotRequestRQ79X(row(), channel, lotText);
        if (request.isEmpty())
            return;
        w.MSComm1->Output(request);
        Util::TraceSent(QString::fromLatin1(request));
    });
    platform::ui::setScreenMousePointer(pointer);
    bool result = true;
    if (wait) {
        // A request whose answer is awaited is a try that may still be
        // answered.
        w.MSComm1->owedAnswers().sent();
        result = false;
        basic::PassOver([&] { result = w.chk_answer(); });
    }
    ArkiFunz::Delay(row().cmd2cmddelay);
    return result;
}

void SendGetLotRQ79X(Fprinter& w, const QString& command)
{
    platform::ui::HourglassGuard hourglass;
    for (const QByteArray& piece : GetLotCommandRQ79X(row(), command)) {
        w.MSComm1->Output(piece);
        Util::TraceSent(QString::fromLatin1(piece));
    }
}

// Marks the wait for the reply, whatever way the reader ends.
class PendingReply {
public:
    PendingReply() { g_replyPending = true; }
    ~PendingReply() { g_replyPending = false; }
};

// Reads the lot reply while the window's events run. True with the payload
// (start and end characters taken off) when the reply ended with the end
// character within the largest length; every other end is a failure: no
// reply, a silence before the end character, a break or a disconnect (the
// CommuBreak flag), a closed port, an error answer, or a reply too long.
bool ReadLotReplyRQ79X(Fprinter& w, QString& reply, int largest)
{
    const PendingReply pending;
    QPointer<Fprinter> window(&w);
    const int pointer = platform::ui::screenMousePointer();
    platform::ui::setScreenMousePointer(platform::ui::MousePointer::Hourglass);
    portable::LotProgress progress(largest > 0 ? w.status : nullptr);
    LotReplyReader79X reader(row().end, largest, row().TimeOut, platform::GetTickCount());
    using State = LotReplyReader79X::State;
    State state = State::Reading;
    // The start of the reply heard before (a paused answer) is joined to
    // what comes.
    platform::comm::OwedAnswers& owed = w.MSComm1->owedAnswers();
    if (const QByteArray open = owed.join({}); !open.isEmpty())
        state = reader.feed(open, platform::GetTickCount());
    auto stopped = [&] { return !window || window->CommuBreak || !window->MSComm1->PortOpen(); };
    while (state == State::Reading) {
        if (stopped())
            break;
        QByteArray chunk;
        try {
            chunk = w.MSComm1->InputBytes();
        } catch (const basic::RuntimeError&) {
            break;
        }
        const qint64 now = platform::GetTickCount();
        state = chunk.isEmpty() ? reader.idle(now) : reader.feed(chunk, now);
        if (!chunk.isEmpty() && largest > 0 && state == State::Reading)
            progress.show(reader.reply().size(), largest);
        if (state != State::Reading)
            break;
        // Let the windows repaint and the port's events come in until input
        // waits or the reader has something to decide.
        platform::WaitYielding(chunk.isEmpty() ? 20 : 0, [&] {
            return stopped() || w.MSComm1->InBufferCount() > 0;
        });
    }
    if (state == State::Err7)
        Globals::CommErrorCode = 7;
    else if (state == State::Err8)
        Globals::CommErrorCode = 8;
    const bool complete = state == State::Complete;
    if (!window)
        return false;
    // A reply that ended (whole, an error answer, too long) answered the
    // request; one cut off by silence stays open for its rest, which is
    // dropped before the next request.
    if (state == State::Reading || state == State::Silence || state == State::NoReply) {
        if (!window->CommuBreak && !reader.reply().isEmpty())
            owed.keepOpen(reader.reply());
    } else {
        owed.answered();
    }
    if (complete)
        progress.show(largest, largest);
    progress.stop();
    if (complete)
        platform::ui::setScreenMousePointer(pointer);
    Util::TraceReceived(QString::fromLatin1(reader.reply()));
    reply = complete ? QString::fromLatin1(reader.payload()) : QString();
    if (window->CommuBreak)
        reply.clear();
    return complete && !window->CommuBreak;
}

// Failure paths A (alwaysGeneric false) and B: the message, the request
// without a lot number, the link closed.
bool failDownload(Fprinter& w, int channel, bool alwaysGeneric)
{
    w.status->setStyleSheet(QString());
    w.putmsg(QString());
    platform::ui::setScreenMousePointer(platform::ui::MousePointer::Default);
    if (!alwaysGeneric && (Globals::CommErrorCode == 7 || Globals::CommErrorCode == 8))
        portable::TellFailure(D(271) + QLatin1Char('\r') + D(272), OKOnly | Exclamation);
    else
        portable::TellFailure(D(25), OKOnly);
    // After the user's Disconnect nothing more is sent.
    if (w.MSComm1->PortOpen() && !portable::DisconnectAfterLotAsked()) {
        // Once what the meter may still send for the failed request has
        // come, or the line has been quiet.
        basic::PassOver([&] { w.SettleLine(); });
        RequestLotRQ79X(w, channel, QString(), false);
    }
    w.printer_unconnect();
    return false;
}

platform::book::F1Book& sheetOf(QWidget* window)
{
    auto* lot = qobject_cast<workbook::LotWindow*>(window);
    if (!lot || !lot->Sheet1)
        throw basic::RuntimeError(438, QStringLiteral("Object doesn't support this property or method"));
    return *lot->Sheet1;
}

// Columns 1 and 2 and the columns of the mode group.
void layColumns(platform::book::F1Book& sheet, LotGroup79X group, const QString& temperatureTitle)
{
    sheet.SetMaxCol(8);
    sheet.SetColWidth(1, 3000);
    sheet.SetColText(1, D(31));
    sheet.SetColText(2, D(32));
    const QList<LotColumn79X> columns = LotColumnsRQ79X(group);
    if (columns.isEmpty())
        return;
    sheet.SetMaxCol(2 + int(columns.size()));
    sheet.SetColWidth(2, 2000);
    int c = 3;
    for (const LotColumn79X& column : columns) {
        QString title;
        if (column.literalTitle)
            title = QString::fromUtf8(column.literalTitle);
        else if (column.dictionary == 0)
            title = temperatureTitle;
        else
            title = D(column.dictionary);
        sheet.SetColText(c, title);
        sheet.SetColWidth(c, column.width);
        ++c;
    }
}

LotGroup79X groupOf(int mode)
{
    const LotMode79X* m = LotModeRQ79X(mode);
    return m ? m->group : LotGroup79X::None;
}

// A new window laid out for the lot and filled with its samples.
void FillLotWindowRQ79X(const LotHeader79X& header, const std::vector<LotSample79X>& samples)
{
    auto* window = new Flot79X;
    window->LotMode = header.LotMode;
    window->LogType = 5;
    basic::PassOver([&] { SetupLotWindowRQ79X(header, window); });
    const QList<LotColumn79X> columns = LotColumnsRQ79X(groupOf(header.LotMode));
    platform::book::F1Book& sheet = *window->Sheet1;
    if (!columns.isEmpty()) {
        basic::PassOver([&] {
            int r = 1;
            for (const LotSample79X& s : samples) {
                sheet.SetTextRC(r, 1, basic::FormatDate(s.Time, QStringLiteral("Short Date")));
                sheet.SetTextRC(r, 2, basic::FormatDate(s.Time, QStringLiteral("hh:mm:ss")));
                int c = 3;
                for (const LotColumn79X& column : columns)
                    sheet.SetTextRC(r, c++, LotFieldText(s, header, column.field));
                ++r;
            }
        });
    }
    window->setToBeSaved(true);
    Globals::NoDiscardPrompt = false;
}

} // namespace

bool LotReplyPending()
{
    return g_replyPending;
}

bool GetLotRQ79X()
{
    Fprinter* w = Fprinter::instance();
    if (!w)
        return false;
    const QString kept = w->putmsg(D(24));
    Fstatus* status = Fstatus::instance();
    platform::book::F1Book* book = status ? status->FB1Sts : nullptr;
    const int r = book ? book->Row() : 0;
    if (!book || r < 1 || r > Globals::PortableLotCount) {
        w->putmsg(kept);
        return false;
    }
    LotHeader79X header;
    SelectLotRQ79X(basic::Val(book->TextRC(r, 3)), basic::Val(book->TextRC(r, 4)), header);
    const int channel = LotChannelRQ79X(book->TextRC(r, 1));

    QString payload;
    for (int retries = 0;; ++retries) {
        const QString lotText = QStringLiteral("%1").arg(header.LotNumber, 3, 10, QLatin1Char('0'));
        basic::PassOver([&] { w->BeginExchange(w->SetFrameShape()); });
        if (!RequestLotRQ79X(*w, channel, lotText, true))
            return failDownload(*w, channel, false);
        basic::PassOver([&] {
            w->BeginExchange(w->TextPacketShape(header.ExpectedLength));
            SendGetLotRQ79X(*w, row().getlot);
            w->MSComm1->owedAnswers().sent();
        });
        if (!ReadLotReplyRQ79X(*w, payload, header.ExpectedLength)) {
            if (!Fprinter::instance())
                return false;
            return failDownload(*w, channel, false);
        }
        // The meter cancels a transfer it could not make; ask again, up to
        // three times, then take what came.
        if (!payload.contains(QChar(portable::CAN)) || retries >= 3)
            break;
    }
    if (payload.size() <= 32)
        return failDownload(*w, channel, true);

    const int pointer = platform::ui::screenMousePointer();
    platform::ui::setScreenMousePointer(platform::ui::MousePointer::Hourglass);
    ParseLotHeaderRQ79X(payload, header);
    int32_t missing = 0;
    const std::vector<LotSample79X> samples = DecodeLotSamplesRQ79X(payload, header, missing);
    // Rows hold the samples that arrived whole; the count is the header's.
    LotHeader79X shown = header;
    shown.SampleCount = int32_t(samples.size());
    FillLotWindowRQ79X(shown, samples);
    platform::ui::setScreenMousePointer(pointer);
    w->putmsg(kept);
    if (missing > 0)
        w->ReportLeftOutSamples(missing);
    return true;
}

void SetupLotWindowRQ79X(const LotHeader79X& header, QWidget* window)
{
    auto* lot = qobject_cast<Flot79X*>(window);
    if (!lot)
        throw basic::RuntimeError(438, QStringLiteral("Object doesn't support this property or method"));
    const QString temperatureTitle = D(Globals::TemperatureUnit == 0 ? 277 : 276);
    lot->setCurrentLotNumber(header.LotNumber);
    if (const LotMode79X* mode = LotModeRQ79X(header.LotMode); mode && mode->channel)
        lot->Channel = QString::fromLatin1(mode->channel);
    lot->Show();
    platform::book::F1Book& sheet = *lot->Sheet1;
    layColumns(sheet, groupOf(header.LotMode), temperatureTitle);
    // The rows first, so that the font reaches only the lot's rows.
    sheet.SetMaxRow(std::max<int32_t>(header.SampleCount, 10));
    ApplyAppFontRQ79X(sheet);
}

void SetLotFileLayoutRQ79X(QWidget* window)
{
    platform::book::F1Book& sheet = sheetOf(window);
    window->update();
    const auto* lot = qobject_cast<workbook::ChannelLotWindow*>(window);
    layColumns(sheet, groupOf(lot ? lot->LotMode : 0), Globals::FileTempHeader);
    ApplyAppFontRQ79X(sheet);
}

} // namespace KTXYZCode
