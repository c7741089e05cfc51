#include "families/rq556xx/RQ556XX.h"

#include "core/FailureText.h"
#include "core/Globals.h"
#include "core/ModelText.h"
#include "core/SerialSend.h"
#include "core/ShellGlobals.h"
#include "core/Trace.h"
#include "core/link/BenchGlobals.h"
#include "logs/LogSamples.h"
#include "platform/basic/DateTime.h"
#include "platform/basic/Format.h"
#include "platform/basic/Number.h"
#include "platform/basic/RuntimeError.h"
#include "platform/book/F1Book.h"
#include "platform/clock/Clock.h"
#include "platform/clock/Waits.h"
#include "platform/comm/MSComm.h"
#include "platform/comm/OwedAnswers.h"
#include "platform/comm/ReadUntilSilence.h"
#include "platform/comm/DeviceGone.h"
#include "platform/cursor/MousePointer.h"
#include "platform/ui/Prompts.h"
#include "workbook/LoggedRows.h"
#include "workbook/WorkbookGlobals.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <climits>
#include <utility>

namespace RQ556XX {

using app::D;
using bench::PointerKeeper;
namespace MousePointer = platform::ui::MousePointer;
namespace Mb = platform::ui::Mb;

namespace {

constexpr char CAN = 0x18;

void discard(platform::comm::MSComm& port)
{
    bench::TakeInput(port);
}

void setLabel(QLabel* label, const QString& text)
{
    if (label)
        label->setText(text);
}

const Globals::BenchCommandSet& row()
{
    return Globals::BenchCommands;
}

// An exchange of the connect that did not give what it needs, and the
// dictionary entry that tells the user (0: told already).
struct ConnectFailed {
    int message = 0;
};
constexpr int NoAnswer = 141;
constexpr int Damaged = 139;

QByteArray exchange(platform::comm::MSComm& port, int command)
{
    SendRequest(port, row().cmd[size_t(command)]);
    QByteArray reply;
    if (ReadReply(port, reply) == 0)
        throw ConnectFailed{NoAnswer};
    if (CheckReply(reply) != 0)
        throw ConnectFailed{Damaged};
    return reply;
}

// Tries of a reading.
constexpr int ReadingTries = 6;

// One try of a reading, from its request to the next: the wait before the
// reply is read, the reply's silence and the wait after a failed try.
qint64 readingWindowMs()
{
    return qint64(row().dlyprefix) + 2 * qint64(row().dlyset2cmd) + row().TimeOut;
}

void traceDropped(const QByteArray& dropped)
{
    if (!dropped.isEmpty())
        Util::TraceReceived(QString::fromLatin1(dropped));
}

// One try's read, keeping the rule of the port's owed answers: joined to the
// start of a reply an earlier try heard, until a whole reply has come or
// the line has been quiet for TimeOut since the last byte, within the reply
// bounds. What it read, joined.
QByteArray readTry(platform::comm::MSComm& port, platform::comm::OwedAnswers& owed)
{
    PointerKeeper hourglass(MousePointer::Hourglass);
    port.setNullDiscard(false);
    port.setInputMode(1);
    QByteArray got = owed.join({});
    const platform::comm::SilenceBounds bounds =
        platform::comm::ReplyBounds(port, platform::comm::ReplyByteLimit(0), row().TimeOut);
    const qint64 begun = platform::GetTickCount();
    qint64 last = begun;
    while (ReplyEnd(got) == 0 && got.size() < bounds.maxBytes && platform::GetTickCount() - begun < bounds.maxMs) {
        const QByteArray chunk = port.InputBytes();
        if (!chunk.isEmpty()) {
            Util::TraceReceived(QString::fromLatin1(chunk));
            last = platform::GetTickCount();
            got += chunk;
            continue;
        }
        const qint64 left = row().TimeOut - (platform::GetTickCount() - last);
        if (left < 0)
            break;
        port.WaitForInput(int(left + 1));
    }
    return got;
}

// Where a reading's answer ends: a reply cut short by the next reply's
// start answered its try.
qsizetype readingAnswerEnd(const QByteArray& bytes)
{
    const qsizetype cut = CutReplyAhead(bytes);
    return cut > 0 ? cut : ReplyEnd(bytes);
}

// A reading's answers: a reply does not say which request it answers (every
// reading asks the same command), so before another request goes out the
// line settles while tries of this one may still be answered.
platform::comm::AnswerShape readingShape()
{
    return {readingAnswerEnd, readingWindowMs(), ReadingTries};
}

// A try heard bytes that are no reply of this meter, or a meter that talks
// on past a reply's end: they are dropped (traced) until the line has been
// quiet for one window, and no longer than the reading's span of tries from
// its beginning. False when the line never fell quiet: no try can be
// answered then.
bool dropTalk(platform::comm::MSComm& port, platform::comm::OwedAnswers& owed)
{
    owed.keepOpen({});
    const qint64 window = readingWindowMs();
    const qint64 begun = platform::GetTickCount();
    const qint64 limit = owed.budgetLeftMs() - window;
    qint64 last = begun;
    for (;;) {
        if (platform::WaitCancelled())
            return false;
        const qint64 now = platform::GetTickCount();
        if (now - last >= window)
            return true;
        if (now - begun >= limit)
            return false;
        if (port.InBufferCount() > 0) {
            traceDropped(port.InputBytes());
            last = platform::GetTickCount();
            continue;
        }
        port.WaitForInput(int(std::max<qint64>(1, std::min(window - (now - last), limit - (now - begun)))));
    }
}

} // namespace

// ---- exchanges --------------------------------------------------------------

void LoadBenchCommands(const MeterPanel& p)
{
    bench::LoadPanelCommands(p);
}

void SendRequest(platform::comm::MSComm& port, const QString& command)
{
    PointerKeeper hourglass(MousePointer::Hourglass);
    const QString text = command + QLatin1Char('\r');
    port.Output(text.toLatin1());
    Util::TraceSent(text);
    ArkiFunz::Delay(row().dlyprefix);
}

int16_t ReadReply(platform::comm::MSComm& port, QByteArray& reply)
{
    PointerKeeper hourglass(MousePointer::Hourglass);
    port.setNullDiscard(false);
    port.setInputMode(1);
    ReplyReader reader;
    // A meter that never ends its frame ends here: no reply of the family
    // is longer than a few dozen bytes.
    const platform::comm::SilenceBounds bounds =
        platform::comm::ReplyBounds(port, platform::comm::ReplyByteLimit(0), row().TimeOut);
    const qint64 begun = platform::GetTickCount();
    qint64 last = begun;
    for (;;) {
        if (reader.reply().size() >= bounds.maxBytes || platform::GetTickCount() - begun >= bounds.maxMs)
            break;
        const QByteArray chunk = port.InputBytes();
        if (!chunk.isEmpty()) {
            Util::TraceReceived(QString::fromLatin1(chunk));
            last = platform::GetTickCount();
            if (reader.feed(chunk))
                break;
            continue;
        }
        const qint64 left = row().TimeOut - (platform::GetTickCount() - last);
        if (left < 0)
            break;
        port.WaitForInput(int(left + 1));
    }
    reply = reader.reply();
    return int16_t(std::min<qsizetype>(reply.size(), 32767));
}

int ReadAck(platform::comm::MSComm& port)
{
    const qint64 start = platform::GetTickCount();
    for (;;) {
        const QByteArray chunk = port.InputBytes();
        if (!chunk.isEmpty()) {
            Util::TraceReceived(QString::fromLatin1(chunk));
            const char first = chunk.at(0);
            if (first == 0x06 || first == 0x15 || first == CAN)
                return first;
        }
        const qint64 left = row().TimeOut - (platform::GetTickCount() - start);
        if (left <= 0)
            return 0x15;
        port.WaitForInput(int(left));
    }
}

bool SendSetting(platform::comm::MSComm& port, int n)
{
    ArkiFunz::Delay(row().dlyset2cmd, true);
    ArkiFunz::SendCommand(port, row().set[size_t(std::clamp(n, 1, 4))] + QLatin1Char('\r'), int16_t(row().TimeOut));
    ArkiFunz::Delay(500, true);
    return ReadAck(port) == 0x06;
}

// ---- connect, clock, disconnect ---------------------------------------------------

void ConnectBenchMeter(const MeterPanel& p)
{
    auto& port = *p.port;
    auto fail = [&] {
        if (port.PortOpen())
            basic::PassOver([&] { port.setPortOpen(false); });
        p.putmsg(D(32));
    };
    try {
        InitUnits();
        p.putmsg(D(34));
        port.setPortOpen(true);
        port.setOutBufferCount(0);
        Globals::BaudRateText = QStringLiteral("2400");
        Globals::BaudListIndex = 1;
        port.setSettings(Globals::BaudRateText + QStringLiteral(",n,8,1"));
        discard(port);
    } catch (const std::exception& e) {
        const QString gone = platform::comm::deviceGoneText(e);
        platform::ui::MsgBox(gone.isEmpty() ? D(26) : app::FailureText(25, gone), Mb::OKOnly);
        fail();
        return;
    }
    try {
        const QByteArray id = exchange(port, 1);
        const QString m = ExpectedNumber(Globals::CurrentModel);
        if (id.size() < m.size() + 1)
            throw ConnectFailed{Damaged};
        const std::optional<QString> number = ModelNumber(id);
        if (!number)
            throw ConnectFailed{Damaged};
        if (*number != m) {
            platform::ui::MsgBox(D(126), Mb::OKOnly);
            throw ConnectFailed{};
        }
        discard(port);
        if (!SendSetting(port, Globals::InputChannel + 1))
            throw ConnectFailed{25};
        const QByteArray calibration = exchange(port, 4);
        ShowCalibrationInfo(p, calibration);
        discard(port);
        ArkiFunz::Delay(1500, true);
        ShowSetupInfo(p, exchange(port, 3));
        discard(port);

        if (p.LCD[0])
            p.LCD[0]->setVisible(true);
        bench::SetEnabled({p.b_logsample, p.b_autolog}, true);
        bench::SetEnabled({p.b_exit, p.Channelfrm, p.Option1[0], p.Option1[1], p.cmb_model}, false);
        p.b_connect->setText(D(4));
        Globals::CurrentModel = p.cmb_model->currentText();
        p.enable_timer(true);
        p.putmsg(D(31));
    } catch (const ConnectFailed& f) {
        fail();
        if (f.message != 0)
            platform::ui::MsgBox(D(f.message), Mb::OKOnly);
    } catch (const std::exception& e) {
        fail();
        const QString gone = platform::comm::deviceGoneText(e);
        platform::ui::MsgBox(app::FailureText(25, gone), Mb::OKOnly);
    }
}

void Disconnect(const MeterPanel& p)
{
    basic::PassOver([&] { p.port->setPortOpen(false); });
    bench::SetEnabled({p.b_logsample, p.b_autolog}, false);
    bench::SetEnabled({p.b_exit, p.b_open}, true);
    p.b_connect->setText(D(3));
    if (p.tmr_lcd)
        p.tmr_lcd->stop();
    Globals::AutologOn = false;
    bench::SetEnabled({p.cmb_model, p.Channelfrm, p.Option1[0], p.Option1[1]}, true);
    ApplyMeasureSelection(p);
    bench::HideInstInfoFrame(p);
    for (QLineEdit* t : p.Text)
        if (t)
            t->clear();
    // The status says what the link is now: down.
    p.putmsg(D(32));
}

void BenchLcdTick(const MeterPanel& p)
{
    using namespace Globals;
    LcdStep(
        platform::GetTickCount(), ClockLastTick, LcdCountdown, LcdPeriod, AutologOn, AutologCountdown, AutologPeriod,
        [&] { return RequestReading(p); }, [&] { PaintLcd(p); }, [&] { AutologRow(p); });
}

int RequestReading(const MeterPanel& p)
{
    using namespace Globals;
    if (SampleBusy)
        return 1;
    const QString kept = p.putmsg(D(33));
    SampleBusy = true;
    const int savedPointer = platform::ui::screenMousePointer();
    platform::ui::setScreenMousePointer(MousePointer::Hourglass);
    RQ556XXReading[0] = basic::FormatDate(basic::Now(), QStringLiteral("Short Date"));
    RQ556XXReading[1] = basic::FormatDate(basic::Now(), QStringLiteral("hh:mm:ss"));
    auto& port = *p.port;
    bool done = false;
    QString gone;
    try {
        // A reading is one request of up to six tries: what an earlier
        // request may still bring settles first, and a late or paused answer
        // to one of these tries is this reading's.
        platform::comm::OwedAnswers& owed = port.owedAnswers();
        auto begin = [&] {
            traceDropped(owed.begin(port, readingShape()));
        };
        begin();
        for (int attempt = 0; attempt < ReadingTries && !done; ++attempt) {
            SendRequest(port, row().cmd[2]);
            owed.sent();
            ArkiFunz::Delay(row().dlyset2cmd, true);
            QByteArray got = readTry(port, owed);
            // A reply cut short for good answered its try: the reply after
            // it is judged alone, never joined to it.
            for (qsizetype cut = CutReplyAhead(got); cut > 0; cut = CutReplyAhead(got)) {
                owed.answered();
                got.remove(0, cut);
            }
            // A reply's end is followed by silence: a meter that talks on
            // sends its next byte at once.
            if (const qsizetype end = ReplyEnd(got); end > 0 && got.size() == end && port.WaitForInput(port.LineTimeMs(2)))
                got += port.InputBytes();
            const qsizetype end = ReplyEnd(got);
            if (end < 0 || (end > 0 && ReplyEnd(got.mid(end)) < 0)) {
                // No reply of this meter, or one that the meter talks on
                // past: a failed try, shown nowhere. A meter that talks on
                // through the reading's tries is not asked again.
                if (!dropTalk(port, owed))
                    break;
                continue;
            }
            ReplyReader reader;
            reader.feed(owed.takeAnswers(got));
            const QByteArray reply = reader.reply();
            const qsizetype n = reply.size();
            if (n >= 15) {
                // A reply that cannot be decoded is a failed try.
                const std::optional<Reading> reading = DecodeReading(reply, InputChannel);
                if (!reading) {
                    ArkiFunz::Delay(row().dlyset2cmd, true);
                    continue;
                }
                ApplyReading(p, *reading);
                if (RQ556XXReading[2] != QLatin1String("Wrong Channel")) {
                    done = true;
                    break;
                }
                ArkiFunz::Delay(row().dlyset2cmd, true);
                // The measure is selected again once no try is owed.
                begin();
                SendSetting(port, InputChannel + 1);
                ArkiFunz::Delay(6000, true);
            } else if (n == 1 && reply.at(0) == CAN) {
                ArkiFunz::Delay(4000, true);
            } else {
                ArkiFunz::Delay(row().dlyset2cmd, true);
            }
        }
    } catch (const std::exception& e) {
        done = false;   // the port went: the reading failed
        gone = platform::comm::deviceGoneText(e);
    }
    if (done) {
        platform::ui::setScreenMousePointer(savedPointer);
        p.putmsg(kept);
        SampleBusy = false;
        return 0;
    }
    RQ556XXReading[2] = QStringLiteral("Err");
    RQ556XXReading[3] = QStringLiteral("Err");
    platform::ui::setScreenMousePointer(MousePointer::Default);
    platform::ui::MsgBox(app::FailureText(25, gone), Mb::OKOnly);
    if (AutologOn)
        AutologStop(p);
    // The link is down: Disconnect's status says so, not "Reading...".
    Disconnect(p);
    platform::ui::setScreenMousePointer(savedPointer);
    SampleBusy = false;
    return 2;
}

// ---- display and measure --------------------------------------------------------

void ApplyReading(const MeterPanel& p, const Reading& r)
{
    RQ556XXReading[2] = r.value;
    RQ556XXReading[3] = r.temperature;
    if (r.valueUnit)
        setLabel(p.um[0], *r.valueUnit);
    if (r.temperatureUnit)
        setLabel(p.um[1], *r.temperatureUnit);
}

void PaintLcd(const MeterPanel& p)
{
    if (p.um[0] && p.um[0]->text() == RQ556XXUnits[6]) {
        setLabel(p.LCD[0], LcdText(RQ556XXReading[2]));
        setLabel(p.LCD[1], QString());
        setLabel(p.um[1], QString());
    } else {
        const int n = std::clamp<int>(row().nmisure, 0, 4);
        for (int i = 1; i <= n; ++i)
            setLabel(p.LCD[size_t(i - 1)], LcdText(RQ556XXReading[size_t(i + 1)]));
    }
    for (QLabel* l : p.LCD)
        if (l)
            l->repaint();
}

namespace {
void clearLabels23(const MeterPanel& p)
{
    for (const size_t i : {size_t(2), size_t(3)}) {
        setLabel(p.LCD[i], QString());
        setLabel(p.um[i], QString());
    }
}
} // namespace

void ResetLcdForMeasure(const MeterPanel& p)
{
    const int c = Globals::InputChannel;
    if (c >= 0 && c <= 2) {
        setLabel(p.LCD[0], QStringLiteral("----"));
        setLabel(p.LCD[1], QStringLiteral("----"));
        setLabel(p.um[0], RQ556XXUnits[size_t(2 * c + 1)]);
        setLabel(p.um[1], RQ556XXUnits[8]);
    } else if (c == 3) {
        setLabel(p.LCD[0], QStringLiteral("----"));
        setLabel(p.LCD[1], QString());
        setLabel(p.um[0], RQ556XXUnits[6]);
        setLabel(p.um[1], QString());
    }
    clearLabels23(p);
}

void ApplyMeasureSelection(const MeterPanel& p)
{
    using Globals::InputChannel;
    InputChannel = CorrectedMeasure(Globals::CurrentModel, InputChannel);
    if (InputChannel == 3) {
        setLabel(p.LCD[0], QStringLiteral("----"));
        setLabel(p.um[0], RQ556XXUnits[6]);
        setLabel(p.LCD[1], QString());
        setLabel(p.um[1], QString());
        return;
    }
    if (InputChannel >= 0 && InputChannel <= 2)
        setLabel(p.um[0], RQ556XXUnits[size_t(2 * InputChannel + 1)]);
    setLabel(p.LCD[0], QStringLiteral("----"));
    setLabel(p.LCD[1], QStringLiteral("----"));
    setLabel(p.um[1], RQ556XXUnits[8]);
    clearLabels23(p);
}

void SetModelOptions(QGroupBox* frame, const std::array<QRadioButton*, 4>& options)
{
    const ModelRow* model = FindModel(Globals::CurrentModel);
    if (options[3])
        options[3]->setVisible(!model || model->resistivity);
    if (frame)
        frame->setTitle(D(150));
    static const int captions[] = {151, 153, 154, 155};
    for (size_t i = 0; i < 4; ++i)
        if (options[i])
            options[i]->setText(D(captions[i]));
    const int c = Globals::InputChannel;
    if (c >= 0 && c <= 3 && options[size_t(c)])
        options[size_t(c)]->setChecked(true);
    if (frame)
        frame->setVisible(true);
}

// ---- sheet and rows -----------------------------------------------------------------

void SetupColumns(platform::book::Workbook& book)
{
    const int c = Globals::InputChannel;
    const int nm = row().nmisure;
    book.SetColText(1, D(22));
    book.SetColText(2, D(23));
    if (c == 3) {
        book.SetMaxCol(4);
        book.SetColText(3, RQ556XXUnits[6]);
        book.SetColText(4, D(24));
        book.SetColWidth(1, 3000);
        book.SetColWidth(2, 3, 2000, false);
        book.SetColWidth(4, std::max(4, nm + 3), 10240, false);
    } else {
        if (c >= 0 && c <= 2)
            book.SetColText(3, RQ556XXUnits[size_t(2 * c + 1)]);
        book.SetColText(4, RQ556XXUnits[8]);
        book.SetColText(5, D(24));
        book.SetMaxCol(5);
        book.SetColWidth(1, 3000);
        book.SetColWidth(2, nm + 2, 2000, false);
        book.SetColWidth(nm + 3, 10240);
    }
    book.SetSheetSelected(1, true);
    book.SetEnableProtection(true);
}

namespace {

void writeValue(platform::book::Workbook& book, int r, int col, const QString& text, double factor)
{
    if (IsNoValue(text) || !basic::IsNumeric(text.trimmed())) {
        book.SetTextRC(r, col, QStringLiteral("----"));
        return;
    }
    book.SetNumberRC(r, col, basic::CDbl(text.trimmed()) * factor);
}

void writeRow(const MeterPanel& p)
{
    const int32_t r = ++Globals::SheetRow;
    if (p.setToBeSaved)
        p.setToBeSaved(true);
    auto& book = *p.book;
    book.SetEntryRC(r, 1, RQ556XXReading[0]);
    book.SetEntryRC(r, 2, RQ556XXReading[1]);
    const QString unit = p.um[0] ? p.um[0]->text() : QString();
    const double factor = unit == RQ556XXUnits[2] || unit == RQ556XXUnits[4] ? 1000 : 1;
    writeValue(book, r, 3, RQ556XXReading[2], factor);
    if (unit != RQ556XXUnits[6])
        writeValue(book, r, 4, RQ556XXReading[3], 1);
    logs::FinishLogRow(book, r);
    if (r >= Globals::MaxSamples) {
        const bool running = Globals::AutologOn;
        AutologStop(p);
        if (running)
            workbook::TellSheetFull(Globals::MaxSamples);
    }
}

} // namespace

void LogSample(const MeterPanel& p)
{
    writeRow(p);
}

void AutologRow(const MeterPanel& p)
{
    Globals::DataModified = true;
    writeRow(p);
}

void AutologStop(const MeterPanel& p)
{
    Globals::AutologOn = false;
    p.b_autolog->setText(D(5));
    bench::SetAutologButtons(p, true);
    p.putmsg(D(31));
}

void MeasureFromSheet(platform::book::Workbook& book)
{
    Globals::InputChannel = MeasureFromHeading(book.TextRC(13, 3));
}

// ---- instrument information ---------------------------------------------------------

namespace {
// The frame stands this far right of the display, wider than its design.
constexpr double InfoGap = 120;
constexpr double InfoWidthFactor = 1.1;
} // namespace

void ShowCalibrationInfo(const MeterPanel& p, const QByteArray& reply)
{
    bench::ShowInstInfoFrame(p, D(137), CalibrationText(reply), InfoGap, InfoWidthFactor);
}

void ShowSetupInfo(const MeterPanel& p, const QByteArray& reply)
{
    const QString shown = p.fraInstInfo && !p.fraInstInfo->isHidden() ? p.lblInstInfo->text() : QString();
    bench::ShowInstInfoFrame(p, D(137), shown + SetupText(reply, Globals::CurrentModel), InfoGap, InfoWidthFactor);
}

} // namespace RQ556XX
