#include "families/rq197x/Flot197X.h"
#include "families/rq197x/RQ197XTitle.h"

#include "core/Globals.h"
#include "core/Subsystems.h"
#include "platform/book/F1Book.h"
#include "workbook/WorkbookGlobals.h"

Flot197X::Flot197X(QWidget* parent) : ChannelLotWindow(workbook::Flot197XDesign, parent) {}

void Flot197X::loadCaptions()
{
    const workbook::LotTexts& t = workbook::OperationLotTexts();
    if (LogType == 5)
        setCaption(Globals::DictTexts.value(t.caption) + QStringLiteral(" - ") + Channel);
    else
        setCaption(Globals::DictTexts.value(workbook::ReopenedFileCaption));
    setButtonCaptions(t);
}

// The RQ197X workbook (with its title block); also the save of the close
// question's Yes, so that a lot saved from there reopens like one saved with
// the Save button.
int16_t Flot197X::saveLot()
{
    Globals::HeaderLotMode = LogType;
    int16_t result = 99;
    app::Guarded([&] { result = RQ197X::SaveWorkbook(dialog(), *Sheet1, *F1Book2); });
    return result;
}
