#pragma once
// Flot53377: a lot of the portable logger RQ 53377, downloaded from the
// meter, reopened from a saved workbook or drawn from its measurement
// database.
#include "workbook/LotWindow.h"

class Flot53377 : public workbook::LoggerLotWindow {
    Q_OBJECT
public:
    explicit Flot53377(QWidget* parent = nullptr);

protected:
    void loadCaptions() override;
};
