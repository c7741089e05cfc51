#include "workbook/BenchWindow.h"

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

} // namespace workbook
