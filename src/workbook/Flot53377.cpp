#include "workbook/Flot53377.h"

#include "workbook/LotWindow.h"

Flot53377::Flot53377(QWidget* parent) : LoggerLotWindow(workbook::Flot53377Design, parent) {}

// With another model selected the designed captions stay.
void Flot53377::loadCaptions()
{
    if (workbook::TrimmedModel() == QLatin1String("RQ 53377"))
        LotWindow::loadCaptions();
}
