/*
 * Holds the single pointer through which other procedures reach the bench window. It owns nothing,
 * so the window must be replaced or set to nullptr here before it is destroyed.
 */
#include "workbook/BenchWindow.h"

#include "platform/basic/RuntimeError.h"
#include "platform/book/Workbook.h"

#include <QPointer>

namespace workbook {

namespace {
BenchWindow* g_bench = nullptr;
}

BenchWindow* benchWindow()
{
    return g_bench;
}

void setBenchWindow(BenchWindow* w)
{
    g_bench = w;
}

QWidget* benchWidget()
{
    return g_bench ? g_bench->widget() : nullptr;
}

platform::book::Workbook* benchBook()
{
    return g_bench ? &g_bench->F1Book1() : nullptr;
}

int benchSheet()
{
    int sheet = 0;
    if (platform::book::Workbook* book = benchBook())
        basic::PassOver([&] { sheet = book->Sheet(); });
    return sheet;
}

} // namespace workbook
