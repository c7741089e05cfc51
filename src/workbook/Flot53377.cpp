#include "workbook/Flot53377.h"

#include "workbook/LotWindow.h"

namespace {

const workbook::LotWindowDesign Flot53377Design{
    .name = "FLOT53377",
    .width = 9660,
    .height = 4650,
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
    .benchSide = false,
    .givesBackOpen = false,
    .ownModel = "RQ 53377",
};

} // namespace

Flot53377::Flot53377(QWidget* parent) : LoggerLotWindow(Flot53377Design, parent) {}

// With another model selected the designed captions stay.
void Flot53377::loadCaptions()
{
    if (workbook::TrimmedModel() == QLatin1String("RQ 53377"))
        LotWindow::loadCaptions();
}
