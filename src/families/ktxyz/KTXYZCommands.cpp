/*
 * Decides what a meter's framed reply means and which command asks for a reading, from the
 * arguments alone. RequestOf turns the model into a request, RequestCommand turns that and the
 * measuring mode into the command text, and JudgeRequestReply needs the same request to read the
 * answer. Both judges start from a Retry verdict, so each early return that sets no other verdict
 * asks for another try. FillReadingFieldTables prepares the widths and divisors by which a reading
 * is cut up.
 */
#include "families/ktxyz/KTXYZCommands.h"

#include "core/link/BenchFrame.h"
#include "platform/basic/Basic.h"

#include <initializer_list>

namespace KTXYZCode {

bool FrameComplete(const QString& gathered)
{
    return benchlink::ReplyComplete(gathered, benchlink::Framing::StxEtx);
}

ExchangeJudgement JudgeExchangeReply(const QString& gathered)
{
    ExchangeJudgement j;
    const bool complete = FrameComplete(gathered);
    // Taken before the completeness test, so that a Retry verdict also hands back what was
    // received.
    j.content = benchlink::StxPayload(gathered);
    if (!complete)
        return j;
    if (!j.content.isEmpty() && (j.content.front() == NAK || j.content.front() == CAN))
        return j;
    // The states are tried in rising order, so a reply that holds both "Err6" and "Err8" reports
    // 6.
    for (int16_t state : {int16_t(6), int16_t(7), int16_t(8)}) {
        if (j.content.contains(QStringLiteral("Err") + QString::number(state))) {
            j.verdict = ExchangeJudgement::ErrorAnswer;
            j.errorState = state;
            return j;
        }
    }
    j.verdict = ExchangeJudgement::Accept;
    return j;
}

Request RequestOf(const QString& model)
{
    const QString m = model.trimmed();
    if (m == u"KT 704")
        return Request::Ph;
    if (m == u"KT 724")
        return Request::Ec;
    if (m == u"KT 734")
        return Request::PhEc;
    if (m == u"KT 754")
        return Request::Do;
    // Every other model lands here, an empty name included, so a new KT model needs its own line
    // above.
    return Request::RAS;
}

QString RequestCommand(Request request, int16_t mode)
{
    switch (request) {
    case Request::RAS:
        return QStringLiteral("RAS");
    case Request::Do:
        return QStringLiteral("RDO");
    case Request::Ph:
        // Mode 0 is pH at 0.001: the meter answers it like mode 1.
        if (mode == 0 || mode == 1)
            return QStringLiteral("RPH");
        if (mode == 3 || mode == 4)
            return QStringLiteral("RMV");
        if (mode == 5)
            return QStringLiteral("RIS");
        return {};
    case Request::Ec:
        if (mode == 7)
            return QStringLiteral("RTD");
        if (mode == 8)
            return QStringLiteral("RNC");
        // Any mode but 7 and 8 asks for REC; unlike Ph, this request has no mode in which it stays
        // silent.
        return QStringLiteral("REC");
    case Request::PhEc:
        switch (mode) {
        case 3:
        case 4:
            return QStringLiteral("RMV");
        case 6:
            return QStringLiteral("REC");
        case 7:
            return QStringLiteral("RTD");
        case 8:
            return QStringLiteral("RNC");
        default:
            return QStringLiteral("RPH");
        }
    }
    return {};
}

bool SplitRequest(Request request)
{
    return request == Request::RAS || request == Request::Do;
}

RequestJudgement JudgeRequestReply(const QString& gathered, Request request)
{
    RequestJudgement j;
    // The size test keeps the length passed to mid below from going negative, which mid would take
    // as "all the rest".
    if (!FrameComplete(gathered) || gathered.size() < 2)
        return j;
    j.content = gathered.mid(1, gathered.size() - 2);
    const QString& r = j.content;
    // RAS is left out, so a RAS reply that begins with "W" goes on to the tests below and can be
    // accepted as a reading.
    if (request != Request::RAS && r.startsWith(QLatin1Char('W'))) {
        // The mode characters of a disturbed reply may be anything: such a
        // reply only uses the try.
        const QString digits = basic::Mid(r, 2, 2);
        // Characters are counted from 1: "W05" gives the digits "05" and mode 5. The range test
        // comes before CInt because mode is a 16-bit field.
        if (basic::IsNumeric(digits)) {
            const double v = basic::CDbl(digits);
            if (v >= -32768 && v <= 32767) {
                j.verdict = RequestJudgement::ModeAnswer;
                j.mode = basic::CInt(v);
            }
        }
        return j;
    }
    if (!r.isEmpty() && (r.front() == ACK || r.front() == CAN || r.front() == NAK))
        return j;
    // Unlike in JudgeExchangeReply, an error text counts here only at the start of the reply.
    // State 6 keeps the Retry verdict, so the caller gets an error state together with a request
    // for another try.
    if (r == u"Er6" || r.startsWith(QLatin1String("Err6"))) {
        j.errorState = 6;
        return j;
    }
    if (r.startsWith(QLatin1String("Err7"))) {
        j.verdict = RequestJudgement::Stop;
        j.errorState = 7;
        return j;
    }
    if (r.startsWith(QLatin1String("Err8")) || r.startsWith(QLatin1String("Err 8"))) {
        j.verdict = RequestJudgement::Stop;
        j.errorState = 8;
        return j;
    }
    j.verdict = RequestJudgement::Accept;
    return j;
}

namespace {

// One row of a model: the widths of fields 1, 2, 3; a negative width has
// divisor 10 (a temperature sent in tenths).
struct FieldRow {
    int row;
    std::initializer_list<int> widths;
};

// Models that share one set of field rows. The lists only refer to their elements, which live as
// long as the constant table they are written in.
struct ModelFields {
    std::initializer_list<const char*> models;
    std::initializer_list<FieldRow> rows;
};

// Row numbers are written out because they may have gaps: the KT 734 has no row 4 and the KT 724
// starts at row 5. A model name may stand in one entry only, since the search stops at the first
// match.
const ModelFields FieldTables[] = {
    {{"RQ 779", "RQ 984"}, {{1, {7, -5}}}},
    {{"RQ 776", "RQ 987", "RQ 981"}, {{1, {7, 7, -5}}, {2, {7, -5}}, {3, {7, 7, -5}}}},
    {{"RQ 986"}, {{1, {7, 7, -5}}, {2, {7, -5}}, {3, {7, 7, -5}}, {4, {7, 7, -5}}}},
    {{"RQ 794", "RQ 799"}, {{1, {7, 7, 7}}, {2, {7, 7}}, {3, {7, 7, 7}}}},
    {{"RQ 797"},
     {{1, {7, 7, 7}}, {2, {7, 7}}, {3, {7, 7, 7}}, {4, {7, 7, 7}}, {5, {7, 7}}, {6, {7, 7, 7}}}},
    {{"KT 704"}, {{1, {7, 7, 8}}, {2, {7, 8}}, {3, {7, 7, 8}}, {4, {7, 7, 8}}}},
    {{"KT 724"}, {{5, {7, 8}}, {6, {7, 8}}, {7, {7, 8}}}},
    {{"KT 734"}, {{1, {7, 7, 8}}, {2, {7, 8}}, {3, {7, 7, 8}}, {5, {7, 8}}, {6, {7, 8}}, {7, {7, 8}}}},
    {{"KT 754"}, {{1, {7, 8}}, {2, {7, 8}}}},
};

} // namespace

void FillReadingFieldTables(const QString& model, Globals::ReadingFieldTable& widths,
                            Globals::ReadingFieldTable& divisors)
{
    // Cleared first because the tables belong to the caller and may still hold another model's
    // entries. Index 0 is not touched in either direction.
    for (int r = 1; r <= 8; ++r)
        for (int f = 1; f <= 4; ++f) {
            widths[size_t(r)][size_t(f)] = 0;
            divisors[size_t(r)][size_t(f)] = 1;
        }
    const QString m = model.trimmed();
    for (const ModelFields& t : FieldTables) {
        bool match = false;
        for (const char* name : t.models)
            match = match || m == QLatin1String(name);
        if (!match)
            continue;
        for (const FieldRow& row : t.rows) {
            int f = 1;
            for (int w : row.widths) {
                // The sign is only a mark for the divisor: {7, -5} gives the widths 7 and 5 with
                // the divisors 1 and 10.
                widths[size_t(row.row)][size_t(f)] = int16_t(w < 0 ? -w : w);
                divisors[size_t(row.row)][size_t(f)] = int16_t(w < 0 ? 10 : 1);
                ++f;
            }
        }
        return;
    }
}

} // namespace KTXYZCode
