/*
 * Asks a meter for the tag it reads now and turns the answer into an identifier or a message. The
 * engine, database::ReadTagID, takes a row of the Readers table, runs the row's exchange function
 * on the port, has JudgeTagReply weigh the text received and publishes the outcome in the Globals
 * variables. The exchange functions do the port work and report trouble through the broken and
 * told flags instead of a verdict. TagReadCancel is shared with the window: it ends a running wait
 * and is cleared when the engine finishes.
 */
#include "database/TagReading.h"

#include "core/Globals.h"
#include "views/PortableView.h"
#include "core/ModelText.h"
#include "core/SerialSend.h"
#include "core/ShellGlobals.h"
#include "core/Trace.h"
#include "core/link/BenchGlobals.h"
#include "workbook/BenchWindow.h"
#include "core/link/LinkGlobals.h"
#include "platform/basic/RuntimeError.h"
#include "platform/clock/Clock.h"
#include "platform/comm/MSComm.h"
#include "platform/cursor/Hourglass.h"
#include "platform/ui/Prompts.h"
#include "workbook/Family.h"
#include "core/PhotometerGlobals.h"

#include <algorithm>

namespace database {

// 20000 ms without a new byte end a tag read's wait.
constexpr qint64 SilenceLimitMs = 20000;
// The longest tag reply read; a tag frame is a few dozen bytes.
constexpr qsizetype TagReplyLimit = 1024;

namespace {

constexpr QChar STX(2);
constexpr QChar ETX(3);
constexpr QChar NAK(21);
constexpr QChar CAN(24);
constexpr QChar CR(13);
constexpr int TagLength = 14;

TagJudgement verdict(TagVerdict v)
{
    return TagJudgement{v, QString()};
}

// A reply of one character.
TagJudgement lone(QChar c, TagVerdict other)
{
    // A lone CAN counts as silence and a lone NAK as a refusal in both framings. For any other
    // character the caller decides: Failed for StxEtx, NoReply for CrEnded.
    if (c == CAN)
        return verdict(TagVerdict::NoReply);
    if (c == NAK)
        return verdict(TagVerdict::Nak);
    return verdict(other);
}

// The identifier when the text has exactly its length.
TagJudgement identifier(const QString& text)
{
    // 13 or 15 characters give Failed, which shows no message; an empty text, such as from a frame
    // with nothing inside, gives NoReply.
    if (text.size() == TagLength)
        return TagJudgement{TagVerdict::Tag, text};
    return verdict(text.isEmpty() ? TagVerdict::NoReply : TagVerdict::Failed);
}

// Returns a plain function pointer, which works because neither lambda captures anything. The
// window is looked up at each call, since it may have gone between showing the status and putting
// the old text back.
QString (*panelOf(bool bench))(const QString&)
{
    if (bench)
        return [](const QString& text) {
            workbook::BenchWindow* w = workbook::benchWindow();
            return w ? w->putmsg(text) : QString();
        };
    return [](const QString& text) {
        portable::PortableView* f = portable::portableView();
        return f ? f->putmsg(text) : QString();
    };
}

// The order matters: RQ53377TagReader and RQ50277TagReader take their rows by index 0 and 1.
const TagReaderRow Readers[] = {
    {"RQ 53377", TagFraming::StxEtx, 228, 230, 231, 227, 12, false, &RQ53377::ReadTagReply},
    // [Bench] 020 is the lot marker of saved files, so the stop caption is
    // the bench texts' Cancel.
    {"RQ 50277", TagFraming::CrEnded, 340, 342, 343, 339, 311, true,
     [] {
         TagReaderRow::Exchange e;
         const int r = RQ50277::QueryTag(&e.told);
         if (e.told)
             return e;
         // A reply of 14 characters with result 14 gets its CR back and goes on as 15 characters,
         // which JudgeTagReply shortens to 14 again.
         const QString& reply = workbook::family::PhotometerReply();
         // The reader removed the CR of a complete reply (the result is then
         // the reply's length); a lone character is left as it came.
         e.received = !reply.isEmpty() && r == reply.size() ? reply + CR : reply;
         return e;
     }},
};

} // namespace

// The cancel flag counts only when no text is left. The STX is taken off first, so a reply of
// nothing but STX is judged as empty.
TagJudgement JudgeTagReply(TagFraming framing, const QString& received, bool cancelled)
{
    QString text = received;
    if (framing == TagFraming::StxEtx && text.startsWith(STX))
        text.remove(0, 1);
    if (text.isEmpty())
        return verdict(cancelled ? TagVerdict::Cancelled : TagVerdict::NoReply);
    if (framing == TagFraming::StxEtx) {
        // STX, 14 characters and ETX make 16 characters and leave 14 here. The STX may be missing,
        // the ETX may not.
        if (text.endsWith(ETX))
            return identifier(text.chopped(1));
        // Out of its frame: a lone character is judged by itself, anything
        // longer is no reply.
        return text.size() == 1 ? lone(text.front(), TagVerdict::Failed) : verdict(TagVerdict::NoReply);
    }
    // Judged before the CR is taken off, so a lone CR gives NoReply.
    if (text.size() == 1)
        return lone(text.front(), TagVerdict::NoReply);
    // The CR is optional: 14 characters that ended by silence still give a tag.
    if (text.endsWith(CR))
        text.chop(1);
    return identifier(text);
}

const TagReaderRow& RQ53377TagReader()
{
    return Readers[0];
}

const TagReaderRow& RQ50277TagReader()
{
    return Readers[1];
}

const TagReaderRow* CurrentTagReader()
{
    const QString m = app::model();
    for (const TagReaderRow& row : Readers)
        if (m == QLatin1String(row.model))
            return &row;
    return nullptr;
}

// The result is inverted: true means failure. Of TagReadState this function writes only the idle
// value 1, at the end.
bool ReadTagID(const TagReaderRow& row, const std::function<void(const QString&)>& setIdleCaption)
{
    namespace Mb = platform::ui::Mb;
    auto putmsg = panelOf(row.benchPanel);
    // The text putmsg hands back is kept and shown again once the read is over.
    const QString previous = putmsg(app::D(row.statusText));
    bool failed = true;
    {
        platform::ui::HourglassGuard hourglass;
        // Emptied before the exchange, so that after a failed read no earlier identifier or
        // message can be taken for the new one.
        Globals::TagReadText.clear();
        Globals::TagReadMessage.clear();
        TagReaderRow::Exchange e;
        try {
            e = row.exchange();
        } catch (const basic::RuntimeError&) {
            e = TagReaderRow::Exchange{};
            e.broken = true;
        }
        TagJudgement j;
        // told is tested before broken: the user has already seen a message, and Failed adds no
        // second one.
        if (e.told)
            j = verdict(TagVerdict::Failed);
        else if (e.broken)
            j = verdict(TagVerdict::NoReply);
        else
            j = JudgeTagReply(row.framing, e.received, Modulo1::TagReadCancel);
        // 0 stands for no message and covers Tag, Cancelled and Failed.
        const int message = j.verdict == TagVerdict::NoReply ? row.noReplyText
                            : j.verdict == TagVerdict::Nak   ? row.nakText
                                                             : 0;
        if (message != 0) {
            Globals::TagReadMessage = app::D(message);
            platform::ui::MsgBox(Globals::TagReadMessage, Mb::OKOnly | Mb::Critical);
        }
        if (j.verdict == TagVerdict::Tag) {
            Globals::TagReadText = j.tag;
            failed = false;
        }
    }
    if (setIdleCaption)
        setIdleCaption(app::D(row.readCaption));
    Globals::TagReadState = 1;
    // A flag left set would end the next RQ 53377 wait on its first pass, before any byte is read.
    Modulo1::TagReadCancel = false;
    putmsg(previous);
    return failed;
}

} // namespace database

namespace RQ53377 {

bool ReadTagID()
{
    return database::ReadTagID(database::RQ53377TagReader());
}

database::TagReaderRow::Exchange ReadTagReply()
{
    database::TagReaderRow::Exchange e;
    portable::PortableView* f = portable::portableView();
    // The port is not opened here; without an open port the read ends as a broken line.
    if (!f || !f->MSComm1() || !f->MSComm1()->PortOpen()) {
        e.broken = true;
        return e;
    }
    platform::comm::MSComm& port = *f->MSComm1();
    f->req_cmd(QStringLiteral("TAG"));
    port.setNullDiscard(false);
    port.setInputMode(platform::comm::comInputModeBinary);
    auto& clock = platform::clock();
    QByteArray reply;
    // The silence is timed from here and anew from each chunk, so a slow reply may take longer
    // than the limit in total.
    qint64 last = clock.now();
    // Looks at the last byte of all that has arrived, so an ETX coming in a later chunk completes
    // the frame as well.
    auto complete = [&reply] {
        const QByteArray body = reply.startsWith(char(2)) ? reply.mid(1) : reply;
        return body.endsWith(char(3));
    };
    for (;;) {
        // After a cancel or the limit, the bytes collected so far are still handed on to be
        // judged.
        if (clock.now() - last > database::SilenceLimitMs || Modulo1::TagReadCancel)
            break;
        // On a break the partial reply goes to the trace only; the engine then reports no reply.
        if (f->CommuBreak()) {
            Util::TraceReceived(QString::fromLatin1(reply));
            e.broken = true;
            return e;
        }
        const QByteArray chunk = port.InBufferCount() > 0 ? port.InputBytes() : QByteArray();
        if (!chunk.isEmpty()) {
            reply += chunk;
            last = clock.now();
            // A tag frame is a few dozen bytes: a meter that sends on
            // without ending it gives no tag.
            if (complete() || reply.size() >= database::TagReplyLimit)
                break;
            continue;
        }
        // The extra millisecond makes the test above true on waking: after 19980 ms of silence 21
        // are left, and 20001 exceeds 20000. The clamp to 1..50 has the loop look again at short
        // intervals.
        const qint64 left = database::SilenceLimitMs + 1 - (clock.now() - last);
        platform::WaitYielding(std::clamp<qint64>(left, 1, 50), [&] {
            return port.InBufferCount() > 0 || Modulo1::TagReadCancel || f->CommuBreak();
        });
    }
    // Latin-1 makes one character of each byte, so the length test in JudgeTagReply counts bytes.
    e.received = QString::fromLatin1(reply);
    Util::TraceReceived(e.received);
    return e;
}

} // namespace RQ53377

namespace RQ50277 {

bool ReadTagID()
{
    return database::ReadTagID(database::RQ50277TagReader());
}

int QueryTag(bool* told)
{
    namespace Mb = platform::ui::Mb;
    int result = 1;
    workbook::BenchWindow* w = workbook::benchWindow();
    // Starts as true, so that a return without a reply needs no further care; it turns false only
    // after the reader has returned.
    if (told)
        *told = true;
    if (!w || !w->port())
        return result;
    platform::comm::MSComm& port = *w->port();
    // When a connection already has the port, it is neither set up and woken before the request
    // nor closed after it.
    const bool held = Globals::YxxPortOpened;
    try {
        if (!held) {
            port.setPortOpen(true);
            port.setOutBufferCount(0);
            Globals::BaudRateText = QStringLiteral("9600");
            Globals::BaudListIndex = 3;
            port.setSettings(QStringLiteral("9600,n,8,1"));
            const QString wake = QStringLiteral("zzzz");
            port.Output(wake);
            Util::TraceSent(wake);
        }
        if (!Globals::SampleBusy) {
            // Marks the line as taken until the reply is read; the catch below clears it as well.
            Globals::SampleBusy = true;
            {
                platform::ui::HourglassGuard hourglass;
                Globals::YxxRetryCount = 0;
                ArkiFunz::Delay(Globals::BenchCommands.dlyprefix);
                // What waits already is not the tag's. It goes before the
                // request: the characters are sent 50 ms apart, and a meter
                // may answer within that time after the last one.
                workbook::family::PhotometerExpectTagId(port);
                // The time-out has to fit 16 bits: 40000 is sent on as 32767, a negative value as
                // 0.
                ArkiFunz::SendCommand(port, QStringLiteral("?TAG") + QChar(13),
                                      int16_t(std::clamp<int32_t>(Globals::BenchCommands.TimeOut, 0, 32767)));
                result = workbook::family::PhotometerReadReplyRQ50277(port);
            }
            if (told)
                *told = false;
            Globals::SampleBusy = false;
            if (!held)
                port.setPortOpen(false);
        }
    } catch (const basic::RuntimeError&) {
        platform::ui::MsgBox(app::D(25), Mb::OKOnly);
        // Only when PhotometerDisconnectAttached returns false is the port closed here, and then
        // only if it is still open.
        if (!workbook::family::PhotometerDisconnectAttached(port))
            basic::PassOver([&] {
                if (port.PortOpen())
                    port.setPortOpen(false);
            });
        Globals::SampleBusy = false;
        // Set again because the failure can come after told was cleared, when the port is being
        // closed.
        if (told)
            *told = true;
    }
    return result;
}

} // namespace RQ50277
