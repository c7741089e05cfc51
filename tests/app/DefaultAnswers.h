#pragma once
// Prompts of a user who takes every default: the default button of each
// message box, Cancel in open dialogs (unless the test names a file to
// reopen), a new file in a temporary folder for save and export dialogs,
// printing to a PDF file there. A window shown modally is shown, checked
// for a visible, non-empty face and closed (Cancel). Every box and window is
// recorded with the command the test has pressed, so that the faults among
// them can be named: a procedure the program cannot reach ("... is not
// available yet") and a run-time error box.
#include "platform/ui/Prompts.h"

#include <QList>
#include <QString>
#include <QStringList>

struct PromptSeen {
    QString command;          // what the test pressed when it came
    QString text;             // the box's text, or "window NAME"
    QString title;
    platform::ui::MessageIcon icon = platform::ui::MessageIcon::None;
};

class DefaultAnswers final : public platform::ui::Prompts {
public:
    // Files go to folder (which must exist). Installed while it lives.
    explicit DefaultAnswers(QString folder);
    ~DefaultAnswers() override;

    // The command now pressed; it is written into every record that follows.
    void setCommand(const QString& command) { m_command = command; }
    const QString& command() const { return m_command; }

    QList<PromptSeen> seen;       // every box and modal window, in order
    QStringList saved;            // the files the save dialogs were given
    QStringList printed;          // the PDF files the print dialogs were given
    // A file the next open dialog answers with when one of the dialog's
    // filters takes it; empty: the open dialog is cancelled.
    QString reopen;

    int messageBox(const platform::ui::MessageBoxRequest& r) override;
    std::optional<platform::ui::FileDialogAnswer> fileDialog(const platform::ui::FileDialogRequest& r) override;
    std::optional<platform::ui::PrintDialogAnswer> printDialog(const platform::ui::PrintDialogRequest& r) override;
    int showModal(QWidget* window) override;

private:
    QString m_folder;
    QString m_command;
    int m_files = 0;
};

// What a recorded box says about the program: nothing wrong, a procedure or
// window the program could not reach, or a run-time error that escaped a
// command (a critical box that holds no text of the loaded dictionary, such
// as "Subscript out of range").
enum class PromptFault { None, MissingProcedure, RuntimeError };
PromptFault FaultOf(const PromptSeen& p);

// "mode | model | command | text" of each faulty record.
QStringList FaultsOf(const QList<PromptSeen>& seen, const QString& mode, const QString& model);
