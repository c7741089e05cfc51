#pragma once
// The workbook layer's view of a bench window that has no screen (the tests'
// plain windows, the measurement tools): the bench workbook and the clock
// flag of that window, a hidden header workbook and a common dialog of its
// own; everything else does nothing. It registers itself as the bench window
// of the workbook layer for its lifetime.
#include "core/Globals.h"
#include "core/link/BenchGlobals.h"
#include "platform/book/Workbook.h"
#include "platform/ui/CommonDialog.h"
#include "workbook/BenchWindow.h"

namespace sim {

class HeadlessWorkbookSide : public workbook::BenchWindow {
public:
    HeadlessWorkbookSide(platform::book::Workbook& book, bool& timer) : m_book(book), m_timer(timer)
    {
        workbook::setBenchWindow(this);
    }
    ~HeadlessWorkbookSide() override { workbook::setBenchWindow(nullptr); }
    platform::book::Workbook& F1Book1() override { return m_book; }
    platform::book::Workbook& F1Book2() override { return buffer; }
    platform::ui::CommonDialog& dlg_lot() override { return dialog; }
    bool timerEnabled() const override { return m_timer; }
    void enable_timer(bool on) override { m_timer = on; }
    bool modelListEnabled() const override { return true; }
    void setModelListEnabled(bool) override {}
    void hideInstInfo() override {}
    void enableLogCmd() override {}
    void showOperations() override {}
    void SetModeFromSelectedSheet() override {}
    int nmisure() const override { return Globals::BenchCommands.nmisure; }
    QString um(int i) const override { return Globals::BenchCommands.um[size_t(i)]; }
    int screenWidthTwips() const override { return 12000; }
    void setBookWidth(int) override {}
    void repaintGraph() override {}

    platform::book::Workbook buffer;
    platform::ui::CommonDialog dialog;

private:
    platform::book::Workbook& m_book;
    bool& m_timer;
};

} // namespace sim
