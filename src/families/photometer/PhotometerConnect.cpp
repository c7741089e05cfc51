// Photometer connect and disconnect.
#include "families/photometer/PhotometerConnect.h"

#include "families/photometer/PhotometerLink.h"
#include "core/PhotometerModels.h"

#include "core/FailureText.h"
#include "core/Globals.h"
#include "core/ModelText.h"
#include "core/ShellGlobals.h"
#include "core/Trace.h"
#include "core/link/BenchGlobals.h"
#include "core/link/LinkGlobals.h"
#include "platform/basic/Basic.h"
#include "platform/clock/Clock.h"
#include "platform/comm/MSComm.h"
#include "platform/comm/DeviceGone.h"
#include "platform/ui/Prompts.h"
#include "core/PhotometerGlobals.h"

namespace Modulo1 {

namespace {

using app::D;
namespace Mb = platform::ui::Mb;
using platform::ui::MsgBox;

const QString Dashes = QStringLiteral("----");

bool sendsPrefix()
{
    const int16_t f = Globals::PhotometerFamily;
    return f != 644 && f != 944 && f != 502;
}

// A failed connect: the port closed, "Disconnected", Open enabled. The
// buttons keep the state they had before.
void cleanUp(platform::comm::MSComm& port, PhotometerWindow& w)
{
    basic::PassOver([&] {
        if (port.PortOpen())
            port.setPortOpen(false);
    });
    w.putmsg(D(32));
    w.setEnabled(Control::b_open, true);
}

// The code of character n (1-based) of the reply; -1 when it has none.
int16_t indexByte(const QString& reply, int n)
{
    return reply.size() >= n ? int16_t(reply.at(n - 1).unicode() & 0xFF) : int16_t(-1);
}

// The model a family code's "?R" index byte names; the family code itself
// when the meter does not answer.
QString identifyByIndex(platform::comm::MSComm& port, const QString& reported)
{
    if (reported == QLatin1String("Y944") && Globals::PhotometerFamily != 944 && Globals::PhotometerFamily != 644)
        SendPrefix(port);
    const QString ask = QStringLiteral("?R") + QChar(0) + QChar(1);
    if (Exchange(port, Kind::Identify, ask) == 0)
        return reported;
    if (reported == QLatin1String("Y944"))
        return LookUpModelCodeY944(indexByte(YxxReply, 1));
    if (reported == QLatin1String("Y644"))
        return LookUpModelCodeY644(indexByte(YxxReply, 2));
    return LookUpModelCodeRQ50277(indexByte(YxxReply, 1));
}

// The method number of a "?PR#" reply: a whole number from 0 to 70;
// nullopt otherwise. `numeric`: the reply is a number at all (a reply cut
// short or garbled, as a slow meter's replies are when they fall into the
// exchange after their own, is none).
std::optional<int> methodNumber(const QString& reply, bool& numeric)
{
    const int n = reply.trimmed().toInt(&numeric);
    if (!numeric || n < 0 || n > MaxMethods)
        return std::nullopt;
    return n;
}

} // namespace

namespace {
PhotometerWindow* g_window = nullptr;
} // namespace

PhotometerWindow* AttachedWindow()
{
    return g_window;
}

void AttachWindow(PhotometerWindow* window)
{
    g_window = window;
}

void SetFamilyOfModelText(const QString& text)
{
    using namespace Globals;
    if (text.contains(QLatin1String("Y6"))) {
        PhotometerFamily = 644;
    } else if (text.contains(QLatin1String("Y9"))) {
        PhotometerFamily = 944;
        return;
    } else if (text.contains(QLatin1String("502"))) {
        PhotometerFamily = 502;
    } else {
        return;
    }
    YxxSortKey = 1;
    YxxSortOrder = 5;
}

void DisableLogButtons(PhotometerWindow& w)
{
    w.setEnabled(Control::LogCmd, false);
    w.setEnabled(Control::FunctionCmd, false);
}

void ConnectPhotometer(platform::comm::MSComm& port, PhotometerWindow& w)
{
    using namespace Globals;
    const QString model = app::model();
    const int16_t family = PhotometerFamily;
    try {
        w.putmsg(D(34));
        port.setPortOpen(true);
        port.setOutBufferCount(0);
        if (model == QLatin1String("RQ 50277")) {
            BaudRateText = QStringLiteral("9600");
            BaudListIndex = 3;
            w.setEnabled(Control::b_open, false);
        } else {
            BaudRateText = QStringLiteral("2400");
            BaudListIndex = 1;
        }
        port.setSettings(BaudRateText + QStringLiteral(",n,8,1"));

        // Wake-up: "zzzz" alone; what the meter says meanwhile is dropped.
        const QString wake = QStringLiteral("zzzz");
        port.Output(wake);
        Util::TraceSent(wake);
        ArkiFunz::Delay(1500);
        Flush(port);
        // A meter woken anew owes nothing of an earlier connection.
        port.owedAnswers().forget();

        if (family == 644 || family == 502)
            YxxConnected = false;
        if (sendsPrefix())
            SendPrefix(port);

        if (Exchange(port, Kind::Identify, QStringLiteral("?MOD")) == 0) {
            if (YxxWarnNoAnswer) {
                MsgBox(D(186), Mb::OKOnly + Mb::Exclamation);
                YxxWarnNoAnswer = false;
                cleanUp(port, w);
                return;
            }
            // The second connect without an answer goes on with the model
            // selected and stands or falls on "?PR#".
        } else {
            QString reported = ExtractModelCode(YxxReply);
            if (model == QLatin1String("Y970"))
                LoadMethodTable();
            if (reported == QLatin1String("Y944") || reported == QLatin1String("Y644")
                || reported == QLatin1String("Y502"))
                reported = identifyByIndex(port, reported);
            if (reported != model || !IsListedModel(reported)) {
                MsgBox(D(126), Mb::OKOnly);
                cleanUp(port, w);
                return;
            }
        }

        YxxConnectedModel = model;
        Flush(port);
        if (sendsPrefix())
            SendPrefix(port);
        if (Exchange(port, Kind::Program, QStringLiteral("?PR#")) == 0) {
            MsgBox(D(25), Mb::OKOnly + Mb::Critical);
            cleanUp(port, w);
            return;
        }
        if (family == 644 || family == 502)
            YxxConnected = true;
        YxxReply = StripReplyFraming(CutAtEnd(YxxReply));
        int n = 1;
        if (model != QLatin1String("Y997")) {
            bool numeric = false;
            const std::optional<int> number = methodNumber(YxxReply, numeric);
            if (!number) {
                // A number outside the list, or no proper answer at all.
                MsgBox(D(numeric ? 187 : 139), Mb::OKOnly + Mb::Exclamation);
                cleanUp(port, w);
                return;
            }
            n = *number;
        }
        const YxxMethod& method = YxxMethods[size_t(n)];

        YxxMethodUnit = method.Unit;
        w.showLcd(1, 12);
        w.setLcd(1, method.Name);
        w.setLcd(0, Dashes);
        w.setUm(0, YxxMethodUnit);

        w.setEnabled(Control::b_logsample, true);
        w.setEnabled(Control::LogCmd, true);
        w.setEnabled(Control::FunctionCmd, true);
        for (Control c : {Control::b_exit, Control::Channelfrm, Control::Option1_0, Control::Option1_1,
                          Control::cmb_model})
            w.setEnabled(c, false);
        w.setConnectCaption(D(4));

        CurrentModel = w.modelListText();
        YxxPortOpened = true;
        w.enable_timer(true);
        w.putmsg(D(31));
    } catch (const basic::RuntimeError& e) {
        // A device that went away is no port that cannot be opened.
        const QString gone = platform::comm::deviceGoneText(e);
        MsgBox(gone.isEmpty() ? D(26) : app::FailureText(25, gone), Mb::OKOnly);
        cleanUp(port, w);
    }
}

void DisconnectPhotometer(platform::comm::MSComm& port, PhotometerWindow& w)
{
    using namespace Globals;
    const int16_t family = PhotometerFamily;
    if (family == 644 || family == 502) {
        YxxConnected = false;
        YxxReplyKind = Kind::None;
        DisableLogButtons(w);
        YxxBusy = false;
        if (family == 502)
            w.setEnabled(Control::b_open, true);
    }
    YxxManualSample = false;
    YxxWarnNoAnswer = true;
    // The port is no longer the photometer's: the tag read opens it itself.
    YxxPortOpened = false;
    basic::PassOver([&] {
        if (port.PortOpen())
            port.setPortOpen(false);
    });
    for (Control c : {Control::b_logsample, Control::b_autolog, Control::LogCmd, Control::FunctionCmd})
        w.setEnabled(c, false);
    w.setEnabled(Control::b_exit, true);
    w.setEnabled(Control::b_open, true);
    w.setConnectCaption(D(3));
    w.stopTimer();
    AutologOn = false;
    for (Control c : {Control::cmb_model, Control::Channelfrm, Control::Option1_0, Control::Option1_1})
        w.setEnabled(c, true);
    w.putmsg(D(32));
    w.lcd_clear();
    w.clearTexts();
}

} // namespace Modulo1
