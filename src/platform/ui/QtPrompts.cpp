/*
 * Puts questions to the user through Qt and turns the outcome back into the program's own values.
 * The message, file and print methods fill a Qt dialog from the request, run it, and read the
 * answer from the dialog or, for printing, from the printer behind it. Wording comes from
 * dialogText(), where an empty text leaves Qt's own in place. The file dialog calls messageBox()
 * itself to ask about replacing a file. While the program shows an override cursor, these three
 * put an arrow over it; showModal() leaves the cursor alone.
 */
#include "platform/ui/QtPrompts.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPageLayout>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QStandardPaths>
#include <QDir>

namespace platform::ui {

namespace {

// Used in both directions: messageBox() adds its buttons through this mapping and later finds the
// clicked one by comparing against it. Two answers must therefore not share a Qt button, or the
// earlier one in the list would be returned for both.
QMessageBox::StandardButton standardButton(int answer)
{
    switch (answer) {
    case Mb::OK: return QMessageBox::Ok;
    case Mb::Cancel: return QMessageBox::Cancel;
    case Mb::Abort: return QMessageBox::Abort;
    case Mb::Retry: return QMessageBox::Retry;
    case Mb::Ignore: return QMessageBox::Ignore;
    case Mb::Yes: return QMessageBox::Yes;
    case Mb::No: return QMessageBox::No;
    default: return QMessageBox::NoButton;
    }
}

// The text of the button of an answer; empty: Qt's own.
QString buttonText(int answer)
{
    switch (answer) {
    case Mb::OK: return dialogText(DialogText::OK);
    case Mb::Cancel: return dialogText(DialogText::Cancel);
    case Mb::Abort: return dialogText(DialogText::Abort);
    case Mb::Retry: return dialogText(DialogText::Retry);
    case Mb::Ignore: return dialogText(DialogText::Ignore);
    case Mb::Yes: return dialogText(DialogText::Yes);
    case Mb::No: return dialogText(DialogText::No);
    default: return {};
    }
}

// Gives a file dialog's labels and buttons the texts set for them.
void setFileDialogTexts(QFileDialog& dialog, bool save)
{
    const struct {
        QFileDialog::DialogLabel label;
        DialogText text;
    } labels[] = {
        {QFileDialog::LookIn, DialogText::LookIn},
        {QFileDialog::FileName, DialogText::FileName},
        {QFileDialog::FileType, DialogText::FileType},
        {QFileDialog::Accept, save ? DialogText::Save : DialogText::Open},
        {QFileDialog::Reject, DialogText::Cancel},
    };
    for (const auto& l : labels) {
        const QString text = dialogText(l.text);
        // Setting an empty label would blank it, so Qt's text stays where the program has none.
        if (!text.isEmpty())
            dialog.setLabelText(l.label, text);
    }
}

QMessageBox::Icon messageIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Critical: return QMessageBox::Critical;
    case MessageIcon::Question: return QMessageBox::Question;
    case MessageIcon::Exclamation: return QMessageBox::Warning;
    case MessageIcon::Information: return QMessageBox::Information;
    case MessageIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

// Runs a local event loop until the window is hidden or destroyed.
class HideWatcher : public QObject {
public:
    // Qt drops an event filter when the filter object is destroyed, so a watcher on the stack
    // needs no removal of its own.
    HideWatcher(QWidget* w, QEventLoop& loop) : m_loop(loop) { w->installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Hide)
            m_loop.quit();
        // The event is only observed; false lets the window go on to handle its own Hide.
        return false;
    }

private:
    // Held by reference, so the loop has to be declared before the watcher and outlive it.
    QEventLoop& m_loop;
};

// A question shows the arrow even while the program shows the hourglass.
class ArrowWhileAsking {
public:
    // Remembers whether an override cursor was there at the start. Without one nothing is pushed,
    // and the widgets keep their own cursors, such as the text beam in an edit field.
    ArrowWhileAsking() : m_set(QGuiApplication::overrideCursor() != nullptr)
    {
        if (m_set)
            QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
    }
    ~ArrowWhileAsking()
    {
        // Qt keeps override cursors on a stack. This takes off the one arrow pushed by the
        // constructor and brings the hourglass back; an unmatched call would remove the program's
        // own cursor.
        if (m_set)
            QGuiApplication::restoreOverrideCursor();
    }
    // A copy would restore the cursor a second time for a single push.
    ArrowWhileAsking(const ArrowWhileAsking&) = delete;
    ArrowWhileAsking& operator=(const ArrowWhileAsking&) = delete;

private:
    bool m_set;
};

} // namespace

int QtPrompts::messageBox(const MessageBoxRequest& request)
{
    // Message texts break their lines with CR (or CR LF), as the dictionary
    // and the message formatter write them; the label wants LF.
    QString text = request.text;
    // CR LF has to go first: "a\r\nb" becomes "a\nb", whereas replacing the lone CR first would
    // leave two line breaks.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QMessageBox box(messageIcon(request.icon),
                    request.title.isEmpty() ? applicationTitle() : request.title,
                    text, QMessageBox::NoButton, QApplication::activeWindow());
    const QList<int> answers = request.answers();
    for (int answer : answers) {
        QPushButton* button = box.addButton(standardButton(answer));
        if (const QString caption = buttonText(answer); !caption.isEmpty())
            button->setText(caption);
    }
    // Qt looks the default button up among those already in the box, so this has to follow the
    // loop that adds them.
    box.setDefaultButton(standardButton(request.defaultAnswer()));
    // Escape and the close box answer Cancel where there is one; the OK-only
    // box answers OK.
    if (answers.contains(Mb::Cancel))
        box.setEscapeButton(standardButton(Mb::Cancel));
    else if (answers.size() == 1)
        box.setEscapeButton(standardButton(answers.first()));
    {
        // The inner scope gives the previous cursor back as soon as the box closes, before the
        // answer is worked out.
        ArrowWhileAsking arrow;
        box.exec();
    }
    const QMessageBox::StandardButton clicked = box.standardButton(box.clickedButton());
    for (int answer : answers) {
        if (standardButton(answer) == clicked)
            return answer;
    }
    // Reached when the box closed without a button that matches an answer, so the caller still
    // gets a usable value.
    return answers.contains(Mb::Cancel) ? Mb::Cancel : request.defaultAnswer();
}

std::optional<FileDialogAnswer> QtPrompts::fileDialog(const FileDialogRequest& request)
{
    // Without a title of the caller's, the dialog's own in the program's
    // language (Qt's otherwise).
    QString title = request.title;
    if (title.isEmpty())
        title = dialogText(request.save ? DialogText::SaveAs : DialogText::Open);
    QFileDialog dialog(request.parent ? request.parent : QApplication::activeWindow(), title);
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // AnyFile also accepts a name that does not exist yet, which saving needs and which opening
    // allows unless the caller insists on an existing file.
    dialog.setFileMode(request.save || !request.fileMustExist ? QFileDialog::AnyFile
                                                               : QFileDialog::ExistingFile);
    // With a text for it, the question whether to replace a file is the
    // program's message box rather than Qt's.
    const QString replace = dialogText(DialogText::Replace);
    const bool askToReplace = request.confirmOverwrite && !replace.isEmpty();
    // Exactly one side asks, or none. With confirmation wanted and a text set, Qt's question is
    // off and the loop below asks; wanted without a text, Qt asks; not wanted, nobody does.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite || askToReplace);
    // Qt's own dialog, whose labels take the program's texts.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    setFileDialogTexts(dialog, request.save);
    if (!request.filters.isEmpty()) {
        dialog.setNameFilters(request.filters);
        // The index counts from 0, and one outside the list falls back to the first filter: with
        // three filters, index 5 selects filter 0.
        dialog.selectNameFilter(request.filters.value(request.filterIndex, request.filters.first()));
    }
    // Qt adds the suffix to a typed name that has none, so the test for an existing file below
    // sees the completed name.
    if (!request.defaultSuffix.isEmpty())
        dialog.setDefaultSuffix(request.defaultSuffix);
    if (!request.initialDir.isEmpty())
        dialog.setDirectory(request.initialDir);
    // Comes after the directory because a name with a full path moves the dialog to its own
    // folder, which initialDir would otherwise undo.
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    // Stays until the method returns. The replace question finds this arrow as the override
    // cursor, pushes a second one and takes off just that one.
    ArrowWhileAsking arrow;
    FileDialogAnswer answer;
    // Another round comes only after a replace question not answered with Yes. Cancelling the
    // dialog in a later round still ends with no answer.
    for (;;) {
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        answer.fileName = dialog.selectedFiles().first();
        if (!askToReplace || !QFileInfo::exists(answer.fileName))
            break;
        // No: the dialog comes back as it was left.
        MessageBoxRequest question;
        // The question shows the bare file name, without its folder.
        question.text = replace.arg(QFileInfo(answer.fileName).fileName());
        question.title = dialog.windowTitle();
        question.buttons = Mb::YesNo;
        question.icon = MessageIcon::Exclamation;
        question.defaultButton = 2;
        if (messageBox(question) == Mb::Yes)
            break;
    }
    // indexOf() gives -1 when the selected filter is not in the request, for instance when it has
    // no filters; the answer is then 0.
    answer.filterIndex = std::max<int>(0, int(request.filters.indexOf(dialog.selectedNameFilter())));
    return answer;
}

std::optional<PrintDialogAnswer> QtPrompts::printDialog(const PrintDialogRequest& request)
{
    // Carries the settings both ways: the request is written to it before the dialog opens, the
    // dialog stores the user's choices in it, and the answer is read from it afterwards.
    QPrinter printer;
    if (!request.printerName.isEmpty())
        printer.setPrinterName(request.printerName);
    // A count of 0 or less becomes one copy.
    printer.setCopyCount(std::max(1, request.copies));
    printer.setPageOrientation(request.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    // No printer installed: the dialog opens on printing to a PDF file.
    if (request.allowPrintToFile && QPrinterInfo::availablePrinters().isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(
            QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath(QStringLiteral("print.pdf")));
    }
    QPrintDialog dialog(&printer, request.parent ? request.parent : QApplication::activeWindow());
    // Starts from the dialog's current options so that those not named here keep their state.
    QAbstractPrintDialog::PrintDialogOptions options = dialog.options();
    options.setFlag(QAbstractPrintDialog::PrintSelection, request.allowSelection);
    options.setFlag(QAbstractPrintDialog::PrintPageRange, request.allowPageRange);
    options.setFlag(QAbstractPrintDialog::PrintToFile, request.allowPrintToFile);
    dialog.setOptions(options);
    // The selection is preset only if the dialog offers that choice at all.
    if (request.selection && request.allowSelection)
        dialog.setPrintRange(QAbstractPrintDialog::Selection);
    ArrowWhileAsking arrow;
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    PrintDialogAnswer answer;
    answer.copies = printer.copyCount();
    answer.landscape = printer.pageLayout().orientation() == QPageLayout::Landscape;
    answer.selection = dialog.printRange() == QAbstractPrintDialog::Selection;
    answer.printerName = printer.printerName();
    answer.outputFileName = printer.outputFileName();
    return answer;
}

// A QDialog runs its own modal loop and supplies the result. Any other widget is made modal here,
// shown, and waited for in a local loop; it has no result, so 0 is returned.
int QtPrompts::showModal(QWidget* window)
{
    if (!window)
        return 0;
    if (auto* dialog = qobject_cast<QDialog*>(window))
        return dialog->exec();
    // A window may delete itself on closing; the guard turns null then and keeps the code after
    // the loop from touching it.
    QPointer<QWidget> guard(window);
    const Qt::WindowModality before = window->windowModality();
    // Qt applies a change of modality when a window is shown, so it has to be set before show().
    window->setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    HideWatcher watcher(window, loop);
    // Second way out of the loop, for a window that is destroyed without a Hide event reaching the
    // watcher.
    QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
    window->show();
    // A window that hides itself while being shown has already sent its Hide. A quit() before
    // exec() has no effect, so entering the loop then would leave it waiting.
    if (window->isVisible())
        loop.exec(QEventLoop::DialogExec);
    if (guard)
        guard->setWindowModality(before);
    return 0;
}

} // namespace platform::ui
