// The windows the lot windows work with: the main window Fprinter (its MDI
// area, common dialog, Get Lot and Open buttons and model list) and, for the
// RQ 50277 lot window, the bench window's dialog and model list.
#include "workbook/LotWindow.h"

#include "app/MainWindow.h"
#include "platform/ui/CommonDialog.h"
#include "workbook/BenchWindow.h"

#include <QComboBox>
#include <QMdiArea>
#include <QPointer>
#include <QPushButton>

namespace workbook {

using platform::ui::CommonDialog;

namespace {

// The main window's side. The common dialog of the lot windows is kept here
// and owned by the loaded main window.
class MainWindowLotHost final : public LotHost {
public:
    QMdiArea* mdiArea() override
    {
        Fprinter* w = Fprinter::instance();
        return w ? w->mdiArea() : nullptr;
    }
    CommonDialog& dlg_lot() override
    {
        m_dialog.Owner = Fprinter::instance();
        return m_dialog;
    }
    void setGetLotEnabled(bool on) override
    {
        if (Fprinter* w = Fprinter::instance(); w && w->b_getlot)
            w->b_getlot->setEnabled(on);
    }
    void setOpenEnabled(bool on) override
    {
        if (Fprinter* w = Fprinter::instance(); w && w->b_open)
            w->b_open->setEnabled(on);
    }
    void setModelListEnabled(bool on) override
    {
        if (Fprinter* w = Fprinter::instance(); w && w->cmb_model)
            w->cmb_model->setEnabled(on);
    }

private:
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
