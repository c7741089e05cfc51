/*
 * Looks up the remark in the open workbook at each call, so nothing is cached; without a bench
 * window, or when the cell read does not complete, the text stays empty.
 */
#include "families/rq988/RQ988Plot.h"

#include "families/rq988/RQ988Code.h"
#include "workbook/RQ988Globals.h"
#include "platform/basic/RuntimeError.h"
#include "platform/book/Workbook.h"
#include "workbook/BenchWindow.h"
#include "workbook/WorkbookGlobals.h"

namespace RQ988Code {

QString PlotSelection()
{
    workbook::BenchWindow* w = workbook::benchWindow();
    if (!w)
        return {};
    QString note;
    basic::PassOver([&] {
        platform::book::Workbook& book = w->F1Book1();
        if (const int column = NotesColumn(Globals::RQ988SheetMode, book.Sheet()))
            note = book.TextRC(1, column);
    });
    return note;
}

} // namespace RQ988Code
