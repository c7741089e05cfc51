/*
 * Gathers independent helpers for file dialogs, file and window lookups, list selection, file-name
 * tests and number masks. They share no state; the two dialog functions differ only in the flag
 * they pass to a common routine, and the scientific mask is built on the decimal one. Most report
 * failure through their return value, but the masks let conversion errors through to the caller.
 */
#include "core/ArkiFunzFiles.h"

#include "platform/basic/Number.h"

#include "platform/basic/Regional.h"
#include "platform/basic/RuntimeError.h"
#include "platform/ui/CommonDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMdiSubWindow>
#include <QRegularExpression>
#include <QWidget>
#include <cmath>
#include <limits>

namespace ArkiFunz {

namespace {

bool showFileDialog(platform::ui::CommonDialog& dialog, bool save)
{
    dialog.Flags = FileDialogFlags;
    // Makes a cancelled dialog raise a run-time error, so the catch below turns both a cancel and
    // a failure into false.
    dialog.CancelError = true;
    try {
        if (save)
            dialog.ShowSave();
        else
            dialog.ShowOpen();
        return true;
    } catch (const basic::RuntimeError&) {
        return false;
    }
}

} // namespace

bool ShowOpenDialog(platform::ui::CommonDialog& dialog) { return showFileDialog(dialog, false); }

bool ShowSaveDialog(platform::ui::CommonDialog& dialog) { return showFileDialog(dialog, true); }

bool FileExists(const QString& path)
{
    // An empty name or a bare folder names no file.
    if (path.isEmpty() || path.endsWith(QLatin1Char('/')))
        return false;
    const QFileInfo info(path);
    // Only the last component is searched for wildcards; the folder part is taken literally.
    const QString pattern = info.fileName();
    const bool wildcard = pattern.contains(QLatin1Char('*')) || pattern.contains(QLatin1Char('?'));
    if (!wildcard)
        return info.exists() && info.isFile();
    // Wildcards match in either letter case, as the directory search of the
    // original's file system did.
    const QRegularExpression anchored(QRegularExpression::wildcardToRegularExpression(pattern),
                                      QRegularExpression::CaseInsensitiveOption);
    const QDir dir = info.dir();
    if (!dir.exists())
        return false;
    // Hidden and system files are left out of a listing unless asked for, and the wildcard search
    // has to find them too.
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        if (anchored.match(name).hasMatch())
            return true;
    }
    return false;
}

bool IsFormLoaded(const QString& name)
{
    // The widget list needs a QApplication; before one exists, or in a program without windows, no
    // form can be loaded.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return false;
    const QWidgetList all = QApplication::allWidgets();
    for (const QWidget* w : all) {
        if (w->objectName() != name)
            continue;
        // A child window may carry the name on its frame or on the widget inside it, so both are
        // accepted. A plain control that happens to have the same name is passed over.
        if (w->isWindow() || qobject_cast<const QMdiSubWindow*>(w)
            || qobject_cast<const QMdiSubWindow*>(w->parentWidget()))
            return true;
    }
    return false;
}

void SelectComboText(QComboBox* list, const QString& text)
{
    if (!list || list->count() == 0)
        return;
    const QString wanted = text.trimmed();
    // Stays 0 when no entry matches, which makes the first entry the fallback.
    int index = 0;
    for (int i = 0; i < list->count(); ++i) {
        if (list->itemText(i).trimmed() == wanted) {
            index = i;
            break;
        }
    }
    list->setCurrentIndex(index);
    // Setting the index from code does not emit these signals, which Qt reserves for a choice by
    // the user, so they are raised by hand.
    Q_EMIT list->activated(index);
    Q_EMIT list->textActivated(list->itemText(index));
}

QString GetThreeLetterExtension(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // For "a.xls" the size is 5 and the dot is at 1, leaving 5 - 1 - 1 = 3 characters. A name
    // without a dot is turned away first.
    if (dot < 0 || name.size() - dot - 1 != 3)
        return QString();
    return name.right(3);
}

qint16 IsNotDataSheetName(const QString& name)
{
    const QString upper = name.toUpper();
    // Graph workbooks also end in XLS, so they must be recognised before the extension test, which
    // would count them as data.
    if ((upper.size() >= 11 && upper.right(11) == QLatin1String("BASE_GR.XLS"))
        || (upper.size() >= 7 && upper.right(7) == QLatin1String("GR1.XLS")))
        return 1;
    return GetThreeLetterExtension(name).toUpper() != QLatin1String("XLS") ? 1 : 0;
}

} // namespace ArkiFunz

namespace DBAdj {

qint16 CanOpenFile(const QString& path)
{
    // A folder is refused before any attempt to open it.
    if (path.isEmpty() || QFileInfo(path).isDir())
        return 0;
    // Binary access without an access clause: read/write, else read only,
    // else write only. Read/write creates the file when it is missing.
    for (const QIODevice::OpenMode mode : {QIODevice::ReadWrite, QIODevice::ReadOnly, QIODevice::WriteOnly}) {
        QFile file(path);
        if (file.open(mode)) {
            file.close();
            return 1;
        }
    }
    return 0;
}

QString DecimalsFormat(const QString& decimals)
{
    const double n = basic::CDbl(decimals);  // error 13 when not a number
    // Written as a negation so that a NaN also ends here, as do zero and negative numbers.
    if (!(n > 0))
        return QStringLiteral("0");
    // "2.5" rounds to 2 and gives "0.00"; "3.5" rounds to 4 and gives "0.0000".
    const double count = std::nearbyint(n);  // half to even
    // Decimals are a 16-bit count; a larger one would only exhaust memory.
    if (count > std::numeric_limits<qint16>::max())
        throw basic::RuntimeError(basic::Err::Overflow, QStringLiteral("Overflow"));
    return QStringLiteral("0.") + QString(qsizetype(count), QLatin1Char('0'));
}

} // namespace DBAdj

namespace DizAdj {

QString ScientificFormat(const QString& decimals)
{
    // "2" gives "0.00E-0".
    return DBAdj::DecimalsFormat(decimals) + QStringLiteral("E-0");
}

} // namespace DizAdj
