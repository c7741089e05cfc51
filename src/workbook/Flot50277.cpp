/*
 * Titles the RQ 50277 lot window with the operation's caption and the stored lot number, as in
 * "caption - 3", and passes mouse buttons over its sheet on unfiltered.
 */
#include "workbook/Flot50277.h"

#include "core/Globals.h"
#include "workbook/Family.h"

Flot50277::Flot50277(QWidget* parent) : LoggerLotWindow(workbook::Flot50277Design, parent) {}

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
