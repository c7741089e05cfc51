#include "families/rq988/RQ988Plot.h"

#include "families/rq988/RQ988Globals.h"
#include "platform/basic/RuntimeError.h"
#include "platform/book/Workbook.h"
#include "workbook/BenchWindow.h"
#include "workbook/WorkbookGlobals.h"

namespace RQ988Code {

int NotesColumn(int16_t sheetMode, int sheet)
{
    static constexpr int live[7] = {0, 12, 5, 7, 9, 10, 10};
    static constexpr int log[6] = {0, 9, 7, 10, 11, 10};
    if ((sheetMode == 1 || sheetMode == 3) && sheet >= 1 && sheet <= 6)
        return live[sheet];
    if ((sheetMode == 2 || sheetMode == 4) && sheet >= 1 && sheet <= 5)
        return log[sheet];
    return 0;
}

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
