#pragma once
// The bench window's procedures of the RQ 99X and of the old-protocol RQ 98X:
// the identification and setup reading at connect, the LCD painter and the
// row writer of the old firmware. They work on the link's sample texts, its
// transactions and its window.
#include <QString>

class QLabel;

namespace benchlink {

class Link;

// Identification and setup reading of an RQ 99X at connect; true when the
// connect failed.
bool FormatRQ99XParams(Link& link);
// The LCD painter and the row writer of an old-firmware RQ 98X.
void LcdRefreshRQ98XOld(Link& link);
void AppendRowRQ98XOld(Link& link);

// Writes the caption of the instrument-information label, growing the label
// (and its frame) to hold every line, as captions grow to their width.
void SetInstInfoLabelText(QLabel* label, const QString& caption);

} // namespace benchlink
