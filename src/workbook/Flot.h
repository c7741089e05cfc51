#pragma once
// Flot: the generic lot window (lots of the portable meters, the portable
// turbidity meter and the TZ 9444-77 log download). Everything it does is the
// lot window engine's (LotWindow.h).
#include "workbook/LotWindow.h"

class Flot : public workbook::LotWindow {
    Q_OBJECT
public:
    explicit Flot(QWidget* parent = nullptr);
};
