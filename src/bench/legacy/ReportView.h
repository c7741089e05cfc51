#pragma once
// What the bench window's earlier parameter reports use of the window: the
// text boxes Text1 to Text10 of the Instrument Settings frame and the hidden
// value holders Text11 to Text19, the instrument-information text box
// txtInstInfo beside the LCD panel SSPanel1, the frame fraInstInfo it stands
// in for, the LOG Download button, and the live-sheet heading of the
// workbook. The bench window implements it; tests use a recording one.
#include "views/BenchView.h"

#include <QRect>
#include <QString>

namespace benchlegacy {

class ReportView {
public:
    virtual ~ReportView() = default;

    // Text1 .. Text19.
    virtual QString text(int n) const = 0;
    virtual void setText(int n, const QString& text) = 0;
    // Left, top, width and height of SSPanel1, in twips.
    virtual QRect lcdPanelTwips() const = 0;
    // Moves txtInstInfo to (left, top), twips.
    virtual void moveReportBox(int left, int top) = 0;
    // b_LOG_Download, fraInstInfo and txtInstInfo.
    virtual void setVisible(benchlink::Control c, bool on) = 0;
    // The text of txtInstInfo (lines ended by CR LF).
    virtual QString reportText() const = 0;
    virtual void setReportText(const QString& text) = 0;
    // Fbench.intesta_foglio: the live layout of the bench workbook.
    virtual void intesta_foglio() = 0;
};

} // namespace benchlegacy
