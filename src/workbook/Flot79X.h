#pragma once
// Flot79X: the lot window of the portable meters RQ 794, RQ 797, RQ 799,
// KT 704, KT 724, KT 734 and KT 754. Its Save button puts LotMode in the
// header block.
#include "workbook/LotWindow.h"

class Flot79X : public workbook::ChannelLotWindow {
    Q_OBJECT
public:
    explicit Flot79X(QWidget* parent = nullptr);

protected:
    void loadCaptions() override;
    int16_t saveLot() override;
};
