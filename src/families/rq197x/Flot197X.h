#pragma once
// Flot197X: the lot window of the RQ 1977 and RQ 1979; Channel holds the
// lot's name for the caption. The RQ197X workbook saver reads LotName and
// LotMode back.
#include "workbook/LotWindow.h"

class Flot197X : public workbook::ChannelLotWindow {
    Q_OBJECT
    Q_PROPERTY(QString LotName MEMBER LotName)
    Q_PROPERTY(qint16 ChannelNo MEMBER ChannelNo)
    Q_PROPERTY(QString IonUnit MEMBER IonUnit)
    Q_PROPERTY(QString GlpHeaderText MEMBER GlpHeaderText)

public:
    explicit Flot197X(QWidget* parent = nullptr);

    // The lot's name (title block of the RQ197X workbook).
    QString LotName;
    // Channel (1 or 2) and Ion unit of the lot, set by the lot download.
    int16_t ChannelNo = 0;
    QString IonUnit;
    // The GLP header text of the lot shown (the second text field of its
    // GLP header), set by whoever fills the window; the title block's (4,2).
    QString GlpHeaderText;

protected:
    void loadCaptions() override;
    int16_t saveLot() override;
};
