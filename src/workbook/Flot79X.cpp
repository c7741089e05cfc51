#include "workbook/Flot79X.h"

#include "app/Globals.h"
#include "workbook/WorkbookGlobals.h"

namespace {

const workbook::LotWindowDesign Flot79XDesign{
    .name = "FLOT79X",
    .width = 7185,
    .height = 4005,
    .sheet = {0, 30, 5055, 2535},
    .header = {30, 2790, 5475, 735},
    .buttonWidth = 1332,
    .buttonHeight = 372,
    .buttonTop = 3525,
    .buttonLefts = {30, 1395, 2760, 4170, 5565},
    .loggerLoad = false,
    .questionIcon = false,
    .flagStoredUnchanged = false,
    .lotNumberOneForSomeModels = false,
    .benchSide = false,
    .givesBackOpen = true,
    .ownModel = nullptr,
};

} // namespace

Flot79X::Flot79X(QWidget* parent) : LotWindow(Flot79XDesign, parent) {}

void Flot79X::loadCaptions()
{
    const workbook::LotTexts& t = workbook::OperationLotTexts();
    if (LogType == 5)
        setCaption(Channel + QStringLiteral(" - ") + Globals::DictTexts.value(t.caption) + QLatin1Char(' ')
                   + QString::number(StoredLotNumber()));
    else
        setCaption(Globals::DictTexts.value(workbook::ReopenedFileCaption));
    setButtonCaptions(t);
}

int16_t Flot79X::saveLot()
{
    Globals::HeaderLotMode = LotMode;
    return saveSheet();
}
