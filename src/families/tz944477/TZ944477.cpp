#include "families/tz944477/TZ944477.h"

#include "core/Conversions.h"
#include "core/FailureText.h"
#include "core/Globals.h"
#include "core/ModelText.h"
#include "core/ShellGlobals.h"
#include "core/Trace.h"
#include "core/link/BenchGlobals.h"
#include "views/TwipsBox.h"
#include "logs/LogDownload.h"
#include "platform/basic/Number.h"
#include "platform/book/F1Book.h"
#include "platform/clock/Clock.h"
#include "platform/comm/MSComm.h"
#include "platform/comm/OwedAnswers.h"
#include "platform/comm/ReadUntilSilence.h"
#include "platform/comm/DeviceGone.h"
#include "platform/cursor/MousePointer.h"
#include "platform/ui/Prompts.h"
#include "core/link/PortableFrame.h"
#include "workbook/LoggedRows.h"
#include "workbook/WorkbookGlobals.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <algorithm>

namespace TZ944477 {

using app::D;
using bench::PointerKeeper;
namespace MousePointer = platform::ui::MousePointer;
namespace Mb = platform::ui::Mb;

namespace {

int SipShown = 0;
int LastTurbidityRow = 0;

QByteArray readWaiting(platform::comm::MSComm& port)
{
    return bench::TakeInput(port);
}

void setLcd0(const MeterPanel& p, const QString& text)
{
    if (p.LCD[0]) {
        p.LCD[0]->setText(text);
        p.LCD[0]->repaint();
    }
}

const QString& cmd(int k)
{
    return Globals::BenchCommands.cmd[size_t(k)];
}

// The silence that ends an answer of the meter is the window of each of its
// requests: an answer may still come as long as the line has not been quiet
// that long since the request went out.
constexpr int AnswerSilenceMs = 2000;
// Requests of the identification, the log count and the calibration made
// in all.
constexpr int InformationTries = 2;

// Begins a request of the meter: what earlier requests may still be
// answered (a late or paused answer, the rest of a download that did not
// come whole) is read and dropped first (traced), until each is answered or
// the line has been quiet as long as the meter has shown itself late.
platform::comm::OwedAnswers& beginRequest(platform::comm::MSComm& port, platform::comm::AnswerEnd end)
{
    platform::comm::OwedAnswers& owed = port.owedAnswers();
    const QByteArray dropped = owed.begin(port, {std::move(end), AnswerSilenceMs, InformationTries});
    if (!dropped.isEmpty())
        Util::TraceReceived(QString::fromLatin1(dropped));
    return owed;
}

} // namespace

namespace {

// Runs a step of an exchange; a device that goes away during it ends the
// link (true).
template <class Step>
bool lostDuring(const MeterPanel& p, Step step)
{
    try {
        step();
        return false;
    } catch (const std::exception& e) {
        const QString gone = platform::comm::deviceGoneText(e);
        if (gone.isEmpty())
            throw;
        EndLostLink(p, gone);
        return true;
    }
}

// A log-sample request that gets no answer: watchdog off, "----" back on
// the LCD, autolog off, and the meter disconnected with Connect, Settings and
// Exit within reach.
void endRequestAndLink(const MeterPanel& p)
{
    if (p.tmrSBTWatchdog)
        p.tmrSBTWatchdog->stop();
    EnableTurbidityButtons(p);
    ToggleSipDisplay(p);
    Globals::SbtRequestPending = false;
    SetTurbidityAutologStopped(p);
    DisconnectTurbidityMeter(p);
}

} // namespace

void ResetState()
{
    SipShown = 0;
    LastTurbidityRow = 0;
}

// ---- exchanges --------------------------------------------------------------

void LoadBenchCommands(const MeterPanel& p)
{
    bench::LoadPanelCommands(p);
}

void SendBenchCommand(platform::comm::MSComm& port, const QString& command)
{
    PointerKeeper hourglass(MousePointer::Hourglass);
    ArkiFunz::Delay(Globals::BenchCommands.dlyprefix);
    const QString text = command + QLatin1Char('\r');
    port.Output(text.toLatin1());
    Util::TraceSent(text);
}

int ReadTurbidityReply(platform::comm::MSComm& port, QByteArray& reply, bool* unending, QByteArray* received)
{
    PointerKeeper hourglass(MousePointer::Hourglass);
    constexpr int Silence = 2000;
    const platform::comm::SilenceReply read = platform::comm::ReadUntilSilence(
        port, Silence, platform::comm::ReplyBounds(port, CountReplyLimit, Silence),
        [](const QByteArray& chunk, qint64) { Util::TraceReceived(QString::fromLatin1(chunk)); });
    if (read.lost)
        throw *read.lost;
    reply += read.bytes;
    if (received)
        *received = reply;
    // A meter that never stops sending gives no count.
    if (read.bounded) {
        if (unending)
            *unending = true;
        return 0;
    }
    const Unframed u = UnframeReply(reply);
    if (u.result != 0)
        reply = u.text;
    return u.result;
}

namespace {

// The meter goes on talking past the answers its requests are owed (`owing`,
// the request just made among them): `answer` holds more whole answers than
// that, or bytes after them, or the line brings more at once after their
// end. A meter that answers each request once falls silent after its answer.
bool TalksOn(platform::comm::MSComm& port, const QByteArray& answer, int owing)
{
    QByteArray rest = answer;
    int whole = 0;
    for (qsizetype n = IdentityAnswerEnd(rest); n > 0; n = IdentityAnswerEnd(rest)) {
        rest.remove(0, n);
        ++whole;
    }
    if (whole > owing)
        return true;
    if (whole < owing || whole == 0)
        return false;
    return !rest.isEmpty() || (port.WaitForInput(port.LineTimeMs(2)) && !readWaiting(port).isEmpty());
}

} // namespace

bool IdentifyTurbidityMeter(platform::comm::MSComm& port)
{
    PointerKeeper arrow(MousePointer::Default);
    Identity before = Identity::None;
    Identity last = Identity::None;
    bool talking = false;
    platform::comm::OwedAnswers& owed = beginRequest(port, IdentityAnswerEnd);
    // Asked again after no answer, or after text that stopped short of its
    // line end without naming the meter; what the first request brings late
    // is joined to what it brought.
    for (int attempt = 0; attempt < InformationTries && (last == Identity::None || last == Identity::Unended);
         ++attempt) {
        SendBenchCommand(port, cmd(1));
        owed.sent();
        ArkiFunz::Delay(Globals::BenchCommands.dlycmd2set);
        before = last;
        const int owing = owed.owed();
        QByteArray heard = readWaiting(port);
        QByteArray answer = owed.join(heard);
        // The LF of a line ended CR LF comes right after its CR, or not at
        // all (a meter that ends its lines with CR alone).
        if (answer.endsWith('\r') && port.WaitForInput(port.LineTimeMs(2))) {
            const QByteArray more = readWaiting(port);
            heard += more;
            answer += more;
        }
        // A meter that never stops talking is no meter identified: what it
        // sends runs into every answer after it.
        if (TalksOn(port, answer, owing)) {
            talking = true;
            break;
        }
        owed.takeAnswers(answer);
        // A line ended by CR alone is whole: nothing of it is left open for
        // the next request to wait on.
        if (owed.open().endsWith('\r')) {
            owed.keepOpen({});
            owed.answered();
        }
        // A request that heard nothing was not answered, whatever the one
        // before it left.
        last = heard.isEmpty() ? Identity::None : IdentityOf(answer);
    }
    const int message = talking ? 139 : IdentityMessage(before, last);
    if (message != 0)
        platform::ui::MsgBox(D(message), Mb::OKOnly);
    return message == 0;
}

// ---- connection and instrument information ---------------------------------------

void ConnectTurbidityMeter(const MeterPanel& p)
{
    try {
        p.putmsg(D(34));
        auto& port = *p.port;
        port.setPortOpen(true);
        port.setOutBufferCount(0);
        port.setRThreshold(1);
        Globals::BaudRateText = QStringLiteral("2400");
        Globals::BaudListIndex = 1;
        port.setSettings(Globals::BaudRateText + QStringLiteral(",n,8,1"));
        readWaiting(port);
        bench::SetEnabled({p.btnGetLot, p.b_logsample, p.b_autolog}, true);
        bench::SetEnabled({p.b_exit, p.Channelfrm, p.Option1[0], p.Option1[1], p.cmb_model}, false);
        p.b_connect->setText(D(4));
        Globals::CurrentModel = p.cmb_model->currentText();
        p.enable_timer(true);
        p.putmsg(D(31));
        QByteArray countText;
        const QString failure = CountFailureText(ReadMeterInformation(p, &countText), countText);
        if (!failure.isEmpty()) {
            platform::ui::setScreenMousePointer(MousePointer::Default);
            platform::ui::MsgBox(failure, Mb::OKOnly);
        }
    } catch (const std::exception& e) {
        platform::ui::setScreenMousePointer(MousePointer::Default);
        if (const QString gone = platform::comm::deviceGoneText(e); !gone.isEmpty())
            EndLostLink(p, gone);
        else
            platform::ui::MsgBox(D(26) + QStringLiteral("\n\r") + D(149), Mb::OKOnly);
    }
}

namespace {

// The calibration answer: what came within three command delays, completed
// until the line falls silent when it is not whole by then (a slow meter);
// asked again when it still is not, the late answer to the first request
// taken when it comes. The answer, and whether it came whole.
QByteArray readCalibration(platform::comm::MSComm& port, bool& whole)
{
    QByteArray reply;
    platform::comm::OwedAnswers& owed = beginRequest(port, CalibrationAnswerEnd);
    for (int attempt = 0; attempt < InformationTries; ++attempt) {
        SendBenchCommand(port, cmd(4));
        owed.sent();
        for (int i = 0; i < 3; ++i)
            ArkiFunz::Delay(Globals::BenchCommands.dlycmd2set);
        reply = owed.join(readWaiting(port));
        if (reply.size() < CalibrationBytes) {
            PointerKeeper hourglass(MousePointer::Hourglass);
            const platform::comm::SilenceReply rest = platform::comm::ReadUntilSilence(
                port, AnswerSilenceMs,
                platform::comm::ReplyBounds(port, CalibrationBytes - reply.size(), AnswerSilenceMs),
                [](const QByteArray& chunk, qint64) { Util::TraceReceived(QString::fromLatin1(chunk)); });
            if (rest.lost)
                throw *rest.lost;
            reply += rest.bytes;
        }
        if (const QByteArray answer = owed.takeAnswers(reply); !answer.isEmpty())
            reply = answer;
        whole = CalibrationReplyWhole(reply);
        if (whole)
            break;
    }
    return reply;
}

} // namespace

CountRead ReadMeterInformation(const MeterPanel& p, QByteArray* countText)
{
    PointerKeeper hourglass(MousePointer::Hourglass);
    auto& port = *p.port;
    if (!IdentifyTurbidityMeter(port)) {
        DisconnectTurbidityMeter(p);
        return CountRead::NotIdentified;
    }
    // An answer that did not come whole (late, or paused past the silence
    // that ends it) is asked for again; the late answer to the first request
    // is taken when it comes, a paused one joined to its start. A count is
    // taken from a whole answer only.
    QByteArray reply;
    bool unending = false;
    bool whole = false;
    bool anything = false;
    platform::comm::OwedAnswers& owed = beginRequest(port, CountAnswerEnd);
    for (int attempt = 0; attempt < InformationTries && !whole && !unending; ++attempt) {
        SendBenchCommand(port, cmd(2));
        owed.sent();
        ArkiFunz::Delay(Globals::BenchCommands.dlycmd2set);
        reply = owed.join(readWaiting(port));
        QByteArray received;
        ReadTurbidityReply(port, reply, &unending, &received);
        anything = anything || !received.isEmpty();
        if (unending)
            break;
        const QByteArray answer = owed.takeAnswers(received);
        whole = CountReplyWhole(answer);
        if (whole)
            reply = UnframeReply(answer).text;
    }
    if (unending) {
        if (countText)
            *countText = reply;
        return CountRead::Unending;
    }
    if (!whole)
        return anything ? CountRead::Incomplete : CountRead::NoAnswer;
    // A count no log can have is a damaged answer, as one that is no number:
    // no count, no calibration information, and the link stays.
    const std::optional<int> count = LogCount(reply);
    if (!count) {
        if (countText)
            *countText = reply;
        return CountRead::Unusable;
    }
    Globals::PortableLots[0].SampleCount = *count;
    Globals::MeterLogCount = int16_t(*count);
    if (Globals::MeterLogCount == 0)
        p.lcd_clear();
    bool calibrationWhole = false;
    const QByteArray calibration = readCalibration(port, calibrationWhole);
    ShowInstrumentInformation(p, calibration, Globals::MeterLogCount);
    return calibrationWhole ? CountRead::Read : CountRead::CalibrationIncomplete;
}

QString CountFailureText(CountRead read, const QByteArray& countText)
{
    switch (read) {
    case CountRead::Unending:
    case CountRead::Incomplete:
    case CountRead::CalibrationIncomplete:
        return D(139);
    case CountRead::NoAnswer:
        return D(141);
    case CountRead::Unusable:
        return Util::FormatMessage(D(530), {Util::ShownValue(QString::fromLatin1(countText))});
    default:
        return {};
    }
}

void ShowInstrumentInformation(const MeterPanel& p, const QByteArray& reply, int count)
{
    const InstrumentText info = InstrumentInformation(reply, count);
    bench::ShowInstInfoFrame(p, D(137), info.shown ? info.text : QString(), 400, 1);
}

void DisconnectTurbidityMeter(const MeterPanel& p)
{
    Globals::GetLotPending = false;
    bench::SetEnabled({p.btnGetLot}, false);
    auto& port = *p.port;
    if (port.PortOpen())
        port.setPortOpen(false);
    port.setRThreshold(0);
    bench::SetEnabled({p.b_logsample, p.b_autolog}, false);
    bench::SetEnabled({p.b_exit, p.b_open}, true);
    p.b_connect->setText(D(3));
    if (p.tmr_lcd)
        p.tmr_lcd->stop();
    Globals::AutologOn = false;
    bench::SetEnabled({p.cmb_model}, true);
    p.putmsg(D(32));
    p.lcd_clear();
    bench::HideInstInfoFrame(p);
}

void EndLostLink(const MeterPanel& p, const QString& deviceText, const QString& more)
{
    if (p.tmrSBTWatchdog)
        p.tmrSBTWatchdog->stop();
    Globals::SbtRequestPending = false;
    SipShown = 0;
    SetTurbidityAutologStopped(p);
    DisconnectTurbidityMeter(p);
    // An exchange had disabled them: the meter can be connected again.
    bench::SetEnabled({p.b_connect, p.b_settings}, true);
    platform::ui::setScreenMousePointer(MousePointer::Default);
    platform::ui::MsgBox(app::FailureText(25, deviceText) + more, Mb::OKOnly);
}

void PortEvent(const MeterPanel& p, int event)
{
    if (event != platform::comm::comEvCD || !p.port->PortOpen())
        return;
    // Bytes that came before the device went make no whole answer any more;
    // the look after them raises the device's error.
    lostDuring(p, [&] {
        readWaiting(*p.port);
        p.port->InBufferCount();
    });
}

void DisableTurbidityButtons(const MeterPanel& p)
{
    bench::SetEnabled({p.b_settings, p.b_connect, p.b_autolog, p.b_logsample, p.b_exit, p.btnGetLot}, false);
}

void EnableTurbidityButtons(const MeterPanel& p)
{
    bench::SetEnabled({p.b_settings, p.b_connect, p.b_autolog, p.b_logsample, p.btnGetLot}, true);
}

// ---- samples, autolog and the sheet ---------------------------------------------

void SetupTurbidityColumns(platform::book::Workbook& book)
{
    const int nm = Globals::BenchCommands.nmisure;
    book.SetMaxCol(nm + 3);
    book.SetColWidth(1, 3000);
    book.SetColWidth(2, nm + 2, 2000, false);
    book.SetColWidth(2, 3000);
    book.SetColWidth(nm + 3, 12544);
    book.SetColText(1, D(22));
    book.SetColText(2, D(23));
    for (int i = 1; i <= nm; ++i)
        book.SetColText(i + 2, Globals::BenchCommands.um[size_t(std::min(i, 4))]);
    book.SetColText(nm + 3, D(24));
    book.SetSheetSelected(1, true);
    book.SetEnableProtection(true);
}

void SetupTurbiditySheet(const MeterPanel& p)
{
    if (p.window)
        p.window->show();
    if (p.SSPanel1)
        bench::tw::setWidth(p.SSPanel1, 5535);
    if (p.SSPanel2)
        bench::tw::setWidth(p.SSPanel2, 7155);
    SetupTurbidityColumns(*p.book);
}

QString WriteRecordRow(platform::book::Workbook& book, int n, const QByteArray& payload)
{
    const RecordCells c = CellsOf(ReadRecord(payload));
    book.SetEntryRC(n, 1, c.date);
    book.SetEntryRC(n, 2, c.time);
    book.SetSelection(n, 3, n, 3);
    book.SetEnableProtection(false);
    book.SetNumberFormat(c.format);
    book.SetEntryRC(n, 3, c.entry);
    if (c.overRange)
        book.SetTextRC(n, 4, D(147));
    book.SetEnableProtection(true);
    return c.lcd;
}

void ToggleSipDisplay(const MeterPanel& p)
{
    SipShown = 1 - SipShown;
    setLcd0(p, SipShown == 1 ? QStringLiteral("SIP ") : QStringLiteral("----"));
}

void RequestTurbidityLog(const MeterPanel& p)
{
    PointerKeeper hourglass(MousePointer::Hourglass);
    DisableTurbidityButtons(p);
    ToggleSipDisplay(p);
    if (p.tmrSBTWatchdog)
        p.tmrSBTWatchdog->start();
    auto& port = *p.port;
    bool identified = false;
    const bool lost = lostDuring(p, [&] {
        identified = IdentifyTurbidityMeter(port);
        if (identified) {
            // The answer to a second identification request is dropped
            // first: the answer read by the receive event is the record.
            beginRequest(port, [](const QByteArray& bytes) { return bytes.size() >= RecordBytes ? RecordBytes : 0; });
            Globals::SbtRequestPending = true;
            port.Output(SbtRequestFrame);
            Util::TraceSent(QString::fromLatin1(SbtRequestFrame));
        }
    });
    if (lost)
        return;
    Globals::DataModified = true;
    // A meter that no longer answers (or another one) ends the link once its
    // message is read, as at connect and Get Lot: no waiting for the watchdog
    // with every button out of reach.
    if (!identified)
        endRequestAndLink(p);
}

void ReceiveTurbidityData(const MeterPanel& p)
{
    using namespace Globals;
    SbtRequestPending = false;
    EnableTurbidityButtons(p);
    ToggleSipDisplay(p);
    QByteArray reply;
    if (lostDuring(p, [&] { reply = readWaiting(*p.port); }))
        return;
    RQ56246::CleanTurbidityReply(reply);
    auto stopWatchdog = [&] {
        if (p.tmrSBTWatchdog)
            p.tmrSBTWatchdog->stop();
    };
    if (IsErrorFrame(reply)) {
        platform::ui::setScreenMousePointer(MousePointer::Default);
        stopWatchdog();
        SetTurbidityAutologStopped(p);
        platform::ui::MsgBox(D(144) + QStringLiteral("\n\r\r") + D(145), Mb::OKOnly);
        return;
    }
    const std::optional<QByteArray> payload = RecordPayload(reply);
    if (!payload) {
        // The watchdog still ends the link when its time is up.
        platform::ui::setScreenMousePointer(MousePointer::Default);
        platform::ui::MsgBox(D(139), Mb::OKOnly);
        return;
    }
    if (IsCapRecord(*payload)) {
        platform::ui::setScreenMousePointer(MousePointer::Default);
        setLcd0(p, QStringLiteral("CAP "));
        SetTurbidityAutologStopped(p);
        stopWatchdog();
        return;
    }
    auto& book = *p.book;
    const int row = NextRecordRow(LastTurbidityRow, GetLotPending, MeterLogCount, book.TypeRC(1, 1) == 0);
    LastTurbidityRow = row;
    MeterLogCount = int16_t(std::min(row, 32767));
    setLcd0(p, WriteRecordRow(book, row, *payload));
    if (row > 9 && book.TopRow() + 10 >= row)
        book.SetTopRow(row - 9);
    // The limit ends a running autolog; the user is told once the watchdog
    // no longer runs.
    const bool full = row >= MaxSamples && AutologOn;
    if (row >= MaxSamples)
        SetTurbidityAutologStopped(p);
    stopWatchdog();
    DataModified = true;
    if (full)
        workbook::TellSheetFull(MaxSamples);
}

void SetTurbidityAutologRunning(const MeterPanel& p)
{
    // The clock's steps that were due while autolog was off (the first one
    // after the clock was switched on, steps a long exchange held back) are
    // not taken now: the first request falls on the grid.
    SkipPassedSteps(platform::GetTickCount(), Globals::ClockLastTick);
    Globals::AutologCountdown = 0;
    Globals::AutologOn = true;
    p.b_autolog->setText(D(27));
    bench::SetAutologButtons(p, false);
    p.putmsg(D(35));
}

void SetTurbidityAutologStopped(const MeterPanel& p)
{
    Globals::AutologOn = false;
    p.b_autolog->setText(D(5));
    bench::SetAutologButtons(p, true);
    p.putmsg(D(31));
}

void TurbidityAutologTick(const MeterPanel& p)
{
    using namespace Globals;
    if (AutologStep(platform::GetTickCount(), ClockLastTick, AutologOn, AutologPeriod, AutologCountdown))
        RequestTurbidityLog(p);
}

void WatchdogExpired(const MeterPanel& p)
{
    endRequestAndLink(p);
    platform::ui::MsgBox(D(146), Mb::OKOnly);
}

// ---- log download -------------------------------------------------------------------

bool GetTurbidityLot(const MeterPanel& p)
{
    using namespace Globals;
    logs::ProgressPanel* progress = logs::CurrentProgressPanel();
    bool progressOn = false;
    auto progressEnd = [&] {
        if (progress && progressOn)
            progress->end();
        progressOn = false;
    };
    // The sheet is empty when a download begins: whatever way it ends, the
    // rows a Log Sample follows (MeterLogCount while GetLotPending) are the
    // rows it wrote, none when it wrote none.
    struct WrittenRows {
        int rows = 0;
        ~WrittenRows() { Globals::MeterLogCount = int16_t(rows); }
    } written;
    // Rows 1..n from the records in the order received: the last one
    // received lands in row 1.
    auto writeRows = [&](const QList<QByteArray>& received) {
        SetupTurbiditySheet(p);
        auto& book = *p.book;
        const int n = int(received.size());
        for (int k = 1; k <= n; ++k) {
            setLcd0(p, WriteRecordRow(book, k, received.at(n - k)));
            written.rows = k;
        }
        MeterLogCount = int16_t(n);
        p.book->update();
        if (n > 0)
            DataModified = true;
    };
    try {
        PointerKeeper hourglass(MousePointer::Hourglass);
        GetLotPending = true;
        p.lcd_clear();
        auto& port = *p.port;
        readWaiting(port);
        QByteArray countText;
        const CountRead countRead = ReadMeterInformation(p, &countText);
        // Not identified: told, and the link is closed.
        if (countRead == CountRead::NotIdentified)
            return false;
        if (countRead == CountRead::CalibrationIncomplete) {
            // The count is the meter's: told, the download goes on once the
            // line is quiet (the end of a late answer is no log record).
            platform::ui::setScreenMousePointer(MousePointer::Default);
            platform::ui::MsgBox(CountFailureText(countRead, countText), Mb::OKOnly);
        } else if (countRead != CountRead::Read) {
            // No count to download by: told once; an answer that never ended
            // with the count it repeats, when it repeats one (the count an
            // earlier connect or download read may no longer be the meter's).
            QString text = CountFailureText(countRead, countText);
            if (countRead == CountRead::Unending)
                if (const std::optional<int> repeated = RepeatedLogCount(countText))
                    text += logs::RecordCountLines(0, *repeated);
            platform::ui::setScreenMousePointer(MousePointer::Default);
            platform::ui::MsgBox(text, Mb::OKOnly);
            return false;
        }
        if (MeterLogCount == 0) {
            platform::ui::MsgBox(D(138), Mb::OKOnly);
            return false;
        }
        const qint64 expected = qint64(MeterLogCount) * RecordBytes;
        // The end of a late calibration answer is no log record.
        platform::comm::OwedAnswers& owed =
            beginRequest(port, [expected](const QByteArray& bytes) { return LogAnswerEnd(bytes, expected); });
        SendBenchCommand(port, cmd(3));
        owed.sent();
        if (progress) {
            progress->begin();
            progressOn = true;
        }
        // 32-bit: a log of any length the count allows downloads.
        const int32_t count = PortableLots[0].SampleCount;
        ArkiFunz::Delay(BenchCommands.dlyset2cmd);
        int shown = 0;
        constexpr int Silence = 1200;
        const platform::comm::SilenceReply transfer = platform::comm::ReadUntilSilence(
            port, Silence, platform::comm::ReplyBounds(port, platform::comm::ReplyByteLimit(expected), Silence),
            [&](const QByteArray& chunk, qint64 size) {
                Util::TraceReceived(QString::fromLatin1(chunk));
                // The bar is drawn again only when its percentage moves.
                const int percent = int(std::min<qint64>(100, size * 100 / std::max<qint64>(1, expected)));
                if (progress && percent != shown)
                    progress->setPercent(shown = percent);
            });
        QByteArray data = transfer.bytes;
        // A transfer cut short, paused, never ending or ended by a device
        // that went away: the records that arrived whole are kept and the
        // user is told how many are missing.
        if (transfer.lost || transfer.bounded || data.size() < expected) {
            // The download is still owed: what the meter sends of it later
            // is dropped before the next request.
            owed.keepOpen(transfer.bounded ? QByteArray() : data);
            const QList<QByteArray> received = ReceivedRecords(data, count);
            if (!received.isEmpty())
                writeRows(received);
            progressEnd();
            const QString counts = logs::RecordCountLines(int(received.size()), std::max(0, count - int(received.size())));
            if (transfer.lost) {
                EndLostLink(p, transfer.lost->description(), counts);
                return false;
            }
            platform::ui::setScreenMousePointer(MousePointer::Default);
            platform::ui::MsgBox(D(139) + counts, Mb::OKOnly);
            return !received.isEmpty();
        }
        owed.answered();
        if (progress)
            progress->setPercent(100);
        SetupTurbiditySheet(p);
        auto& book = *p.book;
        for (int32_t k = 1; k <= count; ++k) {
            const QByteArray record = data.size() <= RecordBytes ? data : data.right(RecordBytes);
            data.chop(RecordBytes);
            const std::optional<QByteArray> payload = RecordPayload(record);
            if (!payload) {
                progressEnd();
                return false;
            }
            setLcd0(p, WriteRecordRow(book, k, *payload));
            written.rows = k;
        }
        MeterLogCount = basic::CInt(double(count));
        progressEnd();
        p.book->update();
        DataModified = true;
        return true;
    } catch (const std::exception& e) {
        progressEnd();
        if (const QString gone = platform::comm::deviceGoneText(e); !gone.isEmpty())
            EndLostLink(p, gone);
        return false;
    }
}

} // namespace TZ944477
