/*
 * Turns a numeric message box style into a request and hands it to whichever prompts object is
 * installed. MsgBox is the entry point: it answers a plain notice itself after a cancelled wait,
 * and otherwise parses the style and blocks on the installed object's answer. The installed
 * pointer and the table of dialog texts are plain globals without locking.
 */
#include "platform/ui/Prompts.h"
#include "platform/ui/QtPrompts.h"

#include "platform/clock/Waits.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <array>

namespace platform::ui {

MessageBoxRequest MessageBoxRequest::fromStyle(const QString& text, int style, const QString& title)
{
    MessageBoxRequest r;
    r.text = text;
    r.title = title;
    r.buttons = style & 0x0F;
    if (r.buttons > Mb::RetryCancel)
        r.buttons = Mb::OKOnly;
    // The icon bits are compared as one value, not as flags: Exclamation (48) is the sum of
    // Critical and Question.
    switch (style & 0x70) {
    case Mb::Critical: r.icon = MessageIcon::Critical; break;
    case Mb::Question: r.icon = MessageIcon::Question; break;
    case Mb::Exclamation: r.icon = MessageIcon::Exclamation; break;
    case Mb::Information: r.icon = MessageIcon::Information; break;
    default: r.icon = MessageIcon::None; break;
    }
    // Style 292 (YesNo 4 + Question 32 + DefaultButton2 256) gives 1 + 1 = 2, so defaultAnswer()
    // returns No. With both bits set the result is 4, which defaultAnswer() turns into the first
    // button.
    r.defaultButton = ((style & 0x300) >> 8) + 1;
    return r;
}

QList<int> MessageBoxRequest::answers() const
{
    switch (buttons) {
    case Mb::OKCancel: return {Mb::OK, Mb::Cancel};
    case Mb::AbortRetryIgnore: return {Mb::Abort, Mb::Retry, Mb::Ignore};
    case Mb::YesNoCancel: return {Mb::Yes, Mb::No, Mb::Cancel};
    case Mb::YesNo: return {Mb::Yes, Mb::No};
    case Mb::RetryCancel: return {Mb::Retry, Mb::Cancel};
    default: return {Mb::OK};
    }
}

int MessageBoxRequest::defaultAnswer() const
{
    const QList<int> all = answers();
    // A default beyond the last button falls back to the first one.
    const int i = defaultButton - 1;
    return (i >= 0 && i < all.size()) ? all.at(i) : all.first();
}

namespace {
QtPrompts g_qtPrompts;
Prompts* g_prompts = &g_qtPrompts;
std::array<QString, DialogTextCount> g_dialogTexts;
} // namespace

QString dialogText(DialogText which)
{
    return g_dialogTexts[size_t(which)];
}

void setDialogText(DialogText which, const QString& text)
{
    g_dialogTexts[size_t(which)] = text;
}

Prompts& prompts() { return *g_prompts; }

// The pointer is kept as is, so p must outlive its installation; null never reaches prompts().
void installPrompts(Prompts* p) { g_prompts = p ? p : &g_qtPrompts; }

QString applicationTitle()
{
    QString title = QGuiApplication::applicationDisplayName();
    if (title.isEmpty())
        title = QCoreApplication::applicationName();
    return title;
}

int MsgBox(const QString& text, int style, const QString& title)
{
    // The user ended the operation on the link: what it says about failing
    // to go on (a notice with OK alone) is no news; questions are asked.
    if (platform::WaitCancelled() && (style & 0x0F) == Mb::OKOnly)
        return Mb::OK;
    return prompts().messageBox(MessageBoxRequest::fromStyle(text, style, title));
}

} // namespace platform::ui
