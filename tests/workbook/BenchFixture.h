// A bench window stand-in for the workbook-layer tests: a window holding the
// two workbook controls, a Save button and the common dialog, with the state
// the clearing and layout procedures touch.
#pragma once
#include "platform/book/F1Book.h"
#include "platform/ui/CommonDialog.h"
#include "workbook/BenchWindow.h"

#include <QPushButton>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>
#include <memory>

class FakeBench : public workbook::BenchWindow {
public:
    FakeBench();
    ~FakeBench() override;

    QWidget window;
    platform::book::F1Book* book1 = nullptr;
    platform::book::F1Book* book2 = nullptr;
    QPushButton* b_save = nullptr;
    platform::ui::CommonDialog dialog;

    bool timer = false;
    bool modelList = true;
    bool instInfoHidden = false;
    bool logCmdEnabled = false;
    int operationsShown = 0;
    int modeFromSheetCalls = 0;
    int graphRepaints = 0;
    int measures = 2;
    QStringList units = {QStringLiteral("pH"), QStringLiteral("mV"), QStringLiteral("uS"), QStringLiteral("C")};
    int screenTwips = 12000;
    int bookWidth = 0;

    platform::book::Workbook& F1Book1() override { return *book1; }
    platform::book::Workbook& F1Book2() override { return *book2; }
    platform::ui::CommonDialog& dlg_lot() override { return dialog; }
    bool timerEnabled() const override { return timer; }
    void enable_timer(bool on) override { timer = on; }
    bool modelListEnabled() const override { return modelList; }
    void setModelListEnabled(bool on) override { modelList = on; }
    void hideInstInfo() override { instInfoHidden = true; }
    void enableLogCmd() override { logCmdEnabled = true; }
    void showOperations() override { ++operationsShown; }
    void SetModeFromSelectedSheet() override { ++modeFromSheetCalls; }
    int nmisure() const override { return measures; }
    QString um(int i) const override { return units.value(i - 1); }
    int screenWidthTwips() const override { return screenTwips; }
    void setBookWidth(int twips) override { bookWidth = twips; }
    void repaintGraph() override { ++graphRepaints; }
};

// Run-wide values every test starts from: a dictionary with "Dnnn" texts
// (entries 118 and 139 "Checksum"), Bench-Top operation, the given model.
void resetGlobals(const QString& model);

// Writes `rows` rows of readings into the current sheet from row 1: a date and
// a time as entries, then `values` numbers, then a remark text; the sheet's
// last visible column is the remarks column.
void fillReadings(platform::book::Workbook& book, int rows, int values = 2, int firstRow = 1);

// Every cell entry of the current sheet, row by row (for before/after checks).
QStringList sheetEntries(platform::book::Workbook& book);

// Runs /usr/bin/python3 with the script; returns its standard output, fails
// the test on a non-zero exit.
QString runPython(const QString& script, const QStringList& args);
