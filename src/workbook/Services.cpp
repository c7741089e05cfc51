#include "workbook/Services.h"

#include "platform/ui/Prompts.h"

namespace workbook {

Services& services()
{
    static Services s;
    return s;
}

void NotAvailable(const QString& name)
{
    using namespace platform::ui;
    MsgBox(QStringLiteral("%1 is not available yet.").arg(name), Mb::OKOnly + Mb::Exclamation);
}

} // namespace workbook
