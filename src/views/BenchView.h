#pragma once
// What the bench link needs of the bench window: its port and workbook, the
// LCD panel's labels, the status panel, the Instrument Settings frame, the
// buttons and the few window procedures of other subsystems (clock, autolog,
// clear prompts). The bench window implements it; tests use a plain one.
#include <QString>
#include <array>
#include <cstdint>

namespace platform::comm { class MSComm; }
namespace platform::book { class Workbook; }

namespace benchlink {

// Controls whose Enabled or Visible the link sets.
enum class Control {
    b_open, b_connect, b_exit, b_settings, b_logsample, b_autolog, LogCmd, GLPCmd, FunctionCmd,
    b_LOG_Download, cmb_model, Channelfrm, Option1_0, Option1_1, fraInstInfo, lblInstInfo, txtInstInfo,
    Frame1,
};

// The items of the bench window's mode menu (ChangeRangeMenu) that the
// KTXYZ family ticks: pH resolution 0.01 and 0.1, mV, Rel mV, EC, TDS, NaCl.
enum class ModeMenuItem { Res001, Res01, mV, RelmV, EC, TDS, NaCl };

class BenchView {
public:
    virtual ~BenchView() = default;

    virtual platform::comm::MSComm& MSComm1() = 0;
    virtual platform::book::Workbook& F1Book1() = 0;
    // The window's Readings (0 date, 1 time, k + 1 reading k).
    virtual std::array<QString, 11>& readings() = 0;
    // The text of the model list cmb_model.
    virtual QString modelListText() const = 0;
    // Option1: -1 none selected, 0 "pH", 1 "mV". Selecting raises no click.
    virtual int phMvOption() const = 0;
    virtual void setPhMvOption(int index) = 0;

    // LCD(0..3) and um(0..3).
    virtual QString lcd(int i) const = 0;
    virtual void setLcd(int i, const QString& caption) = 0;
    virtual QString um(int i) const = 0;
    virtual void setUm(int i, const QString& caption) = 0;
    virtual void setLcdFontSize(int i, int points) = 0;
    // Repaints LCD(i) at once (during a busy wait).
    virtual void refreshLcd(int i) = 0;
    // Width of the LCD panel SSPanel1.
    virtual void setLcdPanelWidthTwips(int twips) = 0;

    // Fbench.putmsg: shows the text in the status panel at once and returns
    // the caption it replaced.
    virtual QString putmsg(const QString& text) = 0;
    // Puts back the caption a putmsg replaced when the step that showed it
    // is over: painted with the window's next paint, not at once.
    virtual void restoremsg(const QString& text) { putmsg(text); }

    virtual void setEnabled(Control c, bool on) = 0;
    virtual void setVisible(Control c, bool on) = 0;
    virtual void setConnectCaption(const QString& caption) = 0;
    // Empties the caption of lblInstInfo.
    virtual void clearInstInfoLabel() = 0;
    // The caption of lblInstInfo, which the RQ 99X setup reading extends with
    // its listing.
    virtual QString instInfoCaption() const = 0;
    virtual void setInstInfoCaption(const QString& caption) = 0;
    // Window preparation at connect: places fraInstInfo (frame) or
    // txtInstInfo (text box) beside the LCD panel and b_LOG_Download under it.
    virtual void placeInstInfo(bool textBox) = 0;
    // Empties the text of txtInstInfo.
    virtual void clearInstInfoText() = 0;

    // Frame1 ("Instrument Settings"): caption, rows (label n and text box n,
    // n 1 to 10; labels in the application font), text boxes Text1..Text19.
    virtual QString frameCaption() const = 0;
    virtual void setFrameCaption(const QString& caption) = 0;
    virtual void setFrameRow(int n, const QString& caption, bool visible) = 0;
    virtual QString text(int n) const = 0;
    virtual void setText(int n, const QString& text) = 0;

    // The acquisition clock: Fbench.enable_timer (returns the former state)
    // and switching tmr_lcd off directly.
    virtual bool enable_timer(bool on) = 0;
    virtual void stopTimer() = 0;
    // Fbench.autolog_stop.
    virtual void autolog_stop() = 0;

    // Workbook-layer procedures of the bench window.
    virtual int16_t ClearSheet(bool ask) = 0;
    virtual int16_t ClearSheetBeforeSampleLog(bool ask) = 0;
    // The RQ 99X connect's clear: its question speaks of a new log.
    virtual int16_t ClearSheetBeforeConnect(bool ask) = 0;
    virtual void intesta_foglio() = 0;

    // The warning label RQ79XMsgLabel of the LCD panel (KT 7X4 group).
    virtual void setRQ79XMsgLabel(const QString& caption, bool visible)
    {
        (void)caption;
        (void)visible;
    }
    // Ticks or unticks an item of the bench window's mode menu.
    virtual void setModeMenuChecked(ModeMenuItem item, bool on)
    {
        (void)item;
        (void)on;
    }
    // After a KTXYZ handshake: the command buttons enabled, and the sheets
    // named for the sheet mode when the meter speaks the new protocol.
    virtual void EnableBenchCommands() {}
    virtual void SetBenchSheetNames(int16_t sheetMode) { (void)sheetMode; }

    // The thermometer LCD panel ThermoSSPanel: the caption of a label (by the
    // order of RQ56XYZ::Label), and whether small display i (1 or 2:
    // ThermoLcd(i) with ThermoUM(i)) shows.
    virtual void setThermoLabel(int label, const QString& caption)
    {
        (void)label;
        (void)caption;
    }
    virtual void setThermoDisplayVisible(int i, bool on)
    {
        (void)i;
        (void)on;
    }

    // Unloads a window that belongs to a connection ("RQ988GLPFrm",
    // "ChangeRngXYZForm", "ChangeRangeForm", "RQ988Operations").
    virtual void unloadForm(const QString& name) = 0;
};

} // namespace benchlink
