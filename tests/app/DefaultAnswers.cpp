/*
 * Stands in for a user at the program's prompts and afterwards sorts the recorded prompts into
 * faults. While a DefaultAnswers object lives it is the installed prompt handler; its overrides
 * append to seen under the current command and answer without waiting for anyone. Save and print
 * answers share one counter, so their paths never collide. FaultsOf runs each record through
 * FaultOf, which compares critical boxes with Globals::DictTexts, so the dictionary must be loaded
 * when the faults are collected.
 */
#include "DefaultAnswers.h"

#include "core/Globals.h"

#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QWidget>

using namespace platform::ui;

DefaultAnswers::DefaultAnswers(QString folder) : m_folder(std::move(folder))
{
    installPrompts(this);
}

DefaultAnswers::~DefaultAnswers()
{
    installPrompts(nullptr);
}

int DefaultAnswers::messageBox(const MessageBoxRequest& r)
{
    seen << PromptSeen{m_command, r.text, r.title, r.icon};
    const int answer = r.defaultAnswer();
    if (answer != Mb::Retry)
        return answer;
    // A user taking Retry over and over would never get on: after the third
    // time the same command asks, the box is cancelled.
    int retries = 0;
    // The box just recorded counts too: the first three give 1, 2 and 3 and answer Retry, the
    // fourth gives 4 and takes the last answer. The count spans the whole record, so pressing the
    // same command again later does not restart it.
    for (const PromptSeen& p : seen)
        retries += p.command == m_command && p.text == r.text;
    return retries > 3 ? r.answers().last() : answer;
}

namespace {

// The extension of the first pattern of a filter ("Excel (*.xls)" gives "xls").
QString firstExtension(const QStringList& filters, int index)
{
    // An index outside the list falls back to the first filter; an empty list gives an empty text
    // and so no extension.
    const QString filter = filters.value(index, filters.value(0));
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("\\*\\.(\\w+)")).match(filter);
    return m.hasMatch() ? m.captured(1) : QString();
}

// The patterns come from the first pair of parentheses, or from the whole filter when it has none:
// "Excel (*.xls; *.xlsx)" is tried as *.xls and *.xlsx. Only the file name is matched, not its
// folder.
bool filtersTake(const QStringList& filters, const QString& path)
{
    if (filters.isEmpty())
        return true;
    const QString name = QFileInfo(path).fileName();
    for (const QString& f : filters) {
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("\\(([^)]*)\\)")).match(f);
        const QString patterns = m.hasMatch() ? m.captured(1) : f;
        for (const QString& p : patterns.split(QRegularExpression(QStringLiteral("[ ;]+")), Qt::SkipEmptyParts))
            if (QDir::match(p, name))
                return true;
    }
    return false;
}

} // namespace

std::optional<FileDialogAnswer> DefaultAnswers::fileDialog(const FileDialogRequest& r)
{
    seen << PromptSeen{m_command, QStringLiteral("%1 dialog %2").arg(r.save ? "save" : "open", r.title), r.title,
                       MessageIcon::None};
    if (!r.save) {
        // reopen stays set after use, so every later open dialog whose filters take it gets the
        // same file until the test changes it.
        if (reopen.isEmpty() || !QFileInfo::exists(reopen) || !filtersTake(r.filters, reopen))
            return std::nullopt;
        return FileDialogAnswer{reopen, r.filterIndex};
    }
    // The name the program proposes, in a folder of its own for each answer.
    QString name = QFileInfo(r.fileName).fileName();
    if (name.isEmpty())
        name = QStringLiteral("file");
    if (QFileInfo(name).suffix().isEmpty()) {
        const QString ext = r.defaultSuffix.isEmpty() ? firstExtension(r.filters, r.filterIndex) : r.defaultSuffix;
        if (!ext.isEmpty())
            name += QLatin1Char('.') + ext;
    }
    // The number is raised first, so folders start at 1; two saves that propose the same name land
    // in different folders and do not overwrite each other.
    const QString dir = m_folder + QStringLiteral("/%1").arg(++m_files);
    QDir().mkpath(dir);
    const QString path = dir + QLatin1Char('/') + name;
    saved << path;
    return FileDialogAnswer{path, r.filterIndex};
}

std::optional<PrintDialogAnswer> DefaultAnswers::printDialog(const PrintDialogRequest& r)
{
    seen << PromptSeen{m_command, QStringLiteral("print dialog"), {}, MessageIcon::None};
    PrintDialogAnswer a;
    a.copies = r.copies;
    a.landscape = r.landscape;
    a.selection = r.selection;
    a.printerName = r.printerName;
    a.outputFileName = m_folder + QStringLiteral("/print-%1.pdf").arg(++m_files);
    printed << a.outputFileName;
    return a;
}

int DefaultAnswers::showModal(QWidget* window)
{
    if (!window)
        return 0;
    const QString name = window->objectName();
    seen << PromptSeen{m_command, QStringLiteral("window ") + name, window->windowTitle(), MessageIcon::None};
    auto* dialog = qobject_cast<QDialog*>(window);
    if (dialog)
        dialog->setResult(QDialog::Rejected);
    // show() can run code that deletes the window; guard then turns null, and neither window nor
    // dialog may be touched.
    QPointer<QWidget> guard(window);
    window->show();
    // Its face: shown, not empty, and no child pushed out of it.
    if (guard && (!window->isVisible() || window->width() <= 0 || window->height() <= 0))
        seen << PromptSeen{m_command, QStringLiteral("window %1 shows no face").arg(name), {}, MessageIcon::Critical};
    if (guard) {
        for (QWidget* c : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            // Only a child wholly outside is reported; one that is partly cut off still intersects
            // and passes.
            if (c->isVisibleTo(window) && !c->isWindow() && !window->rect().intersects(c->geometry()))
                seen << PromptSeen{m_command, QStringLiteral("window %1: %2 lies outside it").arg(name, c->objectName()),
                                   {}, MessageIcon::Critical};
        }
    }
    if (!guard)
        return 0;
    guard->hide();
    return dialog ? dialog->result() : 0;
}

PromptFault FaultOf(const PromptSeen& p)
{
    if (p.text.contains(QLatin1String("not available yet")))
        return PromptFault::MissingProcedure;
    // showModal's critical layout records get past this test too, and count as run-time errors
    // unless a dictionary text fits them.
    if (p.icon != MessageIcon::Critical)
        return PromptFault::None;
    // A text of the loaded dictionary, its values (%v) filled in and its
    // line breaks (\n) made, anywhere in the box: the program's own message.
    auto flat = [](QString t) {
        t.replace(QLatin1String("\\n"), QLatin1String(" "));
        return t.simplified();
    };
    const QString text = flat(p.text);
    for (const QString& t : Globals::DictTexts) {
        const QString entry = flat(t);
        // Short entries would turn up inside unrelated error texts and excuse them.
        if (entry.size() < 12)
            continue;
        QStringList pieces;
        for (const QString& piece : entry.split(QLatin1String("%v")))
            pieces << QRegularExpression::escape(piece);
        if (QRegularExpression(pieces.join(QLatin1String(".*"))).match(text).hasMatch())
            return PromptFault::None;
    }
    return PromptFault::RuntimeError;
}

QStringList FaultsOf(const QList<PromptSeen>& seen, const QString& mode, const QString& model)
{
    QStringList out;
    for (const PromptSeen& p : seen) {
        const PromptFault fault = FaultOf(p);
        if (fault == PromptFault::None)
            continue;
        out << QStringLiteral("%1 | %2 | %3 | %4%5")
                   .arg(mode, model, p.command,
                        fault == PromptFault::MissingProcedure ? QString() : QStringLiteral("run-time error: "),
                        QString(p.text).replace(QLatin1Char('\r'), QLatin1Char(' ')));
    }
    return out;
}
