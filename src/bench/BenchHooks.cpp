#include "bench/BenchHooks.h"

#include "workbook/Services.h"

namespace bench {

BenchLink& link()
{
    static BenchLink l;
    return l;
}

void CallSlot(const std::function<void(Fbench&)>& slot, Fbench& w, const QString& name)
{
    if (slot)
        slot(w);
    else
        workbook::NotAvailable(name);
}

} // namespace bench
