#pragma once
// Small shared helpers of the program: open and save dialogs, file and window
// tests, the selection of a model in a model list, the file-name tests of the
// open commands and two number-format masks.
#include <QString>
#include <QtGlobal>

class QComboBox;

namespace platform::ui {
class CommonDialog;
}

namespace ArkiFunz {

// Flags forced on the open and save dialogs: overwrite prompt, read-only box
// hidden, path must exist.
constexpr int FileDialogFlags = 2054;

// Show the Open / Save dialog with FileDialogFlags and CancelError set; True
// when a file was chosen (the path is then the dialog's FileName), False when
// the dialog was cancelled or failed.
bool ShowOpenDialog(platform::ui::CommonDialog& dialog);
bool ShowSaveDialog(platform::ui::CommonDialog& dialog);

// True when a directory search for the path finds a plain file; '*' and '?'
// in the last component match as in a directory search.
bool FileExists(const QString& path);

// True when a loaded window (top-level or MDI child) has exactly this
// objectName.
bool IsFormLoaded(const QString& name);

// Selects the first entry whose trimmed text equals the trimmed text (letter
// case matters), else entry 0, and raises the list's Click: the list emits
// activated(index) once, whether or not the index changed. An empty list is
// left alone.
void SelectComboText(QComboBox* list, const QString& text);

// The last three characters when exactly three follow the last '.', else "".
QString GetThreeLetterExtension(const QString& name);

// 1 for a graph workbook ("...BASE_GR.XLS", "...GR1.XLS") or any name whose
// extension is not XLS; 0 for a data workbook.
qint16 IsNotDataSheetName(const QString& name);

} // namespace ArkiFunz

namespace DBAdj {

// 1 when the file opens for binary access (an empty file is created when it
// does not exist), else 0.
qint16 CanOpenFile(const QString& path);

// "0." followed by n zeros for n > 0 (n rounded half to even), else "0". The
// text is converted as a number with the regional decimal separator; a text
// that is no number raises run-time error 13, a count above 32767 error 6.
QString DecimalsFormat(const QString& decimals);

} // namespace DBAdj

namespace DizAdj {

// DecimalsFormat followed by "E-0".
QString ScientificFormat(const QString& decimals);

} // namespace DizAdj
