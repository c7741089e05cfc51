#pragma once
// The bench window of the KTXYZ tests that drive the writers and layouts
// without a screen: its two workbooks and a lot dialog, nothing else; a
// dictionary whose entries name themselves; the decimal separator.
#include "platform/book/Workbook.h"
#include "platform/ui/CommonDialog.h"
#include "workbook/BenchWindow.h"

#include <QString>

class StubBenchWindow : public workbook::BenchWindow {
public:
    platform::book::Workbook book1;   // the bench workbook
    platform::book::Workbook book2;   // the header workbook
    platform::ui::CommonDialog dialog;
    int measures = 0;                 // what nmisure() reports

    platform::book::Workbook& F1Book1() override { return book1; }
    platform::book::Workbook& F1Book2() override { return book2; }
    platform::ui::CommonDialog& dlg_lot() override { return dialog; }
    bool timerEnabled() const override { return false; }
    void enable_timer(bool) override {}
    bool modelListEnabled() const override { return true; }
    void setModelListEnabled(bool) override {}
    void hideInstInfo() override {}
    void enableLogCmd() override {}
    void showOperations() override {}
    void SetModeFromSelectedSheet() override {}
    int nmisure() const override { return measures; }
    QString um(int) const override { return {}; }
    int screenWidthTwips() const override { return 15360; }
    void setBookWidth(int) override {}
    void repaintGraph() override {}
};

// Dictionary entry n (1 to the last) reads pattern.arg(n); entry 0 is empty.
void StubDictionary(const QString& pattern);

// Sets the decimal separator of the program and of the regional settings
// (the thousands separator the other of "." and ",").
void SetDecimalSeparator(const QString& sep);
