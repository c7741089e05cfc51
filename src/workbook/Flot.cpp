#include "workbook/Flot.h"

namespace {

// Sizes and places in twips.
const workbook::LotWindowDesign FlotDesign{
    .name = "FLOT",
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
    .lotNumberOneForSomeModels = true,
    .benchSide = false,
    .givesBackOpen = false,
    .ownModel = nullptr,
};

} // namespace

Flot::Flot(QWidget* parent) : LotWindow(FlotDesign, parent) {}
