#pragma once
// A photometer behind a loop link on the virtual clock: the simulated meter
// of the model, the bench port routed to it, a plain bench window, scripted
// prompts and a fresh application folder with the shipped data (instr.mdb row
// of the model, Y7XX.mdb, the method files, the English dictionary).
#include "families/photometer/PhotometerWindow.h"
#include "platform/book/Workbook.h"
#include "platform/clock/Clock.h"
#include "platform/comm/MSComm.h"
#include "platform/ui/ScriptedPrompts.h"
#include "sim/PhotometerMeter.h"

#include <QMap>
#include <QStringList>
#include <QTemporaryDir>

// The bench window as a photometer sees it, every write recorded.
class TestWindow final : public Modulo1::PhotometerWindow {
public:
    platform::book::Workbook book;
    QString lcds[4];
    QString ums[4];
    bool lcd1Visible = false;
    int lcd1Points = 0;
    QStringList messages;            // putmsg texts in order
    QString status;
    QMap<Modulo1::Control, bool> enabled;
    QString connectCaption;
    QString autologCaption;
    QString modelText;
    bool timerOn = false;
    int autologStops = 0;
    int lcdClears = 0;
    int textClears = 0;
    bool toBeSaved = false;
    int sheetWidth = 0;
    int screenWidth = 20000;

    platform::book::Workbook& F1Book1() override { return book; }
    void setSheetWidthTwips(int twips) override { sheetWidth = twips; }
    int screenWidthTwips() const override { return screenWidth; }
    void setToBeSaved(bool v) override { toBeSaved = v; }
    QString lcd(int i) const override { return lcds[i]; }
    void setLcd(int i, const QString& c) override { lcds[i] = c; }
    QString um(int i) const override { return ums[i]; }
    void setUm(int i, const QString& c) override { ums[i] = c; }
    void showLcd(int i, int points) override
    {
        if (i == 1) {
            lcd1Visible = true;
            lcd1Points = points;
        }
    }
    QString putmsg(const QString& text) override
    {
        messages << text;
        const QString before = status;
        status = text;
        return before;
    }
    void setEnabled(Modulo1::Control c, bool on) override { enabled[c] = on; }
    void setConnectCaption(const QString& c) override { connectCaption = c; }
    void setAutologCaption(const QString& c) override { autologCaption = c; }
    QString modelListText() const override { return modelText; }
    void clearTexts() override { ++textClears; }
    bool enable_timer(bool on) override
    {
        const bool before = timerOn;
        timerOn = on;
        return before;
    }
    void stopTimer() override { timerOn = false; }
    void autolog_stop() override { ++autologStops; }
    void lcd_clear() override
    {
        ++lcdClears;
        lcds[0] = QStringLiteral("----");
    }
};

// PhotometerFamily as the bench window's model list sets it.
int16_t FamilyOfModelText(const QString& text);

class PhotometerBench {
public:
    explicit PhotometerBench(const QString& model);
    ~PhotometerBench();

    // The dictionary text n of the fixture's language.
    static QString D(int n);
    // Opens the port at the model's rate (what the connect leaves behind).
    void open();
    // The commands the meter received, joined by blanks ("?R" bytes as \0\1).
    QString commands() const { return meter.commands.join(QLatin1Char(' ')); }
    qint64 elapsed() { return clock->now() - m_start; }

    platform::ScopedVirtualClock clock;
    QTemporaryDir dir;
    QString folder;
    sim::PhotometerMeter meter;
    platform::comm::MSComm port;
    TestWindow window;
    platform::ui::ScriptedPrompts prompts;

private:
    qint64 m_start = 0;
};
