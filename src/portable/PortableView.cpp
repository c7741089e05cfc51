/*
 * Gives callers one interface to the main window and the status window. portableView() hands out
 * the view set by setPortableView, or else a shared forwarding object, and that one only while an
 * Fprinter exists. The forwarding object stores no window pointer, so once a window is gone its
 * calls return null, false or an empty text, or do nothing.
 */
#include "views/PortableView.h"

#include "portable/Fprinter.h"
#include "portable/StatusWindows.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace portable {

namespace {

// The loaded main window and status window; each call finds them anew, so
// the view never outlives the window it acts on.
class MainWindowView final : public PortableView {
public:
    platform::comm::MSComm* MSComm1() override { return w() ? w()->MSComm1 : nullptr; }
    QLabel* statusPanel() override { return w() ? w()->status : nullptr; }
    QString putmsg(const QString& text) override { return w() ? w()->putmsg(text) : QString(); }
    void req_cmd(const QString& cmd) override
    {
        if (w())
            w()->req_cmd(cmd);
    }
    // False also stands for "no window", so it does not prove that an exchange is still running.
    bool CommuBreak() override { return w() && w()->CommuBreak; }
    void get_printercmd() override
    {
        if (w())
            w()->get_printercmd();
    }
    void printer_unconnect() override
    {
        if (w())
            w()->printer_unconnect();
    }
    void setEnabled(Control control, bool on) override
    {
        if (QWidget* c = widget(control))
            c->setEnabled(on);
    }
    void setConnectCaption(const QString& caption) override
    {
        if (w() && w()->b_connect)
            w()->b_connect->setText(caption);
    }
    platform::book::F1Book* statusSheet() override
    {
        Fstatus* status = Fstatus::instance();
        return status ? status->FB1Sts : nullptr;
    }
    void setStatusCaption(const QString& caption) override
    {
        Fstatus* status = Fstatus::instance();
        if (!status)
            return;
        status->setWindowTitle(caption);
        // A parent frame has its own title, so both are set to keep them the same.
        if (QWidget* frame = status->parentWidget())
            frame->setWindowTitle(caption);
    }
    void fitStatusToSheet() override
    {
        if (Fstatus* status = Fstatus::instance())
            status->FitToSheet();
    }
    QWidget* mainWindow() override { return w(); }
    QMdiArea* mdiArea() override { return w() ? w()->mdiArea() : nullptr; }
    // Points into the window object itself, so it must not be kept beyond the window's life.
    platform::ui::CommonDialog* dlg_lot() override { return w() ? &w()->dlg_lot : nullptr; }

private:
    static Fprinter* w() { return Fprinter::instance(); }
    static QWidget* widget(Control control)
    {
        Fprinter* m = w();
        if (!m)
            return nullptr;
        // A control added to the enum needs a case here; otherwise it yields null and setEnabled
        // silently ignores it.
        switch (control) {
        case Control::b_connect: return m->b_connect;
        case Control::b_exit: return m->b_exit;
        case Control::b_settings: return m->b_settings;
        case Control::b_getlot: return m->b_getlot;
        case Control::b_open: return m->b_open;
        case Control::cmb_model: return m->cmb_model;
        case Control::DelLotCmd: return m->DelLotCmd;
        }
        return nullptr;
    }
};

// Not owned: nothing here deletes it, so whoever installs a view must reset it before destroying
// that view.
PortableView* g_view = nullptr;

} // namespace

PortableView* portableView()
{
    // An installed view takes precedence even when no Fprinter exists.
    if (g_view)
        return g_view;
    static MainWindowView main;
    return Fprinter::instance() ? &main : nullptr;
}

void setPortableView(PortableView* view)
{
    // Passing null brings back the forwarding view of the main window.
    g_view = view;
}

QWidget* mainWindow()
{
    // Null can mean that there is no view, or that the view has no window.
    PortableView* view = portableView();
    return view ? view->mainWindow() : nullptr;
}

} // namespace portable
