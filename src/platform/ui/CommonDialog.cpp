/*
 * Runs the file and print dialogs from the properties of a CommonDialog. Each Show method packs
 * the properties into a request, hands it to prompts() and writes the answer back into the same
 * properties, so a later call starts from the last choice. On cancel the properties stay
 * unchanged, and with CancelError set a RuntimeError is thrown. configurePrinter belongs after
 * ShowPrinter, since it applies what that call stored.
 */
#include "platform/ui/CommonDialog.h"

#include "platform/basic/RuntimeError.h"
#include "platform/ui/Prompts.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>

namespace platform::ui {

QStringList CommonDialog::nameFilters(const QString& filter)
{
    QStringList result;
    const QStringList parts = filter.split(QLatin1Char('|'));
    // The filter is a chain of description and pattern pairs: "Text|*.txt" gives "Text (*.txt
    // *.TXT)". A last part without a partner is dropped, so an empty filter gives an empty list.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts.at(i).trimmed();
        QStringList patterns;
        for (const QString& p : parts.at(i + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString pattern = p.trimmed();
            // The lower and upper case forms are added for file systems that tell case apart; the
            // contains test keeps "*.*" from being listed three times.
            for (const QString& variant : {pattern, pattern.toLower(), pattern.toUpper()}) {
                if (!variant.isEmpty() && !patterns.contains(variant))
                    patterns << variant;
            }
        }
        result << description + QStringLiteral(" (") + patterns.join(QLatin1Char(' '))
                + QLatin1Char(')');
    }
    return result;
}

QString CommonDialog::DefaultFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

QString CommonDialog::StartFolder(const QString& initDir)
{
    // A start folder that is not there (no SavePath in the settings reads
    // as the missing-key marker) opens in the user's documents folder, never
    // in the working folder, which is the program's own.
    return !initDir.isEmpty() && QFileInfo(initDir).isDir() ? initDir : DefaultFolder();
}

void CommonDialog::raiseCancel()
{
    throw basic::RuntimeError(basic::Err::DialogCancelled, QStringLiteral("Cancel was selected."));
}

void CommonDialog::showFile(bool save)
{
    FileDialogRequest request;
    request.save = save;
    request.title = DialogTitle;
    request.filters = nameFilters(Filter);
    // FilterIndex counts from 1 and the request from 0. An unset index of 0 also selects the first
    // filter.
    request.filterIndex = std::max(0, FilterIndex - 1);
    request.defaultSuffix = DefaultExt;
    request.initialDir = StartFolder(InitDir);
    // A name with wildcards is a pattern and not a file, so it is not proposed as a name. Without
    // a Filter, "*.dat" becomes the pair "*.dat|*.dat" and serves as the filter itself.
    if (FileName.contains(QLatin1Char('*')) || FileName.contains(QLatin1Char('?'))) {
        if (request.filters.isEmpty())
            request.filters = nameFilters(FileName + QLatin1Char('|') + FileName);
    } else {
        request.fileName = FileName;
    }
    request.confirmOverwrite = save && (Flags & Cdl::OFNOverwritePrompt);
    request.fileMustExist = !save && (Flags & Cdl::OFNFileMustExist);
    request.parent = Owner;
    const std::optional<FileDialogAnswer> answer = prompts().fileDialog(request);
    // Without CancelError, a cancelled dialog shows only in the properties keeping their values.
    if (!answer) {
        if (CancelError)
            raiseCancel();
        return;
    }
    FileName = answer->fileName;
    FileTitle = QFileInfo(FileName).fileName();
    FilterIndex = answer->filterIndex + 1;
}

void CommonDialog::ShowOpen() { showFile(false); }

void CommonDialog::ShowSave() { showFile(true); }

void CommonDialog::ShowPrinter()
{
    PrintDialogRequest request;
    request.copies = Copies;
    request.landscape = Orientation == Cdl::Landscape;
    request.allowSelection = !(Flags & Cdl::PDNoSelection);
    request.selection = Flags & Cdl::PDSelection;
    request.allowPageRange = !(Flags & Cdl::PDNoPageNums);
    // Without a printer, a PDF file is the one way to print: it is offered
    // whatever the flags say.
    request.allowPrintToFile = !(Flags & (Cdl::PDDisablePrintToFile | Cdl::PDHidePrintToFile))
                               || QPrinterInfo::availablePrinters().isEmpty();
    request.printerName = PrinterName;
    request.parent = Owner;
    const std::optional<PrintDialogAnswer> answer = prompts().printDialog(request);
    if (!answer) {
        if (CancelError)
            raiseCancel();
        return;
    }
    Copies = answer->copies;
    Orientation = answer->landscape ? Cdl::Landscape : Cdl::Portrait;
    // Only the selection bit is changed, so the other flags of the caller stay as they were set.
    if (answer->selection)
        Flags |= Cdl::PDSelection;
    else
        Flags &= ~Cdl::PDSelection;
    PrinterName = answer->printerName;
    PrintFileName = answer->outputFileName;
}

void CommonDialog::configurePrinter(QPrinter& printer) const
{
    // An output file wins over a printer name. With both empty, the printer keeps the destination
    // it came with.
    if (!PrintFileName.isEmpty())
        printer.setOutputFileName(PrintFileName);
    else if (!PrinterName.isEmpty())
        printer.setPrinterName(PrinterName);
    // Copies are printed one by one by the caller, as the original did.
    printer.setCopyCount(1);
    printer.setPageOrientation(Orientation == Cdl::Landscape ? QPageLayout::Landscape
                                                             : QPageLayout::Portrait);
}

} // namespace platform::ui
