/*
 * Turns the digits typed by the operator into a ":SERNS" command, sends it over the bench link and
 * reports how the meter answered. The write button passes the box's text through
 * SerialNumberCommand, and only a usable number goes on to RQ197X::BenchCommand. The answer is
 * then read from the shared RQ197XReply.Reply, which is emptied before the send so that an earlier
 * reply cannot pass for the new one. The Close button and Esc both end in Command1_Click.
 */
#include "dialogs/SerialNoFrm.h"

#include "core/Globals.h"
#include "core/Subsystems.h"
#include "families/rq197x/RQ197XLink.h"
#include "families/rq197x/RQ197XRecords.h"
#include "platform/ui/Prompts.h"
#include "platform/ui/Twips.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace dialogs {

using platform::ui::MsgBox;
namespace Mb = platform::ui::Mb;

std::optional<QString> SerialNumberCommand(const QString& entry)
{
    // The leading digits; the entry's unfilled places ("_") end the number.
    qint64 value = 0;
    for (const QChar c : entry.trimmed()) {
        if (!c.isDigit())
            break;
        value = value * 10 + c.digitValue();
        // Tested after each digit, so a long entry stops as soon as it passes eight digits, long
        // before the 64-bit value could overflow. Leading zeros do not count towards the limit.
        if (value > 99999999)
            return std::nullopt;
    }
    // Covers an empty entry, one that starts with something other than a digit, and one of zeros
    // only.
    if (value <= 0)
        return std::nullopt;
    // Padded with zeros on the left: "1234____" gives ":SERNS00001234".
    return QStringLiteral(":SERNS%1").arg(value, 8, 10, QLatin1Char('0'));
}

SerialNoFrm::SerialNoFrm(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("SerialNoFrm"));
    setWindowTitle(QStringLiteral("Write Serial No."));
    platform::ui::resizeTwips(this, 4800, 2700);
    auto place = [](QWidget* w, int l, int t, int width, int h) { platform::ui::setGeometryTwips(w, l, t, width, h); };
    Label1 = new QLabel(QStringLiteral("Current Serial No. is:"), this);
    place(Label1, 240, 240, 2000, 255);
    CrtSerNoLabel = new QLabel(QStringLiteral("Label2"), this);
    CrtSerNoLabel->setObjectName(QStringLiteral("CrtSerNoLabel"));
    // Without this the label would not paint the palette colour set below.
    CrtSerNoLabel->setAutoFillBackground(true);
    QPalette p = CrtSerNoLabel->palette();
    p.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xFF));   // light blue
    CrtSerNoLabel->setPalette(p);
    place(CrtSerNoLabel, 2400, 240, 1800, 255);
    Label2 = new QLabel(QStringLiteral("New serial no. is:"), this);
    place(Label2, 240, 780, 2000, 255);
    MaskEdBox1 = new QLineEdit(this);
    MaskEdBox1->setObjectName(QStringLiteral("MaskEdBox1"));
    // A partly filled mask still delivers its digits through text(); SerialNumberCommand pads them
    // to eight.
    MaskEdBox1->setInputMask(QStringLiteral("99999999;_"));
    place(MaskEdBox1, 2400, 750, 1800, 315);
    WriteSerNoCmd = new QPushButton(QStringLiteral("Write Serial No"), this);
    WriteSerNoCmd->setObjectName(QStringLiteral("WriteSerNoCmd"));
    place(WriteSerNoCmd, 480, 1560, 1695, 435);
    Command1 = new QPushButton(QStringLiteral("Close "), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    place(Command1, 2520, 1560, 1695, 435);
    connect(WriteSerNoCmd, &QPushButton::clicked, this, [this] { app::Guarded([this] { WriteSerNoCmd_Click(); }); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
}

void SerialNoFrm::WriteSerNoCmd_Click()
{
    // An entry without a usable number ends here silently: nothing is sent and the window stays
    // open.
    const std::optional<QString> command = SerialNumberCommand(MaskEdBox1->text());
    if (!command)
        return;
    QString text = *command;
    RQ197X::RQ197XReply.Reply.clear();
    const bool answered = RQ197X::BenchCommand(text);
    const QString reply = RQ197X::RQ197XReply.Reply;
    // The size is tested first because at(1) on a shorter reply would be out of range; such a
    // reply counts as refused.
    if (answered && reply.size() >= 2 && reply.at(1) == QLatin1Char('O')) {
        MsgBox(QStringLiteral("Serial no has been written succesfully "), Mb::OKOnly | Mb::Information);
        return;
    }
    // The meter keeps its old number: say so, with what it answered.
    if (!answered)
        MsgBox(QStringLiteral("The serial number has not been written: the meter did not answer."),
               Mb::OKOnly | Mb::Critical);
    else
        MsgBox(QStringLiteral("The serial number has not been written: the meter refused it (reply \"%1\").")
                   .arg(reply),
               Mb::OKOnly | Mb::Critical);
}

void SerialNoFrm::Command1_Click()
{
    close();
}

void SerialNoFrm::keyPressEvent(QKeyEvent* event)
{
    // A plain QWidget does not close on Esc as a QDialog does, so the key is handled here.
    if (event->key() == Qt::Key_Escape) {
        Command1_Click();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace dialogs
