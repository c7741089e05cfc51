#pragma once
// Every modal question of the program goes through the installed Prompts:
// message boxes, open/save/print dialogs and windows shown modally. The
// program uses the Qt widgets implementation; tests install a scripted one.
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <utility>

class QWidget;

namespace platform::ui {

// Message box styles and answers with the original's numeric values.
namespace Mb {
constexpr int OKOnly = 0;
constexpr int OKCancel = 1;
constexpr int AbortRetryIgnore = 2;
constexpr int YesNoCancel = 3;
constexpr int YesNo = 4;
constexpr int RetryCancel = 5;

constexpr int Critical = 16;
constexpr int Question = 32;
constexpr int Exclamation = 48;
constexpr int Information = 64;

constexpr int DefaultButton1 = 0;
constexpr int DefaultButton2 = 256;
constexpr int DefaultButton3 = 512;

// Answers.
constexpr int OK = 1;
constexpr int Cancel = 2;
constexpr int Abort = 3;
constexpr int Retry = 4;
constexpr int Ignore = 5;
constexpr int Yes = 6;
constexpr int No = 7;
} // namespace Mb

enum class MessageIcon { None, Critical, Question, Exclamation, Information };

struct MessageBoxRequest {
    QString text;
    QString title;           // empty: the application's title
    int buttons = Mb::OKOnly; // one of the Mb button sets
    MessageIcon icon = MessageIcon::None;
    int defaultButton = 1;   // 1 to 3, counted from the left

    // Splits a style number (buttons + icon + default button).
    static MessageBoxRequest fromStyle(const QString& text, int style, const QString& title = {});
    // The answers the box can give, left to right.
    QList<int> answers() const;
    // The answer of the default button.
    int defaultAnswer() const;
};

// Open or save dialog. Filters are Qt name filters ("Excel (*.XLS *.xls)").
struct FileDialogRequest {
    bool save = false;
    QString title;
    QStringList filters;
    int filterIndex = 0;     // 0-based into filters
    QString defaultSuffix;   // appended to a saved name without extension
    QString initialDir;
    QString fileName;        // preset name (may hold a folder)
    bool confirmOverwrite = false;
    bool fileMustExist = false;
    QWidget* parent = nullptr;
};

struct FileDialogAnswer {
    QString fileName;        // the chosen path
    int filterIndex = 0;     // 0-based
};

struct PrintDialogRequest {
    int copies = 1;
    bool landscape = false;
    bool allowSelection = true;
    bool selection = false;  // "Selection" preselected
    bool allowPageRange = true;
    bool allowPrintToFile = true;
    QString printerName;     // empty: the default printer
    QWidget* parent = nullptr;
};

struct PrintDialogAnswer {
    int copies = 1;
    bool landscape = false;
    bool selection = false;  // the user chose to print the selection
    QString printerName;
    QString outputFileName;  // set when printing to a file (PDF)
};

class Prompts {
public:
    virtual ~Prompts() = default;
    // Returns the answer (Mb::OK ... Mb::No).
    virtual int messageBox(const MessageBoxRequest& request) = 0;
    // nullopt when the user cancelled.
    virtual std::optional<FileDialogAnswer> fileDialog(const FileDialogRequest& request) = 0;
    virtual std::optional<PrintDialogAnswer> printDialog(const PrintDialogRequest& request) = 0;
    // Shows the window and returns once it is hidden again; a dialog's result
    // code (QDialog::Accepted/Rejected) for a QDialog, 0 for another window.
    virtual int showModal(QWidget* window) = 0;
};

// The buttons and labels that the Qt message boxes and file dialogs bring
// with them. Qt has no translation of them in every language the program
// speaks, so the program gives their texts from its dictionary at start-up.
enum class DialogText {
    OK, Cancel, Abort, Retry, Ignore, Yes, No,   // message box buttons
    LookIn, FileName, FileType, Open, Save,      // file dialog labels and buttons
    Replace,   // the question before a file is replaced, "%1" its name
    SaveAs,    // the title of a save dialog whose caller gives none (an open dialog's is Open)
};
constexpr int DialogTextCount = int(DialogText::SaveAs) + 1;

// The text set for a button or label; empty: Qt's own.
QString dialogText(DialogText which);
// Sets it; an empty text gives Qt's own back.
void setDialogText(DialogText which, const QString& text);

// The installed prompts (the Qt widgets ones unless something else was installed).
Prompts& prompts();
// Installs prompts; nullptr restores the Qt widgets ones. The caller keeps ownership.
void installPrompts(Prompts* p);

// Makes a window of type W (parent first), shows it modally through the
// installed prompts and deletes it afterwards; returns showModal's result.
template <class W, class... A>
int ShowModalWindow(A&&... args)
{
    std::unique_ptr<W> window(new W(std::forward<A>(args)...));
    return prompts().showModal(window.get());
}

// The original's message box (title empty: the application's). Returns the
// answer; a notice (OK alone) after the user ended an operation: OK, unshown.
int MsgBox(const QString& text, int style = Mb::OKOnly, const QString& title = {});

// The title of message boxes without one.
QString applicationTitle();

} // namespace platform::ui
