#pragma once
// The bench window as the workbook layer's savers and printers see it: its
// two workbooks and its common dialog, with every other hook doing nothing.
#include "platform/book/Workbook.h"
#include "platform/ui/CommonDialog.h"
#include "workbook/BenchWindow.h"

namespace tools {

class BenchBooks : public workbook::BenchWindow {
public:
    platform::book::Workbook book1, book2;
    platform::ui::CommonDialog dialog;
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
    int nmisure() const override { return 0; }
    QString um(int) const override { return {}; }
    int screenWidthTwips() const override { return 15360; }
    void setBookWidth(int) override {}
    void repaintGraph() override {}
};

} // namespace tools
