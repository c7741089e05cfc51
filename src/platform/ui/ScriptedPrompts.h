#pragma once
// Prompts for tests: every question is answered from a script, in order. A
// question that the script does not expect (none left, another kind, another
// text, an answer the box does not offer) is recorded as a failure and raises
// ScriptedPrompts::Unexpected, which stops the code under test there. A test
// ends with QVERIFY2(script.finished(), qPrintable(script.report())).
#include "platform/ui/Prompts.h"

#include <QList>
#include <QStringList>
#include <deque>
#include <functional>
#include <stdexcept>

namespace platform::ui {

class ScriptedPrompts final : public Prompts {
public:
    enum class Kind { Message, Open, Save, Print, Modal };

    // One question as it was asked.
    struct Question {
        Kind kind = Kind::Message;
        MessageBoxRequest message;
        FileDialogRequest file;
        PrintDialogRequest print;
        QString windowName;  // objectName of a modal window
    };

    class Unexpected : public std::logic_error {
    public:
        using std::logic_error::logic_error;
    };

    // Installs itself for its lifetime.
    ScriptedPrompts();
    ~ScriptedPrompts() override;
    ScriptedPrompts(const ScriptedPrompts&) = delete;
    ScriptedPrompts& operator=(const ScriptedPrompts&) = delete;

    // Script steps. textContains (when not empty) must occur in the message
    // text; windowName (when not empty) must be the modal window's objectName.
    ScriptedPrompts& answer(int button, const QString& textContains = {});
    ScriptedPrompts& open(const QString& path);   // Open dialog; empty path: Cancel
    ScriptedPrompts& save(const QString& path);   // Save dialog; empty path: Cancel
    ScriptedPrompts& print(const PrintDialogAnswer& answer);
    ScriptedPrompts& cancelPrint();
    // The action runs with the window shown and must close (hide) it;
    // showModal then returns the dialog's result (0 for another window).
    ScriptedPrompts& modal(std::function<void(QWidget*)> action, const QString& windowName = {});
    // What happens while the box or dialog of the step scripted last is
    // open, before its answer is given (a clock that goes on, a meter that
    // sends): the action runs inside the question, as events would.
    ScriptedPrompts& meanwhile(std::function<void()> action);

    const QList<Question>& asked() const { return m_asked; }
    const QStringList& failures() const { return m_failures; }
    int remaining() const { return int(m_steps.size()); }
    // No failure and every step used.
    bool finished() const { return m_failures.isEmpty() && m_steps.empty(); }
    QString report() const;

    int messageBox(const MessageBoxRequest& request) override;
    std::optional<FileDialogAnswer> fileDialog(const FileDialogRequest& request) override;
    std::optional<PrintDialogAnswer> printDialog(const PrintDialogRequest& request) override;
    int showModal(QWidget* window) override;

private:
    struct Step {
        Kind kind;
        int button = 0;
        QString text;        // expected text part or window name
        QString path;
        std::optional<PrintDialogAnswer> printAnswer;
        std::function<void(QWidget*)> action;
        std::function<void()> meanwhile;
    };
    Step next(Kind kind, const QString& describe);
    [[noreturn]] void fail(const QString& what);

    std::deque<Step> m_steps;
    QList<Question> m_asked;
    QStringList m_failures;
    Prompts* m_previous;
};

} // namespace platform::ui
