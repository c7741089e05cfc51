#pragma once
// What the workbook layer needs of the bench window: its two workbook
// controls, its common dialog and the few controls and members that the
// clearing, layout and sheet procedures touch; and what the services and
// dialogs that work on the bench window from below it need: the window
// itself, its port, its status panel, its lots menu, its LCD panel and its
// GLP button. The bench window implements it and registers itself; the
// procedures of this layer that the original kept in the bench window take it
// as their first argument.
#include <QRect>
#include <QString>

class QWidget;

namespace platform::book { class Workbook; }
namespace platform::comm { class MSComm; }
namespace platform::ui { class CommonDialog; }

namespace workbook {

class BenchWindow {
public:
    virtual ~BenchWindow() = default;

    virtual platform::book::Workbook& F1Book1() = 0;      // the bench workbook
    virtual platform::book::Workbook& F1Book2() = 0;      // hidden header workbook
    virtual platform::ui::CommonDialog& dlg_lot() = 0;  // the common dialog

    // The acquisition clock (tmr_lcd): its state, and Fbench.enable_timer.
    virtual bool timerEnabled() const = 0;
    virtual void enable_timer(bool on) = 0;

    // cmb_model.Enabled
    virtual bool modelListEnabled() const = 0;
    virtual void setModelListEnabled(bool on) = 0;
    // fraInstInfo.Visible := False
    virtual void hideInstInfo() = 0;
    // LogCmd.Enabled := True
    virtual void enableLogCmd() = 0;
    // Shows RQ988Operations without waiting, creating it when needed.
    virtual void showOperations() = 0;
    // The workbook was emptied: what the status panel says of an opened
    // file (its checksum verdict) no longer applies.
    virtual void workbookCleared() {}
    // Fbench.SetModeFromSelectedSheet
    virtual void SetModeFromSelectedSheet() = 0;

    // BenchCommands of the selected model: nmisure and um(1..4).
    virtual int nmisure() const = 0;
    virtual QString um(int i) const = 0;

    // Screen width in twips, and the width of F1Book1 and SSPanel2.
    virtual int screenWidthTwips() const = 0;
    virtual void setBookWidth(int twips) = 0;
    // Repaints the graph window Frmgraph.
    virtual void repaintGraph() = 0;
    // Where the window's top panel (SSPanel1) lies in the window, for the
    // windows that open beside it; empty when the window has none.
    virtual QRect topPanelGeometry() const { return {}; }
    // The captions of the measuring-mode menu (ChangeRangeMenu) from the
    // dictionary; a window without that menu has none to load.
    virtual void loadModeMenuCaptions() {}

    // ---- for the services and dialogs below the windows -------------------
    // The window itself, the parent and the place of the windows it opens.
    virtual QWidget* widget() { return nullptr; }
    // The bench serial port MSComm1.
    virtual platform::comm::MSComm* port() { return nullptr; }
    // Fbench.putmsg: shows the text in the status panel at once and returns
    // the caption it replaced.
    virtual QString putmsg(const QString& text)
    {
        (void)text;
        return {};
    }
    // Opens the lots menu (LotsOperations) at the mouse pointer.
    virtual void popupLotsMenu() {}
    // Fbench.lcd_clear
    virtual void lcd_clear() {}
    // The caption of the GLP button GLPCmd.
    virtual void setGlpCaption(const QString& caption) { (void)caption; }
};

// The bench window now loaded (nullptr when none), for the procedures that
// work on the bench window from elsewhere.
BenchWindow* benchWindow();
void setBenchWindow(BenchWindow* w);
// The bench window's own widget (nullptr without a bench window).
QWidget* benchWidget();
// Its workbook F1Book1 (nullptr without a bench window), and the workbook's
// current sheet (0 without one, or when the workbook cannot say).
platform::book::Workbook* benchBook();
int benchSheet();

} // namespace workbook
