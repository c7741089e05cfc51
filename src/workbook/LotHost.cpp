// The windows the lot windows work with: the main window Fprinter (its MDI
// area, common dialog, Get Lot and Open buttons and model list) and, for the
// RQ 50277 lot window, the bench window's dialog and model list.
#include "workbook/LotWindow.h"

#include "platform/ui/CommonDialog.h"
#include "views/PortableView.h"
#include "workbook/BenchWindow.h"

#include <QMdiArea>

namespace workbook {

using platform::ui::CommonDialog;

namespace {

// The main window's side. The common dialog of the lot windows is kept here
// and owned by the loaded main window.
class MainWindowLotHost final : public LotHost {
public:
    QMdiArea* mdiArea() override
    {
        portable::PortableView* w = portable::portableView();
        return w ? w->mdiArea() : nullptr;
    }
    CommonDialog& dlg_lot() override
    {
        m_dialog.Owner = portable::mainWindow();
        return m_dialog;
    }
    void setGetLotEnabled(bool on) override { enable(portable::Control::b_getlot, on); }
    void setOpenEnabled(bool on) override { enable(portable::Control::b_open, on); }
    void setModelListEnabled(bool on) override { enable(portable::Control::cmb_model, on); }

private:
    static void enable(portable::Control control, bool on)
    {
        if (portable::PortableView* w = portable::portableView())
            w->setEnabled(control, on);
    }
    CommonDialog m_dialog;
};

// The bench window's dialog and model list; the rest is the main window's.
class BenchWindowLotHost final : public LotHost {
public:
    QMdiArea* mdiArea() override { return mainLotHost().mdiArea(); }
    CommonDialog& dlg_lot() override
    {
        if (BenchWindow* w = benchWindow())
            return w->dlg_lot();
        return m_spare;
    }
    void setGetLotEnabled(bool on) override { mainLotHost().setGetLotEnabled(on); }
    void setOpenEnabled(bool on) override { mainLotHost().setOpenEnabled(on); }
    void setModelListEnabled(bool on) override
    {
        if (BenchWindow* w = benchWindow())
            w->setModelListEnabled(on);
    }

private:
    // Used only while no bench window is loaded.
    CommonDialog m_spare;
};

LotHost* g_main = nullptr;
LotHost* g_bench = nullptr;

} // namespace

LotHost& mainLotHost()
{
    static MainWindowLotHost fallback;
    return g_main ? *g_main : fallback;
}

void setMainLotHost(LotHost* host)
{
    g_main = host;
}

LotHost& benchLotHost()
{
    static BenchWindowLotHost fallback;
    return g_bench ? *g_bench : fallback;
}

void setBenchLotHost(LotHost* host)
{
    g_bench = host;
}

} // namespace workbook
