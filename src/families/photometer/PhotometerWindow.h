#pragma once
// What the photometer code needs of the bench window: its workbook, the LCD
// panel's labels, the status panel, the buttons it enables, disables and
// captions, the clock and the window procedures it calls. The bench window
// implements it (bench/FbenchPhotometer.cpp); tests use a plain one.
#include <QString>
#include <cstdint>

namespace platform::book { class Workbook; }

namespace Modulo1 {

// Controls whose Enabled the photometer code sets.
enum class Control {
    b_logsample, b_autolog, LogCmd, FunctionCmd, b_exit, b_open, b_connect, b_settings, b_save,
    b_export, b_print, b_clear, b_help, b_about, b_plot, Channelfrm, Option1_0, Option1_1, cmb_model,
};

class PhotometerWindow {
public:
    virtual ~PhotometerWindow() = default;

    virtual platform::book::Workbook& F1Book1() = 0;
    // Width of the workbook and of the panel SSPanel2 around it, in twips.
    virtual void setSheetWidthTwips(int twips) = 0;
    // Width of the screen in twips.
    virtual int screenWidthTwips() const = 0;
    // Fbench.ToBeSaved (the unsaved-data flag DataModified).
    virtual void setToBeSaved(bool value) = 0;

    // LCD(0..3) and um(0..3).
    virtual QString lcd(int i) const = 0;
    virtual void setLcd(int i, const QString& caption) = 0;
    virtual QString um(int i) const = 0;
    virtual void setUm(int i, const QString& caption) = 0;
    // LCD(i) made visible with the font size given.
    virtual void showLcd(int i, int points) = 0;

    // Fbench.putmsg: the status panel's new caption at once; returns the
    // caption it replaced.
    virtual QString putmsg(const QString& text) = 0;
    virtual void setEnabled(Control c, bool on) = 0;
    virtual void setConnectCaption(const QString& caption) = 0;
    virtual void setAutologCaption(const QString& caption) = 0;
    // The text of the model list cmb_model.
    virtual QString modelListText() const = 0;
    // Empties Text1 to Text10.
    virtual void clearTexts() = 0;

    // Fbench.enable_timer (returns the former state); tmr_lcd switched off.
    virtual bool enable_timer(bool on) = 0;
    virtual void stopTimer() = 0;
    virtual void autolog_stop() = 0;
    virtual void lcd_clear() = 0;
};

// The bench window the photometer code works on: the bench window's link
// attaches it while the window lives (nullptr: none).
PhotometerWindow* AttachedWindow();
void AttachWindow(PhotometerWindow* window);

} // namespace Modulo1
