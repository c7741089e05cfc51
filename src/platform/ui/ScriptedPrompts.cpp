/*
 * Stands in for the user by playing back a queue of prepared answers. The script methods append
 * steps; each question method records the request in m_asked, takes the front step through next(),
 * checks it against the request, runs the step's action if it has one, and returns the scripted
 * answer. Mismatches go to fail(), which notes the text before it throws, so finished() and
 * report() still show it when the code under test catches the exception.
 */
#include "platform/ui/ScriptedPrompts.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>

namespace platform::ui {

namespace {

QString kindName(ScriptedPrompts::Kind kind)
{
    switch (kind) {
    case ScriptedPrompts::Kind::Message: return QStringLiteral("message box");
    case ScriptedPrompts::Kind::Open: return QStringLiteral("open dialog");
    case ScriptedPrompts::Kind::Save: return QStringLiteral("save dialog");
    case ScriptedPrompts::Kind::Print: return QStringLiteral("print dialog");
    case ScriptedPrompts::Kind::Modal: return QStringLiteral("modal window");
    }
    return {};
}

} // namespace

// The current prompts are read before this object takes their place.
ScriptedPrompts::ScriptedPrompts() : m_previous(&prompts()) { installPrompts(this); }

// Scripts that overlap have to end in reverse order of their start, or an earlier one's prompts
// would replace those still in use.
ScriptedPrompts::~ScriptedPrompts() { installPrompts(m_previous == this ? nullptr : m_previous); }

ScriptedPrompts& ScriptedPrompts::answer(int button, const QString& textContains)
{
    // The values follow the field order of Step; fields this kind of step does not use stay empty.
    m_steps.push_back(Step{Kind::Message, button, textContains, {}, {}, {}, {}});
    return *this;
}

ScriptedPrompts& ScriptedPrompts::open(const QString& path)
{
    m_steps.push_back(Step{Kind::Open, 0, {}, path, {}, {}, {}});
    return *this;
}

ScriptedPrompts& ScriptedPrompts::save(const QString& path)
{
    m_steps.push_back(Step{Kind::Save, 0, {}, path, {}, {}, {}});
    return *this;
}

ScriptedPrompts& ScriptedPrompts::print(const PrintDialogAnswer& answer)
{
    m_steps.push_back(Step{Kind::Print, 0, {}, {}, answer, {}, {}});
    return *this;
}

ScriptedPrompts& ScriptedPrompts::cancelPrint()
{
    // The missing answer is the cancellation: printDialog() hands it back as it is.
    m_steps.push_back(Step{Kind::Print, 0, {}, {}, std::nullopt, {}, {}});
    return *this;
}

ScriptedPrompts& ScriptedPrompts::modal(std::function<void(QWidget*)> action, const QString& windowName)
{
    m_steps.push_back(Step{Kind::Modal, 0, windowName, {}, {}, std::move(action), {}});
    return *this;
}

ScriptedPrompts& ScriptedPrompts::meanwhile(std::function<void()> action)
{
    // The action is attached to the step at the back of the queue; a second call for the same step
    // replaces the first action.
    if (m_steps.empty())
        throw std::logic_error("meanwhile() follows the step it belongs to");
    m_steps.back().meanwhile = std::move(action);
    return *this;
}

void ScriptedPrompts::fail(const QString& what)
{
    m_failures << what;
    throw Unexpected(what.toStdString());
}

ScriptedPrompts::Step ScriptedPrompts::next(Kind kind, const QString& describe)
{
    if (m_steps.empty())
        fail(QStringLiteral("unexpected %1: %2").arg(kindName(kind), describe));
    // The step leaves the queue before anything is checked or run. An action that raises another
    // question therefore gets the following step, and a step of the wrong kind is used up too.
    Step step = std::move(m_steps.front());
    m_steps.pop_front();
    if (step.kind != kind)
        fail(QStringLiteral("expected a %1, got a %2: %3")
                 .arg(kindName(step.kind), kindName(kind), describe));
    return step;
}

int ScriptedPrompts::messageBox(const MessageBoxRequest& request)
{
    // Recorded before next() can throw, so asked() also lists the question that failed.
    m_asked << Question{Kind::Message, request, {}, {}, {}};
    const Step step = next(Kind::Message, QLatin1Char('"') + request.text + QLatin1Char('"'));
    if (!step.text.isEmpty() && !request.text.contains(step.text))
        fail(QStringLiteral("message box \"%1\" does not contain \"%2\"").arg(request.text, step.text));
    if (!request.answers().contains(step.button))
        fail(QStringLiteral("message box \"%1\" has no button %2").arg(request.text).arg(step.button));
    // Runs after the checks, so a question that does not fit the script never starts the action.
    if (step.meanwhile)
        step.meanwhile();
    return step.button;
}

std::optional<FileDialogAnswer> ScriptedPrompts::fileDialog(const FileDialogRequest& request)
{
    const Kind kind = request.save ? Kind::Save : Kind::Open;
    m_asked << Question{kind, {}, request, {}, {}};
    const Step step = next(kind, request.filters.join(QLatin1Char(';')));
    if (step.meanwhile)
        step.meanwhile();
    if (step.path.isEmpty())
        return std::nullopt;
    return FileDialogAnswer{step.path, request.filterIndex};
}

std::optional<PrintDialogAnswer> ScriptedPrompts::printDialog(const PrintDialogRequest& request)
{
    m_asked << Question{Kind::Print, {}, {}, request, {}};
    const Step step = next(Kind::Print, request.printerName);
    if (step.meanwhile)
        step.meanwhile();
    return step.printAnswer;
}

int ScriptedPrompts::showModal(QWidget* window)
{
    const QString name = window ? window->objectName() : QString();
    m_asked << Question{Kind::Modal, {}, {}, {}, name};
    const Step step = next(Kind::Modal, name);
    if (!step.text.isEmpty() && step.text != name)
        fail(QStringLiteral("expected modal window %1, got %2").arg(step.text, name));
    if (!window)
        return 0;
    auto* dialog = qobject_cast<QDialog*>(window);
    // Clears the result of an earlier run; a dialog that the action merely hides then counts as
    // rejected.
    if (dialog)
        dialog->setResult(QDialog::Rejected);
    QPointer<QWidget> guard(window);
    // Shown without an event loop: the action runs straight away, in this call.
    window->show();
    if (step.action)
        step.action(window);
    // The action may have destroyed the window, in which case the dialog pointer is no longer
    // valid either.
    if (!guard)
        return 0;
    if (guard->isVisible()) {
        // Hidden before the exception, so that the window does not stay up during the tests that
        // follow.
        guard->hide();
        fail(QStringLiteral("modal window %1 was left open").arg(name));
    }
    return dialog ? dialog->result() : 0;
}

QString ScriptedPrompts::report() const
{
    QStringList lines = m_failures;
    // With two steps left and a print step in front, the line reads "2 scripted answer(s) not
    // used; next: a print dialog". The report is empty when finished() is true.
    if (!m_steps.empty())
        lines << QStringLiteral("%1 scripted answer(s) not used; next: a %2")
                     .arg(m_steps.size())
                     .arg(kindName(m_steps.front().kind));
    return lines.join(QLatin1Char('\n'));
}

} // namespace platform::ui
