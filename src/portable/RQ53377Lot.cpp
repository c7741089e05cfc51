// Lot download of the RQ 53377 tag logger: lots 1..16 (one run with a start
// time, an interval and one tag) and lot 0 (records with their own date,
// time and tag), shown in a Flot53377 window and appended to the logger
// database.
#include "portable/RQ53377Lot.h"

#include "core/ArkiFunzFiles.h"
#include "core/IniFiles.h"
#include "core/Conversions.h"
#include "core/Globals.h"
#include "core/InstrumentDatabase.h"
#include "portable/Fprinter.h"
#include "core/ModelText.h"
#include "core/ShellGlobals.h"
#include "core/Trace.h"
#include "database/LoggerDb.h"
#include "database/LotTags.h"
#include "platform/basic/DateTime.h"
#include "platform/basic/Format.h"
#include "platform/basic/Number.h"
#include "platform/basic/RuntimeError.h"
#include "platform/book/F1Book.h"
#include "platform/clock/Clock.h"
#include "platform/comm/MSComm.h"
#include "platform/comm/ReadUntilSilence.h"
#include "platform/db/Database.h"
#include "platform/db/SqlError.h"
#include "platform/cursor/MousePointer.h"
#include "platform/ui/Prompts.h"
#include "portable/LotDownload.h"
#include "portable/LotReply.h"
#include "core/link/PortableFrame.h"
#include "portable/StatusWindows.h"
#include "workbook/Flot53377.h"
#include "workbook/WorkbookGlobals.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <cmath>

namespace RQ53377 {

ChannelValue DecodeValue(uint8_t high, uint8_t low, double m, bool celsius)
{
    const auto raw = int16_t(uint16_t(high << 8 | low));
    double v = raw * m;
    if (v < -58 || v > 302)
        return {};
    if (celsius && m != 0)
        v = basic::RoundHalfEven((v - 32) * 5 / 9 / m) * m;
    return {true, v};
}

double SampleTime(double start, double interval, int32_t sample)
{
    // Whole seconds: a sum of day fractions drifts below midnight and would
    // date a sample taken at 00:00 the day before.
    const qint64 first = std::llround(start * 86400);
    const qint64 step = std::llround(interval * 86400);
    return double(first + qint64(sample - 1) * step) / 86400;
}

LogRecord ParseLogRecord(const QByteArray& record)
{
    LogRecord r;
    auto num = [&](int pos, int len) { return record.mid(pos, len).toInt(); };
    r.when = basic::DateSerial(Util::MeterYear(num(4, 2)), num(2, 2), num(0, 2)) + basic::TimeSerial(num(6, 2), num(8, 2), 0);
    r.tag = record.mid(10, 7);
    for (int j = 0; j < 4; ++j)
        r.values[size_t(j)] = {uint8_t(record.at(17 + 2 * j)), uint8_t(record.at(18 + 2 * j))};
    return r;
}

bool AcceptReply(const QByteArray& reply, int32_t expected)
{
    if (reply.size() < expected || reply.size() < 2)
        return false;
    if (reply.front() != portable::STX || reply.back() != portable::ETX)
        return false;
    unsigned sum = 0;
    for (qsizetype i = 1; i + 1 < reply.size(); ++i)
        sum += uint8_t(reply.at(i));
    return sum % 256 == 0;
}

qsizetype LotAnswerEnd(const QByteArray& bytes, int32_t expected)
{
    if (bytes.isEmpty())
        return 0;
    if (bytes.front() != portable::STX)
        return -1;
    // The first ETX from the expected length on that closes a body whose
    // bytes sum to 0.
    const qsizetype least = std::max<qsizetype>(expected, 2);
    unsigned sum = 0;
    for (qsizetype i = 1; i < bytes.size(); ++i) {
        if (i + 1 >= least && bytes.at(i) == portable::ETX && sum % 256 == 0)
            return i + 1;
        sum += uint8_t(bytes.at(i));
    }
    return 0;
}

void InitSamplesArray()
{
    const double date = basic::DateSerial(2004, 1, 1);
    for (int i = 1; i <= Globals::RQ53377SampleCapacity; ++i) {
        Globals::RQ53377Samples[size_t(i)] = Globals::RQ53377Sample{};
        Globals::RQ53377Samples[size_t(i)].SampleDate = date;
        Globals::RQ53377Samples[size_t(i)].SampleTime = date;
    }
}

} // namespace RQ53377

namespace {

using app::D;

} // namespace

void Fprinter::ClearSamples_53377()
{
    for (int i = 1; i <= Globals::RQ53377SampleCapacity; ++i)
        Globals::RQ53377Samples[size_t(i)] = Globals::RQ53377Sample{};
}

bool Fprinter::ContainsDifferentTags_53377()
{
    const QString first = Globals::RQ53377Samples[1].TagId;
    for (int i = 1; i <= Globals::RQ53377SampleCapacity; ++i) {
        const Globals::RQ53377Sample& s = Globals::RQ53377Samples[size_t(i)];
        if (s.RecType == 0)
            return false;
        if (s.TagId != first)
            return true;
    }
    return false;
}

bool Fprinter::GetLot_53377()
{
    const QString kept = putmsg(D(37));
    MSComm1->setNullDiscard(false);
    MSComm1->setInputMode(platform::comm::comInputModeBinary);
    portable::LotSelection lot;
    if (!GetSelectedLot(lot)) {
        putmsg(kept);
        return false;
    }
    const int pointer = platform::ui::screenMousePointer();
    platform::ui::setScreenMousePointer(platform::ui::MousePointer::Hourglass);
    // The status panel shows the share of the lot received so far.
    portable::LotProgress progress(status);
    auto restore = [&] {
        progress.stop();
        putmsg(kept);
        platform::ui::setScreenMousePointer(pointer);
    };
    const PrinterCommandSet& row = Globals::PrinterCommands;
    const int nch = std::clamp<int>(row.nch, 0, 4);

    const int r = Fstatus::instance() ? Fstatus::instance()->FB1Sts->Row() : 1;
    const bool lotZero = lot.LotNumber == 0;
    const size_t entryIndex = lotZero ? 0 : size_t(std::clamp(r - 1, 0, int(Globals::PortableLots.size()) - 1));
    const Globals::PortableLot& entry = Globals::PortableLots[entryIndex];
    int channels = 0;
    for (int j = 1; j <= nch; ++j)
        if (entry.Channel[size_t(j)])
            ++channels;
    const int32_t announced = std::max<int32_t>(entry.SampleCount, 0);
    const int32_t expected = lotZero ? announced * 25 + 2 : announced * 2 * channels + 2;
    // Each try waits for its reply until the line has been quiet a second.
    // The first try begins the exchange, dropping what earlier requests may
    // still be answered; a try again keeps what the earlier tries are owed:
    // a late reply to one of them is this lot's, a paused one is joined.
    constexpr int SilenceMs = 1000;
    const platform::comm::AnswerShape shape{
        [expected](const QByteArray& bytes) { return RQ53377::LotAnswerEnd(bytes, expected); }, SilenceMs,
        portable::LotTries(portable::LotRoutine::RQ53377)};
    if (portable::LotTry() <= 1)
        basic::PassOver([&] { BeginExchange(shape); });
    if (lotZero)
        RequestTry(QStringLiteral("LOD"));
    else
        RequestTry(row.getlot + basic::Format(double(lot.LotNumber), QStringLiteral("00")));
    platform::comm::OwedAnswers& owed = MSComm1->owedAnswers();
    const QByteArray got = ReceiveLotReply(SilenceMs, expected, true, progress, shape.end);
    const qsizetype whole = got.isEmpty() ? 0 : shape.end(got);
    QByteArray reply;
    if (whole > 0) {
        reply = owed.takeAnswers(got);
    } else if (whole < 0 || got.size() >= platform::comm::ReplyByteLimit(expected)) {
        // No lot reply, or one longer than a lot can be: the try has failed,
        // and what follows is dropped once the line is quiet, unless the
        // read was broken off.
        if (!CommuBreak && MSComm1->PortOpen())
            Util::TraceReceived(QString::fromLatin1(owed.dropForeign(*MSComm1)));
        owed.answered();
    } else if (!got.isEmpty()) {
        // Cut short or paused past the silence: the start stays open for
        // the rest.
        owed.keepOpen(got);
    }
    ClearSamples_53377();
    if (!RQ53377::AcceptReply(reply, expected)) {
        Globals::NoDiscardPrompt = true;
        restore();
        return false;
    }
    const QByteArray body = reply.mid(1, reply.size() - 2);

    RQ53377::InitSamplesArray();
    auto* window = new Flot53377;
    SetupLotWindow53377(lot, window);
    platform::book::F1Book& sheet = *window->Sheet1;
    const bool celsius = Globals::PortableCelsius;
    // Every sample the samples array can hold is kept; the rest is reported.
    const int32_t kept53377 = std::min<int32_t>(announced, Globals::RQ53377SampleCapacity);
    if (kept53377 > sheet.MaxRow())
        sheet.SetMaxRow(kept53377);
    auto writeValue = [&](int32_t i, int j, uint8_t hi, uint8_t lo, const QString& mask) {
        Globals::RQ53377Sample& s = Globals::RQ53377Samples[size_t(i)];
        const RQ53377::ChannelValue v = RQ53377::DecodeValue(hi, lo, row.m[size_t(j)], celsius);
        if (!v.inRange) {
            if (j <= nch)
                sheet.SetTextRC(i, j + 2, QStringLiteral("----"));
            s.Value[size_t(j)] = QStringLiteral("----");
            return;
        }
        if (j > nch)
            return;
        sheet.SetTextRC(i, j + 2, basic::Format(v.value, mask) + QStringLiteral("  "));
        // The logger database keeps its values with a point, so a database
        // written under one regional setting reads the same under another.
        QString stored = basic::Format(v.value, QStringLiteral("#0.0"));
        if (Globals::DecimalSep != QLatin1String("."))
            stored.replace(Globals::DecimalSep, QStringLiteral("."));
        s.Value[size_t(j)] = stored;
    };
    auto writeWhen = [&](int32_t i, double when) {
        Globals::RQ53377Sample& s = Globals::RQ53377Samples[size_t(i)];
        s.SampleDate = std::floor(when);
        s.SampleTime = when;
        sheet.SetEntryRC(i, 1, Util::DateEntry(when));
        sheet.SetEntryRC(i, 2, basic::FormatDate(when, QStringLiteral("Short Time")));
    };

    qsizetype p = 0;
    if (!lotZero) {
        window->LotType = 2;
        basic::PassOver([&] { WriteLotRemarks(int(entryIndex), sheet); });
        for (int32_t i = 1; i <= kept53377; ++i) {
            Globals::RQ53377Sample& s = Globals::RQ53377Samples[size_t(i)];
            s.InstrID = Globals::RQ53377InstrId;
            s.RecType = 2;
            s.TagId = entry.TagId;
            writeWhen(i, RQ53377::SampleTime(entry.StartTime, entry.Interval, i));
            for (int j = 1; j <= nch; ++j) {
                if (!entry.Channel[size_t(j)])
                    continue;
                if (p + 1 >= body.size())
                    break;
                writeValue(i, j, uint8_t(body.at(p)), uint8_t(body.at(p + 1)), QStringLiteral("##0.0"));
                p += 2;
            }
        }
    } else {
        window->LotType = 1;
        for (int32_t i = 1; i <= kept53377 && p + 25 <= body.size(); ++i) {
            const RQ53377::LogRecord rec = RQ53377::ParseLogRecord(body.mid(p, 25));
            p += 25;
            Globals::RQ53377Sample& s = Globals::RQ53377Samples[size_t(i)];
            s.InstrID = Globals::RQ53377InstrId;
            s.RecType = 1;
            writeWhen(i, rec.when);
            s.TagId = Util::TextToHex(QString::fromLatin1(rec.tag));
            sheet.SetTextRC(i, nch + 3, s.TagId);
            sheet.SetTextRC(i, nch + 4, Util::FindLotTag(s.TagId).value_or(QString()));
            for (int j = 1; j <= 4; ++j)
                writeValue(i, j, rec.values[size_t(j - 1)].first, rec.values[size_t(j - 1)].second,
                           QStringLiteral("#0.0"));
        }
        // Plot shows one tag's run: column 4 holds the tag of row 1 in
        // every row of the sheet.
        basic::PassOver([&] { window->b_plot->setEnabled(!Globals::ColumnHasOtherValues(sheet, 4)); });
    }
    bool saved = true;
    try {
        RQ53377::SaveSamples(kept53377);
    } catch (const basic::RuntimeError& e) {
        saved = false;
        platform::ui::MsgBox(e.description(), platform::ui::Mb::OKOnly | platform::ui::Mb::Critical);
    }
    window->setToBeSaved(true);
    Globals::NoDiscardPrompt = false;
    restore();
    // The whole reply arrived: samples past the list's limit were read, and
    // only the limit left them out.
    if (announced > kept53377)
        platform::ui::MsgBox(Util::FormatMessage(D(537), {QString::number(announced - kept53377),
                                                          QString::number(Globals::RQ53377SampleCapacity)}),
                             platform::ui::Mb::OKOnly | platform::ui::Mb::Exclamation);
    (void)saved;
    return true;
}
