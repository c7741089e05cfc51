#pragma once
// A bench window for the live row tests: the bench workbook (registered as
// the workbook layer's bench window, so the writers build the real live
// layouts on it), the two unit captions of the LCD panel and a count of
// autolog stops. Dictionary entry n reads "<n>". The reading, calibration
// and regional values start from one known state.
#include "families/ktxyz/KTXYZLiveRows.h"
#include "platform/book/Workbook.h"
#include "platform/ui/CommonDialog.h"
#include "workbook/BenchWindow.h"

#include <QString>
#include <array>

class LiveRowsBench final : public KTXYZCode::LiveRowWindow, public workbook::BenchWindow {
public:
    // Resets the values the writers read and write, for model on the new
    // protocol, with the decimal separator sep.
    explicit LiveRowsBench(const QString& model, const QString& sep = QStringLiteral("."));
    ~LiveRowsBench() override;

    platform::book::Workbook wb;
    std::array<QString, 4> captions;
    int autologStops = 0;

    // LiveRowWindow
    platform::book::Workbook& book() override { return wb; }
    QString unitCaption(int i) const override { return captions[size_t(i)]; }
    void autologStop() override { ++autologStops; }

    // BenchWindow
    platform::book::Workbook& F1Book1() override { return wb; }
    platform::book::Workbook& F1Book2() override { return m_header; }
    platform::ui::CommonDialog& dlg_lot() override { return m_dialog; }
    bool timerEnabled() const override { return false; }
    void enable_timer(bool) override {}
    bool modelListEnabled() const override { return true; }
    void setModelListEnabled(bool) override {}
    void hideInstInfo() override {}
    void enableLogCmd() override {}
    void showOperations() override {}
    void SetModeFromSelectedSheet() override {}
    int nmisure() const override { return 0; }
    QString um(int) const override { return {}; }
    int screenWidthTwips() const override { return 15360; }
    void setBookWidth(int) override {}
    void repaintGraph() override {}

    // Runs the writer of the bench window for the model.
    void log();
    // The cells of a row from column 3 on, as "col=text" joined by "|"
    // (empty cells left out), read as the sheet shows them.
    QString cells(int sheet, int row) const;

    QString model;

private:
    platform::book::Workbook m_header;
    platform::ui::CommonDialog m_dialog;
};

// Sets the decimal separator of the program and of the regional settings.
void SetDecimalSeparator(const QString& sep);
