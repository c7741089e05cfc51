// Range and measure-mode commands and the mode-menu ticks.
#include "families/ktxyz/KTXYZRange.h"

#include "families/ktxyz/KTXYZLink.h"
#include "core/link/KTXYZLinkGlobals.h"
#include "families/ktxyz/KTXYZPanel.h"

#include "core/Globals.h"
#include "core/ShellGlobals.h"
#include "core/link/BenchGlobals.h"
#include "views/FamilyLink.h"
#include "platform/basic/Basic.h"
#include "platform/cursor/MousePointer.h"
#include "platform/ui/Prompts.h"
#include "workbook/WorkbookGlobals.h"

namespace KTXYZCode {

namespace {

using namespace panel;
using namespace platform::ui;

// Asked for again at each step instead of being kept across a command; the callers test for null
// and then skip their step.
benchlink::Link* link()
{
    return AttachedLink();
}

// Returns the caption that was replaced, for the caller to put back later; it is empty when no
// link is attached or the step fails.
QString putmsg(const QString& text)
{
    QString previous;
    if (benchlink::Link* l = link())
        basic::PassOver([&] { previous = l->view().putmsg(text); });
    return previous;
}

void closeLink()
{
    if (benchlink::Link* l = link())
        l->bench_unconnect();
}

// Not wrapped in PassOver: a run-time error in here reaches the catch of the range command and
// counts as a failed command.
void sample()
{
    if (benchlink::Link* l = link())
        l->get_sample();
}

QString busyText()
{
    return D(305) + QStringLiteral(" ! ") + D(306);
}

void restorePointer()
{
    setScreenMousePointer(Globals::DefaultMousePointer);
}

// The failure of a range command: the message of the error state and what
// happens to the link. `twoDigits` keeps the link on "Err6" and "Err7".
void failed(bool twoDigits, const QString& keptCaption)
{
    const QString cr = QStringLiteral("\r");
    // Comes before the messages, so that the hourglass is not left showing while the user answers
    // one.
    restorePointer();
    switch (Globals::CommErrorState) {
    case 0:
        // No answer: the exchange told the user unless the meter's last
        // reply held an error text of its own.
        if (!ExchangeFailureShown())
            MsgBox(D(25), Mb::OKOnly);
        closeLink();
        break;
    case 6:
        MsgBox(D(215) + cr + D(211), Mb::OKOnly + Mb::Exclamation);
        // The message is the same for both kinds of command; only the fate of the link differs.
        if (twoDigits)
            putmsg(keptCaption);
        else
            closeLink();
        break;
    case 7:
        if (twoDigits) {
            MsgBox(D(423), Mb::OKOnly + Mb::Exclamation);
            putmsg(keptCaption);
        } else {
            MsgBox(D(210) + cr + D(211), Mb::OKOnly + Mb::Exclamation);
            closeLink();
        }
        break;
    case 8:
        MsgBox(D(217) + cr + D(211), Mb::OKOnly + Mb::Exclamation);
        closeLink();
        break;
    // Also takes a run-time error that finds the error state at some value other than 0, 6, 7 or
    // 8.
    default:
        MsgBox(D(25), Mb::OKOnly);
        closeLink();
        break;
    }
}

void changeTwoDigits(const QString& word, int16_t newMode)
{
    // Declared outside the try so that the catch can hand it on; still empty if the error came
    // before the caption was replaced.
    QString kept;
    try {
        setScreenMousePointer(MousePointer::Hourglass);
        kept = putmsg(busyText());
        // BenchCommand returns -1 for success. The mask pads to two digits: mode 4 is sent as "CHR
        // 04", mode 13 as "CHR 13".
        if (BenchCommand(word + basic::Format(double(newMode), QStringLiteral("00"))) != -1) {
            failed(true, kept);
            return;
        }
        Globals::ReadingMode = newMode;
        sample();
        sample();
        SetModeMenuChecks();
        restorePointer();
        putmsg(kept);
    } catch (const basic::RuntimeError&) {
        failed(true, kept);
    }
}

// Guards each tick by itself, so that one failing menu item does not keep the others from being
// updated.
void check(benchlink::ModeMenuItem item, bool on)
{
    if (benchlink::Link* l = link())
        basic::PassOver([&] { l->view().setModeMenuChecked(item, on); });
}

} // namespace

void ChangeRange_XYZ(int16_t newMode)
{
    using namespace Globals;
    QString kept;
    try {
        // Taken before the command and the sample, since ReadingMode may change with the next
        // decoded reading and the skip test needs the mode being left.
        const int16_t oldMode = ReadingMode;
        setScreenMousePointer(MousePointer::Hourglass);
        kept = putmsg(busyText());
        if (BenchCommand(QStringLiteral("CHR ") + QString::number(newMode)) != -1) {
            failed(false, kept);
            return;
        }
        // Set before the sample so that it is already in force for it. Going from 1 to 5 or from 4
        // to 0 gives true; 2 to 3 or 3 to 5 gives false, which also clears an earlier skip.
        ReadingSkip = (newMode >= 4 && oldMode <= 2) || (newMode <= 2 && oldMode >= 4);
        sample();
        if (benchlink::Link* l = link())
            l->lcd_refresh();
        // Follows the refresh because ReadingMode is not assigned here: the ticks show the mode
        // last decoded, not newMode.
        SetModeMenuChecks();
        restorePointer();
        putmsg(kept);
    } catch (const basic::RuntimeError&) {
        failed(false, kept);
    }
}

void ChangeRange_RQ79X(int16_t newMode)
{
    // The word ends in a blank because the digits are appended directly to it.
    changeTwoDigits(QStringLiteral("CHR "), newMode);
}

void ChangeRange_KT7X4(int16_t newMode)
{
    changeTwoDigits(QStringLiteral("CHU "), newMode);
}

void SetModeMenuChecks()
{
    using benchlink::ModeMenuItem;
    const int16_t mode = Globals::ReadingMode;
    // Modes 6 and up, which the two-digit commands can set, end here with the old ticks in place.
    if (mode < 0 || mode > 5)
        return;
    const int res = Globals::PhResolution;
    // PhResolution keeps its value outside the pH modes, so the resolution ticks depend on both.
    // Example: mode 0 with resolution 2 ticks Res001 alone; mode 3 with resolution 2 ticks mV
    // alone.
    const bool ph = mode <= 2;
    check(ModeMenuItem::Res001, ph && res == 2);
    check(ModeMenuItem::Res01, ph && res == 1);
    check(ModeMenuItem::mV, mode == 3);
    check(ModeMenuItem::RelmV, mode == 4);
    check(ModeMenuItem::EC, mode == 5);
    check(ModeMenuItem::TDS, false);
    check(ModeMenuItem::NaCl, false);
}

} // namespace KTXYZCode
