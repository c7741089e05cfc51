/*
 * Decides how a meter's reply is framed, where it ends among the received bytes and whether it is
 * accepted, asked for again or given up. ReplyEnd works on raw bytes: a positive result is the
 * length of the reply, 0 means more must come and -1 means the bytes cannot be a reply. The Judge
 * functions work on reply text, and those for framed replies accept nothing that ReplyComplete
 * refuses. Nothing is kept between calls; the verdict, mark and error state travel back in the
 * Judgement.
 */
#include "core/link/BenchFrame.h"

#include "core/ModelGroups.h"
#include "platform/comm/OwedAnswers.h"

#include <QStringList>

#include <algorithm>

namespace benchlink {

namespace {

using bench::IsOneOf;

bool containsAny(const QString& text, std::initializer_list<const char*> parts)
{
    for (const char* p : parts)
        if (text.contains(QLatin1String(p)))
            return true;
    return false;
}

bool startsWithChar(const QString& text, QChar c)
{
    return !text.isEmpty() && text.at(0) == c;
}

// Drops the closing CR without looking at it, so callers first make sure through ReplyComplete
// that it is there.
QString withoutLast(const QString& text)
{
    return text.left(text.size() - 1);
}

Judgement accept(const QString& text)
{
    Judgement j;
    j.verdict = Verdict::Accept;
    j.text = text;
    return j;
}

// A plain retry() carries Mark::Keep, state -1 and no status; callers name only what differs.
Judgement retry(Mark mark = Mark::Keep, int16_t state = -1, bool status = false)
{
    Judgement j;
    j.verdict = Verdict::Retry;
    j.mark = mark;
    j.errorState = state;
    j.retryStatus = status;
    return j;
}

Judgement fail(int16_t state)
{
    Judgement j;
    j.verdict = Verdict::Fail;
    j.errorState = state;
    return j;
}

} // namespace

bool IsStxModel(const QString& model)
{
    return IsOneOf(model, {"RQ 779", "RQ 776", "RQ 794", "RQ 797", "RQ 799", "KT 704", "KT 724", "KT 734",
                         "KT 754", "RQ 997", "RQ 999", "RQ 996", "RQ 984", "RQ 987", "RQ 986", "RQ 981"});
}

bool IsNoPrefixPauseModel(const QString& model)
{
    return IsOneOf(model, {"PH 947", "PH 944", "PH 979", "PH 976"});
}

bool SendsClosingCommand(const QString& model)
{
    return IsOneOf(model, {"RQ 50914", "RQ 50984"});
}

Framing CalStatusFraming(const QString& model)
{
    return IsStxModel(model) ? Framing::StxEtx : Framing::CrEnded;
}

SampleGroup SampleGroupOf(const QString& model)
{
    if (IsStxModel(model))
        return SampleGroup::Stx;
    // The RQ 988 is not in IsStxModel: its samples are judged as STX frames, while
    // CalStatusFraming gives CrEnded for it.
    if (IsOneOf(model, {"RQ 988"}))
        return SampleGroup::RQ988;
    if (IsOneOf(model, {"RQ 9144"}))
        return SampleGroup::RQ9144;
    return SampleGroup::Plain;
}

int SampleTries(SampleGroup group)
{
    return group == SampleGroup::Plain ? 4 : 8;
}

QString ClosingCommand()
{
    return QString(DLE) + QStringLiteral("ENR") + QString(CR);
}

bool ReplyComplete(const QString& reply, Framing framing)
{
    if (reply.isEmpty())
        return false;
    // A CR-ended reply holding a CR before its end is the end of one answer
    // run into another: never complete.
    if (framing == Framing::CrEnded)
        return reply.back() == CR && reply.indexOf(CR) == reply.size() - 1;
    return reply.size() >= 2 && reply.front() == STX && reply.back() == ETX;
}

qsizetype MaxReplyBytes(Framing framing)
{
    return framing == Framing::CrEnded ? 256 : 1024;
}

namespace {

bool IsRefusal(char byte)
{
    const uchar c = uchar(byte);
    return c == ACK.unicode() || c == NAK.unicode() || c == CAN.unicode();
}

} // namespace

bool IsReplyText(const QByteArray& bytes, qsizetype from, qsizetype to)
{
    // The range is clamped to the bytes present, so an empty range counts as text.
    for (qsizetype i = std::max<qsizetype>(from, 0); i < std::min(to, bytes.size()); ++i) {
        const uchar c = uchar(bytes.at(i));
        if (c == '\r' || c == '\n' || c == '\t')
            continue;
        // A refusal byte is allowed only in the first position: NAK CR passes, "7" NAK CR does
        // not.
        if (i == from && IsRefusal(bytes.at(i)))
            continue;
        // Bytes from 0x80 up pass, so characters beyond ASCII do not spoil a reply.
        if (c < 0x20 || c == 0x7F)
            return false;
    }
    return true;
}

bool StartAnsweredTry(const QByteArray& start)
{
    // The second byte decides. One byte alone gives false, STX NAK gives false, and STX "7" gives
    // true.
    return start.size() >= 2 && !IsRefusal(start.at(1));
}

qsizetype ReplyEnd(Framing framing, const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return 0;
    qsizetype end = 0;
    if (framing == Framing::CrEnded) {
        end = platform::comm::CrEndedAnswer(bytes);
        // Without an end yet, all bytes so far are checked, so rubbish is refused before any CR
        // arrives.
        if (!IsReplyText(bytes, 0, end > 0 ? end : bytes.size()))
            return -1;
    } else {
        if (bytes.front() != char(STX.unicode()))
            return -1;
        // Both searches begin at 1 because byte 0 is the frame's own STX.
        const qsizetype etx = bytes.indexOf(char(ETX.unicode()), 1);
        const qsizetype next = bytes.indexOf(char(STX.unicode()), 1);
        // A second STX before any ETX means the first frame was cut short. With STX "7.0" STX
        // "7.01" ETX the end is 4, and that piece, having no ETX, later fails ReplyComplete.
        if (next >= 0 && (etx < 0 || next < etx))
            end = next;
        else
            end = etx < 0 ? 0 : etx + 1;
        // The index just past the payload, leaving out a closing ETX. For STX "7.01" ETX, end is 6
        // and text is 5.
        const qsizetype text = end > 0 ? end - (bytes.at(end - 1) == char(ETX.unicode()) ? 1 : 0) : bytes.size();
        if (!IsReplyText(bytes, 1, text))
            return -1;
        // A frame's ACK is its whole payload ("\x02\x06\x03"): an ACK with
        // more after it is a stray one run into a frame on its way. (A NAK
        // or CAN may lead a refusal that says more, "\x02\x15Err\x03".)
        if (text > 2 && bytes.at(1) == char(ACK.unicode()))
            return -1;
    }
    const qsizetype length = end > 0 ? end : bytes.size();
    // The limit also covers unfinished replies: 257 bytes without a CR give -1 instead of waiting
    // for ever.
    return length > MaxReplyBytes(framing) ? -1 : end;
}

QString StxPayload(const QString& reply)
{
    // Takes off the first and last characters whatever they are, so the result means something
    // only for a complete frame.
    return reply.size() >= 2 ? reply.mid(1, reply.size() - 2) : reply;
}

Judgement JudgeCalStatus(const QString& reply, Framing framing)
{
    const bool complete = ReplyComplete(reply, framing);
    if (framing == Framing::StxEtx) {
        const QString p = StxPayload(reply);
        if (!complete)
            return retry();
        if (startsWithChar(p, NAK) || startsWithChar(p, CAN))
            return retry();
        // Err3 is tested before Err7 and Err8, so a payload holding it is asked for again even if
        // it also names one of those.
        if (p.contains(QLatin1String("Err3")))
            return retry();
        if (p.contains(QLatin1String("Err7")))
            return fail(7);
        if (p.contains(QLatin1String("Err8")))
            return fail(8);
        return accept(p);
    }
    if (!complete)
        return retry();
    if (startsWithChar(reply, NAK) || startsWithChar(reply, CAN))
        return retry(Mark::Keep, -1, true);
    // Any letter case and any error number lead to another try; a CR-ended status reply never
    // gives Fail.
    if (reply.size() >= 3 && reply.left(3).toUpper() == QLatin1String("ERR"))
        return retry();
    return accept(withoutLast(reply));
}

Judgement JudgeQsbParam(const QString& reply)
{
    // Must come first: the last line removes one character unseen, and only a complete reply is
    // sure to end in CR.
    if (!ReplyComplete(reply, Framing::CrEnded))
        return retry();
    if (startsWithChar(reply, CAN))
        return retry(Mark::Keep, -1, true);
    if (reply.size() >= 3 && reply.left(3).toUpper() == QLatin1String("ERR"))
        return retry();
    return accept(withoutLast(reply));
}

Judgement JudgeSample(const QString& reply, SampleGroup group)
{
    switch (group) {
    case SampleGroup::Stx:
    case SampleGroup::RQ988: {
        const bool complete = ReplyComplete(reply, Framing::StxEtx);
        const QString p = StxPayload(reply);
        if (!complete)
            return retry(Mark::Clear);
        // A refusal sets the mark, while a broken frame or error 6 clears it. A leading ACK counts
        // as a refusal for the Stx group only; the RQ 988 has it accepted as text.
        if ((group == SampleGroup::Stx && startsWithChar(p, ACK)) || startsWithChar(p, CAN)
            || startsWithChar(p, NAK))
            return retry(Mark::Set);
        // Error 6 is reported in the state but still tried again, unlike 7 and 8, which end the
        // request. "Er6" must be the whole payload, "Err6" only its start.
        if (p == QLatin1String("Er6") || p.startsWith(QLatin1String("Err6")))
            return retry(Mark::Clear, 6);
        if (p.startsWith(QLatin1String("Err7")))
            return fail(7);
        if (p.startsWith(QLatin1String("Err8"))
            || (group == SampleGroup::Stx && p.startsWith(QLatin1String("Err 8"))))
            return fail(8);
        return accept(p);
    }
    case SampleGroup::RQ9144:
        if (!ReplyComplete(reply, Framing::CrEnded))
            return retry(Mark::Clear);
        if (startsWithChar(reply, CAN) || startsWithChar(reply, NAK))
            return retry(Mark::Set);
        // The error texts may stand anywhere in the reply, and 6 is looked for first, so a reply
        // naming both 6 and 7 is retried.
        if (containsAny(reply, {"Err 6", "Er6", "Err6"}))
            return retry(Mark::Clear, 6);
        if (containsAny(reply, {"Err 7", "Err7"}))
            return fail(7);
        if (containsAny(reply, {"Err 8", "Err8"}))
            return fail(8);
        return accept(withoutLast(reply));
    case SampleGroup::Plain:
        // This group leaves the mark and the error state alone on every retry.
        if (!ReplyComplete(reply, Framing::CrEnded))
            return retry();
        if (startsWithChar(reply, CAN))
            return retry();
        if (reply.size() >= 5 && reply.left(5).toUpper() == QLatin1String("ERR 6"))
            return retry();
        return accept(withoutLast(reply));
    }
    // Each case above returns, so only a group value not listed there gets here.
    return retry();
}

Judgement JudgeRQ9144SetAnswer(const QString& answer)
{
    // There is no framing test: the refusal bytes are looked for anywhere, and an empty answer is
    // accepted.
    if (answer.contains(CAN) || answer.contains(NAK))
        return retry(Mark::Set);
    if (containsAny(answer, {"Err 7", "Err7"}))
        return fail(7);
    if (containsAny(answer, {"Err 8", "Err8"}))
        return fail(8);
    // Only the verdict counts for a set command, so no text is handed on.
    return accept(QString());
}

} // namespace benchlink
