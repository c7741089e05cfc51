#include "portable/SingleLotStatus.h"
#include "portable/PortableLink.h"

#include "core/ArkiFunzFiles.h"
#include "core/ChannelText.h"
#include "core/Globals.h"
#include "portable/Fprinter.h"
#include "core/ModelText.h"
#include "core/Trace.h"
#include "platform/basic/Number.h"
#include "platform/book/F1Book.h"
#include "platform/clock/Clock.h"
#include "platform/comm/MSComm.h"
#include "platform/cursor/MousePointer.h"
#include "platform/ui/Prompts.h"
#include "core/link/PortableFrame.h"
#include "portable/PortableAnswers.h"
#include "portable/PortableGlp.h"
#include "core/link/PrinterCommands.h"
#include "portable/StatusWindows.h"
#include "workbook/WorkbookGlobals.h"

#include <algorithm>


namespace {

using platform::ui::Mb::OKOnly;
using app::D;
using portable::row;

bool isY791()
{
    return Globals::CurrentModel.trimmed() == QLatin1String("Y 791");
}

// One request, once what earlier requests may still be answered has come:
// the packet that answers it. Its one try waits the pause and the reply's
// silence.
portable::Packet3 request(Fprinter& w, const QString& command, QString& payload)
{
    w.BeginExchange(w.Packet3Shape(row().cmd2cmddelay));
    w.RequestTry(command);
    ArkiFunz::Delay(row().cmd2cmddelay);
    portable::Packet3 seen;
    w.GetPacket3(payload, &seen);
    return seen;
}

bool failed(const portable::Packet3& p)
{
    return p.kind == portable::Packet3::Kind::Nothing || p.kind == portable::Packet3::Kind::Invalid
           || p.kind == portable::Packet3::Kind::Nak;
}

FrmGlp* glpWindow(bool caption)
{
    FrmGlp* glp = FrmGlp::load();
    if (caption) {
        glp->setWindowTitle(D(106));
        if (glp->parentWidget())
            glp->parentWidget()->setWindowTitle(D(106));
    }
    return glp;
}

void appendGlp(FrmGlp* glp, const QString& text)
{
    glp->txtGLP->setText(glp->txtGLP->text() + text);
}

} // namespace

namespace portable {

bool StatusRpa(Fprinter& w)
{
    platform::ui::setScreenMousePointer(platform::ui::MousePointer::Hourglass);
    // No count at all (silence, CAN, NAK, text) fails the read; a count of
    // 0 has its message and the read goes on.
    if (!w.RequestPacket3())
        return false;
    QString payload;
    return !failed(request(w, QStringLiteral("RPA"), payload));
}

bool StatusParGlp(Fprinter& w, bool fullForm)
{
    platform::ui::setScreenMousePointer(platform::ui::MousePointer::Hourglass);
    if (!w.RequestPacket3())
        return false;
    QString payload;
    const Packet3 par = request(w, QStringLiteral("PAR"), payload);
    if (failed(par))
        return false;
    int expiryDays = 0;
    double meterDate = 0;
    if (par.kind != Packet3::Kind::Can) {
        FrmGlp* glp = glpWindow(true);
        const ParValues values = fullForm ? ParReply53704(payload) : ParReply53714(payload);
        if (values.haveId) {
            Globals::PortableInstrumentId = values.instrumentId;
            glp->txtGLP->setText(values.shown);
        }
        if (!values.complete || !values.numeric)
            return false;
        expiryDays = values.expiryDays;
        meterDate = values.meterDate;
    }
    const Packet3 glp = request(w, QStringLiteral("GLP"), payload);
    if (failed(glp))
        return false;
    if (glp.kind == Packet3::Kind::Can)
        return true;
    const PortableGlpReport report =
        GlpReportPortable(payload, expiryDays, meterDate, fullForm, [](int n) { return D(n); });
    if (!report.text.isEmpty())
        appendGlp(glpWindow(false), report.text);
    return report.complete && !report.failed;
}

} // namespace portable

namespace RQ56246 {

void WakeTurbidityMeter(Fprinter& w)
{
    // Two tries of "MOD", each waiting the pause; the second goes only when
    // the first heard nothing. An answer is not examined, but it is read
    // whole: a late answer of the first try ends the tries, a paused one is
    // waited for, and what the tries are still owed is waited for before the
    // next request.
    constexpr int Tries = 2;
    const int pause = std::max(1, int(row().cmd2cmddelay));
    platform::comm::OwedAnswers& owed = w.MSComm1->owedAnswers();
    const platform::comm::AnswerShape shape =
        portable::FramedReplyAnswer(true, false, portable::TextPacketCeiling, pause, Tries);
    w.BeginExchange(shape);
    for (int attempt = 0; attempt < Tries; ++attempt) {
        w.RequestTry(QStringLiteral("MOD"));
        ArkiFunz::Delay(pause);
        QByteArray answer = owed.join(w.MSComm1->InputBytes());
        if (answer.isEmpty())
            continue;
        qsizetype whole = shape.end(answer);
        if (whole == 0) {
            answer = owed.awaitRest(*w.MSComm1, answer);
            whole = shape.end(answer);
        }
        Util::TraceReceived(QString::fromLatin1(answer));
        if (whole > 0) {
            owed.takeAnswers(answer);
        } else if (whole < 0) {
            Util::TraceReceived(QString::fromLatin1(owed.dropForeign(*w.MSComm1)));
            owed.answered();
        } else {
            owed.keepOpen(answer);
        }
        break;
    }
}

bool ReadTurbidityStatus(bool* notANumber)
{
    Fprinter* w = Fprinter::instance();
    if (!w)
        return false;
    WakeTurbidityMeter(*w);
    w->BeginExchange(w->Packet3Shape(row().cmd2cmddelay));
    w->RequestTry(row().status);
    ArkiFunz::Delay(row().cmd2cmddelay);
    QString payload;
    if (w->GetPacket3(payload) == 0)
        return false;
    const QString digits = payload.trimmed();
    if (!basic::IsNumeric(digits) || std::abs(basic::CDbl(digits)) > 32767) {
        if (notANumber)
            *notANumber = true;
        return false;
    }
    const auto count = int32_t(basic::RoundHalfEven(basic::CDbl(digits)));
    Globals::PortableLot& lot = Globals::PortableLots[0];
    lot.SampleCount = count;
    if (count <= 0) {
        platform::ui::setScreenMousePointer(platform::ui::MousePointer::Default);
        platform::ui::MsgBox(D(41), OKOnly);
        return false;
    }
    lot.LotNumber = 1;
    for (int j = 1; j <= 4; ++j)
        lot.Channel[j] = false;
    Globals::PortableLotCount = 1;
    if (Fstatus* status = Fstatus::instance()) {
        status->setWindowTitle(D(19));
        if (status->parentWidget())
            status->parentWidget()->setWindowTitle(D(19));
        const int nch = std::clamp<int>(row().nch, 0, 4);
        status->FB1Sts->SetNumberRC(1, 1, 1);
        status->FB1Sts->SetTextRC(1, 2, app::ShownChannelText(row().descr[1]));
        status->FB1Sts->SetNumberRC(1, nch + 2, count);
    }
    return true;
}

bool TurbidityStatus(bool& messageShown)
{
    Fprinter* w = Fprinter::instance();
    if (!w)
        return false;
    const int saved = platform::ui::screenMousePointer();
    platform::ui::setScreenMousePointer(platform::ui::MousePointer::Hourglass);
    bool notANumber = false;
    if (!ReadTurbidityStatus(&notANumber)) {
        // A count of 0 has told the user already.
        messageShown = !notANumber && Globals::PortableLots[0].SampleCount <= 0 && w->MSComm1->PortOpen();
        platform::ui::setScreenMousePointer(saved);
        return false;
    }
    // The calibration points: one try, read after three pauses. A reply
    // begun in that time is waited for until the line has been quiet for as
    // long; one that did not come is still owed, and the next request waits
    // for it.
    const int pauses = 3 * std::max(0, int(row().cmd2cmddelay));
    const platform::comm::AnswerShape shape = portable::CalibrationAnswer(std::max(1, pauses));
    platform::comm::OwedAnswers& owed = w->MSComm1->owedAnswers();
    w->BeginExchange(shape);
    w->RequestTry(QStringLiteral("RMC"));
    for (int i = 0; i < 3; ++i)
        ArkiFunz::Delay(row().cmd2cmddelay);
    QByteArray reply = owed.join(w->MSComm1->InputBytes());
    qsizetype whole = shape.end(reply);
    if (whole == 0 && !reply.isEmpty()) {
        reply = owed.awaitRest(*w->MSComm1, reply);
        whole = shape.end(reply);
    }
    Util::TraceReceived(QString::fromLatin1(reply));
    if (whole > 0) {
        owed.takeAnswers(reply);
    } else if (whole < 0) {
        Util::TraceReceived(QString::fromLatin1(owed.dropForeign(*w->MSComm1)));
        owed.answered();
    } else if (!reply.isEmpty()) {
        owed.keepOpen(reply);
    }
    FrmGlp* glp = FrmGlp::load();
    glp->txtGLP->setText(QString());
    const TurbidityCalibration report = TurbidityCalibrationReport(reply, isY791(), [](int n) { return D(n); });
    if (report.captionSet) {
        glp->setWindowTitle(D(154));
        if (glp->parentWidget())
            glp->parentWidget()->setWindowTitle(D(154));
    }
    glp->txtGLP->setText(report.text);
    platform::ui::setScreenMousePointer(saved);
    if (report.result != 0)
        return true;
    portable::TellFailure(D(25), OKOnly | platform::ui::Mb::Critical);
    messageShown = true;
    w->printer_unconnect();
    QWidget* frame = glp->parentWidget() ? glp->parentWidget() : glp;
    frame->close();
    delete FrmGlp::instance();
    return false;
}

} // namespace RQ56246
