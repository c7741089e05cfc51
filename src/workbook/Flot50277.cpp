#include "workbook/Flot50277.h"

#include "app/Globals.h"
#include "workbook/Family.h"

namespace {

const workbook::LotWindowDesign Flot50277Design{
    .name = "FLOT50277",
    .width = 9945,
    .height = 4680,
    .sheet = {0, 0, 5055, 2535},
    .header = {30, 2790, 5475, 735},
    .buttonWidth = 1200,
    .buttonHeight = 372,
    .buttonTop = 3525,
    .buttonLefts = {30, 1200, 2400, 3600, 4800},
    .loggerLoad = true,
    .questionIcon = false,
    .flagStoredUnchanged = true,
    .lotNumberOneForSomeModels = true,
    .benchSide = true,
    .givesBackOpen = false,
    .ownModel = "RQ 50277",
};

} // namespace

Flot50277::Flot50277(QWidget* parent) : LoggerLotWindow(Flot50277Design, parent) {}

void Flot50277::loadCaptions()
{
    const workbook::LotTexts& t = workbook::OperationLotTexts();
    setCaption(Globals::DictTexts.value(t.caption) + QStringLiteral(" - ") + QString::number(StoredLotNumber()));
    setButtonCaptions(t);
}

void Flot50277::sheetMouseDown(int button)
{
    // The bench window's lots menu answers the right button.
    workbook::family::ShowLotsPopupMenu(button);
}
