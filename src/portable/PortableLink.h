#pragma once
// The portable link behind the main window: installs its services into the
// shell, and the seams through which the status window and the status reads
// of other parts of the program join it. An empty seam
// is skipped (the heading, the sheet) or answered by the link itself (the
// status read: the reply of the status request is read and checked for
// presence until the family's own read is installed).
#include <QString>
#include <functional>

namespace portable {

struct LinkSeams {
    // Lays out the heading of the status sheet for the model (KTXYZ layouts,
    // the RQ197X lot list, the generic and RQ 53377 headings).
    std::function<void(const QString& model)> LayoutStatusHeading;
    // Empties the status sheet and brings its first cell into view.
    std::function<void()> ClearStatusSheet;
    // The family's status read after the frame of get_status: the branch
    // number of the dispatch (1 turbidity, 2 RQ 53714 group, 3 RQ 53704,
    // 4 KT 640 / RQ 53604, 5 PH 614 group, 6 RQ 53347 group, 7 the others).
    std::function<bool(int branch, bool& nolot)> StatusRead;
};
LinkSeams& Seams();

// Branch of the status dispatch for a model (see LinkSeams::StatusRead).
int StatusBranch(const QString& model);

// Tells the user that an exchange with the meter failed (a message box with
// this text and style), unless the user ended the operation with Disconnect
// (the wait ended, or a Disconnect asked for after the lot): what was broken
// off then is no failure of the meter, and the window says that the user
// stopped it once the operation is over.
void TellFailure(const QString& text, int style);

// Fills the portable slots of the shell services and registers the portable
// windows (settings dialog, serial trace window).
void InstallPortableLink();
// Registers the status window and fills the heading and clearing seams of
// the status sheet (called by InstallPortableLink).
void InstallStatusWindows();

} // namespace portable
