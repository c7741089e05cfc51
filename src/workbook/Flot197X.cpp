#include "workbook/Flot197X.h"

#include "app/Globals.h"
#include "app/Subsystems.h"
#include "platform/book/F1Book.h"
#include "workbook/Family.h"
#include "workbook/WorkbookGlobals.h"

namespace {

const workbook::LotWindowDesign Flot197XDesign{
    .name = "FLOT197X",
    .width = 7185,
    .height = 4005,
    .sheet = {0, 30, 5055, 2535},
    .header = {30, 2790, 5475, 735},
    .buttonWidth = 1332,
    .buttonHeight = 372,
    .buttonTop = 3525,
    .buttonLefts = {30, 1395, 2760, 4170, 5565},
    .loggerLoad = false,
    .questionIcon = true,
    .flagStoredUnchanged = false,
    .lotNumberOneForSomeModels = false,
    .benchSide = false,
    .givesBackOpen = true,
    .ownModel = nullptr,
};

} // namespace

Flot197X::Flot197X(QWidget* parent) : LotWindow(Flot197XDesign, parent) {}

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
    app::Guarded([&] { result = workbook::family::RQ197XSaveWorkbook(dialog(), *Sheet1, *F1Book2); });
    return result;
}
