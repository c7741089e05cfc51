/*
 * Counts the live row holds and tells the user when a sheet is full.
 */
#include "workbook/LoggedRows.h"

#include "core/Conversions.h"
#include "core/ModelText.h"
#include "platform/ui/Prompts.h"

namespace workbook {

namespace {
// A count, not a flag, so with nested holds RowsHeld() stays true until the last one ends.
int g_holds = 0;
} // namespace

RowHold::RowHold() { ++g_holds; }

RowHold::~RowHold() { --g_holds; }

bool RowsHeld() { return g_holds > 0; }

void TellSheetFull(int limit)
{
    platform::ui::MsgBox(Util::FormatMessage(app::D(589), {QString::number(limit)}),
                         platform::ui::Mb::OKOnly | platform::ui::Mb::Information);
}

} // namespace workbook
