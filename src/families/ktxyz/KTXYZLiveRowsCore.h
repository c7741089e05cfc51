#pragma once
// The steps every live row writer shares (see KTXYZLiveRows.h): the layout
// check, the sheet and row counter, the date and time cells, the reply test,
// the end of the row and the error handler; and the small cell and number
// helpers of the engines.
#include "families/ktxyz/KTXYZLiveRows.h"

#include "core/ModelText.h"
#include "workbook/WorkbookGlobals.h"

#include <array>

#include <QString>
#include <functional>

namespace KTXYZCode::liverows {

using platform::book::Workbook;

// How a branch writes the date and time cells.
enum class DateForm {
    Formatted,   // texts formatted "mm/dd/yyyy" and "hh:mm:ss"
    Stored,      // the sample's texts as they are
    Entered,     // the sample's texts as they are, entered as if typed
    Value,       // entries with the number formats "yyyy/mm/dd" and "hh:mm:ss"
};

// The row being written.
struct Row {
    LiveRowWindow& window;
    Workbook& book;
    int sheet;
    int row;
    bool good;   // the reply passed the reply test

    void text(int col, const QString& t) const;
    QString text(int col) const;
    void entry(int col, const QString& t) const;
    QString entry(int col) const;
    // The number format of one cell (the cell becomes the active cell).
    void format(int col, const QString& mask) const;
    QString caption(int i) const { return window.unitCaption(i); }
};

// A branch of a writer: its sheet (0: no row), its date form and its cells.
struct Branch {
    int sheet = 0;
    DateForm dates = DateForm::Formatted;
    std::function<void(const Row&)> cells;
};

// Runs one writer: the shared steps around the branch that pick() chooses
// for the reading's measuring mode.
void RunWriter(LiveRowWindow& w, const std::function<Branch(int16_t mode)>& pick);

// What a family with its own workbook state brings to the shared steps: the
// switch to the live layout, its row table, its measuring mode, the sample's
// date and time, the reply test of its reading and the source its errors
// name.
struct WriterState {
    std::function<void()> liveLayout;
    std::array<Globals::SheetInfo, 9>* rows = nullptr;
    int16_t mode = 0;
    QString date, time;
    bool good = true;
    QString source;
};
void RunWriter(LiveRowWindow& w, const WriterState& state, const std::function<Branch(int16_t mode)>& pick);

using app::D;
// The reading's measuring mode and the reply test of the last reading.
bool ReplyIsGood(const QString& reply);
// The range character upper-cased.
QString RangeOf(const QString& range);
// The number a text of the meter or of the program stands for, read with
// the decimal separator in force ("," or "."); with any other separator in
// force the separator (and a point) is the decimal point, so no value is
// lost to an unusual regional setting.
double ReadNumber(const QString& text);
// A number written as text with the decimal separator in force.
QString NumberText(double v);
bool Numeric(const QString& text);
// "###0" + DecimalSep + n zeros.
QString Decimals(int n);
// A Celsius text for the temperature unit in force: Fahrenheit when
// TemperatureUnit is 0, else rounded to one decimal.
QString TemperatureText(const QString& celsius);

} // namespace KTXYZCode::liverows
