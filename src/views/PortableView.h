#pragma once
// What the layers below the main window need of it: a meter family in
// Portable operation its port and status panel, the buttons a connect or a
// lot transfer switches, the window's own procedures (putmsg, req_cmd,
// get_printercmd, printer_unconnect) and the status window's lot list; the
// lot windows, the logger database windows and the service dialogs its MDI
// area, its common dialog and the window itself to place them by. The main
// window provides it; a test may install its own. None of them includes the
// windows themselves.
#include <QString>

class QLabel;
class QMdiArea;
class QWidget;

namespace platform::comm { class MSComm; }
namespace platform::book { class F1Book; }
namespace platform::ui { class CommonDialog; }

namespace portable {

// Controls of the main window whose Enabled a family sets.
enum class Control { b_connect, b_exit, b_settings, b_getlot, b_open, cmb_model, DelLotCmd };

class PortableView {
public:
    virtual ~PortableView() = default;

    virtual platform::comm::MSComm* MSComm1() = 0;
    // The status panel (lot transfers show their progress there).
    virtual QLabel* statusPanel() = 0;
    // Fprinter.putmsg: shows the text in the status panel and answers the
    // text it replaced.
    virtual QString putmsg(const QString& text) = 0;
    // Fprinter.req_cmd: sends a request to the meter.
    virtual void req_cmd(const QString& cmd) = 0;
    // Fprinter.CommuBreak: the port's break event came; readers stop.
    virtual bool CommuBreak() = 0;
    virtual void get_printercmd() = 0;
    virtual void printer_unconnect() = 0;
    virtual void setEnabled(Control control, bool on) = 0;
    virtual void setConnectCaption(const QString& caption) = 0;

    // The status window Fstatus: its lot sheet FB1Sts (nullptr while the
    // window is not loaded), its caption, and its width: as wide as the
    // sheet's columns need, within the main window's area.
    virtual platform::book::F1Book* statusSheet() = 0;
    virtual void setStatusCaption(const QString& caption) = 0;
    virtual void fitStatusToSheet() = 0;

    // The main window itself, its MDI area and its common dialog dlg_lot.
    virtual QWidget* mainWindow() = 0;
    virtual QMdiArea* mdiArea() = 0;
    virtual platform::ui::CommonDialog* dlg_lot() = 0;
};

// The main window's view: the one installed, else the loaded main window's;
// nullptr while neither is there. Installing nullptr gives back the default;
// the caller keeps ownership of what it installs.
PortableView* portableView();
void setPortableView(PortableView* view);
// The view's main window; nullptr while there is none.
QWidget* mainWindow();

} // namespace portable
