/*
 * Lets a test run the link without widgets: the link calls the BenchView overrides, and the test
 * sets or reads the public members behind them. A setter such as setLcd keeps the last value,
 * while a procedure such as intesta_foglio appends a line to calls. Inputs such as the model text,
 * the option or the answer to a clearing are set by the test before the link asks. Array indexes
 * aren't checked, so they must stay within each array's size.
 */
#pragma once
// A bench window for the link's tests: plain members in place of controls,
// the bench port, a workbook model, and a record of the window procedures
// the link called. Dictionary entry n reads "D<n>".
#include "bench/link/BenchLink.h"
#include "platform/book/Workbook.h"
#include "platform/comm/MSComm.h"

#include <QMap>
#include <QStringList>
#include <array>
#include <functional>

class TestView : public benchlink::BenchView {
public:
    // Also overwrites the global dictionary, so texts loaded earlier are gone once a view has been
    // made.
    TestView();

    platform::comm::MSComm port;
    platform::book::Workbook book;
    QString modelText;
    int option = -1;
    std::array<QString, 4> lcds, ums;
    std::array<int, 4> fontSize{24, 24, 24, 24};
    QString status;
    // Gets each text passed to putmsg, repeats included; a test that assigns status directly
    // leaves no entry here.
    QStringList statusHistory;
    // A control the link never touched has no entry, and value() reads it as false just like one
    // switched off; contains() tells the two apart.
    QMap<benchlink::Control, bool> enabled, visible;
    QString connectCaption;
    QString frame;
    QString instInfo;
    std::function<void()> onInstInfo;   // runs before the caption is written
    std::array<QString, 11> rowCaption;
    std::array<bool, 11> rowVisible{};
    std::array<QString, 20> texts;
    // Just a flag: setting it starts no ticks.
    bool timer = false;
    int autologStops = 0;
    // Returned by all three ClearSheet calls, whichever is made; calls shows which one it was.
    int16_t clearAnswer = 1;
    // Kept in call order, with the argument where one is recorded: setLcdPanelWidthTwips(1200)
    // adds "panel 1200".
    QStringList calls;
    // Starts with a text and shown, so that a test can see the link clear or hide it.
    QString msgLabel = QStringLiteral("old");
    bool msgLabelVisible = true;
    std::array<QString, 11> readingSlots;
    // The mode menu's ticks by benchlink::ModeMenuItem: 1 ticked, 0 not,
    // -1 never set.
    std::array<int, 7> menu{-1, -1, -1, -1, -1, -1, -1};

    // Sets the dictionary entries to "D<n>".
    static void fillDictionary();

    platform::comm::MSComm& MSComm1() override { return port; }
    platform::book::Workbook& F1Book1() override { return book; }
    std::array<QString, 11>& readings() override { return readingSlots; }
    QString modelListText() const override { return modelText; }
    int phMvOption() const override { return option; }
    void setPhMvOption(int index) override { option = index; }
    QString lcd(int i) const override { return lcds[i]; }
    void setLcd(int i, const QString& c) override { lcds[i] = c; }
    QString um(int i) const override { return ums[i]; }
    void setUm(int i, const QString& c) override { ums[i] = c; }
    void setLcdFontSize(int i, int points) override { fontSize[i] = points; }
    void refreshLcd(int) override {}
    void setLcdPanelWidthTwips(int twips) override { calls << QStringLiteral("panel %1").arg(twips); }
    QString putmsg(const QString& text) override;
    void setEnabled(benchlink::Control c, bool on) override { enabled[c] = on; }
    void setVisible(benchlink::Control c, bool on) override { visible[c] = on; }
    void setConnectCaption(const QString& c) override { connectCaption = c; }
    void clearInstInfoLabel() override { calls << QStringLiteral("clearInstInfoLabel"); }
    QString instInfoCaption() const override { return instInfo; }
    void setInstInfoCaption(const QString& caption) override
    {
        // Runs while instInfo still holds the old caption, so the hook can compare the two states
        // or act in the middle of the link's work.
        if (onInstInfo)
            onInstInfo();
        instInfo = caption;
    }
    void placeInstInfo(bool textBox) override { calls << (textBox ? QStringLiteral("place text") : QStringLiteral("place frame")); }
    void clearInstInfoText() override {}
    QString frameCaption() const override { return frame; }
    void setFrameCaption(const QString& c) override { frame = c; }
    void setFrameRow(int n, const QString& c, bool v) override { rowCaption[n] = c; rowVisible[n] = v; }
    QString text(int n) const override { return texts[n]; }
    void setText(int n, const QString& t) override { texts[n] = t; }
    bool enable_timer(bool on) override;
    void stopTimer() override { timer = false; }
    void autolog_stop() override;
    int16_t ClearSheet(bool) override { calls << QStringLiteral("ClearSheet"); return clearAnswer; }
    int16_t ClearSheetBeforeSampleLog(bool) override { calls << QStringLiteral("ClearSheetBeforeSampleLog"); return clearAnswer; }
    int16_t ClearSheetBeforeConnect(bool) override { calls << QStringLiteral("ClearSheetBeforeConnect"); return clearAnswer; }
    void intesta_foglio() override { calls << QStringLiteral("intesta_foglio"); }
    void unloadForm(const QString& name) override { calls << QStringLiteral("unload ") + name; }
    void setRQ79XMsgLabel(const QString& caption, bool visible) override
    {
        msgLabel = caption;
        msgLabelVisible = visible;
    }
    // Storing 0 for an unticked item keeps it distinct from the initial -1, an item the link left
    // alone.
    void setModeMenuChecked(benchlink::ModeMenuItem item, bool on) override { menu[size_t(item)] = on ? 1 : 0; }
    void EnableBenchCommands() override { calls << QStringLiteral("EnableBenchCommands"); }
    void SetBenchSheetNames(int16_t sheetMode) override { calls << QStringLiteral("SetBenchSheetNames %1").arg(sheetMode); }
    // The thermometer panel: captions by RQ56XYZ::Label, small displays
    // 1 and 2 shown (1), hidden (0) or never set (-1).
    std::array<QString, 12> thermo;
    // Indexed by display number, so slot 0 is spare.
    std::array<int, 3> thermoVisible{-1, -1, -1};
    void setThermoLabel(int label, const QString& c) override { thermo[size_t(label)] = c; }
    void setThermoDisplayVisible(int i, bool on) override { thermoVisible[size_t(i)] = on ? 1 : 0; }
};
