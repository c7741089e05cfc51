#pragma once
// Flot50277: readings of the bench logger RQ 50277 drawn from its measurement
// database (Bench-Top operation). It works with the bench window's dialog and
// model list; a mouse button over its sheet goes to the RQ 50277 lots menu.
#include "workbook/LotWindow.h"

class Flot50277 : public workbook::LoggerLotWindow {
    Q_OBJECT
public:
    explicit Flot50277(QWidget* parent = nullptr);

protected:
    void loadCaptions() override;
    void sheetMouseDown(int button) override;
};
