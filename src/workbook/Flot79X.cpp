/*
 * Captions the window by the lot's origin, with channel and lot number only when LogType is 5, and
 * saves it through the shared sheet saver.
 */
#include "workbook/Flot79X.h"

#include "core/Globals.h"
#include "workbook/WorkbookGlobals.h"

Flot79X::Flot79X(QWidget* parent) : ChannelLotWindow(workbook::Flot79XDesign, parent) {}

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
    // Set before saving, because the header builder reads this global, not the window.
    Globals::HeaderLotMode = LotMode;
    return saveSheet();
}
