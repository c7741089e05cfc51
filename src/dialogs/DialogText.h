#pragma once
// Dictionary texts of the settings and service dialogs.
#include <QString>

class QWidget;

namespace dialogs {

// Dictionary entry n of the running operation.
QString Text(int n);
// Entry n, or design while the dictionary has no text of its own for n (an
// empty entry or the build's "Text nnn" placeholder).
QString TextOr(int n, const QString& design);
// Gives a control (button, label, frame or window) the caption of entry n;
// a control keeps its design caption while the dictionary has no text of its
// own for n (an empty entry or the build's "Text nnn" placeholder).
void Caption(QWidget* w, int n);

} // namespace dialogs
